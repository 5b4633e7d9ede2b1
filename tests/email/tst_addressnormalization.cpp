// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#include <palvo/tevemailaddress.h>

#include "email/addressparser_p.h"

#include <palvo/codecs.h>

#include <QTextCodec>
#include <QtTest/QtTest>

#include <random>
#include <thread>
#include <vector>

using namespace TevEmailAddress;

// Checks how address text is normalised, quoted and converted between Unicode and ACE domains, and
// how mailto URLs carry a mailbox. Fixed rows pin single inputs to exact results, while seeded
// random runs compare the library with slow reference functions in the unnamed namespace, which
// chain splitting, parsing, RFC 2047 decoding, domain decoding and joining. Each _data slot fills
// the table that the slot of the same name fetches row by row. Two tests change process-wide Qt
// state, the locale codec and message handler in one and the IDN whitelist in the other, and put
// it back before they end.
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
    void quotingAgreesWithPattern();
    void fromIdnAgreesWithQt();
    void decodeIdnListAgreesWithPlainSteps_data();
    void decodeIdnListAgreesWithPlainSteps();
    void decodeIdnListFollowsIdnWhitelist();
};

namespace {

// The plain steps behind the decoding normaliser, written out with the
// Qt calls they rest on, as the oracle for its faster paths.
QString plainQuoted(const QString &name)
{
    // Matches a character that forces quotes: whatever is not a space, an ASCII letter or digit,
    // or in U+0080 to U+FFFF. The pattern works on code points, so an emoji beyond U+FFFF counts
    // as one character outside the range, although each of its two surrogates alone would lie
    // inside.
    const QRegularExpression pattern(QStringLiteral("[^ 0-9A-Za-z\\x{0080}-\\x{FFFF}]"));
    if (name.isEmpty())
        return name;
    // Escapes bare quotes without doubling escapes that are already there: a backslash and the
    // character after it are copied as a pair, so a\"b stays as it is, while Ann "Q" becomes Ann
    // \"Q\".
    const auto escaped = [](const QString &text) {
        QString out;
        for (int i = 0; i < text.size(); ++i) {
            if (text[i] == QLatin1Char('\\')) {
                out += text[i];
                if (i + 1 < text.size())
                    out += text[++i];
            } else {
                if (text[i] == QLatin1Char('"'))
                    out += QLatin1Char('\\');
                out += text[i];
            }
        }
        return out;
    };
    // Outer quotes are taken off before escaping so that only inner ones gain a backslash: "a"b"
    // gives "a\"b". A lone quote character passes both tests at once; mid(1, -1) then yields an
    // empty text and the result is a pair of quotes.
    if (name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
        return QLatin1Char('"') + escaped(name.mid(1, name.size() - 2)) + QLatin1Char('"');
    if (name.indexOf(pattern) != -1)
        return QLatin1Char('"') + escaped(name) + QLatin1Char('"');
    return name;
}

QString plainNormalized(QString name, const QString &spec, const QString &comment)
{
    // Only the name loses these four bidirectional embedding and override characters, and it does
    // so before the emptiness tests below. A name made of nothing else therefore counts as
    // missing, and U+202C stays.
    for (const ushort u : {0x202A, 0x202B, 0x202D, 0x202E})
        name.remove(QChar(u));
    if (name.isEmpty() && comment.isEmpty())
        return spec;
    // A name that begins with a quote is taken as it stands, even when no closing quote follows;
    // other names go through the quoting rule.
    if (comment.isEmpty())
        return (name.startsWith(QLatin1Char('"')) ? name : plainQuoted(name)) + " <" + spec + ">";
    if (name.isEmpty())
        return plainQuoted(comment) + " <" + spec + ">";
    return name + " (" + comment + ") <" + spec + ">";
}

QString plainFromIdn(const QString &spec)
{
    // The last @ separates the domain, since a quoted local part may hold one of its own.
    const int at = spec.lastIndexOf(QLatin1Char('@'));
    if (at < 0)
        return spec;
    // fromAce() takes bytes, so characters outside Latin-1 are lost here and such a domain does
    // not decode; ü is in Latin-1 and gets through.
    const QString domain = QUrl::fromAce(spec.mid(at + 1).toLatin1());
    // An undecodable or empty domain gives a null string for the whole address, not just for the
    // domain. That sets failure apart from text without an @, which comes back unchanged.
    return domain.isEmpty() ? QString() : spec.left(at + 1) + domain;
}

QByteArray plainDecoded(const QByteArray &bytes)
{
    QByteArray charset;
    // The decoded text goes back to UTF-8 and is read again by the caller. That round trip is part
    // of what is being compared, because a leading byte-order mark or a lone surrogate does not
    // survive it.
    return Palvo::decodeRFC2047String(bytes, &charset, QByteArray(), Palvo::PreferDeclaredCharset)
        .toUtf8();
}

QString plainDecodeIdnList(const QString &addresses)
{
    // Returns the input itself, so a null list stays null and an empty one stays empty; the random
    // comparison checks nullness too.
    if (addresses.isEmpty())
        return addresses;
    QStringList out;
    for (const QString &entry : splitAddressList(addresses)) {
        if (entry.isEmpty())
            continue;
        QByteArray name, spec, comment;
        if (parseAddressBytes(entry.toUtf8(), name, spec, comment, false) != Valid)
            continue;
        const QString specText = QString::fromUtf8(spec);
        QString decodedSpec = plainFromIdn(specText);
        // Falls back to the undecoded form, so Ann <a@> keeps its address instead of turning into
        // Ann <>.
        if (decodedSpec.isEmpty())
            decodedSpec = specText;
        const QByteArray decodedName = plainDecoded(name);
        const QByteArray decodedComment = plainDecoded(comment);
        // Passing pointer and size keeps a NUL inside the decoded text; in Qt 5 the overload
        // taking a QByteArray stops at the first one.
        out << plainNormalized(QString::fromUtf8(decodedName.constData(), decodedName.size()),
                               decodedSpec,
                               QString::fromUtf8(decodedComment.constData(), decodedComment.size()));
    }
    // An address that came out empty still takes part in the join, so in mid-list it leaves two
    // separators side by side.
    return out.join(QLatin1String(", "));
}

// Seeded random text from pieces that steer every branch: delimiters,
// escapes, encoded-words, IDN labels, white space of several kinds, and
// units whose UTF-8 form does not read back (surrogates, byte-order mark,
// U+FFFD, NUL). The mark is no literal: fromUtf8() strips it from one.
QString randomAddressText(std::mt19937 &rng, int maxPieces)
{
    static const QStringList pieces = {"\"",
                                       "(",
                                       ")",
                                       "<",
                                       ">",
                                       ",",
                                       ";",
                                       "\\",
                                       "@",
                                       ".",
                                       " ",
                                       "  ",
                                       "\t",
                                       ":",
                                       "a",
                                       "Zo",
                                       "0",
                                       "Ann",
                                       "Lee",
                                       "-",
                                       "--",
                                       "=?",
                                       "?=",
                                       "=?utf-8?q?J=C3=B6rg?=",
                                       "=?UTF-8?B?w5hzdGVy?=",
                                       "=?iso-8859-1?q?=F6?=",
                                       "=?utf-8?q?=00x?=",
                                       "=?utf-16?b?2AA=?=",
                                       "xn--bcher-kva",
                                       "xn--ss-7ka",
                                       "XN--BCHER-KVA",
                                       "example.org",
                                       "EXAMPLE.ORG",
                                       "de",
                                       "b\u00fccher",
                                       "j\u00f6rg",
                                       "\u00d8ster",
                                       "\u00a0",
                                       "\u3000",
                                       "\u2028",
                                       "\u202e",
                                       "\u202c",
                                       "\ufffd",
                                       QString(QChar(0xFEFF)),
                                       "\U0001F600",
                                       QString(QChar(0xD800)),
                                       QString(QChar(0xDC00)),
                                       QString(QChar(0)),
                                       "\u00ad",
                                       "\u00c9"};
    // Both bounds are inclusive: zero pieces, hence an empty text, is possible, and the index
    // range below has to end at size() - 1.
    std::uniform_int_distribution<int> count(0, maxPieces);
    std::uniform_int_distribution<int> pick(0, pieces.size() - 1);
    QString text;
    for (int n = count(rng); n > 0; --n)
        text += pieces[pick(rng)];
    return text;
}

// A list of the forms real headers carry.
QString realisticList(std::mt19937 &rng)
{
    static const QStringList names = {"Anna", "J\u00f6rg", "\u00d3lafur", "Li", "Sam"};
    static const QStringList domains = {"example.org",   "mail.example.com",    "xn--bcher-kva.de",
                                        "EXAMPLE.co.uk", "b\u00fccher.example", "a..b"};
    // Captures the generator by reference so that each pick advances the shared sequence; a copy
    // would return the same draws again.
    const auto any = [&rng](const QStringList &from) {
        return from[std::uniform_int_distribution<int>(0, from.size() - 1)(rng)];
    };
    QStringList list;
    for (int n = std::uniform_int_distribution<int>(1, 4)(rng); n > 0; --n) {
        const QString spec = "x" + QString::number(rng() % 100) + "@" + any(domains);
        const QString name = any(names);
        // The six forms come up about equally often: plain name, quoted name with a comma,
        // Q-encoded word, trailing comment, bare address and, as the default, a Base64 word.
        switch (rng() % 6) {
        case 0:
            list << name + " Lee <" + spec + ">";
            break;
        case 1:
            list << "\"Lee, " + name + "\" <" + spec + ">";
            break;
        case 2:
            // Percent-encoding already yields the hex digits that the Q encoding needs, so
            // swapping % for = is enough: Jörg becomes J%C3%B6rg, then J=C3=B6rg. The underscore
            // stands for a space.
            list << "=?utf-8?q?"
                    + QString::fromLatin1(name.toUtf8().toPercentEncoding()).replace('%', '=')
                    + "_Lee?= <" + spec + ">";
            break;
        case 3:
            list << spec + " (" + name + " Lee)";
            break;
        case 4:
            list << spec;
            break;
        default:
            list << "=?UTF-8?B?" + QString::fromLatin1((name + " Lee").toUtf8().toBase64()) + "?= <"
                    + spec + ">";
            break;
        }
    }
    // About one list in eight starts with a group-like prefix. The splitter does not cut at a
    // colon, so the prefix becomes part of the first entry.
    return (rng() % 8 == 0 ? "Team: " : "") + list.join(", ");
}

} // namespace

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
    // An empty address still gets its brackets once there is a name, unlike the rows with name and
    // comment both empty, where the address is returned bare.
    QTest::newRow("empty-addr-spec") << "Ann"
                                     << ""
                                     << ""
                                     << "Ann <>";
    // The literal is split because a \x escape takes in the hex digits that follow it; without the
    // break, the letters ee of eeL would be read as part of the last byte.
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
    // Removal comes before the test for an empty name, which is why the bare address comes out and
    // not a blank followed by the address in brackets.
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
    // The namespace is spelled out because this slot has the same name and would hide the function
    // inside the class.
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
    // The backslash itself forces the outer quotes, but the pair it forms is kept, so no second
    // backslash appears.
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
    // Quoting looks at plain characters and gives encoded-words no special treatment: = and ? lie
    // outside the set that may stay bare.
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
    // One slot per thread, allocated before the first thread starts. The threads write to
    // different elements and the vector is not resized meanwhile, so they need no lock.
    QVector<QString> quoted(threadCount);
    std::vector<std::thread> threads;
    for (int i = 0; i < threadCount; ++i) {
        // The index is captured by value because the loop goes on changing it while the thread
        // runs; the vector is captured by reference so that the results reach this function.
        threads.emplace_back([&quoted, i] {
            // The repeats make it likelier that calls overlap, and the comma in the name makes
            // each call need the quotes.
            for (int round = 0; round < 200; ++round)
                quoted[i]
                    = TevEmailAddress::quoteNameIfNecessary(QStringLiteral("Lee, Ann %1").arg(i));
        });
    }
    // The threads must be joined before the first QCOMPARE: a failed comparison returns from the
    // function, and destroying a std::thread that is still joinable ends the process.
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
    // The two directions differ on failure: fromIdn() gives null, while toIdn() hands back its
    // input.
    QTest::newRow("empty-domain") << "a@" << QString() << "a@";
    QTest::newRow("ascii-domain") << "a@b.example"
                                  << "a@b.example"
                                  << "a@b.example";
    QTest::newRow("ace-to-unicode") << QString::fromUtf8("j\xc3\xb6rg@xn--bcher-kva.de") << unicode
                                    << QString::fromUtf8("j\xc3\xb6rg@xn--bcher-kva.de");
    QTest::newRow("unicode-to-ace")
        << unicode << unicode << QString::fromUtf8("j\xc3\xb6rg@xn--bcher-kva.de");
    // The quoted local part holds the same word and an @ of its own, so a search from the front
    // would convert the wrong text.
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
    // The domain can be encoded but not decoded, as it does not fit into the Latin-1 bytes that
    // the reference steps pass to Qt.
    QTest::newRow("beyond-latin1-does-not-decode")
        << QString::fromUtf8("a@\xe4\xbe\x8b\xe3\x81\x88.jp") << QString() << "a@xn--r8jz45g.jp";
    QTest::newRow("leading-hyphen") << "a@-x.org" << QString() << "a@-x.org";
    // Qt 5's IDNA (2003) maps "ß" to "ss", final sigma to sigma and drops
    // the zero-width non-joiner, shows no Unicode for an ACE label that
    // holds "ß" or final sigma, and refuses a label that mixes Arabic and
    // digits; Qt 6's (UTS #46, non-transitional, as IDNA 2008) keeps all
    // three characters both ways and encodes that label.
    const QString sharpS = QString::fromUtf8("a@fa\xc3\x9f.de");
    const QString finalSigma = QString::fromUtf8("a@\xcf\x82.gr");
    const QString nonJoiner = QString::fromUtf8("a@a\xe2\x80\x8c"
                                                "b.de");
    const QString arabicDigit = QString::fromUtf8("a@\xd8\xa7"
                                                  "1.de");
    // An ordinary if is enough, since both branches compile under either version; it only selects
    // which rows exist.
    if (QT_VERSION_MAJOR == 5) {
        QTest::newRow("sharp-s-becomes-ss-qt5") << sharpS << "a@fass.de"
                                                << "a@fass.de";
        QTest::newRow("sharp-s-ace-kept-qt5") << "a@xn--zca.de"
                                              << "a@xn--zca.de"
                                              << "a@xn--zca.de";
        // The decoding column is null because final sigma lies outside Latin-1, whatever Qt maps
        // it to; only the encoding column shows the rule of the version.
        QTest::newRow("final-sigma-becomes-sigma-qt5") << finalSigma << QString() << "a@xn--4xa.gr";
        QTest::newRow("final-sigma-ace-kept-qt5") << "a@xn--3xa.gr"
                                                  << "a@xn--3xa.gr"
                                                  << "a@xn--3xa.gr";
        QTest::newRow("non-joiner-dropped-qt5") << nonJoiner << QString() << "a@ab.de";
        QTest::newRow("arabic-with-digit-not-encoded-qt5")
            << arabicDigit << QString() << arabicDigit;
    } else {
        QTest::newRow("sharp-s-kept-qt6") << sharpS << sharpS << "a@xn--fa-hia.de";
        QTest::newRow("sharp-s-ace-decoded-qt6")
            << "a@xn--zca.de" << QString::fromUtf8("a@\xc3\x9f.de") << "a@xn--zca.de";
        QTest::newRow("final-sigma-kept-qt6") << finalSigma << QString() << "a@xn--3xa.gr";
        QTest::newRow("final-sigma-ace-decoded-qt6")
            << "a@xn--3xa.gr" << finalSigma << "a@xn--3xa.gr";
        QTest::newRow("non-joiner-kept-qt6") << nonJoiner << QString() << "a@xn--ab-j1t.de";
        QTest::newRow("arabic-with-digit-encoded-qt6")
            << arabicDigit << QString() << "a@xn--1-ymc.de";
    }
}

void TestAddressNormalization::idn()
{
    QFETCH(QString, addrSpec);
    QFETCH(QString, fromIdn);
    QFETCH(QString, toIdn);
    const QString decoded = TevEmailAddress::fromIdn(addrSpec);
    QCOMPARE(decoded, fromIdn);
    // QCOMPARE treats a null and an empty QString as equal, so the null state gets its own check.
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
    // This direction does not decode RFC 2047 words; it treats the word as a plain name whose =
    // and ? need quotes.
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
    // toIdn()'s difference between the Qt versions, through the list.
    const QString sharpS = QString::fromUtf8("Ann <a@fa\xc3\x9f.de>");
    if (QT_VERSION_MAJOR == 5)
        QTest::newRow("sharp-s-domain-qt5") << sharpS << "Ann <a@fass.de>";
    else
        QTest::newRow("sharp-s-domain-qt6") << sharpS << "Ann <a@xn--fa-hia.de>";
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

    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("comment-becomes-name") << "a@b.c (Ann), d@e.f"
                                          << "Ann <a@b.c>, d@e.f";
    QTest::newRow("unsplittable-dropped") << "x@y.z, Ann <a@b.c, d@e.f"
                                          << "x@y.z, d@e.f";
    QTest::newRow("encoded-word-name") << "=?utf-8?q?Ann?= <a@b.c>"
                                       << "Ann <a@b.c>";
    // A NUL that a word decodes to must not cut off the rest of the name.
    QTest::newRow("encoded-nul-keeps-rest-of-name")
        << "=?utf-8?q?Ann=00Lee?= <a@b.c>" << QString::fromUtf8("\"Ann\0Lee\" <a@b.c>", 17);
    // Decoding comes first and quoting second: =2C turns into a comma, which then forces the
    // quotes. Testing the undecoded word would judge the wrong text.
    QTest::newRow("decoded-name-gets-quotes") << "=?utf-8?q?Lee=2C_Ann?= <a@b.c>"
                                              << "\"Lee, Ann\" <a@b.c>";
    QTest::newRow("encoded-word-comment")
        << "a@b.c (=?iso-8859-1?q?J=F6rg?=)" << QString::fromUtf8("J\xc3\xb6rg <a@b.c>");
    QTest::newRow("ace-domain-decoded") << "=?UTF-8?B?SsO2cmc=?= <j@xn--bcher-kva.de>"
                                        << QString::fromUtf8("J\xc3\xb6rg <j@b\xc3\xbc"
                                                             "cher.de>");
    // The override character shows only after decoding, so stripping has to work on the decoded
    // name.
    QTest::newRow("override-in-encoded-name-stripped") << "=?utf-8?q?Ann=E2=80=AEeeL?= <a@b.c>"
                                                       << "AnneeL <a@b.c>";
    // The byte-order mark does not read back from UTF-8, so the address is
    // empty but still an entry of the list.
    QTest::newRow("bom-only-entry-keeps-its-place")
        << "a@b.c, " + QString(QChar(0xFEFF)) + ", d@e.f"
        << "a@b.c, , d@e.f";
    QTest::newRow("bom-only-last-entry-keeps-separator")
        << "a@b.c, <" + QString(QChar(0xFEFF)) + ">"
        << "a@b.c, ";
    // fromIdn()'s difference between the Qt versions, through the list.
    if (QT_VERSION_MAJOR == 5)
        QTest::newRow("sharp-s-ace-kept-qt5") << "Ann <a@xn--fa-hia.de>"
                                              << "Ann <a@xn--fa-hia.de>";
    else
        QTest::newRow("sharp-s-ace-decoded-qt6")
            << "Ann <a@xn--fa-hia.de>" << QString::fromUtf8("Ann <a@fa\xc3\x9f.de>");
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
    QTest::newRow("ace-decoding-to-ascii") << "Ann <a@xn--example-.org>"
                                           << "Ann <a@xn--example-.org>";
    QTest::newRow("bare-ace-decoding-to-ascii") << "a@xn--example-.org"
                                                << "a@xn--example-.org";
    QTest::newRow("leading-hyphen") << "a@-x.org, b@c.d"
                                    << "a@-x.org, b@c.d";
    QTest::newRow("empty-domain") << "Ann <a@>"
                                  << "Ann <a@>";
    QTest::newRow("beyond-latin1") << QString::fromUtf8("a@\xe4\xbe\x8b\xe3\x81\x88.jp")
                                   << QString::fromUtf8("a@\xe4\xbe\x8b\xe3\x81\x88.jp");
}

void TestAddressNormalization::decodeIdnListKeepsUndecodableAddrSpec()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QByteArray name, spec, comment;
    // Takes the first address of the expected list apart to get its addr-spec; the next check then
    // makes sure that fromIdn() really fails on it. If a Qt version began to decode the domain,
    // the row would no longer reach the fallback, and the test would say so.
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
    // The length is given because the literal holds a NUL: the mailbox has 13 bytes, of which a
    // plain C string would yield only the first.
    QTest::newRow("nul-keeps-rest") << QString::fromUtf8("a\0b@c.example", 13) << false;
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
    // The question marks are written as %3F, since a bare one would start the query and cut the
    // path short. With the escapes undone, the path is =?utf-8?q?J=C3=B6rg?=, which decodes to
    // Jörg although the scheme is http.
    QCOMPARE(decodeMailtoUrl(QUrl(QStringLiteral("http:=%3Futf-8%3Fq%3FJ=C3=B6rg%3F="))),
             QString::fromUtf8("J\xc3\xb6rg"));
}

void TestAddressNormalization::quotingAgreesWithPattern()
{
    // The fixed seed makes the same names come up in each run of a build, so a failure can be
    // repeated.
    std::mt19937 rng(5);
    for (int i = 0; i < 20000; ++i) {
        const QString name = randomAddressText(rng, 6);
        QCOMPARE(TevEmailAddress::quoteNameIfNecessary(name), plainQuoted(name));
    }
}

void TestAddressNormalization::fromIdnAgreesWithQt()
{
    // Twice each, so that the second call can come from the domain cache.
    std::mt19937 rng(7);
    for (int i = 0; i < 5000; ++i) {
        // The @ between the two parts guarantees that there is a domain to look at, possibly an
        // empty one. A further @ from the pieces on the right moves the split, as the last one
        // counts.
        const QString spec = randomAddressText(rng, 4) + "@" + randomAddressText(rng, 5);
        QCOMPARE(fromIdn(spec), plainFromIdn(spec));
        QCOMPARE(fromIdn(spec), plainFromIdn(spec));
    }
}

void TestAddressNormalization::decodeIdnListAgreesWithPlainSteps_data()
{
    // Text that is not UTF-8 is re-read in the locale's charset, which shows
    // whether the fast paths send the same texts there.
    QTest::addColumn<bool>("realistic");
    QTest::addColumn<uint>("seed");
    QTest::addColumn<QByteArray>("localeCharset");
    QTest::newRow("random-pieces") << false << 11u << QByteArray("UTF-8");
    QTest::newRow("random-pieces-latin1-locale") << false << 12u << QByteArray("ISO-8859-1");
    QTest::newRow("realistic-lists") << true << 13u << QByteArray("UTF-8");
}

void TestAddressNormalization::decodeIdnListAgreesWithPlainSteps()
{
    QFETCH(bool, realistic);
    QFETCH(uint, seed);
    QFETCH(QByteArray, localeCharset);
    QTextCodec *const locale = QTextCodec::codecForLocale();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName(localeCharset));
    // The codec is a setting of the whole process, and QFAIL leaves the function early, so a guard
    // restores it; later slots would otherwise run with the charset of this row.
    const auto restoreLocale = qScopeGuard([locale] { QTextCodec::setCodecForLocale(locale); });
    // Random words name codecs that do not exist, which the registry reports.
    const QtMessageHandler previous
        = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    const auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });
    std::mt19937 rng(seed);
    for (int i = 0; i < 20000; ++i) {
        const QString list = realistic ? realisticList(rng) : randomAddressText(rng, 24);
        const QString result = normalizeAddressesAndDecodeIdn(list);
        const QString expected = plainDecodeIdnList(list);
        // Null and empty compare equal, so nullness is checked as well. The input is shown
        // percent-encoded to make control characters visible, and the three texts go into one
        // arg() call because replacing them one by one could take a %20 in the input for a place
        // marker.
        if (result != expected || result.isNull() != expected.isNull())
            QFAIL(qPrintable(QString("input %1: got %2, expected %3")
                                 .arg(list.toUtf8().toPercentEncoding(), result, expected)));
    }
}

void TestAddressNormalization::decodeIdnListFollowsIdnWhitelist()
{
    // Qt decodes an ACE label only under a whitelisted top-level domain; a
    // cached answer must not outlive a change of the list.
    const QStringList saved = QUrl::idnWhitelist();
    const QString list = QStringLiteral("a@xn--bcher-kva.de, b@Example.ORG, c@b\u00fccher.de");
    const QString before = normalizeAddressesAndDecodeIdn(list);
    QCOMPARE(before, plainDecodeIdnList(list));
    QUrl::setIdnWhitelist({});
    // Results are only stored while the whitelist is empty. Comparing here could leave the
    // function before the saved list is back, and later code would then run without a whitelist.
    const QString after = normalizeAddressesAndDecodeIdn(list);
    QUrl::setIdnWhitelist(saved);
    // With no whitelisted top-level domain the ACE form stays and bücher.de turns into ACE too;
    // the ASCII domain is only lowercased.
    QCOMPARE(after, QStringLiteral("a@xn--bcher-kva.de, b@example.org, c@xn--bcher-kva.de"));
    QVERIFY(before != after);
    // The first answer has to come back as well, so a result obtained under the empty whitelist
    // must not be reused.
    QCOMPARE(normalizeAddressesAndDecodeIdn(list), before);
}

// Runs the slots without a QCoreApplication. The .moc include after it is needed because a class
// with Q_OBJECT is defined in a .cpp file.
QTEST_APPLESS_MAIN(TestAddressNormalization)
#include "tst_addressnormalization.moc"
