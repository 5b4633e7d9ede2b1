// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Reads a raw mail header block (as it arrives, up to the first empty line)
// from standard input and prints each field as readable text: encoded-words
// decoded, address fields normalised with their IDN domains in Unicode.
//
//   decode-header < message.eml
#include <palvo/codecs.h>
#include <palvo/tevemailaddress.h>

#include <QtCore/QByteArrayList>
#include <QtCore/QCoreApplication>
#include <QtCore/QFile>

#include <cstdio>

namespace {

bool isAddressField(const QByteArray &name)
{
    static const QByteArrayList fields
        = {"from", "to", "cc", "bcc", "sender", "reply-to", "resent-from", "resent-to"};
    return fields.contains(name.toLower());
}

void printField(const QByteArray &field)
{
    const int colon = field.indexOf(':');
    if (colon <= 0)
        return;
    const QByteArray name = field.left(colon).trimmed();
    const QByteArray value = field.mid(colon + 1).trimmed();
    // Address fields are split before decoding, so that a comma inside an
    // encoded display name cannot split an address in two.
    const QString text = isAddressField(name)
        ? TevEmailAddress::normalizeAddressesAndDecodeIdn(QString::fromUtf8(value))
        : Palvo::decodeRFC2047String(value, nullptr, "UTF-8");
    std::printf("%s: %s\n", name.constData(), text.toUtf8().constData());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return 1;
    QByteArray field;
    while (!in.atEnd()) {
        QByteArray line = in.readLine();
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            break; // the body starts here
        // RFC 5322 2.2.3: a line that starts with white space continues the
        // field; unfolding removes only the line break.
        if (line.startsWith(' ') || line.startsWith('\t')) {
            field += line;
            continue;
        }
        printField(field);
        field = line;
    }
    printField(field);
    return 0;
}
