// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Proves that the installed headers, library and package files work. Given
// encoding names, it prints their descriptions instead, in whatever language
// the installed catalogues give the system locale.
#include <palvo/codecs.h>
#include <palvo/tevcharsets.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList names = app.arguments().mid(1);
    if (!names.isEmpty()) {
        for (const QString &name : names)
            std::printf("%s\n",
                        TevCharsets::charsets()->descriptionForEncoding(name).toUtf8().constData());
        return 0;
    }
    const QByteArray encoded = Palvo::base64Encode(QByteArray("ABC"));
    const bool ok = encoded == "QUJD\n" && Palvo::base64Decode(encoded) == "ABC";
    std::printf("consumer: %s\n", ok ? "ok" : "FAILED");
    return ok ? 0 : 1;
}
