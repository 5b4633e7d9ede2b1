// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#include <palvo/tevemailaddress.h>

#include "email/addressparser_p.h"
#include "startup/logging_p.h"

#include <algorithm>

namespace TevEmailAddress {

namespace {

// The parser also fills in a display name and a comment, which are discarded here. Callers differ
// only in @p takeFirstOnly, which is handed on to the parser.
QByteArray addrSpecOf(const QByteArray &address, QString &errorMessage, bool takeFirstOnly)
{
    QByteArray displayName;
    QByteArray addrSpec;
    QByteArray comment;
    const EmailParseResult result
        = parseAddressBytes(address, displayName, addrSpec, comment, takeFirstOnly);
    if (result == Valid) {
        errorMessage = QString();
        return addrSpec;
    }
    // Empty input gives an empty result but leaves errorMessage as the caller passed it, so a
    // reused string may still hold an earlier message.
    if (result != EmptyInput) {
        errorMessage = emailParseResultToString(result);
        qCDebug(PALVO_LOG) << "Input:" << address << "\nError:" << errorMessage;
    }
    return QByteArray();
}

} // namespace

QByteArray extractEmailAddress(const QByteArray &address, QString &errorMessage)
{
    return addrSpecOf(address, errorMessage, false);
}

QByteArray extractEmailAddress(const QByteArray &address)
{
    QString errorMessage;
    return extractEmailAddress(address, errorMessage);
}

QString extractEmailAddress(const QString &address, QString &errorMessage)
{
    return textOf(extractEmailAddress(address.toUtf8(), errorMessage));
}

QString extractEmailAddress(const QString &address)
{
    QString errorMessage;
    return extractEmailAddress(address, errorMessage);
}

QByteArray firstEmailAddress(const QByteArray &addresses, QString &errorMessage)
{
    return addrSpecOf(addresses, errorMessage, true);
}

QByteArray firstEmailAddress(const QByteArray &addresses)
{
    QString errorMessage;
    return firstEmailAddress(addresses, errorMessage);
}

QString firstEmailAddress(const QString &addresses, QString &errorMessage)
{
    return textOf(firstEmailAddress(addresses.toUtf8(), errorMessage));
}

QString firstEmailAddress(const QString &addresses)
{
    QString errorMessage;
    return firstEmailAddress(addresses, errorMessage);
}

namespace {

// extractEmailAddressAndName(), also telling where in @p mail the separating
// "@" stands (-1 for none): compareEmail() folds case only after it.
bool extractMailAndName(const QString &address, QString &mail, QString &name, int &separator)
{
    name.clear();
    mail.clear();
    separator = -1;

    const QChar *const text = address.constData();
    const int size = address.size();

    // The separating "@" is the first one outside quoted strings and comments.
    // In a quoted string a backslash escapes the character after it, so an
    // escaped quote does not end the string.
    int at = -1;
    {
        int commentNesting = 0;
        bool inQuotes = false;
        for (int i = 0; i < size && at < 0; ++i) {
            const QChar ch = text[i];
            if (inQuotes && commentNesting == 0 && ch == QLatin1Char('\\'))
                ++i;
            else if (ch == QLatin1Char('('))
                ++commentNesting;
            else if (ch == QLatin1Char(')'))
                --commentNesting;
            else if (ch == QLatin1Char('"') && commentNesting == 0)
                inQuotes = !inQuotes;
            else if (ch == QLatin1Char('@') && commentNesting == 0 && !inQuotes)
                at = i;
        }
    }

    if (at > 0) {
        // Backwards from the "@": the local part until a "<" is passed, then
        // the name. Inserting each character at the front would make the scan
        // quadratic, so both are gathered reversed ("in front" is the end)
        // and turned round once afterwards.
        bool insideComment = false;
        bool inQuotes = false;
        bool pastAngle = false;
        for (int i = at - 1; i >= 0; --i) {
            const QChar ch = text[i];
            if (insideComment) {
                if (ch == QLatin1Char('(')) {
                    insideComment = false;
                    if (!name.isEmpty())
                        name.append(QLatin1Char(' '));
                } else {
                    name.append(ch);
                }
            } else if (inQuotes) {
                // A backslash escapes the character after it, as read from
                // the left: the parity of the run of backslashes before this
                // character decides, and the run's pairs are escaped
                // backslashes. The run is taken in one step, so a long one
                // costs no more than its length.
                int run = 0;
                while (run < i && text[i - 1 - run] == QLatin1Char('\\'))
                    ++run;
                const bool escaped = run % 2 == 1;
                if (!escaped && ch == QLatin1Char('"')) {
                    inQuotes = false;
                } else {
                    if (escaped || ch != QLatin1Char('\\'))
                        name.append(ch);
                    name.append(QString(run / 2, QLatin1Char('\\')));
                    i -= run;
                }
            } else if (ch == QLatin1Char(',')) {
                break;
            } else if (pastAngle) {
                if (ch == QLatin1Char('"'))
                    inQuotes = true;
                else
                    name.append(ch);
            } else if (ch == QLatin1Char(')')) {
                if (!name.isEmpty())
                    name.append(QLatin1Char(' '));
                insideComment = true;
            } else if (ch == QLatin1Char('<')) {
                pastAngle = true;
            } else if (ch != QLatin1Char(' ')) {
                mail.append(ch);
            }
        }
        std::reverse(name.begin(), name.end());
        std::reverse(mail.begin(), mail.end());

        name = name.simplified();
        mail = mail.simplified();
        if (mail.isEmpty())
            return false;
        // The local part is simplified already, so the final simplification
        // below leaves everything up to the "@" where it is.
        separator = mail.size();
        mail.append(QLatin1Char('@'));

        // Forwards from the "@": the domain until a ">" is passed, then more
        // of the name.
        insideComment = false;
        inQuotes = false;
        pastAngle = false;
        int commentNesting = 0;
        for (int i = at + 1; i < size; ++i) {
            const QChar ch = text[i];
            if (insideComment) {
                if (ch == QLatin1Char(')')) {
                    if (--commentNesting == 0) {
                        insideComment = false;
                        if (!name.isEmpty())
                            name.append(QLatin1Char(' '));
                    } else {
                        name.append(ch);
                    }
                } else {
                    name.append(ch);
                    if (ch == QLatin1Char('('))
                        ++commentNesting;
                }
            } else if (inQuotes) {
                if (ch == QLatin1Char('"'))
                    inQuotes = false;
                else if (ch != QLatin1Char('\\'))
                    name.append(ch);
            } else if (ch == QLatin1Char(',')) {
                break;
            } else if (pastAngle) {
                if (ch == QLatin1Char('"'))
                    inQuotes = true;
                else
                    name.append(ch);
            } else if (ch == QLatin1Char('(')) {
                if (!name.isEmpty())
                    name.append(QLatin1Char(' '));
                ++commentNesting;
                insideComment = true;
            } else if (ch == QLatin1Char('>')) {
                pastAngle = true;
            } else if (ch != QLatin1Char(' ')) {
                mail.append(ch);
            }
        }
    } else {
        // No usable "@": read the text as "name <mail>".
        const int angle = address.indexOf(QLatin1Char('<'));
        if (angle < 0) {
            name = address;
        } else {
            name = address.left(angle);
            mail = address.mid(angle + 1);
            if (mail.endsWith(QLatin1Char('>')))
                mail.chop(1);
        }
    }

    name = name.simplified();
    mail = mail.simplified();
    return !name.isEmpty() && !mail.isEmpty();
}

inline ushort asciiLower(ushort c)
{
    return c >= 'A' && c <= 'Z' ? ushort(c + 0x20) : c;
}

// Domain names are case-insensitive (RFC 1035 2.3.3), but only for ASCII
// letters: other characters are left to IDN, which this does not apply.
bool sameDomain(const QChar *a, const QChar *b, int size)
{
    for (int i = 0; i < size; ++i) {
        if (asciiLower(a[i].unicode()) != asciiLower(b[i].unicode()))
            return false;
    }
    return true;
}

} // namespace

bool extractEmailAddressAndName(const QString &address, QString &mail, QString &name)
{
    int separator = -1;
    return extractMailAndName(address, mail, name, separator);
}

bool compareEmail(const QString &email1, const QString &email2, bool matchName)
{
    QString mail1;
    QString name1;
    QString mail2;
    QString name2;
    int separator1 = -1;
    int separator2 = -1;
    extractMailAndName(email1, mail1, name1, separator1);
    extractMailAndName(email2, mail2, name2, separator2);
    if (matchName && name1 != name2)
        return false;
    if (separator1 < 0 || separator1 != separator2 || mail1.size() != mail2.size())
        return mail1 == mail2;
    // The local part may be case-sensitive (RFC 5321 2.4), so it stays exact.
    const int domain = separator1 + 1;
    return QStringView(mail1).left(domain) == QStringView(mail2).left(domain)
        && sameDomain(mail1.constData() + domain, mail2.constData() + domain,
                      mail1.size() - domain);
}

} // namespace TevEmailAddress
