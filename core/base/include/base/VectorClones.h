// Hot pixel loops compiled twice, for AVX2 and for the plain x86-64 baseline, the loader choosing one
// for the processor it runs on: the wide registers halve the instructions of these loops. AVX2 alone
// brings no fused multiply-add, so every float sum is rounded as in the baseline and the bytes stay
// the same. Only GCC builds for ELF have the loader's indirect functions this needs.
#pragma once

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__ELF__)
#define LUMORA_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define LUMORA_VECTOR_CLONES
#endif
