// The codec registry dies with the application object; decoding after a
// new application object is made must not reach the codecs of the old one.
// Run under valgrind or a sanitizer to see a stale pointer.
#include <palvo/codecs.h>

#include <QtCore/QCoreApplication>

#include <cstdio>
#include <memory>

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
