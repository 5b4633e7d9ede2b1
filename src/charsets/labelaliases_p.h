// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT
// GENERATED FILE: do not edit.
// Generator:  tools/gencharsetlabels.py
// Inputs:     webencodings/labels.py of Debian's python3-webencodings (the Encoding
//             Standard's labels); email.charset and encodings.aliases of Debian's
//             Python 3.11; tests/data/charset-names-before.tsv (provenance in
//             data/SOURCES.md)
// Regenerate: python3 tools/gencharsetlabels.py --write .
// Internal to Palvo; not installed.
// The row layout is the generator's; clang-format leaves it alone.
// clang-format off
#ifndef PALVO_LABELALIASES_P_H
#define PALVO_LABELALIASES_P_H

namespace charsets {

// Names that web pages and Python's mail programs write and that Qt does
// not know, each with a name Qt knows for the same encoding. They are
// written as the alias table compares them: lower case, no "x-" prefix.
inline constexpr const char *labelAliases[][2] = {
    // The Encoding Standard's labels
    {"cn-big5", "big5"},
    {"csiso88596e", "iso-8859-6"},
    {"csiso88596i", "iso-8859-6"},
    {"csiso88598e", "iso-8859-8"},
    {"visual", "iso-8859-8"},
    {"csiso88598i", "iso-8859-8-i"},
    {"logical", "iso-8859-8-i"},
    {"koi", "koi8-r"},
    {"koi8-ru", "koi8-u"},
    {"unicodefffe", "utf-16be"},
    {"unicodefeff", "utf-16le"},
    {"dos-874", "windows-874"},
    {"iso-8859-11", "windows-874"},
    {"iso8859-11", "windows-874"},
    {"iso885911", "windows-874"},
    {"mac-ukrainian", "x-mac-cyrillic"},  // x-mac-ukrainian
    // Python's names, each with the codec Python reads it with
    {"1250", "cp 1250"},  // cp1250
    {"1251", "cp 1251"},  // cp1251
    {"1252", "cp 1252"},  // cp1252
    {"1253", "cp 1253"},  // cp1253
    {"1254", "cp 1254"},  // cp1254
    {"1255", "cp 1255"},  // cp1255
    {"1256", "cp 1256"},  // cp1256
    {"1257", "cp 1257"},  // cp1257
    {"1258", "windows-1258"},  // cp1258
    {"8859", "ISO 8859-1"},  // latin_1
    {"936", "GBK"},  // gbk
    {"949", "windows-949"},  // cp949
    {"big5_tw", "Big5"},  // big5
    {"cp65001", "UTF-8"},  // utf_8
    {"cp949", "windows-949"},  // cp949
    {"eucgb2312_cn", "GB2312"},  // gb2312
    {"gb18030_2000", "GB18030"},  // gb18030
    {"hkscs", "Big5-HKSCS"},  // big5hkscs
    {"iso8859", "ISO 8859-1"},  // latin_1
    {"iso8859_11", "ISO 8859-11"},  // iso8859_11
    {"iso_8859_11", "ISO 8859-11"},  // iso8859_11
    {"iso_8859_11_2001", "ISO 8859-11"},  // iso8859_11
    {"iso_ir_166", "TIS620"},  // tis_620
    {"ks_x_1001", "EUC-KR"},  // euc_kr
    {"ksx1001", "EUC-KR"},  // euc_kr
    {"l7", "ISO 8859-13"},  // iso8859_13
    {"latin", "ISO 8859-1"},  // latin_1
    {"latin-7", "ISO 8859-13"},  // iso8859_13
    {"latin7", "ISO 8859-13"},  // iso8859_13
    {"latin_7", "ISO 8859-13"},  // iso8859_13
    {"thai", "ISO 8859-11"},  // iso8859_11
    {"tis_620_0", "TIS620"},  // tis_620
    {"tis_620_2529_0", "TIS620"},  // tis_620
    {"tis_620_2529_1", "TIS620"},  // tis_620
    {"u16", "UTF-16"},  // utf_16
    {"u7", "utf7"},  // utf_7
    {"u8", "UTF-8"},  // utf_8
    {"uhc", "windows-949"},  // cp949
    {"utf", "UTF-8"},  // utf_8
    {"utf8_ucs2", "UTF-8"},  // utf_8
    {"utf8_ucs4", "UTF-8"},  // utf_8
    {"x_mac_japanese", "sjis"},  // shift_jis
    {"x_mac_korean", "EUC-KR"},  // euc_kr
    {"x_mac_simp_chinese", "GB2312"},  // gb2312
    {"x_mac_trad_chinese", "Big5"},  // big5
};
inline constexpr int labelAliasCount = 61;
static_assert(sizeof(labelAliases) / sizeof(labelAliases[0]) == labelAliasCount);

} // namespace charsets

#endif // PALVO_LABELALIASES_P_H
