// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// palvo convert [--from=ENC|auto] [--to=ENC] [--group=NAME] [--bom|--no-bom]
// [--replace] [--force] [--output=FILE] [--progress] [FILE], and the
// conversion behind "palvo detect --convert": text from one encoding to
// another, in bounded memory whatever the input's size.
#include "command.h"

#include <palvo/tevcharsets.h>
#include <palvo/tevdetectingdecoder.h>

#include <QtCore/QFile>
#include <QtCore/QSaveFile>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QTextCodec>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

constexpr int chunkSize = 64 * 1024;

// At or below it the answer is the universal detector's fallback, not a
// finding.
constexpr float fallbackConfidence = 0.2f;

const char usage[] = "usage: palvo convert [--from=ENC|auto] [--to=ENC] [--group=NAME] "
                     "[--bom|--no-bom] [--replace] [--force] [--output=FILE] [--progress] "
                     "[FILE]";

QString codePoint(uint c)
{
    return QStringLiteral("U+%1").arg(c, 4, 16, QLatin1Char('0')).toUpper();
}

// Marks the input's own encoding writes, as the detector names them.
int byteOrderMarkLength(const QByteArray &encoding, const QByteArray &bytes)
{
    static const struct {
        const char *encoding;
        const char *mark;
        int length;
    } marks[] = {
        {"UTF-8", "\xEF\xBB\xBF", 3},        {"UTF-16BE", "\xFE\xFF", 2},
        {"UTF-16LE", "\xFF\xFE", 2},         {"UTF-32BE", "\x00\x00\xFE\xFF", 4},
        {"UTF-32LE", "\xFF\xFE\x00\x00", 4},
    };
    for (const auto &mark : marks) {
        if (encoding == mark.encoding
            && bytes.startsWith(QByteArray::fromRawData(mark.mark, mark.length)))
            return mark.length;
    }
    return 0;
}

// What a source encoding reads as a byte it leaves unassigned, for the
// codecs that read every byte as one character of its own. ICU reads most
// such bytes as U+FFFD, but some code pages' holes as the C1 control of the
// same number (windows-1252's 0x81) or as a private-use character (TIS-620's
// 0xDB), which would pass for text.
struct SourceRules {
    bool oneToOne = false; // each byte one UTF-16 code unit, no state
    bool writesReplacement = false; // U+FFFD can be text
    QByteArray replacementBytes; // what U+FFFD is written as, if it can
    QSet<ushort> unassigned; // with oneToOne
};

SourceRules sourceRules(QTextCodec *codec)
{
    SourceRules rules;
    rules.writesReplacement = codec->canEncode(QChar(QChar::ReplacementCharacter));
    if (rules.writesReplacement) {
        std::unique_ptr<QTextEncoder> encoder(codec->makeEncoder(QTextCodec::IgnoreHeader));
        rules.replacementBytes = encoder->fromUnicode(QString(QChar(QChar::ReplacementCharacter)));
    }
    QString decoded[256];
    bool controlsAreGraphics = false;
    for (int b = 0; b < 256; ++b) {
        std::unique_ptr<QTextDecoder> decoder(codec->makeDecoder(QTextCodec::IgnoreHeader));
        const char byte = char(b);
        decoded[b] = decoder->toUnicode(&byte, 1);
        if (decoded[b].size() != 1 || decoder->needsMoreData())
            return rules;
        const ushort c = decoded[b].at(0).unicode();
        if (b >= 0x80 && b < 0xA0 && (c < 0x80 || c >= 0xA0))
            controlsAreGraphics = true;
    }
    rules.oneToOne = true;
    for (int b = 0x80; b < 256; ++b) {
        const ushort c = decoded[b].at(0).unicode();
        if ((c == QChar::ReplacementCharacter && !rules.writesReplacement)
            || (c >= 0xE000 && c <= 0xF8FF) || (controlsAreGraphics && c >= 0x80 && c < 0xA0))
            rules.unassigned.insert(c);
    }
    return rules;
}

// Finds where in the input a character of the decoded text came from: a
// second decoder follows the first one piece behind, so that the piece in
// which a fault shows can be decoded again byte by byte. Only the last
// bytes of the pieces before are decoded one at a time, for a character
// that began there.
class Locator
{
public:
    void start(QTextCodec *codec, QTextCodec::ConversionFlags flags, qint64 offset)
    {
        m_decoder.reset(codec->makeDecoder(flags));
        m_offset = offset;
        m_boundary = offset;
    }
    bool isStarted() const { return bool(m_decoder); }

    void add(const QByteArray &piece)
    {
        if (!m_decoder || piece.isEmpty())
            return;
        if (!m_pending.isEmpty()) {
            constexpr int exactTail = 8;
            const int fast = qMax(0, m_pending.size() - exactTail);
            if (fast > 0) {
                m_chars += m_decoder->toUnicode(m_pending.constData(), fast).size();
                m_offset += fast;
                m_boundary = m_offset;
                m_since.clear();
            }
            exact(m_pending.constData() + fast, m_pending.size() - fast, -1);
        }
        m_pending = piece;
    }

    // The offset in the input of character @p index of the text (0: the
    // first character decoded), and the bytes it was read from if not
    // null; for a character cut off at the end, the bytes after the last
    // whole one.
    qint64 locate(qint64 index, QByteArray *bytes = nullptr)
    {
        m_found = -1;
        m_pending.remove(0, exact(m_pending.constData(), m_pending.size(), index));
        if (bytes)
            *bytes = m_found >= 0 ? m_foundBytes : m_since;
        return m_found >= 0 ? m_found : m_boundary;
    }

private:
    // Feeds @p size bytes one at a time, stopping once character @p index
    // (unless negative) has come out; returns the bytes fed.
    int exact(const char *data, int size, qint64 index)
    {
        for (int i = 0; i < size; ++i) {
            const qint64 before = m_chars;
            m_chars += m_decoder->toUnicode(data + i, 1).size();
            ++m_offset;
            m_since += data[i];
            if (index >= 0 && before <= index && index < m_chars) {
                // A byte that ends one fault and gives the next character
                // as well ("E2 82 41") holds the character alone.
                m_found = before < index ? m_offset - 1 : m_boundary;
                m_foundBytes = before < index ? m_since.right(1) : m_since;
                m_boundary = m_offset;
                m_since.clear();
                return i + 1;
            }
            if (m_chars > before) {
                m_boundary = m_offset;
                m_since.clear();
            }
        }
        return size;
    }

    std::unique_ptr<QTextDecoder> m_decoder;
    QByteArray m_pending;
    qint64 m_chars = 0;
    qint64 m_offset = 0; // of the next byte to decode
    qint64 m_boundary = 0; // after the last byte that gave text
    QByteArray m_since; // the bytes after m_boundary
    qint64 m_found = -1;
    QByteArray m_foundBytes;
};

// A decoder for a named encoding, with what TevDetectingDecoder adds to
// Qt's: a high surrogate at the end of a piece waits for its pair, and a
// character cut off at the end becomes U+FFFD.
class FixedDecoder
{
public:
    explicit FixedDecoder(QTextCodec *codec)
        : m_decoder(codec->makeDecoder())
    { }

    QString feed(const QByteArray &bytes)
    {
        // Qt's UTF-8 decoder drops what it carries when given no bytes.
        if (bytes.isEmpty())
            return QString();
        QString text = m_decoder->toUnicode(bytes);
        if (!m_high.isNull()) {
            text.prepend(m_high);
            m_high = QChar();
        }
        if (!text.isEmpty() && text.at(text.size() - 1).isHighSurrogate()) {
            m_high = text.at(text.size() - 1);
            text.chop(1);
        }
        return text;
    }

    QString finish()
    {
        bool cutOff = m_decoder->needsMoreData() || !m_high.isNull();
        if (!cutOff) {
            // The ICU-backed decoders keep a partial character silently,
            // but answer a line feed after it with U+FFFD.
            const QString probe = m_decoder->toUnicode("\n", 1);
            cutOff = !probe.isEmpty() && probe != QLatin1String("\n");
        }
        return cutOff ? QString(QChar(QChar::ReplacementCharacter)) : QString();
    }

private:
    std::unique_ptr<QTextDecoder> m_decoder;
    QChar m_high;
};

// The target: standard output, or a temporary file beside --output that
// replaces it only when everything was written.
class Output
{
public:
    explicit Output(const QByteArray &name)
    {
        if (!name.isEmpty())
            m_file.reset(new QSaveFile(QFile::decodeName(name)));
    }

    bool open() { return !m_file || m_file->open(QIODevice::WriteOnly); }

    bool write(const QByteArray &bytes)
    {
        if (bytes.isEmpty())
            return true;
        if (!m_file)
            return writeOut(bytes);
        return m_file->write(bytes) == bytes.size();
    }

    bool commit()
    {
        if (!m_file)
            return std::fflush(stdout) == 0;
        return m_file->commit();
    }

    QString name() const
    {
        return m_file ? QStringLiteral("\"%1\"").arg(m_file->fileName())
                      : QStringLiteral("standard output");
    }

    QString errorString() const
    {
        return m_file ? m_file->errorString() : QString::fromLocal8Bit(std::strerror(errno));
    }

    // What a failure leaves behind, for its message.
    QString leftBehind() const
    {
        return m_file ? QStringLiteral("nothing written to %1").arg(name())
                      : QStringLiteral("what was written stays (--output is all or nothing)");
    }

private:
    std::unique_ptr<QSaveFile> m_file;
};

class Conversion
{
public:
    explicit Conversion(const ConvertOptions &options)
        : m_options(options)
        , m_command(QLatin1String(options.command))
        , m_output(options.output)
    { }

    int run();

private:
    int message(int status, const QString &text)
    {
        return fail(status, m_command + QStringLiteral(": ") + text);
    }
    QString inputName() const
    {
        return m_options.input == "-"
            ? QStringLiteral("standard input")
            : QStringLiteral("\"%1\"").arg(QFile::decodeName(m_options.input));
    }
    int readError()
    {
        return message(ExitFailure,
                       QStringLiteral("cannot read %1: %2")
                           .arg(inputName(), QString::fromLocal8Bit(std::strerror(m_errno))));
    }
    int writeError()
    {
        return message(
            ExitFailure,
            QStringLiteral("cannot write to %1: %2").arg(m_output.name(), m_output.errorString()));
    }

    // Reads the next chunk into @p chunk; false at the end and on an error.
    bool read(QByteArray &chunk);
    // Settles the source after detection; ExitOk or the status of a refusal.
    int settleDetected(TevDetectingDecoder &decoder, const QByteArrayList &early);
    void startSource(QTextCodec *codec, qint64 markLength);
    // Checks and writes @p text; ExitOk or the status of the failure.
    int put(const QString &text);
    int invalidInput(qint64 index);
    int invalidAt(qint64 offset);
    int unencodable(int at, const QString &text);

    const ConvertOptions &m_options;
    QString m_command;
    Output m_output;
    std::FILE *m_in = nullptr;
    int m_errno = 0;
    QByteArray m_sourceName;
    QTextCodec *m_target = nullptr;
    std::unique_ptr<QTextEncoder> m_encoder;
    SourceRules m_rules;
    Locator m_locator;
    qint64 m_markLength = 0;
    qint64 m_charsWritten = 0; // of the decoded text, before the current piece
};

bool Conversion::read(QByteArray &chunk)
{
    chunk.resize(chunkSize);
    const size_t got = std::fread(chunk.data(), 1, size_t(chunkSize), m_in);
    chunk.resize(int(got));
    if (got == 0 && std::ferror(m_in))
        m_errno = errno;
    return got > 0;
}

void Conversion::startSource(QTextCodec *codec, qint64 markLength)
{
    m_markLength = markLength;
    if (m_options.replace)
        return;
    m_rules = sourceRules(codec);
    if (!m_rules.oneToOne)
        m_locator.start(codec,
                        m_options.from.isEmpty() ? QTextCodec::IgnoreHeader
                                                 : QTextCodec::DefaultConversion,
                        markLength);
}

int Conversion::settleDetected(TevDetectingDecoder &decoder, const QByteArrayList &early)
{
    const TevEncodingProber::Result result = decoder.result();
    qint64 size = 0;
    bool hasNul = false;
    for (const QByteArray &chunk : early) {
        size += chunk.size();
        hasNul = hasNul || chunk.contains('\0');
    }
    const QByteArray &encoding = result.encoding;
    const bool wide = encoding.startsWith("UTF-16") || encoding.startsWith("UTF-32")
        || encoding.startsWith("UCS-4");
    const bool binary = hasNul && !wide;
    if (m_options.detected)
        m_options.detected(result, binary, size == 0);
    if (decoder.hasFailed())
        return message(
            ExitFailure,
            QStringLiteral("%1: %2; not converted").arg(inputName(), decoder.errorString()));
    const QString force = QStringLiteral("not converted (--force converts anyway)");
    if (binary && !m_options.force)
        return message(
            ExitFailure,
            QStringLiteral("%1 looks binary (it holds NUL bytes); %2").arg(inputName(), force));
    if (size > 0 && result.confidence <= fallbackConfidence && !m_options.force)
        return message(ExitFailure,
                       QStringLiteral("the encoding of %1 is not known (%2 is only the fallback, "
                                      "confidence %3); %4, or name it with convert --from=ENC")
                           .arg(inputName(), QString::fromLatin1(encoding))
                           .arg(double(result.confidence), 0, 'f', 2)
                           .arg(force));
    if (size > 0 && decoder.settledEarly())
        fail(ExitOk,
             m_command
                 + QStringLiteral(": %1 is not sure to be %2 (confidence %3); converted as that")
                       .arg(inputName(), QString::fromLatin1(encoding))
                       .arg(double(result.confidence), 0, 'f', 2));
    m_sourceName = encoding;
    bool ok = false;
    QTextCodec *codec = TevCharsets::charsets()->codecForName(QString::fromLatin1(encoding), ok);
    QByteArray all;
    for (const QByteArray &chunk : early)
        all += chunk;
    startSource(codec, byteOrderMarkLength(encoding, all));
    m_locator.add(all.mid(int(m_markLength)));
    return ExitOk;
}

int Conversion::invalidInput(qint64 index)
{
    return invalidAt(m_rules.oneToOne ? m_markLength + index : m_locator.locate(index));
}

int Conversion::invalidAt(qint64 offset)
{
    return message(ExitFailure,
                   QStringLiteral("the input at byte %1 of %2 is not valid %3 (--replace writes "
                                  "U+FFFD); %4")
                       .arg(offset)
                       .arg(inputName(), QString::fromLatin1(m_sourceName), m_output.leftBehind()));
}

int Conversion::unencodable(int at, const QString &text)
{
    const qint64 index = m_charsWritten + at;
    const qint64 offset = m_rules.oneToOne ? m_markLength + index : m_locator.locate(index);
    const QChar c = text.at(at);
    const uint code = c.isHighSurrogate() && at + 1 < text.size()
        ? QChar::surrogateToUcs4(c, text.at(at + 1))
        : c.unicode();
    return message(ExitFailure,
                   QStringLiteral("%1 at byte %2 of %3 cannot be written in %4 (--replace writes "
                                  "the codec's replacement); %5")
                       .arg(codePoint(code))
                       .arg(offset)
                       .arg(inputName(), QString::fromLatin1(m_options.to), m_output.leftBehind()));
}

int Conversion::put(const QString &text)
{
    if (text.isEmpty())
        return ExitOk;
    if (!m_options.replace) {
        for (int i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            const ushort u = c.unicode();
            bool bad = false;
            if (c.isHighSurrogate()) {
                bad = i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate();
                if (!bad)
                    ++i;
            } else if (c.isLowSurrogate()) {
                bad = true;
            } else if (u == QChar::ReplacementCharacter) {
                bad = !m_rules.writesReplacement;
                if (!bad && !m_rules.oneToOne) {
                    // Text that holds U+FFFD is valid; a fault read as
                    // U+FFFD is told apart by its bytes.
                    QByteArray read;
                    const qint64 offset = m_locator.locate(m_charsWritten + i, &read);
                    if (read != m_rules.replacementBytes)
                        return invalidAt(offset);
                }
            } else if (m_rules.oneToOne && u >= 0x80 && m_rules.unassigned.contains(u)) {
                bad = true;
            }
            if (bad)
                return invalidInput(m_charsWritten + i);
        }
    }
    const QByteArray bytes = m_encoder->fromUnicode(text);
    if (m_encoder->hasFailure() && !m_options.replace) {
        for (int i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            const bool pair = c.isHighSurrogate() && i + 1 < text.size();
            if (!m_target->canEncode(pair ? text.mid(i, 2) : QString(c)))
                return unencodable(i, text);
            if (pair)
                ++i;
        }
        return unencodable(0, text);
    }
    m_charsWritten += text.size();
    return m_output.write(bytes) ? ExitOk : writeError();
}

int Conversion::run()
{
    // The target first: a bad name is a usage error before anything is
    // read.
    m_target = TevCharsets::charsets()->codecForNameOrNull(m_options.to);
    if (!m_target)
        return message(ExitUsage,
                       QStringLiteral("unknown encoding \"%1\" for --to; palvo charsets lists them")
                           .arg(QString::fromLocal8Bit(m_options.to)));
    QTextCodec *named = nullptr;
    if (!m_options.from.isEmpty()) {
        named = TevCharsets::charsets()->codecForNameOrNull(m_options.from);
        if (!named)
            return message(
                ExitUsage,
                QStringLiteral("unknown encoding \"%1\" for --from; palvo charsets lists them")
                    .arg(QString::fromLocal8Bit(m_options.from)));
    }
    m_encoder.reset(m_target->makeEncoder(QTextCodec::IgnoreHeader));
    QByteArray mark;
    if (m_options.bom) {
        mark = m_encoder->fromUnicode(QString(QChar(QChar::ByteOrderMark)));
        if (m_encoder->hasFailure())
            return message(ExitUsage,
                           QStringLiteral("--bom: %1 has no byte-order mark")
                               .arg(QString::fromLatin1(m_options.to)));
    }

    std::unique_ptr<std::FILE, int (*)(std::FILE *)> file(nullptr, std::fclose);
    if (m_options.input == "-") {
        m_in = stdin;
    } else {
        file.reset(std::fopen(m_options.input.constData(), "rb"));
        if (!file) {
            m_errno = errno;
            return readError();
        }
        m_in = file.get();
    }
    if (!m_output.open())
        return writeError();

    Progress progress(m_options.progress, m_in);
    QByteArray chunk;
    std::unique_ptr<TevDetectingDecoder> detecting;
    std::unique_ptr<FixedDecoder> fixed;
    if (named) {
        fixed.reset(new FixedDecoder(named));
        m_sourceName = m_options.from;
        startSource(named, 0);
    } else {
        detecting.reset(new TevDetectingDecoder(m_options.group));
    }
    // Until the decoder settles, the chunks it holds are kept here as well:
    // the binary check and the locator need them.
    QByteArrayList early;
    bool settled = bool(fixed);
    bool wroteMark = false;
    const auto write = [&](const QString &text) {
        if (!wroteMark && !mark.isEmpty()) {
            wroteMark = true;
            if (!m_output.write(mark))
                return writeError();
        }
        return put(text);
    };

    bool more = true;
    while (more) {
        more = read(chunk);
        if (!more && m_errno)
            return readError();
        progress.advance(chunk.size());
        QString text;
        if (fixed) {
            m_locator.add(chunk);
            text = more ? fixed->feed(chunk) : fixed->finish();
        } else {
            if (more)
                text = detecting->feed(chunk);
            else
                text = detecting->finish();
            if (!settled) {
                if (more)
                    early << chunk;
                if (detecting->isSettled() || detecting->hasFailed()) {
                    settled = true;
                    if (const int status = settleDetected(*detecting, early))
                        return status;
                    early.clear();
                }
            } else {
                m_locator.add(chunk);
            }
        }
        if (const int status = write(text))
            return status;
    }
    // Qt's ICU-backed encoders never flush: a stateful target would end
    // in its shifted state (ISO-2022-JP) or lose its last bits (UTF-7). A
    // line feed ends that state; what comes before the line feed's own
    // bytes is the flush.
    if (m_charsWritten > 0) {
        const QByteArray tail = m_encoder->fromUnicode(QStringLiteral("\n"));
        std::unique_ptr<QTextEncoder> fresh(m_target->makeEncoder(QTextCodec::IgnoreHeader));
        fresh->fromUnicode(QStringLiteral("a"));
        const QByteArray lineFeed = fresh->fromUnicode(QStringLiteral("\n"));
        if (tail.endsWith(lineFeed) && !m_output.write(tail.left(tail.size() - lineFeed.size())))
            return writeError();
    }
    if (!m_output.commit())
        return writeError();
    progress.finish();
    return ExitOk;
}

} // namespace

int convertInput(const ConvertOptions &options)
{
    Conversion conversion(options);
    return conversion.run();
}

int runConvert(const QStringList &args, const QByteArrayList &argBytes)
{
    ConvertOptions options;
    options.command = "convert";
    bool groupGiven = false;
    bool inputGiven = false;
    bool optionsEnd = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        QString value;
        QByteArray valueBytes;
        bool missing = false;
        if (optionsEnd || arg == QLatin1String("-") || !arg.startsWith(QLatin1Char('-'))) {
            if (inputGiven)
                return fail(ExitUsage,
                            QStringLiteral("convert: takes one FILE, not more; %1")
                                .arg(QLatin1String(usage)));
            options.input = argBytes.at(i);
            inputGiven = true;
        } else if (arg == QLatin1String("--")) {
            optionsEnd = true;
        } else if (arg == QLatin1String("--bom")) {
            options.bom = true;
        } else if (arg == QLatin1String("--no-bom")) {
            options.bom = false;
        } else if (arg == QLatin1String("--replace")) {
            options.replace = true;
        } else if (arg == QLatin1String("--force")) {
            options.force = true;
        } else if (arg == QLatin1String("--progress")) {
            options.progress = true;
        } else if (takeOptionValue(args, argBytes, i, "--from", value, &valueBytes, missing)
                   || takeOptionValue(args, argBytes, i, "--to", value, &valueBytes, missing)) {
            const bool from = arg.startsWith(QLatin1String("--from"));
            const QString option = from ? QStringLiteral("--from") : QStringLiteral("--to");
            if (missing || value.isEmpty())
                return missingValue("convert", option);
            if (from)
                options.from = value == QLatin1String("auto") ? QByteArray() : valueBytes;
            else
                options.to = valueBytes;
        } else if (takeOptionValue(args, argBytes, i, "--group", value, nullptr, missing)) {
            if (missing || !detectGroupForName(value, options.group))
                return fail(ExitUsage,
                            QStringLiteral("convert: %1; valid groups: %2")
                                .arg(missing ? QStringLiteral("--group needs a NAME")
                                             : QStringLiteral("unknown group \"%1\"").arg(value),
                                     detectGroupNames()));
            groupGiven = true;
        } else if (takeOptionValue(args, argBytes, i, "--output", value, &valueBytes, missing)) {
            if (missing || valueBytes.isEmpty())
                return missingValue("convert", QStringLiteral("--output"));
            options.output = valueBytes;
        } else {
            return fail(ExitUsage,
                        QStringLiteral("convert: unknown option \"%1\"; %2")
                            .arg(arg, QLatin1String(usage)));
        }
    }
    if (groupGiven && !options.from.isEmpty())
        return fail(ExitUsage,
                    QStringLiteral("convert: --group picks what detection probes; it does not "
                                   "go with --from=%1")
                        .arg(QString::fromLocal8Bit(options.from)));
    return convertInput(options);
}
