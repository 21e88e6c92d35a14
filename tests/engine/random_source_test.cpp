/*
 * Checks that FastRandom spreads evenly over [0, 1) and that SeedFromClock restarts a SeededRandom
 * but reseeds a FastRandom.
 */
#include "random.h"

#include <gtest/gtest.h>

#include <vector>

namespace taviro {
namespace {

std::vector<double> Draw(RandomSource& source, int n) {
    std::vector<double> numbers;
    for (int i = 0; i < n; ++i) numbers.push_back(source.Next());
    return numbers;
}

TEST(RandomSource, NumbersAreUniformInTheHalfOpenUnitInterval) {
    FastRandom source(12345);
    int low = 0;
    double sum = 0;
    for (double u : Draw(source, 100000)) {
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
        sum += u;
        if (u < 0.1) ++low;
    }
    EXPECT_NEAR(sum / 100000, 0.5, 0.01);
    // Over 100000 draws this count has a standard deviation of about 95, so 500 allows more than
    // five of them.
    EXPECT_NEAR(low, 10000, 500);
}

TEST(RandomSource, SeededSourcesRepeatAndTheClockDealsAfresh) {
    SeededRandom a(99), b(99), c(100);
    const std::vector<double> first = Draw(a, 8);
    EXPECT_EQ(Draw(b, 8), first);
    EXPECT_NE(Draw(c, 8), first);
    a.SeedFromClock();  // a seeded source restarts from its seed
    EXPECT_EQ(Draw(a, 8), first);

    FastRandom x(99), y(99);
    x.SeedFromClock();
    y.SeedFromClock();
    // Equal seeds would repeat the same numbers, so a difference shows the clock replaced 99.
    EXPECT_NE(Draw(x, 8), Draw(y, 8));
}

}  // namespace
}  // namespace taviro
