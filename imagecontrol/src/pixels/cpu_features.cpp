#include "pixels/cpu_features.h"

namespace alphaimage::pixels {

bool hasAvx2() {
#if defined(ALPHAIMAGE_X86_KERNELS)
    static const bool present = __builtin_cpu_supports("avx2");
    return present;
#else
    return false;
#endif
}

bool hasAvx512() {
#if defined(ALPHAIMAGE_X86_KERNELS)
    static const bool present =
        __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vnni");
    return present;
#else
    return false;
#endif
}

}  // namespace alphaimage::pixels
