// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Streams standard input through a transfer codec to standard output in
// fixed buffers, so a file of any size needs the same little memory.
//
//   stream-codecs encode base64 < photo.jpg > photo.b64
//   stream-codecs decode quoted-printable < body.qp > body.txt
#include <palvo/codecs.h>

#include <QtCore/QCoreApplication>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

char input[64 * 1024];
char output[64 * 1024];

bool flush(char *&out)
{
    const size_t size = size_t(out - output);
    out = output;
    return std::fwrite(output, 1, size, stdout) == size;
}

// Works for Palvo::Encoder and Palvo::Decoder alike: step() consumes what
// fits, advances both cursors and returns true when the chunk is done.
template<typename Coder, typename Step> bool run(Coder &coder, Step step)
{
    char *out = output;
    size_t got;
    while ((got = std::fread(input, 1, sizeof input, stdin)) > 0) {
        const char *in = input;
        // A Base64 decoder is done early at data after its padding.
        while (!step(coder, in, input + got, out, output + sizeof output)) {
            if (!flush(out))
                return false;
        }
    }
    while (!coder.complete(out, output + sizeof output)) {
        if (!flush(out))
            return false;
    }
    return !std::ferror(stdin) && flush(out) && std::fflush(stdout) == 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool encode = argc == 3 && std::strcmp(argv[1], "encode") == 0;
    if (argc != 3 || (!encode && std::strcmp(argv[1], "decode") != 0)) {
        std::fprintf(stderr, "usage: stream-codecs encode|decode base64|quoted-printable\n");
        return 2;
    }
    const Palvo::Codec *codec = Palvo::Codec::codecForName(argv[2]); // warns if unknown
    if (!codec)
        return 2;
    // Coders belong to the caller; the codec belongs to the library.
    if (encode) {
        std::unique_ptr<Palvo::Encoder> encoder(codec->makeEncoder(Palvo::Codec::CrLf));
        return encoder
                && run(*encoder,
                       [](Palvo::Encoder &e, auto &in, auto end, auto &out, auto outEnd) {
                           return e.encode(in, end, out, outEnd);
                       })
            ? 0
            : 1;
    }
    std::unique_ptr<Palvo::Decoder> decoder(codec->makeDecoder());
    return run(*decoder,
               [](Palvo::Decoder &d, auto &in, auto end, auto &out, auto outEnd) {
                   return d.decode(in, end, out, outEnd);
               })
        ? 0
        : 1;
}
