#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026-2027 Palvo Developers
# SPDX-License-Identifier: MIT
"""Adds the charset names of the web and of Python's mail programs that Qt
does not know to the alias table, and writes the fixtures that test them.

Names come from two places:

- the Encoding Standard's table of labels, as Debian's python3-webencodings
  ships it (webencodings/labels.py), with the few labels the Standard has
  gained since that copy was made (LABELS_ADDED_LATER below); the encodings
  "replacement" and "x-user-defined" are no text encodings and are skipped;
- Python's own tables: the charsets of email.charset, every name of
  encodings.aliases whose codec is one of the catalogue's encodings
  (CATALOGUE below), and those codecs' own names.

A name gets a row only if the library resolves it to nothing today, as
recorded once in tests/data/charset-names-before.tsv, and if Qt has a codec
for the name's encoding (the row's target resolved then). Everything else
keeps its result: a name that resolves today, even to another encoding than
its source gives it, is left alone.

Run with Debian's python3 (3.11), which has the tables the committed files
were made from:

  python3 tools/gencharsetlabels.py --record build/tools/palvo/palvo \\
      > tests/data/charset-names-before.tsv
      Asks the palvo tool what every name resolves to; run once, before the
      rows existed. The other modes read the file it wrote.
  python3 tools/gencharsetlabels.py --write [REPO]
      Writes src/charsets/labelaliases_p.h, tests/data/rfc2047-charset-labels.jsonl
      and tests/data/charset-label-bytes.jsonl.
  python3 tools/gencharsetlabels.py --check [REPO]
      Fails if a committed file differs from what --write would write; exits
      with 77 (skipped) where the inputs are not the ones named above.
  python3 tools/gencharsetlabels.py --report [REPO]
      Lists every name that got no row, and why.
"""

import base64
import codecs
import email.charset
import encodings.aliases
import json
import os
import subprocess
import sys
import unicodedata

SKIP = 77

try:
    import webencodings.labels
except ImportError:
    webencodings = None

# The Encoding Standard's encodings by the Python codec that decodes them, for
# the sample texts and the byte comparison; "replacement" and
# "x-user-defined" have none.
STANDARD_CODECS = {
    'utf-8': 'utf_8', 'ibm866': 'cp866', 'iso-8859-2': 'iso8859_2', 'iso-8859-3': 'iso8859_3',
    'iso-8859-4': 'iso8859_4', 'iso-8859-5': 'iso8859_5', 'iso-8859-6': 'iso8859_6',
    'iso-8859-7': 'iso8859_7', 'iso-8859-8': 'iso8859_8', 'iso-8859-8-i': 'iso8859_8',
    'iso-8859-10': 'iso8859_10', 'iso-8859-13': 'iso8859_13', 'iso-8859-14': 'iso8859_14',
    'iso-8859-15': 'iso8859_15', 'iso-8859-16': 'iso8859_16', 'koi8-r': 'koi8_r',
    'koi8-u': 'koi8_u', 'macintosh': 'mac_roman', 'windows-874': 'cp874',
    'windows-1250': 'cp1250', 'windows-1251': 'cp1251', 'windows-1252': 'cp1252',
    'windows-1253': 'cp1253', 'windows-1254': 'cp1254', 'windows-1255': 'cp1255',
    'windows-1256': 'cp1256', 'windows-1257': 'cp1257', 'windows-1258': 'cp1258',
    'x-mac-cyrillic': 'mac_cyrillic', 'gbk': 'gbk', 'gb18030': 'gb18030', 'big5': 'big5',
    'euc-jp': 'euc_jp', 'iso-2022-jp': 'iso2022_jp', 'shift_jis': 'cp932', 'euc-kr': 'cp949',
    'hz-gb-2312': 'hz', 'iso-2022-kr': 'iso2022_kr', 'utf-16be': 'utf_16_be',
    'utf-16le': 'utf_16_le',
}
NOT_TEXT_ENCODINGS = {'replacement', 'x-user-defined'}

# Labels that the Standard has gained since the copy in python3-webencodings
# 0.5.1 was made, and labels it has since moved to "replacement".
LABELS_ADDED_LATER = {
    'unicode11utf8': 'utf-8', 'unicode20utf8': 'utf-8', 'x-unicode20utf8': 'utf-8',
    'koi8-ru': 'koi8-u', 'unicodefffe': 'utf-16be', 'csunicode': 'utf-16le',
    'iso-10646-ucs-2': 'utf-16le', 'ucs-2': 'utf-16le', 'unicode': 'utf-16le',
    'unicodefeff': 'utf-16le',
}
LABELS_NOW_REPLACEMENT = {'csiso2022kr', 'hz-gb-2312', 'iso-2022-kr'}

# The catalogue's encodings (src/charsets/tevcharsets.cpp) with the Python
# codec of each; the catalogue's name is the row's target, so that a name
# resolves to the codec that its catalogue entry gives.
CATALOGUE = [
    ('ISO 8859-1', 'latin_1'), ('ISO 8859-15', 'iso8859_15'), ('ISO 8859-14', 'iso8859_14'),
    ('cp 1252', 'cp1252'), ('IBM850', 'cp850'), ('ISO 8859-2', 'iso8859_2'),
    ('ISO 8859-3', 'iso8859_3'), ('ISO 8859-4', 'iso8859_4'), ('ISO 8859-13', 'iso8859_13'),
    ('ISO 8859-16', 'iso8859_16'), ('cp 1250', 'cp1250'), ('cp 1254', 'cp1254'),
    ('cp 1257', 'cp1257'), ('KOI8-R', 'koi8_r'), ('ISO 8859-5', 'iso8859_5'),
    ('cp 1251', 'cp1251'), ('KOI8-U', 'koi8_u'), ('IBM866', 'cp866'), ('Big5', 'big5'),
    ('Big5-HKSCS', 'big5hkscs'), ('GB18030', 'gb18030'), ('GBK', 'gbk'), ('GB2312', 'gb2312'),
    ('EUC-KR', 'euc_kr'), ('windows-949', 'cp949'), ('sjis', 'shift_jis'),
    ('ISO-2022-JP', 'iso2022_jp'), ('EUC-JP', 'euc_jp'), ('ISO 8859-7', 'iso8859_7'),
    ('cp 1253', 'cp1253'), ('ISO 8859-6', 'iso8859_6'), ('cp 1256', 'cp1256'),
    ('ISO 8859-8', 'iso8859_8'), ('ISO 8859-8-I', None), ('cp 1255', 'cp1255'),
    ('ISO 8859-9', 'iso8859_9'), ('TIS620', 'tis_620'), ('ISO 8859-11', 'iso8859_11'),
    ('UTF-8', 'utf_8'), ('UTF-16', 'utf_16'), ('utf7', 'utf_7'), ('ucs2', None),
    ('ISO 10646-UCS-2', None), ('windows-1258', 'cp1258'), ('IBM874', 'cp874'),
    ('TSCII', None),
]
assert len(CATALOGUE) == 46
# Python has one codec for both orders of Hebrew; its names mean ISO 8859-8.
# It has no codec for UCS-2 (only for UTF-16) and none for TSCII.

# One text per script, as the sample of an encoded-word; written in NFC.
SAMPLES = {
    'thai': 'ทุกคนมีสิทธิในการถือสัญชาติ',
    'russian': 'Каждый человек имеет право на гражданство.',
    'ukrainian': 'Кожна людина має право на громадянство.',
    'hebrew': 'לכל אדם הזכות לאזרחות.',
    'arabic': 'لكل فرد حق التمتع بجنسية ما.',
    'chinese-traditional': '人人有權享有國籍。',
    'chinese-simplified': '人人有权享有国籍。',
    'korean': '모든 사람은 국적을 가질 권리를 가진다.',
    'korean-uhc': '똠얌꿍을 좋아하는 사람은 국적을 가질 권리를 가진다.',
    'japanese': 'すべて人は、国籍をもつ権利を有する。',
    'unicode': 'Grüße, Καλημέρα, Привет, 人人有權 ☺',
    'western': 'Déjà vu à Genève: naïve façade, 25 °C.',
    'western-windows': 'Œuvres « complètes » – 25 € “net”',
    'central': 'Příliš žluťoučký kůň úpěl ďábelské ódy.',
    'greek': 'Κάθε άνθρωπος έχει δικαίωμα σε μια ιθαγένεια.',
    'turkish': 'Herkesin bir uyrukluğa hakkı vardır.',
    'baltic': 'Kiekvienas žmogus turi teisę į pilietybę.',
    'vietnamese': 'Mọi người đều có quyền có quốc tịch.',
}
SAMPLE_OF_CODEC = {
    'cp874': 'thai', 'tis_620': 'thai', 'iso8859_11': 'thai', 'koi8_r': 'russian', 'cp1251': 'russian',
    'koi8_u': 'ukrainian', 'mac_cyrillic': 'ukrainian', 'iso8859_8': 'hebrew',
    'cp1255': 'hebrew', 'iso8859_6': 'arabic', 'cp1256': 'arabic',
    'big5': 'chinese-traditional', 'big5hkscs': 'chinese-traditional',
    'gb2312': 'chinese-simplified', 'gbk': 'chinese-simplified',
    'gb18030': 'chinese-simplified', 'euc_kr': 'korean', 'cp949': 'korean-uhc',
    'shift_jis': 'japanese', 'utf_8': 'unicode', 'utf_16': 'unicode', 'utf_16_be': 'unicode',
    'utf_16_le': 'unicode', 'utf_7': 'unicode', 'latin_1': 'western',
    'cp1252': 'western-windows', 'cp1250': 'central', 'cp1253': 'greek', 'cp1254': 'turkish',
    'cp1257': 'baltic', 'iso8859_13': 'baltic', 'cp1258': 'vietnamese',
}

BASELINE = 'tests/data/charset-names-before.tsv'
HEADER = 'src/charsets/labelaliases_p.h'
WORDS = 'tests/data/rfc2047-charset-labels.jsonl'
BYTES = 'tests/data/charset-label-bytes.jsonl'
COMMAND = 'python3 tools/gencharsetlabels.py --write .'


def lookup_form(name):
    """The name as the alias table is searched: lower case, no "x-" prefix."""
    lower = name.lower()
    if lower.endswith('_charset'):
        lower = lower[:-8]
    if lower.startswith('x-'):
        lower = lower[2:]
    return lower


def standard_labels():
    """label -> encoding, for every label of a text encoding."""
    labels = dict(webencodings.labels.LABELS)
    for label, encoding in LABELS_ADDED_LATER.items():
        if labels.setdefault(label, encoding) != encoding:
            sys.exit(f'{label}: the packaged table says {labels[label]}, not {encoding}')
    return {label: encoding for label, encoding in labels.items()
            if encoding not in NOT_TEXT_ENCODINGS and label not in LABELS_NOW_REPLACEMENT}


def python_codec(name):
    """The codec Python reads @p name with; the mail package's own aliases
    serve for names that codecs do not know ("latin_7" is ISO 8859-13 there)."""
    for candidate in (name, email.charset.ALIASES.get(name)):
        try:
            if candidate:
                return codecs.lookup(candidate).name
        except LookupError:
            pass
    return None


def catalogue_codecs():
    """CodecInfo name -> (Python module name, catalogue name)."""
    found = {}
    for target, module in CATALOGUE:
        if module and codecs.lookup(module).name not in found:
            found[codecs.lookup(module).name] = (module, target)
    return found


def python_names():
    """name -> list of the tables that hold it, for the names that Python's
    mail and codec tables give."""
    names = {}

    def add(name, where):
        if name:
            names.setdefault(name, []).append(where)

    for name, (_, _, output) in email.charset.CHARSETS.items():
        add(name, 'email.charset.CHARSETS')
        add(output, 'email.charset.CHARSETS')
    for alias, canonical in email.charset.ALIASES.items():
        add(alias, 'email.charset.ALIASES')
        add(canonical, 'email.charset.ALIASES')
    for charset, codec in email.charset.CODEC_MAP.items():
        add(charset, 'email.charset.CODEC_MAP')
        add(codec, 'email.charset.CODEC_MAP')
    for alias, module in encodings.aliases.aliases.items():
        add(alias, 'encodings.aliases')
        add(module, 'encodings.aliases (codec)')
    for _, module in CATALOGUE:
        if module:
            add(module, 'codec of the catalogue')
            add(codecs.lookup(module).name, 'codec of the catalogue')
    return names


def all_names():
    """Every name the baseline records: the candidates, the names the rows
    may target, and the names the alias and substitute tables and the
    catalogue hold today."""
    names = set(standard_labels()) | set(standard_labels().values()) | set(python_names())
    names |= {target for target, _ in CATALOGUE}
    names |= set(names_in_lookup_source())
    return sorted(names)


def names_in_lookup_source():
    """The names of the two tables of src/charsets/ (not the generated rows)."""
    path = os.path.join(REPO, 'src/charsets/codecnametables_p.h')
    if not os.path.exists(path):
        path = os.path.join(REPO, 'src/charsets/codeclookup.cpp')
    names = []
    with open(path, encoding='utf-8') as f:
        for line in f:
            for part in line.split('{"')[1:]:
                name, rest = part.split('"', 1)
                names.append(name)
                if rest.startswith(', "'):
                    names.append(rest[3:].split('"', 1)[0])
    return names


def record(palvo):
    rows = set()
    if os.path.exists(os.path.join(REPO, HEADER)):
        with open(os.path.join(REPO, HEADER), encoding='utf-8') as f:
            rows = {line.split('"')[1] for line in f if line.startswith('    {"')}
    print('# What the library resolved each name to before the label rows existed;')
    print('# the lookup with an empty cache, in one process per name.')
    print('# Recorded by: python3 tools/gencharsetlabels.py --record PALVO, with the palvo')
    print('# tool built from the tree before the rows.')
    print('# name<TAB>codec name ("-": none)<TAB>route')
    for name in all_names():
        out = subprocess.run([palvo, 'charset', name], stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, text=True)
        codec, route = '-', 'none'
        lines = out.stdout.splitlines()
        if out.returncode == 0:
            fields = dict(line.split(': ', 1) for line in lines if ': ' in line)
            codec, route = fields['codec'], fields['route']
            # The "gb2312"/"gbk" shortcut precedes the lookup; record the lookup.
            for line in lines:
                if line.startswith('without the shortcut: '):
                    codec, route = line[len('without the shortcut: '):].rstrip(')').split(' (', 1)
        if route == 'alias table' and lookup_form(name) in rows:
            sys.exit(f'{palvo} has the label rows already ("{name}"); build it without them')
        print(f'{name}\t{codec}\t{route}')


def read_baseline():
    baseline = {}
    with open(os.path.join(REPO, BASELINE), encoding='utf-8') as f:
        for line in f:
            if line.startswith('#'):
                continue
            name, codec, route = line.rstrip('\n').split('\t')
            baseline[name] = (codec, route)
    return baseline


def qt_knows(baseline, target):
    return baseline.get(target, ('-', ''))[1] == 'Qt, name unchanged'


def plan():
    """The rows, and the names that get none with the reason."""
    baseline = read_baseline()
    rows = {}       # lookup form -> (target, Python codec, source, name as written)
    left_out = []   # (name, source, reason)

    def consider(name, target, pycodec, source):
        # target None: pycodec is no codec of the catalogue
        if name not in baseline:
            sys.exit(f'{name}: not in {BASELINE}; record it again')
        if baseline[name][0] != '-':
            return
        form = lookup_form(name)
        if form in rows:
            if rows[form][0] != target:
                left_out.append((name, source, f'has the row of {rows[form][2]} '
                                 f'"{rows[form][3]}", to "{rows[form][0]}"'))
            return
        if target is None:
            left_out.append((name, source, f'its codec, {pycodec}, is none of the catalogue\'s'))
        elif not qt_knows(baseline, target):
            left_out.append((name, source, f'Qt has no codec for "{target}"'))
        else:
            rows[form] = (target, pycodec, source, name)

    for label, encoding in sorted(standard_labels().items(), key=lambda i: (i[1], i[0])):
        consider(label, encoding, STANDARD_CODECS[encoding], 'Encoding Standard')

    by_codec = catalogue_codecs()
    for name, where in sorted(python_names().items()):
        pycodec = python_codec(name)
        if pycodec is None:
            if baseline[name][0] == '-':
                left_out.append((name, ', '.join(sorted(set(where))),
                                 'Python has no codec for it either'))
            continue
        module, target = by_codec.get(pycodec, (None, None))
        consider(name, target, module or pycodec, 'Python: ' + ', '.join(sorted(set(where))))
    return rows, left_out


def is_single_byte(pycodec):
    decoder = codecs.getincrementaldecoder(pycodec)('replace')
    return all(len(decoder.decode(bytes([b]), False)) == 1 for b in range(256))


def encodable(text, pycodec):
    """@p text with each character that @p pycodec cannot encode whole
    replaced by a decomposed form that it can (for Vietnamese in cp1258)."""
    out = ''
    for ch in text:
        try:
            ch.encode(pycodec)
            out += ch
            continue
        except UnicodeEncodeError:
            pass
        parts = unicodedata.normalize('NFD', ch)
        for candidate in (unicodedata.normalize('NFC', parts[:2]) + parts[2:], parts):
            try:
                candidate.encode(pycodec)
                out += candidate
                break
            except UnicodeEncodeError:
                pass
        else:
            sys.exit(f'{ch!r} cannot be written in {pycodec}')
    return out


def header_text(rows):
    lines = [
        # REUSE-IgnoreStart
        # The table is the project's own output, under its licence.
        '// SPDX-FileCopyrightText: 2026-2027 Palvo Developers',
        '// SPDX-License-Identifier: MIT',
        # REUSE-IgnoreEnd
        '// GENERATED FILE: do not edit.',
        '// Generator:  tools/gencharsetlabels.py',
        '// Inputs:     webencodings/labels.py of Debian\'s python3-webencodings (the Encoding',
        '//             Standard\'s labels); email.charset and encodings.aliases of Debian\'s',
        '//             Python 3.11; tests/data/charset-names-before.tsv (provenance in',
        '//             data/SOURCES.md)',
        f'// Regenerate: {COMMAND}',
        '// Internal to Palvo; not installed.',
        '// The row layout is the generator\'s; clang-format leaves it alone.',
        '// clang-format off',
        '#ifndef PALVO_LABELALIASES_P_H',
        '#define PALVO_LABELALIASES_P_H',
        '',
        'namespace charsets {',
        '',
        '// Names that web pages and Python\'s mail programs write and that Qt does',
        '// not know, each with a name Qt knows for the same encoding. They are',
        '// written as the alias table compares them: lower case, no "x-" prefix.',
        'inline constexpr const char *labelAliases[][2] = {',
    ]
    source = None
    for form, (target, _, where, name) in rows.items():
        group = 'The Encoding Standard\'s labels' if where == 'Encoding Standard' \
            else 'Python\'s names, each with the codec Python reads it with'
        if group != source:
            lines.append(f'    // {group}')
            source = group
        comment = f'  // {name}' if name != form else ''
        if where != 'Encoding Standard':
            comment = f'  // {rows[form][1]}' + (f', written {name}' if name != form else '')
        lines.append(f'    {{"{form}", "{target}"}},{comment}')
    lines += [
        '};',
        f'inline constexpr int labelAliasCount = {len(rows)};',
        'static_assert(sizeof(labelAliases) / sizeof(labelAliases[0]) == labelAliasCount);',
        '',
        '} // namespace charsets',
        '',
        '#endif // PALVO_LABELALIASES_P_H',
    ]
    return '\n'.join(lines) + '\n'


def words_text(rows):
    lines = [
        '# GENERATED FILE: do not edit.',
        '# Generator:  tools/gencharsetlabels.py (Python\'s codecs)',
        f'# Regenerate: {COMMAND}',
        '# One encoded-word per name the alias table gained, labelled as its source',
        '# writes it; the text is what Python\'s codec decodes from the same bytes.',
    ]
    for form, (target, pycodec, _, name) in rows.items():
        text = encodable(SAMPLES[SAMPLE_OF_CODEC[pycodec]], pycodec)
        data = text.encode(pycodec)
        word = f'=?{name}?b?{base64.b64encode(data).decode("ascii")}?='
        decoded = data.decode(pycodec)
        if '\ufffd' in decoded:
            sys.exit(f'{name}: the sample does not survive {pycodec}')
        lines.append(json.dumps({'name': 'label-' + name, 'input': word, 'text': decoded,
                                 'charset': name.upper()}, ensure_ascii=False))
    return '\n'.join(lines) + '\n'


def bytes_text(rows):
    lines = [
        '# GENERATED FILE: do not edit.',
        '# Generator:  tools/gencharsetlabels.py (Python\'s codecs)',
        f'# Regenerate: {COMMAND}',
        '# For each single-byte encoding that a name of the alias table gained leads',
        '# to: the names, the Python codec, and what it decodes each byte 00-FF to',
        '# (null where it leaves the byte undefined).',
    ]
    by_codec = {}
    for form, (target, pycodec, _, name) in rows.items():
        if is_single_byte(pycodec):
            by_codec.setdefault(pycodec, []).append(name)
    for pycodec, names in sorted(by_codec.items()):
        decoded = []
        for b in range(256):
            try:
                decoded.append(bytes([b]).decode(pycodec))
            except UnicodeDecodeError:
                decoded.append(None)
        lines.append(json.dumps({'python': pycodec, 'names': names, 'bytes': decoded},
                                ensure_ascii=True))
    return '\n'.join(lines) + '\n'


def outputs():
    rows, _ = plan()
    return {HEADER: header_text(rows), WORDS: words_text(rows), BYTES: bytes_text(rows)}


def inputs_present():
    return webencodings is not None and sys.version_info[:2] == (3, 11)


REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def main():
    global REPO
    args = sys.argv[1:]
    if not args or args[0] not in ('--record', '--write', '--check', '--report'):
        sys.exit(__doc__)
    mode = args[0]
    if mode == '--record':
        if len(args) != 2:
            sys.exit('usage: gencharsetlabels.py --record PALVO')
    elif len(args) > 1:
        REPO = args[1]
    if not inputs_present():
        print('needs Python 3.11 with python3-webencodings', file=sys.stderr)
        sys.exit(SKIP if mode == '--check' else 1)
    if mode == '--record':
        record(args[1])
    elif mode == '--report':
        rows, left_out = plan()
        print(f'{len(rows)} rows')
        for name, source, reason in left_out:
            print(f'{name}\t{source}\t{reason}')
    else:
        stale = []
        for path, text in outputs().items():
            full = os.path.join(REPO, path)
            if mode == '--write':
                with open(full, 'w', encoding='utf-8') as f:
                    f.write(text)
            else:
                with open(full, encoding='utf-8') as f:
                    if f.read() != text:
                        stale.append(path)
        if stale:
            sys.exit('differs from what the generator writes: ' + ', '.join(stale))


if __name__ == '__main__':
    main()
