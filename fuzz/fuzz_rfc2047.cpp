// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Fuzzes RFC 2047 header decoding and encoding, the folding encoder,
// unfolding and RFC 2231 parameters.
//
// Input: byte 0 picks the option (bit 0), the default charset (bits 1-3)
// and the field name length for folding (bits 4-7, times 4), byte 1 (mod 24)
// is the length of a charset name that follows, the rest is the header
// value. Besides crashes, hangs and sanitizer reports:
// - the text overload equals the byte overload with "UTF-8" as default;
// - the reported charset is upper case;
// - text without "=" that is valid UTF-8 comes back unchanged;
// - nothing after a NUL is lost: valid UTF-8 without "=?", and valid UTF-8
//   carried in one "utf-8" B word, decode to all of their characters;
// - the encoder's result never holds a raw CR or LF, whatever the charset;
// - decoding what the encoder wrote for "utf-8" gives the text back;
// - the folded body holds no CR or LF but its folds, no word over 75
//   characters, no line over its limit (76 with a word, 78 without, the
//   documented exceptions aside), and unfolded and decoded it gives the
//   text back, in UTF-8 and in the fuzzed charset;
// - parameter names come out in ASCII lower case, at most one per "=".
#include "fuzzutil.h"

#include <palvo/codecs.h>

#include <QtCore/QByteArray>
#include <QtCore/QRegularExpression>
#include <QtCore/QString>
#include <QTextCodec>

#include <cstdint>

namespace {

const char *const defaultCharsets[]
    = {"", "UTF-8", "iso-8859-1", "utf-16", "shift_jis", "koi8-r", "iso-2022-jp", "x-no-such"};

void checkDecode(const QByteArray &header, const QByteArray &defaultCharset,
                 Palvo::CharsetOption option)
{
    QByteArray used("stale");
    const QString decoded = Palvo::decodeRFC2047String(header, &used, defaultCharset, option);
    fuzz::check(used == used.toUpper(), "reported charset is not upper case", header);
    if (header.isEmpty())
        fuzz::check(decoded.isNull() && used.isEmpty(), "empty header", header);
    (void)Palvo::decodeRFC2047String(header, nullptr, defaultCharset, option);

    const QString text = QString::fromUtf8(header.constData(), header.size());
    QByteArray viaUtf8;
    fuzz::check(Palvo::decodeRFC2047String(text)
                    == Palvo::decodeRFC2047String(text.toUtf8(), &viaUtf8, "UTF-8",
                                                  Palvo::PreferDeclaredCharset),
                "text overload differs from the byte overload", header);

    // Plain text is copied through: no "=" can start a word, and valid UTF-8
    // needs no locale re-read.
    if (!header.contains('=') && !text.contains(QChar(0xFFFD)) && text.toUtf8() == header)
        fuzz::check(Palvo::decodeRFC2047String(header, nullptr, defaultCharset, option) == text,
                    "plain text was not copied through", header);
}

// Whether the decoder takes @p bytes as UTF-8: whole, valid characters and
// no U+FFFD, which would make it re-read the value in the locale's charset.
bool isPlainUtf8(const QByteArray &bytes)
{
    QTextCodec::ConverterState state;
    const QString text
        = QTextCodec::codecForMib(106)->toUnicode(bytes.constData(), bytes.size(), &state);
    return state.invalidChars == 0 && state.remainingChars == 0
        && !text.contains(QChar::ReplacementCharacter);
}

// A NUL is a character like any other: the text does not end there. Every
// character of @p bytes must come out, whether they stand as plain text or
// are the content of a word. QString::fromUtf8(QByteArray) would stop at the
// NUL too, hence the pointer and size.
void checkNulKeepsText(const QByteArray &bytes, const QByteArray &defaultCharset,
                       Palvo::CharsetOption option)
{
    if (!isPlainUtf8(bytes))
        return;
    const QString expected = QString::fromUtf8(bytes.constData(), bytes.size());
    if (!bytes.contains("=?")) {
        fuzz::check(Palvo::decodeRFC2047String(bytes, nullptr, defaultCharset, option) == expected,
                    "plain text lost characters", bytes);
        fuzz::check(Palvo::decodeRFC2047String(expected) == expected,
                    "plain text lost characters in the text overload", bytes);
    }
    // The word's own charset decides, so the option stays at its default.
    const QByteArray word = "=?utf-8?b?" + bytes.toBase64() + "?=";
    QByteArray used;
    fuzz::check(Palvo::decodeRFC2047String(word, &used, defaultCharset) == expected,
                "a utf-8 word lost characters", bytes);
    fuzz::check(bytes.isEmpty() || used == "UTF-8", "a utf-8 word reported another charset", bytes);
}

void checkEncode(const QString &text, const QByteArray &charset)
{
    const QByteArray encoded = Palvo::encodeRFC2047String(text, charset);
    fuzz::check(!encoded.contains('\r') && !encoded.contains('\n'),
                "encoded header holds a raw line break", text.toUtf8() + " | " + charset);

    // Round trip through UTF-8. It cannot hold for text that already looks
    // like an encoded-word or holds U+FFFD (which makes the decoder re-read
    // in the locale's charset), so those are left out.
    if (text.contains(QLatin1String("=?")) || text.contains(QChar(0xFFFD)))
        return;
    const QByteArray utf8 = Palvo::encodeRFC2047String(text, "utf-8");
    // The byte overload: a QByteArray turned into a QString would stop at a NUL.
    const QString back
        = Palvo::decodeRFC2047String(utf8, nullptr, "UTF-8", Palvo::PreferDeclaredCharset);
    fuzz::check(back == fuzz::expectedAfterUtf8RoundTrip(text, utf8),
                "decode(encode(x)) != x for utf-8", text.toUtf8());
}

// The shape of a folded body: see the list at the top.
void checkFoldShape(const QByteArray &folded, int fieldNameLength, const QByteArray &context)
{
    static const QRegularExpression word(QStringLiteral("=\\?[^?]*\\?[QB]\\?[^?]*\\?="));
    const QList<QByteArray> lines = folded.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        QByteArray line = lines.at(i);
        if (i + 1 < lines.size()) {
            fuzz::check(line.endsWith('\r'), "fold without CR LF", context);
            line.chop(1);
        }
        fuzz::check(!line.contains('\r'), "raw CR in a folded body", context);
        fuzz::check(i == 0 || line.startsWith(' '), "a fold without a space after it", context);
        const int length = line.size() + (i == 0 ? fieldNameLength + 2 : 0);
        bool hasWord = false;
        auto words = word.globalMatch(QString::fromLatin1(line));
        while (words.hasNext()) {
            hasWord = true;
            fuzz::check(words.next().capturedLength() <= 75, "encoded-word over 75", context);
        }
        // A run of spaces stays on one line, and a plain word too long for
        // a line stands alone on one, within 998.
        if (line.contains("  "))
            continue;
        if (!hasWord && !line.trimmed().contains(' '))
            fuzz::check(length <= 998, "plain word over 998", context);
        else
            fuzz::check(length <= (hasWord ? 76 : 78), "folded line over its limit", context);
    }
}

void checkFold(const QString &text, const QByteArray &charset, int fieldNameLength)
{
    const bool canReadBack = !text.contains(QChar(0xFFFD));
    for (const QByteArray &cs : {QByteArray("utf-8"), charset}) {
        const QByteArray folded = Palvo::encodeRFC2047Header(text, cs, fieldNameLength);
        const QByteArray context = text.toUtf8() + " | " + cs;
        checkFoldShape(folded, fieldNameLength, context);
        if (!canReadBack)
            continue;
        QByteArray unfolded = Palvo::unfoldHeader(folded);
        if (folded.startsWith("\r\n"))
            unfolded.remove(0, 1);
        fuzz::check(Palvo::decodeRFC2047String(unfolded, nullptr, "UTF-8") == text,
                    "folded header does not read back", context);
    }
}

// Unfolding as RFC 5322 2.2.3 says it, one byte at a time.
QByteArray referenceUnfold(const QByteArray &header)
{
    const auto isBlank = [&](int i) {
        return i < header.size() && (header.at(i) == ' ' || header.at(i) == '\t');
    };
    QByteArray out;
    for (int i = 0; i < header.size(); ++i) {
        const char c = header.at(i);
        if (c == '\r' && i + 1 < header.size() && header.at(i + 1) == '\n' && isBlank(i + 2)) {
            ++i;
            continue;
        }
        if (c == '\n' && isBlank(i + 1))
            continue;
        out += c;
    }
    return out;
}

void checkFields(const QByteArray &header)
{
    fuzz::check(Palvo::unfoldHeader(header) == referenceUnfold(header),
                "unfolding differs from the plain unfolder", header);
    const auto parameters = Palvo::decodeRFC2231Parameters(header);
    fuzz::check(parameters.size() <= header.count('='), "more parameters than \"=\"", header);
    for (const auto &parameter : parameters) {
        bool lower = !parameter.first.isEmpty();
        for (const char c : parameter.first)
            lower = lower && !(c >= 'A' && c <= 'Z');
        fuzz::check(lower, "parameter name empty or not in ASCII lower case", header);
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
    if (size < 2 || size > 1 << 16)
        return -1;
    const auto option = (data[0] & 1) ? Palvo::IgnoreDeclaredCharset : Palvo::PreferDeclaredCharset;
    const QByteArray defaultCharset(defaultCharsets[(data[0] >> 1) & 7]);
    const int charsetLength = qMin(int(data[1] % 24), int(size) - 2);
    const QByteArray charset(reinterpret_cast<const char *>(data) + 2, charsetLength);
    const QByteArray header(reinterpret_cast<const char *>(data) + 2 + charsetLength,
                            int(size) - 2 - charsetLength);

    checkDecode(header, defaultCharset, option);
    checkDecode(header, charset, option);
    checkNulKeepsText(header, defaultCharset, option);
    const QString text = QString::fromUtf8(header.constData(), header.size());
    checkEncode(text, charset);
    checkFold(text, charset, (data[0] >> 4) * 4);
    checkFields(header);
    return 0;
}
