// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Fuzzes the character-set service: codec lookup by arbitrary names, the
// US-ASCII codec, and the HTML entity functions.
//
// The payload serves as a charset name (bytes and Latin-1 text) and, read as
// UTF-8, as text for the entity functions. Entity results are compared with
// plain implementations written from the documented rules (a linear scan of
// the entity table instead of the perfect hash, QString::toInt for numbers,
// a character-by-character resolver).
#include "fuzzutil.h"

#include <palvo/tevcharsets.h>

#include "charsets/entitytable_p.h"
#include "charsets/tevcharsets_p.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QTextCodec>

#include <cstdint>
#include <cstring>

namespace {

qint64 referenceName(const QString &name)
{
    const QByteArray bytes = name.toLatin1();
    for (const entities::EntityRow &row : entities::entityTable) {
        // A name holding a unit beyond Latin-1 turns into "?" and matches
        // nothing; the table holds ASCII letters and digits only.
        if (bytes.size() == row.length && !std::memcmp(bytes.constData(), row.name, row.length)
            && !bytes.contains('?'))
            return row.codePoint;
    }
    return -1;
}

// The value a reference names: a number as written (any int), a table
// code point, or -1 for no reference. *numeric tells which form it was.
qint64 referenceValue(const QString &s, bool *numeric)
{
    *numeric = false;
    if (s.isEmpty())
        return -1;
    const int at = s.at(0) == QLatin1Char('&') ? 1 : 0;
    if (at < s.size() && s.at(at) == QLatin1Char('#') && at + 1 < s.size()) {
        *numeric = true;
        bool ok = false;
        int number;
        if (s.at(at + 1) == QLatin1Char('x') || s.at(at + 1) == QLatin1Char('X'))
            number = s.mid(at + 2).toInt(&ok, 16);
        else
            number = s.mid(at + 1).toInt(&ok, 10);
        return ok ? qint64(number) : -1;
    }
    return referenceName(s);
}

// One reference: no QChar stands for a number below 0 or above U+FFFF.
QChar referenceFromEntity(const QString &s)
{
    bool numeric;
    const qint64 v = referenceValue(s, &numeric);
    return v > 0 && v <= 0xFFFF ? QChar(ushort(v)) : QChar(0);
}

QChar referenceFromEntityPrefix(const QString &s, int &len)
{
    for (len = qMin(s.size(), 8); len > 0; --len) {
        bool numeric;
        const qint64 v = referenceValue(s.left(len), &numeric);
        if (v == 0 || v == -1)
            continue;
        if (v < 0 || v > 0xFFFF) {
            len = 0;
            return QChar(0);
        }
        return QChar(ushort(v));
    }
    len = 0;
    return QChar(0);
}

// Code points beyond U+FFFF become a surrogate pair; scanning resumes after
// what was inserted.
QString referenceResolve(QString t)
{
    int amp = -1;
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c == QLatin1Char('&')) {
            amp = i;
        } else if (c == QLatin1Char(';') && amp >= 0) {
            const int start = amp;
            amp = -1;
            if (i - start < 2)
                continue;
            bool numeric;
            const qint64 v = referenceValue(t.mid(start + 1, i - start - 1), &numeric);
            QString replacement;
            if (v > 0 && v <= 0xFFFF) {
                replacement = QChar(ushort(v));
            } else if (numeric && v > 0xFFFF && v <= 0x10FFFF) {
                const char32_t cp = char32_t(v);
                replacement = QString::fromUcs4(&cp, 1);
            } else {
                continue;
            }
            t.replace(start, i - start + 1, replacement);
            i = start + replacement.size() - 1;
        }
    }
    return t;
}

void fuzzEntities(const QString &text)
{
    fuzz::check(TevCharsets::fromEntity(text) == referenceFromEntity(text),
                "fromEntity differs from the plain lookup", text.toUtf8());
    int len = -1;
    const QChar prefix = TevCharsets::fromEntity(text, len);
    int refLen = -1;
    const QChar refPrefix = referenceFromEntityPrefix(text, refLen);
    fuzz::check(prefix == refPrefix && len == refLen, "longest-prefix fromEntity differs",
                text.toUtf8());
    fuzz::check(len >= 0 && len <= qMin(text.size(), 8), "fromEntity len out of range",
                text.toUtf8());
    fuzz::check(TevCharsets::resolveEntities(text) == referenceResolve(text),
                "resolveEntities differs from the plain resolver", text.toUtf8());

    if (!text.isEmpty()) {
        const QChar c = text.at(0);
        const QString e = TevCharsets::toEntity(c);
        fuzz::check(e == QString::asprintf("&#x%x;", unsigned(c.unicode())), "toEntity form",
                    text.toUtf8());
        fuzz::check(c.isNull() || TevCharsets::resolveEntities(e) == QString(c),
                    "toEntity does not read back", text.toUtf8());
    }
}

void fuzzLookup(const QByteArray &name)
{
    TevCharsets *charsets = TevCharsets::charsets();
    TevCharsetsPrivate *d = TevCharsetsPrivate::get(charsets);
    // The cache is bounded: a long run fills it and then exercises the
    // full cache; it is emptied only to compare uncached lookups below.
    const int sizeBefore = d->cacheSize();
    fuzz::check(sizeBefore <= TevCharsetsPrivate::codecCacheCapacity + 1,
                "the codec cache grew past its capacity", name);

    TevCharsetsPrivate::Route route;
    QTextCodec *first = d->lookupCodec(name, &route);
    QTextCodec *again = charsets->codecForNameOrNull(name);
    fuzz::check(first == again, "a cached lookup differs from the first one", name);
    // The empty name stands for the locale's codec, cached under its own key.
    const QByteArray key = name.isEmpty() ? QByteArray("->locale<-") : name;
    if (first) {
        if (sizeBefore < TevCharsetsPrivate::codecCacheCapacity || name.isEmpty())
            fuzz::check(d->isCached(key), "a successful lookup left no cache entry", name);
        if (qHash(name) % 16 == 0) {
            d->clearCodecCache();
            fuzz::check(d->lookupCodec(name) == first, "an uncached lookup differs", name);
        }
    } else {
        fuzz::check(!d->isCached(key), "a failed lookup was cached", name);
    }

    const QString text = QString::fromLatin1(name);
    bool ok = false;
    QTextCodec *codec = charsets->codecForName(text, ok);
    if (text == QLatin1String("gb2312") || text == QLatin1String("gbk")) {
        fuzz::check(ok && codec == QTextCodec::codecForName("gb18030"), "gb shortcut");
    } else {
        QTextCodec *expected = charsets->codecForNameOrNull(text.toLatin1());
        fuzz::check(ok == (expected != nullptr), "codecForName ok flag", name);
        fuzz::check(codec == (ok ? expected : QTextCodec::codecForName("iso-8859-1")),
                    "codecForName result", name);
    }
    fuzz::check(charsets->codecForName(text) == codec, "the two codecForName forms differ", name);

    // Catalogue queries with arbitrary text never fail, they fall back.
    (void)charsets->descriptionForEncoding(text);
    (void)charsets->encodingForName(text);
    (void)charsets->encodingForName(QString::fromUtf8(name));
}

// The library's own codec: one output unit per input unit, "?" for every
// unit beyond ASCII (or NUL when asked), and each of them counted.
void fuzzUsAscii(const QByteArray &bytes, const QString &text)
{
    QTextCodec *ascii = TevCharsets::charsets()->codecForNameOrNull("US-ASCII");
    fuzz::check(ascii && ascii->mibEnum() == 3, "the US-ASCII codec is missing");

    QTextCodec::ConverterState state;
    const QString decoded = ascii->toUnicode(bytes.constData(), bytes.size(), &state);
    int invalid = 0;
    fuzz::check(decoded.size() == bytes.size(), "US-ASCII decode changed the length", bytes);
    for (int i = 0; i < bytes.size(); ++i) {
        const auto b = quint8(bytes[i]);
        invalid += b >= 0x80;
        fuzz::check(decoded.at(i).unicode() == (b < 0x80 ? b : '?'), "US-ASCII decode unit", bytes);
    }
    fuzz::check(state.invalidChars == invalid, "US-ASCII invalid count", bytes);

    QTextCodec::ConverterState nullState(QTextCodec::ConvertInvalidToNull);
    const QByteArray encoded = ascii->fromUnicode(text.constData(), text.size(), &nullState);
    fuzz::check(encoded.size() == text.size(), "US-ASCII encode changed the length", bytes);
    invalid = 0;
    for (int i = 0; i < text.size(); ++i) {
        const ushort u = text.at(i).unicode();
        invalid += u > 127;
        fuzz::check(quint8(encoded[i]) == (u <= 127 ? u : 0), "US-ASCII encode unit", bytes);
    }
    fuzz::check(nullState.invalidChars == invalid, "US-ASCII encode invalid count", bytes);
}

// The catalogue takes no input, so it is checked once: every name has its
// description, every description gives its name back, and the script
// groups hold each name once.
void checkCatalogue()
{
    TevCharsets *charsets = TevCharsets::charsets();
    const QStringList names = charsets->availableEncodingNames();
    const QStringList descriptions = charsets->descriptiveEncodingNames();
    fuzz::check(names.size() == descriptions.size(), "a description per catalogue name");
    for (const QString &d : descriptions)
        fuzz::check(names.contains(charsets->encodingForName(d)), "description without its name",
                    d.toUtf8());
    for (const QString &n : names)
        fuzz::check(descriptions.contains(charsets->descriptionForEncoding(n)),
                    "name without its description", n.toUtf8());
    QStringList grouped;
    for (const QStringList &script : charsets->encodingsByScript())
        grouped += script.mid(1);
    grouped.sort();
    fuzz::check(grouped == names, "the script groups are not the catalogue");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::MessageTrap::install();
    checkCatalogue();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    if (size > 1 << 16)
        return -1;
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const QString text = QString::fromUtf8(bytes);

    fuzzEntities(text);
    fuzzEntities(QString::fromLatin1(bytes));
    // Names of any length: mail can declare a charset of kilobytes, and
    // what the caches keep of such names must stay bounded.
    fuzzLookup(bytes);
    fuzzUsAscii(bytes, text);
    return 0;
}
