// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#ifndef PALVO_TEVEMAILADDRESS_H
#define PALVO_TEVEMAILADDRESS_H

#include <palvo/palvo_export.h>

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

/**
 * @file
 * E-mail addresses as typed into address fields and written in mail
 * headers: splitting lists and single addresses, validation with
 * translated messages, extraction and comparison, normalisation, quoting of
 * display names, IDN conversion of domains and "mailto" URLs.
 *
 * Every function is thread-safe and may run on several threads at once;
 * those that decode or encode RFC 2047 words share only its locked charset
 * lookup. None
 * of them throws; failures are the documented return values. The work of
 * every function is linear in the length of its input.
 *
 * The messages are translated in the "QObject" context from the catalogues
 * that the library installs by itself, found as described for
 * TevCharsets (palvo/tevcharsets.h): through $XDG_DATA_HOME and
 * $XDG_DATA_DIRS.
 *
 * @section tevemailaddress_untrusted Splitters and extractors do not validate
 *
 * splitAddressList(), splitAddress(), extractEmailAddress(),
 * firstEmailAddress() and extractEmailAddressAndName() take text apart. They
 * check neither that what they return is an address nor that it is the
 * address a reader, or a mail server, takes from the text. On these inputs
 * the address they return differs from the one the text leads with:
 *
 * | Input | Returned | The text leads with |
 * |---|---|---|
 * | `alice@example.org<<bob@example.com>` | `<bob@example.com`, with the "<" (splitAddress(), extractEmailAddress(), firstEmailAddress()) | `alice@example.org` |
 * | `alice@example.org]<bob@example.com>` | `bob@example.com` (the same three): a display name that passes for an address | `alice@example.org` |
 * | `user@good.example(x)evil.example` | `user@good.exampleevil.example`, a third domain (splitAddress(), both extractors and extractEmailAddressAndName(); the comment "x" is taken out) | `user@good.example` |
 * | `alice@example.org(<bob@example.com>` | nothing: splitAddress() reports ParenthesisMismatch, splitAddressList() drops the entry and both normalisers drop the address without report | `alice@example.org` |
 *
 * The IDN functions read the domain after the last "@", so for
 * `alice@bob.example@evil.example` fromIdn() and toIdn() take `evil.example`
 * for the domain. IDNA maps the soft hyphen (U+00AD) to nothing, so fromIdn(),
 * toIdn() and both normalisers turn `user@ex` U+00AD `ample.org` into
 * `user@example.org`, which a server that follows IDNA 2008 rejects.
 *
 * For untrusted input, validate before use: isValidAddress() on each address
 * (it rejects every row above but the third, and the address with two "@"),
 * and isValidSimpleAddress() on the addr-spec that an extractor returns (it
 * rejects all of them, the soft hyphen included). isValidAddressList() alone
 * is not enough: on `alice@example.org(<bob@example.com>` it reports Valid,
 * because the unclosed comment leaves the list without entries.
 */

namespace TevEmailAddress {

/**
 * The outcome of splitting or validating one address. The numbers are
 * stable; emailParseResultToString() gives the message of each. The
 * underlying type is fixed so that any int converts to it with a defined
 * value.
 */
enum EmailParseResult : int {
    Valid = 0, ///< the address is acceptable
    EmptyInput = 1, ///< the input is empty
    TrailingEscape = 2, ///< the input ends right after a backslash
    ParenthesisMismatch = 3, ///< a comment is still open at the end, or a ")" closes none
    NoDomain = 4, ///< the "@" is the last character
    AngleNotClosed = 5, ///< a "<" is still open at the end
    StrayClosingAngle = 6, ///< a ">" outside quoted strings, comments and angle brackets
    SeveralAtSigns = 7, ///< more than one "@" outside quoted strings
    StrayComma = 8, ///< a "," where only one address is allowed
    NoAtSign = 9, ///< no "@" at all
    NoLocalPart = 10, ///< the "@" is the first character
    QuoteNotClosed = 11, ///< a quoted string is still open at the end
    NoActualAddress = 12, ///< neither an addr-spec nor a display name was found
    ForbiddenCharacter = 13, ///< a ":" outside quoted strings, comments and angle brackets
    BadDisplayName = 14, ///< a "[" or "]" outside quoted strings, comments and angle brackets
    MissingDot = 15 ///< no "." outside quoted strings
};

/**
 * Splits an address-list text at every "," or ";" that stands outside
 * quoted strings and comments. A backslash hides the character after it.
 *
 * Each piece is returned in its QString::simplified() form (inner white
 * space collapsed, inside quotes too). A piece of white space only yields
 * an empty string; an empty piece (two separators in a row) yields nothing.
 * Never fails, but: a ")" that closes no comment ends the work and the list
 * built so far is returned; a comment or quoted string still open at the end
 * drops the last piece.
 *
 * Does not validate: see @ref tevemailaddress_untrusted.
 *
 * @return the addresses in order; an empty list for an empty text
 */
PALVO_EXPORT QStringList splitAddressList(const QString &addresses);

/**
 * Splits one address into display name, addr-spec and comment.
 *
 * The display name is everything outside angle brackets and comments, the
 * addr-spec what stands between "<" and ">", the comment the text of every
 * comment, each followed by one space. Quotes and backslash escapes are kept
 * as written; all three are trimmed. Without angle brackets the display-name
 * text becomes the addr-spec. Scanning stops at an embedded NUL byte; bytes
 * from 0x80 up are never delimiters.
 *
 * The three outputs are always overwritten: on failure they hold the
 * untrimmed text collected up to the point of failure.
 *
 * Does not validate: see @ref tevemailaddress_untrusted.
 *
 * @return Valid; EmptyInput; TrailingEscape (ends in a backslash);
 *         QuoteNotClosed, ParenthesisMismatch or AngleNotClosed (checked in
 *         this order at the end); StrayComma (a top-level ",");
 *         NoActualAddress (nothing but comments and white space)
 */
PALVO_EXPORT EmailParseResult splitAddress(const QByteArray &address, QByteArray &displayName,
                                           QByteArray &addrSpec, QByteArray &comment);

/**
 * @overload
 * Works on the UTF-8 form of @p address. The outputs are written only when
 * the result is Valid; on failure they keep their previous values.
 */
PALVO_EXPORT EmailParseResult splitAddress(const QString &address, QString &displayName,
                                           QString &addrSpec, QString &comment);

/**
 * Checks one address (display name, angle brackets, comments and quoted
 * strings allowed) with rules stricter than splitAddress().
 *
 * @return Valid, or the first problem found: EmptyInput, NoAtSign,
 *         NoLocalPart, NoDomain, TrailingEscape, ParenthesisMismatch,
 *         StrayComma, ForbiddenCharacter, StrayClosingAngle, BadDisplayName,
 *         MissingDot, QuoteNotClosed, AngleNotClosed or SeveralAtSigns
 */
PALVO_EXPORT EmailParseResult isValidAddress(const QString &address);

/**
 * Checks every address of a list (split by splitAddressList()) with
 * isValidAddress(). Writes each address as a debug message to "lum.codecs".
 *
 * @param addresses the address-list text
 * @param badAddress receives the first address that fails; left untouched
 *        when the text is empty or every address passes
 * @return EmptyInput for an empty text; the result of the first failing
 *         address; Valid otherwise, also when the list has no entries
 */
PALVO_EXPORT EmailParseResult isValidAddressList(const QString &addresses, QString &badAddress);

/**
 * The message for @p errorCode, translated in the "QObject" context.
 * @return the message; "Unknown problem with email address" (translated)
 *         for a value outside the enumeration
 */
PALVO_EXPORT QString emailParseResultToString(EmailParseResult errorCode);

/**
 * Checks a bare addr-spec with regular expressions: a plain or quoted local
 * part, an "@", and a domain name or a dotted-quad address literal in
 * brackets (octets are not range-checked). "\w" covers Unicode letters and
 * digits.
 *
 * @return true when the whole text matches; false for an empty text, an
 *         empty local part or domain, or any mismatch
 */
PALVO_EXPORT bool isValidSimpleAddress(const QString &address);

/** The message for a failed isValidSimpleAddress(), translated in "QObject". */
PALVO_EXPORT QString simpleEmailAddressErrorMsg();

/**
 * Returns the addr-spec of a text that holds exactly one address, as
 * splitAddress() finds it (quotes and escapes kept). The address is not
 * validated: any text splitAddress() accepts is returned, "@" or not.
 *
 * Does not validate: see @ref tevemailaddress_untrusted.
 *
 * @param address the text holding the address
 * @param errorMessage set to a null string on success; on failure set to
 *        the translated message of the failure (and a debug message is
 *        written to "lum.codecs"), except for empty input, which leaves it
 *        untouched
 * @return the addr-spec; a null array on failure
 */
PALVO_EXPORT QByteArray extractEmailAddress(const QByteArray &address, QString &errorMessage);
/** @overload */
PALVO_EXPORT QByteArray extractEmailAddress(const QByteArray &address);
/**
 * @overload
 * Works on the UTF-8 form; a null result is a null string.
 */
PALVO_EXPORT QString extractEmailAddress(const QString &address, QString &errorMessage);
/** @overload */
PALVO_EXPORT QString extractEmailAddress(const QString &address);

/**
 * Like extractEmailAddress(), but a top-level "," ends the first address
 * and the rest of @p addresses is ignored.
 *
 * Does not validate: see @ref tevemailaddress_untrusted.
 */
PALVO_EXPORT QByteArray firstEmailAddress(const QByteArray &addresses, QString &errorMessage);
/** @overload */
PALVO_EXPORT QByteArray firstEmailAddress(const QByteArray &addresses);
/**
 * @overload
 * Works on the UTF-8 form; a null result is a null string.
 */
PALVO_EXPORT QString firstEmailAddress(const QString &addresses, QString &errorMessage);
/** @overload */
PALVO_EXPORT QString firstEmailAddress(const QString &addresses);

/**
 * Leniently splits free-form text into the address and the person's name,
 * without error reporting. Quoted strings are unquoted and comments become
 * part of the name; spaces are dropped from the address. Work stops at a
 * "," outside quotes and comments. Text without a usable "@" is read as
 * "name <mail>".
 *
 * Does not validate: see @ref tevemailaddress_untrusted.
 *
 * @param address the free-form text
 * @param mail always overwritten with the address found (simplified)
 * @param name always overwritten with the name found (simplified)
 * @return true when both @p mail and @p name are non-empty
 */
PALVO_EXPORT bool extractEmailAddressAndName(const QString &address, QString &mail, QString &name);

/**
 * Whether two texts name the same address as extractEmailAddressAndName()
 * reads them, and with @p matchName also the same name. The addresses are
 * compared exactly up to and including the separating "@" and after it
 * without regard to ASCII case: "a@Example.org" and "a@example.org" are the
 * same, "Ab@c.d" and "ab@c.d" are not, and neither are "BÜCHER.de" and
 * "bücher.de" (no IDN conversion either: "a@bücher.de" and
 * "a@xn--bcher-kva.de" differ). Addresses without a separating "@" and
 * names compare exactly; two texts without an address compare equal.
 */
PALVO_EXPORT bool compareEmail(const QString &email1, const QString &email2, bool matchName);

/**
 * Joins the parts of an address into one: the name, a space and the
 * addr-spec in angle brackets. The display name loses the directional
 * embeddings and overrides U+202A, U+202B, U+202D and U+202E, and is quoted
 * when it needs it (unless it starts with a double quote). Without a name
 * the comment serves as the name; with both, the result is
 * "name (comment) <addr-spec>" with neither quoted. Without either, the
 * addr-spec is returned alone.
 */
PALVO_EXPORT QString normalizedAddress(const QString &displayName, const QString &addrSpec,
                                       const QString &comment);

/**
 * Puts double quotes around a name that holds anything other than spaces,
 * ASCII letters and digits, and characters from U+0080 to U+FFFF, escaping
 * inner double quotes with a backslash (existing escapes are kept). A name
 * already in double quotes keeps them and has its inner quotes escaped.
 *
 * @return the name, quoted where needed; an empty name unchanged
 */
PALVO_EXPORT QString quoteNameIfNecessary(const QString &name);

/**
 * Converts the domain after the last "@" from ACE ("xn--") to Unicode with
 * QUrl::fromAce(). The local part is never converted.
 *
 * The result follows the Qt version's IDNA: Qt 5 (IDNA 2003) leaves a
 * label that decodes to "ß" or final sigma "ς" in ACE ("a@xn--zca.de"
 * stays as it is) and maps a "ß" written in Unicode to "ss" ("a@faß.de"
 * gives "a@fass.de"); Qt 6 (UTS #46, non-transitional) decodes the first
 * ("a@ß.de") and keeps the second.
 *
 * @return the converted addr-spec; @p addrSpec unchanged when it has no
 *         "@"; an empty string when the domain does not decode (also for
 *         an empty domain)
 */
PALVO_EXPORT QString fromIdn(const QString &addrSpec);

/**
 * Converts the domain after the last "@" to ACE with QUrl::toAce(). The
 * local part is never converted.
 *
 * The result follows the Qt version's IDNA: Qt 5 (IDNA 2003) maps "ß" to
 * "ss" ("a@faß.de" gives "a@fass.de") and final sigma "ς" to "σ", drops
 * the zero-width joiner and non-joiner, and leaves unchanged a label that
 * breaks IDNA 2003's right-to-left rules (Arabic followed by a digit);
 * Qt 6 (UTS #46, non-transitional) encodes all of them as written
 * ("a@xn--fa-hia.de").
 *
 * @return the converted addr-spec; @p addrSpec unchanged when it has no "@"
 *         or when the domain does not encode
 */
PALVO_EXPORT QString toIdn(const QString &addrSpec);

/**
 * Turns an address-list header value into readable text: each address is
 * split, its display name and comment are RFC 2047-decoded, its domain is
 * converted with fromIdn(), and it is rewritten by normalizedAddress().
 * An addr-spec whose domain does not decode is kept as written. Addresses
 * that cannot be split are left out without report.
 *
 * @return the addresses joined with ", "; an empty text unchanged
 */
PALVO_EXPORT QString normalizeAddressesAndDecodeIdn(const QString &addresses);

/**
 * Prepares an address list for sending: each address is split, its domain
 * converted with toIdn(), and it is rewritten by normalizedAddress().
 * Encoded-words are left as they are. Addresses that cannot be split are
 * left out without report.
 *
 * @return the addresses joined with ", "; an empty text unchanged
 */
PALVO_EXPORT QString normalizeAddressesAndEncodeIdn(const QString &addresses);

/**
 * Makes a "mailto" URL whose path is @p mailbox RFC 2047-encoded in UTF-8
 * where it needs it.
 */
PALVO_EXPORT QUrl encodeMailtoUrl(const QString &mailbox);

/**
 * Returns the fully decoded path of @p mailtoUrl with its RFC 2047
 * encoded-words decoded. The scheme is not examined.
 */
PALVO_EXPORT QString decodeMailtoUrl(const QUrl &mailtoUrl);

} // namespace TevEmailAddress

#endif // PALVO_TEVEMAILADDRESS_H
