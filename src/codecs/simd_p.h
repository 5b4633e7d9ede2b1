// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Internal to Palvo; not installed.
#ifndef PALVO_SIMD_P_H
#define PALVO_SIMD_P_H

#include <QtCore/QtGlobal>

// The x86 intrinsics for the codecs' wide paths, each function enabling its
// instruction set with a target attribute and chosen at run time.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define PALVO_HAVE_X86_INTRINSICS 1
// GCC 12's AVX-512 intrinsics leave the unused operand of some instructions
// undefined on purpose and then warn about it where they are inlined.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#else
#include <immintrin.h>
#endif

// What each path's kernels may use; cpuHasSimdPath() checks the same list.
#define PALVO_TARGET_SSSE3 __attribute__((target("ssse3,popcnt")))
#define PALVO_TARGET_AVX2 __attribute__((target("avx2,bmi,bmi2,popcnt")))
#define PALVO_TARGET_AVX512VBMI                                                                    \
    __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,bmi2,popcnt")))
#define PALVO_TARGET_AVX512VBMI2                                                                   \
    __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,avx512vbmi2,bmi2,popcnt")))
#endif

// For the helpers of the wide kernels: a helper left out of line (as at -O0)
// would pass ymm/zmm values across a call and return with the upper halves
// of the registers dirty.
#define PALVO_KERNEL_INLINE __attribute__((always_inline)) inline

namespace Palvo {

// The instruction-set levels of the codecs' kernels, one vocabulary for
// every family and for the tests, fuzzers and benchmarks that force them.
// A family has kernels for some levels only (Base64: portable, ssse3, avx2,
// avx512vbmi; quoted-printable: sse2, ssse3, avx2, avx512vbmi2).
enum class SimdPath : int {
    Portable, // plain C++; the only path outside x86-64
    Sse2, // every x86-64 CPU
    Ssse3, // with POPCNT
    Avx2, // with BMI1, BMI2 and POPCNT
    Avx512Vbmi, // AVX-512 F, BW, VL and VBMI, with BMI2 and POPCNT
    Avx512Vbmi2, // the same and VBMI2
    NumSimdPaths
};

// Whether the CPU has all that the path's kernels use; detected once per
// process, safe to call from static constructors.
bool cpuHasSimdPath(SimdPath path);

// "portable", "sse2", "ssse3", "avx2", "avx512vbmi", "avx512vbmi2";
// "unknown" for anything else.
const char *simdPathName(SimdPath path);

} // namespace Palvo

#endif // PALVO_SIMD_P_H
