// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#include <palvo/tevcharsets.h>

#include "charsets/tevcharsets_p.h"
#include "charsets/tevusasciitextcodec_p.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QGlobalStatic>

#include <cstring>
#include <iterator>
#include <mutex>

namespace {

// Answers questions about text encodings from one fixed catalogue of encoding names and
// translatable script names, and hands codec lookups on to the TevCharsetsPrivate it owns. The two
// name lists and the single description walk the catalogue and translate on each call. The
// grouping by script is built once and kept in the private object. encodingForName() undoes the
// descriptive form by taking the text between the last parentheses. All users of charsets() share
// one instance, created at first use.
struct TranslatableText {
    const char *source;
    const char *disambiguation;
};

// The encoding name is untranslated: it is shown to users and also compared byte for byte by
// descriptionForEncoding(), so respelling one changes which requests match.
struct CatalogueRow {
    const char *encodingName;
    // QT_TRANSLATE_NOOP3 expands to a braced pair of source and disambiguation, which initialises
    // this member.
    TranslatableText scriptName;
};

// Row order fixes the order of the groups of encodingsByScript() and of
// the encodings within each group.
constexpr CatalogueRow encodingCatalogue[] = {
    {"ISO 8859-1",
     QT_TRANSLATE_NOOP3("TevCharsets", "Western European", "@item Text character set")},
    {"ISO 8859-15",
     QT_TRANSLATE_NOOP3("TevCharsets", "Western European", "@item Text character set")},
    {"ISO 8859-14",
     QT_TRANSLATE_NOOP3("TevCharsets", "Western European", "@item Text character set")},
    {"cp 1252", QT_TRANSLATE_NOOP3("TevCharsets", "Western European", "@item Text character set")},
    {"IBM850", QT_TRANSLATE_NOOP3("TevCharsets", "Western European", "@item Text character set")},
    {"ISO 8859-2",
     QT_TRANSLATE_NOOP3("TevCharsets", "Central European", "@item Text character set")},
    {"ISO 8859-3",
     QT_TRANSLATE_NOOP3("TevCharsets", "Central European", "@item Text character set")},
    {"ISO 8859-4", QT_TRANSLATE_NOOP3("TevCharsets", "Baltic", "@item Text character set")},
    {"ISO 8859-13", QT_TRANSLATE_NOOP3("TevCharsets", "Baltic", "@item Text character set")},
    {"ISO 8859-16",
     QT_TRANSLATE_NOOP3("TevCharsets", "South-Eastern Europe", "@item Text character set")},
    {"cp 1250", QT_TRANSLATE_NOOP3("TevCharsets", "Central European", "@item Text character set")},
    {"cp 1254", QT_TRANSLATE_NOOP3("TevCharsets", "Turkish", "@item Text character set")},
    {"cp 1257", QT_TRANSLATE_NOOP3("TevCharsets", "Baltic", "@item Text character set")},
    {"KOI8-R", QT_TRANSLATE_NOOP3("TevCharsets", "Cyrillic", "@item Text character set")},
    {"ISO 8859-5", QT_TRANSLATE_NOOP3("TevCharsets", "Cyrillic", "@item Text character set")},
    {"cp 1251", QT_TRANSLATE_NOOP3("TevCharsets", "Cyrillic", "@item Text character set")},
    {"KOI8-U", QT_TRANSLATE_NOOP3("TevCharsets", "Cyrillic", "@item Text character set")},
    {"IBM866", QT_TRANSLATE_NOOP3("TevCharsets", "Cyrillic", "@item Text character set")},
    {"Big5", QT_TRANSLATE_NOOP3("TevCharsets", "Chinese Traditional", "@item Text character set")},
    {"Big5-HKSCS",
     QT_TRANSLATE_NOOP3("TevCharsets", "Chinese Traditional", "@item Text character set")},
    {"GB18030",
     QT_TRANSLATE_NOOP3("TevCharsets", "Chinese Simplified", "@item Text character set")},
    {"GBK", QT_TRANSLATE_NOOP3("TevCharsets", "Chinese Simplified", "@item Text character set")},
    {"GB2312", QT_TRANSLATE_NOOP3("TevCharsets", "Chinese Simplified", "@item Text character set")},
    {"EUC-KR", QT_TRANSLATE_NOOP3("TevCharsets", "Korean", "@item Text character set")},
    {"windows-949", QT_TRANSLATE_NOOP3("TevCharsets", "Korean", "@item Text character set")},
    {"sjis", QT_TRANSLATE_NOOP3("TevCharsets", "Japanese", "@item Text character set")},
    {"ISO-2022-JP", QT_TRANSLATE_NOOP3("TevCharsets", "Japanese", "@item Text character set")},
    {"EUC-JP", QT_TRANSLATE_NOOP3("TevCharsets", "Japanese", "@item Text character set")},
    {"ISO 8859-7", QT_TRANSLATE_NOOP3("TevCharsets", "Greek", "@item Text character set")},
    {"cp 1253", QT_TRANSLATE_NOOP3("TevCharsets", "Greek", "@item Text character set")},
    {"ISO 8859-6", QT_TRANSLATE_NOOP3("TevCharsets", "Arabic", "@item Text character set")},
    {"cp 1256", QT_TRANSLATE_NOOP3("TevCharsets", "Arabic", "@item Text character set")},
    {"ISO 8859-8", QT_TRANSLATE_NOOP3("TevCharsets", "Hebrew", "@item Text character set")},
    {"ISO 8859-8-I", QT_TRANSLATE_NOOP3("TevCharsets", "Hebrew", "@item Text character set")},
    {"cp 1255", QT_TRANSLATE_NOOP3("TevCharsets", "Hebrew", "@item Text character set")},
    {"ISO 8859-9", QT_TRANSLATE_NOOP3("TevCharsets", "Turkish", "@item Text character set")},
    {"TIS620", QT_TRANSLATE_NOOP3("TevCharsets", "Thai", "@item Text character set")},
    {"ISO 8859-11", QT_TRANSLATE_NOOP3("TevCharsets", "Thai", "@item Text character set")},
    {"UTF-8", QT_TRANSLATE_NOOP3("TevCharsets", "Unicode", "@item Text character set")},
    {"UTF-16", QT_TRANSLATE_NOOP3("TevCharsets", "Unicode", "@item Text character set")},
    {"utf7", QT_TRANSLATE_NOOP3("TevCharsets", "Unicode", "@item Text character set")},
    {"ucs2", QT_TRANSLATE_NOOP3("TevCharsets", "Unicode", "@item Text character set")},
    {"ISO 10646-UCS-2", QT_TRANSLATE_NOOP3("TevCharsets", "Unicode", "@item Text character set")},
    {"windows-1258", QT_TRANSLATE_NOOP3("TevCharsets", "Other", "@item Text character set")},
    {"IBM874", QT_TRANSLATE_NOOP3("TevCharsets", "Other", "@item Text character set")},
    {"TSCII", QT_TRANSLATE_NOOP3("TevCharsets", "Other", "@item Text character set")},
};
// Adding or removing a row means changing this number too.
static_assert(std::size(encodingCatalogue) == 46, "the catalogue has 46 encodings");

// The table holds source texts only, so the translation happens here at call time. Context, source
// and disambiguation must all equal what QT_TRANSLATE_NOOP3 marked, or Qt finds no translation and
// returns the source text.
QString scriptName(const CatalogueRow &row)
{
    return QCoreApplication::translate("TevCharsets", row.scriptName.source,
                                       row.scriptName.disambiguation);
}

// Constructed at the first access, even when several threads race for it, and destroyed at program
// exit.
Q_GLOBAL_STATIC(TevCharsets, theCharsets)

} // namespace

// The private object receives this pointer while the constructor is still running, so it may keep
// the pointer but not yet rely on d.
TevCharsets::TevCharsets()
    : d(new TevCharsetsPrivate(this))
{ }

TevCharsets::~TevCharsets()
{
    delete d;
}

TevCharsets *TevCharsets::charsets()
{
    // Q_GLOBAL_STATIC yields nullptr once the object has been destroyed.
    return theCharsets();
}

QStringList TevCharsets::availableEncodingNames() const
{
    QStringList names;
    names.reserve(int(std::size(encodingCatalogue)));
    for (const CatalogueRow &row : encodingCatalogue)
        names.append(QString::fromUtf8(row.encodingName));
    // Compares by code unit, not by locale or number: "ISO 8859-13" comes before "ISO 8859-2", and
    // "UTF-8" before "cp 1250".
    names.sort(Qt::CaseSensitive);
    return names;
}

QStringList TevCharsets::descriptiveEncodingNames() const
{
    QStringList names;
    names.reserve(int(std::size(encodingCatalogue)));
    for (const CatalogueRow &row : encodingCatalogue) {
        // The disambiguation differs from the one in descriptionForEncoding(), so translators see
        // two entries and the two texts may differ in a translation.
        const QString format = QCoreApplication::translate(
            "TevCharsets", "%1 ( %2 )", "@item Text encoding: %1 character set, %2 encoding");
        // The two-argument arg() fills both places in one pass, so a "%2" inside a translated
        // script name would not be replaced. An example is "Cyrillic ( ISO 8859-5 )".
        names.append(format.arg(scriptName(row), QString::fromUtf8(row.encodingName)));
    }
    // Sorted after translation, so the order depends on the current language and not on the
    // catalogue.
    names.sort(Qt::CaseSensitive);
    return names;
}

// Only the exact catalogue spelling is recognised, with no alias lookup: "GBK" gives "Chinese
// Simplified ( GBK )", while "gbk" gives "Other encoding (gbk)".
QString TevCharsets::descriptionForEncoding(const QString &encoding) const
{
    const QByteArray utf8 = encoding.toUtf8();
    for (const CatalogueRow &row : encodingCatalogue) {
        // strcmp() stops at the first NUL, so the length check is what rejects a request such as
        // "GBK" followed by a NUL and more text.
        if (std::strcmp(row.encodingName, utf8.constData()) != 0
            || int(std::strlen(row.encodingName)) != utf8.size())
            continue;
        const QString format = QCoreApplication::translate("TevCharsets", "%1 ( %2 )",
                                                           "@item %1 character set, %2 encoding");
        return format.arg(scriptName(row), encoding);
    }
    return QCoreApplication::translate("TevCharsets", "Other encoding (%1)", "@item").arg(encoding);
}

// Takes "Cyrillic ( ISO 8859-5 )" back to "ISO 8859-5", and "Other encoding (foo)" to "foo". Text
// without "(" is taken to be a bare encoding name. The result is not checked against the
// catalogue.
QString TevCharsets::encodingForName(const QString &descriptiveName) const
{
    // The last "(" counts, so that a translated script name may contain parentheses of its own.
    const int open = descriptiveName.lastIndexOf(QLatin1Char('('));
    if (open < 0)
        return descriptiveName.trimmed();
    const QString inside = descriptiveName.mid(open + 1);
    const int close = inside.lastIndexOf(QLatin1Char(')'));
    if (close < 0)
        return inside;
    return inside.left(close).trimmed();
}

QList<QStringList> TevCharsets::encodingsByScript() const
{
    // Concurrent first callers wait until one of them has built the list; after that it is only
    // read, which needs no lock. The script names keep the language that was current at the first
    // call.
    std::call_once(d->scriptGroupsOnce, [this] {
        QList<QStringList> groups;
        for (const CatalogueRow &row : encodingCatalogue) {
            const QString script = scriptName(row);
            const QString encoding = QString::fromUtf8(row.encodingName);
            bool placed = false;
            // Rows of one script need not be adjacent: "cp 1250" joins the group that "ISO 8859-2"
            // opened, although Baltic rows stand between them.
            for (QStringList &group : groups) {
                // The first element of a group is its translated script name, so two scripts
                // translated alike would share a group.
                if (group.first() == script) {
                    group.append(encoding);
                    placed = true;
                    break;
                }
            }
            if (!placed)
                groups.append(QStringList {script, encoding});
        }
        d->scriptGroups = groups;
    });
    // Returns an implicitly shared copy, so a caller that changes its list leaves the stored one
    // alone.
    return d->scriptGroups;
}

// The result alone does not tell a fallback from a real match; callers who care use the overload
// with ok.
QTextCodec *TevCharsets::codecForName(const QString &name) const
{
    return d->codecForName(name);
}

QTextCodec *TevCharsets::codecForName(const QString &name, bool &ok) const
{
    return d->codecForName(name, ok);
}

// For callers that must notice an unknown name: they get nullptr here instead of the ISO-8859-1
// fallback of codecForName().
QTextCodec *TevCharsets::codecForNameOrNull(const QByteArray &name) const
{
    return d->lookupCodec(name);
}
