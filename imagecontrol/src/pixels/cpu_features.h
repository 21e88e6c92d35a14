#pragma once

// Which of the processor's vector extensions the row kernels may use, asked once at run time: the
// library is built for plain x86-64 and takes the wider kernels only where they run.

namespace alphaimage::pixels {

bool hasAvx2();
// AVX-512 with the byte, word and vector-length extensions and VNNI's dot-product adds.
bool hasAvx512();

}  // namespace alphaimage::pixels
