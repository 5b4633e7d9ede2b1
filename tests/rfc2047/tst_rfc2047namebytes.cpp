// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// The table of interned charset names is bounded in bytes as well as in
// names; filling it takes an executable of its own, since it is never
// emptied.
#include <palvo/codecs.h>
#include <palvo/tevcharsets.h>

#include "charsets/tevcharsets_p.h"
#include "rfc2047/rfc2047_p.h"
#include "../charsets/looseutf8.h"

#include <QtCore/QByteArray>
#include <QtTest/QtTest>

namespace {

QByteArray reported(const QByteArray &charset)
{
    QByteArray used;
    Palvo::decodeRFC2047String("=?" + charset + "?q?a?=", &used, "utf-8");
    return used;
}

// Whether the table keeps @p name: it then answers a spelling that differs
// only in case with the very same bytes.
bool isKept(const QByteArray &name)
{
    return reported(name).constData() == reported(name.toUpper()).constData();
}

} // namespace

class TestRfc2047NameBytes : public QObject
{
    Q_OBJECT

private slots:
    // First, before anything has made a UTF-8 codec: Qt 5 makes its own
    // codecs at the first lookup, while Qt 6 makes each on the first request
    // by a name it knows and matches a name beyond ICU's 60 bytes only
    // against the codecs made so far.
    void longLooseNameBeforeItsCodec_data()
    {
        QTest::addColumn<bool>("resolves");
        if (QT_VERSION_MAJOR == 5)
            QTest::newRow("resolves-qt5") << true;
        else
            QTest::newRow("unknown-until-made-qt6") << false;
    }
    void longLooseNameBeforeItsCodec()
    {
        QFETCH(bool, resolves);
        const QString name
            = QString::fromLatin1(looseUtf8(0, TevCharsetsPrivate::maxCharsetNameSize));
        bool ok = false;
        TevCharsets::charsets()->codecForName(name, ok);
        QCOMPARE(ok, resolves);
        QVERIFY(TevCharsets::charsets()->codecForNameOrNull("utf-8"));
        TevCharsets::charsets()->codecForName(name, ok);
        QVERIFY(ok);
    }

    void longNamesFillTableByBytes()
    {
        const int size = TevCharsetsPrivate::maxCharsetNameSize;
        const int fit = int(Palvo::charsetNameBytesCapacity / size);
        QVERIFY(fit < Palvo::charsetNameCapacity);
        for (int n = 0; n < fit; ++n)
            QVERIFY(isKept(looseUtf8(n, size)));
        const QByteArray late = looseUtf8(fit + 1, size);
        QVERIFY(!isKept(late));
        QCOMPARE(reported(late), late.toUpper()); // reported as ever
    }

    // A name no charset has: resolved without asking Qt, so it falls back
    // to the default charset like any other unknown name.
    void overlongNameNamesNoCharset()
    {
        const int size = TevCharsetsPrivate::maxCharsetNameSize;
        QVERIFY(TevCharsets::charsets()->codecForNameOrNull(looseUtf8(1, size)));
        QVERIFY(!TevCharsets::charsets()->codecForNameOrNull(looseUtf8(1, size + 1)));
        const QByteArray overlong = looseUtf8(2, size + 1);
        QByteArray used;
        QCOMPARE(Palvo::decodeRFC2047String("=?" + overlong + "?q?=E9?=", &used, "iso-8859-1"),
                 QStringLiteral("é"));
        QCOMPARE(used, QByteArray("ISO-8859-1"));
    }
};

QTEST_GUILESS_MAIN(TestRfc2047NameBytes)
#include "tst_rfc2047namebytes.moc"
