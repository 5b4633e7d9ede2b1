// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Internal to Palvo; not installed.
#ifndef PALVO_TEVCHARSETS_P_H
#define PALVO_TEVCHARSETS_P_H

#include <palvo/palvo_export.h>
#include <palvo/tevcharsets.h>

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <atomic>
#include <mutex>
#include <shared_mutex>

class QTextCodec;
class TevUsAsciiTextCodec;

// The lookup state of TevCharsets. Its codecForName() overloads are part of
// the library's ABI, and the palvo tool reports lookupCodec()'s route; the
// rest of the class stays hidden.
class TevCharsetsPrivate
{
public:
    // Which step of lookupCodec() produced a codec (reported by the tool).
    enum class Route {
        None, // nothing resolved the name
        Cache, // an earlier lookup of the same bytes
        Locale, // empty name: the locale's codec
        AsciiCodec, // the built-in US-ASCII codec
        QtUnchanged, // Qt knows the name as given
        QtStripped, // Qt knows it without "_charset" / "x-"
        AliasTable, // through the table of alternative names
        SubstituteTable, // through the table of close substitutes
    };

    explicit TevCharsetsPrivate(TevCharsets *owner);
    ~TevCharsetsPrivate();

    static TevCharsetsPrivate *get(const TevCharsets *charsets) { return charsets->d; }

    // "gb2312" and "gbk" (exactly) give GB18030; an unresolved name gives
    // ISO-8859-1, with ok set to false.
    PALVO_EXPORT QTextCodec *codecForName(const QString &name);
    PALVO_EXPORT QTextCodec *codecForName(const QString &name, bool &ok);

    // The cached lookup; nullptr when nothing resolves the name.
    QTextCodec *lookupCodec(const QByteArray &name) { return lookupCodec(name, nullptr); }
    PALVO_EXPORT QTextCodec *lookupCodec(const QByteArray &name, Route *route);

    bool isAsciiName(const QByteArray &name) const;

    // For tests and benchmarks: whether @p name has a cache entry, how many
    // there are, a way to forget every entry so that the full search runs
    // again, and one to plant an entry, replacing any.
    bool isCached(const QByteArray &name) const;
    int cacheSize() const;
    void clearCodecCache();
    void plantCached(const QByteArray &name, QTextCodec *codec);
    // How many names the lookups have handed to QTextCodec::codecForName().
    int qtQueryCount() const { return qtQueries.load(std::memory_order_relaxed); }

    // The cache holds at most this many names besides the locale's entry.
    // Mail names a few dozen charsets and Qt with the alias tables knows a
    // few hundred spellings, so real traffic never fills it; a header of
    // endless loosely matched spellings ("u-t_f.8", ...) stops at a few
    // hundred kilobytes, and each name beyond is resolved anew, at the cost
    // of the uncached search.
    static constexpr int codecCacheCapacity = 2048;
    // And at most this many bytes of names, besides.
    static constexpr qint64 codecCacheBytesCapacity = 256 * 1024;

    // No registered name or alias comes near this length: a longer name
    // resolves to nothing without a search.
    static constexpr int maxCharsetNameSize = 256;

    TevCharsets *owner;
    TevUsAsciiTextCodec *asciiCodec;
    // Built once, at the first encodingsByScript().
    QList<QStringList> scriptGroups;
    std::once_flag scriptGroupsOnce;

private:
    // Readers share the lock; a miss resolves the name unlocked and takes
    // it exclusively only to store the result.
    mutable std::shared_mutex codecCacheLock;
    QHash<QByteArray, QTextCodec *> codecCache;

    qint64 codecCacheBytes = 0;

    // Qt keeps every spelling it matched loosely, without bound; spellings
    // alike in the forms Qt and ICU compare reach Qt once (see askQt()).
    std::atomic<int> qtQueries {0};
    std::mutex looseLock;
    QHash<QByteArray, QTextCodec *> looseAnswers;

    QTextCodec *findCached(const QByteArray &key) const;
    QTextCodec *askQt(const QByteArray &name);
    // Stores @p codec under @p key unless another thread stored one first
    // or the cache is full; returns the codec the name now stands for.
    QTextCodec *storeCached(const QByteArray &key, QTextCodec *codec);

    Q_DISABLE_COPY(TevCharsetsPrivate)
};

#endif // PALVO_TEVCHARSETS_P_H
