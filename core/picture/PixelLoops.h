// The hot pixel loops of the fitting and the bitmap writer, compiled twice where the processor may
// have AVX2: once for it and once for the plain x86-64 baseline, chosen at run time. The wide
// registers halve the instructions of these loops; AVX2 alone brings no fused multiply-add, so every
// float sum is rounded as in the baseline and the bytes stay the same (a test runs both).
//
// Only GCC builds for x86-64 ELF have the AVX2 copy: MinGW's GCC does not align the stack for the
// wide registers, and clang vectorises these loops for the baseline alone.
#pragma once

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__ELF__)
#define LUMORA_AVX2_LOOPS 1
/// A loop body, inlined into both copies so that each is compiled for its own instruction set.
#define LUMORA_LOOP_BODY inline __attribute__((always_inline))
#define LUMORA_AVX2_COPY __attribute__((target("avx2")))
#else
#define LUMORA_AVX2_LOOPS 0
#define LUMORA_LOOP_BODY inline
#endif

enum class PixelLoops
{
    Plain,
    Avx2
};

/// Whether this build has the AVX2 copy and the processor can run it.
bool CanUseAvx2Loops();

/// The copy that the loops run; AVX2 wherever CanUseAvx2Loops().
PixelLoops GetPixelLoops();

/// Makes the loops run that copy from now on, for a test that compares them: AVX2 only where
/// CanUseAvx2Loops(), the plain loops otherwise.
void SetPixelLoops(PixelLoops loops);

/// Whether the loops run the AVX2 copy now.
bool UseAvx2Loops();
