#pragma once

// Which of the processor's vector extensions the kernels may use, asked once at run time: the
// library is built for plain x86-64 and takes the wider kernels only where they run. Every set
// gives the very same pixels.
//
// ALPHAIMAGE_KERNELS=avx512|avx2|sse2|plain in the environment caps the choice for the whole
// process (read once, at the first draw), so that every set a machine has can be measured and
// tested there: a machine with AVX-512 runs the AVX2 path as a machine without it does. A name
// the widget does not know leaves the choice uncapped.

namespace alphaimage::pixels {

enum class KernelSet { Plain, Sse2, Avx2, Avx512 };

// The widest set the processor has (Sse2 at least on x86-64, Plain elsewhere).
KernelSet processorKernelSet();
// The widest set the kernels use now: the processor's, within ALPHAIMAGE_KERNELS and within the
// limit a test or benchmark set.
KernelSet kernelSet();
void limitKernelSet(KernelSet widest);
// "plain", "sse2", "avx2", "avx512": the names ALPHAIMAGE_KERNELS takes.
const char* kernelSetName(KernelSet set);

bool hasSse2();
bool hasAvx2();
// AVX-512 with the byte, word and vector-length extensions and VNNI's dot-product adds.
bool hasAvx512();

}  // namespace alphaimage::pixels
