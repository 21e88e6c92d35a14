/*
 * Picks the kernel set as the smallest of three values: what the processor reports, the cap from
 * the environment and a limit that can change at run time. The first two are worked out once and
 * kept, while the limit is read at every query.
 */
#include "pixels/cpu_features.h"

#include <strings.h>
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>

namespace alphaimage::pixels {

namespace {

// Indexed by the value of KernelSet in both directions, so the two must keep the same order.
constexpr std::array<const char*, 4> Names = {"plain", "sse2", "avx2", "avx512"};

KernelSet detected() {
#if defined(ALPHAIMAGE_X86_KERNELS)
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vnni") &&
        __builtin_cpu_supports("avx2"))
        return KernelSet::Avx512;
    if (__builtin_cpu_supports("avx2")) return KernelSet::Avx2;
#endif
#if defined(__SSE2__)
    return KernelSet::Sse2;
#else
    return KernelSet::Plain;
#endif
}

KernelSet capFromEnvironment() {
    const char* wanted = std::getenv("ALPHAIMAGE_KERNELS");
    if (wanted != nullptr)
        for (size_t i = 0; i < Names.size(); ++i)
            if (strcasecmp(wanted, Names[i]) == 0) return static_cast<KernelSet>(i);
    return KernelSet::Avx512;
}

std::atomic<KernelSet> limit{KernelSet::Avx512};

}  // namespace

KernelSet processorKernelSet() {
    static const KernelSet present = detected();
    return present;
}

KernelSet kernelSet() {
    // With AVX-512 present, a cap of avx2 and a limit of Sse2, the answer is Sse2.
    static const KernelSet capped = std::min(processorKernelSet(), capFromEnvironment());
    return std::min(capped, limit.load(std::memory_order_relaxed));
}

// Only narrows the choice; passing Avx512 lifts the limit again.
void limitKernelSet(KernelSet widest) { limit = widest; }

const char* kernelSetName(KernelSet set) { return Names.at(static_cast<size_t>(set)); }

bool hasSse2() { return kernelSet() >= KernelSet::Sse2; }
bool hasAvx2() { return kernelSet() >= KernelSet::Avx2; }
bool hasAvx512() { return kernelSet() >= KernelSet::Avx512; }

}  // namespace alphaimage::pixels
