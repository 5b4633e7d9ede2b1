// RFC 2047 encoded-words in header values: a tolerant decoder and a
// single-word encoder.
#include <palvo/codecs.h>

#include <palvo/tevcharsets.h>

#include "charsets/tevcharsets_p.h"

#include <QtCore/QByteArray>
#include <QtCore/QDebug>
#include <QtCore/QString>
#include <QtCore/QTextCodec>
#include <QtCore/QVarLengthArray>
#include <QtCore/QVector>

#include <cstring>
#include <memory>

namespace Palvo {

namespace {

// Every charset name reported through usedCharset, upper-cased once, so that
// names differing only in case share one byte array. Created when the
// library is loaded, never pruned; like the charset cache it is not locked.
QVector<QByteArray> charsetNameRegistry;

QByteArray internCharsetName(const QByteArray &name)
{
    for (const QByteArray &entry : qAsConst(charsetNameRegistry)) {
        if (qstricmp(entry.constData(), name.constData()) == 0)
            return entry;
    }
    charsetNameRegistry.append(name.toUpper());
    return charsetNameRegistry.constLast();
}

QByteArray mergeUsedCharset(const QByteArray &current, const QByteArray &used)
{
    if (used.isEmpty())
        return current;
    if (current.isEmpty())
        return used;
    if (current == used)
        return current;
    return QByteArrayLiteral("UTF-8");
}

inline bool isWhiteSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

QTextCodec *resolveCharset(const QByteArray &name, bool &ok)
{
    return TevCharsetsPrivate::get(TevCharsets::charsets())
        ->codecForName(QString::fromLatin1(name), ok);
}

// One recognised encoded-word whose text is still to be decoded.
struct EncodedWord {
    const char *textBegin = nullptr; // the encoded text
    const char *textEnd = nullptr;
    Codec *transferCodec = nullptr;
    QTextCodec *textCodec = nullptr;
};

// What one decodeRFC2047String() call knows about the charsets it met: the
// same charset section resolves the same way throughout a call, so the last
// answer is kept to spare repeated lookups in long multi-word headers.
struct CharsetMemo {
    QByteArray section;
    bool valid = false;
    bool useDefault = false;
    QTextCodec *codec = nullptr;
    bool ok = false;
    QByteArray reportedName;
};

// Recognises the encoded-word starting at @p cursor (just after its "="),
// resolves its transfer codec and charset, and on success moves @p cursor
// past the closing "?=". The charset is reported through @p usedCharset even
// when it leaves the word undecodable.
bool parseEncodedWord(const char *&cursor, const char *end, QByteArray *usedCharset,
                      const QByteArray &defaultCharset, CharsetOption option, CharsetMemo &memo,
                      EncodedWord &word)
{
    const char *p = cursor;
    if (p == end || *p != '?')
        return false;
    ++p;
    if (p == end)
        return false;

    const char *charsetBegin = p;
    p = static_cast<const char *>(std::memchr(p, '?', size_t(end - p)));
    if (!p)
        return false;
    const char *charsetEnd = p;
    // RFC 2231 5: a language tag may follow the charset after "*"; it is
    // recognised and dropped.
    if (const void *star = std::memchr(charsetBegin, '*', size_t(charsetEnd - charsetBegin)))
        charsetEnd = static_cast<const char *>(star);

    ++p;
    if (p == end)
        return false;
    const char *encodingBegin = p;
    p = static_cast<const char *>(std::memchr(p, '?', size_t(end - p)));
    if (!p)
        return false;
    const char *encodingEnd = p;

    ++p;
    if (p == end)
        return false;
    const char *textBegin = p;
    const char *textEnd = nullptr;
    while (p < end) {
        p = static_cast<const char *>(std::memchr(p, '?', size_t(end - p)));
        if (!p || p + 1 == end)
            return false;
        if (p[1] == '=') {
            textEnd = p;
            break;
        }
        ++p;
    }
    if (!textEnd)
        return false;

    Codec *transferCodec = Codec::codecForName(
        QByteArray::fromRawData(encodingBegin, int(encodingEnd - encodingBegin)));
    if (!transferCodec)
        return false;

    const QByteArray section
        = QByteArray::fromRawData(charsetBegin, int(charsetEnd - charsetBegin));
    const bool useDefault = option == IgnoreDeclaredCharset || section.isEmpty();
    if (!memo.valid || memo.useDefault != useDefault || (!useDefault && memo.section != section)) {
        memo.valid = true;
        memo.useDefault = useDefault;
        memo.section = useDefault ? QByteArray() : QByteArray(section.constData(), section.size());
        if (useDefault) {
            memo.codec = resolveCharset(defaultCharset, memo.ok);
            memo.reportedName = internCharsetName(defaultCharset);
        } else {
            memo.codec = resolveCharset(memo.section, memo.ok);
            if (memo.ok) {
                memo.reportedName = internCharsetName(memo.section);
            } else {
                memo.codec = resolveCharset(defaultCharset, memo.ok);
                memo.reportedName = internCharsetName(defaultCharset);
            }
        }
    }
    if (usedCharset)
        *usedCharset = mergeUsedCharset(*usedCharset, memo.reportedName);
    if (!memo.codec || !memo.ok)
        return false;

    word.textBegin = textBegin;
    word.textEnd = textEnd;
    word.transferCodec = transferCodec;
    word.textCodec = memo.codec;
    cursor = textEnd + 2;
    return true;
}

// Appends the decoded bytes of @p word to @p bytes.
void decodeWordText(const EncodedWord &word, QByteArray &bytes)
{
    const int length = int(word.textEnd - word.textBegin);
    const int bound = word.transferCodec->maxDecodedSizeFor(length, Codec::Lf);
    const int start = bytes.size();
    bytes.resize(start + bound);
    std::unique_ptr<Decoder> decoder(word.transferCodec->makeDecoder(Codec::Lf));
    const char *in = word.textBegin;
    char *out = bytes.data() + start;
    if (!decoder->decode(in, word.textEnd, out, bytes.constData() + bytes.size())) {
        qWarning() << word.transferCodec->name() << "codec lies about its maxDecodedSizeFor("
                   << length << ")\nresult may be truncated";
    }
    bytes.resize(int(out - bytes.constData()));
}

} // namespace

QString decodeRFC2047String(const QByteArray &src, QByteArray *usedCharset,
                            const QByteArray &defaultCharset, CharsetOption option)
{
    if (usedCharset)
        usedCharset->clear();

    QByteArray result;
    const char *p = src.constData();
    const char *const end = p + src.size();

    // Words that follow each other with only white space between them and
    // share a text codec are converted together: mailers split long texts
    // into several words and sometimes cut a multi-byte character in two.
    // Joining can also hurt: ICU's ISO-2022 converters reject an escape
    // sequence that directly follows another, which is how one complete
    // word ends and the next begins. So a joined run that reads worse than
    // its words read one by one is taken word by word.
    QByteArray runBytes;
    QVarLengthArray<int, 8> runWordEnds;
    QTextCodec *runCodec = nullptr;
    const auto flushRun = [&] {
        if (!runCodec)
            return;
        QString text = runCodec->toUnicode(runBytes);
        if (runWordEnds.size() > 1 && text.contains(QChar::ReplacementCharacter)) {
            QString separate;
            int start = 0;
            for (const int wordEnd : runWordEnds) {
                separate += runCodec->toUnicode(runBytes.constData() + start, wordEnd - start);
                start = wordEnd;
            }
            if (separate.count(QChar::ReplacementCharacter)
                < text.count(QChar::ReplacementCharacter))
                text = separate;
        }
        result += text.toUtf8();
        runBytes.clear();
        runWordEnds.clear();
        runCodec = nullptr;
    };

    CharsetMemo memo;
    bool afterWord = false;
    const char *whiteSpace = nullptr; // start of the white space after a word
    while (p < end) {
        const char c = *p;
        if (afterWord && isWhiteSpace(c)) {
            if (!whiteSpace)
                whiteSpace = p;
            ++p;
            continue;
        }
        if (c == '=') {
            const char *cursor = p + 1;
            EncodedWord word;
            if (parseEncodedWord(cursor, end, usedCharset, defaultCharset, option, memo, word)) {
                if (!afterWord || word.textCodec != runCodec) {
                    flushRun();
                    runCodec = word.textCodec;
                }
                decodeWordText(word, runBytes);
                runWordEnds.append(runBytes.size());
                afterWord = true;
                whiteSpace = nullptr;
                p = cursor;
                continue;
            }
            if (afterWord) {
                flushRun();
                if (whiteSpace)
                    result.append(whiteSpace, int(p - whiteSpace));
            }
            result += '=';
            afterWord = false;
            whiteSpace = nullptr;
            ++p;
            continue;
        }
        if (afterWord) {
            flushRun();
            if (whiteSpace)
                result.append(whiteSpace, int(p - whiteSpace));
            afterWord = false;
            whiteSpace = nullptr;
        }
        // Plain text runs up to the next "=", which may open a word.
        const char *next = static_cast<const char *>(std::memchr(p, '=', size_t(end - p)));
        if (!next)
            next = end;
        result.append(p, int(next - p));
        p = next;
    }
    flushRun(); // white space after the last word is dropped

    QString text = QString::fromUtf8(result);
    if (!text.contains(QChar::ReplacementCharacter))
        return text;

    // Raw 8-bit text outside the words, or a word that did not decode
    // cleanly: the whole value is most likely in the locale's charset.
    QTextCodec *locale = QTextCodec::codecForLocale();
    if (usedCharset)
        *usedCharset = mergeUsedCharset(*usedCharset, internCharsetName(locale->name()));
    return locale->toUnicode(result);
}

QString decodeRFC2047String(const QString &src)
{
    return decodeRFC2047String(src.toUtf8(), nullptr, QByteArrayLiteral("UTF-8"),
                               PreferDeclaredCharset);
}

namespace {

// Bytes that force a word into the encoded-word: 8-bit bytes, ESC (the
// escape sequences of stateful 7-bit charsets), and CR and LF, which would
// otherwise end the header line and let the text start header fields of its
// own.
inline bool isSpecialByte(uchar c)
{
    return c >= 0x80 || c == 27 || c == '\r' || c == '\n';
}

// A label holding these could break out of the encoded-word or the header
// line; Qt's name matching ignores punctuation, so such names still resolve.
bool isUnsafeLabel(const QByteArray &charset)
{
    for (const char c : charset) {
        const uchar u = uchar(c);
        if (u < 0x20 || u == 0x7f || u == ' ' || u == '?')
            return true;
    }
    return false;
}

void appendQEncoded(QByteArray &out, const char *begin, const char *end)
{
    static const char hexDigits[] = "0123456789ABCDEF";
    for (const char *p = begin; p != end; ++p) {
        const uchar c = uchar(*p);
        if (c == ' ') {
            out += '_';
        } else if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            out += char(c);
        } else {
            out += '=';
            out += hexDigits[c >> 4];
            out += hexDigits[c & 0x0f];
        }
    }
}

} // namespace

QByteArray encodeRFC2047String(const QString &src, const QByteArray &charset)
{
    bool ok = false;
    QTextCodec *codec = resolveCharset(charset, ok);
    QByteArray label;
    if (!ok || !codec) {
        codec = QTextCodec::codecForLocale();
        label = codec->name();
    } else if (charset.isEmpty() || isUnsafeLabel(charset)) {
        label = codec->name();
    } else {
        label = charset;
    }

    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    QByteArray bytes = codec->fromUnicode(src.constData(), src.size(), &state);
    if (state.invalidChars > 0) {
        label = QByteArrayLiteral("UTF-8");
        bytes = QTextCodec::codecForName("UTF-8")->fromUnicode(src);
    }

    const char *const begin = bytes.constData();
    const char *const end = begin + bytes.size();
    const char *regionBegin = begin;
    const char *firstSpecial = begin;
    for (; firstSpecial != end && !isSpecialByte(uchar(*firstSpecial)); ++firstSpecial) {
        if (*firstSpecial == ' ')
            regionBegin = firstSpecial + 1;
    }
    if (firstSpecial == end)
        return bytes;
    const char *lastSpecial = end - 1;
    while (!isSpecialByte(uchar(*lastSpecial)))
        --lastSpecial;
    const char *regionEnd
        = static_cast<const char *>(std::memchr(lastSpecial, ' ', size_t(end - lastSpecial)));
    if (!regionEnd)
        regionEnd = end;

    const bool useQ = label.contains("8859-");
    QByteArray result;
    const int regionSize = int(regionEnd - regionBegin);
    result.reserve(int(regionBegin - begin) + label.size() + 7
                   + (useQ ? 3 * regionSize : (regionSize + 2) / 3 * 4) + int(end - regionEnd));
    result.append(begin, int(regionBegin - begin));
    result += "=?";
    result += label;
    if (useQ) {
        result += "?Q?";
        appendQEncoded(result, regionBegin, regionEnd);
    } else {
        result += "?B?";
        result += QByteArray::fromRawData(regionBegin, regionSize).toBase64();
    }
    result += "?=";
    result.append(regionEnd, int(end - regionEnd));
    return result;
}

} // namespace Palvo
