// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#ifndef PALVO_TEVCHARSETS_H
#define PALVO_TEVCHARSETS_H

#include <palvo/palvo_export.h>

#include <QtCore/QByteArray>
#include <QtCore/QChar>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

/**
 * @file
 * The character-set service: a catalogue of 46 encodings with translated
 * descriptions grouped by script, resolution of encoding names and their
 * aliases to Qt text codecs (with a built-in "US-ASCII" codec), and HTML
 * character references.
 */

class QTextCodec;
class TevCharsetsPrivate;

/**
 * The character-set service.
 *
 * Use the one process-wide object returned by charsets(). Every member may
 * be called from any number of threads at once: the codec cache is behind a
 * read-write lock and the script groups are built once under a one-time
 * guard. The entity functions are static and use no state.
 *
 * User-visible texts are translated with QCoreApplication::translate() in
 * the context "TevCharsets". The library installs its own catalogues for
 * them once the application object exists, English first and then the
 * system language's: the file locale/LANGUAGE/LC_MESSAGES/palvo5_qt.qm in
 * the user's data directory ($XDG_DATA_HOME, by default ~/.local/share),
 * else in the directories of $XDG_DATA_DIRS in order (by default
 * /usr/local/share, /usr/share), both read through QStandardPaths;
 * relative directories are skipped. A library installed under another prefix needs PREFIX/share in
 * XDG_DATA_DIRS. Without a catalogue the texts stay in English.
 *
 * Every QTextCodec returned belongs to Qt's codec registry; never delete one.
 * Apart from the US-ASCII codec they are Qt's own, which under Qt 6 come
 * from Core5Compat and differ from Qt 5's in places: Qt 6's UTF-8 codec
 * writes U+FFFD for an unpaired surrogate where Qt 5's writes "?", its
 * UTF-16 and UTF-32 codecs write no byte-order mark unless asked and read
 * an incomplete last unit as U+FFFD where Qt 5's drop it, and its TSCII
 * codec reads the byte 0xFC as U+0BB1 U+0BCD, Qt 5's as U+0BB1 U+0B82.
 */
class PALVO_EXPORT TevCharsets
{
public:
    /** Prefer charsets(); a second object keeps caches of its own. */
    TevCharsets();
    virtual ~TevCharsets();

    /**
     * The process-wide object, built on first use (thread-safe) and
     * destroyed at process exit.
     * @return the object; nullptr once it has been destroyed
     */
    static TevCharsets *charsets();

    /**
     * The 46 catalogue names ("ISO 8859-1", "cp 1252", "sjis", ...), sorted
     * case-sensitively by UTF-16 code units (upper case first).
     */
    QStringList availableEncodingNames() const;

    /**
     * One description per catalogue name, "Script ( name )" with the script
     * translated, sorted case-sensitively. Translated anew on every call.
     */
    QStringList descriptiveEncodingNames() const;

    /**
     * The translated description of @p encoding, "Script ( encoding )".
     * @return for a name that is not in the catalogue (matched exactly,
     *         case included): "Other encoding (encoding)", translated
     */
    QString descriptionForEncoding(const QString &encoding) const;

    /**
     * Takes the encoding name back out of a description: the text between
     * the last "(" and the last ")" after it, trimmed of white space.
     * @return without "(": @p descriptiveName trimmed; with a "(" but no
     *         ")" after it: the text after the "(", untrimmed. The result is
     *         not checked against the catalogue.
     */
    QString encodingForName(const QString &descriptiveName) const;

    /**
     * The catalogue grouped by script: each list holds the translated script
     * name followed by its encodings in catalogue order. Built at the first
     * call, in the language then installed, and returned unchanged after.
     */
    QList<QStringList> encodingsByScript() const;

    /**
     * The text codec for @p name, or ISO-8859-1 when nothing resolves it.
     * The names "gb2312" and "gbk", exactly so written, give Qt's GB18030
     * codec without touching the cache, since mail so labelled is usually
     * GB18030; any other name is converted with QString::toLatin1() and
     * resolved as codecForNameOrNull() does. An empty name gives the
     * locale's codec (fixed at the first such request).
     * @return nullptr only if Qt has no codec for "gb18030" or
     *         "iso-8859-1" itself
     */
    QTextCodec *codecForName(const QString &name) const;

    /**
     * As codecForName(const QString &), and sets @p ok to false when the
     * ISO-8859-1 fallback was returned, true otherwise.
     */
    QTextCodec *codecForName(const QString &name, bool &ok) const;

    /**
     * The text codec for @p name: Qt's codec of that name, the built-in
     * US-ASCII codec, Qt's codec after dropping an "x-" prefix or a
     * "_charset" suffix, or one found through the tables of alternative
     * names and of substitutes. The alternative names include the labels of
     * the WHATWG Encoding Standard and the names that Python's codecs and
     * email package write ("big5_tw", "cp949") where Qt lacks them.
     * Successful lookups are cached by the exact bytes of @p name, up to 2048
     * names and 256 KiB: mail names a few dozen charsets and Qt with the alias
     * tables knows a few hundred spellings, so only a flood of loosely matched
     * spellings ("u-t_f.8", ...) fills it. A name without room is resolved anew
     * on every request, which gives the same codec unless the application
     * registers codecs with Qt in between. Qt itself keeps every spelling it
     * matches loosely; the library hands it only the first of the spellings
     * that read alike (letters and digits, case folded), so that what Qt keeps
     * stays bounded too. A name longer than 256 bytes names no codec. An empty
     * name gives the locale's codec, fixed at the first request; it always has
     * room in the cache. Thread-safe; a repeated lookup takes no lock.
     *
     * Under Qt 6 a loosely matched spelling of 60 bytes or more (beyond what
     * ICU reads) resolves only to a codec that the process has already made,
     * by asking for it under a name Qt knows: before the first UTF-8 lookup,
     * for example, a long spelling of "utf-8" resolves to nothing. Qt 5
     * makes its built-in codecs, UTF-8 and ISO-8859-1 among them, at the
     * first lookup, so there such a spelling of those resolves at once.
     * @return the codec; nullptr when nothing resolves the name
     */
    QTextCodec *codecForNameOrNull(const QByteArray &name) const;

    /**
     * The character of one reference without "&" and ";": a case-sensitive
     * entity name ("amp", "eacute"), a decimal ("#38", also "&#38") or a
     * hexadecimal ("#x26", "#X26") number.
     * @return the character; QChar(0) when @p str is no reference, its
     *         number does not parse, or the number lies outside 1 to 0xFFFF
     *         (a single QChar cannot hold more)
     */
    static QChar fromEntity(const QString &str);

    /**
     * The character of the longest reference, at most 8 characters, at the
     * start of @p str; its length goes to @p len.
     * @return the character; QChar(0) with @p len 0 when no prefix is a
     *         reference, or when the longest numeric prefix names a number
     *         below 0 or beyond 0xFFFF (no shorter prefix is then tried)
     */
    static QChar fromEntity(const QString &str, int &len);

    /**
     * The hexadecimal numeric reference of @p ch, in lower case: "&#x41;"
     * for "A", "&#x20ac;" for U+20AC. resolveEntities() reads it back for
     * every code unit but U+0000 (and fromEntity() its inner part, "#x41").
     * It is a valid HTML or XML reference only for the characters those
     * allow: not for U+0000, other control characters or a lone surrogate.
     */
    static QString toEntity(const QChar &ch);

    /**
     * @p text with every reference "&...;" that fromEntity() resolves
     * replaced by its character; a numeric reference from U+10000 to
     * U+10FFFF becomes its surrogate pair. A replaced character is not read
     * again ("&amp;lt;" gives "&lt;"). Unresolved references stay as they
     * are.
     */
    static QString resolveEntities(const QString &text);

private:
    Q_DISABLE_COPY(TevCharsets)
    friend class TevCharsetsPrivate;
    TevCharsetsPrivate *const d;
};

#endif // PALVO_TEVCHARSETS_H
