#pragma once

// Every benchmark of the widget's drawing names, in its context, the kernel set it ran with
// (ALPHAIMAGE_KERNELS caps it; docs/performance.md). A program that sees the widget's insides
// asks the widget; one built against a shared library names the cap it was given.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#if defined(TAVIRO_BENCH_SEES_KERNELS)
#include "pixels/cpu_features.h"
#endif

inline void AddKernelContext() {
#if defined(TAVIRO_BENCH_SEES_KERNELS)
    using namespace alphaimage::pixels;
    benchmark::AddCustomContext("kernels",
                                std::string(kernelSetName(kernelSet())) +
                                    " (processor: " + kernelSetName(processorKernelSet()) + ")");
#else
    const char* cap = std::getenv("ALPHAIMAGE_KERNELS");
    benchmark::AddCustomContext("kernels", cap != nullptr ? std::string("capped at ") + cap
                                                          : std::string("the processor's widest"));
#endif
}
