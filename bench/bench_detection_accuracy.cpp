// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// How often TevEncodingProber names the right encoding of held-out text,
// next to ICU's detector, charset-normalizer and enca on the same bytes.
//
// The held-out paragraphs and documents (never counted into the detector's
// tables) are written strictly in every encoding the detector knows, at
// three sizes: about 200 bytes and 1 KiB, cut at a character boundary, and
// whole documents. An answer is right when it names an encoding that
// decodes the sample to its own characters, so "windows-1251" is right for
// KOI8-R text only if the two happen to agree on every byte. Peers missing
// at configure time are left out with a message.
//
// A table printer, not a timing loop: arguments are ignored, so that
// scripts/bench can pass Google Benchmark flags to every program.
#include <palvo/tevcharsets.h>
#include <palvo/tevencodingprober.h>

#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QTextCodec>
#include <QtCore/QVector>

#ifdef PALVO_HAVE_ICU
#include <unicode/ucsdet.h>
#endif
#ifdef PALVO_HAVE_ENCA
#include <enca.h>
#endif

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// How a case writes its characters: through a Qt codec, or by hand for the
// Unicode forms, whose byte-order marks Qt's codecs do not all write.
enum class Form {
    Codec,
    VisualCodec, // each line reversed, then the codec: visual-order Hebrew
    Ascii,
    Utf8,
    Utf8Bom,
    Utf16Le,
    Utf16Be,
    Utf16LeBom,
    Utf16BeBom,
    Utf32LeBom,
    Utf32BeBom,
    Utf32Le,
    Utf32Be,
};

// Each case becomes one row of the result tables, and its position in the vector is its identity:
// Sample::caseIndex and the CaseCounts vector both refer to it. The label does double duty for the
// codec forms, as the name given to QTextCodec and as the string that closeShiftState(),
// keepsToStandard() and encaLanguage() compare byte for byte, so its spelling and letter case
// matter.
struct Case {
    const char *label; // the encoding as reported; the codec's name for Form::Codec
    // Shown in parentheses after the label, so that two cases of one encoding can be told apart.
    // It must not be null, since caseName() reads its first character; an empty string means no
    // note.
    const char *note;
    QStringList languages;
    Form form;
};

// The languages of the ASCII and Unicode cases. A language that cannot be written in ASCII merely
// raises the skipped counts of the US-ASCII case.
const QStringList allLanguages
    = {QStringLiteral("ru"), QStringLiteral("bg"),    QStringLiteral("el"),    QStringLiteral("he"),
       QStringLiteral("ja"), QStringLiteral("zh-cn"), QStringLiteral("zh-tw"), QStringLiteral("ko"),
       QStringLiteral("de"), QStringLiteral("fr")};

// A label may occur several times with different languages or forms, since results are kept by
// index and not by name. A new language needs its text files, and an entry in groupOf() if a
// single-byte group covers it.
std::vector<Case> makeCases()
{
    const auto one = [](const char *language) { return QStringList(QLatin1String(language)); };
    return {
        {"windows-1251", "", one("ru"), Form::Codec},
        {"KOI8-R", "", one("ru"), Form::Codec},
        {"ISO-8859-5", "", one("ru"), Form::Codec},
        {"x-mac-cyrillic", "", one("ru"), Form::Codec},
        {"IBM866", "", one("ru"), Form::Codec},
        {"IBM855", "", one("ru"), Form::Codec},
        {"ISO-8859-5", "", one("bg"), Form::Codec},
        {"windows-1251", "", one("bg"), Form::Codec},
        {"ISO-8859-7", "", one("el"), Form::Codec},
        {"windows-1253", "", one("el"), Form::Codec},
        {"windows-1255", "logical", one("he"), Form::Codec},
        {"ISO-8859-8", "visual", one("he"), Form::VisualCodec},
        {"Shift_JIS", "", one("ja"), Form::Codec},
        {"EUC-JP", "", one("ja"), Form::Codec},
        {"ISO-2022-JP", "", one("ja"), Form::Codec},
        {"gb18030", "", one("zh-cn"), Form::Codec},
        {"HZ-GB-2312", "", one("zh-cn"), Form::Codec},
        {"ISO-2022-CN", "", one("zh-cn"), Form::Codec},
        {"Big5", "", one("zh-tw"), Form::Codec},
        {"EUC-KR", "", one("ko"), Form::Codec},
        {"ISO-2022-KR", "", one("ko"), Form::Codec},
        {"windows-1252", "", one("de"), Form::Codec},
        {"windows-1252", "", one("fr"), Form::Codec},
        {"ISO-8859-6", "", one("ar"), Form::Codec},
        {"windows-1256", "", one("ar"), Form::Codec},
        {"windows-1251", "", one("be"), Form::Codec},
        {"ISO-8859-2", "", one("cs"), Form::Codec},
        {"windows-1250", "", one("cs"), Form::Codec},
        {"ISO-8859-14", "", one("cy"), Form::Codec},
        {"IBM850", "", one("da"), Form::Codec},
        {"ISO-8859-15", "", one("da"), Form::Codec},
        {"windows-1252", "", one("da"), Form::Codec},
        {"IBM850", "", one("de"), Form::Codec},
        {"ISO-8859-15", "", one("de"), Form::Codec},
        {"ISO-8859-3", "", one("eo"), Form::Codec},
        {"IBM850", "", one("es"), Form::Codec},
        {"ISO-8859-15", "", one("es"), Form::Codec},
        {"windows-1252", "", one("es"), Form::Codec},
        {"ISO-8859-13", "", one("et"), Form::Codec},
        {"ISO-8859-4", "", one("et"), Form::Codec},
        {"windows-1257", "", one("et"), Form::Codec},
        {"windows-1256", "", one("fa"), Form::Codec},
        {"IBM850", "", one("fi"), Form::Codec},
        {"ISO-8859-15", "", one("fi"), Form::Codec},
        {"windows-1252", "", one("fi"), Form::Codec},
        {"IBM850", "", one("fr"), Form::Codec},
        {"ISO-8859-15", "", one("fr"), Form::Codec},
        {"ISO-8859-14", "", one("ga"), Form::Codec},
        {"ISO-8859-2", "", one("hr"), Form::Codec},
        {"windows-1250", "", one("hr"), Form::Codec},
        {"ISO-8859-2", "", one("hu"), Form::Codec},
        {"windows-1250", "", one("hu"), Form::Codec},
        {"IBM850", "", one("it"), Form::Codec},
        {"ISO-8859-15", "", one("it"), Form::Codec},
        {"windows-1252", "", one("it"), Form::Codec},
        {"ISO-8859-13", "", one("lt"), Form::Codec},
        {"ISO-8859-4", "", one("lt"), Form::Codec},
        {"windows-1257", "", one("lt"), Form::Codec},
        {"ISO-8859-13", "", one("lv"), Form::Codec},
        {"ISO-8859-4", "", one("lv"), Form::Codec},
        {"windows-1257", "", one("lv"), Form::Codec},
        {"ISO-8859-5", "", one("mk"), Form::Codec},
        {"windows-1251", "", one("mk"), Form::Codec},
        {"IBM850", "", one("nb"), Form::Codec},
        {"ISO-8859-15", "", one("nb"), Form::Codec},
        {"windows-1252", "", one("nb"), Form::Codec},
        {"IBM850", "", one("nl"), Form::Codec},
        {"ISO-8859-15", "", one("nl"), Form::Codec},
        {"windows-1252", "", one("nl"), Form::Codec},
        {"ISO-8859-2", "", one("pl"), Form::Codec},
        {"windows-1250", "", one("pl"), Form::Codec},
        {"IBM850", "", one("pt"), Form::Codec},
        {"ISO-8859-15", "", one("pt"), Form::Codec},
        {"windows-1252", "", one("pt"), Form::Codec},
        {"ISO-8859-16", "", one("ro"), Form::Codec},
        {"ISO-8859-2", "", one("sk"), Form::Codec},
        {"windows-1250", "", one("sk"), Form::Codec},
        {"ISO-8859-2", "", one("sl"), Form::Codec},
        {"windows-1250", "", one("sl"), Form::Codec},
        {"ISO-8859-5", "", one("sr"), Form::Codec},
        {"windows-1251", "", one("sr"), Form::Codec},
        {"IBM850", "", one("sv"), Form::Codec},
        {"ISO-8859-15", "", one("sv"), Form::Codec},
        {"windows-1252", "", one("sv"), Form::Codec},
        {"TIS-620", "", one("th"), Form::Codec},
        {"ISO-8859-9", "", one("tr"), Form::Codec},
        {"windows-1254", "", one("tr"), Form::Codec},
        {"KOI8-U", "", one("uk"), Form::Codec},
        {"windows-1251", "", one("uk"), Form::Codec},
        {"windows-1258", "", one("vi"), Form::Codec},
        {"US-ASCII", "", allLanguages, Form::Ascii},
        {"UTF-8", "", allLanguages, Form::Utf8},
        {"UTF-8", "BOM", allLanguages, Form::Utf8Bom},
        {"UTF-16LE", "BOM", allLanguages, Form::Utf16LeBom},
        {"UTF-16BE", "BOM", allLanguages, Form::Utf16BeBom},
        {"UTF-32LE", "BOM", allLanguages, Form::Utf32LeBom},
        {"UTF-32BE", "BOM", allLanguages, Form::Utf32BeBom},
        {"UTF-16LE", "no BOM", allLanguages, Form::Utf16Le},
        {"UTF-16BE", "no BOM", allLanguages, Form::Utf16Be},
        {"UTF-32LE", "no BOM", allLanguages, Form::Utf32Le},
        {"UTF-32BE", "no BOM", allLanguages, Form::Utf32Be},
    };
}

// Reverses code points and not UTF-16 units, so a surrogate pair stays whole. Line order and empty
// lines are kept: "ab\n\ncd" becomes "ba\n\ndc". The temporary vector lives until the end of the
// statement, by which time fromUcs4() has built its own string.
QString reverseLines(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        const QVector<uint> ucs4 = line.toUcs4();
        line = QString::fromUcs4(std::vector<char32_t>(ucs4.rbegin(), ucs4.rend()).data(),
                                int(ucs4.size()));
    }
    return lines.join(QLatin1Char('\n'));
}

// Vietnamese as windows-1258 writes it: the base letters with circumflex,
// breve and horn composed, each tone mark a character of its own after its
// letter. (Neither Qt nor Python writes composed Vietnamese in it.)
QString windows1258Form(const QString &text)
{
    // The five combining tone marks: grave, acute, tilde, hook above and dot below. Circumflex,
    // breve and horn are left out on purpose, because they have to stay with the base letter.
    const auto isToneMark = [](QChar c) {
        const ushort u = c.unicode();
        return u == 0x0300 || u == 0x0301 || u == 0x0303 || u == 0x0309 || u == 0x0323;
    };
    QString out;
    out.reserve(text.size() + text.size() / 4);
    for (const QChar ch : text) {
        // ASCII needs no decomposition, and half of a surrogate pair cannot be normalized on its
        // own, so both pass through unchanged.
        if (ch.unicode() < 0x80 || ch.isSurrogate()) {
            out += ch;
            continue;
        }
        const QString decomposed = QString(ch).normalized(QString::NormalizationForm_D);
        // The marks are sorted one by one instead of cutting the string after the letter, because
        // a tone can come first in the decomposed form. U+1EC7 decomposes to e, dot below,
        // circumflex: base receives e and circumflex, tones the dot below, and the result is
        // U+00EA followed by U+0323.
        QString base, tones;
        for (const QChar c : decomposed)
            (isToneMark(c) ? tones : base) += c;
        out += base.normalized(QString::NormalizationForm_C) + tones;
    }
    return out;
}

// The characters a sample stands for: what a right answer decodes it to.
QString presented(const Case &c, const QString &text)
{
    // encode() writes these characters and makeSamples() stores them as Sample::text, so both must
    // go through this one function. Otherwise a correct answer for visual Hebrew or windows-1258
    // would decode to text that differs from the expected one.
    if (c.form == Form::VisualCodec)
        return reverseLines(text);
    if (c.form == Form::Codec && qstrcmp(c.label, "windows-1258") == 0)
        return windows1258Form(text);
    return text;
}

// Qt's codecs leave the last shift state open; a strict writer returns to
// ASCII at the end, so the sample does too.
void closeShiftState(const QByteArray &label, QByteArray &bytes)
{
    if (label == "ISO-2022-JP") {
        // Only the last escape sequence decides the state at the end. ESC ( B and ESC ( J both
        // select a single-byte set and count as closed; bytes without an escape never left ASCII
        // and stay as they are.
        const int esc = bytes.lastIndexOf('\x1b');
        if (esc >= 0 && bytes.mid(esc, 3) != "\x1b(B" && bytes.mid(esc, 3) != "\x1b(J")
            bytes += "\x1b(B";
    } else if (label == "ISO-2022-KR" || label == "ISO-2022-CN") {
        // Compares the last shift-out with the last shift-in. lastIndexOf() gives -1 for a missing
        // byte, so text with neither compares -1 with -1 and gets nothing, while a lone shift-out
        // at 4 compares 4 with -1 and is closed.
        if (bytes.lastIndexOf('\x0e') > bytes.lastIndexOf('\x0f'))
            bytes += '\x0f';
    } else if (label == "HZ-GB-2312") {
        // Walks from the start, because a tilde has a meaning only together with the byte after
        // it. In "~~{" the first two bytes are consumed as a pair, so the brace does not open a GB
        // section.
        bool inGb = false;
        for (int i = 0; i + 1 < bytes.size(); ++i) {
            if (bytes[i] != '~')
                continue;
            if (bytes[i + 1] == '{')
                inGb = true;
            else if (bytes[i + 1] == '}')
                inGb = false;
            ++i; // "~~" and "~\n" too
        }
        if (inGb)
            bytes += "~}";
    }
}

// Both ends are inclusive. The parameters are unsigned because a plain char may be signed, and
// bytes from 0x80 up would then compare as negative numbers.
bool inRange(uchar b, uchar low, uchar high)
{
    return b >= low && b <= high;
}

// Qt's codecs of these names are vendor supersets; the samples keep to the
// standard's own rows, as a strict writer would.
bool keepsToStandard(const QByteArray &label, const QByteArray &bytes)
{
    // Reads past the end give 0, so a lead byte with nothing after it fails the EUC-KR range test
    // instead of reading outside the array.
    const auto at = [&](int i) { return i < bytes.size() ? uchar(bytes[i]) : uchar(0); };
    if (label == "EUC-KR") { // KS X 1001: both bytes A1 to FE
        for (int i = 0; i < bytes.size(); ++i) {
            if (at(i) < 0x80)
                continue;
            if (!inRange(at(i), 0xA1, 0xFE) || !inRange(at(i + 1), 0xA1, 0xFE))
                return false;
            ++i;
        }
    } else if (label == "Shift_JIS") { // JIS X 0208 leads and half-width katakana
        // The byte after an accepted lead is skipped without a test, since trail bytes overlap the
        // lead range. In the pair 83 85 the lead 83 is accepted; if 85 were then looked at as a
        // lead, the whole text would be refused.
        for (int i = 0; i < bytes.size(); ++i) {
            const uchar b = at(i);
            if (b < 0x80 || inRange(b, 0xA1, 0xDF))
                continue;
            if (!inRange(b, 0x81, 0x84) && !inRange(b, 0x88, 0x9F) && !inRange(b, 0xE0, 0xEA))
                return false;
            ++i;
        }
    } else if (label == "EUC-JP") { // no NEC or IBM rows
        // 8E introduces one further byte and 8F two, and neither is checked for its row. For other
        // leads the row is the byte minus A0, so A9 to AF are rows 9 to 15 and F5 upwards begins
        // at row 85; text using those is refused.
        for (int i = 0; i < bytes.size(); ++i) {
            const uchar b = at(i);
            if (b < 0x80)
                continue;
            if (b == 0x8E) {
                ++i;
            } else if (b == 0x8F) {
                i += 2;
            } else {
                if (inRange(b, 0xA9, 0xAF) || b >= 0xF5)
                    return false;
                ++i;
            }
        }
    }
    return true;
}

// Writes no byte-order mark; encode() puts one in front where the case wants it. QString already
// holds UTF-16, so a surrogate pair simply passes as two units. U+0416 becomes 04 16 in big-endian
// order and 16 04 in little-endian order.
QByteArray utf16(const QString &text, bool bigEndian)
{
    QByteArray out;
    out.reserve(text.size() * 2);
    for (const QChar ch : text) {
        const ushort u = ch.unicode();
        const char hi = char(u >> 8), lo = char(u & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    }
    return out;
}

// toUcs4() joins surrogate pairs first, so each code point takes exactly four bytes. The shift
// runs 24, 16, 8, 0 for big-endian and 0, 8, 16, 24 for little-endian: U+1F600 becomes 00 01 F6 00
// or 00 F6 01 00.
QByteArray utf32(const QString &text, bool bigEndian)
{
    QByteArray out;
    for (const uint u : text.toUcs4()) {
        for (int k = 0; k < 4; ++k)
            out += char(u >> (bigEndian ? 24 - 8 * k : 8 * k));
    }
    return out;
}

// The bytes of text in the case's encoding, or nothing when the encoding
// cannot write every character of it.
std::optional<QByteArray> encode(const Case &c, const QString &text)
{
    // The hand-written Unicode forms return at once and never yield nothing. Only ASCII and the
    // codec forms can refuse a text, and they refuse it whole, so no sample ever holds replacement
    // characters.
    switch (c.form) {
    case Form::Utf8:
        return text.toUtf8();
    case Form::Utf8Bom:
        return QByteArray("\xef\xbb\xbf") + text.toUtf8();
    case Form::Utf16Le:
        return utf16(text, false);
    case Form::Utf16Be:
        return utf16(text, true);
    case Form::Utf16LeBom:
        return QByteArray("\xff\xfe") + utf16(text, false);
    case Form::Utf16BeBom:
        return QByteArray("\xfe\xff") + utf16(text, true);
    case Form::Utf32LeBom:
        // The length is given because the mark itself holds zero bytes. Without it the array would
        // end at the first of them and leave FF FE, which is the UTF-16LE mark.
        return QByteArray("\xff\xfe\0\0", 4) + utf32(text, false);
    case Form::Utf32BeBom:
        // Here the mark begins with a zero byte, so without the length the array would be empty
        // and the case would silently lose its byte-order mark.
        return QByteArray("\0\0\xfe\xff", 4) + utf32(text, true);
    case Form::Utf32Le:
        return utf32(text, false);
    case Form::Utf32Be:
        return utf32(text, true);
    case Form::Ascii:
        for (const QChar ch : text) {
            if (ch.unicode() >= 0x80)
                return std::nullopt;
        }
        return text.toLatin1();
    case Form::Codec:
    case Form::VisualCodec:
        break;
    }
    // A Qt build without this codec does not stop the run: every text of the case is refused, and
    // the row shows 0 samples with everything counted as skipped.
    QTextCodec *codec = QTextCodec::codecForName(c.label);
    if (!codec)
        return std::nullopt;
    const QString chars = presented(c, text);
    // ConvertInvalidToNull alone does not reject anything. The state is passed so that
    // invalidChars and remainingChars can be read afterwards; the bytes are dropped if either is
    // not zero.
    QTextCodec::ConverterState state(QTextCodec::ConvertInvalidToNull);
    QByteArray bytes = codec->fromUnicode(chars.constData(), chars.size(), &state);
    if (state.invalidChars != 0 || state.remainingChars != 0)
        return std::nullopt;
    // Has to come before the round trip below, so that the bytes checked are exactly the bytes the
    // detectors will get, including the closing sequence.
    closeShiftState(c.label, bytes);
    // A codec that falls back to a look-alike reports no invalid character;
    // only the way back shows it.
    if (codec->toUnicode(bytes) != chars || !keepsToStandard(c.label, bytes))
        return std::nullopt;
    return bytes;
}

// The values index sizeNames, sizeLimits, the Tally arrays and the counters of the false-positive
// report, so Short must stay 0 and NumSizes last. The sort in printConfusions() adds up three
// entries by hand and has to follow any change in the number of sizes.
enum Size { Short, Medium, Whole, NumSizes };
const char *const sizeNames[NumSizes] = {"about 200 bytes", "about 1 KiB", "whole documents"};
// Limits in encoded bytes. Whole documents are never cut, and makeSamples() does not look up the 0
// that stands for them.
const int sizeLimits[NumSizes] = {200, 1024, 0};

// The position of a sample in the vector is its key everywhere: each detector's answers and
// decodings run parallel to it, and the files for the Python driver are named by it. The vector
// must not be reordered once a detector has run.
struct Sample {
    int caseIndex;
    Size size;
    QString language;
    // The characters after presented(), not the text as read from the file; isRight() compares a
    // decoded answer with exactly this string.
    QString text; // as presented
    QByteArray bytes;
};

// What encode() refused, summed over all languages of a case. One refused paragraph is missing
// from both the short and the medium samples, so the same number appears in both of those tables.
struct CaseCounts {
    int skippedParagraphs = 0;
    int skippedDocuments = 0;
};

// An unreadable file yields an empty list and a message, not an abort: the language then just adds
// no samples. Nothing is cached, so the message comes again for every case that uses the language.
QStringList readLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return {};
    }
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// PALVO_ACCURACY_DATA names a directory with <lang>.txt and
// <lang>-documents.txt to read instead of the held-out text: the tuning split
// that `tools/extractcounts.py --tuning DIR` writes, on which the detector's
// thresholds are chosen without looking at the text they are measured on.
QString tuningDir()
{
    return qEnvironmentVariable("PALVO_ACCURACY_DATA");
}

QStringList paragraphs(const QString &language)
{
    if (!tuningDir().isEmpty())
        return readLines(tuningDir() + QStringLiteral("/%1.txt").arg(language));
    return readLines(QStringLiteral(PALVO_HELDOUT_DIR "/%1.txt").arg(language));
}

// Each document ends with a line holding a form feed.
QStringList documents(const QString &language)
{
    // Unlike readLines(), a missing file is passed over without a message, so a language may have
    // paragraphs but no documents; its rows in the last table then show 0 samples.
    QFile file(tuningDir().isEmpty()
                   ? QStringLiteral(PALVO_BENCH_DATA_DIR "/%1-documents.txt").arg(language)
                   : tuningDir() + QStringLiteral("/%1-documents.txt").arg(language));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList docs;
    // The separator is the form feed together with its line feed, so the next document does not
    // begin with an empty line. The piece after the last separator is blank and is dropped by the
    // test below.
    for (const QString &doc : QString::fromUtf8(file.readAll()).split(QStringLiteral("\f\n"))) {
        if (!doc.trimmed().isEmpty())
            docs << doc;
    }
    return docs;
}

// The longest prefix of text, ending at a character boundary, whose
// encoding fits in limit bytes. Encoded sizes grow with the prefix, so a
// binary search finds it.
std::optional<QByteArray> cutToFit(const Case &c, QString &text, int limit)
{
    // Moves a cut back by one unit if it would fall between the halves of a surrogate pair, since
    // half a pair cannot be encoded. The full length of the text is never moved.
    const auto boundary = [&](int n) {
        return n > 0 && n < text.size() && text.at(n - 1).isHighSurrogate() ? n - 1 : n;
    };
    // low is a length known to fit (0 at first) and high the largest length still considered. With
    // 300 Cyrillic letters in KOI8-R and a limit of 200, mid takes the values 150, 225, 187, 206,
    // 196, 201, 198, 199 and 200, where low and high meet.
    int low = 0, high = text.size();
    std::optional<QByteArray> best;
    while (low < high) {
        // Rounded up, because low is set to mid on success: with low 199 and high 200, rounding
        // down would give 199 again and the search would not advance.
        const int mid = boundary((low + high + 1) / 2);
        if (mid <= low) {
            high = low;
            break;
        }
        const std::optional<QByteArray> bytes = encode(c, text.left(mid));
        // A prefix that cannot be encoded is treated like one that is too long, so the search goes
        // on with shorter ones.
        if (bytes && bytes->size() <= limit) {
            low = mid;
            best = bytes;
        } else {
            high = mid - 1;
        }
    }
    // low and best change together, so the shortened text matches the returned bytes. The caller
    // depends on this, as it builds the expected characters from text after the call. If nothing
    // fitted, text is empty and the result holds no value.
    text.truncate(low);
    return best;
}

// Builds the samples ordered by case, then language, then size. The order is the same on each run
// over the same files, so the index in the name of a miss can be compared between runs.
std::vector<Sample> makeSamples(const std::vector<Case> &cases, std::vector<CaseCounts> &counts)
{
    std::vector<Sample> samples;
    counts.assign(cases.size(), CaseCounts());
    for (int ci = 0; ci < int(cases.size()); ++ci) {
        const Case &c = cases[ci];
        for (const QString &language : c.languages) {
            // Filtered before any joining: a single unwritable paragraph would otherwise spoil
            // every sample that runs on into it.
            QStringList writable;
            for (const QString &p : paragraphs(language)) {
                if (encode(c, p))
                    writable << p;
                else
                    ++counts[ci].skippedParagraphs;
            }
            // Each cut sample starts at a paragraph and runs on into the
            // next writable ones (wrapping round) until it is long enough.
            for (const Size size : {Short, Medium}) {
                const int limit = sizeLimits[size];
                // Every writable paragraph starts one sample per size, so neighbouring samples
                // overlap. With three paragraphs, the one from index 2 runs on into 0 and then 1;
                // j stops there, so a paragraph is not used twice in one sample, and a sample may
                // stay below the limit.
                for (int i = 0; i < writable.size(); ++i) {
                    QString text = writable[i];
                    // Length is counted here in UTF-16 units, while the limit is in bytes. 200
                    // units give 200 bytes of windows-1251 text and 400 of UTF-16, so the text is
                    // long enough, and cutToFit() takes off what is too much.
                    for (int j = 1; text.size() < limit && j < writable.size(); ++j)
                        text += QLatin1Char('\n') + writable[(i + j) % writable.size()];
                    std::optional<QByteArray> bytes = cutToFit(c, text, limit);
                    if (bytes)
                        samples.push_back({ci, size, language, presented(c, text), *bytes});
                }
            }
            // Documents are written whole or not at all. One character outside the encoding skips
            // the entire document, which is why the skipped counts of this size are separate.
            for (const QString &doc : documents(language)) {
                if (std::optional<QByteArray> bytes = encode(c, doc))
                    samples.push_back({ci, Whole, language, presented(c, doc), *bytes});
                else
                    ++counts[ci].skippedDocuments;
            }
        }
    }
    return samples;
}

// Right when the answered encoding, as this library's charset service
// resolves the name, decodes the bytes to the sample's characters. A
// byte-order mark is not a character. For a name that Qt has no codec for,
// the text the peer decoded itself, if it gave one, stands in.
bool isRight(const Sample &s, const QByteArray &answer, const QString *peerDecoding = nullptr)
{
    // An empty answer means the detector was asked and named nothing. That is a wrong answer,
    // unlike a missing optional, which keeps the sample out of the totals.
    if (answer.isEmpty())
        return false;
    bool ok = false;
    QTextCodec *codec = TevCharsets::charsets()->codecForName(QString::fromLatin1(answer), ok);
    QString decoded;
    // A codec always goes before the peer's own text, so that all detectors are measured with the
    // same decoders where one exists.
    if (ok && codec) {
        QTextCodec::ConverterState state;
        decoded = codec->toUnicode(s.bytes.constData(), s.bytes.size(), &state);
        // Decoding must be strict. Bytes that are invalid in the named encoding, or a character
        // left incomplete at the end, make the answer wrong before any text is compared.
        if (state.invalidChars != 0 || state.remainingChars != 0)
            return false;
    } else if (peerDecoding && !peerDecoding->isNull()) {
        decoded = *peerDecoding;
    } else {
        return false;
    }
    // Sample::text carries no mark, and a codec may drop it or hand it on. Removing one leading
    // U+FEFF makes both cases compare equal.
    if (decoded.startsWith(QChar(0xFEFF)))
        decoded.remove(0, 1);
    return decoded == s.text;
}

// A runner that sets available must leave exactly one entry in answers for each sample, in the
// same order. When available is false the vector may be empty, so readers test the flag before
// they index it.
struct Detector {
    const char *name;
    // Two kinds of nothing are kept apart: no value leaves the sample out of this detector's
    // totals, while an empty byte array counts as a wrong answer.
    std::vector<std::optional<QByteArray>> answers; // per sample; none: not covered
    std::vector<QString> decodings; // per sample, if the peer decodes; null: none
    bool available = false;
    QString missing; // why not, when unavailable
};

// False also where the detector was not asked.
bool answeredRight(const Detector &d, const std::vector<Sample> &samples, int i)
{
    // The order of the tests matters: answers may be empty for an unavailable detector, and
    // indexing it first would read out of bounds.
    if (!d.available || !d.answers[i])
        return false;
    return isRight(samples[i], *d.answers[i], d.decodings.empty() ? nullptr : &d.decodings[i]);
}

// A new prober for each sample, so no state is carried from one text to the next. The result is
// taken after one feed() whether or not the prober reported Found.
QByteArray palvoAnswer(const QByteArray &bytes)
{
    TevEncodingProber prober(TevEncodingProber::Universal);
    prober.feed(bytes);
    return prober.encoding();
}

// PALVO_ACCURACY_MISSES names a directory to write each sample Palvo gets
// wrong to, named by encoding, language, size, index and answer, for study.
void writeMisses(const Detector &d, const std::vector<Sample> &samples,
                 const std::vector<Case> &cases)
{
    const QString dir = qEnvironmentVariable("PALVO_ACCURACY_MISSES");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    for (int i = 0; i < int(samples.size()); ++i) {
        const Sample &s = samples[i];
        if (answeredRight(d, samples, i))
            continue;
        // The size appears as its number, 0 to 2. Sample 17, a short Russian KOI8-R text answered
        // as windows-1251, becomes DIR/KOI8-R-ru-0-17-windows-1251.txt. The index keeps names
        // unique when everything else is equal.
        const QString name = QStringLiteral("%1/%2-%3-%4-%5-%6.txt")
                                 .arg(dir, QString::fromLatin1(cases[s.caseIndex].label)
                                               .replace(QLatin1Char(' '), QLatin1Char('_')),
                                      s.language)
                                 .arg(int(s.size))
                                 .arg(i)
                                 .arg(QString::fromLatin1(d.answers[i].value_or("none")));
        QFile file(name);
        if (file.open(QIODevice::WriteOnly))
            file.write(s.bytes);
    }
}

void runPalvo(Detector &d, const std::vector<Sample> &samples)
{
    d.available = true;
    for (const Sample &s : samples)
        d.answers.emplace_back(palvoAnswer(s.bytes));
}

void runIcu(Detector &d, const std::vector<Sample> &samples)
{
#ifdef PALVO_HAVE_ICU
    UErrorCode status = U_ZERO_ERROR;
    UCharsetDetector *detector = ucsdet_open(&status);
    if (U_FAILURE(status)) {
        d.missing = QStringLiteral("ucsdet_open failed");
        return;
    }
    d.available = true;
    for (const Sample &s : samples) {
        // ICU functions return at once when handed a status that already holds a failure. Without
        // the reset, one failed sample would make all later ones come out empty.
        status = U_ZERO_ERROR;
        ucsdet_setText(detector, s.bytes.constData(), s.bytes.size(), &status);
        const UCharsetMatch *match = ucsdet_detect(detector, &status);
        // No match, or a failure at any step, ends as an empty answer and is scored as wrong. The
        // name is copied into a byte array straight away, because it belongs to the detector,
        // which is reused for the next sample.
        const char *name = match && U_SUCCESS(status) ? ucsdet_getName(match, &status) : nullptr;
        d.answers.emplace_back(QByteArray(U_SUCCESS(status) && name ? name : ""));
    }
    ucsdet_close(detector);
#else
    Q_UNUSED(samples);
    d.missing = QStringLiteral("ICU (libicu-dev) was not found at configure time");
#endif
}

// One Python process for all samples: its start-up costs more than most
// detections.
void runCharsetNormalizer(Detector &d, const std::vector<Sample> &samples)
{
#ifdef PALVO_PYTHON3
    QTemporaryDir dir;
    if (!dir.isValid()) {
        d.missing = QStringLiteral("no temporary directory");
        return;
    }
    // The file name is the sample's index, which is also the key the driver writes back. A short
    // write counts as a failure, since the driver would otherwise judge different bytes from the
    // other detectors.
    for (int i = 0; i < int(samples.size()); ++i) {
        QFile file(dir.filePath(QString::number(i)));
        if (!file.open(QIODevice::WriteOnly)
            || file.write(samples[i].bytes) != samples[i].bytes.size()) {
            d.missing = QStringLiteral("cannot write the samples");
            return;
        }
    }
    QProcess python;
    python.start(QStringLiteral(PALVO_PYTHON3),
                 {QStringLiteral(PALVO_BENCH_DIR "/detect_charset_normalizer.py"), dir.path(),
                  QString::number(samples.size())});
    // Waits without a time limit, as the driver goes through all samples in one run. A process
    // that could not be started, crashed or returned a nonzero code ends here, and the whole
    // column becomes n/a.
    if (!python.waitForFinished(-1) || python.exitStatus() != QProcess::NormalExit
        || python.exitCode() != 0) {
        d.missing = QStringLiteral("the charset-normalizer driver failed: ")
            + QString::fromLocal8Bit(python.readAllStandardError()).trimmed();
        return;
    }
    // Filled with empty answers, not with missing ones: a sample for which the driver prints no
    // line was still asked about and counts as wrong.
    d.answers.assign(samples.size(), QByteArray());
    // Each line is an index, a tab and an encoding name. The empty piece after the last line feed
    // has no tab and is ignored, as is a line whose index is not a number or is out of range.
    for (const QByteArray &line : python.readAllStandardOutput().split('\n')) {
        const int tab = line.indexOf('\t');
        bool ok = false;
        const int i = line.left(tab).toInt(&ok);
        if (tab > 0 && ok && i >= 0 && i < int(samples.size()))
            d.answers[i] = line.mid(tab + 1);
    }
    // Null strings at first, which isRight() reads as "no decoding given". Only samples with a
    // matching .decoded file get text, and that text is used only if the answered name has no
    // codec here.
    d.decodings.assign(samples.size(), QString());
    for (int i = 0; i < int(samples.size()); ++i) {
        QFile file(dir.filePath(QString::number(i) + QStringLiteral(".decoded")));
        if (file.open(QIODevice::ReadOnly))
            d.decodings[i] = QString::fromUtf8(file.readAll());
    }
    // Set last, so that each early return above leaves the detector unavailable and no half-filled
    // column is printed.
    d.available = true;
#else
    Q_UNUSED(samples);
    d.missing = QStringLiteral("python3 with charset_normalizer was not found at configure time");
#endif
}

#ifdef PALVO_HAVE_ENCA
// enca judges within one language; it knows Russian, Bulgarian and Chinese
// of ours, and of their encodings those below.
const char *encaLanguage(const Case &c, const QString &language)
{
    const QByteArray label = c.label;
    // True for ASCII as well as for the UTF forms: for these, only the language decides whether
    // enca is asked.
    const bool unicode = c.form != Form::Codec && c.form != Form::VisualCodec;
    if (language == QLatin1String("ru")) {
        // Encodings outside the list give null, so enca is not asked and not scored on them.
        // Russian in IBM855 is such a case. Every name returned from this function must be among
        // the analysers that runEnca() allocates.
        const bool known = label == "KOI8-R" || label == "windows-1251" || label == "ISO-8859-5"
            || label == "IBM866" || label == "x-mac-cyrillic";
        return known || unicode ? "ru" : nullptr;
    }
    if (language == QLatin1String("bg")) {
        const bool known = label == "windows-1251" || label == "ISO-8859-5";
        return known || unicode ? "bg" : nullptr;
    }
    if (language == QLatin1String("zh-cn") || language == QLatin1String("zh-tw")) {
        const bool known = label == "gb18030" || label == "HZ-GB-2312" || label == "Big5";
        return known || unicode ? "zh" : nullptr;
    }
    return nullptr;
}

// enca's own names as Qt knows them (its iconv-style name for HZ is
// "GB18030", which reads HZ wrongly); its UCS-2 and UCS-4 carry the byte
// order in the surface.
QByteArray encaName(EncaEncoding e)
{
    if (!enca_charset_is_known(e.charset))
        return {};
    const QByteArray name = enca_charset_name(e.charset, ENCA_NAME_STYLE_ENCA);
    // Either permutation flag means that the bytes lie in little-endian order. UCS-2 with the 21
    // surface is therefore reported as UTF-16LE, and without it as UTF-16BE.
    const bool swapped = e.surface & (ENCA_SURFACE_PERM_21 | ENCA_SURFACE_PERM_4321);
    if (name == "UCS-2")
        return swapped ? "UTF-16LE" : "UTF-16BE";
    if (name == "UCS-4")
        return swapped ? "UTF-32LE" : "UTF-32BE";
    if (name == "maccyr")
        return "x-mac-cyrillic";
    if (name == "HZ")
        return "HZ-GB-2312";
    if (name == "ASCII")
        return "US-ASCII";
    // Other names go on unchanged and are resolved by the charset service in isRight(). One that
    // it does not know is scored as wrong, since enca supplies no decoded text to fall back on.
    return name;
}
#endif

void runEnca(Detector &d, const std::vector<Case> &cases, const std::vector<Sample> &samples)
{
#ifdef PALVO_HAVE_ENCA
    // Keyed by std::string so that the lookup compares characters; with const char * keys it would
    // compare the addresses of literals from different functions.
    std::map<std::string, EncaAnalyser> analysers;
    for (const char *language : {"ru", "bg", "zh"}) {
        EncaAnalyser a = enca_analyser_alloc(language);
        if (!a) {
            d.missing = QStringLiteral("enca has no language %1").arg(QLatin1String(language));
            return;
        }
        // As the enca program does by default.
        enca_set_multibyte(a, 1);
        enca_set_interpreted_surfaces(a, 1);
        enca_set_ambiguity(a, 0);
        analysers[language] = a;
    }
    d.available = true;
    for (const Sample &s : samples) {
        const char *language = encaLanguage(cases[s.caseIndex], s.language);
        if (!language) {
            // Keeps answers parallel to samples. Merely skipping the sample would shift all later
            // answers to the wrong one.
            d.answers.emplace_back(std::nullopt);
            continue;
        }
        // The const variant leaves the buffer untouched, which is needed here because the samples
        // are shared by all detectors.
        const EncaEncoding e = enca_analyse_const(
            analysers[language], reinterpret_cast<const unsigned char *>(s.bytes.constData()),
            size_t(s.bytes.size()));
        d.answers.emplace_back(encaName(e));
    }
    for (auto &entry : analysers)
        enca_analyser_free(entry.second);
#else
    Q_UNUSED(cases);
    Q_UNUSED(samples);
    d.missing = QStringLiteral("enca (libenca-dev) was not found at configure time");
#endif
}

struct Score {
    int right = 0;
    int total = 0;
};

std::string cell(Score s)
{
    // A detector that covered no sample of a row gets a dash, which also avoids dividing by zero.
    if (s.total == 0)
        return "-";
    char buf[32];
    // Three right out of four prints as 75.0% and 3/4. The fixed widths add up to 16 characters,
    // within the 19 that printTables() reserves for a column.
    std::snprintf(buf, sizeof buf, "%5.1f%% %4d/%-4d", 100.0 * s.right / s.total, s.right, s.total);
    return buf;
}

std::string caseName(const Case &c)
{
    std::string name = c.label;
    if (*c.note)
        name += std::string(" (") + c.note + ")";
    return name;
}

std::string languageName(const Case &c)
{
    return c.languages.size() == 1 ? c.languages.first().toStdString() : "all";
}

// Prints one table per size with a row per case. It relies on the order set in main(): the first
// detector is Palvo and the last is enca, which the comparison under each table uses.
void printTables(const std::vector<Case> &cases, const std::vector<CaseCounts> &counts,
                 const std::vector<Sample> &samples, const std::vector<Detector> &detectors)
{
    const int nd = int(detectors.size());
    for (int size = 0; size < NumSizes; ++size) {
        std::printf("\n== Right answers, %s\n", sizeNames[size]);
        std::printf("%-24s %-5s %7s %7s", "encoding", "lang", "samples", "skipped");
        for (const Detector &d : detectors)
            std::printf("  %-19s", d.name);
        std::printf("\n");
        std::vector<Score> overall(nd);
        // enca covers only part of the samples, so its overall rate cannot be set beside Palvo's.
        // These two scores count the same samples for both.
        std::vector<Score> overallOnEnca(2); // Palvo and enca on enca's samples
        for (int ci = 0; ci < int(cases.size()); ++ci) {
            std::vector<Score> scores(nd);
            int count = 0;
            for (int si = 0; si < int(samples.size()); ++si) {
                const Sample &s = samples[si];
                if (s.caseIndex != ci || s.size != size)
                    continue;
                ++count;
                for (int k = 0; k < nd; ++k) {
                    const Detector &d = detectors[k];
                    // Samples a detector was not asked about stay out of its total, so the
                    // denominators in one row can differ between columns.
                    if (!d.available || !d.answers[si])
                        continue;
                    const bool right = answeredRight(d, samples, si);
                    ++scores[k].total;
                    scores[k].right += right;
                    ++overall[k].total;
                    overall[k].right += right;
                }
                const Detector &enca = detectors.back();
                if (enca.available && enca.answers[si]) {
                    ++overallOnEnca[0].total;
                    overallOnEnca[0].right += answeredRight(detectors.front(), samples, si);
                    ++overallOnEnca[1].total;
                    overallOnEnca[1].right += answeredRight(enca, samples, si);
                }
            }
            const int skipped
                = size == Whole ? counts[ci].skippedDocuments : counts[ci].skippedParagraphs;
            std::printf("%-24s %-5s %7d %7d", caseName(cases[ci]).c_str(),
                        languageName(cases[ci]).c_str(), count, skipped);
            for (int k = 0; k < nd; ++k)
                std::printf("  %-19s", detectors[k].available ? cell(scores[k]).c_str() : "n/a");
            std::printf("\n");
        }
        std::printf("%-24s %-5s %7s %7s", "all samples", "", "", "");
        for (int k = 0; k < nd; ++k)
            std::printf("  %-19s", detectors[k].available ? cell(overall[k]).c_str() : "n/a");
        std::printf("\n");
        if (detectors.back().available)
            std::printf("on enca's samples: %s %s, enca %s\n", detectors.front().name,
                        cell(overallOnEnca[0]).c_str(), cell(overallOnEnca[1]).c_str());
    }
}

void printConfusions(const std::vector<Case> &cases, const std::vector<Sample> &samples,
                     const std::vector<Detector> &detectors)
{
    for (const Detector &d : detectors) {
        if (!d.available)
            continue;
        // (true, answered) -> wrong answers per size
        std::map<std::pair<std::string, std::string>, std::vector<int>> pairs;
        // Counts each wrong answer under the true case and the name given. Cases with one language
        // are keyed by label and note alone, so Russian and Bulgarian windows-1251 share a row;
        // cases with several languages get the language added.
        for (int si = 0; si < int(samples.size()); ++si) {
            const Sample &s = samples[si];
            if (!d.answers[si] || answeredRight(d, samples, si))
                continue;
            const Case &c = cases[s.caseIndex];
            std::string truth = caseName(c);
            if (c.languages.size() > 1)
                truth += " " + s.language.toStdString();
            const std::string answer
                = d.answers[si]->isEmpty() ? "(none)" : d.answers[si]->toStdString();
            std::vector<int> &n = pairs[{truth, answer}];
            // The first access creates an empty vector, which this fills with zeros; on later
            // accesses the size is already right and the counts are kept.
            n.resize(NumSizes);
            ++n[s.size];
        }
        std::vector<std::pair<std::pair<std::string, std::string>, std::vector<int>>> sorted(
            pairs.begin(), pairs.end());
        // Most frequent confusions first. The entries come out of the map in name order and the
        // sort is stable, so pairs with equal totals stay alphabetical and the output is the same
        // from run to run.
        std::stable_sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) {
            const int ta = a.second[0] + a.second[1] + a.second[2];
            const int tb = b.second[0] + b.second[1] + b.second[2];
            return ta > tb;
        });
        std::printf("\n== Confusions of %s (true -> answered: 200 B / 1 KiB / documents)\n",
                    d.name);
        for (const auto &entry : sorted) {
            std::printf("%-32s -> %-22s %4d / %4d / %4d\n", entry.first.first.c_str(),
                        entry.first.second.c_str(), entry.second[0], entry.second[1],
                        entry.second[2]);
        }
        if (sorted.empty())
            std::printf("none\n");
    }
}

// UTF-8 is left out on purpose, because printFalsePositives() counts it separately.
bool isUnicodeName(const QByteArray &name)
{
    return name.startsWith("UTF-16") || name.startsWith("UTF-32");
}

// Legacy samples (a byte of 0x80 or more) answered UTF-8, and legacy or ASCII
// samples answered UTF-16 or UTF-32; and the same for the first chunk alone of
// each whole legacy document, at 64, 256 and 1024 bytes, by the state it
// leaves (Found) and the encoding then named.
void printFalsePositives(const std::vector<Case> &cases, const std::vector<Sample> &samples,
                         const Detector &palvo)
{
    std::printf("\n== False positives of Palvo on legacy and ASCII text\n");
    int utf8[NumSizes] = {}, wide[NumSizes] = {}, legacy[NumSizes] = {};
    const int chunkSizes[] = {64, 256, 1024};
    int chunkUtf8[3] = {}, chunkWide[3] = {}, chunkAnswered[3] = {}, chunkHigh[3] = {},
        chunkTotal = 0;
    for (int si = 0; si < int(samples.size()); ++si) {
        const Sample &s = samples[si];
        const Form form = cases[s.caseIndex].form;
        // For the UTF cases an answer of UTF-8, UTF-16 or UTF-32 can be correct, so only legacy
        // and ASCII samples are looked at.
        if (form != Form::Codec && form != Form::VisualCodec && form != Form::Ascii)
            continue;
        const bool high
            = std::any_of(s.bytes.begin(), s.bytes.end(), [](char b) { return uchar(b) >= 0x80; });
        ++legacy[s.size];
        // Pure 7-bit samples are not counted here: ASCII text reads the same as UTF-8, so that
        // answer does no harm. The answer is dereferenced without a test because runPalvo() stores
        // one for every sample.
        if (high && *palvo.answers[si] == "UTF-8")
            ++utf8[s.size];
        if (isUnicodeName(*palvo.answers[si]))
            ++wide[s.size];
        if (s.size != Whole || !high)
            continue;
        ++chunkTotal;
        for (int k = 0; k < 3; ++k) {
            TevEncodingProber prober(TevEncodingProber::Universal);
            const QByteArray chunk = s.bytes.left(chunkSizes[k]);
            const TevEncodingProber::DetectionState state = prober.feed(chunk);
            // The document has a high byte somewhere, but perhaps not within its first 64 bytes.
            // Only cuts that do hold one are counted, and for them the named encoding is taken
            // even if the prober has not settled.
            if (std::any_of(chunk.begin(), chunk.end(), [](char b) { return uchar(b) >= 0x80; })) {
                ++chunkHigh[k];
                chunkAnswered[k] += prober.encoding() == "UTF-8";
            }
            if (state != TevEncodingProber::Found)
                continue;
            // From here on only chunks that ended in Found count. These are the answers a caller
            // who stops feeding at Found would keep.
            chunkUtf8[k] += prober.encoding() == "UTF-8";
            chunkWide[k] += isUnicodeName(prober.encoding());
        }
    }
    for (int size = 0; size < NumSizes; ++size)
        std::printf("%-16s %4d samples: UTF-8 %d, UTF-16/32 %d\n", sizeNames[size], legacy[size],
                    utf8[size], wide[size]);
    for (int k = 0; k < 3; ++k)
        std::printf("first %4d bytes of %d documents: Found as UTF-8 %d, as UTF-16/32 %d; "
                    "of the %d with a high byte, answered UTF-8 %d\n",
                    chunkSizes[k], chunkTotal, chunkUtf8[k], chunkWide[k], chunkHigh[k],
                    chunkAnswered[k]);
}

// The single-byte group a caller who knows the language would pick.
TevEncodingProber::ProberType groupOf(const QString &language)
{
    using P = TevEncodingProber;
    static const std::map<QString, P::ProberType> groups = {
        {QStringLiteral("ar"), P::Arabic},          {QStringLiteral("fa"), P::Arabic},
        {QStringLiteral("lt"), P::Baltic},          {QStringLiteral("lv"), P::Baltic},
        {QStringLiteral("et"), P::Baltic},          {QStringLiteral("pl"), P::CentralEuropean},
        {QStringLiteral("cs"), P::CentralEuropean}, {QStringLiteral("sk"), P::CentralEuropean},
        {QStringLiteral("hu"), P::CentralEuropean}, {QStringLiteral("sl"), P::CentralEuropean},
        {QStringLiteral("hr"), P::CentralEuropean}, {QStringLiteral("ro"), P::CentralEuropean},
        {QStringLiteral("eo"), P::CentralEuropean}, {QStringLiteral("ru"), P::Cyrillic},
        {QStringLiteral("bg"), P::Cyrillic},        {QStringLiteral("uk"), P::Cyrillic},
        {QStringLiteral("sr"), P::Cyrillic},        {QStringLiteral("mk"), P::Cyrillic},
        {QStringLiteral("be"), P::Cyrillic},        {QStringLiteral("el"), P::Greek},
        {QStringLiteral("he"), P::Hebrew},          {QStringLiteral("th"), P::Thai},
        {QStringLiteral("tr"), P::Turkish},         {QStringLiteral("de"), P::WesternEuropean},
        {QStringLiteral("fr"), P::WesternEuropean}, {QStringLiteral("es"), P::WesternEuropean},
        {QStringLiteral("pt"), P::WesternEuropean}, {QStringLiteral("it"), P::WesternEuropean},
        {QStringLiteral("nl"), P::WesternEuropean}, {QStringLiteral("da"), P::WesternEuropean},
        {QStringLiteral("sv"), P::WesternEuropean}, {QStringLiteral("fi"), P::WesternEuropean},
        {QStringLiteral("nb"), P::WesternEuropean}, {QStringLiteral("cy"), P::WesternEuropean},
        {QStringLiteral("ga"), P::WesternEuropean},
    };
    // Languages outside the table, such as Japanese, Chinese, Korean and Vietnamese, yield
    // Universal, which printGroups() takes as a sign to leave the sample out.
    const auto it = groups.find(language);
    return it == groups.end() ? P::Universal : it->second;
}

// Each single-byte group on the legacy samples of its languages, beside
// Universal on the same samples.
void printGroups(const std::vector<Case> &cases, const std::vector<Sample> &samples,
                 const Detector &palvo)
{
    struct Tally {
        int samples = 0;
        int right = 0;
        int universalRight = 0;
    };
    // The first access to a group creates its whole array with all tallies at zero. The key is the
    // group's display name, so rows are printed in alphabetical order.
    std::map<QString, Tally[NumSizes]> tallies;
    for (int i = 0; i < int(samples.size()); ++i) {
        const Sample &s = samples[i];
        const Form form = cases[s.caseIndex].form;
        const TevEncodingProber::ProberType group = groupOf(s.language);
        if ((form != Form::Codec && form != Form::VisualCodec) || group == TevEncodingProber::Universal)
            continue;
        // The sample is judged a second time by a prober limited to the group, while the Universal
        // result is taken from the answers already stored. Both columns thus cover the same
        // samples.
        TevEncodingProber prober(group);
        prober.feed(s.bytes);
        Tally &t = tallies[TevEncodingProber::nameForProberType(group)][s.size];
        ++t.samples;
        t.right += isRight(s, prober.encoding());
        t.universalRight += answeredRight(palvo, samples, i);
    }
    std::printf("\n== Right answers of each language group on its languages' legacy samples\n");
    std::printf("%-18s %-16s %7s  %-17s %-17s\n", "group", "size", "samples", "group",
                "Universal");
    for (const auto &entry : tallies) {
        for (int size = 0; size < NumSizes; ++size) {
            const Tally &t = entry.second[size];
            // A group may have no samples of some size, for example when there are no documents;
            // skipping the row also avoids dividing by zero.
            if (t.samples == 0)
                continue;
            std::printf("%-18s %-16s %7d  %5.1f%% %-10s %5.1f%% %-10s\n", qPrintable(entry.first),
                        sizeNames[size], t.samples, 100.0 * t.right / t.samples,
                        qPrintable(QStringLiteral("%1/%2").arg(t.right).arg(t.samples)),
                        100.0 * t.universalRight / t.samples,
                        qPrintable(QStringLiteral("%1/%2").arg(t.universalRight).arg(t.samples)));
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const std::vector<Case> cases = makeCases();
    std::vector<CaseCounts> counts;
    const std::vector<Sample> samples = makeSamples(cases, counts);

    // The order is fixed: printTables() takes the first entry as Palvo and the last as enca, and
    // the reports below receive entry 0 directly. A new peer belongs between them.
    std::vector<Detector> detectors(4);
    detectors[0].name = "Palvo";
    detectors[1].name = "ICU ucsdet";
    detectors[2].name = "charset-normalizer";
    detectors[3].name = "enca";
    runPalvo(detectors[0], samples);
    // Has to follow runPalvo(), whose answers it reads; it does nothing unless its environment
    // variable is set.
    writeMisses(detectors[0], samples, cases);
    // PALVO_ACCURACY_PEERS=0 measures Palvo alone, as when tuning.
    if (qEnvironmentVariable("PALVO_ACCURACY_PEERS") != QLatin1String("0")) {
        runIcu(detectors[1], samples);
        runCharsetNormalizer(detectors[2], samples);
        runEnca(detectors[3], cases, samples);
    } else {
        // The peers keep available at false and get a reason, so their columns show n/a and the
        // list of skipped detectors below explains why.
        for (int k = 1; k < 4; ++k)
            detectors[k].missing = QStringLiteral("PALVO_ACCURACY_PEERS=0");
    }

    std::printf("Detection accuracy on held-out text: %zu samples; right = the answer "
                "decodes the sample to its characters.\n",
                samples.size());
    std::printf("Palvo: TevEncodingProber(Universal), one feed() of the whole sample.\n");
    if (!tuningDir().isEmpty())
        std::printf("Text: the tuning split in %s, not the held-out text.\n",
                    qPrintable(tuningDir()));
    for (const Detector &d : detectors) {
        if (!d.available)
            std::printf("%s skipped: %s\n", d.name, qPrintable(d.missing));
    }
    printTables(cases, counts, samples, detectors);
    // This report and the next run further probers of their own on the samples, besides reading
    // the stored answers.
    printGroups(cases, samples, detectors[0]);
    printFalsePositives(cases, samples, detectors[0]);
    printConfusions(cases, samples, detectors);
    return 0;
}
