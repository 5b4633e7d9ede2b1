// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#include "prober/engine/sequencerecognizer_p.h"

#include <QtTest/QtTest>

#include <iterator>
#include <random>

using namespace tevencodingprober;

// Tests the table-driven state machines that follow a byte stream through one encoding. The tables
// are first checked for shape: entry ranges, final states and padding. Short byte strings are then
// run through the models and the end state is compared. The UTF-8 model gets a second, independent
// judge: strictCharLength() decodes by arithmetic, designLeniencyLength() adds the deliberate
// exceptions, and referenceAccepts() joins the two. Model and reference must agree on millions of
// fixed strings and on seeded random ones.
Q_DECLARE_METATYPE(const ByteSequenceModel *)

namespace {

constexpr quint32 Initial = SequenceRecognizer::Initial;
// Invalid and Accepted are final: modelShape() checks that no byte class leads out of them, so
// callers may go on feeding after either.
constexpr quint32 Invalid = SequenceRecognizer::Invalid;
constexpr quint32 Accepted = SequenceRecognizer::Accepted;

struct ModelInfo {
    // Names the test row; the name field below is the text the model itself must report.
    const char *rowName;
    const ByteSequenceModel *model;
    const char *name;
    // With stateCount this gives the size of the transition table, one row of classCount entries
    // per state.
    quint32 classCount;
    quint32 stateCount;
};

// The counts are written down here and not taken from the models, so a table that changes shape
// fails until its entry is changed too.
const ModelInfo allModels[] = {
    {"big5", &big5Model, "Big5", 5, 4},
    {"euc-jp", &eucJpModel, "EUC-JP", 6, 6},
    {"euc-kr", &eucKrModel, "EUC-KR", 4, 4},
    {"gb18030", &gb18030Model, "GB18030", 7, 6},
    {"shift_jis", &shiftJisModel, "Shift_JIS", 6, 4},
    {"hz-gb-2312", &hzGb2312Model, "HZ-GB-2312", 6, 7},
    {"iso-2022-cn", &iso2022CnModel, "ISO-2022-CN", 8, 7},
    {"iso-2022-jp", &iso2022JpModel, "ISO-2022-JP", 10, 7},
    {"iso-2022-kr", &iso2022KrModel, "ISO-2022-KR", 6, 6},
    {"utf-8", &utf8Model, "UTF-8", 16, 13},
    {"utf-16le", &utf16LeModel, "UTF-16LE", 6, 9},
    {"utf-16be", &utf16BeModel, "UTF-16BE", 6, 9},
};

// Takes numbers instead of a string literal, so that zero bytes and bytes above 0x7F go in without
// escapes.
QByteArray bytes(std::initializer_list<quint8> values)
{
    QByteArray result;
    for (quint8 v : values)
        result.append(char(v));
    return result;
}

quint32 run(const ByteSequenceModel *model, const QByteArray &input)
{
    SequenceRecognizer machine(model);
    // Goes on after Invalid or Accepted without harm, as both states keep themselves.
    for (char c : input)
        machine.advance(quint8(c));
    return machine.machineState;
}

bool utf8ModelAccepts(const QByteArray &input)
{
    // Ending in Initial means that the last character was complete. Input cut off inside a
    // character ends in another state and counts as rejected, and so does input that failed
    // earlier, since Invalid is never left.
    return run(&utf8Model, input) == Initial;
}

// A strict UTF-8 decoder (RFC 3629), written from the code-point arithmetic
// rather than from tables: returns the length of the well-formed character
// at input[i], or 0.
int strictCharLength(const QByteArray &input, int i)
{
    const auto lead = quint8(input[i]);
    int length = 0;
    char32_t cp = 0;
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        cp = lead & 0x07;
    } else {
        return 0;
    }
    // A character cut off at the end of the input is not well formed, and the loop below must not
    // read past the end.
    if (i + length > input.size())
        return 0;
    for (int k = 1; k < length; ++k) {
        const auto c = quint8(input[i + k]);
        if ((c & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits. For E2 82 AC, cp goes from 0x02 to 0x82 to 0x20AC.
        cp = (cp << 6) | (c & 0x3F);
    }
    // Indexed by length; 0 and 1 are fillers. C0 80 decodes to 0, below the 0x80 that two bytes
    // must at least reach, so it is rejected as overlong.
    static const char32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < shortest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return length;
}

// Where the model's design departs from strict UTF-8: the lengths of the
// extra forms it lets through (led by the byte pairs below and followed by
// continuation bytes), or 0 where it agrees with strict UTF-8.
int designLeniencyLength(const QByteArray &input, int i)
{
    // The second byte decides between the cases below, so a lone lead byte is left to the strict
    // decoder.
    if (i + 1 >= input.size())
        return 0;
    const auto lead = quint8(input[i]);
    const auto second = quint8(input[i + 1]);
    if (second < 0x80 || second > 0xBF)
        return 0;
    int length = 0;
    // The limits on the second byte keep out overlong forms. F8 88 80 80 80 stands for 0x200000,
    // the first value that does not fit into four bytes, and FC 84 starts at 0x4000000, the first
    // beyond five.
    if ((lead == 0xF8 && second >= 0x88) || (lead >= 0xF9 && lead <= 0xFB))
        length = 5; // old five-byte forms
    else if ((lead == 0xFC && second >= 0x84) || lead == 0xFD)
        length = 6; // old six-byte forms
    else if ((lead == 0xF4 && second >= 0x90) || (lead >= 0xF5 && lead <= 0xF7))
        length = 4; // beyond U+10FFFF
    else if (lead == 0xF0 && second >= 0x88 && second <= 0x8F)
        length = 4; // overlong, let through with F0 90-9F
    else
        return 0;
    if (i + length > input.size())
        return 0;
    // Starts at 2 because the second byte was checked before the forms were told apart.
    for (int k = 2; k < length; ++k) {
        if ((quint8(input[i + k]) & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

// What the model should accept: strict UTF-8 without the control bytes 0E,
// 0F and 1B (which it rejects), plus the lenient forms above.
bool referenceAccepts(const QByteArray &input)
{
    for (int i = 0; i < input.size();) {
        const auto b = quint8(input[i]);
        // These bytes can matter only at the start of a character, since both decoders require
        // continuation bytes from 0x80 up.
        if (b == 0x0E || b == 0x0F || b == 0x1B)
            return false;
        // The strict decoder rejects every form this function lets through, so at most one of the
        // two gives a length and their order does not change the result.
        int length = designLeniencyLength(input, i);
        if (length == 0)
            length = strictCharLength(input, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

QByteArray encodeUtf8(char32_t cp)
{
    // Does not look for surrogates or values above U+10FFFF; it encodes them by the same bit
    // layout. For example 0x1F600 gives F0 9F 98 80.
    QByteArray out;
    if (cp < 0x80) {
        out.append(char(cp));
    } else if (cp < 0x800) {
        out.append(char(0xC0 | (cp >> 6)));
        out.append(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.append(char(0xE0 | (cp >> 12)));
        out.append(char(0x80 | ((cp >> 6) & 0x3F)));
        out.append(char(0x80 | (cp & 0x3F)));
    } else {
        out.append(char(0xF0 | (cp >> 18)));
        out.append(char(0x80 | ((cp >> 12) & 0x3F)));
        out.append(char(0x80 | ((cp >> 6) & 0x3F)));
        out.append(char(0x80 | (cp & 0x3F)));
    }
    return out;
}

// Bytes where the two sides could part: range ends of every class and of the
// strict decoder's ranges.
const quint8 boundaryBytes[]
    = {0x00, 0x0D, 0x0E, 0x0F, 0x1B, 0x41, 0x7F, 0x80, 0x83, 0x84, 0x87, 0x88, 0x8F, 0x90,
       0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xEC, 0xED, 0xEE, 0xEF, 0xF0,
       0xF1, 0xF3, 0xF4, 0xF5, 0xF7, 0xF8, 0xF9, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF};

// Both sides of every change in encoded length (7F/80, 7FF/800, FFFF/10000), the neighbours of the
// surrogate range, and the places where the lead byte changes, such as 3FFFF/40000.
const char32_t boundaryCodePoints[]
    = {0x0,     0x7F,    0x80,    0x7FF,   0x800,   0xD7FF,  0xE000,  0xFFFD,   0xFFFF,
       0x10000, 0x1F600, 0x1FFFF, 0x20000, 0x3FFFF, 0x40000, 0xFFFFF, 0x100000, 0x10FFFF};

} // namespace

class TestSequenceRecognizer : public QObject
{
    Q_OBJECT
private slots:
    void nibbleTableEntry();
    void modelShape_data();
    void modelShape();
    void acceptancePaths_data();
    void acceptancePaths();
    void charLengthSetOnlyFromInitial();
    void utf8MatchesReferenceExhaustively();
    void utf8MatchesReferenceOnRandomText();
    void utf8SupplementaryPlanesNotExcluded_data();
    void utf8SupplementaryPlanesNotExcluded();
};

void TestSequenceRecognizer::nibbleTableEntry()
{
    // Eight 4-bit entries to a word. Entry 9 is in word 9 >> 3 = 1, slot 9 & 7 = 1, so it reads 16
    // >> 4 = 1, and its neighbours 8 and 10 read 0.
    static const quint32 words[] = {0x76543210, 16};
    const NibbleTable table {3, 7, 2, 15, words};
    QCOMPARE(table.entry(9), 1u);
    QCOMPARE(table.entry(8), 0u);
    QCOMPARE(table.entry(10), 0u);
    // The digits of the first word count up from its low end, so entry i must be i: the lowest
    // four bits come first.
    for (quint32 i = 0; i < 8; ++i)
        QCOMPARE(table.entry(i), i);
}

void TestSequenceRecognizer::modelShape_data()
{
    QTest::addColumn<const ByteSequenceModel *>("model");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<quint32>("classCount");
    QTest::addColumn<quint32>("stateCount");
    for (const ModelInfo &info : allModels)
        QTest::newRow(info.rowName)
            << info.model << QByteArray(info.name) << info.classCount << info.stateCount;
}

void TestSequenceRecognizer::modelShape()
{
    QFETCH(const ByteSequenceModel *, model);
    QFETCH(QByteArray, name);
    QFETCH(quint32, classCount);
    QFETCH(quint32, stateCount);

    QCOMPARE(QByteArray(model->name), name);
    QCOMPARE(model->classCount, classCount);
    // Both tables of every model use this packing, so classes and states have to fit into four
    // bits. The 16 classes of UTF-8 just do.
    for (const NibbleTable *t : {&model->byteClasses, &model->transitions}) {
        QCOMPARE(t->wordIndexShift, 3u);
        QCOMPARE(t->slotMask, 7u);
        QCOMPARE(t->slotBitsLog2, 2u);
        QCOMPARE(t->entryMask, 15u);
    }
    // A class of classCount or more would make the transition lookup read from the next state's
    // row.
    for (quint32 b = 0; b < 256; ++b)
        QVERIFY2(model->byteClasses.entry(b) < classCount, qPrintable(QString::number(b, 16)));

    // Big5 has 4 * 5 = 20 entries in three words, so the slots 20 to 23 are padding. UTF-8 has 13
    // * 16 = 208, which fills its words exactly.
    const quint32 entries = stateCount * classCount;
    for (quint32 s = 0; s < stateCount; ++s) {
        for (quint32 c = 0; c < classCount; ++c) {
            const quint32 next = model->transitions.entry(s * classCount + c);
            const QByteArray where = QByteArray::number(s) + '/' + QByteArray::number(c);
            QVERIFY2(next < stateCount, where.constData());
            // The two final states must lead back to themselves for every class. run() and the
            // acceptance test rely on it.
            if (s == Invalid || s == Accepted)
                QVERIFY2(next == s, where.constData());
        }
    }
    // The last word is filled up with zero entries.
    for (quint32 i = entries; i % 8 != 0; ++i)
        QCOMPARE(model->transitions.entry(i), 0u);

    // Every character length is a plausible byte count.
    for (quint32 c = 0; c < classCount; ++c)
        QVERIFY(model->classCharLengths[c] <= 6);
}

void TestSequenceRecognizer::acceptancePaths_data()
{
    QTest::addColumn<const ByteSequenceModel *>("model");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<quint32>("finalState");

    const ByteSequenceModel *jp = &iso2022JpModel;
    QTest::newRow("jp-ascii") << jp << bytes({0x1B, 0x28, 0x42}) << Accepted;
    QTest::newRow("jp-roman") << jp << bytes({0x1B, 0x28, 0x4A}) << Accepted;
    QTest::newRow("jp-katakana") << jp << bytes({0x1B, 0x28, 0x49}) << Accepted;
    QTest::newRow("jp-jis-c-6226") << jp << bytes({0x1B, 0x24, 0x40}) << Accepted;
    QTest::newRow("jp-jis-x-0208") << jp << bytes({0x1B, 0x24, 0x42}) << Accepted;
    QTest::newRow("jp-jis-x-0212") << jp << bytes({0x1B, 0x24, 0x28, 0x44}) << Accepted;
    QTest::newRow("jp-unknown-final") << jp << bytes({0x1B, 0x28, 0x43}) << Invalid;
    QTest::newRow("jp-text-stays-initial") << jp << QByteArray("plain text") << Initial;

    QTest::newRow("kr-designation")
        << &iso2022KrModel << bytes({0x1B, 0x24, 0x29, 0x43}) << Accepted;
    QTest::newRow("kr-wrong-final")
        << &iso2022KrModel << bytes({0x1B, 0x24, 0x29, 0x41}) << Invalid;

    // ISO-2022-CN: GB 2312 and both CNS 11643 planes prove it; the
    // ISO-2022-CN-EXT and ISO-2022-KR designations do not.
    const ByteSequenceModel *cn = &iso2022CnModel;
    QTest::newRow("cn-gb2312") << cn << bytes({0x1B, 0x24, 0x29, 0x41}) << Accepted;
    QTest::newRow("cn-cns-plane-1") << cn << bytes({0x1B, 0x24, 0x29, 0x47}) << Accepted;
    QTest::newRow("cn-cns-plane-2") << cn << bytes({0x1B, 0x24, 0x2A, 0x48}) << Accepted;
    // After ESC $ ) the final byte is still missing, so the machine waits in state 5, neither
    // accepted nor invalid. The number belongs to this model's own numbering and changes if its
    // states are renumbered.
    QTest::newRow("cn-designation-waits") << cn << bytes({0x1B, 0x24, 0x29}) << 5u;
    QTest::newRow("cn-ext-iso-ir-165") << cn << bytes({0x1B, 0x24, 0x29, 0x45}) << Invalid;
    QTest::newRow("cn-kr-designation") << cn << bytes({0x1B, 0x24, 0x29, 0x43}) << Invalid;
    QTest::newRow("cn-plane-2-as-so") << cn << bytes({0x1B, 0x24, 0x29, 0x48}) << Invalid;
    QTest::newRow("cn-without-dollar") << cn << bytes({0x1B, 0x29, 0x41}) << Invalid;

    const ByteSequenceModel *hz = &hzGb2312Model;
    // Two bytes between opener and closer make a whole pair, which HZ needs before the closer
    // proves it.
    QTest::newRow("hz-opener-even-closer") << hz << QByteArray("~{ab~}") << Accepted;
    QTest::newRow("hz-opener-four-closer") << hz << QByteArray("~{abcd~}") << Accepted;
    // Three bytes leave a pair half done, so the closer proves nothing here, and the machine is
    // left in state 5 and not in Accepted.
    QTest::newRow("hz-opener-odd-closer") << hz << QByteArray("~{abc~}") << 5u;
    QTest::newRow("hz-tilde-tilde") << hz << QByteArray("a~~b") << Initial;
    // A high byte inside the HZ section rules the encoding out, as HZ is 7-bit throughout.
    QTest::newRow("hz-high-byte") << hz << bytes({0x7E, 0x7B, 0x80}) << Invalid;

    QTest::newRow("utf16be-bom") << &utf16BeModel << bytes({0xFE, 0xFF}) << Accepted;
    QTest::newRow("utf16le-bom") << &utf16LeModel << bytes({0xFF, 0xFE}) << Accepted;
    QTest::newRow("utf16be-reversed-bom") << &utf16BeModel << bytes({0xFF, 0xFE}) << Invalid;
    QTest::newRow("utf16le-reversed-bom") << &utf16LeModel << bytes({0xFE, 0xFF}) << Invalid;
    // The mark counts only at the very start. After 00 41 the same two bytes end in state 6 and do
    // not prove the encoding.
    QTest::newRow("utf16be-bom-later") << &utf16BeModel << bytes({0x00, 0x41, 0xFE, 0xFF}) << 6u;

    const ByteSequenceModel *gb = &gb18030Model;
    // The four-byte form is what proves GB18030. A two-byte character, as in the row after next,
    // just returns to Initial.
    QTest::newRow("gb18030-four-byte") << gb << bytes({0x81, 0x30, 0x81, 0x30}) << Accepted;
    QTest::newRow("gb18030-four-byte-last") << gb << bytes({0xFE, 0x39, 0xFE, 0x39}) << Accepted;
    QTest::newRow("gb18030-two-byte") << gb << bytes({0xB0, 0xA1}) << Initial;
    QTest::newRow("gb18030-digit-then-letter") << gb << bytes({0x81, 0x30, 0x41}) << Invalid;

    QTest::newRow("big5-pair") << &big5Model << bytes({0xA4, 0x40}) << Initial;
    QTest::newRow("big5-lone-80") << &big5Model << bytes({0x80}) << Invalid;
    QTest::newRow("euc-jp-three-byte") << &eucJpModel << bytes({0x8F, 0xA1, 0xA1}) << Initial;
    QTest::newRow("euc-kr-pair") << &eucKrModel << bytes({0xB0, 0xA1}) << Initial;
    QTest::newRow("shift_jis-pair") << &shiftJisModel << bytes({0x82, 0xA0}) << Initial;
    QTest::newRow("shift_jis-esc") << &shiftJisModel << bytes({0x1B}) << Invalid;
}

// Accepted must be reached on the last byte, not before: a path that accepts
// early would prove the encoding on a prefix the tables do not name.
void TestSequenceRecognizer::acceptancePaths()
{
    QFETCH(const ByteSequenceModel *, model);
    QFETCH(QByteArray, input);
    QFETCH(quint32, finalState);

    SequenceRecognizer machine(model);
    for (int i = 0; i < input.size(); ++i) {
        const quint32 s = machine.advance(quint8(input[i]));
        // Rows with another end state are not checked on the way. Invalid is ruled out along with
        // Accepted because the machine could not leave it again.
        if (i + 1 < input.size() && finalState == Accepted)
            QVERIFY2(s != Accepted && s != Invalid, qPrintable(QString::number(i)));
    }
    QCOMPARE(machine.machineState, finalState);
    // Final states are left only through reset(), so every row also shows that it works from the
    // state reached.
    machine.reset();
    QCOMPARE(machine.machineState, Initial);
}

void TestSequenceRecognizer::charLengthSetOnlyFromInitial()
{
    SequenceRecognizer machine(&utf8Model);
    // 0xE2 opens a three-byte character. The 9 and the 12 below are states of this model's own
    // numbering.
    QCOMPARE(machine.advance(0xE2), 9u);
    QCOMPARE(machine.charLength, 3u);
    QCOMPARE(machine.advance(0x82), 12u); // class 2 has length 0: not taken mid-character
    QCOMPARE(machine.charLength, 3u);
    // The character is complete, but charLength keeps its 3 until the next one begins. Its length
    // can therefore be read after the return to Initial.
    QCOMPARE(machine.advance(0xAC), Initial);
    QCOMPARE(machine.charLength, 3u);
    QCOMPARE(machine.advance('a'), Initial);
    QCOMPARE(machine.charLength, 1u);

    // Failing on the first byte still records that byte's class length.
    SequenceRecognizer big5(&big5Model);
    big5.advance(0xA4);
    QCOMPARE(big5.charLength, 2u);
    big5.advance(0x40);
    // The reset puts the machine back to Initial, so 0x80 is taken as a first byte and sets
    // charLength, here to 0.
    big5.reset();
    QCOMPARE(big5.advance(0x80), Invalid);
    QCOMPARE(big5.charLength, 0u);
    QCOMPARE(big5.advance(0xA4), Invalid); // stays Invalid; no new character begins
    QCOMPARE(big5.charLength, 0u);
}

// All strings of one and two bytes; three and four bytes with a lead of C0 or
// more and boundary bytes after it; five and six bytes led by F8 to FD.
void TestSequenceRecognizer::utf8MatchesReferenceExhaustively()
{
    int checked = 0;
    // QVERIFY returns without a value, which does not fit a lambda returning bool. The failure is
    // therefore reported by hand, and the false result makes the loops stop at the first
    // difference.
    auto check = [&checked](const QByteArray &input) {
        ++checked;
        if (utf8ModelAccepts(input) != referenceAccepts(input)) {
            QTest::qFail(qPrintable(QStringLiteral("model and reference differ on %1")
                                        .arg(QString::fromLatin1(input.toHex(' ')))),
                         __FILE__, __LINE__);
            return false;
        }
        return true;
    };

    for (int a = 0; a < 256; ++a) {
        if (!check(bytes({quint8(a)})))
            return;
        for (int b = 0; b < 256; ++b) {
            if (!check(bytes({quint8(a), quint8(b)})))
                return;
        }
    }
    // Lead bytes below C0 need no longer strings: each is a character of its own or is rejected at
    // once, and the loops above cover both.
    for (int a = 0xC0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            for (quint8 c : boundaryBytes) {
                if (!check(bytes({quint8(a), quint8(b), c})))
                    return;
                // One byte for each way to go on: plain text, the lowest and the highest
                // continuation byte, and two new lead bytes.
                for (quint8 d : {0x41, 0x80, 0xBF, 0xC2, 0xF0}) {
                    if (!check(bytes({quint8(a), quint8(b), c, d})))
                        return;
                }
            }
        }
    }
    const quint8 tails[] = {0x41, 0x80, 0xBF, 0xC2};
    for (int a = 0xF8; a <= 0xFD; ++a) {
        for (int b = 0x80; b <= 0xBF; ++b) {
            for (quint8 c : tails) {
                for (quint8 d : tails) {
                    for (quint8 e : tails) {
                        // Holds six bytes in spite of its name. It is tried cut to five, whole,
                        // and with a seventh byte, so both old forms are seen complete as well as
                        // one byte short or too long.
                        const QByteArray five = bytes({quint8(a), quint8(b), 0x80, c, d, e});
                        if (!check(five.left(5)) || !check(five) || !check(five + char(0x80)))
                            return;
                    }
                }
            }
        }
    }
    // The loops make about 4.07 million checks. The limit catches a change that empties one of the
    // large loops without notice.
    QVERIFY(checked > 1000000);
}

// Seeded random strings built from whole characters (boundary and random code
// points), lenient forms, and stray or truncated bytes.
void TestSequenceRecognizer::utf8MatchesReferenceOnRandomText()
{
    // The standard fixes the output of mt19937 for a given seed, so the strings are the same on
    // every run.
    std::mt19937 random(12345);
    int acceptedByBoth = 0;
    for (int round = 0; round < 100000; ++round) {
        QByteArray input;
        const int pieces = 1 + int(random() % 8);
        for (int p = 0; p < pieces; ++p) {
            switch (random() % 6) {
            case 0:
                input += encodeUtf8(boundaryCodePoints[random() % std::size(boundaryCodePoints)]);
                break;
            case 1: {
                char32_t cp = random() % 0x110000;
                // Moves a surrogate down to D000-D7FF, so this case yields valid characters only.
                if (cp >= 0xD800 && cp <= 0xDFFF)
                    cp -= 0x800;
                input += encodeUtf8(cp);
                break;
            }
            case 2:
                input += encodeUtf8(random() % 0x800);
                break;
            case 3: {
                // The sum runs from 0x80 to 0x10FFFF, so the character has at least two bytes.
                // Surrogates are not moved away here and can turn up as invalid input.
                QByteArray whole = encodeUtf8(0x80 + random() % 0x10FF80);
                // Cuts off between none and all but one of the bytes, so the lead byte stays: a
                // three-byte character loses 0, 1 or 2.
                whole.chop(int(random() % whole.size()));
                input += whole;
                break;
            }
            case 4:
                input += char(boundaryBytes[random() % std::size(boundaryBytes)]);
                break;
            default:
                input += char(random() % 256);
                break;
            }
        }
        const bool model = utf8ModelAccepts(input);
        QVERIFY2(model == referenceAccepts(input), input.toHex(' ').constData());
        // Adds 1 for an accepted string. The line above has already shown that both sides agree,
        // so one of them is enough to count.
        acceptedByBoth += model;
    }
    // The generator must exercise both outcomes to mean anything.
    QVERIFY(acceptedByBoth > 10000);
    QVERIFY(acceptedByBoth < 90000);
}

void TestSequenceRecognizer::utf8SupplementaryPlanesNotExcluded_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("emoji-text") << QString::fromUtf8("Grüße 😀 and 💩, 𝄞 music, 𠀀 ext-B").toUtf8()
                                << true;
    QTest::newRow("first-supplementary") << encodeUtf8(0x10000) << true;
    // Encoded as F0 9F BF BF, the last character whose second byte is below A0.
    QTest::newRow("last-of-plane-1") << encodeUtf8(0x1FFFF) << true;
    QTest::newRow("plane-2") << encodeUtf8(0x20000) << true;
    QTest::newRow("last-code-point") << encodeUtf8(0x10FFFF) << true;
    // These four bytes would decode to 0x8000, which fits into three. Strict UTF-8 rejects them,
    // and the row pins that the model does not.
    QTest::newRow("f0-88-overlong-let-through") << bytes({0xF0, 0x88, 0x80, 0x80}) << true;
    QTest::newRow("f0-8f-overlong-let-through") << bytes({0xF0, 0x8F, 0xBF, 0xBF}) << true;
    // F0 80 to F0 87 stay invalid, so the lenient range starts exactly at a second byte of 88.
    QTest::newRow("f0-80-overlong-invalid") << bytes({0xF0, 0x80, 0x80, 0x80}) << false;
    QTest::newRow("f0-87-overlong-invalid") << bytes({0xF0, 0x87, 0xBF, 0xBF}) << false;
    // The fourth byte is missing, so the machine stops inside the character and does not end in
    // Initial.
    QTest::newRow("f0-90-truncated") << bytes({0xF0, 0x9F, 0x98}) << false;
}

// Regression: after F0 the model once let only A0-BF continue, which
// excluded UTF-8 for any text with a character from U+10000 to U+1FFFF.
void TestSequenceRecognizer::utf8SupplementaryPlanesNotExcluded()
{
    QFETCH(QByteArray, input);
    QFETCH(bool, accepted);
    QCOMPARE(utf8ModelAccepts(input), accepted);
}

QTEST_APPLESS_MAIN(TestSequenceRecognizer)
#include "tst_sequencerecognizer.moc"
