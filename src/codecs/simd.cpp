// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// The CPU features behind the codecs' kernel paths, and the paths' names.
#include "codecs/simd_p.h"

namespace Palvo {

namespace {

// Sizes the table and bounds its index, so the enumerators must run from 0 without gaps, with
// NumSimdPaths last.
constexpr int pathCount = int(SimdPath::NumSimdPaths);

bool detect(SimdPath path)
{
#ifdef PALVO_HAVE_X86_INTRINSICS
    // The explicit init makes the query safe from static constructors too.
    __builtin_cpu_init();
    // Both AVX-512 paths need this whole set; Avx512Vbmi2 adds one feature, so a CPU with that
    // path also has Avx512Vbmi.
    const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")
        && __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi")
        && __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
    switch (path) {
    case SimdPath::Portable:
    case SimdPath::Sse2:
        return true;
    case SimdPath::Ssse3:
        return __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("popcnt");
    case SimdPath::Avx2:
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi")
            && __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
    case SimdPath::Avx512Vbmi:
        return avx512;
    case SimdPath::Avx512Vbmi2:
        return avx512 && __builtin_cpu_supports("avx512vbmi2");
    // Named instead of using a default, so that compilers can warn when a new path has no case
    // here.
    case SimdPath::NumSimdPaths:
        break;
    }
    return false;
#else
    return path == SimdPath::Portable;
#endif
}

// Holds one answer per path, indexed by the enumerator's value.
struct CpuPaths {
    bool has[pathCount];
    CpuPaths()
    {
        for (int p = 0; p < pathCount; ++p)
            has[p] = detect(SimdPath(p));
    }
};

} // namespace

bool cpuHasSimdPath(SimdPath path)
{
    // Built on the first call, under the language's thread-safe static initialization; later calls
    // only read the table.
    static const CpuPaths paths;
    const int p = int(path);
    // The range test must come before the lookup: NumSimdPaths itself equals pathCount, one past
    // the last entry, and yields false.
    return p >= 0 && p < pathCount && paths.has[p];
}

// Returns string literals, which callers must not free; values outside the named paths give
// "unknown", never null.
const char *simdPathName(SimdPath path)
{
    switch (path) {
    case SimdPath::Portable:
        return "portable";
    case SimdPath::Sse2:
        return "sse2";
    case SimdPath::Ssse3:
        return "ssse3";
    case SimdPath::Avx2:
        return "avx2";
    case SimdPath::Avx512Vbmi:
        return "avx512vbmi";
    case SimdPath::Avx512Vbmi2:
        return "avx512vbmi2";
    case SimdPath::NumSimdPaths:
        break;
    }
    return "unknown";
}

} // namespace Palvo
