// Test inputs shared by the codec tests.
#ifndef PALVO_CODECTESTUTIL_H
#define PALVO_CODECTESTUTIL_H

#include <QtCore/QByteArray>
#include <QtCore/QRandomGenerator>

namespace {

inline QByteArray randomBytes(QRandomGenerator &rng, int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &c : bytes)
        c = char(rng.bounded(256));
    return bytes;
}

// Text with the bytes that steer line-oriented codecs: blanks before line
// breaks, lone CRs, "=", "F" and "." at line starts, long lines.
inline QByteArray randomMailText(QRandomGenerator &rng, int size)
{
    static const char pieces[][8]
        = {"From ", "F",   ".", "-", " ", "\t",  "\n",  "\r\n",     "\r",
           "=",     "=3D", "_", "?", "%", "abc", "xyz", "\xc3\xa9", "\xff"};
    QByteArray text;
    while (text.size() < size) {
        if (rng.bounded(8) == 0)
            text.append(QByteArray(int(rng.bounded(90)), 'x'));
        else
            text.append(pieces[rng.bounded(int(sizeof pieces / sizeof pieces[0]))]);
    }
    text.truncate(size);
    return text;
}

// The library cannot uuencode; this writes lines of 45 bytes as uuencode(1)
// does, ending with the grave-accent line, "end" and text after it.
inline QByteArray uuencodeFixture(const QByteArray &data, const char *lineBreak)
{
    QByteArray out = QByteArray("begin 644 data.bin") + lineBreak;
    for (int i = 0; i < data.size(); i += 45) {
        const QByteArray line = data.mid(i, 45);
        out += char(0x20 + line.size());
        for (int j = 0; j < line.size(); j += 3) {
            const uchar a = uchar(line[j]);
            const uchar b = j + 1 < line.size() ? uchar(line[j + 1]) : 0;
            const uchar c = j + 2 < line.size() ? uchar(line[j + 2]) : 0;
            const uchar v[4] = {uchar(a >> 2), uchar((a << 4 | b >> 4) & 0x3F),
                                uchar((b << 2 | c >> 6) & 0x3F), uchar(c & 0x3F)};
            for (uchar x : v)
                out += char(x ? 0x20 + x : 0x60);
        }
        out += lineBreak;
    }
    return out + "`" + lineBreak + "end" + lineBreak + "trailing text\n";
}

} // namespace

#endif // PALVO_CODECTESTUTIL_H
