// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Name-to-codec resolution of TevCharsetsPrivate.
#include "charsets/tevcharsets_p.h"

#include "charsets/codecnametables_p.h"
#include "charsets/tevusasciitextcodec_p.h"

#include <QTextCodec>

#include <atomic>
#include <cstring>
#include <iterator>

namespace {

using charsets::NamePair;

// Linear search in which the first matching row wins. Rows point at string literals, so the result
// stays valid; nullptr means no row matched.
const char *findTarget(const NamePair *begin, const NamePair *end, const QByteArray &name)
{
    for (const NamePair *row = begin; row != end; ++row) {
        // Lengths must agree first, which keeps memcmp inside both buffers and makes the match
        // whole and case-sensitive.
        if (int(std::strlen(row->name)) == name.size()
            && std::memcmp(row->name, name.constData(), size_t(name.size())) == 0)
            return row->target;
    }
    return nullptr;
}

template<typename Table> const char *findTarget(const Table &table, const QByteArray &name)
{
    return findTarget(std::data(table), std::data(table) + std::size(table), name);
}

// storeCached() recognises the locale's entry by the address of this one object, so callers must
// pass this reference on and not a copy.
const QByteArray &localeKey()
{
    static const QByteArray key = QByteArrayLiteral("->locale<-");
    return key;
}

// Bumped whenever a cache is made or loses entries, so that the per-thread
// memos below can tell theirs is still good without touching the shared
// cache or its lock.
std::atomic<quint64> cacheGeneration {0};

// Names each thread found in the shared cache, one per slot of a small
// table indexed by a hash of the name. A hit reads the generation and
// nothing else that another thread writes.
struct ThreadMemo {
    static constexpr int size = 64;
    const TevCharsetsPrivate *owner = nullptr;
    quint64 generation = 0;
    struct Entry {
        QByteArray name;
        QTextCodec *codec = nullptr;
    } entries[size];
};
thread_local ThreadMemo threadMemo;

ThreadMemo *currentMemo(const TevCharsetsPrivate *owner)
{
    ThreadMemo &memo = threadMemo;
    const quint64 generation = cacheGeneration.load(std::memory_order_acquire);
    if (memo.owner != owner || memo.generation != generation) {
        for (ThreadMemo::Entry &entry : memo.entries)
            entry = ThreadMemo::Entry();
        memo.owner = owner;
        memo.generation = generation;
    }
    return &memo;
}

ThreadMemo::Entry &memoSlot(ThreadMemo *memo, const QByteArray &name)
{
    quint32 h = 2166136261u;
    for (const char c : name)
        h = (h ^ uchar(c)) * 16777619u;
    return memo->entries[(h ^ (h >> 16)) % ThreadMemo::size];
}

QTextCodec *findInMemo(const TevCharsetsPrivate *owner, const QByteArray &name)
{
    const ThreadMemo::Entry &entry = memoSlot(currentMemo(owner), name);
    if (entry.codec && entry.name.size() == name.size()
        && std::memcmp(entry.name.constData(), name.constData(), size_t(name.size())) == 0)
        return entry.codec;
    return nullptr;
}

void rememberInMemo(const TevCharsetsPrivate *owner, const QByteArray &name, QTextCodec *codec)
{
    memoSlot(currentMemo(owner), name) = {name, codec};
}

inline bool isAsciiAlnum(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

inline char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

// How Qt compares a name with a codec's names: ASCII letters and digits
// only, case folded, up to a NUL.
QByteArray qtLooseForm(const char *name)
{
    QByteArray form;
    for (const char *p = name; *p; ++p) {
        if (isAsciiAlnum(*p))
            form += asciiLower(*p);
    }
    return form;
}

// How ICU compares names, which Qt asks first for names under
// icuNameLimit bytes: as Qt does, but a zero that does not follow a digit
// and that a digit follows is dropped.
QByteArray icuLooseForm(const char *name)
{
    QByteArray form;
    bool afterDigit = false;
    for (const char *p = name; *p; ++p) {
        const char c = *p;
        if (!isAsciiAlnum(c)) {
            afterDigit = false;
            continue;
        }
        if (c == '0') {
            if (!afterDigit && p[1] >= '0' && p[1] <= '9')
                continue;
        } else {
            afterDigit = c >= '1' && c <= '9';
        }
        form += asciiLower(c);
    }
    return form;
}

// ICU turns away names this long, so Qt then matches them loosely itself.
constexpr size_t icuNameLimit = 60;

// Names Qt answers by their exact spelling, before any loose matching.
bool isExactlyMatchedByQt(const char *name)
{
    static const char *const names[] = {"CP949", "Apple Roman",   "windows-874-2000", "windows-874",
                                        "MS874", "x-windows-874", "ISO 8859-11"};
    for (const char *exact : names) {
        if (std::strcmp(exact, name) == 0)
            return true;
    }
    return false;
}

} // namespace

TevCharsetsPrivate::TevCharsetsPrivate(TevCharsets *owner)
    : owner(owner)
    , asciiCodec(new TevUsAsciiTextCodec) // Qt's codec registry owns it from here
{
    codecCache.reserve(43);
    static_assert(codecCacheCapacity > 0);
    cacheGeneration.fetch_add(1, std::memory_order_acq_rel);
}

TevCharsetsPrivate::~TevCharsetsPrivate() = default;

bool TevCharsetsPrivate::isCached(const QByteArray &name) const
{
    std::shared_lock<std::shared_mutex> lock(codecCacheLock);
    return codecCache.contains(name);
}

// The count includes the locale's entry once that is stored.
int TevCharsetsPrivate::cacheSize() const
{
    std::shared_lock<std::shared_mutex> lock(codecCacheLock);
    return codecCache.size();
}

void TevCharsetsPrivate::clearCodecCache()
{
    std::unique_lock<std::shared_mutex> lock(codecCacheLock);
    codecCache.clear();
    codecCacheBytes = 0;
    cacheGeneration.fetch_add(1, std::memory_order_acq_rel);
    std::lock_guard<std::mutex> guard(looseLock);
    looseAnswers.clear();
}

void TevCharsetsPrivate::plantCached(const QByteArray &name, QTextCodec *codec)
{
    std::unique_lock<std::shared_mutex> lock(codecCacheLock);
    if (!codecCache.contains(name))
        codecCacheBytes += name.size();
    codecCache.insert(name, codec);
    cacheGeneration.fetch_add(1, std::memory_order_acq_rel);
}

// The lock ends with the call, so after a miss another thread may add the key before the caller
// stores its own answer.
QTextCodec *TevCharsetsPrivate::findCached(const QByteArray &key) const
{
    std::shared_lock<std::shared_mutex> lock(codecCacheLock);
    const auto it = codecCache.constFind(key);
    return it == codecCache.constEnd() ? nullptr : it.value();
}

QTextCodec *TevCharsetsPrivate::storeCached(const QByteArray &key, QTextCodec *codec)
{
    std::unique_lock<std::shared_mutex> lock(codecCacheLock);
    const auto it = codecCache.constFind(key);
    if (it != codecCache.constEnd())
        return it.value();
    // The locale's entry fixes the first answer for good, so it always has
    // room; the locale key cannot come from a name, which is never empty.
    const int others = codecCache.size() - int(codecCache.contains(localeKey()));
    if (&key == &localeKey()) {
        codecCache.insert(key, codec);
    } else if (others < codecCacheCapacity
               && codecCacheBytes + key.size() <= codecCacheBytesCapacity) {
        codecCache.insert(key, codec);
        codecCacheBytes += key.size();
    } else {
        return codec;
    }
    lock.unlock();
    if (codec)
        rememberInMemo(this, &key == &localeKey() ? QByteArray() : key, codec);
    return codec;
}

QTextCodec *TevCharsetsPrivate::askQt(const QByteArray &name)
{
    // Qt reads the name up to a NUL, as the forms do.
    const char *const text = name.constData();
    if (isExactlyMatchedByQt(text)) {
        qtQueries.fetch_add(1, std::memory_order_relaxed);
        return QTextCodec::codecForName(name);
    }
    // ICU, which Qt asks first, does not keep names; Qt's own loose matches
    // it keeps. Two names alike in both forms get one answer, so only the
    // first reaches Qt. An answer is kept only for a form that one of the
    // codec's own names has: that bounds what is kept here too.
    const QByteArray form = qtLooseForm(text);
    QByteArray key = form;
    if (std::strlen(text) < icuNameLimit) {
        const QByteArray icu = icuLooseForm(text);
        key += icu == key ? QByteArray("|") : '|' + icu;
    }
    {
        std::lock_guard<std::mutex> guard(looseLock);
        if (QTextCodec *codec = looseAnswers.value(key))
            return codec;
    }
    qtQueries.fetch_add(1, std::memory_order_relaxed);
    QTextCodec *codec = QTextCodec::codecForName(name);
    if (!codec)
        return nullptr;
    bool ownForm = qtLooseForm(codec->name().constData()) == form;
    if (!ownForm) {
        const QList<QByteArray> aliases = codec->aliases();
        for (const QByteArray &alias : aliases) {
            if (qtLooseForm(alias.constData()) == form) {
                ownForm = true;
                break;
            }
        }
    }
    if (ownForm) {
        std::lock_guard<std::mutex> guard(looseLock);
        looseAnswers.insert(key, codec);
    }
    return codec;
}

QTextCodec *TevCharsetsPrivate::codecForName(const QString &name)
{
    bool ok;
    return codecForName(name, ok);
}

// An unknown name still yields the Latin-1 codec, so ok is what tells a match from the fallback.
QTextCodec *TevCharsetsPrivate::codecForName(const QString &name, bool &ok)
{
    // These two lower-case spellings usually label GB18030 text in mail.
    if (name == QLatin1String("gb2312") || name == QLatin1String("gbk")) {
        ok = true;
        return QTextCodec::codecForName("gb18030");
    }
    if (QTextCodec *codec = lookupCodec(name.toLatin1())) {
        ok = true;
        return codec;
    }
    ok = false;
    return QTextCodec::codecForName("iso-8859-1");
}

QTextCodec *TevCharsetsPrivate::lookupCodec(const QByteArray &name, Route *route)
{
    const auto found = [&](Route how, QTextCodec *codec) {
        if (route)
            *route = how;
        return codec;
    };
    const auto store
        = [&](Route how, QTextCodec *codec) { return found(how, storeCached(name, codec)); };

    if (name.isEmpty()) {
        if (QTextCodec *codec = findInMemo(this, name))
            return found(Route::Cache, codec);
        if (QTextCodec *codec = findCached(localeKey())) {
            rememberInMemo(this, name, codec);
            return found(Route::Cache, codec);
        }
        // Fixed at the first request: a later locale change does not reach
        // us, and of two threads asking at once the first to store wins.
        return found(Route::Locale, storeCached(localeKey(), QTextCodec::codecForLocale()));
    }

    if (name.size() > maxCharsetNameSize)
        return found(Route::None, nullptr);
    if (QTextCodec *codec = findInMemo(this, name))
        return found(Route::Cache, codec);
    if (QTextCodec *codec = findCached(name)) {
        rememberInMemo(this, name, codec);
        return found(Route::Cache, codec);
    }

    if (isAsciiName(name))
        return store(Route::AsciiCodec, asciiCodec);
    if (QTextCodec *codec = askQt(name))
        return store(Route::QtUnchanged, codec);

    QByteArray lower = name.toLower();
    bool changed = false;
    if (lower.endsWith("_charset")) {
        lower.chop(8);
        changed = true;
    }
    if (lower.startsWith("x-")) {
        lower.remove(0, 2);
        changed = true;
    }
    if (lower.isEmpty())
        return found(Route::None, nullptr);

    if (changed) {
        if (QTextCodec *codec = askQt(lower))
            return store(Route::QtStripped, codec);
    }
    if (const char *replacement = findTarget(charsets::codecNameAliases, lower)) {
        if (QTextCodec *codec = QTextCodec::codecForName(replacement))
            return store(Route::AliasTable, codec);
    }
    if (const char *substitute = findTarget(charsets::codecSubstitutes, lower)) {
        if (QTextCodec *codec = QTextCodec::codecForName(substitute))
            return store(Route::SubstituteTable, codec);
    }
    return found(Route::None, nullptr);
}

// Ignores case but compares whole names: qstrnicmp gets both lengths, so a mere prefix of a
// candidate does not match.
bool TevCharsetsPrivate::isAsciiName(const QByteArray &name) const
{
    const auto matches = [&name](const QByteArray &candidate) {
        return qstrnicmp(name.constData(), name.size(), candidate.constData(), candidate.size())
            == 0;
    };
    if (matches(asciiCodec->name()))
        return true;
    const QList<QByteArray> aliases = asciiCodec->aliases();
    for (const QByteArray &alias : aliases) {
        if (matches(alias))
            return true;
    }
    return false;
}
