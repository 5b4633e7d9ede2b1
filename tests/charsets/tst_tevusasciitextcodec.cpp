// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#include "charsets/tevusasciitextcodec_p.h"

#include <palvo/tevcharsets.h>

#include "charsets/tevcharsets_p.h"

#include <QTextCodec>
#include <QtTest/QtTest>

// Checks the US-ASCII codec held by the shared TevCharsets object, both as Qt finds it by name,
// alias or number and as a converter in each direction. The tables give input, conversion mode,
// expected output and the number of invalid characters; the slots run them with a converter state
// and, in default mode, also without one. The codec replaces what it cannot convert by "?" or, on
// request, by a null character. Asking for the charsets object has to come before Qt's own
// lookups, which fixes the place of the first slot.
class TestTevUsAsciiTextCodec : public QObject
{
    Q_OBJECT

private:
    static QTextCodec *codec()
    {
        return TevCharsetsPrivate::get(TevCharsets::charsets())->asciiCodec;
    }

private Q_SLOTS:
    // Must stay first: Qt must not have been asked for these names before.
    void registeredWithQt()
    {
        // Fetched before the lookups below, because getting the codec goes through the shared
        // charsets object.
        QTextCodec *ours = codec();
        QVERIFY(ours);
        QCOMPARE(QTextCodec::codecForName("US-ASCII"), ours);
        // 3 is the IANA MIB number of US-ASCII.
        QCOMPARE(QTextCodec::codecForMib(3), ours);
        // This name is an alias, the last in the list, so the match shows that Qt searches the
        // aliases as well as name().
        QCOMPARE(QTextCodec::codecForName("windows-20127"), ours);
    }

    void identity()
    {
        QCOMPARE(codec()->name(), QByteArray("US-ASCII"));
        QCOMPARE(codec()->mibEnum(), 3);
        const QList<QByteArray> aliases = codec()->aliases();
        QCOMPARE(aliases.size(), 16);
        // The list holds this alias twice, at 3 and at 11. Dropping one of them would change the
        // size and the positions checked here.
        QCOMPARE(aliases.count("ISO_646.irv:1991"), 2);
        QCOMPARE(aliases.at(3), QByteArray("ISO_646.irv:1991"));
        QCOMPARE(aliases.at(11), QByteArray("ISO_646.irv:1991"));
        QCOMPARE(aliases.first(), QByteArray("iso-ir-6"));
        QCOMPARE(aliases.last(), QByteArray("windows-20127"));
    }

    void toUnicode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("toNull");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("invalid");
        QTest::newRow("empty") << QByteArray() << false << QString() << 0;
        // The literal is split because "\xe9B" would be read as one longer hex escape.
        QTest::newRow("e-acute-replaced") << QByteArray("A\xe9"
                                                        "B")
                                          << false << QStringLiteral("A?B") << 1;
        // The explicit length 3 keeps the null in the middle; without it the expected text would
        // end after "A".
        QTest::newRow("e-acute-to-null") << QByteArray("A\xe9"
                                                       "B")
                                         << true << QString::fromLatin1("A\0B", 3) << 1;
        // Both ends of the 7-bit range, 0x00 and 0x7F, are valid and must not count as errors.
        QTest::newRow("nul-and-del-valid")
            << QByteArray("\0\x7f", 2) << false << QString::fromLatin1("\0\x7f", 2) << 0;
        // Each byte above 0x7F is judged by itself, so a two-byte UTF-8 sequence gives two
        // replacements, not one.
        QTest::newRow("utf8-two-bytes-two-invalid")
            << QByteArray("\xc3\xa9") << false << QStringLiteral("??") << 2;
    }
    void toUnicode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, toNull);
        QFETCH(QString, text);
        QFETCH(int, invalid);
        QTextCodec::ConverterState state(toNull ? QTextCodec::ConvertInvalidToNull
                                                : QTextCodec::DefaultConversion);
        state.invalidChars = 5; // counts are added, not stored
        QCOMPARE(codec()->toUnicode(bytes.constData(), bytes.size(), &state), text);
        // For "A\xe9B" this is 5 + 1 = 6; a codec that overwrote the counter would give 1.
        QCOMPARE(state.invalidChars, 5 + invalid);
        QCOMPARE(state.remainingChars, 0);
        // The overload without a state cannot ask for nulls, so it is compared just for the rows
        // that expect "?".
        if (!toNull)
            QCOMPARE(codec()->toUnicode(bytes), text);
    }

    void fromUnicode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("toNull");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("invalid");
        QTest::newRow("e-acute-replaced") << QString::fromUtf8("A\xc3\xa9"
                                                               "B")
                                          << false << QByteArray("A?B") << 1;
        QTest::newRow("e-acute-to-null") << QString::fromUtf8("A\xc3\xa9"
                                                              "B")
                                         << true << QByteArray("A\0B", 3) << 1;
        // A character outside the 16-bit range takes two UTF-16 units, and each unit is replaced
        // and counted.
        QTest::newRow("astral-two-units")
            << QString::fromUtf8("\xf0\x9f\x98\x80") << false << QByteArray("??") << 2;
        QTest::newRow("ascii-unchanged")
            << QStringLiteral("plain text~") << false << QByteArray("plain text~") << 0;
    }
    void fromUnicode()
    {
        QFETCH(QString, text);
        QFETCH(bool, toNull);
        QFETCH(QByteArray, bytes);
        QFETCH(int, invalid);
        QTextCodec::ConverterState state(toNull ? QTextCodec::ConvertInvalidToNull
                                                : QTextCodec::DefaultConversion);
        QCOMPARE(codec()->fromUnicode(text.constData(), text.size(), &state), bytes);
        // The state starts at zero here, so the count is the row's number itself.
        QCOMPARE(state.invalidChars, invalid);
        if (!toNull)
            QCOMPARE(codec()->fromUnicode(text), bytes);
    }

    void roundTripAllAscii()
    {
        QByteArray all;
        for (int b = 0; b < 128; ++b)
            all.append(char(b));
        // A byte wrongly taken as invalid would come back as "?" and break the comparison. The
        // byte 0 is part of the input as well.
        QCOMPARE(codec()->fromUnicode(codec()->toUnicode(all)), all);
    }
};

QTEST_GUILESS_MAIN(TestTevUsAsciiTextCodec)
#include "tst_tevusasciitextcodec.moc"
