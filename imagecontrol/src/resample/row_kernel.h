#pragma once

// The kernels of rotated and sheared draws, narrowest first; all give the same pixels. A draw uses
// the widest the processor has, unless a test or benchmark has narrowed the choice to compare them.

namespace alphaimage::resample {

enum class RowKernel { Plain, Avx2, Avx512 };

RowKernel availableRowKernel();
void limitRowKernel(RowKernel widest);
// The kernel a draw takes now: the widest available within the limit.
RowKernel chosenRowKernel();

}  // namespace alphaimage::resample
