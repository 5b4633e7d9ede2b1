#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026-2027 Palvo Developers
# SPDX-License-Identifier: MIT
"""Writes the well-formed half of the RFC 2047 decoding corpus.

Every encoded-word here is produced by Python's email package (email.header,
email.base64mime, email.quoprimime) from bytes that iconv and Python's codecs
both produce for the text, and is checked by decoding it back with
email.header.decode_header; the expected text is the original text. Nothing
comes from Palvo itself, so the test compares the library with independent
tools.

The malformed, truncated, glued and unknown-charset cases, where Python's
rules differ from this library's, are written by hand in
tests/data/rfc2047-corpus-hand.jsonl.

Usage: python3 tools/genrfc2047corpus.py > tests/data/rfc2047-corpus.jsonl
Output: one JSON object per line ("name", "input", "text", "charset"), after
comment lines starting with "#". Deterministic.
"""

import base64
import email.base64mime
import email.charset
import email.header
import email.quoprimime
import json
import subprocess
import sys


def iconv(text, charset):
    """The bytes of @p text in @p charset according to iconv."""
    out = subprocess.run(['iconv', '-f', 'UTF-8', '-t', charset], input=text.encode('utf-8'),
                         stdout=subprocess.PIPE, check=True)
    return out.stdout


def charset_bytes(text, charset, pycodec=None):
    """The bytes of @p text in @p charset; iconv and Python must agree."""
    from_iconv = iconv(text, charset)
    from_python = text.encode(pycodec or charset)
    if from_iconv != from_python:
        sys.exit(f'iconv and Python disagree on {text!r} in {charset}')
    return from_iconv


def b_word(data, charset, letter='b'):
    word = email.base64mime.header_encode(data, charset)
    # header_encode writes "=?cs?b?...?="; real mailers use either case.
    return word.replace('?b?', f'?{letter}?', 1)


def q_word(data, charset, letter='q'):
    word = email.quoprimime.header_encode(data, charset)
    return word.replace('?q?', f'?{letter}?', 1)


def python_decode(header):
    """The text that Python's decoder reads from @p header's encoded-words."""
    parts = email.header.decode_header(header)
    text = ''
    for data, charset in parts:
        if isinstance(data, str):
            text += data
        else:
            text += data.decode(charset or 'ascii')
    return text


cases = []


def add(name, header, text, charset, check=True):
    """Records a case; @p check asks Python to confirm the decoding."""
    if check:
        decoded = python_decode(header)
        if decoded != text:
            sys.exit(f'{name}: Python decodes {header!r} to {decoded!r}, not {text!r}')
    cases.append({'name': name, 'input': header, 'text': text, 'charset': charset})


def add_word(name, text, charset, kind, pycodec=None, letter=None, reported=None):
    data = charset_bytes(text, charset, pycodec)
    if kind == 'b':
        word = b_word(data, charset, letter or 'b')
    else:
        word = q_word(data, charset, letter or 'q')
    add(name, word, text, reported or charset.upper())


# Single words as mailers write them, one per charset family.
add_word('utf8-b', 'Grüße aus Köln', 'utf-8', 'b')
add_word('utf8-b-upper-letter', 'Grüße aus Köln', 'utf-8', 'b', letter='B')
add_word('utf8-q', 'Café crème brûlée', 'utf-8', 'q')
add_word('utf8-q-upper-letter', 'Café crème brûlée', 'utf-8', 'q', letter='Q')
add_word('utf8-b-emoji', 'Party 🎉 tonight', 'utf-8', 'b')
add_word('utf8-b-cjk', '会议通知：明天下午三点', 'utf-8', 'b')
add_word('iso-8859-1-q', 'Réunion à Genève', 'iso-8859-1', 'q')
add_word('iso-8859-1-q-upper-letter', 'Jürgen Müller', 'iso-8859-1', 'q', letter='Q')
add_word('iso-8859-2-q', 'Zażółć gęślą jaźń', 'iso-8859-2', 'q')
add_word('iso-8859-7-b', 'Καλημέρα κόσμε', 'iso-8859-7', 'b')
add_word('iso-8859-15-q', 'Prix: 100 €', 'iso-8859-15', 'q')
add_word('windows-1250-q', 'Příliš žluťoučký kůň', 'windows-1250', 'q', pycodec='cp1250')
add_word('windows-1251-b', 'Съешь же ещё этих мягких булок', 'windows-1251', 'b',
         pycodec='cp1251')
add_word('windows-1252-q', 'Smart “quotes” – and dashes', 'windows-1252', 'q',
         pycodec='cp1252')
add_word('koi8-r-b', 'Привет, мир', 'koi8-r', 'b')
add_word('koi8-r-q', 'Счёт на оплату', 'koi8-r', 'q')
add_word('iso-2022-jp-b', '日本語のメール', 'iso-2022-jp', 'b')
add_word('big5-b', '中文電子郵件', 'big5', 'b')
add_word('gb2312-b', '你好，世界', 'gb2312', 'b')
add_word('shift-jis-b', 'お世話になっております', 'shift_jis', 'b')
add_word('euc-kr-b', '안녕하세요', 'euc-kr', 'b')
add_word('euc-jp-b', 'ありがとうございます', 'euc-jp', 'b')

# Outlook labels EUC-KR text with the name of the code page.
data = charset_bytes('회의 일정', 'euc-kr')
add('ks-c-5601-1987-label', b_word(data, 'ks_c_5601-1987'), '회의 일정', 'KS_C_5601-1987')

# Lower-case hexadecimal digits: some mailers write them.
word = q_word(charset_bytes('naïve', 'utf-8'), 'utf-8')
add('utf8-q-lower-hex', word.replace('=C3=AF', '=c3=af'), 'naïve', 'UTF-8')

# Long texts split into several words. Python's Header folds UTF-8, Latin
# and ISO-2022-JP text with the usual labels; for the other multi-byte
# charsets it writes labels no mailer uses ("big5_tw"), so those are split
# at character boundaries here, as mailers do.
long_texts = [
    ('long-utf8-q', 'Einladung zur Jahreshauptversammlung des Fördervereins der Grundschule '
     'am Märchenwald – bitte bis Freitag zurückmelden', 'utf-8'),
    ('long-utf8-cyrillic-b', 'Напоминание: заседание правления переносится на следующую '
     'неделю, подробности в приложенном документе', 'utf-8'),
    ('long-iso-8859-1', 'Résumé de la réunion du comité de pilotage, décisions prises et '
     'prochaines étapes à mener', 'iso-8859-1'),
    ('long-iso-2022-jp', '来週の定例会議の議題についてご確認をお願いいたします。資料は共有フォルダにあります。',
     'iso-2022-jp'),
]
for name, text, charset in long_texts:
    header = email.header.Header(text, charset, maxlinelen=76).encode()
    if header.count('=?') < 2:
        sys.exit(f'{name}: expected several words, got {header!r}')
    add(name, header, text, charset.upper())


def split_at_characters(name, text, charset, max_bytes, separator='\r\n '):
    words, chunk = [], ''
    for ch in text:
        if chunk and len(charset_bytes(chunk + ch, charset)) > max_bytes:
            words.append(b_word(charset_bytes(chunk, charset), charset))
            chunk = ''
        chunk += ch
    words.append(b_word(charset_bytes(chunk, charset), charset))
    if len(words) < 2:
        sys.exit(f'{name}: expected several words')
    add(name, separator.join(words), text, charset.upper())


split_at_characters('long-shift-jis', 'お問い合わせいただいた件につきまして、担当者より改めてご連絡差し上げます',
                    'shift_jis', 30)
split_at_characters('long-big5', '關於下週研討會的安排以及相關注意事項，請各位同仁詳細閱讀附件內容', 'big5', 30)
split_at_characters('long-gb2312', '关于下周研讨会的安排以及相关注意事项，请各位同事仔细阅读附件内容', 'gb2312',
                    30, '\n\t')

# A multi-byte character cut between two adjacent words, as some mailers do
# when they split at a byte count. Python joins same-charset words before
# decoding, as this library does.
def split_words(name, text, charset, cut, kind, separator=' '):
    data = charset_bytes(text, charset)
    encode = b_word if kind == 'b' else q_word
    header = encode(data[:cut], charset) + separator + encode(data[cut:], charset)
    add(name, header, text, charset.upper())


split_words('split-utf8-b', 'Grüße', 'utf-8', 3, 'b')            # inside "ü"
split_words('split-utf8-q', 'Ärger über Öl', 'utf-8', 1, 'q')     # inside "Ä"
split_words('split-utf8-b-folded', '€ 100', 'utf-8', 2, 'b', '\r\n ')
split_words('split-utf8-emoji', 'Hi 😀', 'utf-8', 5, 'b')          # inside a 4-byte sequence
split_words('split-shift-jis', '日本語', 'shift_jis', 1, 'b')
split_words('split-gb2312', '中文', 'gb2312', 3, 'b')
split_words('split-big5', '電子郵件', 'big5', 5, 'b')

# Adjacent words in one charset, split at character boundaries, separated by
# folding white space: the white space goes.
w1 = q_word(charset_bytes('Grüße ', 'utf-8'), 'utf-8')
w2 = q_word(charset_bytes('aus Köln', 'utf-8'), 'utf-8')
add('adjacent-folded-crlf', w1 + '\r\n ' + w2, 'Grüße aus Köln', 'UTF-8')
add('adjacent-folded-tab', w1 + '\n\t' + w2, 'Grüße aus Köln', 'UTF-8')

# Words in two charsets: reported as UTF-8, white space between them dropped.
w1 = q_word(charset_bytes('Müller ', 'iso-8859-1'), 'iso-8859-1')
w2 = b_word(charset_bytes('Иванов', 'koi8-r'), 'koi8-r')
add('mixed-charsets', w1 + ' ' + w2, 'Müller Иванов', 'UTF-8')

# Plain text around words, with the white space between a word and plain
# text kept (the expected text is assembled by that rule from Python's
# decoding of the word alone).
word = q_word(charset_bytes('Café', 'utf-8'), 'utf-8')
add('plain-prefix-and-suffix', 'Re: ' + word + ' [list]', 'Re: Café [list]', 'UTF-8',
    check=False)
if python_decode(word) != 'Café':
    sys.exit('plain-prefix-and-suffix: Python disagrees on the word')
word = b_word(charset_bytes('Jürgen Müller', 'utf-8'), 'utf-8')
add('display-name', word + ' <juergen@example.com>', 'Jürgen Müller <juergen@example.com>',
    'UTF-8', check=False)
if python_decode(word) != 'Jürgen Müller':
    sys.exit('display-name: Python disagrees on the word')
add('plain-only', 'Meeting notes for Monday', 'Meeting notes for Monday', '')

print('# GENERATED FILE: do not edit.')
print('# Generator:  tools/genrfc2047corpus.py (Python email package, codecs, iconv)')
print('# Regenerate: python3 tools/genrfc2047corpus.py > tests/data/rfc2047-corpus.jsonl')
print('# One case per line: name, input header value, expected text, reported charset.')
for case in cases:
    print(json.dumps(case, ensure_ascii=False))
