// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Real-world address forms through every function: the examples of
// RFC 5322 Appendix A and RFC 3696 section 3, non-ASCII names and IDN
// domains, and inputs behind address-parsing vulnerabilities of other mail
// libraries. Each row pins what every function yields.
#include <palvo/tevemailaddress.h>

#include <QtTest/QtTest>

using namespace TevEmailAddress;

namespace {

// One row of the table: an input and what each function under test must make of it. The struct is
// an aggregate, so the rows fill it by position. Moving or inserting a member shifts the values of
// all rows, and between neighbours of the same type the compiler would not notice. The texts are
// pointers to UTF-8 string literals, which lets nullptr stand for a null QString as distinct from
// an empty one.
struct CorpusCase {
    const char *name;
    const char *input;
    // Counts entries, not usable addresses. A comma or a semicolon ends an entry, and an empty one
    // between two commas counts, so "rfc5322-a6-obsolete-route-and-spaces" has 3. In
    // "rfc5322-a5-group-with-comments" the comment after the semicolon is an entry of its own,
    // which makes 4.
    int listEntries; // splitAddressList
    // Judges the whole input as a single address, so a list gets StrayComma here even where
    // listValid is Valid, as in "rfc5322-a12-list".
    EmailParseResult valid; // isValidAddress
    EmailParseResult listValid; // isValidAddressList
    // The entry that isValidAddressList reports, with its whitespace reduced to single spaces: the
    // two spaces before the colon in "rfc5322-a5-hidden-recipients" are one here.
    const char *badAddress; // nullptr: left untouched
    // Stricter than valid: a display name makes it false, and so does a space inside a quoted
    // local part, while the quoted "@" of "rfc3696-quoted-at" passes.
    bool simple; // isValidSimpleAddress
    // A non-null value need not be an address: "Undisclosed recipients:;" has no "@" and is
    // expected back whole.
    const char *extracted; // extractEmailAddress; nullptr: null (failure)
    const char *first; // firstEmailAddress; nullptr: null
    const char *mail; // extractEmailAddressAndName
    const char *person;
    // True in exactly those rows where both mail and person are non-empty, so false does not mean
    // that no address was found.
    bool mailAndName;
    // fromIdn and toIdn of the extracted addr-spec, or of the input when
    // extraction fails; nullptr: the empty result of fromIdn
    const char *fromIdn;
    // Has no nullptr case: in the rows where fromIdn is nullptr, this is the subject unchanged.
    // Otherwise only the domain is converted, so in "unicode-domain" the local part keeps its
    // non-ASCII letter while the domain becomes xn--bcher-kva.de.
    const char *toIdn;
    // The whole input rewritten as a list joined with ", ". Empty and comment-only entries vanish,
    // a name such as Who? gains quotes, a trailing comment moves in front of the angle bracket,
    // and an address without a name loses its brackets.
    const char *encoded; // normalizeAddressesAndEncodeIdn
    // Differs from encoded in two ways: the domain is in its Unicode form, and an encoded-word
    // name is decoded, as "encoded-word-name" shows.
    const char *decoded; // normalizeAddressesAndDecodeIdn
};

// The row name becomes the QtTest data tag, so one row can be run alone as corpus:rfc3696-dollar.
// A literal is split after a hex escape when the next character is itself a hex digit: in "\xbc"
// "cher.de" the "c" would otherwise be read as part of the escape. Trailing members left out of a
// row become nullptr without an error, so give all of them.
const CorpusCase corpus[] = {
    {"rfc5322-a11-name-addr", "John Doe <jdoe@machine.example>", 1, Valid, Valid, nullptr, false,
     "jdoe@machine.example", "jdoe@machine.example", "jdoe@machine.example", "John Doe", true,
     "jdoe@machine.example", "jdoe@machine.example", "John Doe <jdoe@machine.example>",
     "John Doe <jdoe@machine.example>"},
    {"rfc5322-a12-quoted-name-with-dot", "\"Joe Q. Public\" <john.q.public@example.com>", 1, Valid,
     Valid, nullptr, false, "john.q.public@example.com", "john.q.public@example.com",
     "john.q.public@example.com", "Joe Q. Public", true, "john.q.public@example.com",
     "john.q.public@example.com", "\"Joe Q. Public\" <john.q.public@example.com>",
     "\"Joe Q. Public\" <john.q.public@example.com>"},
    {"rfc5322-a12-list", "Mary Smith <mary@x.test>, jdoe@example.org, Who? <one@y.test>", 3,
     StrayComma, Valid, nullptr, false, nullptr, "mary@x.test", "mary@x.test", "Mary Smith", true,
     // extraction fails: the IDN functions see the whole text (no ACE)
     nullptr, "Mary Smith <mary@x.test>, jdoe@example.org, Who? <one@y.test>",
     "Mary Smith <mary@x.test>, jdoe@example.org, \"Who?\" <one@y.test>",
     "Mary Smith <mary@x.test>, jdoe@example.org, \"Who?\" <one@y.test>"},
    {"rfc5322-a12-escaped-quotes-semicolon",
     "<boss@nil.test>, \"Giant; \\\"Big\\\" Box\" <sysservices@example.net>", 2, StrayComma, Valid,
     nullptr, false, nullptr, "boss@nil.test", "boss@nil.test", "", false, nullptr,
     "<boss@nil.test>, \"Giant; \\\"Big\\\" Box\" <sysservices@example.net>",
     "boss@nil.test, \"Giant; \\\"Big\\\" Box\" <sysservices@example.net>",
     "boss@nil.test, \"Giant; \\\"Big\\\" Box\" <sysservices@example.net>"},
    {"rfc5322-a13-group", "A Group:Ed Jones <c@a.test>,joe@where.test,John <jdoe@one.test>;", 3,
     ForbiddenCharacter, ForbiddenCharacter, "A Group:Ed Jones <c@a.test>", false, nullptr,
     "c@a.test", "c@a.test", "A Group:Ed Jones", true, nullptr,
     "A Group:Ed Jones <c@a.test>,joe@where.test,John <jdoe@one.test>;",
     "\"A Group:Ed Jones\" <c@a.test>, joe@where.test, John <jdoe@one.test>",
     "\"A Group:Ed Jones\" <c@a.test>, joe@where.test, John <jdoe@one.test>"},
    {"rfc5322-a13-empty-group", "Undisclosed recipients:;", 1, NoAtSign, NoAtSign,
     "Undisclosed recipients:", false, "Undisclosed recipients:;", "Undisclosed recipients:;", "",
     "Undisclosed recipients:;", false, "Undisclosed recipients:;", "Undisclosed recipients:;",
     "Undisclosed recipients:", "Undisclosed recipients:"},
    {"rfc5322-a2-colon-in-quotes", "\"Mary Smith: Personal Account\" <smith@home.example>", 1,
     Valid, Valid, nullptr, false, "smith@home.example", "smith@home.example", "smith@home.example",
     "Mary Smith: Personal Account", true, "smith@home.example", "smith@home.example",
     "\"Mary Smith: Personal Account\" <smith@home.example>",
     "\"Mary Smith: Personal Account\" <smith@home.example>"},
    // Comments inside the angle brackets stay in the addr-spec.
    {"rfc5322-a5-comments-everywhere",
     "Pete(A nice \\) chap) <pete(his account)@silly.test(his host)>", 1, Valid, Valid, nullptr,
     false, "pete(his account)@silly.test(his host)", "pete(his account)@silly.test(his host)",
     "pete(his account)@silly.test(his host)", "Pete(A nice \\) chap)", true, nullptr,
     "pete(his account)@silly.test(his host)",
     "Pete (A nice \\) chap) <pete(his account)@silly.test(his host)>",
     "Pete (A nice \\) chap) <pete(his account)@silly.test(his host)>"},
    {"rfc5322-a5-group-with-comments",
     "A Group(Some people):Chris Jones <c@(Chris's host.)public.example>, joe@example.org, John "
     "<jdoe@one.test> (my dear friend); (the end of the group)",
     4, ForbiddenCharacter, ForbiddenCharacter,
     "A Group(Some people):Chris Jones <c@(Chris's host.)public.example>", false, nullptr,
     "c@(Chris's host.)public.example", "c@public.example",
     "A Group(Some people):Chris Jones Chris's host.", true, nullptr,
     "A Group(Some people):Chris Jones <c@(Chris's host.)public.example>, joe@example.org, John "
     "<jdoe@one.test> (my dear friend); (the end of the group)",
     "A Group:Chris Jones (Some people) <c@(Chris's host.)public.example>, joe@example.org, John "
     "(my dear friend) <jdoe@one.test>",
     "A Group:Chris Jones (Some people) <c@(Chris's host.)public.example>, joe@example.org, John "
     "(my dear friend) <jdoe@one.test>"},
    {"rfc5322-a5-hidden-recipients",
     "(Empty list)(start)Hidden recipients  :(nobody(that I know))  ;", 1, NoAtSign, NoAtSign,
     "(Empty list)(start)Hidden recipients :(nobody(that I know))", false,
     "Hidden recipients  :  ;", "Hidden recipients  :  ;", "",
     "(Empty list)(start)Hidden recipients :(nobody(that I know)) ;", false,
     "Hidden recipients  :  ;", "Hidden recipients  :  ;",
     "\"Empty list start nobody(that I know)\" <Hidden recipients :>",
     "\"Empty list start nobody(that I know)\" <Hidden recipients :>"},
    {"rfc5322-a6-obsolete-route-and-spaces",
     "Mary Smith <@node.test:mary@example.net>, , jdoe@test  . example", 3, StrayComma,
     SeveralAtSigns, "Mary Smith <@node.test:mary@example.net>", false, nullptr,
     "@node.test:mary@example.net", "", "Mary Smith", false, nullptr,
     "Mary Smith <@node.test:mary@example.net>, , jdoe@test  . example",
     "Mary Smith <@node.test:mary@example.net>, jdoe@test . example",
     "Mary Smith <@node.test:mary@example.net>, jdoe@test . example"},
    {"rfc3696-escaped-at", "Abc\\@def@example.com", 1, SeveralAtSigns, SeveralAtSigns,
     "Abc\\@def@example.com", false, "Abc\\@def@example.com", "Abc\\@def@example.com",
     "Abc\\@def@example.com", "", false, "Abc\\@def@example.com", "Abc\\@def@example.com",
     "Abc\\@def@example.com", "Abc\\@def@example.com"},
    {"rfc3696-escaped-space", "Fred\\ Bloggs@example.com", 1, Valid, Valid, nullptr, false,
     "Fred\\ Bloggs@example.com", "Fred\\ Bloggs@example.com", "Fred\\Bloggs@example.com", "",
     false, "Fred\\ Bloggs@example.com", "Fred\\ Bloggs@example.com", "Fred\\ Bloggs@example.com",
     "Fred\\ Bloggs@example.com"},
    {"rfc3696-escaped-backslash", "Joe.\\\\Blow@example.com", 1, Valid, Valid, nullptr, false,
     "Joe.\\\\Blow@example.com", "Joe.\\\\Blow@example.com", "Joe.\\\\Blow@example.com", "", false,
     "Joe.\\\\Blow@example.com", "Joe.\\\\Blow@example.com", "Joe.\\\\Blow@example.com",
     "Joe.\\\\Blow@example.com"},
    {"rfc3696-quoted-at", "\"Abc@def\"@example.com", 1, Valid, Valid, nullptr, true,
     "\"Abc@def\"@example.com", "\"Abc@def\"@example.com", "\"Abc@def\"@example.com", "", false,
     "\"Abc@def\"@example.com", "\"Abc@def\"@example.com", "\"Abc@def\"@example.com",
     "\"Abc@def\"@example.com"},
    {"rfc3696-quoted-space", "\"Fred Bloggs\"@example.com", 1, Valid, Valid, nullptr, false,
     "\"Fred Bloggs\"@example.com", "\"Fred Bloggs\"@example.com", "\"FredBloggs\"@example.com", "",
     false, "\"Fred Bloggs\"@example.com", "\"Fred Bloggs\"@example.com",
     "\"Fred Bloggs\"@example.com", "\"Fred Bloggs\"@example.com"},
    {"rfc3696-slash-equals", "customer/department=shipping@example.com", 1, Valid, Valid, nullptr,
     true, "customer/department=shipping@example.com", "customer/department=shipping@example.com",
     "customer/department=shipping@example.com", "", false,
     "customer/department=shipping@example.com", "customer/department=shipping@example.com",
     "customer/department=shipping@example.com", "customer/department=shipping@example.com"},
    {"rfc3696-dollar", "$A12345@example.com", 1, Valid, Valid, nullptr, true, "$A12345@example.com",
     "$A12345@example.com", "$A12345@example.com", "", false, "$A12345@example.com",
     "$A12345@example.com", "$A12345@example.com", "$A12345@example.com"},
    {"rfc3696-bang-percent", "!def!xyz%abc@example.com", 1, Valid, Valid, nullptr, true,
     "!def!xyz%abc@example.com", "!def!xyz%abc@example.com", "!def!xyz%abc@example.com", "", false,
     "!def!xyz%abc@example.com", "!def!xyz%abc@example.com", "!def!xyz%abc@example.com",
     "!def!xyz%abc@example.com"},
    {"rfc3696-underscore", "_somename@example.com", 1, Valid, Valid, nullptr, true,
     "_somename@example.com", "_somename@example.com", "_somename@example.com", "", false,
     "_somename@example.com", "_somename@example.com", "_somename@example.com",
     "_somename@example.com"},
    {"non-ascii-name-with-comma-ace-domain",
     "\"M\xc3\xbcller, J\xc3\xb6rg\" <joerg@xn--bcher-kva.de>", 1, Valid, Valid, nullptr, false,
     "joerg@xn--bcher-kva.de", "joerg@xn--bcher-kva.de", "joerg@xn--bcher-kva.de",
     "M\xc3\xbcller, J\xc3\xb6rg", true,
     "joerg@b\xc3\xbc"
     "cher.de",
     "joerg@xn--bcher-kva.de", "\"M\xc3\xbcller, J\xc3\xb6rg\" <joerg@xn--bcher-kva.de>",
     "\"M\xc3\xbcller, J\xc3\xb6rg\" <joerg@b\xc3\xbc"
     "cher.de>"},
    {"unicode-domain",
     "J\xc3\xb6rg <j\xc3\xb6rg@b\xc3\xbc"
     "cher.de>",
     1, Valid, Valid, nullptr, false,
     "j\xc3\xb6rg@b\xc3\xbc"
     "cher.de",
     "j\xc3\xb6rg@b\xc3\xbc"
     "cher.de",
     "j\xc3\xb6rg@b\xc3\xbc"
     "cher.de",
     "J\xc3\xb6rg", true,
     "j\xc3\xb6rg@b\xc3\xbc"
     "cher.de",
     "j\xc3\xb6rg@xn--bcher-kva.de", "J\xc3\xb6rg <j\xc3\xb6rg@xn--bcher-kva.de>",
     "J\xc3\xb6rg <j\xc3\xb6rg@b\xc3\xbc"
     "cher.de>"},
    // The encoding normaliser quotes an encoded-word name like any other.
    {"encoded-word-name", "=?utf-8?q?J=C3=B6rg?= <j@b.example>", 1, Valid, Valid, nullptr, false,
     "j@b.example", "j@b.example", "j@b.example", "=?utf-8?q?J=C3=B6rg?=", true, "j@b.example",
     "j@b.example", "\"=?utf-8?q?J=C3=B6rg?=\" <j@b.example>", "J\xc3\xb6rg <j@b.example>"},

    // Vulnerability inputs.
    {"vuln-comment-opened-after-addr-spec", "alice@example.org(<bob@example.com>", 0,
     ParenthesisMismatch, Valid, nullptr, false, nullptr, nullptr, "alice@example.org",
     "<bob@example.com>", true, nullptr, "alice@example.org(<bob@example.com>", "", ""},
    {"vuln-double-angle-after-addr-spec", "alice@example.org<<bob@example.com>", 1, SeveralAtSigns,
     SeveralAtSigns, "alice@example.org<<bob@example.com>", false, "<bob@example.com",
     "<bob@example.com", "alice@example.org<<bob@example.com", "", false, "<bob@example.com",
     "<bob@example.com", "\"alice@example.org\" <<bob@example.com>",
     "\"alice@example.org\" <<bob@example.com>"},
    {"vuln-bracket-after-addr-spec", "alice@example.org]<bob@example.com>", 1, BadDisplayName,
     BadDisplayName, "alice@example.org]<bob@example.com>", false, "bob@example.com",
     "bob@example.com", "alice@example.org]<bob@example.com", "", false, "bob@example.com",
     "bob@example.com", "\"alice@example.org]\" <bob@example.com>",
     "\"alice@example.org]\" <bob@example.com>"},
    {"vuln-several-at-signs", "alice@bob.example@evil.example", 1, SeveralAtSigns, SeveralAtSigns,
     "alice@bob.example@evil.example", false, "alice@bob.example@evil.example",
     "alice@bob.example@evil.example", "alice@bob.example@evil.example", "", false,
     "alice@bob.example@evil.example", "alice@bob.example@evil.example",
     "alice@bob.example@evil.example", "alice@bob.example@evil.example"},
    {"vuln-comment-glued-to-domain", "user@good.example(x)evil.example", 1, Valid, Valid, nullptr,
     false, "user@good.exampleevil.example", "user@good.exampleevil.example",
     "user@good.exampleevil.example", "x", true, "user@good.exampleevil.example",
     "user@good.exampleevil.example", "x <user@good.exampleevil.example>",
     "x <user@good.exampleevil.example>"},
    // U+00AD is mapped to nothing by IDNA: both directions drop it.
    {"vuln-soft-hyphen-in-idn-label",
     "user@ex\xc2\xad"
     "ample.org",
     1, Valid, Valid, nullptr, false,
     "user@ex\xc2\xad"
     "ample.org",
     "user@ex\xc2\xad"
     "ample.org",
     "user@ex\xc2\xad"
     "ample.org",
     "", false, "user@example.org", "user@example.org", "user@example.org", "user@example.org"},
    {"vuln-ace-label-decoding-to-ascii", "user@xn--example-.org", 1, Valid, Valid, nullptr, true,
     "user@xn--example-.org", "user@xn--example-.org", "user@xn--example-.org", "", false, nullptr,
     "user@xn--example-.org", "user@xn--example-.org", "user@xn--example-.org"},
};

// Keeps the difference the table relies on: nullptr becomes a null QString, and any other pointer
// is decoded as UTF-8.
QString text(const char *utf8)
{
    return utf8 ? QString::fromUtf8(utf8) : QString();
}

} // namespace

// Lets the pointer type travel through a QtTest data column. The macro specialises a Qt template,
// so it has to stand outside the unnamed namespace and before the first addColumn() that uses the
// type.
Q_DECLARE_METATYPE(const CorpusCase *)

class TestAddressCorpus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest finds this slot by its "_data" suffix and runs it before corpus(), which it then
    // calls once per row. Renaming one of the two means renaming both.
    void corpus_data();
    void corpus();
};

void TestAddressCorpus::corpus_data()
{
    // A single column holds a pointer to the row instead of one column per member. Its name and
    // type must match the QFETCH in corpus(), or the run aborts there.
    QTest::addColumn<const CorpusCase *>("row");
    // The "::" is needed because plain corpus would name the member function here. The loop
    // variable must stay a reference: &row is kept until the test runs, so it has to point into
    // the static table and not at a copy that ends with each iteration.
    for (const CorpusCase &row : ::corpus)
        QTest::newRow(row.name) << &row;
}

// Runs each function on one row. A QCOMPARE that fails returns at once, so later functions are not
// checked for that row, while the remaining rows still run.
void TestAddressCorpus::corpus()
{
    QFETCH(const CorpusCase *, row);
    const QString input = text(row->input);

    QCOMPARE(splitAddressList(input).size(), row->listEntries);
    QCOMPARE(isValidAddress(input), row->valid);
    // A marker that no row uses as an address. It shows whether isValidAddressList wrote to its
    // argument, which an empty string could not tell apart from being cleared.
    QString bad = QStringLiteral("untouched");
    QCOMPARE(isValidAddressList(input, bad), row->listValid);
    // Must follow the call above, which may fill bad. With nullptr in the row the marker has to be
    // still there.
    QCOMPARE(bad, row->badAddress ? text(row->badAddress) : QStringLiteral("untouched"));
    QCOMPARE(isValidSimpleAddress(input), row->simple);

    const QString extracted = extractEmailAddress(input);
    QCOMPARE(extracted, text(row->extracted));
    // Needed besides the comparison above, because a null and an empty QString compare equal.
    // Without it, an empty result would pass for a failure.
    QCOMPARE(extracted.isNull(), !row->extracted);
    const QString first = firstEmailAddress(input);
    QCOMPARE(first, text(row->first));
    // As for extracted, only this line tells a null result from an empty one.
    QCOMPARE(first.isNull(), !row->first);

    // Both are filled by the call inside the next QCOMPARE, so they can be compared only after it.
    // Null and empty are not told apart for these two.
    QString mail, person;
    QCOMPARE(extractEmailAddressAndName(input, mail, person), row->mailAndName);
    QCOMPARE(mail, text(row->mail));
    QCOMPARE(person, text(row->person));

    // The IDN functions get the bare address where there is one. In "rfc5322-a12-list" extraction
    // yields null, so they get the full list text, for which the row expects a null fromIdn and an
    // unchanged toIdn.
    const QString idnSubject = extracted.isNull() ? input : extracted;
    const QString decodedDomain = fromIdn(idnSubject);
    QCOMPARE(decodedDomain, text(row->fromIdn));
    // Separates the null result that the row marks with nullptr from a merely empty string.
    QCOMPARE(decodedDomain.isNull(), !row->fromIdn);
    QCOMPARE(toIdn(idnSubject), text(row->toIdn));

    // Both normalisers take the original input, not idnSubject, since names, comments and list
    // separators are part of what they rewrite.
    QCOMPARE(normalizeAddressesAndEncodeIdn(input), text(row->encoded));
    QCOMPARE(normalizeAddressesAndDecodeIdn(input), text(row->decoded));
}

// Supplies a main() that creates no application object, so the functions are tested without one.
// The moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_APPLESS_MAIN(TestAddressCorpus)
#include "tst_addresscorpus.moc"
