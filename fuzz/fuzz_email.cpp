// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Fuzzes the e-mail address functions with arbitrary header text.
//
// The payload is read as UTF-8 text (and kept as bytes for the byte
// overloads). Besides crashes, hangs and sanitizer reports it checks what
// holds for every input: the text overloads are the byte overloads behind
// a UTF-8 conversion, every parse result has a message, comparison is
// reflexive and symmetric, the normalisers are total, and a mailbox comes
// back from its mailto URL.
#include "fuzzutil.h"

#include <palvo/codecs.h>
#include <palvo/tevemailaddress.h>

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>

using namespace TevEmailAddress;

namespace {

void checkResult(EmailParseResult r, const QByteArray &in)
{
    fuzz::check(int(r) >= int(Valid) && int(r) <= int(MissingDot), "parse result out of range", in);
    fuzz::check(!emailParseResultToString(r).isEmpty(), "parse result without a message", in);
}

void fuzzSplitting(const QByteArray &bytes, const QString &text)
{
    const QStringList list = splitAddressList(text);
    for (const QString &entry : list)
        fuzz::check(entry == entry.simplified(), "splitAddressList entry not simplified", bytes);

    QByteArray name, spec, comment;
    const EmailParseResult rb = splitAddress(bytes, name, spec, comment);
    checkResult(rb, bytes);

    const QString sentinel = QStringLiteral("untouched");
    QString tname = sentinel, tspec = sentinel, tcomment = sentinel;
    const EmailParseResult rt = splitAddress(text, tname, tspec, tcomment);
    QByteArray uname, uspec, ucomment;
    const EmailParseResult ru = splitAddress(text.toUtf8(), uname, uspec, ucomment);
    fuzz::check(rt == ru, "text splitAddress differs from the byte form", bytes);
    if (rt == Valid) {
        fuzz::check(tname == QString::fromUtf8(uname) && tspec == QString::fromUtf8(uspec)
                        && tcomment == QString::fromUtf8(ucomment),
                    "text splitAddress parts differ from the byte form", bytes);
        (void)normalizedAddress(tname, tspec, tcomment);
    } else {
        fuzz::check(tname == sentinel && tspec == sentinel && tcomment == sentinel,
                    "failed text splitAddress changed its outputs", bytes);
    }
}

void fuzzValidation(const QByteArray &bytes, const QString &text)
{
    checkResult(isValidAddress(text), bytes);
    QString bad;
    checkResult(isValidAddressList(text, bad), bytes);
    (void)isValidSimpleAddress(text);
}

void fuzzExtraction(const QByteArray &bytes, const QString &text)
{
    QString errB, errT;
    const QByteArray utf8 = text.toUtf8();
    const QByteArray eb = extractEmailAddress(utf8, errB);
    const QString et = extractEmailAddress(text, errT);
    fuzz::check(et == QString::fromUtf8(eb) && errT == errB,
                "text extractEmailAddress differs from the byte form", bytes);
    fuzz::check(extractEmailAddress(utf8) == eb, "extractEmailAddress forms differ", bytes);
    QString errRaw;
    (void)extractEmailAddress(bytes, errRaw);

    // Empty input leaves the message alone, so each call gets its own.
    QString errFb, errFt;
    const QByteArray fb = firstEmailAddress(utf8, errFb);
    const QString ft = firstEmailAddress(text, errFt);
    fuzz::check(ft == QString::fromUtf8(fb) && errFt == errFb,
                "text firstEmailAddress differs from the byte form", bytes);
    fuzz::check(firstEmailAddress(text) == ft, "firstEmailAddress forms differ", bytes);
    (void)firstEmailAddress(bytes);

    QString mail, name;
    (void)extractEmailAddressAndName(text, mail, name);
    fuzz::check(compareEmail(text, text, true), "compareEmail is not reflexive", bytes);

    // Compare the two halves of the input with each other both ways.
    const QString a = text.left(text.size() / 2);
    const QString b = text.mid(text.size() / 2);
    for (bool matchName : {false, true})
        fuzz::check(compareEmail(a, b, matchName) == compareEmail(b, a, matchName),
                    "compareEmail is not symmetric", bytes);
}

void fuzzNormalisation(const QByteArray &bytes, const QString &text)
{
    const QString quoted = quoteNameIfNecessary(text);
    fuzz::check(text.isEmpty() == quoted.isEmpty(), "quoteNameIfNecessary lost the name", bytes);
    (void)fromIdn(text);
    (void)toIdn(text);
    (void)normalizeAddressesAndEncodeIdn(text);
    (void)normalizeAddressesAndDecodeIdn(text);

    // A mailbox survives its mailto URL. Text that already looks like an
    // encoded-word, or holds NUL or U+FFFD, is left out: the decoder reads
    // such text differently by design.
    const QUrl url = encodeMailtoUrl(text);
    fuzz::check(url.scheme() == QLatin1String("mailto"), "mailto scheme", bytes);
    const QString back = decodeMailtoUrl(url);
    if (!text.contains(QLatin1String("=?")) && !text.contains(QChar(0))
        && !text.contains(QChar(0xFFFD))) {
        const QByteArray encoded = Palvo::encodeRFC2047String(text, "utf-8");
        fuzz::check(back == fuzz::expectedAfterUtf8RoundTrip(text, encoded),
                    "decodeMailtoUrl(encodeMailtoUrl(x)) != x", bytes);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::MessageTrap::install();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    if (size > 1 << 14)
        return -1;
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const QString text = QString::fromUtf8(bytes);

    fuzzSplitting(bytes, text);
    fuzzValidation(bytes, text);
    fuzzExtraction(bytes, text);
    fuzzNormalisation(bytes, text);
    static const bool hasSimpleMessage = !simpleEmailAddressErrorMsg().isEmpty();
    fuzz::check(hasSimpleMessage, "no message for the simple address check");
    return 0;
}
