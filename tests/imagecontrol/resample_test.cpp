// The resampler's pieces on their own: the filter's weights as the pure functions they are, and
// every row kernel against the pixel-at-a-time path on random pictures and transforms.
#include "resample/bicubic.h"
#include "resample/fixed_point.h"
#include "resample/weights.h"

#include <QImage>
#include <QTransform>

#include <gtest/gtest.h>

#include <numeric>
#include <random>

namespace {

using namespace alphaimage::resample;

int32_t sum(const int32_t* w, int n) { return std::accumulate(w, w + n, int32_t{0}); }

TEST(ResampleWeights, TheKernelPassesThroughThePixelsAndEveryPhaseSumsToOne) {
    EXPECT_EQ(cubic(0.0), 1.0);
    for (double x : {1.0, -1.0, 2.0, -2.0, 2.5, 7.0}) EXPECT_EQ(cubic(x), 0.0) << x;
    EXPECT_LT(cubic(1.5), 0.0);  // the negative lobe that sharpens
    EXPECT_EQ(cubic(0.3), cubic(-0.3));

    const PhaseTable& table = phases();
    EXPECT_EQ(table.w[0][0], 0);
    EXPECT_EQ(table.w[0][1], WeightOne);  // a sample on a pixel's centre is that pixel
    for (int f = 0; f <= 256; ++f) {
        ASSERT_EQ(sum(table.w[f], 4), WeightOne) << f;
        for (int j = 0; j < 4; ++j) ASSERT_EQ(table.w[f][j], table.w[256 - f][3 - j]) << f;
    }
}

TEST(ResampleWeights, QuantisedWeightsSumToExactlyOne) {
    std::mt19937 random(5);
    std::uniform_real_distribution<double> weight(-0.2, 1.0);
    for (int n : {1, 4, 9, 17, 33}) {
        std::vector<double> raw(static_cast<size_t>(n));
        for (double& w : raw) w = weight(random);
        raw[0] += 2.0;  // never a sum of zero
        std::vector<int32_t> fixed(static_cast<size_t>(n));
        quantise(raw.data(), n, fixed.data());
        EXPECT_EQ(sum(fixed.data(), n), WeightOne) << n;
    }
}

// An axis at zoom 1 on whole pixels copies; shrunk by three it widens its filter; every output's
// weights sum to one and read only the source rectangle's pixels.
TEST(ResampleWeights, AnAxisReadsTheSourceRectangleWithTheRightTaps) {
    AxisTable copy;
    buildAxis(1.0, -3.0, 0, 40, 0.0, 20.0, copy);  // device 3 .. 22 show source 0 .. 19
    EXPECT_EQ(copy.first, 3);
    EXPECT_EQ(copy.count, 20);
    EXPECT_EQ(copy.taps, 4);
    EXPECT_TRUE(copy.uniform);
    for (int o = 0; o < copy.count; ++o) {
        const int32_t* w = &copy.weight[static_cast<size_t>(o) * 4];
        EXPECT_EQ(w[1], WeightOne) << o;
        EXPECT_EQ(copy.index[static_cast<size_t>(o) * 4 + 1], o) << o;
    }

    AxisTable shrink;
    buildAxis(3.0, 0.0, 0, 10, 0.0, 30.0, shrink);
    EXPECT_EQ(shrink.count, 10);
    EXPECT_EQ(shrink.taps, 13);
    EXPECT_FALSE(shrink.uniform);
    for (int o = 0; o < shrink.count; ++o) {
        EXPECT_EQ(sum(&shrink.weight[static_cast<size_t>(o) * 13], 13), WeightOne) << o;
        for (int j = 0; j < 13; ++j) {
            const int32_t i = shrink.index[static_cast<size_t>(o) * 13 + j];
            EXPECT_TRUE(i >= 0 && i < 30) << o << " " << j << " reads " << i;
        }
    }
}

QImage randomPremultiplied(int w, int h, std::mt19937& random) {
    QImage image(w, h, QImage::Format_ARGB32);
    std::uniform_int_distribution<int> byte(0, 255), kind(0, 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int k = kind(random);
            const int a = k == 0 ? 0 : (k == 1 ? 255 : byte(random));
            image.setPixel(x, y, qRgba(byte(random), byte(random), byte(random), a));
        }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Each row kernel the processor has gives the bytes of the pixel-at-a-time path, over nothing and
// over a picture, for random pictures, parts of them, turns, zooms and shears.
TEST(ResampleKernels, EveryRowKernelEqualsThePlainPathToTheByte) {
    std::mt19937 random(2027);
    std::uniform_real_distribution<double> angle(-180.0, 180.0), zoom(0.6, 3.5), shear(-0.4, 0.4),
        offset(-0.5, 0.5);
    std::uniform_int_distribution<int> side(3, 70);
    for (int draw = 0; draw < 40; ++draw) {
        const int w = side(random), h = side(random);
        const QImage source = randomPremultiplied(w, h, random);
        const bool overPicture = draw % 2 == 1;
        const QImage under = overPicture ? randomPremultiplied(160, 150, random) : QImage();
        const QRectF part =
            draw % 3 == 0 ? QRectF(0.5, 1.25, w - 1.0, h - 2.0) : QRectF(0, 0, w, h);
        QTransform place;
        place.translate(80 + offset(random), 75 + offset(random));
        place.rotate(angle(random));
        place.shear(draw % 4 == 0 ? shear(random) : 0.0, 0.0);
        const double z = zoom(random);
        place.scale(z, z);
        place.translate(-w / 2.0, -h / 2.0);

        auto drawWith = [&](RowKernel kernel) {
            limitRowKernel(kernel);
            QImage surface =
                overPicture ? under.copy() : QImage(160, 150, QImage::Format_ARGB32_Premultiplied);
            if (!overPicture) surface.fill(0);
            EXPECT_TRUE(drawBicubic(surface, source, part, place));
            return surface;
        };
        const QImage plain = drawWith(RowKernel::Plain);
        for (RowKernel kernel : {RowKernel::Avx2, RowKernel::Avx512}) {
            if (kernel > availableRowKernel()) break;
            EXPECT_EQ(drawWith(kernel), plain) << "kernel " << static_cast<int>(kernel) << ", draw "
                                               << draw << ": " << w << "x" << h << ", zoom " << z;
        }
    }
    limitRowKernel(RowKernel::Avx512);
}

}  // namespace
