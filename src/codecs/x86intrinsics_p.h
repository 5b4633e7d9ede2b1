// Internal to Palvo; not installed.
#ifndef PALVO_X86INTRINSICS_P_H
#define PALVO_X86INTRINSICS_P_H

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
#endif

#endif // PALVO_X86INTRINSICS_P_H
