// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// The codec registry dies with the application object; decoding after a
// new application object is made must not reach the codecs of the old one.
// Run under valgrind or a sanitizer to see a stale pointer.
#include <palvo/codecs.h>

#include <QtCore/QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Made before main() and so destroyed after the charset service and Qt's
// codecs, which the first call in main() creates: a header handled from a
// static destructor finds no charset, and must not crash.
struct DecodesAtExit {
    ~DecodesAtExit()
    {
        const QByteArray header("=?koi8-r?q?=F0?= x");
        QByteArray used;
        const QString text = Palvo::decodeRFC2047String(header, &used, "utf-8");
        const QByteArray encoded = Palvo::encodeRFC2047String(QString::fromUtf8("é x"), "latin1");
        if (text != QLatin1String(header) || used != "UTF-8" || encoded != "=?UTF-8?B?w6k=?= x") {
            std::fprintf(stderr, "at exit: got \"%s\" [%s], \"%s\"\n", text.toUtf8().constData(),
                         used.constData(), encoded.constData());
            std::_Exit(1);
        }
    }
} decodesAtExit;

} // namespace

int main(int argc, char **argv)
{
    const QByteArray header("=?utf-8?b?R3LDvMOfZQ==?= =?iso-8859-1?q?_K=F6ln?=");
    const QString expected = QString::fromUtf8("Grüße Köln");
    for (int round = 0; round < 3; ++round) {
        auto app = std::make_unique<QCoreApplication>(argc, argv);
        const QString text = Palvo::decodeRFC2047String(header, nullptr, "utf-8");
        if (text != expected) {
            std::fprintf(stderr, "round %d: got \"%s\"\n", round, text.toUtf8().constData());
            return 1;
        }
    }
    std::printf("1 passed, 0 failed\n");
    return 0;
}
