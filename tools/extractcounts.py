#!/usr/bin/env python3
"""Counts characters and character pairs in text that Debian packages ship.

This is the first of the two steps that build the detection engine's
statistical tables (the second is tools/genprobertables.py). It reads the
packages named in CORPORA, either installed (the default: files are found
with dpkg -L) or as .deb files in a directory (--debs DIR, as fetched with
`apt-get download $(tools/extractcounts.py --list-packages)`), strips the
markup of each document, and writes:

  data/counts/<lang>-chars.txt     every character with its count
  data/counts/<lang>-pairs.txt     adjacent letter pairs within the words that
                                   hold a non-ASCII letter (single-byte languages)
  data/counts/ja-hiragana-pairs.txt adjacent hiragana pairs
  data/counts/PACKAGES.txt         the packages and versions read
  tests/data/heldout/<lang>.txt    held-out paragraphs, one a line, UTF-8
  tests/data/heldout/<lang>.sources  where each paragraph comes from
  tests/data/heldout/<lang>.<encoding>.txt  the paragraphs in each encoding
                                   of the language (an empty line where the
                                   strict codec cannot encode the paragraph)
  bench/data/<lang>-documents.txt  whole held-out documents for the accuracy
                                   benchmark, UTF-8, each ended by a line
                                   holding a form feed, and .sources

With --tuning DIR it writes nothing of the above, only a tuning split for
the detector's thresholds: DIR/<lang>.txt (paragraphs, one a line) and
DIR/<lang>-documents.txt (as the benchmark's), drawn from the documents that
give no held-out paragraph and no benchmark document, so that choosing a
threshold never looks at the text it is measured on.

One document in ten (whole documents, chosen by a hash of package, path and
position, so the choice never changes) is held out of the counts; the test
paragraphs come from those. Output is deterministic.

Usage: python3 tools/extractcounts.py [--debs DIR] [--out REPO | --tuning DIR]
"""

import argparse
import collections
import gzip
import hashlib
import html.parser
import io
import os
import re
import struct
import subprocess
import sys
import tarfile
import unicodedata

# Language -> packages whose text is counted for it. Paths are matched per
# language by PATH_FILTERS below, since a package may hold several languages.
CORPORA = {
    'ru': ['manpages-ru', 'libreoffice-help-ru', 'fortunes-ru'],
    'bg': ['fortunes-bg', 'libreoffice-l10n-bg'],
    'el': ['manpages-el', 'libreoffice-help-el'],
    'he': ['libreoffice-l10n-he'],
    'ja': ['manpages-ja', 'libreoffice-help-ja', 'debian-reference-ja'],
    'zh-cn': ['libreoffice-help-zh-cn', 'debian-reference-zh-cn', 'fortunes-zh'],
    'zh-tw': ['libreoffice-help-zh-tw', 'debian-reference-zh-tw'],
    'ko': ['libreoffice-help-ko', 'libreoffice-l10n-ko'],
    # Held out whole: text for the Latin-1 prober's tests, never counted.
    'de': ['manpages-de'],
    'fr': ['manpages-fr'],
}

# Packages whose Bulgarian, Hebrew and Korean translation catalogues are read
# as well (only their .mo files of those languages).
CATALOGUE_PACKAGES = [
    'apt', 'binutils-common', 'coreutils', 'debconf-i18n', 'diffutils', 'dpkg', 'findutils',
    'gettext', 'grep', 'iso-codes', 'libc-l10n', 'libglib2.0-data', 'libgtk-3-common',
    'libgtk2.0-common', 'libsane-common', 'make', 'nano', 'pulseaudio', 'sed', 'tar', 'wget',
    'xkb-data',
]
CATALOGUE_LANGUAGES = ['bg', 'he', 'ko']

HELD_OUT_ONLY = {'de', 'fr'}
SINGLE_BYTE_LANGUAGES = {'ru', 'bg', 'el', 'he'}

# The strict codecs the test paragraphs are written in (Python's names), per
# language, with the file suffix (the engine's encoding name).
ENCODINGS = {
    'ru': [('cp1251', 'windows-1251'), ('koi8_r', 'KOI8-R'), ('iso8859_5', 'ISO-8859-5'),
           ('mac_cyrillic', 'x-mac-cyrillic'), ('cp866', 'IBM866'), ('cp855', 'IBM855')],
    'bg': [('iso8859_5', 'ISO-8859-5'), ('cp1251', 'windows-1251')],
    'el': [('iso8859_7', 'ISO-8859-7'), ('cp1253', 'windows-1253')],
    'he': [('cp1255', 'windows-1255')],
    'ja': [('shift_jis', 'Shift_JIS'), ('euc_jp', 'EUC-JP')],
    'zh-cn': [('gb18030', 'gb18030')],
    'zh-tw': [('big5', 'Big5')],
    'ko': [('euc_kr', 'EUC-KR')],
    'de': [('cp1252', 'windows-1252')],
    'fr': [('cp1252', 'windows-1252')],
}

# Letters of each language's own script, for choosing test paragraphs.
SCRIPT_RANGES = {
    'ru': [(0x0400, 0x04FF)], 'bg': [(0x0400, 0x04FF)], 'el': [(0x0370, 0x03FF)],
    'he': [(0x05D0, 0x05EA)], 'ja': [(0x3040, 0x30FF), (0x4E00, 0x9FFF)],
    'zh-cn': [(0x4E00, 0x9FFF)], 'zh-tw': [(0x4E00, 0x9FFF)], 'ko': [(0xAC00, 0xD7A3)],
    'de': [(0x41, 0x5A), (0x61, 0x7A), (0xC0, 0xFF)], 'fr': [(0x41, 0x5A), (0x61, 0x7A), (0xC0, 0xFF)],
}

# Fortune files of fortunes-zh that hold classical verse: counted at a
# quarter of their weight, since the detector sees modern text.
VERSE_FILES = {'tang300', 'song100'}
VERSE_DIVISOR = 4

TEST_PARAGRAPHS = 40
PARAGRAPH_MIN = 400 # characters; shorter held-out paragraphs are joined
PARAGRAPH_MAX = 1200
# Held-out documents that the committed test paragraphs are not drawn from:
# the Russian fortunes hold text unfit to ship in a test suite.
NO_TEST_TEXT = {'fortunes-ru'}
# Held-out text that cites standards by their English titles (RFCs, the
# Single UNIX ones) is passed over: it reads as English inside French.
ENGLISH_TITLE = re.compile(r'\bRFC \d+|\bSingle UNIX\b')


def path_belongs(lang, package, path):
    """Whether a file of a package is a document of the language."""
    if package in CATALOGUE_PACKAGES:
        return path.endswith('.mo') and f'/{lang}/LC_MESSAGES/' in path
    if package.startswith('manpages-'):
        man_lang = {'zh-cn': 'zh_CN'}.get(lang, lang)
        return path.startswith(f'/usr/share/man/{man_lang}/') and path.endswith('.gz')
    if package.startswith('libreoffice-help-'):
        return path.endswith('.html') and '/help/' in path
    if package.startswith('libreoffice-l10n-'):
        return path.endswith('.mo') or (path.endswith('.xcd') and f'_{lang}.xcd' in path)
    if package.startswith('debian-reference-'):
        return path.endswith('.html')
    if package.startswith('fortunes-'):
        # The files are UTF-8 (their .u8 names are links to them); .dat is
        # the index of strfile.
        return path.startswith('/usr/share/games/fortunes/') and not path.endswith('.dat')
    return False


def is_letter(ch):
    cat = unicodedata.category(ch)
    # Hebrew points count with the letters: windows-1255 gives them bytes.
    return cat.startswith('L') or (cat == 'Mn' and 0x0591 <= ord(ch) <= 0x05C7)


def is_hiragana(ch):
    return 0x3041 <= ord(ch) <= 0x3093


# --- reading packages -------------------------------------------------------

class InstalledPackages:
    def version(self, package):
        return subprocess.run(['dpkg-query', '-W', '-f=${Version}', package], check=True,
                              capture_output=True, text=True).stdout

    def files(self, package):
        listing = subprocess.run(['dpkg', '-L', package], check=True, capture_output=True,
                                 text=True).stdout.splitlines()
        for path in sorted(listing):
            if os.path.isfile(path) and not os.path.islink(path):
                with open(path, 'rb') as f:
                    yield path, f.read()


class DebPackages:
    def __init__(self, directory):
        self.debs = {}
        for name in os.listdir(directory):
            if name.endswith('.deb'):
                deb = os.path.join(directory, name)
                package = self.field(deb, 'Package')
                self.debs[package] = deb

    @staticmethod
    def field(deb, name):
        return subprocess.run(['dpkg-deb', '-f', deb, name], check=True, capture_output=True,
                              text=True).stdout.strip()

    def version(self, package):
        return self.field(self.debs[package], 'Version')

    def files(self, package):
        data = subprocess.run(['dpkg-deb', '--fsys-tarfile', self.debs[package]], check=True,
                              capture_output=True).stdout
        with tarfile.open(fileobj=io.BytesIO(data)) as tar:
            members = sorted((m for m in tar.getmembers() if m.isfile()), key=lambda m: m.name)
            for m in members:
                yield m.name.lstrip('.'), tar.extractfile(m).read()


def licence_of(files):
    """The licence of a package's main files, from its DEP-5 copyright file."""
    for path, data in files:
        if path.startswith('/usr/share/doc/') and path.endswith('/copyright'):
            text = data.decode('utf-8', 'replace')
            for stanza in re.split(r'\n\s*\n', text):
                if re.search(r'^Files:\s*\*\s*$', stanza, re.M):
                    m = re.search(r'^License:\s*(.+)$', stanza, re.M)
                    if m:
                        return m.group(1).strip()
            return 'see /usr/share/doc/%s/copyright' % path.split('/')[4]
    return 'unknown'


# --- markup -----------------------------------------------------------------

class HtmlText(html.parser.HTMLParser):
    BLOCKS = {'p', 'div', 'br', 'li', 'td', 'th', 'tr', 'h1', 'h2', 'h3', 'h4', 'h5', 'h6',
              'pre', 'table', 'dt', 'dd', 'title', 'section', 'header', 'footer', 'aside'}
    SKIP = {'script', 'style', 'noscript', 'header', 'aside', 'nav'}

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.parts = []
        self.skipping = 0

    def handle_starttag(self, tag, attrs):
        if tag in self.SKIP:
            self.skipping += 1
        if tag in self.BLOCKS:
            self.parts.append('\n\n')

    def handle_endtag(self, tag):
        if tag in self.SKIP and self.skipping:
            self.skipping -= 1
        if tag in self.BLOCKS:
            self.parts.append('\n\n')

    def handle_data(self, data):
        if not self.skipping:
            self.parts.append(data)


def html_paragraphs(data):
    parser = HtmlText()
    parser.feed(data.decode('utf-8', 'replace'))
    parser.close()
    return split_paragraphs(''.join(parser.parts))


ROFF_ESCAPE = re.compile(r'\\(f(\[[^\]]*\]|\(..|.)|\(..|\[[^\]]*\]|\*(\(..|\[[^\]]*\]|.)'
                         r'|s[+-]?\d+|[nk](\(..|\[[^\]]*\]|.)|[hvwlLoDbxXNRZ]\'[^\']*\'|.)')
ROFF_BREAKS = {'SH', 'SS', 'PP', 'P', 'LP', 'TP', 'IP', 'HP', 'sp', 'br', 'TH', 'RS', 'RE',
               'nf', 'fi', 'EX', 'EE', 'TQ', 'Sh', 'Pp', 'Bl', 'El', 'It', 'Ss'}
ROFF_TEXT = {'SH', 'SS', 'B', 'I', 'BR', 'RB', 'IR', 'RI', 'BI', 'IB', 'SM', 'SB', 'IP', 'TQ',
             'Nm', 'Nd', 'Ar', 'Fl', 'Em', 'Sy', 'Dq', 'Sq', 'Ql', 'Pa', 'Xr', 'It'}


def roff_unescape(text):
    def repl(m):
        s = m.group(0)
        if s in ('\\-', '\\e', '\\\\'):
            return '-' if s == '\\-' else '\\'
        if s == '\\ ' or s == '\\~':
            return ' '
        return ''
    return ROFF_ESCAPE.sub(repl, text)


def man_paragraphs(data):
    text = gzip.decompress(data).decode('utf-8', 'replace')
    out = []
    for line in text.split('\n'):
        if line.startswith('.') or line.startswith("'"):
            m = re.match(r"[.']\s*(\S+)\s*(.*)", line)
            if not m:
                continue
            macro, rest = m.group(1), m.group(2)
            if macro.startswith('\\"'):
                continue
            if macro in ROFF_BREAKS:
                out.append('\n\n')
            if macro in ROFF_TEXT and rest:
                out.append(roff_unescape(rest.replace('"', '')) + '\n')
        else:
            out.append(roff_unescape(line) + '\n')
    return split_paragraphs(''.join(out))


def mo_strings(data):
    """The translations of a gettext catalogue, in catalogue order."""
    if len(data) < 28:
        return []
    magic = struct.unpack('<I', data[:4])[0]
    endian = '<' if magic == 0x950412de else '>'
    _, count, _, table = struct.unpack(endian + '4I', data[4:20])
    result = []
    for i in range(count):
        length, offset = struct.unpack(endian + '2I', data[table + 8 * i:table + 8 * i + 8])
        if i == 0 and length and b'Content-Type' in data[offset:offset + length]:
            continue # the header entry
        for form in data[offset:offset + length].split(b'\0'):
            result.append(form.decode('utf-8', 'replace'))
    return result


def ui_text(s):
    s = re.sub(r'<[^>]*>', ' ', s)
    s = re.sub(r'%(\d+\$)?[-+ #0]*\d*(\.\d+)?[hlLqjzt]*[diouxXeEfFgGcsp%]', ' ', s)
    s = re.sub(r'\$\w+\$|%\w+%|\{\w*\}', ' ', s)
    s = re.sub(r'[~&_](?=\w)', '', s) # accelerator marks
    return s


def xcd_strings(data):
    text = data.decode('utf-8', 'replace')
    return [html.unescape(m) for m in re.findall(r'<value[^>]*>([^<]*)</value>', text)]


ANSI = re.compile(r'\x1b\[[0-9;]*[A-Za-z]')


def fortune_documents(data):
    text = ANSI.sub('', data.decode('utf-8', 'replace'))
    return [f for f in re.split(r'\n%\n', text) if f.strip()]


def split_paragraphs(text):
    result = []
    for block in re.split(r'\n\s*\n', text):
        block = ' '.join(block.split())
        if block:
            result.append(block)
    return result


def documents(package, path, data):
    """(document key, paragraphs) of one file."""
    if path.endswith('.mo'):
        strings = [' '.join(ui_text(s).split()) for s in mo_strings(data)]
        yield path, [s for s in strings if s]
    elif path.endswith('.xcd'):
        strings = [' '.join(ui_text(s).split()) for s in xcd_strings(data)]
        yield path, [s for s in strings if s]
    elif package.startswith('fortunes-'):
        for i, fortune in enumerate(fortune_documents(data)):
            yield f'{path}#{i}', split_paragraphs(fortune.replace('\n', ' ')) or []
    elif path.endswith('.gz'):
        yield path, man_paragraphs(data)
    elif path.endswith('.html'):
        yield path, html_paragraphs(data)


def held_out(package, key):
    return hashlib.sha256(f'{package}:{key}'.encode()).digest()[0] % 10 == 0


# --- counting ---------------------------------------------------------------

class Counts:
    def __init__(self):
        self.chars = collections.Counter()
        self.pairs = collections.Counter()
        self.hiragana = collections.Counter()

    def add(self, text, single_byte, japanese, divisor=1):
        chars = collections.Counter(text)
        pairs = collections.Counter()
        hiragana = collections.Counter()
        if single_byte:
            for word in high_byte_words(text):
                for a, b in zip(word, word[1:]):
                    if is_letter(a) and is_letter(b):
                        pairs[a + b] += 1
        if japanese:
            for a, b in zip(text, text[1:]):
                if is_hiragana(a) and is_hiragana(b):
                    hiragana[a + b] += 1
        for target, counter in ((self.chars, chars), (self.pairs, pairs),
                                (self.hiragana, hiragana)):
            for k, v in counter.items():
                if v // divisor:
                    target[k] += v // divisor


def high_byte_words(text):
    """The words a single-byte prober is shown: its group keeps only runs of
    ASCII letters and non-ASCII characters (high bytes, in any encoding of
    these languages) that hold a non-ASCII character. Pairs in the other
    words, English ones in Hebrew text above all, never reach the models."""
    word = []
    for ch in text + ' ':
        if ch.isascii() and not ('a' <= ch.lower() <= 'z'):
            if any(not c.isascii() for c in word):
                yield ''.join(word)
            word = []
        else:
            word.append(ch)


def write_counter(path, counter, header):
    def key(item):
        return (-item[1], [ord(c) for c in item[0]])
    with open(path, 'w', encoding='ascii') as f:
        f.write(header)
        for k, v in sorted(counter.items(), key=key):
            f.write(' '.join('%04X' % ord(c) for c in k) + '\t%d\n' % v)


def script_share(lang, text):
    letters = [c for c in text if c.isalpha()]
    ours = sum(1 for c in letters if any(a <= ord(c) <= b for a, b in SCRIPT_RANGES[lang]))
    return ours, (ours / len(letters) if letters else 0.0)


def test_paragraphs(lang, held, count=TEST_PARAGRAPHS):
    """Joins the held-out paragraphs of each document to test-sized ones and
    picks count of them, in a fixed pseudo-random order."""
    candidates = []

    def flush(package, key, text):
        if len(text) >= PARAGRAPH_MIN and not ENGLISH_TITLE.search(text):
            ours, share = script_share(lang, text)
            if ours >= 150 and share >= 0.75:
                candidates.append((package, key, text))

    for package, key, paragraphs in held:
        if package in NO_TEST_TEXT:
            continue
        current = ''
        for p in paragraphs:
            if len(p) > PARAGRAPH_MAX:
                p = p[:PARAGRAPH_MAX].rsplit(' ', 1)[0]
            if current and len(current) + 1 + len(p) > PARAGRAPH_MAX:
                flush(package, key, current)
                current = ''
            current = (current + ' ' + p).strip()
            if len(current) >= PARAGRAPH_MIN:
                flush(package, key, current)
                current = ''
        flush(package, key, current)
    candidates.sort(key=lambda c: hashlib.sha256(c[2].encode()).hexdigest())
    return candidates[:count]


BENCH_DOCUMENTS = 6
DOCUMENT_MIN = 3000 # bytes of UTF-8
DOCUMENT_MAX = 12000 # longer documents are cut at a paragraph


def bench_documents(lang, held, count=BENCH_DOCUMENTS):
    """Whole held-out documents of the language, in a fixed pseudo-random
    order; paragraphs one a line."""
    candidates = []
    for package, key, paragraphs in held:
        if package in NO_TEST_TEXT:
            continue
        kept, size = [], 0
        for p in paragraphs:
            n = len(p.encode()) + 1
            if size + n > DOCUMENT_MAX:
                break
            kept.append(p)
            size += n
        text = '\n'.join(kept)
        ours, share = script_share(lang, text)
        if size >= DOCUMENT_MIN and share >= 0.75 and not ENGLISH_TITLE.search(text):
            candidates.append((package, key, text))
    candidates.sort(key=lambda c: hashlib.sha256(c[2].encode()).hexdigest())
    return candidates[:count]


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--debs', help='read .deb files from this directory instead of installed packages')
    ap.add_argument('--out', default=os.path.join(os.path.dirname(__file__), '..'),
                    help='repository root to write into')
    ap.add_argument('--list-packages', action='store_true', help='print the packages read and exit')
    ap.add_argument('--tuning', metavar='DIR',
                    help='write only a tuning split, apart from the held-out text, to DIR')
    args = ap.parse_args()

    all_packages = sorted({p for ps in CORPORA.values() for p in ps} | set(CATALOGUE_PACKAGES))
    if args.list_packages:
        print(' '.join(all_packages))
        return
    source = DebPackages(args.debs) if args.debs else InstalledPackages()

    counts = {lang: Counts() for lang in CORPORA}
    held = {lang: [] for lang in CORPORA}
    every = {lang: [] for lang in CORPORA} # (package, key, paragraphs) of all documents
    manifest = []
    for package in all_packages:
        files = list(source.files(package))
        langs = [l for l, ps in CORPORA.items() if package in ps]
        if package in CATALOGUE_PACKAGES:
            langs = CATALOGUE_LANGUAGES
        documents_read = 0
        for lang in langs:
            for path, data in files:
                if not path_belongs(lang, package, path):
                    continue
                if package.startswith('libreoffice-help-') and f'/help/{lang_dir(lang)}/' not in path:
                    continue
                divisor = VERSE_DIVISOR if os.path.basename(path) in VERSE_FILES else 1
                for key, paragraphs in documents(package, path, data):
                    documents_read += 1
                    paragraphs = [unicodedata.normalize('NFC', p) for p in paragraphs]
                    every[lang].append((package, key, paragraphs))
                    if args.tuning:
                        continue
                    if lang in HELD_OUT_ONLY or held_out(package, key):
                        held[lang].append((package, key, paragraphs))
                    else:
                        counts[lang].add('\n'.join(paragraphs), lang in SINGLE_BYTE_LANGUAGES,
                                         lang == 'ja', divisor)
        manifest.append((package, source.version(package), licence_of(files), documents_read))
        print(f'{package}: {documents_read} documents', file=sys.stderr)

    if args.tuning:
        write_tuning_split(args.tuning, every)
        return

    counts_dir = os.path.join(args.out, 'data', 'counts')
    heldout_dir = os.path.join(args.out, 'tests', 'data', 'heldout')
    os.makedirs(counts_dir, exist_ok=True)
    bench_dir = os.path.join(args.out, 'bench', 'data')
    os.makedirs(heldout_dir, exist_ok=True)
    os.makedirs(bench_dir, exist_ok=True)
    header = ('# Written by tools/extractcounts.py from the packages in PACKAGES.txt.\n'
              '# Code points (hex) and count, by falling count.\n')
    for lang, c in counts.items():
        if lang in HELD_OUT_ONLY:
            continue
        write_counter(os.path.join(counts_dir, f'{lang}-chars.txt'), c.chars, header)
        if lang in SINGLE_BYTE_LANGUAGES:
            write_counter(os.path.join(counts_dir, f'{lang}-pairs.txt'), c.pairs, header)
        if lang == 'ja':
            write_counter(os.path.join(counts_dir, 'ja-hiragana-pairs.txt'), c.hiragana, header)
    with open(os.path.join(counts_dir, 'PACKAGES.txt'), 'w') as f:
        f.write('# package\tversion\tlicence\tdocuments read\n')
        for row in manifest:
            f.write('\t'.join(str(x) for x in row) + '\n')

    versions = {row[0]: row[1] for row in manifest}
    for lang in CORPORA:
        chosen = test_paragraphs(lang, held[lang])
        base = os.path.join(heldout_dir, lang)
        with open(base + '.txt', 'w', encoding='utf-8') as f:
            f.writelines(text + '\n' for _, _, text in chosen)
        with open(base + '.sources', 'w', encoding='utf-8') as f:
            f.writelines(f'{p} {versions[p]} {k}\n' for p, k, _ in chosen)
        for codec, name in ENCODINGS[lang]:
            with open(f'{base}.{name}.txt', 'wb') as f:
                for _, _, text in chosen:
                    try:
                        f.write(text.encode(codec) + b'\n')
                    except UnicodeEncodeError:
                        f.write(b'\n')
        documents_chosen = bench_documents(lang, held[lang])
        with open(os.path.join(bench_dir, f'{lang}-documents.txt'), 'w', encoding='utf-8') as f:
            f.writelines(text + '\n\f\n' for _, _, text in documents_chosen)
        with open(os.path.join(bench_dir, f'{lang}-documents.sources'), 'w', encoding='utf-8') as f:
            f.writelines(f'{p} {versions[p]} {k}\n' for p, k, _ in documents_chosen)
        print(f'{lang}: {len(chosen)} test paragraphs, {len(documents_chosen)} documents',
              file=sys.stderr)


TUNING_PARAGRAPHS = 200
TUNING_DOCUMENTS = 24


def write_tuning_split(out, every):
    os.makedirs(out, exist_ok=True)
    for lang, docs in every.items():
        held = [d for d in docs if lang in HELD_OUT_ONLY or held_out(d[0], d[1])]
        measured = {(p, k) for p, k, _ in test_paragraphs(lang, held)}
        measured |= {(p, k) for p, k, _ in bench_documents(lang, held)}
        rest = [d for d in docs if (d[0], d[1]) not in measured]
        chosen = test_paragraphs(lang, rest, TUNING_PARAGRAPHS)
        with open(os.path.join(out, f'{lang}.txt'), 'w', encoding='utf-8') as f:
            f.writelines(text + '\n' for _, _, text in chosen)
        documents_chosen = bench_documents(lang, rest, TUNING_DOCUMENTS)
        with open(os.path.join(out, f'{lang}-documents.txt'), 'w', encoding='utf-8') as f:
            f.writelines(text + '\n\f\n' for _, _, text in documents_chosen)
        print(f'{lang}: {len(chosen)} tuning paragraphs, {len(documents_chosen)} documents',
              file=sys.stderr)


def lang_dir(lang):
    return {'zh-cn': 'zh-CN', 'zh-tw': 'zh-TW'}.get(lang, lang)


if __name__ == '__main__':
    main()
