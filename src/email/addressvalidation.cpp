// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#include <palvo/tevemailaddress.h>

#include "startup/logging_p.h"

#include <QtCore/QObject>
#include <QtCore/QRegularExpression>

namespace TevEmailAddress {

namespace {

// Judges whether text can serve as an email address and turns the verdict into a translated
// message. The full check walks the text once, tracking whether it is outside, in a comment or in
// angle brackets, and returns a result code. The list check splits its input and passes the
// entries to the full check until one fails. Result codes index the message table, so table and
// enumeration must keep the same order. The simple check is independent of all this: it builds one
// regular expression from a local and a domain pattern and answers only yes or no.
enum class Context { Outside, WithinComment, WithinAngles };

// Indexed by EmailParseResult; the last entry serves every other value.
const char *const parseResultMessages[] = {
    QT_TRANSLATE_NOOP("QObject", "The email address you entered is valid."),
    QT_TRANSLATE_NOOP("QObject", "You have to enter something in the email address field."),
    QT_TRANSLATE_NOOP("QObject",
                      "The email address you entered is not valid because it ended "
                      "unexpectedly.\nThis probably means you have used an escaping type "
                      "character like a '\\' as the last character in your email address."),
    QT_TRANSLATE_NOOP("QObject",
                      "The email address you entered is not valid because it contains unclosed "
                      "comments/brackets."),
    QT_TRANSLATE_NOOP("QObject",
                      "The email address you entered is not valid because it does not contain a "
                      "domain part."),
    QT_TRANSLATE_NOOP("QObject",
                      "The email address you entered is not valid because it contains an unclosed "
                      "angle bracket."),
    QT_TRANSLATE_NOOP("QObject",
                      "The email address you entered is not valid because it contains too many "
                      "closing angle brackets."),
    QT_TRANSLATE_NOOP("QObject",
                      "The email address you entered is not valid because it contains more than "
                      "one @.\nYou will not create valid messages if you do not change your "
                      "address."),
    QT_TRANSLATE_NOOP("QObject",
                      "The email address you have entered is not valid because it contains an "
                      "unexpected comma."),
    QT_TRANSLATE_NOOP("QObject",
                      "The email address you entered is not valid because it does not contain a "
                      "@.\nYou will not create valid messages if you do not change your address."),
    QT_TRANSLATE_NOOP("QObject",
                      "The email address you entered is not valid because it does not contain a "
                      "local part."),
    QT_TRANSLATE_NOOP("QObject",
                      "The email address you entered is not valid because it contains quoted text "
                      "which does not end."),
    QT_TRANSLATE_NOOP("QObject",
                      "The email address you entered is not valid because it does not seem to "
                      "contain an actual email address, i.e. something of the form "
                      "joe@example.org."),
    QT_TRANSLATE_NOOP("QObject",
                      "The email address you entered is not valid because it contains an illegal "
                      "character."),
    QT_TRANSLATE_NOOP("QObject",
                      "The email address you have entered is not valid because it contains an "
                      "invalid display name."),
    QT_TRANSLATE_NOOP("QObject",
                      "The email address you entered is not valid because it does not contain a "
                      "'.'.\nYou will not create valid messages if you do not change your "
                      "address."),
    QT_TRANSLATE_NOOP("QObject", "Unknown problem with email address"),
};
constexpr unsigned fallbackMessage = MissingDot + 1;
// Compares counts only: two messages in swapped order would still compile and be shown for the
// wrong result.
static_assert(sizeof(parseResultMessages) / sizeof(parseResultMessages[0]) == fallbackMessage + 1,
              "one message per EmailParseResult value and the fallback");

// The four fixed patterns of the simple check. "\w" means Unicode word
// characters because the expression is built with UseUnicodePropertiesOption.
const char quotedLocalPattern[] = R"("[a-zA-Z@]*[\w.@-]*[a-zA-Z0-9@]"@)";
const char plainLocalPattern[]
    = R"([a-zA-Z]*[~|{}`\^?=/+*'&%$#!_\w.-]*[~|{}`\^?=/+*'&%$#!_a-zA-Z0-9-]@)";
const char literalDomainPattern[] = R"(\[[0-9]{1,3}(\.[0-9]{1,3}){3}\])";
// Dots may only stand between non-empty labels, and none is required: "joe@localhost" passes here,
// while isValidAddress() answers MissingDot for it.
const char nameDomainPattern[] = R"([\w#-]+(\.[\w#-]+)*)";

} // namespace

// A failure tied to one character returns at once, so the leftmost wins; those that need the whole
// text are decided after the loop.
EmailParseResult isValidAddress(const QString &address)
{
    if (address.isEmpty())
        return EmptyInput;

    // The counts include "@" and "." in comments and after a backslash; the
    // scan takes back only those inside quoted strings.
    int atCount = address.count(QLatin1Char('@'));
    // Comes before the scan, so "a,b" is reported as NoAtSign, not as StrayComma.
    if (atCount == 0)
        return NoAtSign;
    int dotCount = address.count(QLatin1Char('.'));

    const QChar *const text = address.constData();
    const int last = address.size() - 1;
    Context context = Context::Outside;
    // Shared by the outside and angle contexts. The context changes only while this is false, so a
    // quoted bracket or parenthesis opens and closes nothing.
    bool inQuotes = false;
    int commentDepth = 0;
    for (int i = 0; i <= last; ++i) {
        const ushort ch = text[i].unicode();
        // Handled ahead of the contexts, so the escaped character has no syntactic effect in any
        // of them: in "a\"b" the middle quote does not end the string.
        if (ch == '\\') {
            if (i == last)
                return TrailingEscape;
            ++i;
            continue;
        }
        switch (context) {
        case Context::Outside:
            if (inQuotes) {
                if (ch == '"')
                    inQuotes = false;
                else if (ch == '.')
                    --dotCount;
                else if (ch == '@')
                    --atCount;
                break;
            }
            switch (ch) {
            case '"':
                inQuotes = true;
                break;
            case '(':
                context = Context::WithinComment;
                commentDepth = 1;
                break;
            case ')':
                return ParenthesisMismatch;
            case ',':
                return StrayComma;
            case ':':
                return ForbiddenCharacter;
            case '<':
                context = Context::WithinAngles;
                break;
            case '>':
                return StrayClosingAngle;
            case '@':
                // Positions refer to the whole text. "joe@" returns NoDomain here, before the
                // missing dot can be noticed.
                if (i == 0)
                    return NoLocalPart;
                if (i == last)
                    return NoDomain;
                break;
            case '[':
            case ']':
                return BadDisplayName;
            default:
                break;
            }
            break;
        // Comments nest, so only the parenthesis that brings the depth to 0 ends one: "(a(b)c)"
        // goes 1, 2, 1, 0. Quotes have no meaning here.
        case Context::WithinComment:
            if (ch == '(') {
                ++commentDepth;
            } else if (ch == ')') {
                if (--commentDepth == 0)
                    context = Context::Outside;
            }
            break;
        case Context::WithinAngles:
            if (inQuotes) {
                if (ch == '"')
                    inQuotes = false;
                else if (ch == '.')
                    --dotCount;
                else if (ch == '@')
                    --atCount;
                break;
            }
            if (ch == '"')
                inQuotes = true;
            else if (ch == ',')
                return StrayComma;
            else if (ch == '>')
                context = Context::Outside;
            break;
        }
    }

    // The order of these checks decides which failure is reported. An open quote may have
    // swallowed the only dot, so that case is left to QuoteNotClosed; an open comment without any
    // dot in the text still gives MissingDot.
    if (dotCount == 0 && !inQuotes)
        return MissingDot;
    if (inQuotes)
        return QuoteNotClosed;
    // Reached when every "@" was quoted, as in "joe@home".org.
    if (atCount == 0)
        return NoAtSign;
    if (context == Context::WithinComment)
        return ParenthesisMismatch;
    if (context == Context::WithinAngles)
        return AngleNotClosed;
    if (atCount > 1)
        return SeveralAtSigns;
    return Valid;
}

// Stops at the first bad entry. badAddress is written only then, and keeps its old value for Valid
// and for empty input. A piece of white space alone arrives as an empty entry and yields
// EmptyInput with an empty badAddress.
EmailParseResult isValidAddressList(const QString &addresses, QString &badAddress)
{
    if (addresses.isEmpty())
        return EmptyInput;

    const QStringList list = splitAddressList(addresses);
    for (const QString &entry : list) {
        qCDebug(PALVO_LOG) << " address" << entry;
        const EmailParseResult result = isValidAddress(entry);
        if (result != Valid) {
            badAddress = entry;
            return result;
        }
    }
    return Valid;
}

QString emailParseResultToString(EmailParseResult errorCode)
{
    // As unsigned, a negative code becomes a huge index, so the single upper bound check sends it
    // to the fallback message too.
    const unsigned index = unsigned(errorCode);
    return QObject::tr(parseResultMessages[index > MissingDot ? fallbackMessage : index]);
}

bool isValidSimpleAddress(const QString &address)
{
    if (address.isEmpty())
        return false;

    // The last "@" is the separator, so a quoted local part may contain others.
    const int at = address.lastIndexOf(QLatin1Char('@'));
    // Without an "@" both parts are the whole text; the expression then rejects it, since both
    // local patterns demand an "@".
    const QString localPart = at < 0 ? address : address.left(at);
    const QString domainPart = at < 0 ? address : address.mid(at + 1);
    if (localPart.isEmpty() || domainPart.isEmpty())
        return false;

    // One quote or bracket is enough to choose the stricter pattern, which requires both, so a
    // half-open form fails to match.
    const bool quotedLocal
        = localPart.startsWith(QLatin1Char('"')) || localPart.endsWith(QLatin1Char('"'));
    const bool literalDomain
        = domainPart.startsWith(QLatin1Char('[')) || domainPart.endsWith(QLatin1Char(']'));
    const QString pattern = QLatin1String(quotedLocal ? quotedLocalPattern : plainLocalPattern)
        + QLatin1String(literalDomain ? literalDomainPattern : nameDomainPattern);
    // Anchoring makes the pattern cover the entire text; otherwise an address embedded in other
    // words would pass.
    const QRegularExpression expression(QRegularExpression::anchoredPattern(pattern),
                                        QRegularExpression::UseUnicodePropertiesOption);
    return expression.match(address).hasMatch();
}

// Names no cause, because isValidSimpleAddress() reports none.
QString simpleEmailAddressErrorMsg()
{
    return QObject::tr("The email address you entered is not valid.\nIt does not seem to contain "
                       "an actual email address, i.e. something of the form joe@example.org.");
}

} // namespace TevEmailAddress
