// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Spellings of "utf-8" that Qt's loose matching resolves, for the tests
// that fill the charset name caches.
#ifndef PALVO_TESTS_LOOSEUTF8_H
#define PALVO_TESTS_LOOSEUTF8_H

#include <QtCore/QByteArray>

// Distinct for every @p n below 8000; padded with trailing dashes, which
// the matching ignores too, to @p size bytes when that is longer.
inline QByteArray looseUtf8(int n, int size = 0)
{
    QByteArray name("u");
    const char separators[] = "-_.: ";
    for (const char *letter : {"t", "f", "8"}) {
        const int gap = n % 20;
        n /= 20;
        name += QByteArray(gap / 5 + 1, separators[gap % 5]);
        name += letter;
    }
    if (size > name.size())
        name += QByteArray(size - name.size(), '-');
    return name;
}

#endif // PALVO_TESTS_LOOSEUTF8_H
