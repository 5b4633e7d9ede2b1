#include <palvo/tevemailaddress.h>

#include <QtTest/QtTest>

#include <thread>
#include <vector>

using namespace TevEmailAddress;

class TestAddressNormalization : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void normalizedAddress_data();
    void normalizedAddress();
    void quoteNameIfNecessary_data();
    void quoteNameIfNecessary();
    void quotingFromSeveralThreads();
    void idn_data();
    void idn();
    void encodeIdnList_data();
    void encodeIdnList();
    void decodeIdnList_data();
    void decodeIdnList();
    void decodeIdnListKeepsUndecodableAddrSpec_data();
    void decodeIdnListKeepsUndecodableAddrSpec();
    void mailto_data();
    void mailto();
    void decodeMailtoIgnoresScheme();
};

void TestAddressNormalization::normalizedAddress_data()
{
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<QString>("addrSpec");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain-name") << "Ann Lee"
                                << "a@b.c"
                                << ""
                                << "Ann Lee <a@b.c>";
    QTest::newRow("name-with-comma") << "Lee, Ann"
                                     << "a@b.c"
                                     << ""
                                     << "\"Lee, Ann\" <a@b.c>";
    QTest::newRow("already-quoted-used-as-is") << "\"Ann, x"
                                               << "a@b.c"
                                               << ""
                                               << "\"Ann, x <a@b.c>";
    QTest::newRow("comment-as-name") << ""
                                     << "a@b.c"
                                     << "Ann"
                                     << "Ann <a@b.c>";
    QTest::newRow("comment-as-name-quoted") << ""
                                            << "a@b.c"
                                            << "Ann (x)"
                                            << "\"Ann (x)\" <a@b.c>";
    QTest::newRow("name-and-comment") << "Ann"
                                      << "a@b.c"
                                      << "work"
                                      << "Ann (work) <a@b.c>";
    QTest::newRow("name-and-comment-never-quoted") << "A.B"
                                                   << "a@b.c"
                                                   << "x,y"
                                                   << "A.B (x,y) <a@b.c>";
    QTest::newRow("all-empty") << ""
                               << ""
                               << ""
                               << "";
    QTest::newRow("addr-spec-only") << ""
                                    << "a@b.c"
                                    << ""
                                    << "a@b.c";
    QTest::newRow("empty-addr-spec") << "Ann"
                                     << ""
                                     << ""
                                     << "Ann <>";
    QTest::newRow("rlo-removed") << QString::fromUtf8("Ann\xe2\x80\xae"
                                                      "eeL")
                                 << "a@b.c"
                                 << ""
                                 << "Ann"
                                    "eeL <a@b.c>";
    QTest::newRow("all-four-removed") << QString::fromUtf8("\xe2\x80\xaa"
                                                           "A\xe2\x80\xab"
                                                           "n\xe2\x80\xad"
                                                           "n\xe2\x80\xae")
                                      << "a@b.c"
                                      << ""
                                      << "Ann <a@b.c>";
    QTest::newRow("pdf-kept") << QString::fromUtf8("Ann\xe2\x80\xac") << "a@b.c"
                              << "" << QString::fromUtf8("Ann\xe2\x80\xac <a@b.c>");
    QTest::newRow("only-override-leaves-no-name") << QString::fromUtf8("\xe2\x80\xae") << "a@b.c"
                                                  << ""
                                                  << "a@b.c";
}

void TestAddressNormalization::normalizedAddress()
{
    QFETCH(QString, displayName);
    QFETCH(QString, addrSpec);
    QFETCH(QString, comment);
    QFETCH(QString, expected);
    QCOMPARE(TevEmailAddress::normalizedAddress(displayName, addrSpec, comment), expected);
}

void TestAddressNormalization::quoteNameIfNecessary_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("letters-digits-spaces") << "Ann Lee 2"
                                           << "Ann Lee 2";
    QTest::newRow("dot") << "A.B"
                         << "\"A.B\"";
    QTest::newRow("inner-quote-escaped") << "Ann \"Q\" Lee"
                                         << "\"Ann \\\"Q\\\" Lee\"";
    QTest::newRow("outer-quotes-kept-inner-escaped") << "\"a\"b\""
                                                     << "\"a\\\"b\"";
    QTest::newRow("existing-escape-kept") << "a\\\"b"
                                          << "\"a\\\"b\"";
    QTest::newRow("single-quote-char") << "\""
                                       << "\"\"";
    QTest::newRow("two-quote-chars") << "\"\""
                                     << "\"\"";
    QTest::newRow("trailing-backslash") << "Ann\\"
                                        << "\"Ann\\\"";
    QTest::newRow("tab") << "Ann\tLee"
                         << "\"Ann\tLee\"";
    QTest::newRow("above-ffff") << QString::fromUtf8("Ann \xf0\x9f\x98\x80")
                                << QString::fromUtf8("\"Ann \xf0\x9f\x98\x80\"");
    QTest::newRow("non-ascii-letters") << QString::fromUtf8("J\xc3\xb6rg M\xc3\xbcller")
                                       << QString::fromUtf8("J\xc3\xb6rg M\xc3\xbcller");
    QTest::newRow("encoded-word-is-quoted") << "=?utf-8?q?Ann?="
                                            << "\"=?utf-8?q?Ann?=\"";
}

void TestAddressNormalization::quoteNameIfNecessary()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(TevEmailAddress::quoteNameIfNecessary(name), expected);
}

void TestAddressNormalization::quotingFromSeveralThreads()
{
    // The shared pattern is built by whichever thread comes first.
    constexpr int threadCount = 8;
    QVector<QString> quoted(threadCount);
    std::vector<std::thread> threads;
    for (int i = 0; i < threadCount; ++i) {
        threads.emplace_back([&quoted, i] {
            for (int round = 0; round < 200; ++round)
                quoted[i]
                    = TevEmailAddress::quoteNameIfNecessary(QStringLiteral("Lee, Ann %1").arg(i));
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    for (int i = 0; i < threadCount; ++i)
        QCOMPARE(quoted.at(i), QStringLiteral("\"Lee, Ann %1\"").arg(i));
}

void TestAddressNormalization::idn_data()
{
    QTest::addColumn<QString>("addrSpec");
    QTest::addColumn<QString>("fromIdn"); // null: the documented empty result
    QTest::addColumn<QString>("toIdn");

    const QString unicode = QString::fromUtf8("j\xc3\xb6rg@b\xc3\xbc"
                                              "cher.de");
    QTest::newRow("no-at") << "abc"
                           << "abc"
                           << "abc";
    QTest::newRow("empty-domain") << "a@" << QString() << "a@";
    QTest::newRow("ascii-domain") << "a@b.example"
                                  << "a@b.example"
                                  << "a@b.example";
    QTest::newRow("ace-to-unicode") << QString::fromUtf8("j\xc3\xb6rg@xn--bcher-kva.de") << unicode
                                    << QString::fromUtf8("j\xc3\xb6rg@xn--bcher-kva.de");
    QTest::newRow("unicode-to-ace")
        << unicode << unicode << QString::fromUtf8("j\xc3\xb6rg@xn--bcher-kva.de");
    QTest::newRow("only-after-last-at") << QString::fromUtf8("\"b\xc3\xbc"
                                                             "cher@x\"@b\xc3\xbc"
                                                             "cher.de")
                                        << QString::fromUtf8("\"b\xc3\xbc"
                                                             "cher@x\"@b\xc3\xbc"
                                                             "cher.de")
                                        << QString::fromUtf8("\"b\xc3\xbc"
                                                             "cher@x\"@xn--bcher-kva.de");
    // Qt shows Unicode only for top-level domains with safe registration
    // rules; elsewhere the ACE form stays.
    QTest::newRow("ace-kept-outside-whitelist") << "a@xn--bcher-kva.example"
                                                << "a@xn--bcher-kva.example"
                                                << "a@xn--bcher-kva.example";
    QTest::newRow("undecodable-ace") << "a@xn--example-.org" << QString() << "a@xn--example-.org";
    QTest::newRow("beyond-latin1-does-not-decode")
        << QString::fromUtf8("a@\xe4\xbe\x8b\xe3\x81\x88.jp") << QString() << "a@xn--r8jz45g.jp";
    QTest::newRow("leading-hyphen") << "a@-x.org" << QString() << "a@-x.org";
}

void TestAddressNormalization::idn()
{
    QFETCH(QString, addrSpec);
    QFETCH(QString, fromIdn);
    QFETCH(QString, toIdn);
    const QString decoded = TevEmailAddress::fromIdn(addrSpec);
    QCOMPARE(decoded, fromIdn);
    QCOMPARE(decoded.isNull(), fromIdn.isNull());
    QCOMPARE(TevEmailAddress::toIdn(addrSpec), toIdn);
}

void TestAddressNormalization::encodeIdnList_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("comment-becomes-name") << "a@b.c (Ann), d@e.f"
                                          << "Ann <a@b.c>, d@e.f";
    QTest::newRow("unsplittable-dropped") << "x@y.z, Ann <a@b.c, d@e.f"
                                          << "x@y.z, d@e.f";
    QTest::newRow("encoded-word-left-alone") << "=?utf-8?q?Ann?= <a@b.c>"
                                             << "\"=?utf-8?q?Ann?=\" <a@b.c>";
    QTest::newRow("domain-encoded") << QString::fromUtf8("J\xc3\xb6rg <j@b\xc3\xbc"
                                                         "cher.de>")
                                    << QString::fromUtf8("J\xc3\xb6rg <j@xn--bcher-kva.de>");
    QTest::newRow("quoted-name-kept") << "\"Lee, Ann\" <a@b.c>"
                                      << "\"Lee, Ann\" <a@b.c>";
    QTest::newRow("white-space-entry-skipped") << "a@b.c, , d@e.f"
                                               << "a@b.c, d@e.f";
    QTest::newRow("nothing-left") << "(x), ()"
                                  << "";
}

void TestAddressNormalization::encodeIdnList()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(normalizeAddressesAndEncodeIdn(input), expected);
}

void TestAddressNormalization::decodeIdnList_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << "" << "";
    QTest::newRow("comment-becomes-name") << "a@b.c (Ann), d@e.f" << "Ann <a@b.c>, d@e.f";
    QTest::newRow("unsplittable-dropped") << "x@y.z, Ann <a@b.c, d@e.f" << "x@y.z, d@e.f";
    QTest::newRow("encoded-word-name") << "=?utf-8?q?Ann?= <a@b.c>" << "Ann <a@b.c>";
    QTest::newRow("decoded-name-gets-quotes")
            << "=?utf-8?q?Lee=2C_Ann?= <a@b.c>" << "\"Lee, Ann\" <a@b.c>";
    QTest::newRow("encoded-word-comment")
            << "a@b.c (=?iso-8859-1?q?J=F6rg?=)" << QString::fromUtf8("J\xc3\xb6rg <a@b.c>");
    QTest::newRow("ace-domain-decoded")
            << "=?UTF-8?B?SsO2cmc=?= <j@xn--bcher-kva.de>"
            << QString::fromUtf8("J\xc3\xb6rg <j@b\xc3\xbc" "cher.de>");
    QTest::newRow("override-in-encoded-name-stripped")
            << "=?utf-8?q?Ann=E2=80=AEeeL?= <a@b.c>" << "AnneeL <a@b.c>";
}

void TestAddressNormalization::decodeIdnList()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(normalizeAddressesAndDecodeIdn(input), expected);
}

void TestAddressNormalization::decodeIdnListKeepsUndecodableAddrSpec_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    // fromIdn gives an empty string for each of these domains; the address
    // used to come out as "Ann <>" or vanish altogether.
    QTest::newRow("ace-decoding-to-ascii") << "Ann <a@xn--example-.org>" << "Ann <a@xn--example-.org>";
    QTest::newRow("bare-ace-decoding-to-ascii") << "a@xn--example-.org" << "a@xn--example-.org";
    QTest::newRow("leading-hyphen") << "a@-x.org, b@c.d" << "a@-x.org, b@c.d";
    QTest::newRow("empty-domain") << "Ann <a@>" << "Ann <a@>";
    QTest::newRow("beyond-latin1")
            << QString::fromUtf8("a@\xe4\xbe\x8b\xe3\x81\x88.jp")
            << QString::fromUtf8("a@\xe4\xbe\x8b\xe3\x81\x88.jp");
}

void TestAddressNormalization::decodeIdnListKeepsUndecodableAddrSpec()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QByteArray name, spec, comment;
    QVERIFY(TevEmailAddress::splitAddress(expected.section(QLatin1Char(','), 0, 0).toUtf8(), name,
                                          spec, comment)
            == Valid);
    QVERIFY(fromIdn(QString::fromUtf8(spec)).isEmpty()); // the condition being mended
    QCOMPARE(normalizeAddressesAndDecodeIdn(input), expected);
}

void TestAddressNormalization::mailto_data()
{
    QTest::addColumn<QString>("mailbox");
    QTest::addColumn<bool>("encoded"); // the path holds an encoded-word

    QTest::newRow("ascii") << "Ann Lee <a@b.c>" << false;
    QTest::newRow("non-ascii") << QString::fromUtf8("J\xc3\xb6rg <j@b.c>") << true;
    QTest::newRow("bare") << "a@b.c" << false;
}

void TestAddressNormalization::mailto()
{
    QFETCH(QString, mailbox);
    QFETCH(bool, encoded);

    const QUrl url = encodeMailtoUrl(mailbox);
    QCOMPARE(url.scheme(), QStringLiteral("mailto"));
    const QString path = url.path(QUrl::FullyDecoded);
    if (encoded)
        QVERIFY2(path.contains(QLatin1String("=?utf-8?"), Qt::CaseInsensitive), qPrintable(path));
    else
        QCOMPARE(path, mailbox);
    QCOMPARE(decodeMailtoUrl(url), mailbox);
    // Through its text form too, as a link would carry it.
    QCOMPARE(decodeMailtoUrl(QUrl(url.toString())), mailbox);
}

void TestAddressNormalization::decodeMailtoIgnoresScheme()
{
    QCOMPARE(decodeMailtoUrl(QUrl(QStringLiteral("http:=%3Futf-8%3Fq%3FJ=C3=B6rg%3F="))),
             QString::fromUtf8("J\xc3\xb6rg"));
}

QTEST_APPLESS_MAIN(TestAddressNormalization)
#include "tst_addressnormalization.moc"
