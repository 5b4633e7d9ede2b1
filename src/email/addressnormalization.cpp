#include <palvo/tevemailaddress.h>

#include "email/addressparser_p.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QStringBuilder>

namespace TevEmailAddress {

namespace {

// Embeddings and overrides let a display name reorder the text that follows
// it on screen. U+202C (pop) is harmless alone and stays.
QString stripEmbeddingsAndOverrides(QString name)
{
    name.remove(QChar(0x202A));
    name.remove(QChar(0x202B));
    name.remove(QChar(0x202D));
    name.remove(QChar(0x202E));
    return name;
}

QString addQuoteEscapes(const QString &text)
{
    if (text.isEmpty())
        return QString();
    QString escaped;
    escaped.reserve(2 * text.size());
    const QChar *const chars = text.constData();
    const int size = text.size();
    for (int i = 0; i < size; ++i) {
        const QChar ch = chars[i];
        if (ch == QLatin1Char('\\')) {
            // An existing escape pair passes through unchanged.
            escaped.append(ch);
            if (i + 1 < size)
                escaped.append(chars[++i]);
        } else if (ch == QLatin1Char('"')) {
            escaped.append(QLatin1Char('\\'));
            escaped.append(ch);
        } else {
            escaped.append(ch);
        }
    }
    return escaped;
}

using DomainConversion = QString (*)(const QString &);

// Rewrites every address of a list in normal form; the domain goes through
// convertAddrSpec and, with decodeWords, display name and comment through
// RFC 2047 decoding first.
QString normalizeAddressList(const QString &addresses, DomainConversion convertAddrSpec)
{
    if (addresses.isEmpty())
        return addresses;

    const QStringList entries = splitAddressList(addresses);
    QStringList normalized;
    normalized.reserve(entries.size());
    QByteArray displayName;
    QByteArray addrSpec;
    QByteArray comment;
    for (const QString &entry : entries) {
        if (entry.isEmpty())
            continue;
        if (parseAddressBytes(entry.toUtf8(), displayName, addrSpec, comment, false) != Valid)
            continue;
        normalized.append(normalizedAddress(QString::fromUtf8(displayName),
                                            convertAddrSpec(QString::fromUtf8(addrSpec)),
                                            QString::fromUtf8(comment)));
    }
    return normalized.join(QLatin1String(", "));
}

} // namespace

QString normalizedAddress(const QString &displayName, const QString &addrSpec,
                          const QString &comment)
{
    const QString name = stripEmbeddingsAndOverrides(displayName);
    if (name.isEmpty() && comment.isEmpty())
        return addrSpec;
    if (comment.isEmpty()) {
        const QString quoted
            = name.startsWith(QLatin1Char('"')) ? name : quoteNameIfNecessary(name);
        return quoted % QLatin1String(" <") % addrSpec % QLatin1Char('>');
    }
    if (name.isEmpty())
        return quoteNameIfNecessary(comment) % QLatin1String(" <") % addrSpec % QLatin1Char('>');
    return name % QLatin1String(" (") % comment % QLatin1String(") <") % addrSpec
        % QLatin1Char('>');
}

QString quoteNameIfNecessary(const QString &name)
{
    // Built once, thread-safely (a function-local static); matching a const
    // expression from several threads is safe.
    static const QRegularExpression nameNeedsQuotingPattern(
        QStringLiteral("[^ 0-9A-Za-z\\x{0080}-\\x{FFFF}]"));

    if (name.isEmpty())
        return name;
    const QChar quote = QLatin1Char('"');
    if (name.startsWith(quote) && name.endsWith(quote)) {
        const QString inner = name.size() >= 2 ? name.mid(1, name.size() - 2) : QString();
        return quote % addQuoteEscapes(inner) % quote;
    }
    if (name.indexOf(nameNeedsQuotingPattern) != -1)
        return quote % addQuoteEscapes(name) % quote;
    return name;
}

QString fromIdn(const QString &addrSpec)
{
    const int at = addrSpec.lastIndexOf(QLatin1Char('@'));
    if (at < 0)
        return addrSpec;
    const QString domain = QUrl::fromAce(addrSpec.mid(at + 1).toLatin1());
    if (domain.isEmpty())
        return QString();
    return addrSpec.leftRef(at + 1) % domain;
}

QString toIdn(const QString &addrSpec)
{
    const int at = addrSpec.lastIndexOf(QLatin1Char('@'));
    if (at < 0)
        return addrSpec;
    const QString domain = QString::fromLatin1(QUrl::toAce(addrSpec.mid(at + 1)).constData());
    if (domain.isEmpty())
        return addrSpec;
    return addrSpec.leftRef(at + 1) % domain;
}

QString normalizeAddressesAndEncodeIdn(const QString &addresses)
{
    return normalizeAddressList(addresses, toIdn);
}

} // namespace TevEmailAddress
