// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Internal to Palvo; not installed.
#ifndef PALVO_CODECNAMETABLES_P_H
#define PALVO_CODECNAMETABLES_P_H

#include "charsets/labelaliases_p.h"

#include <array>
#include <cstddef>
#include <iterator>

namespace charsets {

struct NamePair {
    const char *name;
    const char *target; // handed to Qt as it stands, never looked up again
};

// Alternative names seen in mail and in X11 font registries, matched
// against the lower-cased request. The "us-ascii" and "ascii" rows are
// shadowed by the US-ASCII codec, which is tried first.
inline constexpr NamePair mailAndFontAliases[] = {
    {"iso-ir-111", "koi8-r"},
    {"koi unified", "koi8-r"},
    {"us-ascii", "iso 8859-1"},
    {"usascii", "iso 8859-1"},
    {"ascii", "iso 8859-1"},
    {"unicode-1-1-utf-7", "utf-7"},
    {"ucs2", "iso-10646-ucs-2"},
    {"iso10646-1", "iso-10646-ucs-2"},
    {"gb18030.2000-1", "gb18030"},
    {"gb18030.2000-0", "gb18030"},
    {"gbk-0", "gbk"},
    {"gb2312", "gbk"},
    {"gb2312.1980-0", "gbk"},
    {"big5-0", "big5"},
    {"euc-kr", "euckr"},
    {"cp 949", "windows-949"},
    {"euc-jp", "eucjp"},
    {"jisx0201.1976-0", "eucjp"},
    {"jisx0208.1983-0", "eucjp"},
    {"jisx0208.1990-0", "eucjp"},
    {"jisx0208.1997-0", "eucjp"},
    {"jisx0212.1990-0", "eucjp"},
    {"jisx0213.2000-1", "eucjp"},
    {"jisx0213.2000-2", "eucjp"},
    {"shift_jis", "sjis"},
    {"shift-jis", "sjis"},
    {"sjis", "sjis"},
    {"iso-2022-jp", "jis7"},
    {"windows850", "ibm850"},
    {"windows866", "ibm866"},
    {"windows-850", "ibm850"},
    {"windows-866", "ibm866"},
    {"cp-10000", "apple roman"},
    {"thai-tis620", "iso 8859-11"},
    {"windows-874", "ibm874"},
    {"windows874", "ibm874"},
    {"cp-874", "ibm874"},
    {"ksc5601.1987-0", "euckr"},
    {"ks_c_5601-1987", "euckr"},
    {"mac-roman", "apple roman"},
    {"macintosh", "apple roman"},
    {"mac", "apple roman"},
    {"csiso2022jp", "iso-2022-jp"},
};
static_assert(std::size(mailAndFontAliases) == 43, "43 alternative names");

// Last resort when Qt lacks the requested codec: a close relative.
inline constexpr NamePair codecSubstitutes[] = {
    {"cp1250", "iso-8859-2"},   {"koi8-r", "iso-8859-5"},         {"koi8-u", "koi8-r"},
    {"pt 154", "windows-1251"}, {"paratype-154", "windows-1251"}, {"pt-154", "windows-1251"},
};
static_assert(std::size(codecSubstitutes) == 6, "6 substitutes");

template<std::size_t N, std::size_t M>
constexpr std::array<NamePair, N + M> appendRows(const NamePair (&rows)[N],
                                                 const char *const (&added)[M][2])
{
    std::array<NamePair, N + M> table {};
    for (std::size_t i = 0; i < N; ++i)
        table[i] = rows[i];
    for (std::size_t i = 0; i < M; ++i)
        table[N + i] = NamePair {added[i][0], added[i][1]};
    return table;
}

// One table, searched from its first row. The label rows come last, so
// that none of them can change what an earlier row gives.
inline constexpr auto codecNameAliases = appendRows(mailAndFontAliases, labelAliases);
static_assert(codecNameAliases.size() == 43 + labelAliasCount);

} // namespace charsets

#endif // PALVO_CODECNAMETABLES_P_H
