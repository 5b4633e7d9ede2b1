// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// RFC 2047 encoded-words in header values: a tolerant decoder and a
// single-word encoder.
#include <palvo/codecs.h>

#include <palvo/tevcharsets.h>

#include "charsets/tevcharsets_p.h"
#include "codecs/base64codec_p.h"
#include "codecs/qpcodecs_p.h"
#include "codecs/qptables_p.h"
#include "rfc2047/rfc2047_p.h"

#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtCore/QString>
#include <QTextCodec>
#include <QtCore/QVarLengthArray>
#include <QtCore/QVector>

#include <atomic>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <unordered_set>

namespace Palvo {

namespace {

// Every charset name reported through usedCharset, upper-cased once, so that
// names differing only in case share one byte array. Names are found through
// a hash that folds case as qstricmp() does (Latin-1) over the bytes before
// the first NUL, so a name matches exactly the entries qstricmp() calls
// equal, and the first such entry kept answers for all of them.
//
// The table keeps at most charsetNameCapacity names. Once full, a name
// without an entry is reported as its own upper-case text and not kept: the
// same text as an entry would give, except for a name that agrees with an
// entry only up to an embedded NUL.

// qstricmp()'s case folding: Latin-1 upper-case letters to lower case.
inline uchar foldCase(uchar c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ? uchar(c + 0x20) : c;
}

struct FoldedHash {
    size_t operator()(const QByteArray &name) const
    {
        size_t h = 14695981039346656037ull;
        for (const char *p = name.constData(); *p; ++p)
            h = (h ^ foldCase(uchar(*p))) * 1099511628211ull;
        return h;
    }
};

struct FoldedEqual {
    bool operator()(const QByteArray &a, const QByteArray &b) const
    {
        return qstricmp(a.constData(), b.constData()) == 0;
    }
};

struct CharsetNameTable {
    std::shared_mutex lock;
    std::unordered_set<QByteArray, FoldedHash, FoldedEqual> names;
    qint64 bytes = 0; // of the names kept
};

// Never destroyed: a static destructor may still decode a header, and the
// names it holds live as long as the process (see immortalUpperCopy()).
CharsetNameTable &charsetNameTable()
{
    static CharsetNameTable *const table = new CharsetNameTable;
    return *table;
}

// The upper-case text of @p name in storage that is never freed, held so
// that copying and destroying the array leaves every reference count alone
// and the threads that report a kept name do not all write one shared cache
// line. Qt 6 counts no references for raw data; Qt 5 does, so there the
// array is marked as Qt marks its literals.
QByteArray immortalUpperCopy(const QByteArray &name)
{
    const QByteArray upper = name.toUpper();
    const int size = int(upper.size());
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    auto *text = static_cast<char *>(::operator new(size_t(size) + 1));
    std::memcpy(text, upper.constData(), size_t(size) + 1);
    return QByteArray::fromRawData(text, size);
#else
    void *block = ::operator new(sizeof(QByteArrayData) + size_t(size) + 1);
    auto *data = new (block) QByteArrayData Q_STATIC_BYTE_ARRAY_DATA_HEADER_INITIALIZER_WITH_OFFSET(
        size, sizeof(QByteArrayData));
    std::memcpy(data->data(), upper.constData(), size_t(size) + 1);
    return QByteArray(QByteArrayDataPtr {data});
#endif
}

QByteArray internCharsetName(const QByteArray &name)
{
    CharsetNameTable &table = charsetNameTable();
    {
        std::shared_lock<std::shared_mutex> reading(table.lock);
        const auto it = table.names.find(name);
        if (it != table.names.end())
            return *it;
    }
    std::unique_lock<std::shared_mutex> writing(table.lock);
    const auto it = table.names.find(name);
    if (it != table.names.end())
        return *it;
    if (int(table.names.size()) >= charsetNameCapacity
        || table.bytes + name.size() > charsetNameBytesCapacity)
        return name.toUpper();
    table.bytes += name.size();
    return *table.names.insert(immortalUpperCopy(name)).first;
}

// Sets @p current to the charset to report after a further use of @p used.
// In place, since nearly every word repeats the charset already reported.
void mergeUsedCharset(QByteArray &current, const QByteArray &used)
{
    if (used.isEmpty() || current.constData() == used.constData())
        return;
    if (current.isEmpty())
        current = used;
    else if (current != used)
        current = QByteArrayLiteral("UTF-8");
}

inline bool isWhiteSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The charset service is destroyed at exit, before Qt deletes its codecs; a
// static destructor that decodes or encodes after that finds no charset.
QTextCodec *resolveCharset(const QByteArray &name, bool &ok)
{
    TevCharsets *const charsets = TevCharsets::charsets();
    if (!charsets) {
        ok = false;
        return nullptr;
    }
    return TevCharsetsPrivate::get(charsets)->codecForName(QString::fromLatin1(name), ok);
}

// Charset names that resolved before, with their codec and reported name.
// Charset resolution only ever adds to its cache (the empty name keeps the
// locale's codec of its first lookup), so a name that resolved once
// resolves the same way again; mail uses a handful of charsets, and these
// few slots spare the lookup and the interning for nearly every header.
// Names that did not resolve are not kept. A name the charset cache had no
// room for resolves anew to the same codec, and one the name table had no
// room for is reported as the same upper-case text, so the slots stay right
// either way. Each thread keeps its own slots, so they need no lock.
struct ResolvedCharset {
    QByteArray name;
    QTextCodec *codec = nullptr;
    QByteArray reportedName;
};
constexpr int resolvedCharsetSlots = 8;
struct ResolvedCharsets {
    ResolvedCharset entries[resolvedCharsetSlots];
    int next = 0;
};
thread_local ResolvedCharsets resolvedCharsets;

// resolveCharset() and internCharsetName() for the bytes [@p begin, @p end).
QTextCodec *resolveAndIntern(const char *begin, int size, bool &ok, QByteArray &reportedName)
{
    if (!TevCharsets::charsets()) { // exiting: the kept codecs may be gone
        ok = false;
        return nullptr;
    }
    ResolvedCharsets &kept = resolvedCharsets;
    for (const ResolvedCharset &entry : kept.entries) {
        if (entry.codec && entry.name.size() == size
            && std::memcmp(entry.name.constData(), begin, size_t(size)) == 0) {
            ok = true;
            reportedName = entry.reportedName;
            return entry.codec;
        }
    }
    if (size > TevCharsetsPrivate::maxCharsetNameSize) { // names nothing: spare Qt the search
        ok = false;
        return nullptr;
    }
    const QByteArray name(begin, size);
    QTextCodec *codec = resolveCharset(name, ok);
    if (!ok)
        return codec;
    reportedName = internCharsetName(name);
    if (!codec) // resolved, but Qt has no codec for it: report it, keep nothing
        return nullptr;
    ResolvedCharset &slot = kept.entries[kept.next];
    kept.next = (kept.next + 1) % resolvedCharsetSlots;
    slot.name = name;
    slot.codec = codec;
    slot.reportedName = reportedName;
    return codec;
}

// Where the last search for a closing "?=" started and what it found (the
// end of the header for none). Words are tried left to right, so a search
// that starts within the stretch already searched has the same answer;
// without this a header of many "=?a?b?" openers and no "?=" would be
// rescanned to its end once per opener.
struct CloseSearch {
    const char *from = nullptr;
    const char *found = nullptr;
};

// The first "?" at or after @p from that is followed by "=", or nullptr.
const char *findClose(CloseSearch &memo, const char *from, const char *end)
{
    if (!memo.from || from < memo.from || from > memo.found) {
        const char *hit = end;
        for (const char *p = from;
             (p = static_cast<const char *>(std::memchr(p, '?', size_t(end - p)))); ++p) {
            if (p + 1 == end)
                break;
            if (p[1] == '=') {
                hit = p;
                break;
            }
        }
        memo.from = from;
        memo.found = hit;
    }
    return memo.found == end ? nullptr : memo.found;
}

// One recognised encoded-word whose text is still to be decoded.
struct EncodedWord {
    const char *textBegin = nullptr; // the encoded text
    const char *textEnd = nullptr;
    Codec *transferCodec = nullptr;
    QTextCodec *textCodec = nullptr;
};

// What one decodeRFC2047String() call remembers of the last charset it
// resolved (as a pointer into the header): real headers repeat one charset
// in every word.
struct LookupMemo {
    bool haveCharset = false;
    bool useDefault = false;
    const char *charset = nullptr;
    size_t charsetSize = 0;
    QTextCodec *textCodec = nullptr;
    bool ok = false;
    QByteArray reportedName;
};

inline bool sameBytes(const char *a, size_t aSize, const char *b, size_t bSize)
{
    return aSize == bSize && std::memcmp(a, b, aSize) == 0;
}

// The "b" and "q" codecs, which nearly every word names, kept here so that
// a header does not pay for the registry's lock and name copy. The registry
// deletes its codecs in a post routine when the application object is
// destroyed; forgetTransferCodecs() is registered after that routine and so
// runs before it (Qt runs them last-registered first), and a later lookup
// fills the cache anew.
// Shared by all threads: atomic pointers, and a mutex for registering the
// post routine once per application object.
std::atomic<Codec *> cachedBCodec {nullptr};
std::atomic<Codec *> cachedQCodec {nullptr};
std::mutex forgetRoutineLock;
bool forgetRoutineRegistered = false;

void forgetTransferCodecs()
{
    std::lock_guard<std::mutex> guard(forgetRoutineLock);
    cachedBCodec.store(nullptr, std::memory_order_release);
    cachedQCodec.store(nullptr, std::memory_order_release);
    forgetRoutineRegistered = false;
}

Codec *transferCodecFor(const char *begin, const char *end)
{
    std::atomic<Codec *> *cached = nullptr;
    if (end - begin == 1) {
        if (*begin == 'b' || *begin == 'B')
            cached = &cachedBCodec;
        else if (*begin == 'q' || *begin == 'Q')
            cached = &cachedQCodec;
    }
    if (cached) {
        if (Codec *codec = cached->load(std::memory_order_acquire))
            return codec;
    }
    Codec *codec = Codec::codecForName(QByteArray::fromRawData(begin, int(end - begin)));
    if (cached && codec) {
        std::lock_guard<std::mutex> guard(forgetRoutineLock);
        if (!forgetRoutineRegistered) {
            qAddPostRoutine(forgetTransferCodecs);
            forgetRoutineRegistered = true;
        }
        cached->store(codec, std::memory_order_release);
    }
    return codec;
}

void resolveWordCharset(const char *begin, const char *end, const QByteArray &defaultCharset,
                        CharsetOption option, LookupMemo &memo)
{
    const size_t size = size_t(end - begin);
    const bool useDefault = option == IgnoreDeclaredCharset || size == 0;
    if (memo.haveCharset && memo.useDefault == useDefault
        && (useDefault || sameBytes(memo.charset, memo.charsetSize, begin, size)))
        return;
    memo.haveCharset = true;
    memo.useDefault = useDefault;
    memo.charset = begin;
    memo.charsetSize = size;
    if (!useDefault) {
        memo.textCodec = resolveAndIntern(begin, int(size), memo.ok, memo.reportedName);
        if (memo.ok)
            return;
    }
    memo.textCodec = resolveAndIntern(defaultCharset.constData(), defaultCharset.size(), memo.ok,
                                      memo.reportedName);
    if (!memo.ok)
        memo.reportedName = internCharsetName(defaultCharset);
}

// Recognises the encoded-word starting at @p cursor (just after its "="),
// resolves its transfer codec and charset, and on success moves @p cursor
// past the closing "?=". The charset is reported through @p usedCharset even
// when it leaves the word undecodable.
bool parseEncodedWord(const char *&cursor, const char *end, QByteArray *usedCharset,
                      const QByteArray &defaultCharset, CharsetOption option, LookupMemo &memo,
                      CloseSearch &close, EncodedWord &word)
{
    const char *p = cursor;
    if (p == end || *p != '?')
        return false;
    ++p;
    if (p == end)
        return false;

    // The charset and encoding sections are short: plain loops beat memchr.
    const char *charsetBegin = p;
    const char *charsetEnd = nullptr; // RFC 2231 5: a language tag may follow "*"
    while (p != end && *p != '?') {
        if (*p == '*' && !charsetEnd)
            charsetEnd = p;
        ++p;
    }
    if (p == end)
        return false;
    if (!charsetEnd)
        charsetEnd = p;

    ++p;
    if (p == end)
        return false;
    const char *encodingBegin = p;
    while (p != end && *p != '?')
        ++p;
    if (p == end)
        return false;
    const char *encodingEnd = p;

    ++p;
    if (p == end)
        return false;
    const char *textBegin = p;
    const char *textEnd = findClose(close, textBegin, end);
    if (!textEnd)
        return false;

    Codec *transferCodec = transferCodecFor(encodingBegin, encodingEnd);
    if (!transferCodec)
        return false;

    resolveWordCharset(charsetBegin, charsetEnd, defaultCharset, option, memo);
    if (usedCharset)
        mergeUsedCharset(*usedCharset, memo.reportedName);
    if (!memo.textCodec || !memo.ok)
        return false;

    word.textBegin = textBegin;
    word.textEnd = textEnd;
    word.transferCodec = transferCodec;
    word.textCodec = memo.textCodec;
    cursor = textEnd + 2;
    return true;
}

// Bytes of a header being decoded; most headers fit without allocating.
using ByteBuffer = QVarLengthArray<char, 1024>;

// The decoders of the "b" and "q" codecs, made once per thread and reset
// for each word: a reset decoder decodes as a new one of its codec. Nothing
// runs between the reset and the end of the word's decoding that could
// decode a header in turn (these decoders write no messages for Lf).
class WordDecoders
{
public:
    // A decoder for a word in @p codec, as new; owned by @p owned when it is
    // not one of the kept ones.
    Decoder *decoderFor(Codec *codec, std::unique_ptr<Decoder> &owned)
    {
        if (codec == cachedBCodec) {
            if (m_b)
                m_b->reset();
            else
                m_b.emplace(Codec::Lf);
            return &*m_b;
        }
        if (codec == cachedQCodec) {
            if (m_q)
                m_q->reset();
            else
                m_q.emplace('=', true, Codec::Lf);
            return &*m_q;
        }
        owned.reset(codec->makeDecoder(Codec::Lf));
        return owned.get();
    }

private:
    std::optional<Base64Decoder> m_b;
    std::optional<QuotedPrintableDecoder> m_q;
};

// The text of a "q" word that holds only bytes copied as they are, "_"
// and well-formed escapes, as most do: decoded to @p out as the "q"
// decoder would, without its set-up, which costs more than such a short
// text. Returns the output's end, or null (some bytes perhaps written) for
// any other text.
char *decodeCommonQText(const uchar *p, const uchar *end, char *out)
{
    while (p < end) {
        const uchar c = *p;
        if (c == '=') {
            if (end - p < 3)
                return nullptr;
            const uchar hi = Qp::hexValues[p[1]];
            const uchar lo = Qp::hexValues[p[2]];
            if ((hi | lo) >= 16)
                return nullptr;
            *out++ = char((hi << 4) | lo);
            p += 3;
            continue;
        }
        if (c == '\r')
            return nullptr;
        *out++ = c == '_' ? ' ' : char(c);
        ++p;
    }
    return out;
}

// Appends the decoded bytes of @p word to @p bytes.
void decodeWordText(const EncodedWord &word, ByteBuffer &bytes)
{
    thread_local WordDecoders decoders;
    const int length = int(word.textEnd - word.textBegin);
    const int start = bytes.size();
    const int bound
        = decodedWordRoom(start, word.transferCodec->maxDecodedSizeFor(length, Codec::Lf));
    // resize() alone would grow the capacity only to the size asked, and a
    // header of many adjacent words would copy its text once per word.
    reserveGrowing(bytes, start + bound);
    bytes.resize(start + bound);
    if (word.transferCodec == cachedQCodec.load(std::memory_order_relaxed) && bound >= length) {
        if (const char *const out
            = decodeCommonQText(reinterpret_cast<const uchar *>(word.textBegin),
                                reinterpret_cast<const uchar *>(word.textEnd),
                                bytes.data() + start)) {
            bytes.resize(int(out - bytes.constData()));
            return;
        }
    }
    std::unique_ptr<Decoder> owned;
    Decoder *const decoder = decoders.decoderFor(word.transferCodec, owned);
    const char *in = word.textBegin;
    char *out = bytes.data() + start;
    if (!decoder) {
        bytes.resize(start);
        return;
    }
    if (!decoder->decode(in, word.textEnd, out, bytes.constData() + bytes.size())) {
        qWarning() << word.transferCodec->name() << "codec lies about its maxDecodedSizeFor("
                   << length << ")\nresult may be truncated";
    }
    bytes.resize(int(out - bytes.constData()));
}

void appendBytes(ByteBuffer &buffer, const QByteArray &bytes)
{
    buffer.append(bytes.constData(), bytes.size());
}

// Converts one run of words to UTF-8 with its text codec. Joining the
// words can also hurt: ICU's ISO-2022 converters reject an escape sequence
// that directly follows another, which is how one complete word ends and
// the next begins. A joined run that reads worse than its words read one by
// one is taken word by word.
QByteArray convertRun(QTextCodec *codec, const char *run, int size, const int *wordEnds,
                      int wordCount)
{
    QString text = codec->toUnicode(run, size);
    if (wordCount > 1 && text.contains(QChar::ReplacementCharacter)) {
        QString separate;
        int start = 0;
        for (int i = 0; i < wordCount; ++i) {
            separate += codec->toUnicode(run + start, wordEnds[i] - start);
            start = wordEnds[i];
        }
        if (separate.count(QChar::ReplacementCharacter) < text.count(QChar::ReplacementCharacter))
            text = separate;
    }
    return text.toUtf8();
}

// Whether a run of UTF-8 words may stay unconverted as long as the whole
// result turns out to be valid UTF-8: it then holds whole characters only,
// which Qt's UTF-8 codec reads and writes back byte for byte, provided the
// run begins and ends on a character boundary and does not begin with a
// byte-order mark (which the codec drops).
bool hasCleanUtf8Edges(const char *run, int size)
{
    if (size == 0)
        return true;
    const auto byte = [run](int i) { return uchar(run[i]); };
    if ((byte(0) & 0xC0) == 0x80)
        return false;
    if (size >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF)
        return false;
    int trail = 0;
    while (trail < 3 && trail < size - 1 && (byte(size - 1 - trail) & 0xC0) == 0x80)
        ++trail;
    const uchar lead = byte(size - 1 - trail);
    const int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    return length == trail + 1;
}

// The scanner of one decodeRFC2047String() call. Decoded bytes of the
// current run of words are kept at the end of the result until the run ends.
class HeaderScanner
{
public:
    HeaderScanner(QByteArray *usedCharset, const QByteArray &defaultCharset, CharsetOption option)
        : m_usedCharset(usedCharset)
        , m_defaultCharset(defaultCharset)
        , m_option(option)
    { }

    // Returns the result bytes, valid while the scanner lives. Runs of UTF-8
    // words are left as decoded (see hasCleanUtf8Edges()); if the result is
    // not valid UTF-8, exactResult() gives the bytes with every run
    // converted.
    const ByteBuffer &scan(const QByteArray &src);
    bool hasUnconvertedRuns() const { return !m_unconverted.isEmpty(); }
    // Whether an empty result stands for a null one: it does when nothing
    // but words was read and their text converted to a null string, as
    // some codecs return for no bytes at all.
    bool isNullResult() const { return m_result.isEmpty() && !m_nonNullRun; }
    ByteBuffer exactResult() const;

private:
    void endRun();

    QByteArray *const m_usedCharset;
    const QByteArray &m_defaultCharset;
    const CharsetOption m_option;
    LookupMemo m_memo;
    CloseSearch m_close;
    ByteBuffer m_result;
    // Words that follow each other with only white space between them and
    // share a text codec are converted together: mailers split long texts
    // into several words and sometimes cut a multi-byte character in two.
    QTextCodec *m_runCodec = nullptr;
    int m_runStart = 0;
    // Where each word of every run ends, relative to its run's start.
    QVarLengthArray<int, 8> m_wordEnds;
    int m_runFirstWord = 0; // index of the current run's first word end
    bool m_nonNullRun = false;

    struct UnconvertedRun {
        QTextCodec *codec;
        int start;
        int size;
        int firstWordEnd; // index into m_wordEnds
        int wordCount;
    };
    QVarLengthArray<UnconvertedRun, 4> m_unconverted;
};

void HeaderScanner::endRun()
{
    if (!m_runCodec)
        return;
    const char *const run = m_result.constData() + m_runStart;
    const int runSize = m_result.size() - m_runStart;
    QTextCodec *const codec = m_runCodec;
    m_runCodec = nullptr;
    if (runSize > 0 && codec->mibEnum() == 106 && hasCleanUtf8Edges(run, runSize)) {
        m_nonNullRun = true;
        m_unconverted.append(
            {codec, m_runStart, runSize, m_runFirstWord, int(m_wordEnds.size()) - m_runFirstWord});
        return;
    }
    const QByteArray converted
        = convertRun(codec, run, runSize, m_wordEnds.constData() + m_runFirstWord,
                     int(m_wordEnds.size()) - m_runFirstWord);
    m_nonNullRun = m_nonNullRun || !converted.isNull();
    m_result.resize(m_runStart);
    appendBytes(m_result, converted);
}

ByteBuffer HeaderScanner::exactResult() const
{
    ByteBuffer exact;
    const char *const bytes = m_result.constData();
    int done = 0;
    for (const UnconvertedRun &run : m_unconverted) {
        exact.append(bytes + done, run.start - done);
        appendBytes(exact,
                    convertRun(run.codec, bytes + run.start, run.size,
                               m_wordEnds.constData() + run.firstWordEnd, run.wordCount));
        done = run.start + run.size;
    }
    exact.append(bytes + done, m_result.size() - done);
    return exact;
}

const ByteBuffer &HeaderScanner::scan(const QByteArray &src)
{
    const char *p = src.constData();
    const char *const end = p + src.size();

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
            if (parseEncodedWord(cursor, end, m_usedCharset, m_defaultCharset, m_option, m_memo,
                                 m_close, word)) {
                if (!afterWord || word.textCodec != m_runCodec) {
                    endRun();
                    m_runCodec = word.textCodec;
                    m_runStart = m_result.size();
                    m_runFirstWord = int(m_wordEnds.size());
                }
                decodeWordText(word, m_result);
                m_wordEnds.append(m_result.size() - m_runStart);
                afterWord = true;
                whiteSpace = nullptr;
                p = cursor;
                continue;
            }
            if (afterWord) {
                endRun();
                if (whiteSpace)
                    m_result.append(whiteSpace, int(p - whiteSpace));
            }
            m_result.append('=');
            afterWord = false;
            whiteSpace = nullptr;
            ++p;
            continue;
        }
        if (afterWord) {
            endRun();
            if (whiteSpace)
                m_result.append(whiteSpace, int(p - whiteSpace));
            afterWord = false;
            whiteSpace = nullptr;
        }
        // Plain text runs up to the next "=", which may open a word.
        const char *next = static_cast<const char *>(std::memchr(p, '=', size_t(end - p)));
        if (!next)
            next = end;
        m_result.append(p, int(next - p));
        p = next;
    }
    endRun(); // white space after the last word is dropped
    return m_result;
}

// The result bytes as UTF-8, NUL bytes included: text after a NUL that
// vanished would hide what a header says from whoever reads it.
QString utf8Text(const char *bytes, int size)
{
    return QString::fromUtf8(bytes, size);
}

// Raw 8-bit text outside the words, or a word that did not decode cleanly:
// the whole value is most likely in the locale's charset.
QString localeText(const char *bytes, int size, QByteArray *usedCharset)
{
    QTextCodec *locale = QTextCodec::codecForLocale();
    if (!locale) // Qt's codecs are gone: the process is exiting
        return utf8Text(bytes, size);
    if (usedCharset)
        mergeUsedCharset(*usedCharset, internCharsetName(locale->name()));
    return locale->toUnicode(bytes, size);
}

QString textOrLocaleText(const char *bytes, int size, QByteArray *usedCharset)
{
    QString text = utf8Text(bytes, size);
    return text.contains(QChar::ReplacementCharacter) ? localeText(bytes, size, usedCharset) : text;
}

// Whether @p src holds "=?", the start of every word.
bool mayHoldWord(const QByteArray &src)
{
    const char *p = src.constData();
    const char *const end = p + src.size();
    while ((p = static_cast<const char *>(std::memchr(p, '=', size_t(end - p))))) {
        if (++p == end)
            return false;
        if (*p == '?')
            return true;
    }
    return false;
}

} // namespace

QString decodeRFC2047String(const QByteArray &headerBytes, QByteArray *usedCharset,
                            const QByteArray &defaultCharset, CharsetOption option)
{
    if (usedCharset)
        usedCharset->clear();
    if (headerBytes.isEmpty())
        return QString();

    // Without "=?" nothing can be a word and the value is its own result.
    if (!mayHoldWord(headerBytes))
        return textOrLocaleText(headerBytes.constData(), headerBytes.size(), usedCharset);

    HeaderScanner scanner(usedCharset, defaultCharset, option);
    const ByteBuffer &result = scanner.scan(headerBytes);
    if (scanner.isNullResult())
        return QString();
    QString text = utf8Text(result.constData(), result.size());
    if (!text.contains(QChar::ReplacementCharacter))
        return text;
    if (!scanner.hasUnconvertedRuns())
        return localeText(result.constData(), result.size(), usedCharset);
    const ByteBuffer exact = scanner.exactResult();
    return textOrLocaleText(exact.constData(), exact.size(), usedCharset);
}

QString decodeRFC2047String(const QString &headerText)
{
    return decodeRFC2047String(headerText.toUtf8(), nullptr, QByteArrayLiteral("UTF-8"),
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

// Whether @p codec writes ASCII text as the same bytes, so that a reader
// sees the text left outside the encoded-word as it was written. UTF-16,
// UTF-32 and UCS-2 do not, nor do UTF-7 ("+" becomes "+-") and HZ ("~"
// becomes "~~"), which hide other text in 7-bit bytes a reader would take
// for ASCII.
bool writesAsciiAsItself(QTextCodec *codec)
{
    thread_local QTextCodec *lastCodec = nullptr;
    thread_local bool lastAnswer = false;
    if (codec == lastCodec)
        return lastAnswer;
    QByteArray ascii("\t");
    for (char c = ' '; c < 0x7f; ++c)
        ascii += c;
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    const QString text = QString::fromLatin1(ascii);
    lastAnswer = codec->fromUnicode(text.constData(), text.size(), &state) == ascii;
    lastCodec = codec;
    return lastAnswer;
}

// Whether the @p size bytes at @p bytes are the characters of @p text from
// @p offset on, each a byte of its own. A stateful charset (the shifts of
// ISO-2022-KR, SCSU's windows) may write text after its first special byte
// as plain 7-bit bytes that a reader would take for ASCII.
bool isSameAsciiText(const char *bytes, int size, const QString &text, int offset)
{
    if (offset < 0 || offset + size > text.size())
        return false;
    for (int i = 0; i < size; ++i) {
        if (text.at(offset + i).unicode() != uchar(bytes[i]))
            return false;
    }
    return true;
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

QByteArray encodeRFC2047String(const QString &headerText, const QByteArray &charset)
{
    bool ok = false;
    QTextCodec *codec = resolveCharset(charset, ok);
    QByteArray label;
    if (!ok || !codec) {
        codec = QTextCodec::codecForLocale();
        if (codec)
            label = codec->name();
    } else if (charset.isEmpty() || isUnsafeLabel(charset)) {
        label = codec->name();
    } else {
        label = charset;
    }

    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    QByteArray bytes;
    if (codec)
        bytes = codec->fromUnicode(headerText.constData(), headerText.size(), &state);
    if (!codec || state.invalidChars > 0 || !writesAsciiAsItself(codec)) {
        // Without any codec (Qt deletes them at exit) UTF-8 still works.
        label = QByteArrayLiteral("UTF-8");
        bytes = codec ? QTextCodec::codecForName("UTF-8")->fromUnicode(headerText)
                      : headerText.toUtf8();
    }

    const char *const begin = bytes.constData();
    const char *const end = begin + bytes.size();
    const char *regionBegin = begin;
    const char *firstSpecial = begin;
    for (; firstSpecial != end && !isSpecialByte(uchar(*firstSpecial)); ++firstSpecial) {
        if (*firstSpecial == ' ')
            regionBegin = firstSpecial + 1;
    }
    const char *regionEnd = end;
    if (firstSpecial == end) {
        if (isSameAsciiText(begin, bytes.size(), headerText, 0)
            && bytes.size() == headerText.size())
            return bytes;
        regionBegin = begin;
    } else {
        const char *lastSpecial = end - 1;
        while (!isSpecialByte(uchar(*lastSpecial)))
            --lastSpecial;
        regionEnd
            = static_cast<const char *>(std::memchr(lastSpecial, ' ', size_t(end - lastSpecial)));
        if (!regionEnd)
            regionEnd = end;
        // Text the charset wrote in plain bytes that do not read back as
        // that text goes into the encoded-word with the rest.
        const int after = int(end - regionEnd);
        if (!isSameAsciiText(begin, int(regionBegin - begin), headerText, 0)
            || !isSameAsciiText(regionEnd, after, headerText, headerText.size() - after)) {
            regionBegin = begin;
            regionEnd = end;
        }
    }

    const bool useQ = label.contains("8859-");
    QByteArray result;
    const int regionSize = int(regionEnd - regionBegin);
    // A size that does not fit an int cannot be reserved; the appends then
    // stop where QByteArray does.
    const int size = encodedHeaderSize(int(regionBegin - begin), label.size(), regionSize,
                                       int(end - regionEnd), useQ);
    if (size < std::numeric_limits<int>::max())
        result.reserve(size);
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

namespace {

// RFC 2047 2: an encoded-word has at most 75 characters, and a line that
// holds one at most 76. RFC 5322 2.1.1: other lines should stay within 78
// and must stay within 998.
constexpr int maxWordLength = 75;
constexpr int maxEncodedLineLength = 76;
constexpr int maxPlainLineLength = 78;
constexpr int maxLineLength = 998;
// "=?", "?Q?" or "?B?", "?=".
constexpr int wordOverhead = 7;
// The most one character takes in a word: four UTF-8 bytes in Q, or a
// double-byte character between ISO-2022-JP's escape sequences in B. A
// longer label would leave no room for some characters.
constexpr int maxCharacterCost = 12;
constexpr int maxFoldingLabelLength = maxWordLength - wordOverhead - maxCharacterCost;

inline bool isQLiteral(uchar c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ' ';
}

// Characters that put a word into the encoded region: those the charset
// writes in 8-bit bytes (all beyond ASCII, in every charset the folding
// encoder keeps), ESC, CR and LF.
inline bool isSpecialChar(ushort c)
{
    return c >= 0x80 || c == 27 || c == '\r' || c == '\n';
}

// ISO-2022-JP leaves each designation in force until the next one, and
// Qt's codec ends a text without going back to ASCII. Every word is read on
// its own, and after the last one the header goes on in ASCII, so each word
// must end in ASCII. The shifting ISO-2022 charsets (CN) likewise end a
// word shifted in.
void endIso2022InAscii(QByteArray &bytes)
{
    const int esc = bytes.lastIndexOf('\x1b');
    if (esc >= 0 && esc + 2 < bytes.size()) {
        const char a = bytes.at(esc + 1);
        const char b = bytes.at(esc + 2);
        const bool g0ToAscii = a == '(' && (b == 'B' || b == 'J');
        const bool g0Designation
            = a == '(' || (a == '$' && (b == '@' || b == 'A' || b == 'B' || b == '('));
        if (g0Designation && !g0ToAscii)
            bytes += "\x1b(B";
    }
    const int shiftOut = bytes.lastIndexOf('\x0e');
    if (shiftOut >= 0 && bytes.indexOf('\x0f', shiftOut) < 0)
        bytes += '\x0f';
}

// The charset a folded header is written in.
struct FoldingCharset {
    QTextCodec *codec = nullptr; // null: UTF-8 without Qt's codecs (at exit)
    QByteArray label;
    bool useQ = false;
    bool isUtf8 = false;
    bool isIso2022 = false;
};

FoldingCharset utf8FoldingCharset()
{
    FoldingCharset utf8;
    utf8.codec = QTextCodec::codecForMib(106);
    utf8.label = QByteArrayLiteral("UTF-8");
    utf8.isUtf8 = true;
    return utf8;
}

// The codec and label as encodeRFC2047String() chooses them, except that a
// label too long for a word gives UTF-8. @p regionBytes receives the
// region's bytes when the charset is UTF-8.
FoldingCharset chooseFoldingCharset(const QString &region, const QByteArray &charset,
                                    QByteArray &regionBytes)
{
    FoldingCharset chosen;
    bool ok = false;
    chosen.codec = resolveCharset(charset, ok);
    if (!ok || !chosen.codec) {
        chosen.codec = QTextCodec::codecForLocale();
        if (chosen.codec)
            chosen.label = chosen.codec->name();
    } else if (charset.isEmpty() || isUnsafeLabel(charset)) {
        chosen.label = chosen.codec->name();
    } else {
        chosen.label = charset;
    }
    bool useUtf8 = !chosen.codec || chosen.label.size() > maxFoldingLabelLength
        || !writesAsciiAsItself(chosen.codec);
    if (!useUtf8) {
        // Only the region meets the codec: the text outside it is ASCII.
        QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
        regionBytes = chosen.codec->fromUnicode(region.constData(), region.size(), &state);
        useUtf8 = state.invalidChars > 0;
        chosen.isUtf8 = chosen.codec->mibEnum() == 106;
    }
    if (useUtf8) {
        chosen = utf8FoldingCharset();
        // Without any codec (Qt deletes them at exit) UTF-8 still works.
        regionBytes = chosen.codec ? chosen.codec->fromUnicode(region) : region.toUtf8();
    }
    chosen.useQ = chosen.label.contains("8859-");
    chosen.isIso2022
        = !chosen.isUtf8 && chosen.codec && chosen.codec->name().toUpper().startsWith("ISO-2022");
    return chosen;
}

int encodedTextLength(const char *begin, const char *end, bool useQ)
{
    if (!useQ)
        return int((end - begin + 2) / 3 * 4);
    int length = 0;
    for (const char *p = begin; p != end; ++p)
        length += isQLiteral(uchar(*p)) ? 1 : 3;
    return length;
}

// Cuts the encoded region into words as the lines ask for them.
class RegionWords
{
public:
    RegionWords(const QString &region, const QByteArray &regionBytes, const FoldingCharset &charset)
        : m_region(region)
        , m_bytes(regionBytes)
        , m_charset(charset)
    { }

    bool atEnd() const
    {
        return m_charset.isUtf8 ? m_bytePos >= m_bytes.size() : m_pos >= m_region.size();
    }

    // Less room than this is not worth a word: a third of a full one.
    int minimumRoom() const
    {
        const int overhead = wordOverhead + m_charset.label.size();
        return overhead + (maxWordLength - overhead) / 3;
    }

    // The next word, of at most @p room characters; empty when not even
    // one character fits, unless @p force, which takes one anyway.
    QByteArray next(int room, bool force)
    {
        const int payload = room - wordOverhead - m_charset.label.size();
        return m_charset.isUtf8 ? nextUtf8(payload, force) : nextConverted(payload, force);
    }

private:
    void appendWord(QByteArray &word, const char *begin, const char *end) const
    {
        word.reserve(wordOverhead + m_charset.label.size()
                     + encodedTextLength(begin, end, m_charset.useQ));
        word += "=?";
        word += m_charset.label;
        if (m_charset.useQ) {
            word += "?Q?";
            appendQEncoded(word, begin, end);
        } else {
            word += "?B?";
            word += QByteArray::fromRawData(begin, int(end - begin)).toBase64();
        }
        word += "?=";
    }

    // UTF-8: cut the bytes converted once, never inside a sequence.
    QByteArray nextUtf8(int payload, bool force)
    {
        const char *const bytes = m_bytes.constData();
        const int size = m_bytes.size();
        const int begin = m_bytePos;
        int end = begin;
        if (m_charset.useQ) {
            for (int cost = 0; end < size; ++end) {
                cost += isQLiteral(uchar(bytes[end])) ? 1 : 3;
                if (cost > payload)
                    break;
            }
        } else {
            end = begin + int(std::min<qint64>(size - begin, std::max(payload, 0) / 4 * 3));
        }
        while (end > begin && end < size && (uchar(bytes[end]) & 0xC0) == 0x80)
            --end;
        if (end == begin) {
            if (!force)
                return QByteArray();
            for (++end; end < size && (uchar(bytes[end]) & 0xC0) == 0x80; ++end) { }
        }
        m_bytePos = end;
        QByteArray word;
        appendWord(word, bytes + begin, bytes + end);
        return word;
    }

    QByteArray convert(int begin, int end) const
    {
        QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
        QByteArray bytes
            = m_charset.codec->fromUnicode(m_region.constData() + begin, end - begin, &state);
        if (m_charset.isIso2022)
            endIso2022InAscii(bytes);
        return bytes;
    }

    // A code-point boundary at or before @p end and after @p begin, if any.
    int boundaryBefore(int begin, int end) const
    {
        if (end < m_region.size() && end > begin + 1 && m_region.at(end).isLowSurrogate()
            && m_region.at(end - 1).isHighSurrogate())
            --end;
        return end;
    }

    // Other charsets: each word is converted on its own, so that it starts
    // in the charset's initial state, and the longest prefix that fits is
    // found by bisection (a character takes at least one byte).
    QByteArray nextConverted(int payload, bool force)
    {
        const int begin = m_pos;
        const int left = m_region.size() - begin;
        const int maxBytes = m_charset.useQ ? payload : std::max(payload, 0) / 4 * 3;
        int good = begin;
        QByteArray goodBytes;
        int low = 1;
        int high = std::min(left, 2 * std::max(maxBytes, 0));
        while (low <= high) {
            const int mid = low + (high - low) / 2;
            const int end = boundaryBefore(begin, begin + mid);
            QByteArray bytes = convert(begin, end);
            if (encodedTextLength(bytes.constBegin(), bytes.constEnd(), m_charset.useQ)
                <= payload) {
                if (end > good) {
                    good = end;
                    goodBytes = std::move(bytes);
                }
                low = mid + 1;
            } else {
                high = mid - 1;
            }
        }
        if (good == begin) {
            if (!force)
                return QByteArray();
            good = begin + (m_region.at(begin).isHighSurrogate() && left > 1 ? 2 : 1);
            goodBytes = convert(begin, good);
        }
        m_pos = good;
        QByteArray word;
        appendWord(word, goodBytes.constBegin(), goodBytes.constEnd());
        return word;
    }

    const QString &m_region;
    const QByteArray &m_bytes;
    const FoldingCharset &m_charset;
    int m_pos = 0; // in m_region
    int m_bytePos = 0; // in m_bytes
};

// Writes the folded body line by line.
class FoldedWriter
{
public:
    FoldedWriter(int fieldNameLength, Codec::NewlineType newline, int sizeHint)
        : m_newline(newline == Codec::CrLf ? "\r\n" : "\n")
        , m_column(std::max(fieldNameLength, 0) + 2) // "FIELD: "
    {
        m_out.reserve(sizeHint);
    }

    // Plain @p word after the spaces @p spaces (none only at the start),
    // with @p trailing spaces after it that end the text. A fold goes
    // before those spaces, when the word would not fit otherwise: the run
    // moves to the next line whole, and the line it leaves ends where its
    // last word does.
    void plain(QStringView spaces, QStringView word, int trailing)
    {
        const int limit = m_lineHasWord ? maxEncodedLineLength : maxPlainLineLength;
        if (!m_out.isEmpty() && !word.isEmpty() && !spaces.isEmpty()
            && m_column + spaces.size() + word.size() + trailing > limit)
            fold();
        appendLatin1(spaces);
        appendLatin1(word);
    }

    // The encoded region, after the plain spaces @p spaces.
    void encoded(QStringView spaces, RegionWords &words)
    {
        bool first = true;
        while (!words.atEnd()) {
            const int separator = first ? int(spaces.size()) : 1;
            const int room = std::min(maxWordLength, maxEncodedLineLength - m_column - separator);
            // A sliver of a word at the end of a line helps no reader.
            QByteArray word;
            if (room >= words.minimumRoom() || m_out.isEmpty())
                word = words.next(room, false);
            if (word.isEmpty()) {
                // The spaces before the region go to the next line, the
                // first serving as the fold's; at the start of the body,
                // where a reader drops the fold's blank with the one after
                // the colon, and between words, the fold brings its own.
                const bool atStart = m_out.isEmpty();
                fold();
                if (first && !atStart && !spaces.isEmpty()) {
                    appendLatin1(spaces);
                } else {
                    m_out += ' ';
                    m_column = 1;
                    if (first)
                        appendLatin1(spaces);
                }
                // A line that holds nothing but its fold's space takes a
                // word however long its first character is.
                word = words.next(std::min(maxWordLength, maxEncodedLineLength - m_column), true);
            } else if (first) {
                appendLatin1(spaces);
            } else {
                m_out += ' ';
                ++m_column;
            }
            m_out += word;
            m_column += word.size();
            m_lineHasWord = true;
            first = false;
        }
    }

    QByteArray take() { return std::move(m_out); }

private:
    void fold()
    {
        m_out += m_newline;
        m_column = 0;
        m_lineHasWord = false;
    }

    void appendLatin1(QStringView text)
    {
        const int start = m_out.size();
        m_out.resize(start + text.size());
        char *out = m_out.data() + start;
        for (const QChar c : text)
            *out++ = char(c.unicode());
        m_column += int(text.size());
    }

    QByteArray m_out;
    const char *const m_newline;
    int m_column;
    bool m_lineHasWord = false;
};

struct PlainWord {
    int spacesBegin; // the spaces before the word
    int begin;
    int end;
};

// Spaces that end the text after its last plain word, which stay on that
// word's line.
int trailingSpaces(const QVector<PlainWord> &words, int i)
{
    if (i + 2 != words.size())
        return 0;
    const PlainWord &last = words.last();
    return last.begin == last.end ? last.end - last.spacesBegin : 0;
}

QByteArray foldHeader(const QString &text, const QVector<PlainWord> &words, int firstEncoded,
                      int lastEncoded, const FoldingCharset &charset, const QString &region,
                      const QByteArray &regionBytes, int fieldNameLength,
                      Codec::NewlineType newline)
{
    const QStringView all(text);
    FoldedWriter writer(fieldNameLength, newline, text.size() + text.size() / 2 + 16);
    const auto plain = [&](int i) {
        const PlainWord &w = words.at(i);
        writer.plain(all.mid(w.spacesBegin, w.begin - w.spacesBegin),
                     all.mid(w.begin, w.end - w.begin), trailingSpaces(words, i));
    };
    const int plainBefore = firstEncoded < 0 ? int(words.size()) : firstEncoded;
    for (int i = 0; i < plainBefore; ++i)
        plain(i);
    if (firstEncoded < 0)
        return writer.take();
    RegionWords regionWords(region, regionBytes, charset);
    const PlainWord &first = words.at(firstEncoded);
    writer.encoded(all.mid(first.spacesBegin, first.begin - first.spacesBegin), regionWords);
    for (int i = lastEncoded + 1; i < words.size(); ++i)
        plain(i);
    return writer.take();
}

} // namespace

QByteArray encodeRFC2047Header(const QString &headerText, const QByteArray &charset,
                               int fieldNameLength, Codec::NewlineType newline)
{
    if (headerText.isEmpty())
        return QByteArray();
    fieldNameLength = std::max(fieldNameLength, 0);

    // The text as words between runs of spaces; a word of spaces only ends
    // the text when it ends in spaces.
    QVector<PlainWord> words;
    int firstEncoded = -1;
    int lastEncoded = -1;
    const QChar *const chars = headerText.constData();
    const int size = headerText.size();
    for (int i = 0; i < size;) {
        PlainWord word;
        word.spacesBegin = i;
        while (i < size && chars[i] == QLatin1Char(' '))
            ++i;
        word.begin = i;
        bool special = false;
        for (; i < size && chars[i] != QLatin1Char(' '); ++i) {
            const ushort c = chars[i].unicode();
            // A plain "=?" would read as the start of an encoded-word.
            special = special || isSpecialChar(c)
                || (c == '=' && i + 1 < size && chars[i + 1] == QLatin1Char('?'));
        }
        word.end = i;
        // A plain word must fit on a line of its own.
        const int ownLine = word.spacesBegin == 0 ? fieldNameLength + 2 : 1;
        special = special || ownLine + (word.end - word.begin) > maxLineLength;
        if (special) {
            if (firstEncoded < 0)
                firstEncoded = words.size();
            lastEncoded = words.size();
        }
        words.append(word);
    }

    QString region;
    QByteArray regionBytes;
    FoldingCharset chosen;
    if (firstEncoded >= 0) {
        // White space after the last encoded word would be dropped by a
        // reader, unless it goes into the word.
        bool onlyWhiteSpaceAfter = true;
        for (int i = words.at(lastEncoded).end; i < size && onlyWhiteSpaceAfter; ++i)
            onlyWhiteSpaceAfter
                = chars[i].unicode() < 0x80 && isWhiteSpace(char(chars[i].unicode()));
        if (onlyWhiteSpaceAfter)
            lastEncoded = words.size() - 1;
        const int regionBegin = words.at(firstEncoded).begin;
        const int regionEnd = words.at(lastEncoded).end;
        region = headerText.mid(regionBegin, regionEnd - regionBegin);
        chosen = chooseFoldingCharset(region, charset, regionBytes);
    }
    QByteArray folded = foldHeader(headerText, words, firstEncoded, lastEncoded, chosen, region,
                                   regionBytes, fieldNameLength, newline);
    if (firstEncoded < 0 || chosen.isUtf8)
        return folded;

    // Some charsets keep state from one word into the next (SCSU's
    // windows), while a reader converts adjacent words of one charset
    // together; what would not read back is written in UTF-8.
    QByteArray unfolded = unfoldHeader(folded);
    if (folded.startsWith(newline == Codec::CrLf ? "\r\n" : "\n"))
        unfolded.remove(0, 1);
    if (decodeRFC2047String(unfolded, nullptr, QByteArrayLiteral("UTF-8")) == headerText)
        return folded;
    chosen = utf8FoldingCharset();
    regionBytes = chosen.codec ? chosen.codec->fromUnicode(region) : region.toUtf8();
    return foldHeader(headerText, words, firstEncoded, lastEncoded, chosen, region, regionBytes,
                      fieldNameLength, newline);
}

} // namespace Palvo
