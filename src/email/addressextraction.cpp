#include <palvo/tevemailaddress.h>

#include "email/addressparser_p.h"
#include "startup/logging_p.h"

#include <algorithm>

namespace TevEmailAddress {

namespace {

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

bool extractEmailAddressAndName(const QString &address, QString &mail, QString &name)
{
    name.clear();
    mail.clear();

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

bool compareEmail(const QString &email1, const QString &email2, bool matchName)
{
    QString mail1;
    QString name1;
    QString mail2;
    QString name2;
    extractEmailAddressAndName(email1, mail1, name1);
    extractEmailAddressAndName(email2, mail2, name2);
    return mail1 == mail2 && (!matchName || name1 == name2);
}

} // namespace TevEmailAddress
