// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#ifndef PALVO_TESTS_HIDINGCHARSETS_H
#define PALVO_TESTS_HIDINGCHARSETS_H

#include <QtCore/QByteArray>
#include <QtCore/QRandomGenerator>
#include <QtCore/QString>

#include <iterator>

// Charsets that write some text as 7-bit bytes or keep state between
// words, and charsets that do not write ASCII as itself: an encoder that
// takes their bytes for plain text writes something that does not read back.
inline const QByteArray hidingCharsets[]
    = {"UTF-16",      "UTF-16BE",    "UTF-32LE",    "ucs2", "utf7",
       "ISO-2022-KR", "ISO-2022-CN", "ISO-2022-JP", "SCSU", "HZ-GB-2312"};

// A text of 1 to @p maxPieces - 1 pieces that trip them: shift characters,
// spaces, and characters of several scripts.
inline QString hidingText(QRandomGenerator &random, int maxPieces)
{
    static const QString pieces[]
        = {QStringLiteral("a"),       QStringLiteral("Zx"),      QStringLiteral(" "),
           QStringLiteral("+"),       QStringLiteral("~"),       QString::fromUtf8("é"),
           QString::fromUtf8("日本"), QString::fromUtf8("한국"), QString::fromUtf8("中文"),
           QStringLiteral("-")};
    QString text;
    const int count = random.bounded(1, maxPieces);
    for (int j = 0; j < count; ++j)
        text += pieces[random.bounded(int(std::size(pieces)))];
    return text;
}

#endif // PALVO_TESTS_HIDINGCHARSETS_H
