// The kernel set a test run draws with: named at the start of every run, and the whole run
// skipped when ALPHAIMAGE_KERNELS asks for a set this processor lacks. The tests register each
// program's run under every narrower set too (CMakeLists.txt), so that every set a machine has
// gives the very pixels the tests expect.

#include "pixels/cpu_features.h"

#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

namespace {

using alphaimage::pixels::KernelSet;

std::optional<KernelSet> named() {
    const QByteArray wanted = qgetenv("ALPHAIMAGE_KERNELS").toLower();
    for (const KernelSet set :
         {KernelSet::Plain, KernelSet::Sse2, KernelSet::Avx2, KernelSet::Avx512})
        if (wanted == alphaimage::pixels::kernelSetName(set)) return set;
    return std::nullopt;
}

class KernelSetRun : public ::testing::Environment {
public:
    void SetUp() override {
        const KernelSet processor = alphaimage::pixels::processorKernelSet();
        std::fprintf(stderr, "kernels: %s (processor: %s)\n",
                     alphaimage::pixels::kernelSetName(alphaimage::pixels::kernelSet()),
                     alphaimage::pixels::kernelSetName(processor));
        if (named() && *named() > processor)
            GTEST_SKIP() << "kernel set " << qgetenv("ALPHAIMAGE_KERNELS").constData()
                         << " is not on this processor";
    }
};

[[maybe_unused]] ::testing::Environment* const run =
    ::testing::AddGlobalTestEnvironment(new KernelSetRun);

// A run under ALPHAIMAGE_KERNELS draws with the set it names, or the processor's widest if that
// is narrower; the tests' limit (limitKernelSet) narrows it further and is put back.
TEST(KernelSets, ARunDrawsWithTheSetTheEnvironmentNames) {
    using namespace alphaimage::pixels;
    if (!named()) GTEST_SKIP() << "ALPHAIMAGE_KERNELS is not set";
    EXPECT_EQ(kernelSet(), std::min(*named(), processorKernelSet()));
    EXPECT_EQ(hasAvx2(), kernelSet() >= KernelSet::Avx2);
    EXPECT_EQ(hasSse2(), kernelSet() >= KernelSet::Sse2);
    limitKernelSet(KernelSet::Plain);
    EXPECT_FALSE(hasSse2());
    limitKernelSet(KernelSet::Avx512);
    EXPECT_EQ(kernelSet(), std::min(*named(), processorKernelSet()));
}

}  // namespace
