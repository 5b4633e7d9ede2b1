// Name-to-codec resolution of TevCharsetsPrivate and its two tables.
#include "charsets/tevcharsets_p.h"

#include "charsets/tevusasciitextcodec_p.h"

#include <QtCore/QTextCodec>

#include <cstring>
#include <iterator>

namespace {

struct NamePair {
    const char *name;
    const char *target; // handed to Qt as it stands, never looked up again
};

// Alternative names seen in mail and in X11 font registries, matched
// against the lower-cased request. The "us-ascii" and "ascii" rows are
// shadowed by the US-ASCII codec, which is tried first.
constexpr NamePair codecNameAliases[] = {
    {"iso-ir-111", "koi8-r"},
    {"koi unified", "koi8-r"},
    {"us-ascii", "iso 8859-1"},
    {"usascii", "iso 8859-1"},
    {"ascii", "iso 8859-1"},
    {"unicode-1-1-utf-7", "utf-7"},
    {"ucs2", "iso-10646-ucs-2"},
    {"iso10646-1", "iso-10646-ucs-2"},
    {"gb18030.2000-1", "gb18030"},
    {"gb18030.2000-0", "gb18030"},
    {"gbk-0", "gbk"},
    {"gb2312", "gbk"},
    {"gb2312.1980-0", "gbk"},
    {"big5-0", "big5"},
    {"euc-kr", "euckr"},
    {"cp 949", "windows-949"},
    {"euc-jp", "eucjp"},
    {"jisx0201.1976-0", "eucjp"},
    {"jisx0208.1983-0", "eucjp"},
    {"jisx0208.1990-0", "eucjp"},
    {"jisx0208.1997-0", "eucjp"},
    {"jisx0212.1990-0", "eucjp"},
    {"jisx0213.2000-1", "eucjp"},
    {"jisx0213.2000-2", "eucjp"},
    {"shift_jis", "sjis"},
    {"shift-jis", "sjis"},
    {"sjis", "sjis"},
    {"iso-2022-jp", "jis7"},
    {"windows850", "ibm850"},
    {"windows866", "ibm866"},
    {"windows-850", "ibm850"},
    {"windows-866", "ibm866"},
    {"cp-10000", "apple roman"},
    {"thai-tis620", "iso 8859-11"},
    {"windows-874", "ibm874"},
    {"windows874", "ibm874"},
    {"cp-874", "ibm874"},
    {"ksc5601.1987-0", "euckr"},
    {"ks_c_5601-1987", "euckr"},
    {"mac-roman", "apple roman"},
    {"macintosh", "apple roman"},
    {"mac", "apple roman"},
    {"csiso2022jp", "iso-2022-jp"},
};
static_assert(std::size(codecNameAliases) == 43, "43 alternative names");

// Last resort when Qt lacks the requested codec: a close relative.
constexpr NamePair codecSubstitutes[] = {
    {"cp1250", "iso-8859-2"},   {"koi8-r", "iso-8859-5"},         {"koi8-u", "koi8-r"},
    {"pt 154", "windows-1251"}, {"paratype-154", "windows-1251"}, {"pt-154", "windows-1251"},
};
static_assert(std::size(codecSubstitutes) == 6, "6 substitutes");

const char *findTarget(const NamePair *begin, const NamePair *end, const QByteArray &name)
{
    for (const NamePair *row = begin; row != end; ++row) {
        if (int(std::strlen(row->name)) == name.size()
            && std::memcmp(row->name, name.constData(), size_t(name.size())) == 0)
            return row->target;
    }
    return nullptr;
}

template<std::size_t N> const char *findTarget(const NamePair (&table)[N], const QByteArray &name)
{
    return findTarget(table, table + N, name);
}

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
}

TevCharsetsPrivate::~TevCharsetsPrivate() = default;

QTextCodec *TevCharsetsPrivate::codecForName(const QString &name)
{
    bool ok;
    return codecForName(name, ok);
}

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
    const auto store = [&](Route how, QTextCodec *codec) {
        codecCache.insert(name, codec);
        return found(how, codec);
    };

    if (name.isEmpty()) {
        const auto it = codecCache.constFind(localeKey());
        if (it != codecCache.constEnd())
            return found(Route::Cache, it.value());
        // Fixed at the first request: a later locale change does not reach us.
        QTextCodec *codec = QTextCodec::codecForLocale();
        codecCache.insert(localeKey(), codec);
        return found(Route::Locale, codec);
    }

    const auto it = codecCache.constFind(name);
    if (it != codecCache.constEnd())
        return found(Route::Cache, it.value());

    if (isAsciiName(name))
        return store(Route::AsciiCodec, asciiCodec);
    if (QTextCodec *codec = QTextCodec::codecForName(name))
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
        if (QTextCodec *codec = QTextCodec::codecForName(lower))
            return store(Route::QtStripped, codec);
    }
    if (const char *replacement = findTarget(codecNameAliases, lower)) {
        if (QTextCodec *codec = QTextCodec::codecForName(replacement))
            return store(Route::AliasTable, codec);
    }
    if (const char *substitute = findTarget(codecSubstitutes, lower)) {
        if (QTextCodec *codec = QTextCodec::codecForName(substitute))
            return store(Route::SubstituteTable, codec);
    }
    return found(Route::None, nullptr);
}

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
