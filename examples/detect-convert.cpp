// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Guesses the encoding of a file and writes it to standard output in UTF-8.
// The guess and its confidence go to standard error.
//
//   detect-convert letter.txt > letter.utf-8.txt
#include <palvo/tevcharsets.h>
#include <palvo/tevencodingprober.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QTextCodec>

#include <cstdio>
#include <memory>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: detect-convert FILE\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "detect-convert: %s\n", file.errorString().toLocal8Bit().constData());
        return 1;
    }

    // Feed chunks until the prober decides; Undecided at the end of the
    // file still leaves its best guess in encoding().
    TevEncodingProber prober(TevEncodingProber::Universal);
    while (!file.atEnd()) {
        if (prober.feed(file.read(64 * 1024)) != TevEncodingProber::Undecided)
            break;
    }
    if (prober.state() == TevEncodingProber::Rejected) {
        std::fprintf(stderr, "detect-convert: no known encoding fits the file\n");
        return 1;
    }
    const QByteArray encoding = prober.encoding();
    std::fprintf(stderr, "%s (confidence %.2f)\n", encoding.constData(), prober.confidence());

    // The prober's names are ones TevCharsets resolves; ok is false only
    // for an encoding that Qt cannot read ("UCS-4-2143").
    bool ok = false;
    QTextCodec *codec = TevCharsets::charsets()->codecForName(QString::fromLatin1(encoding), ok);
    if (!ok) {
        std::fprintf(stderr, "detect-convert: no codec reads %s\n", encoding.constData());
        return 1;
    }

    // Convert from the start, in chunks: the decoder carries a character
    // cut at a chunk boundary over to the next chunk, and drops a leading
    // byte-order mark.
    file.seek(0);
    std::unique_ptr<QTextDecoder> decoder(codec->makeDecoder());
    while (!file.atEnd()) {
        const QByteArray utf8 = decoder->toUnicode(file.read(64 * 1024)).toUtf8();
        if (std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stdout) != size_t(utf8.size()))
            return 1;
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
