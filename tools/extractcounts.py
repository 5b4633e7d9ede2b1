#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026-2027 Palvo Developers
# SPDX-License-Identifier: MIT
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
                                   strict codec cannot encode the paragraph;
                                   Persian and Vietnamese spelt as their code
                                   pages write them, see PERSIAN_1256 and
                                   vietnamese_1258)
  bench/data/<lang>-documents.txt  whole held-out documents for the accuracy
                                   benchmark, UTF-8, each ended by a line
                                   holding a form feed, and .sources

and gives each held-out and benchmark text file, in .reuse/dep5 and
debian/copyright, the licences of the packages its .sources names (see
TEXT_LICENCES; text of a package whose licence is not known is never
shipped). --licences rewrites those stanzas from the committed .sources
alone, --check-licences compares them.

With --tuning DIR it writes nothing of the above, only a tuning split for
the detector's thresholds: DIR/<lang>.txt (paragraphs, one a line) and
DIR/<lang>-documents.txt (as the benchmark's), drawn from the documents that
give no held-out paragraph and no benchmark document, so that choosing a
threshold never looks at the text it is measured on.

One document in ten (whole documents, chosen by a hash of package, path and
position, so the choice never changes; a translation catalogue is read as
parts of CATALOGUE_PART strings) is held out of the counts; the test
paragraphs come from those, except German and French ones (PINNED_TEST_TEXT).
Text of the Latin-script languages that was left in English is neither
counted nor tested: the English references of ENGLISH_REFERENCES and the
catalogues' originals tell it. Output is deterministic, whatever --jobs.

Usage: python3 tools/extractcounts.py [--debs DIR] [--out REPO | --tuning DIR] [--jobs N]
       python3 tools/extractcounts.py [--out REPO] --licences | --check-licences
"""

import argparse
import collections
import gzip
import hashlib
import html.parser
import io
import multiprocessing
import os
import re
import struct
import subprocess
import sys
import tarfile
import unicodedata

# Language -> packages whose text is counted for it. Paths are matched per
# language by path_belongs() below, since a package may hold several languages.
CORPORA = {
    'ru': ['manpages-ru', 'libreoffice-help-ru', 'fortunes-ru'],
    'bg': ['fortunes-bg', 'libreoffice-l10n-bg'],
    'el': ['manpages-el', 'libreoffice-help-el'],
    'he': ['libreoffice-l10n-he'],
    'ja': ['manpages-ja', 'libreoffice-help-ja', 'debian-reference-ja'],
    'zh-cn': ['libreoffice-help-zh-cn', 'debian-reference-zh-cn', 'fortunes-zh'],
    'zh-tw': ['libreoffice-help-zh-tw', 'debian-reference-zh-tw'],
    'ko': ['libreoffice-help-ko', 'libreoffice-l10n-ko'],
    # Western European
    'de': ['manpages-de', 'libreoffice-help-de', 'libreoffice-l10n-de'],
    'fr': ['manpages-fr', 'libreoffice-help-fr', 'libreoffice-l10n-fr'],
    'es': ['manpages-es', 'libreoffice-help-es', 'libreoffice-l10n-es'],
    'pt': ['libreoffice-help-pt', 'libreoffice-l10n-pt'],
    'it': ['manpages-it', 'libreoffice-help-it', 'libreoffice-l10n-it'],
    'nl': ['manpages-nl', 'libreoffice-help-nl', 'libreoffice-l10n-nl'],
    'da': ['manpages-da', 'libreoffice-help-da', 'libreoffice-l10n-da'],
    'sv': ['manpages-sv', 'libreoffice-help-sv', 'libreoffice-l10n-sv'],
    'fi': ['manpages-fi', 'libreoffice-help-fi', 'libreoffice-l10n-fi'],
    'nb': ['manpages-nb', 'libreoffice-l10n-nb'],
    # Central European
    'pl': ['manpages-pl', 'libreoffice-help-pl', 'libreoffice-l10n-pl'],
    'cs': ['manpages-cs', 'libreoffice-help-cs', 'libreoffice-l10n-cs'],
    'sk': ['libreoffice-l10n-sk'],
    'hu': ['manpages-hu', 'libreoffice-help-hu', 'libreoffice-l10n-hu'],
    'sl': ['libreoffice-help-sl', 'libreoffice-l10n-sl'],
    'hr': ['libreoffice-l10n-hr'],
    # Baltic
    'lt': ['libreoffice-l10n-lt'],
    'lv': ['libreoffice-l10n-lv'],
    'et': ['libreoffice-help-et', 'libreoffice-l10n-et'],
    # South and south-east European
    'ro': ['manpages-ro', 'libreoffice-l10n-ro'],
    'tr': ['manpages-tr', 'libreoffice-help-tr', 'libreoffice-l10n-tr'],
    'eo': ['libreoffice-l10n-eo'],
    # Celtic
    'cy': ['libreoffice-l10n-cy'],
    'ga': ['libreoffice-l10n-ga'],
    # Cyrillic
    'uk': ['manpages-uk', 'libreoffice-l10n-uk'],
    'sr': ['manpages-sr', 'libreoffice-l10n-sr'],
    'mk': ['manpages-mk', 'libreoffice-l10n-mk'],
    'be': ['libreoffice-l10n-be'],
    # Arabic script, Thai, Tamil, Vietnamese
    'ar': ['libreoffice-l10n-ar'],
    'fa': ['libreoffice-l10n-fa'],
    'th': ['libreoffice-l10n-th'],
    'ta': ['libreoffice-l10n-ta'],
    'vi': ['manpages-vi', 'libreoffice-help-vi', 'libreoffice-l10n-vi'],
}

# Packages whose translation catalogues are read as well (only their .mo
# files of CATALOGUE_LANGUAGES): the languages without a LibreOffice help of
# their own, and Korean.
CATALOGUE_PACKAGES = [
    'apt', 'binutils-common', 'coreutils', 'debconf-i18n', 'diffutils', 'dpkg', 'findutils',
    'gettext', 'grep', 'iso-codes', 'libc-l10n', 'libglib2.0-data', 'libgtk-3-common',
    'libgtk2.0-common', 'libsane-common', 'make', 'nano', 'pulseaudio', 'sed', 'tar', 'wget',
    'xkb-data',
]
CATALOGUE_LANGUAGES = ['bg', 'he', 'ko', 'nb', 'sk', 'hr', 'lt', 'lv', 'ro', 'eo', 'cy', 'ga',
                       'uk', 'sr', 'mk', 'be', 'ar', 'fa', 'th', 'ta']

# Translation catalogues are held out in parts of this many strings, so that
# a language read mostly from catalogues holds out about a tenth of them
# too. Bulgarian, Hebrew and Korean hold out whole catalogues, as when their
# tables were built.
CATALOGUE_PART = 200
WHOLE_CATALOGUES = {'bg', 'he', 'ko'}

# English LibreOffice text (the help, and the registry strings that the
# l10n packages translate), read only to recognise the Latin-script
# languages' text that was left untranslated (or is code): a paragraph found
# in it verbatim is not theirs.
ENGLISH_REFERENCES = ['libreoffice-help-en-us', 'libreoffice-common']

# German and French test text was chosen from all of their manual pages while
# they were not counted. It stays as it was: the test text and the benchmark
# documents come from those pages, and the documents they come from are not
# counted.
PINNED_TEST_TEXT = {'de': 'manpages-de', 'fr': 'manpages-fr'}

LATIN_SCRIPT = {'de', 'fr', 'es', 'pt', 'it', 'nl', 'da', 'sv', 'fi', 'nb', 'pl', 'cs', 'sk',
                'hu', 'sl', 'hr', 'lt', 'lv', 'et', 'ro', 'tr', 'eo', 'cy', 'ga', 'vi'}
SINGLE_BYTE_LANGUAGES = {'ru', 'bg', 'el', 'he', 'uk', 'sr', 'mk', 'be', 'ar', 'fa', 'th',
                         'ta'} | LATIN_SCRIPT

WESTERN = [('cp1252', 'windows-1252'), ('iso8859_15', 'ISO-8859-15'), ('cp850', 'IBM850')]
CENTRAL = [('iso8859_2', 'ISO-8859-2'), ('cp1250', 'windows-1250')]
BALTIC = [('iso8859_13', 'ISO-8859-13'), ('cp1257', 'windows-1257'), ('iso8859_4', 'ISO-8859-4')]

# The strict codecs the test paragraphs are written in (Python's names), per
# language, with the file suffix (the engine's encoding name). TSCII has no
# Python codec: glibc's iconv writes it.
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
    **{lang: WESTERN for lang in ('de', 'fr', 'es', 'pt', 'it', 'nl', 'da', 'sv', 'fi', 'nb')},
    **{lang: CENTRAL for lang in ('pl', 'cs', 'sk', 'hu', 'sl', 'hr')},
    **{lang: BALTIC for lang in ('lt', 'lv', 'et')},
    'ro': [('iso8859_16', 'ISO-8859-16')],
    'tr': [('iso8859_9', 'ISO-8859-9'), ('cp1254', 'windows-1254')],
    'eo': [('iso8859_3', 'ISO-8859-3')],
    'cy': [('iso8859_14', 'ISO-8859-14')],
    'ga': [('iso8859_14', 'ISO-8859-14')],
    'uk': [('koi8_u', 'KOI8-U'), ('cp1251', 'windows-1251')],
    'sr': [('cp1251', 'windows-1251'), ('iso8859_5', 'ISO-8859-5')],
    'mk': [('cp1251', 'windows-1251'), ('iso8859_5', 'ISO-8859-5')],
    'be': [('cp1251', 'windows-1251')],
    'ar': [('iso8859_6', 'ISO-8859-6'), ('cp1256', 'windows-1256')],
    'fa': [('cp1256', 'windows-1256')],
    'th': [('tis_620', 'TIS-620')],
    'ta': [('TSCII', 'TSCII')],
    'vi': [('cp1258', 'windows-1258')],
}

# Letters of each language's own script, for choosing test paragraphs.
LATIN_1 = [(0x41, 0x5A), (0x61, 0x7A), (0xC0, 0xFF)]
LATIN_A = LATIN_1 + [(0x0100, 0x017F)]
SCRIPT_RANGES = {
    'ru': [(0x0400, 0x04FF)], 'bg': [(0x0400, 0x04FF)], 'el': [(0x0370, 0x03FF)],
    'he': [(0x05D0, 0x05EA)], 'ja': [(0x3040, 0x30FF), (0x4E00, 0x9FFF)],
    'zh-cn': [(0x4E00, 0x9FFF)], 'zh-tw': [(0x4E00, 0x9FFF)], 'ko': [(0xAC00, 0xD7A3)],
    **{lang: LATIN_1 for lang in ('de', 'fr', 'es', 'pt', 'it', 'nl', 'da', 'sv', 'fi', 'nb')},
    **{lang: LATIN_A for lang in ('pl', 'cs', 'sk', 'hu', 'sl', 'hr', 'lt', 'lv', 'et', 'tr',
                                  'eo', 'cy', 'ga')},
    'ro': LATIN_A + [(0x0218, 0x021B)],
    'vi': LATIN_A + [(0x01A0, 0x01B0), (0x1EA0, 0x1EF9)],
    **{lang: [(0x0400, 0x04FF)] for lang in ('uk', 'sr', 'mk', 'be')},
    'ar': [(0x0620, 0x06D5)], 'fa': [(0x0620, 0x06D5)],
    'th': [(0x0E01, 0x0E5B)], 'ta': [(0x0B80, 0x0BFF)],
}

# Marks that a language's single-byte encodings give bytes of their own,
# counted with its letters: Hebrew points, Arabic harakat, Thai vowels and
# tone marks, Tamil vowel signs.
LETTER_MARKS = {
    'he': [(0x0591, 0x05C7)], 'ar': [(0x064B, 0x0652)], 'fa': [(0x064B, 0x0652)],
    'th': [(0x0E31, 0x0E4E)], 'ta': [(0x0B82, 0x0BD7)],
}

# Words of English that are words of none of the Latin-script languages: a
# paragraph where they are common was left untranslated, and would teach the
# models English letters. So was a paragraph that an English reference or a
# catalogue's originals hold.
ENGLISH_WORDS = {'the', 'and', 'with', 'that', 'this', 'which', 'from', 'you', 'your', 'have',
                 'been', 'when'}
ENGLISH_SHARE = 0.04

# Test text of a Latin-script language holds at least this many non-ASCII
# letters: without them it is ASCII in every encoding of the language. (The
# pinned German and French text was chosen before, and is kept as it is.)
LATIN_TEST_HIGH_LETTERS = 2

# Persian as windows-1256 writes it: the code page has no Farsi yeh, no
# Persian digits and no hamza above; writers use the Arabic yeh and ASCII
# digits, and leave the ezafe's hamza out (the yeh with hamza has a byte).
PERSIAN_1256 = str.maketrans({'\u06cc': '\u064a', **{chr(0x06F0 + d): str(d) for d in range(10)}})

# A Grantha consonant with a vowel sign that TSCII writes before it.
GRANTHA_PREFIXED = re.compile('[\u0B9C\u0BB6-\u0BB9][\u0BC6-\u0BC8\u0BCA-\u0BCC]')

# Vietnamese as windows-1258 writes it: these letters precomposed, every
# tone mark combining (no codec writes it so from composed text).
VIETNAMESE_1258_LETTERS = set('âêôăơưÂÊÔĂƠƯ')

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
# The licence of the text each package gives, as an SPDX expression, from the
# stanza of its copyright file that covers the pages or catalogues read.
# None where that file names no licence SPDX can state: their text is
# counted, but no paragraph of it is shipped as test text. Licences that
# only add permissions to a GPL (SANE's, wget's for OpenSSL) are left out.
TEXT_LICENCES = {
    **{p: 'MPL-2.0' for ps in CORPORA.values() for p in ps if p.startswith('libreoffice-')},
    **{p: 'GPL-3.0-or-later' for ps in CORPORA.values() for p in ps
       if p.startswith('manpages-')},
    # "the same licence as the original man pages", page by page
    'manpages-ja': None,
    # the English originals' licences, else "the GNU GPL" of no version
    'manpages-tr': None,
    'debian-reference-ja': 'GPL-2.0-or-later',
    'debian-reference-zh-cn': 'GPL-2.0-or-later',
    'debian-reference-zh-tw': 'GPL-2.0-or-later',
    'fortunes-bg': 'GPL-1.0-or-later',
    'fortunes-ru': 'GPL-2.0-only',
    'fortunes-zh': 'GPL-3.0-or-later',
    'apt': 'GPL-2.0-or-later',
    'binutils-common': 'GPL-3.0-or-later',
    'coreutils': 'GPL-3.0-or-later',
    'debconf-i18n': 'BSD-2-Clause',
    'diffutils': 'GPL-3.0-or-later',
    'dpkg': 'GPL-2.0-or-later',
    # its "Files: *", which po/ falls under
    'findutils': 'GFDL-1.3-no-invariants-or-later',
    'gettext': 'GPL-3.0-or-later',
    'grep': 'GPL-3.0-or-later',
    'iso-codes': 'LGPL-2.1-or-later',
    'libc-l10n': 'LGPL-2.1-or-later',
    # its "Files: *", which po/ falls under; four licences of its own
    'libglib2.0-data': ('LGPL-2.0-or-later AND LGPL-2.1-or-later AND FSFULLR AND CC0-1.0 AND '
                        'LicenseRef-Janik-permissive AND LicenseRef-Iconv-PD AND '
                        'LicenseRef-Mingw-PD AND LicenseRef-Old-GLib-Tests-permissive'),
    'libgtk-3-common': 'LGPL-2.0-or-later',
    # licences listed by source file, none for the catalogues
    'libgtk2.0-common': None,
    'libsane-common': 'GPL-2.0-or-later',
    'make': 'GPL-3.0-or-later',
    'nano': 'GPL-3.0-or-later',
    'pulseaudio': 'LGPL-2.1-or-later',
    'sed': 'GPL-3.0-or-later',
    'tar': 'GPL-3.0-or-later',
    'wget': 'GPL-3.0-only',
    # permissive licences of the X tradition, none named for the catalogues
    'xkb-data': None,
}


def shipped(package):
    """Whether held-out text of the package may be committed as test text."""
    return package not in NO_TEST_TEXT and TEXT_LICENCES[package] is not None


def tunable(package):
    """Whether text of the package may tune the thresholds (never committed)."""
    return package not in NO_TEST_TEXT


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
        return path.endswith('.html') and f'/help/{lang_dir(lang)}/' in path
    if package.startswith('libreoffice-l10n-'):
        # libreoffice-l10n-sr holds the Latin-script catalogues (sr@latin,
        # sr-Latn) beside the Cyrillic ones.
        return ((path.endswith('.mo') and f'/resource/{lang}/LC_MESSAGES/' in path)
                or (path.endswith('.xcd') and f'_{lang}.xcd' in path))
    if package.startswith('debian-reference-'):
        return path.endswith('.html')
    if package.startswith('fortunes-'):
        # The files are UTF-8 (their .u8 names are links to them); .dat is
        # the index of strfile.
        return path.startswith('/usr/share/games/fortunes/') and not path.endswith('.dat')
    return False


def is_letter(ch, marks=()):
    cat = unicodedata.category(ch)
    return cat.startswith('L') or (cat.startswith('M') and any(a <= ord(ch) <= b for a, b in marks))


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


def mo_strings(data, originals=False):
    """The translations (or the originals) of a gettext catalogue, in
    catalogue order."""
    if len(data) < 28:
        return []
    magic = struct.unpack('<I', data[:4])[0]
    endian = '<' if magic == 0x950412de else '>'
    _, count, original_table, table = struct.unpack(endian + '4I', data[4:20])
    if originals:
        table = original_table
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


def xcd_strings(data, lang=None):
    text = data.decode('utf-8', 'replace')
    attributes = f'[^>]*xml:lang="{lang}"[^>]*' if lang else '[^>]*'
    return [html.unescape(m) for m in re.findall(f'<value{attributes}>([^<]*)</value>', text)]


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


def documents(package, path, data, catalogue_part=None):
    """(document key, paragraphs) of one file; a catalogue in parts of
    catalogue_part strings, if given."""
    if path.endswith('.mo') or path.endswith('.xcd'):
        strings = mo_strings(data) if path.endswith('.mo') else xcd_strings(data)
        strings = [s for s in (' '.join(ui_text(s).split()) for s in strings) if s]
        if not catalogue_part:
            yield path, strings
            return
        for i in range(0, len(strings), catalogue_part):
            yield f'{path}#{i // catalogue_part}', strings[i:i + catalogue_part]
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

    def add(self, text, single_byte, japanese, divisor=1, marks=()):
        chars = collections.Counter(text)
        pairs = collections.Counter()
        hiragana = collections.Counter()
        if single_byte:
            for word in high_byte_words(text):
                for a, b in zip(word, word[1:]):
                    if is_letter(a, marks) and is_letter(b, marks):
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


def test_worthy(lang, text):
    """Whether held-out text reads as the language."""
    if ENGLISH_TITLE.search(text):
        return False
    if lang in LATIN_SCRIPT and lang not in PINNED_TEST_TEXT:
        high = sum(1 for c in text if c.isalpha() and not c.isascii())
        return high >= LATIN_TEST_HIGH_LETTERS
    return True


def test_paragraphs(lang, held, count=TEST_PARAGRAPHS, usable=shipped):
    """Joins the held-out paragraphs of each document to test-sized ones and
    picks count of them, in a fixed pseudo-random order."""
    candidates = []

    def flush(package, key, text):
        if len(text) >= PARAGRAPH_MIN and test_worthy(lang, text):
            ours, share = script_share(lang, text)
            if ours >= 150 and share >= 0.75:
                candidates.append((package, key, text))

    for package, key, paragraphs in held:
        if not usable(package):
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


def bench_documents(lang, held, count=BENCH_DOCUMENTS, usable=shipped):
    """Whole held-out documents of the language, in a fixed pseudo-random
    order; paragraphs one a line."""
    candidates = []
    for package, key, paragraphs in held:
        if not usable(package):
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
        if size >= DOCUMENT_MIN and share >= 0.75 and test_worthy(lang, text):
            candidates.append((package, key, text))
    candidates.sort(key=lambda c: hashlib.sha256(c[2].encode()).hexdigest())
    return candidates[:count]


# --- choosing the text -----------------------------------------------------

def reads_as_english(paragraph):
    words = [w.strip('.,;:!?()[]{}"\'«»“”„') for w in paragraph.lower().split()]
    hits = sum(1 for w in words if w in ENGLISH_WORDS)
    return hits > 0 and hits >= ENGLISH_SHARE * len(words)


def own_paragraphs(lang, package, paragraphs, english):
    """The paragraphs of a document that are the language's own: Latin-script
    text left in English would count as the language's letters."""
    if lang not in LATIN_SCRIPT:
        return paragraphs
    return [p for p in paragraphs if p not in english and not reads_as_english(p)]


def measured_text(lang, docs, own):
    """(the keys of the documents held out, test paragraphs, benchmark
    documents) of a language, from (package, key, paragraphs) of all its
    documents as read and as kept by own_paragraphs()."""
    if lang in PINNED_TEST_TEXT:
        held = [d for d in docs if d[0] == PINNED_TEST_TEXT[lang]]
    else:
        held = [d for d in own if held_out(d[0], d[1])]
    chosen, documents_chosen = test_paragraphs(lang, held), bench_documents(lang, held)
    held = {(p, k) for p, k, _ in docs if held_out(p, k)}
    held |= {(p, k) for p, k, _ in chosen + documents_chosen}
    return held, chosen, documents_chosen


def vietnamese_1258(text):
    clusters = [] # [base, marks]
    for ch in unicodedata.normalize('NFD', text):
        if clusters and unicodedata.combining(ch):
            base = clusters[-1][0]
            composed = unicodedata.normalize('NFC', base + ch)
            if base not in VIETNAMESE_1258_LETTERS and composed in VIETNAMESE_1258_LETTERS:
                clusters[-1][0] = composed
            else:
                clusters[-1][1].append(ch)
        else:
            clusters.append([ch, []])
    return ''.join(base + ''.join(marks) for base, marks in clusters)


def encoded(lang, codec, text):
    """text in an encoding of the language; None where it cannot be written."""
    if codec == 'TSCII':
        # glibc writes a Grantha consonant before its prefix vowel sign, where
        # TSCII puts the sign first as for every other consonant; and only
        # what it reads back the same is surely written right.
        if GRANTHA_PREFIXED.search(text):
            return None
        run = subprocess.run(['iconv', '-f', 'UTF-8', '-t', 'TSCII'], input=text.encode(),
                             capture_output=True)
        back = subprocess.run(['iconv', '-f', 'TSCII', '-t', 'UTF-8'], input=run.stdout,
                              capture_output=True)
        ok = run.returncode == 0 and back.returncode == 0 and back.stdout == text.encode()
        return run.stdout if ok else None
    if (lang, codec) == ('fa', 'cp1256'):
        text = unicodedata.normalize('NFC', text.translate(PERSIAN_1256)).replace('\u0654', '')
    if codec == 'cp1258':
        text = vietnamese_1258(text)
    try:
        return text.encode(codec)
    except UnicodeEncodeError:
        return None


# --- the run ----------------------------------------------------------------

SOURCE = None # the packages, in every worker


def set_source(source):
    global SOURCE
    SOURCE = source


def read_package(package):
    """(version, licence, documents read, [(lang, key, paragraphs, divisor)],
    English paragraphs) of a package: those of the English reference and the
    originals of the Latin-script languages' catalogues."""
    files = list(SOURCE.files(package))
    if package in ENGLISH_REFERENCES:
        langs = [None]
    elif package in CATALOGUE_PACKAGES:
        langs = CATALOGUE_LANGUAGES
    else:
        langs = [l for l, ps in CORPORA.items() if package in ps]
    found, english, reference_read = [], set(), 0
    for lang in langs:
        for path, data in files:
            if lang is None:
                if path.endswith('.html') and '/help/en-US/' in path:
                    for _, paragraphs in documents(package, path, data):
                        english.update(unicodedata.normalize('NFC', p) for p in paragraphs)
                        reference_read += 1
                elif path.endswith('.xcd') and '/share/.registry/' in path:
                    english.update(unicodedata.normalize('NFC', ' '.join(ui_text(s).split()))
                                   for s in xcd_strings(data, 'en-US'))
                    reference_read += 1
                continue
            if not path_belongs(lang, package, path):
                continue
            if lang in LATIN_SCRIPT and path.endswith('.mo'):
                english.update(unicodedata.normalize('NFC', ' '.join(ui_text(s).split()))
                               for s in mo_strings(data, originals=True))
            divisor = VERSE_DIVISOR if os.path.basename(path) in VERSE_FILES else 1
            part = None if lang in WHOLE_CATALOGUES else CATALOGUE_PART
            for key, paragraphs in documents(package, path, data, part):
                paragraphs = [unicodedata.normalize('NFC', p) for p in paragraphs]
                found.append((lang, key, paragraphs, divisor))
    return (SOURCE.version(package), licence_of(files), len(found) + reference_read, found,
            english)


def count_language(job):
    lang, texts = job
    counts = Counts()
    for text, divisor in texts:
        counts.add(text, lang in SINGLE_BYTE_LANGUAGES, lang == 'ja', divisor,
                   LETTER_MARKS.get(lang, ()))
    return counts


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--debs', help='read .deb files from this directory instead of installed packages')
    ap.add_argument('--out', default=os.path.join(os.path.dirname(__file__), '..'),
                    help='repository root to write into')
    ap.add_argument('--list-packages', action='store_true', help='print the packages read and exit')
    ap.add_argument('--tuning', metavar='DIR',
                    help='write only a tuning split, apart from the held-out text, to DIR')
    ap.add_argument('--jobs', type=int, default=os.cpu_count(),
                    help='packages read at once (the output does not depend on it)')
    ap.add_argument('--licences', action='store_true',
                    help='only write the licences of the committed held-out text into '
                         + ' and '.join(LICENCE_RECORDS))
    ap.add_argument('--check-licences', action='store_true',
                    help='only check those licences; exit status 1 if they differ')
    args = ap.parse_args()
    if args.licences or args.check_licences:
        sys.exit(0 if update_licence_records(args.out, args.check_licences)
                 or args.licences else 1)

    all_packages = sorted({p for ps in CORPORA.values() for p in ps} | set(CATALOGUE_PACKAGES)
                          | set(ENGLISH_REFERENCES))
    unlicensed = set(all_packages) - set(TEXT_LICENCES) - set(ENGLISH_REFERENCES)
    if unlicensed:
        sys.exit(f'no entry in TEXT_LICENCES: {" ".join(sorted(unlicensed))}')
    if args.list_packages:
        print(' '.join(all_packages))
        return
    source = DebPackages(args.debs) if args.debs else InstalledPackages()

    every = {lang: [] for lang in CORPORA} # (package, key, paragraphs) of all documents
    divisors = {}
    english = set()
    manifest = []
    with multiprocessing.Pool(max(1, args.jobs), set_source, (source,)) as pool:
        for package, (version, licence, documents_read, found, english_read) in zip(
                all_packages, pool.imap(read_package, all_packages)):
            english |= english_read
            for lang, key, paragraphs, divisor in found:
                every[lang].append((package, key, paragraphs))
                divisors[lang, package, key] = divisor
            manifest.append((package, version, licence, documents_read))
            print(f'{package}: {documents_read} documents', file=sys.stderr)
    own = {lang: [(p, k, own_paragraphs(lang, p, ps, english)) for p, k, ps in docs]
           for lang, docs in every.items()}

    if args.tuning:
        write_tuning_split(args.tuning, every, own)
        return

    measured = {lang: measured_text(lang, every[lang], own[lang]) for lang in CORPORA}
    jobs = []
    for lang, docs in own.items():
        held = measured[lang][0]
        jobs.append((lang, [('\n'.join(ps), divisors[lang, p, k]) for p, k, ps in docs
                            if (p, k) not in held]))
    with multiprocessing.Pool(max(1, args.jobs)) as pool:
        counts = dict(zip(every, pool.map(count_language, jobs)))

    counts_dir = os.path.join(args.out, 'data', 'counts')
    heldout_dir = os.path.join(args.out, 'tests', 'data', 'heldout')
    os.makedirs(counts_dir, exist_ok=True)
    bench_dir = os.path.join(args.out, 'bench', 'data')
    os.makedirs(heldout_dir, exist_ok=True)
    os.makedirs(bench_dir, exist_ok=True)
    header = ('# Written by tools/extractcounts.py from the packages in PACKAGES.txt.\n'
              '# Code points (hex) and count, by falling count.\n')
    for lang, c in counts.items():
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
        _, chosen, documents_chosen = measured[lang]
        chosen = [(p, k, as_written(lang, text)) for p, k, text in chosen]
        documents_chosen = [(p, k, as_written(lang, text)) for p, k, text in documents_chosen]
        base = os.path.join(heldout_dir, lang)
        with open(base + '.txt', 'w', encoding='utf-8') as f:
            f.writelines(text + '\n' for _, _, text in chosen)
        with open(base + '.sources', 'w', encoding='utf-8') as f:
            f.writelines(f'{p} {versions[p]} {k}\n' for p, k, _ in chosen)
        written = []
        for codec, name in ENCODINGS[lang]:
            with open(f'{base}.{name}.txt', 'wb') as f:
                lines = [encoded(lang, codec, text) for _, _, text in chosen]
                f.writelines((b or b'') + b'\n' for b in lines)
            written.append(f'{name} {sum(1 for b in lines if b is not None)}')
        with open(os.path.join(bench_dir, f'{lang}-documents.txt'), 'w', encoding='utf-8') as f:
            f.writelines(text + '\n\f\n' for _, _, text in documents_chosen)
        with open(os.path.join(bench_dir, f'{lang}-documents.sources'), 'w', encoding='utf-8') as f:
            f.writelines(f'{p} {versions[p]} {k}\n' for p, k, _ in documents_chosen)
        print(f'{lang}: {sum(counts[lang].chars.values())} characters counted, '
              f'{len(chosen)} test paragraphs ({", ".join(written)}), '
              f'{len(documents_chosen)} documents', file=sys.stderr)
    if all(os.path.exists(os.path.join(args.out, r)) for r in LICENCE_RECORDS):
        update_licence_records(args.out)


TUNING_PARAGRAPHS = 200
TUNING_DOCUMENTS = 24


def write_tuning_split(out, every, own):
    os.makedirs(out, exist_ok=True)
    for lang, docs in own.items():
        _, chosen, documents_chosen = measured_text(lang, every[lang], docs)
        measured = {(p, k) for p, k, _ in chosen + documents_chosen}
        rest = [d for d in docs if (d[0], d[1]) not in measured]
        chosen = test_paragraphs(lang, rest, TUNING_PARAGRAPHS, tunable)
        with open(os.path.join(out, f'{lang}.txt'), 'w', encoding='utf-8') as f:
            f.writelines(as_written(lang, text) + '\n' for _, _, text in chosen)
        documents_chosen = bench_documents(lang, rest, TUNING_DOCUMENTS, tunable)
        with open(os.path.join(out, f'{lang}-documents.txt'), 'w', encoding='utf-8') as f:
            f.writelines(as_written(lang, text) + '\n\f\n' for _, _, text in documents_chosen)
        print(f'{lang}: {len(chosen)} tuning paragraphs, {len(documents_chosen)} documents',
              file=sys.stderr)


# --- licences of the shipped text -------------------------------------------

# The files that record the licences of the held-out and benchmark text, one
# stanza a .sources file; the generator keeps those stanzas in step with the
# .sources and leaves the others alone.
LICENCE_RECORDS = ['.reuse/dep5', 'debian/copyright']
RUNNING_TEXT_COPYRIGHT = 'the authors of the packages in '


def sources_licence(path):
    """The AND of the licences of the packages a .sources file names."""
    terms = set()
    with open(path, encoding='utf-8') as f:
        for line in f:
            if line.strip():
                terms.update(TEXT_LICENCES[line.split()[0]].split(' AND '))
    return ' AND '.join(sorted(terms))


def running_text_stanzas(repo):
    """The DEP-5 stanzas of the held-out paragraphs and benchmark documents."""
    stanzas = []
    for lang in sorted(CORPORA):
        for files, sources in (
                ([f'tests/data/heldout/{lang}.txt', f'tests/data/heldout/{lang}.*.txt'],
                 f'tests/data/heldout/{lang}.sources'),
                ([f'bench/data/{lang}-documents.txt'], f'bench/data/{lang}-documents.sources')):
            licence = sources_licence(os.path.join(repo, sources))
            if licence:
                stanzas.append(f'Files: {" ".join(files)}\n'
                               f'Copyright: {RUNNING_TEXT_COPYRIGHT}{sources}\n'
                               f'License: {licence}\n')
    return stanzas


def with_running_text(record, stanzas):
    """A DEP-5 file's text with its running-text stanzas replaced by these:
    where the first of the old ones stood, or before the first stand-alone
    licence, or at the end."""
    kept, at = [], None
    for stanza in record.strip('\n').split('\n\n'):
        if f'\nCopyright: {RUNNING_TEXT_COPYRIGHT}' in stanza:
            at = len(kept) if at is None else at
        else:
            kept.append(stanza + '\n')
    if at is None:
        standalone = [i for i, st in enumerate(kept) if st.startswith('License:')]
        at = standalone[0] if standalone else len(kept)
    return '\n'.join(kept[:at] + stanzas + kept[at:])


def update_licence_records(repo, check=False):
    """Writes (or with check, compares) the running-text stanzas of
    LICENCE_RECORDS; whether all were up to date."""
    stanzas = running_text_stanzas(repo)
    fresh = True
    for name in LICENCE_RECORDS:
        path = os.path.join(repo, name)
        with open(path, encoding='utf-8') as f:
            old = f.read()
        new = with_running_text(old, stanzas)
        if new != old:
            fresh = False
            if check:
                print(f'{name}: the licences of the held-out text differ from their .sources; '
                      'run tools/extractcounts.py --licences', file=sys.stderr)
            else:
                with open(path, 'w', encoding='utf-8') as f:
                    f.write(new)
    return fresh


def as_written(lang, text):
    """The UTF-8 test text as the language's legacy encodings spell it, so
    that decoding the encoded paragraph gives it back: Persian in
    windows-1256 has no Farsi yeh and no Persian digits (see PERSIAN_1256)."""
    if lang == 'fa':
        return unicodedata.normalize('NFC', text.translate(PERSIAN_1256)).replace('\u0654', '')
    return text


def lang_dir(lang):
    return {'zh-cn': 'zh-CN', 'zh-tw': 'zh-TW'}.get(lang, lang)


if __name__ == '__main__':
    main()
