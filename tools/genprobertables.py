#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026-2027 Palvo Developers
# SPDX-License-Identifier: MIT
"""Builds the detection engine's statistical tables from the count files.

Second step after tools/extractcounts.py: reads data/counts/ and writes

  src/prober/engine/chardistributiontables_p.h  frequency ranks, four languages
  src/prober/engine/hiraganapairs_p.h           hiragana pair categories
  src/prober/engine/langmodels_p.h              single-byte maps and pair matrices

Needs only Python's own codecs, so anyone can rebuild and check the tables
without the corpora: `--check` compares instead of writing and fails on any
difference.

Where the engine fixes a fact about a table (sizes, first entries, largest
rank, category counts, the ten most frequent letters), the fact is pinned
here and the counts decide the rest.

Usage: python3 tools/genprobertables.py [--check] [REPO]
"""

import collections
import os
import struct
import sys
import unicodedata

COMMAND = 'python3 tools/genprobertables.py'

# --- frequency ranks of two-byte characters --------------------------------

FREQUENT_LIMIT = 512


def euc_order(b1, b2):
    return 94 * (b1 - 0xB0) + b2 - 0xA1


def big5_order(b1, b2):
    if b2 >= 0xA1:
        return 157 * (b1 - 0xA4) + b2 - 0xA1 + 63
    return 157 * (b1 - 0xA4) + b2 - 0x40


def jis_order(b1, b2):
    return 94 * (b1 - 0xA1) + b2 - 0xA1


# name, counts, codec, order function, lead bytes, trail bytes, entries,
# pinned first entries, largest rank
RANK_TABLES = [
    ('koreanRanks', 'ko', 'euc_kr', euc_order, range(0xA1, 0xFF), range(0xA1, 0xFF), 2352,
     [13, 130, 120, 1396, 481, 1719, 1720, 328], 2642),
    ('simplifiedChineseRanks', 'zh-cn', 'gb2312', euc_order, range(0xA1, 0xFF),
     range(0xA1, 0xFF), 3760, [1671, 749, 1443, 2364, 3924, 3807, 2330, 3921], 6483),
    ('traditionalChineseRanks', 'zh-tw', 'big5', big5_order, range(0xA1, 0xFA),
     list(range(0x40, 0x7F)) + list(range(0xA1, 0xFF)), 5376,
     [1, 1801, 1506, 255, 1431, 198, 9, 82], 5798),
    ('japaneseRanks', 'ja', 'euc_jp', jis_order, range(0xA1, 0xFF), range(0xA1, 0xFF), 4368,
     [40, 1, 6, 182, 152, 180, 295, 2127], 6189),
]


def read_counts(path):
    counts = {}
    with open(path, encoding='ascii') as f:
        for line in f:
            if line.startswith('#'):
                continue
            key, value = line.rstrip('\n').split('\t')
            counts[''.join(chr(int(h, 16)) for h in key.split(' '))] = int(value)
    return counts


def rank_table(counts, codec, order_of, leads, trails, entries, pinned, largest):
    # Every two-byte character of the encoding, with its order in the table
    # (None outside it).
    chars = {}
    for b1 in leads:
        for b2 in trails:
            try:
                ch = bytes([b1, b2]).decode(codec)
            except UnicodeDecodeError:
                continue
            if len(ch) != 1:
                continue
            order = order_of(b1, b2)
            chars.setdefault(ch, order if 0 <= order < entries else None)
    # The language's list by falling count; unseen table places follow in
    # order. Ties fall to the lower code point, so the list is stable.
    seen = sorted((ch for ch in chars if counts.get(ch, 0) > 0),
                  key=lambda ch: (-counts[ch], ord(ch)))
    by_frequency = [chars[ch] for ch in seen if chars[ch] is not None]
    placed = set(by_frequency)
    by_frequency += [o for o in range(entries) if o not in placed]

    ranks = [None] * entries
    for order, rank in enumerate(pinned):
        ranks[order] = rank
    rest = [o for o in by_frequency if ranks[o] is None]
    low = [r for r in range(FREQUENT_LIMIT) if r not in pinned]
    high = [r for r in range(FREQUENT_LIMIT, largest + 1) if r not in pinned]
    # All ranks below the limit go to the most frequent characters. Above
    # it, the table's characters share the places with the language's
    # characters outside the table; spreading them evenly up to the largest
    # rank stands in for those.
    for order, rank in zip(rest, low):
        ranks[order] = rank
    rest = rest[len(low):]
    assert len(rest) <= len(high)
    for i, order in enumerate(rest):
        ranks[order] = high[(i * (len(high) - 1)) // (len(rest) - 1)] if len(rest) > 1 else high[-1]
    assert len(set(ranks)) == entries and max(ranks) == largest
    assert sum(1 for r in ranks if r < FREQUENT_LIMIT) == FREQUENT_LIMIT
    return ranks


# --- hiragana pair categories ----------------------------------------------

HIRAGANA = [chr(0x3041 + i) for i in range(83)]
CATEGORY_COUNTS = [2490, 769, 622, 1649, 1001, 358]
ROW0 = {3: 2, 39: 1, 67: 1, 71: 1, 82: 1}
ROW1 = [int(x) for x in
        '2 4 0 4 0 3 0 4 0 3 4 4 4 2 4 3 3 4 3 2 3 3 4 2 3 3 3 2 4 1 4 3 3 1 5 4 3 4 3 4 3 5 3 0 3 '
        '5 4 2 0 3 1 0 3 3 0 3 3 0 1 1 0 4 3 0 3 3 0 4 0 2 0 3 5 5 5 5 4 0 4 1 0 3 4'.split()]


def hiragana_table(pairs, chars):
    table = [[None] * 83 for _ in range(83)]
    table[0] = [ROW0.get(c, 0) for c in range(83)]
    table[1] = list(ROW1)
    quota = list(CATEGORY_COUNTS)
    for row in table[:2]:
        for v in row:
            quota[v] -= 1
    # Most common pairs take the highest categories. Pairs the corpus never
    # shows are ordered by how common their two kana are on their own.
    cells = [(r, c) for r in range(2, 83) for c in range(83)]
    cells.sort(key=lambda rc: (-pairs.get(HIRAGANA[rc[0]] + HIRAGANA[rc[1]], 0),
                               -chars.get(HIRAGANA[rc[0]], 0) * chars.get(HIRAGANA[rc[1]], 0),
                               rc))
    i = 0
    for category in range(5, -1, -1):
        for r, c in cells[i:i + quota[category]]:
            table[r][c] = category
        i += quota[category]
    assert i == len(cells)
    return table


# --- single-byte language models -------------------------------------------

def letters(s):
    return list(s) + [c.upper() for c in s if c.upper() != c and len(c.upper()) == 1]


ALPHABETS = {
    'russian': letters('абвгдеёжзийклмнопрстуфхцчшщъыьэюя'),
    'bulgarian': letters('абвгдежзийклмнопрстуфхцчшщъьюя'),
    'greek': letters('αβγδεζηθικλμνξοπρστυφχψω') + list('ςάέήίόύώϊϋΐΰ')
             + list('ΆΈΉΊΌΎΏΪΫ'),
    'hebrew': [chr(c) for c in range(0x05D0, 0x05EB)],
}
TOP_TEN = {
    'russian': 'оеаинтслрв', 'greek': 'ατεοινσρπμ', 'bulgarian': 'аиеотнрсвл',
    'hebrew': 'יוהלתמרבאש',
}
COUNTS_OF = {'russian': 'ru', 'bulgarian': 'bg', 'greek': 'el', 'hebrew': 'he'}
MAPS = [
    ('russianWindows1251Orders', 'russian', 'cp1251'),
    ('russianKoi8rOrders', 'russian', 'koi8_r'),
    ('russianIso88595Orders', 'russian', 'iso8859_5'),
    ('russianMacCyrillicOrders', 'russian', 'mac_cyrillic'),
    ('russianIbm866Orders', 'russian', 'cp866'),
    ('russianIbm855Orders', 'russian', 'cp855'),
    ('greekIso88597Orders', 'greek', 'iso8859_7'),
    ('greekWindows1253Orders', 'greek', 'cp1253'),
    ('bulgarianIso88595Orders', 'bulgarian', 'iso8859_5'),
    ('bulgarianWindows1251Orders', 'bulgarian', 'cp1251'),
    ('hebrewWindows1255Orders', 'hebrew', 'cp1255'),
]

# The languages counted beside the four above: each with the encodings the
# catalogue lists for it, as (Python codec, the name the model answers).
# Their alphabets, frequent letters and category-3 shares come from the
# counts (see counted_alphabet() and measured_share()).
WESTERN = [('cp1252', 'windows-1252'), ('iso8859_15', 'ISO-8859-15'), ('cp850', 'IBM850')]
CENTRAL = [('iso8859_2', 'ISO-8859-2'), ('cp1250', 'windows-1250')]
BALTIC = [('iso8859_13', 'ISO-8859-13'), ('cp1257', 'windows-1257'), ('iso8859_4', 'ISO-8859-4')]
COUNTED_LANGUAGES = [
    # name, counts, script, encodings. Earlier languages win exact ties:
    # those whose text holds fewer high bytes come first, since their text
    # gives a look-alike fewer pairs to tell them apart by.
    ('german', 'de', 'LATIN', WESTERN),
    ('french', 'fr', 'LATIN', WESTERN),
    ('spanish', 'es', 'LATIN', WESTERN),
    ('portuguese', 'pt', 'LATIN', WESTERN),
    ('italian', 'it', 'LATIN', WESTERN),
    ('dutch', 'nl', 'LATIN', WESTERN),
    ('danish', 'da', 'LATIN', WESTERN),
    ('swedish', 'sv', 'LATIN', WESTERN),
    ('finnish', 'fi', 'LATIN', WESTERN),
    ('norwegian', 'nb', 'LATIN', WESTERN),
    ('welsh', 'cy', 'LATIN', [('iso8859_14', 'ISO-8859-14')]),
    ('irish', 'ga', 'LATIN', [('iso8859_14', 'ISO-8859-14')]),
    ('esperanto', 'eo', 'LATIN', [('iso8859_3', 'ISO-8859-3')]),
    ('polish', 'pl', 'LATIN', CENTRAL),
    ('czech', 'cs', 'LATIN', CENTRAL),
    ('slovak', 'sk', 'LATIN', CENTRAL),
    ('hungarian', 'hu', 'LATIN', CENTRAL),
    ('slovenian', 'sl', 'LATIN', CENTRAL),
    ('croatian', 'hr', 'LATIN', CENTRAL),
    ('romanian', 'ro', 'LATIN', [('iso8859_16', 'ISO-8859-16')]),
    ('lithuanian', 'lt', 'LATIN', BALTIC),
    ('latvian', 'lv', 'LATIN', BALTIC),
    ('estonian', 'et', 'LATIN', BALTIC),
    ('turkish', 'tr', 'LATIN', [('iso8859_9', 'ISO-8859-9'), ('cp1254', 'windows-1254')]),
    ('ukrainian', 'uk', 'CYRILLIC', [('koi8_u', 'KOI8-U'), ('cp1251', 'windows-1251')]),
    ('serbian', 'sr', 'CYRILLIC', [('cp1251', 'windows-1251'), ('iso8859_5', 'ISO-8859-5')]),
    ('macedonian', 'mk', 'CYRILLIC', [('cp1251', 'windows-1251'), ('iso8859_5', 'ISO-8859-5')]),
    ('belarusian', 'be', 'CYRILLIC', [('cp1251', 'windows-1251')]),
    ('arabic', 'ar', 'ARABIC', [('iso8859_6', 'ISO-8859-6'), ('cp1256', 'windows-1256')]),
    ('persian', 'fa', 'ARABIC', [('cp1256', 'windows-1256')]),
    ('thai', 'th', 'THAI', [('tis_620', 'TIS-620')]),
    ('vietnamese', 'vi', 'LATIN', [('cp1258', 'windows-1258')]),
]
# Counted as written (composed), read as windows-1258 writes it: see
# windows1258_form().
WINDOWS_1258_LANGUAGES = {'vietnamese'}
TONE_MARKS = '\u0300\u0301\u0303\u0309\u0323'


def windows1258_form(ch):
    """windows-1258 holds the base letters with circumflex, breve and horn
    (and đ) but gives each tone mark a byte of its own, after its letter."""
    decomposed = unicodedata.normalize('NFD', ch)
    tones = ''.join(c for c in decomposed if c in TONE_MARKS)
    base = unicodedata.normalize('NFC', ''.join(c for c in decomposed if c not in TONE_MARKS))
    return base + tones


def as_windows1258(chars, pairs):
    """The counts of composed text as those of its windows-1258 form. A tone
    mark is no letter, so a pair whose earlier letter carries one breaks."""
    new_chars, new_pairs = collections.Counter(), collections.Counter()
    for ch, n in chars.items():
        for c in windows1258_form(ch):
            new_chars[c] += n
    for pair, n in pairs.items():
        first, second = windows1258_form(pair[0]), windows1258_form(pair[1])
        if first[-1] not in TONE_MARKS:
            new_pairs[first[-1] + second[0]] += n
    return dict(new_chars), dict(new_pairs)
# A letter belongs to a counted alphabet when it makes up at least this
# share of the language's letters.
ALPHABET_SHARE = 1e-4

FREQUENT_ORDERS = 64
LIKELY_PAIRS = 512 # entries of category 3, and as many of category 2

RARE = {'\u00A0': 250, '\u00AD': 251} # no-break space, soft hyphen
# A byte the language hardly writes where another of its encodings has a
# letter: the probers count it as a rare letter, which lowers the confidence.
FOREIGN = 249
DIGIT_LIKE = {'\u2116'} # numero sign


def is_letter(ch):
    cat = unicodedata.category(ch)
    # Hebrew points and Thai vowel and tone marks are written as letters are.
    return cat.startswith('L') or (cat == 'Mn' and (0x0591 <= ord(ch) <= 0x05C7
                                                    or 0x0E31 <= ord(ch) <= 0x0E4E))


def counted_alphabet(script, chars):
    """The letters of the script that make up ALPHABET_SHARE of the counted
    letters or more, ASCII Latin letters always among them for Latin."""
    def in_script(ch):
        return is_letter(ch) and unicodedata.name(ch, '').startswith(script)
    total = sum(n for ch, n in chars.items() if len(ch) == 1 and in_script(ch))
    alphabet = {ch for ch, n in chars.items()
                if len(ch) == 1 and in_script(ch) and n >= ALPHABET_SHARE * total}
    if script == 'LATIN':
        alphabet |= {chr(c) for c in range(ord('a'), ord('z') + 1)}
        alphabet |= {chr(c) for c in range(ord('A'), ord('Z') + 1)}
    return sorted(alphabet)


def top_ten(alphabet, chars):
    return ''.join(sorted(alphabet, key=lambda ch: (-chars.get(ch, 0), ord(ch)))[:10])


def decode_byte(b, codec):
    try:
        return bytes([b]).decode(codec)
    except UnicodeDecodeError:
        return None


def letter_ranking(top, alphabet, codecs, chars):
    """Letters of all encodings of the language, most frequent first: the
    pinned ten, the language's own letters, ASCII Latin letters (and, in
    windows-1255, the Hebrew points) while fewer than 63 are ranked, then
    every other letter."""
    def frequency(ch):
        return (-chars.get(ch, 0), ord(ch))
    in_encodings = set()
    for codec in codecs:
        for b in range(256):
            ch = decode_byte(b, codec)
            if ch is not None and is_letter(ch):
                in_encodings.add(ch)
    ranking = list(top)
    ranking += sorted((c for c in alphabet if c not in ranking), key=frequency)
    if len(ranking) < FREQUENT_ORDERS - 1:
        fill = [c for c in in_encodings if c not in ranking
                and (('a' <= c.lower() <= 'z' and c.isascii()) or unicodedata.category(c) == 'Mn')]
        ranking += sorted(fill, key=frequency)[:FREQUENT_ORDERS - 1 - len(ranking)]
    ranking += sorted((c for c in in_encodings if c not in ranking), key=frequency)
    assert len(ranking) < FOREIGN
    return {ch: i + 1 for i, ch in enumerate(ranking)}


def foreign_bytes(codec, codecs, orders, letters, chars):
    """The high bytes that the codec reads as a symbol, control or nothing
    that the language's text hardly holds, while another of its encodings
    reads them as one of the letters: in text of the language they are more
    likely that letter, in the wrong encoding. Punctuation is left out:
    typographic quotes and dashes, rare in the counted text, are common in
    mail."""
    letters_seen = sum(n for ch, n in chars.items() if len(ch) == 1 and is_letter(ch))
    result = set()
    for b in range(0x80, 0x100):
        ch = decode_byte(b, codec)
        if ch in orders or ch in RARE:
            continue
        if ch is not None and (unicodedata.category(ch)[0] not in 'SNC'
                               or chars.get(ch, 0) >= ALPHABET_SHARE * letters_seen):
            continue
        if any(decode_byte(b, other) in letters for other in codecs if other != codec):
            result.add(b)
    return result


def byte_map(codec, orders, foreign=()):
    result = []
    for b in range(256):
        ch = decode_byte(b, codec)
        if b in foreign:
            result.append(FOREIGN)
        elif ch is None:
            result.append(255) # no character: never in text
        elif ch in orders:
            result.append(orders[ch])
        elif ch in RARE:
            result.append(RARE[ch])
        elif ch in '0123456789' or ch in DIGIT_LIKE:
            result.append(252)
        elif ch in '\r\n':
            result.append(254)
        elif unicodedata.category(ch) == 'Cc':
            result.append(255)
        else:
            result.append(253)
    frequent = sum(1 for o in result if o < FREQUENT_ORDERS)
    assert 61 <= frequent <= 63, (codec, frequent)
    return result


EXPECTED_LIKELY_SHARE = {
    'russian': 0.976601, 'greek': 0.982851, 'bulgarian': 0.969392, 'hebrew': 0.984004,
}


def measured_share(orders, pairs):
    """The share of all pairs of frequent letters that the LIKELY_PAIRS
    commonest of them make up, as single precision keeps it."""
    count = collections.Counter()
    for pair, n in pairs.items():
        a, b = orders.get(pair[0]), orders.get(pair[1])
        if a is not None and b is not None and 0 < a < FREQUENT_ORDERS and 0 < b < FREQUENT_ORDERS:
            count[a, b] += n
    total = sum(count.values())
    covered = sum(n for _, n in count.most_common(LIKELY_PAIRS))
    return float(f'{struct.unpack("f", struct.pack("f", covered / total))[0]:.6f}')


def pair_matrix(orders, pairs, chars, expected_share):
    """Category 3 goes to the commonest pairs until they make up the share of
    all pairs that the model expects of category 3; what is left of the fixed
    number goes to pairs the corpus shows in neither order, those of the
    rarest letters first, where no text is likely to meet them. (A language with few letters
    would otherwise hand category 3 to pairs that are merely possible, and
    reversed or foreign text would score like the real thing.) Category 2
    takes the next commonest pairs, 1 the others seen, 0 the rest."""
    by_order = {o: ch for ch, o in orders.items() if o < FREQUENT_ORDERS}
    count = [[0] * FREQUENT_ORDERS for _ in range(FREQUENT_ORDERS)]
    for pair, n in pairs.items():
        a, b = orders.get(pair[0]), orders.get(pair[1])
        if a is not None and b is not None and a < FREQUENT_ORDERS and b < FREQUENT_ORDERS:
            count[a][b] += n

    def weight(rc):
        return chars.get(by_order[rc[0]], 0) * chars.get(by_order[rc[1]], 0)

    cells = [(r, c) for r in range(1, FREQUENT_ORDERS) for c in range(1, FREQUENT_ORDERS)]
    common = sorted(cells, key=lambda rc: (-count[rc[0]][rc[1]], -weight(rc), rc))
    total = sum(count[r][c] for r, c in cells)
    likely, covered = [], 0
    for rc in common[:LIKELY_PAIRS]:
        if covered >= expected_share * total:
            break
        likely.append(rc)
        covered += count[rc[0]][rc[1]]
    # Unseen in either order: reversed text must not find its pairs there.
    unseen = sorted((rc for rc in cells if count[rc[0]][rc[1]] == 0 and count[rc[1]][rc[0]] == 0),
                    key=lambda rc: (weight(rc), rc))
    likely += unseen[:LIKELY_PAIRS - len(likely)]
    taken = set(likely)
    normal = [rc for rc in common if rc not in taken][:LIKELY_PAIRS]
    matrix = [[0] * FREQUENT_ORDERS for _ in range(FREQUENT_ORDERS)]
    for r, c in cells:
        if count[r][c] > 0:
            matrix[r][c] = 1
    for r, c in normal:
        matrix[r][c] = 2
    for r, c in likely:
        matrix[r][c] = 3
    return matrix


# --- output -----------------------------------------------------------------

# REUSE-IgnoreStart
# The tables are the project's own output, under its licence.
SPDX_HEADER = ('// SPDX-FileCopyrightText: 2026-2027 Palvo Developers\n'
               '// SPDX-License-Identifier: MIT\n')
# REUSE-IgnoreEnd


def preamble(guard, inputs, what):
    return (f'{SPDX_HEADER}'
            f'// GENERATED FILE: do not edit.\n'
            f'// Generator:  tools/genprobertables.py\n'
            f'// Inputs:     {inputs} (provenance in data/SOURCES.md)\n'
            f'// Regenerate: {COMMAND}\n'
            f'//\n// {what}\n'
            f'#ifndef {guard}\n#define {guard}\n\n#include <QtCore/qglobal.h>\n\n'
            f'namespace tevencodingprober {{\n')


def postamble(guard):
    return f'\n}} // namespace tevencodingprober\n\n#endif // {guard}\n'


def array(type_, name, size_expr, values, per_line):
    width = max(len(str(v)) for v in values)
    lines = []
    for i in range(0, len(values), per_line):
        lines.append('    ' + ', '.join(str(v).rjust(width) for v in values[i:i + per_line]) + ',')
    return (f'\ninline constexpr {type_} {name}[{size_expr}] = {{\n' + '\n'.join(lines)
            + f'\n}};\nstatic_assert(sizeof({name}) == {len(values)} * sizeof({type_}));\n')


def generate(root):
    counts_dir = os.path.join(root, 'data', 'counts')

    def counts(name):
        return read_counts(os.path.join(counts_dir, name))

    out = {}
    guard = 'PALVO_CHARDISTRIBUTIONTABLES_P_H'
    text = preamble(guard, 'data/counts/{ko,zh-cn,zh-tw,ja}-chars.txt',
                    'Frequency rank of each two-byte character, indexed by its order in the\n'
                    '// table (see the distribution analysers); ranks below 512 mark the\n'
                    '// characters frequent in text of the language.')
    for name, lang, codec, order_of, leads, trails, entries, pinned, largest in RANK_TABLES:
        ranks = rank_table(counts(f'{lang}-chars.txt'), codec, order_of, leads, trails, entries,
                           pinned, largest)
        text += array('qint16', name, str(entries), ranks, 16)
    out['src/prober/engine/chardistributiontables_p.h'] = text + postamble(guard)

    guard = 'PALVO_HIRAGANAPAIRS_P_H'
    text = preamble(guard, 'data/counts/ja-hiragana-pairs.txt, data/counts/ja-chars.txt',
                    'Category 0 (rare) to 5 (common) of each pair of hiragana U+3041 to\n'
                    '// U+3093; row is the earlier character, column the later one.')
    table = hiragana_table(counts('ja-hiragana-pairs.txt'), counts('ja-chars.txt'))
    text += array('quint8', 'hiraganaPairCategory', '83 * 83', [v for row in table for v in row], 83)
    out['src/prober/engine/hiraganapairs_p.h'] = text + postamble(guard)

    guard = 'PALVO_LANGMODELS_P_H'
    text = preamble(guard, 'data/counts/{ru,bg,el,he}-{chars,pairs}.txt',
                    'Single-byte language models. Maps: byte value to order (1 to 248 letters\n'
                    '// by falling frequency, below 64 the frequent ones; 249 what the language\n'
                    '// hardly writes where another of its encodings has a letter; 250 no-break space,\n'
                    '// 251 soft hyphen, 252 digits and the numero sign, 253 punctuation and\n'
                    '// symbols, 254 CR and LF, 255 controls and unassigned bytes). Matrices:\n'
                    '// category 0 to 3 of a pair of frequent letters, row the earlier order.')
    rankings = {}
    for language in ALPHABETS:
        codecs = [codec for _, lang, codec in MAPS if lang == language]
        rankings[language] = letter_ranking(TOP_TEN[language], ALPHABETS[language], codecs,
                                            counts(f'{COUNTS_OF[language]}-chars.txt'))
    for name, language, codec in MAPS:
        text += array('quint8', name, '256', byte_map(codec, rankings[language]), 16)
    for language in ALPHABETS:
        lang = COUNTS_OF[language]
        matrix = pair_matrix(rankings[language], counts(f'{lang}-pairs.txt'),
                             counts(f'{lang}-chars.txt'), EXPECTED_LIKELY_SHARE[language])
        text += array('quint8', f'{language}PairCategories', '64 * 64',
                      [v for row in matrix for v in row], 64)

    # The counted languages: maps, matrix and the model records.
    records = []
    # Languages written in the same encodings share one set of letters to
    # tell a misread letter by.
    family_letters = collections.defaultdict(set)
    for language, lang, script, encodings in COUNTED_LANGUAGES:
        if os.path.exists(os.path.join(counts_dir, f'{lang}-chars.txt')):
            chars = counts(f'{lang}-chars.txt')
            if language in WINDOWS_1258_LANGUAGES:
                chars, _ = as_windows1258(chars, {})
            family_letters[tuple(encodings)] |= set(counted_alphabet(script, chars))
    for language, lang, script, encodings in COUNTED_LANGUAGES:
        if not os.path.exists(os.path.join(counts_dir, f'{lang}-chars.txt')):
            continue
        chars = counts(f'{lang}-chars.txt')
        pairs = counts(f'{lang}-pairs.txt')
        if language in WINDOWS_1258_LANGUAGES:
            chars, pairs = as_windows1258(chars, pairs)
        alphabet = counted_alphabet(script, chars)
        orders = letter_ranking(top_ten(alphabet, chars), alphabet,
                                [codec for codec, _ in encodings], chars)
        share = measured_share(orders, pairs)
        matrix = pair_matrix(orders, pairs, chars, share)
        text += array('quint8', f'{language}PairCategories', '64 * 64',
                      [v for row in matrix for v in row], 64)
        codecs = [codec for codec, _ in encodings]
        for codec, answer in encodings:
            name = language + camel(answer)
            foreign = foreign_bytes(codec, codecs, orders, family_letters[tuple(encodings)], chars)
            text += array('quint8', f'{name}Orders', '256', byte_map(codec, orders, foreign), 16)
            records.append((name, language, share, answer))
    out['src/prober/engine/langmodels_p.h'] = text + postamble(guard)

    guard = 'PALVO_COUNTEDMODELS_P_H'
    text = preamble(guard, 'data/counts/*-{chars,pairs}.txt',
                    'The models of the counted languages, in the order of the generator\'s\n'
                    '// table: each language\'s encodings together.')
    text = text.replace('#include <QtCore/qglobal.h>\n',
                        '#include "prober/engine/langmodels_p.h"\n'
                        '#include "prober/engine/singlebytemodels_p.h"\n\n#include <array>\n')
    for name, language, share, answer in records:
        text += (f'\ninline constexpr SingleByteModel {name}Model = {{{name}Orders, '
                 f'{language}PairCategories, {share}f, "{answer}"}};\n')
    languages = []
    for language in dict.fromkeys(language for _, language, _, _ in records):
        names = [name for name, lang, _, _ in records if lang == language]
        text += (f'\ninline constexpr const SingleByteModel *{language}Models[] = {{'
                 + ', '.join(f'&{name}Model' for name in names) + '};\n')
        code = next(lang for name, lang, _, _ in COUNTED_LANGUAGES if name == language)
        languages.append((code, language, len(names)))
    text += ('\n// Each counted language by the code of its counts, with its models.\n'
             'struct CountedLanguage {\n    const char *code;\n'
             '    const SingleByteModel *const *models;\n    int modelCount;\n};\n'
             '\ninline constexpr std::array<CountedLanguage, '
             f'{len(languages)}> countedLanguages = {{{{\n'
             + ''.join(f'    {{"{code}", {language}Models, {n}}},\n'
                       for code, language, n in languages) + '}};\n')
    # IBM850, a DOS code page, is the rarest in mail: its models come last and
    # so lose exact ties.
    engine_order = sorted(records, key=lambda r: r[3] == 'IBM850')
    text += ('\ninline constexpr std::array<const SingleByteModel *, '
             f'{len(records)}> countedModels = {{\n'
             + ''.join(f'    &{name}Model,\n' for name, _, _, _ in engine_order) + '};\n')
    out['src/prober/engine/countedmodels_p.h'] = text + postamble(guard)
    return out


def camel(encoding):
    """"ISO-8859-2" -> "Iso88592", "windows-1250" -> "Windows1250"."""
    parts = encoding.replace('_', '-').split('-')
    return ''.join(p[:1].upper() + p[1:].lower() for p in parts)


def main():
    args = [a for a in sys.argv[1:] if a != '--check']
    check = '--check' in sys.argv[1:]
    root = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
    failed = False
    for path, text in generate(root).items():
        full = os.path.join(root, path)
        if check:
            if not os.path.exists(full):
                print(f'{path}: missing', file=sys.stderr)
                failed = True
                continue
            with open(full, encoding='utf-8') as f:
                if f.read() != text:
                    print(f'{path}: differs from what the counts give', file=sys.stderr)
                    failed = True
        else:
            with open(full, 'w', encoding='utf-8') as f:
                f.write(text)
    sys.exit(1 if failed else 0)


if __name__ == '__main__':
    main()
