/*
 * Picks the kernel for a draw: the lesser of what the processor offers and one limit shared by all
 * threads.
 */
#include "resample/row_kernel.h"

#include "pixels/cpu_features.h"

#include <algorithm>
#include <atomic>

namespace alphaimage::resample {
namespace {

std::atomic<RowKernel> rowKernelLimit{RowKernel::Avx512};

}  // namespace

RowKernel availableRowKernel() {
    if (pixels::hasAvx512()) return RowKernel::Avx512;
    if (pixels::hasAvx2()) return RowKernel::Avx2;
    return RowKernel::Plain;
}

void limitRowKernel(RowKernel widest) { rowKernelLimit = widest; }

// Kernels are numbered narrowest first, so a limit above the processor's own changes nothing.
RowKernel chosenRowKernel() { return std::min(availableRowKernel(), rowKernelLimit.load()); }

}  // namespace alphaimage::resample
