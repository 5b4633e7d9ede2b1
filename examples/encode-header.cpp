// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Makes a Subject and a From field ready for sending: non-ASCII text goes
// into RFC 2047 encoded-words, the sender's domain into ACE.
//
//   encode-header "Grüße aus Köln" "Jörg Müller" joerg@bücher.example
#include <palvo/codecs.h>
#include <palvo/tevemailaddress.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>

#include <cstdio>

namespace {

// A display name as it may stand in a From field. An encoded-word must not
// be quoted (RFC 2047 5 (3)), and a plain name must be when it holds
// specials, so the two cases are told apart first.
QByteArray displayName(const QString &name)
{
    const QByteArray encoded = Palvo::encodeRFC2047String(name, "utf-8");
    if (encoded != name.toUtf8())
        return encoded;
    return TevEmailAddress::quoteNameIfNecessary(name).toUtf8();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: encode-header SUBJECT NAME ADDRESS\n");
        return 2;
    }
    const QString &subject = args.at(1);
    const QString &name = args.at(2);
    const QString address = TevEmailAddress::toIdn(args.at(3));
    // Check what is sent, after the domain conversion: the simple check
    // accepts nothing but a bare addr-spec.
    if (!TevEmailAddress::isValidSimpleAddress(address)) {
        std::fprintf(stderr, "encode-header: \"%s\": %s\n", args.at(3).toUtf8().constData(),
                     TevEmailAddress::simpleEmailAddressErrorMsg().toUtf8().constData());
        return 1;
    }
    // The values are one line each; a mailer that keeps lines under 78
    // characters folds them at white space.
    std::printf("Subject: %s\n", Palvo::encodeRFC2047String(subject, "utf-8").constData());
    std::printf("From: %s <%s>\n", displayName(name).constData(), address.toUtf8().constData());
    return 0;
}
