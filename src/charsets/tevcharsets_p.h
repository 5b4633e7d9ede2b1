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

    // For tests and benchmarks: whether @p name has a cache entry, and a way
    // to forget every entry so that the full search runs again.
    bool isCached(const QByteArray &name) const { return codecCache.contains(name); }
    void clearCodecCache() { codecCache.clear(); }

    QHash<QByteArray, QTextCodec *> codecCache;
    TevCharsets *owner;
    TevUsAsciiTextCodec *asciiCodec;
    QList<QStringList> scriptGroups;

private:
    Q_DISABLE_COPY(TevCharsetsPrivate)
};

#endif // PALVO_TEVCHARSETS_P_H
