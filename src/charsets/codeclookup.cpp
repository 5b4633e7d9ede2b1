// Name-to-codec resolution of TevCharsetsPrivate.
#include "charsets/tevcharsets_p.h"

#include "charsets/codecnametables_p.h"
#include "charsets/tevusasciitextcodec_p.h"

#include <QtCore/QTextCodec>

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

} // namespace

TevCharsetsPrivate::TevCharsetsPrivate(TevCharsets *owner)
    : owner(owner)
    , asciiCodec(new TevUsAsciiTextCodec) // Qt's codec registry owns it from here
{
    codecCache.reserve(43);
    static_assert(codecCacheCapacity > 0);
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

// Drops the locale's entry too, so the next empty name asks Qt for the locale's codec afresh.
void TevCharsetsPrivate::clearCodecCache()
{
    std::unique_lock<std::shared_mutex> lock(codecCacheLock);
    codecCache.clear();
}

// Unlike storeCached(), this replaces an existing entry and ignores the capacity.
void TevCharsetsPrivate::plantCached(const QByteArray &name, QTextCodec *codec)
{
    std::unique_lock<std::shared_mutex> lock(codecCacheLock);
    codecCache.insert(name, codec);
}

// The lock ends with the call, so after a miss another thread may add the key before the caller
// stores its own answer.
QTextCodec *TevCharsetsPrivate::findCached(const QByteArray &key) const
{
    std::shared_lock<std::shared_mutex> lock(codecCacheLock);
    const auto it = codecCache.constFind(key);
    return it == codecCache.constEnd() ? nullptr : it.value();
}

// Looks again under the exclusive lock because two threads can miss in findCached() together; the
// later one is given the codec that the first stored.
QTextCodec *TevCharsetsPrivate::storeCached(const QByteArray &key, QTextCodec *codec)
{
    std::unique_lock<std::shared_mutex> lock(codecCacheLock);
    const auto it = codecCache.constFind(key);
    if (it != codecCache.constEnd())
        return it.value();
    // The locale's entry fixes the first answer for good, so it always has
    // room; the locale key cannot come from a name, which is never empty.
    const int others = codecCache.size() - int(codecCache.contains(localeKey()));
    if (&key == &localeKey() || others < codecCacheCapacity)
        codecCache.insert(key, codec);
    // With the cache full the codec is still returned, but the name has to be resolved again next
    // time.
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

// Goes from exact to approximate matches and stops at the first hit. Hits are stored under the
// name as requested, so "X-SJIS" and "sjis" take separate entries; failures are not stored. A
// repeated request reports Route::Cache, whichever step answered first.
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
        if (QTextCodec *codec = findCached(localeKey()))
            return found(Route::Cache, codec);
        // Fixed at the first request: a later locale change does not reach
        // us, and of two threads asking at once the first to store wins.
        return found(Route::Locale, storeCached(localeKey(), QTextCodec::codecForLocale()));
    }

    if (QTextCodec *codec = findCached(name))
        return found(Route::Cache, codec);

    // Comes before Qt's lookup so that our own codec answers to these names whatever else is
    // registered for them.
    if (isAsciiName(name))
        return store(Route::AsciiCodec, asciiCodec);
    if (QTextCodec *codec = QTextCodec::codecForName(name))
        return store(Route::QtUnchanged, codec);

    QByteArray lower = name.toLower();
    // Lower-casing alone does not count as a change: Qt ignores case in codec names, so asking
    // again would fail again.
    bool changed = false;
    // The suffix goes before the prefix: "X-SJIS_charset" becomes "x-sjis", then "sjis".
    if (lower.endsWith("_charset")) {
        lower.chop(8);
        changed = true;
    }
    if (lower.startsWith("x-")) {
        lower.remove(0, 2);
        changed = true;
    }
    // A name such as "x-" ends here as unknown; it must not pass for an empty request, which means
    // the locale.
    if (lower.isEmpty())
        return found(Route::None, nullptr);

    if (changed) {
        if (QTextCodec *codec = QTextCodec::codecForName(lower))
            return store(Route::QtStripped, codec);
    }
    // If Qt lacks the replacement as well, the search goes on with the stripped name, not with the
    // replacement.
    if (const char *replacement = findTarget(charsets::codecNameAliases, lower)) {
        if (QTextCodec *codec = QTextCodec::codecForName(replacement))
            return store(Route::AliasTable, codec);
    }
    // A substitute is a different encoding, such as "koi8-r" for "koi8-u", so some characters may
    // decode wrongly; hence its place at the end.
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
