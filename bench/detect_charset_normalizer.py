#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026-2027 Palvo Developers
# SPDX-License-Identifier: MIT
"""charset-normalizer's answers for bench_detection_accuracy.

Usage: detect_charset_normalizer.py DIR COUNT

Reads the files DIR/0 to DIR/COUNT-1 and prints, for each, its number, a
tab and the encoding of charset-normalizer's best match (nothing when there
is none), renamed from Python's codec names to the names Qt's codecs know.
The text of each match goes to DIR/N.decoded in UTF-8, for the encodings
that Qt has no codec for (EUC-JIS-2004, cp1125, ...).
One process for every sample, since starting Python costs more than most
detections.
"""

import codecs
import os
import sys

from charset_normalizer import from_bytes

# Python's canonical codec names whose Qt name is not the same name with
# "-" for "_".
QT_NAMES = {
    "ascii": "US-ASCII",
    "big5": "Big5",
    "big5hkscs": "Big5-HKSCS",
    "cp1250": "windows-1250",
    "cp1251": "windows-1251",
    "cp1252": "windows-1252",
    "cp1253": "windows-1253",
    "cp1254": "windows-1254",
    "cp1255": "windows-1255",
    "cp1256": "windows-1256",
    "cp1257": "windows-1257",
    "cp1258": "windows-1258",
    "cp932": "windows-31j",
    "cp949": "windows-949",
    "cp950": "windows-950",
    "gb18030": "GB18030",
    "gb2312": "GB2312",
    "gbk": "GBK",
    "hz": "HZ-GB-2312",
    "kz1048": "KZ-1048",
    "latin_1": "ISO-8859-1",
    "mac_cyrillic": "x-mac-cyrillic",
    "mac_greek": "x-mac-greek",
    "mac_roman": "macintosh",
    "mac_latin2": "x-mac-ce",
    "shift_jis": "Shift_JIS",
    "utf_8": "UTF-8",
    "utf_8_sig": "UTF-8",
    "utf_16_be": "UTF-16BE",
    "utf_16_le": "UTF-16LE",
    "utf_32_be": "UTF-32BE",
    "utf_32_le": "UTF-32LE",
}


def qt_name(name):
    try:
        name = codecs.lookup(name).name.replace("-", "_")
    except LookupError:
        pass
    if name in QT_NAMES:
        return QT_NAMES[name]
    if name.startswith("iso8859_"):
        return "ISO-8859-" + name[len("iso8859_"):]
    if name.startswith("iso2022_"):
        return "ISO-2022-" + name[len("iso2022_"):].replace("_", "-").upper()
    if name.startswith("cp") and name[2:].isdigit():
        return "IBM" + name[2:]
    return name.replace("_", "-").upper()


def main():
    directory, count = sys.argv[1], int(sys.argv[2])
    out = []
    for i in range(count):
        path = os.path.join(directory, str(i))
        with open(path, "rb") as f:
            best = from_bytes(f.read()).best()
        if best:
            with open(path + ".decoded", "wb") as f:
                f.write(str(best).encode("utf-8", "surrogatepass"))
        out.append("%d\t%s" % (i, qt_name(best.encoding) if best else ""))
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
