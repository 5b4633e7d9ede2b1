// Proves that the installed headers, library and package files work.
#include <palvo/codecs.h>

#include <cstdio>

int main()
{
    const QByteArray encoded = Palvo::base64Encode(QByteArray("ABC"));
    const bool ok = encoded == "QUJD\n" && Palvo::base64Decode(encoded) == "ABC";
    std::printf("consumer: %s\n", ok ? "ok" : "FAILED");
    return ok ? 0 : 1;
}
