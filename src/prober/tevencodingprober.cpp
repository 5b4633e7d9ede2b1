// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#include <palvo/tevencodingprober.h>

#include <palvo/tevcharsets.h>

#include "prober/engine/chinesegroupprober_p.h"
#include "prober/engine/countedmodels_p.h"
#include "prober/engine/japanesegroupprober_p.h"
#include "prober/engine/nscharsetprober_p.h"
#include "prober/engine/nsesccharsetprober_p.h"
#include "prober/engine/nsmbcsgroupprober_p.h"
#include "prober/engine/nssbcsgroupprober_p.h"
#include "prober/engine/nssinglebytecharsetprober_p.h"
#include "prober/engine/nsuniversaldetector_p.h"
#include "prober/engine/singlebytemodels_p.h"
#include "prober/engine/unicodegroupprober_p.h"
#include "prober/tevencodingprober_p.h"

#include <QtCore/QCoreApplication>
#include <QTextCodec>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

using namespace tevencodingprober;

namespace {

// Names the encoding of a run of bytes and, in detectAndDecode(), turns the bytes into text.
// feed() asks three deciders in turn: a byte-order mark, the NUL-byte patterns of unmarked UTF-32
// and UTF-16, and then the engine that createEngine() built for the prober type. An answer from
// the first two is kept in markedEncoding, and while that is set, encoding(), confidence(),
// language(), candidates() and result() leave the engine alone. Otherwise these query the engine,
// whose concrete type is known only through engineKind, so the two must change together. Asking a
// group for its encoding or confidence can move its leader, so the compound queries hold a
// LeaderSnapshot while they work.
struct DisplayName {
    const char *source;
    const char *disambiguation;
};

// Indexed by ProberType; the reserved values have no name.
constexpr DisplayName displayNames[] = {
    QT_TRANSLATE_NOOP3("TevEncodingProber", "Disabled", "@item Text character set"),
    QT_TRANSLATE_NOOP3("TevEncodingProber", "Universal", "@item Text character set"),
    QT_TRANSLATE_NOOP3("TevEncodingProber", "Arabic", "@item Text character set"),
    QT_TRANSLATE_NOOP3("TevEncodingProber", "Baltic", "@item Text character set"),
    QT_TRANSLATE_NOOP3("TevEncodingProber", "Central European", "@item Text character set"),
    QT_TRANSLATE_NOOP3("TevEncodingProber", "Chinese Simplified", "@item Text character set"),
    QT_TRANSLATE_NOOP3("TevEncodingProber", "Chinese Traditional", "@item Text character set"),
    QT_TRANSLATE_NOOP3("TevEncodingProber", "Cyrillic", "@item Text character set"),
    QT_TRANSLATE_NOOP3("TevEncodingProber", "Greek", "@item Text character set"),
    QT_TRANSLATE_NOOP3("TevEncodingProber", "Hebrew", "@item Text character set"),
    QT_TRANSLATE_NOOP3("TevEncodingProber", "Japanese", "@item Text character set"),
    QT_TRANSLATE_NOOP3("TevEncodingProber", "Korean", "@item Text character set"),
    {nullptr, nullptr},
    {nullptr, nullptr},
    {nullptr, nullptr},
    QT_TRANSLATE_NOOP3("TevEncodingProber", "Thai", "@item Text character set"),
    QT_TRANSLATE_NOOP3("TevEncodingProber", "Turkish", "@item Text character set"),
    QT_TRANSLATE_NOOP3("TevEncodingProber", "Unicode", "@item Text character set"),
    QT_TRANSLATE_NOOP3("TevEncodingProber", "Western European", "@item Text character set"),
};
// Catches a missing or surplus row, but not two rows in the wrong order: nameForProberType()
// indexes the table by the enum value, so a new type needs its row at the same position.
static_assert(std::size(displayNames) == TevEncodingProber::WesternEuropean + 1);

// The order decides only between groups whose translations coincide.
constexpr TevEncodingProber::ProberType nameLookupOrder[] = {
    TevEncodingProber::Disabled,
    TevEncodingProber::Universal,
    TevEncodingProber::Unicode,
    TevEncodingProber::Cyrillic,
    TevEncodingProber::WesternEuropean,
    TevEncodingProber::CentralEuropean,
    TevEncodingProber::Greek,
    TevEncodingProber::Hebrew,
    TevEncodingProber::Turkish,
    TevEncodingProber::Japanese,
    TevEncodingProber::Baltic,
    TevEncodingProber::ChineseTraditional,
    TevEncodingProber::ChineseSimplified,
    TevEncodingProber::Korean,
    TevEncodingProber::Thai,
    TevEncodingProber::Arabic,
};

using ModelList = std::vector<const SingleByteModel *>;

// Takes the array by reference so that its length N is deduced; a single model has to be put in
// the list another way, as the Cyrillic, Greek and Hebrew cases do.
template<size_t N> void append(ModelList &list, const SingleByteModel *const (&models)[N])
{
    list.insert(list.end(), std::begin(models), std::end(models));
}

} // namespace

namespace tevencodingprober {

// Its languages in the order the header lists them.
std::optional<ModelList> singleByteGroupModels(TevEncodingProber::ProberType proberType)
{
    ModelList models;
    switch (proberType) {
    case TevEncodingProber::Arabic:
        append(models, arabicModels);
        append(models, persianModels);
        break;
    case TevEncodingProber::Baltic:
        append(models, lithuanianModels);
        append(models, latvianModels);
        append(models, estonianModels);
        break;
    case TevEncodingProber::CentralEuropean:
        append(models, polishModels);
        append(models, czechModels);
        append(models, slovakModels);
        append(models, hungarianModels);
        append(models, slovenianModels);
        append(models, croatianModels);
        append(models, romanianModels);
        append(models, esperantoModels);
        break;
    case TevEncodingProber::Cyrillic:
        // This assignment replaces the whole list, so it has to stand before the append() calls of
        // the case.
        models = {&russianWindows1251Model, &russianKoi8rModel,        &russianIso88595Model,
                  &russianMacCyrillicModel, &russianIbm866Model,       &russianIbm855Model,
                  &bulgarianIso88595Model,  &bulgarianWindows1251Model};
        append(models, ukrainianModels);
        append(models, serbianModels);
        append(models, macedonianModels);
        append(models, belarusianModels);
        break;
    case TevEncodingProber::Greek:
        models = {&greekIso88597Model, &greekWindows1253Model};
        break;
    case TevEncodingProber::Hebrew:
        models = {&hebrewWindows1255Model};
        break;
    case TevEncodingProber::Thai:
        append(models, thaiModels);
        break;
    case TevEncodingProber::Turkish:
        append(models, turkishModels);
        break;
    case TevEncodingProber::WesternEuropean:
        append(models, germanModels);
        append(models, frenchModels);
        append(models, spanishModels);
        append(models, portugueseModels);
        append(models, italianModels);
        append(models, dutchModels);
        append(models, danishModels);
        append(models, swedishModels);
        append(models, finnishModels);
        append(models, norwegianModels);
        append(models, welshModels);
        append(models, irishModels);
        // IBM850, the rarest in mail, last: it loses exact ties.
        std::stable_partition(models.begin(), models.end(), [](const SingleByteModel *model) {
            // True keeps a model in the front part. The partition is stable, so the languages stay
            // in the order appended above within both parts.
            return std::strcmp(model->modelEncoding, "IBM850") != 0;
        });
        break;
    // The reserved values have no display name, yet they do get an engine: one single-byte group
    // over the models of all languages.
    case TevEncodingProber::Reserved12:
    case TevEncodingProber::Reserved13:
    case TevEncodingProber::Reserved14:
        return everySingleByteModel();
    default:
        // No value, as opposed to an empty list, tells createEngine() that the type is not a
        // single-byte group and that its own switch has to choose.
        return std::nullopt;
    }
    return models;
}

namespace {

struct ModelLanguage {
    const SingleByteModel *model;
    const char *language;
};

// These models are listed one by one; the models of the counted languages find their code through
// countedLanguages instead.
const ModelLanguage firstModelLanguages[] = {
    {&russianWindows1251Model, "ru"}, {&russianKoi8rModel, "ru"},
    {&russianIso88595Model, "ru"},    {&russianMacCyrillicModel, "ru"},
    {&russianIbm866Model, "ru"},      {&russianIbm855Model, "ru"},
    {&greekIso88597Model, "el"},      {&greekWindows1253Model, "el"},
    {&bulgarianIso88595Model, "bg"},  {&bulgarianWindows1251Model, "bg"},
    {&hebrewWindows1255Model, "he"},
};
// Ties the table to SingleByteModelCount, so that raising the count without naming a language here
// stops the build.
static_assert(std::size(firstModelLanguages) == SingleByteModelCount);

} // namespace

// The counted languages carry their codes ("nb": the Norwegian counts are
// of Bokmål).
const char *languageOfModel(const SingleByteModel *model)
{
    // Models are compared by address, not by encoding name: the Russian and the Bulgarian
    // windows-1251 models are different objects with different languages.
    for (const ModelLanguage &entry : firstModelLanguages) {
        if (entry.model == model)
            return entry.language;
    }
    for (const CountedLanguage &language : countedLanguages) {
        for (int i = 0; i < language.modelCount; ++i) {
            if (language.models[i] == model)
                return language.code;
        }
    }
    // A model in neither table has no language; QString::fromLatin1() later turns the null into a
    // null string.
    return nullptr;
}

} // namespace tevencodingprober

namespace {

using Kind = TevEncodingProberPrivate::EngineKind;

// Returns a new engine that the caller owns, and stores in kind which class it is. Later code
// casts the engine by that value alone, so a new case must set a kind that matches the object it
// returns.
nsCharSetProber *createEngine(TevEncodingProber::ProberType proberType, Kind *kind)
{
    if (std::optional<ModelList> models = singleByteGroupModels(proberType)) {
        *kind = Kind::SingleByteGroup;
        return new nsSBCSGroupProber(*models);
    }

    *kind = Kind::MultiByteGroup;
    // The kind was preset to MultiByteGroup just above; the cases that build something else
    // overwrite it, and a type without a case ends as None.
    switch (proberType) {
    case TevEncodingProber::Universal:
        *kind = Kind::Universal;
        return new nsUniversalDetector;
    // Both Chinese types run the same engine, so the choice between them does not change what is
    // detected.
    case TevEncodingProber::ChineseSimplified:
    case TevEncodingProber::ChineseTraditional:
        return new ChineseGroupProber;
    case TevEncodingProber::Japanese:
        return new JapaneseGroupProber;
    case TevEncodingProber::Korean:
        return new nsMBCSGroupProber;
    case TevEncodingProber::Unicode:
        *kind = Kind::Unicode;
        return new UnicodeGroupProber;
    default:
        break;
    }
    *kind = Kind::None;
    // A null engine is a valid outcome, for example for Disabled: feed() then leaves the state as
    // it is, and encoding() answers UTF-8 with confidence 0.
    return nullptr;
}

// The encoding announced by a byte-order mark at the start of a chunk of at
// least four bytes, or null. FF FE 00 00 is read as UTF-32 rather than as
// UTF-16 beginning with U+0000, which text hardly ever does.
const char *markedEncoding(const char *data, int length)
{
    // The longest marks have four bytes, so this bound lets every comparison below run without
    // reading past the chunk.
    if (length < 4)
        return nullptr;
    // The size is passed explicitly because some marks contain NUL bytes, at which a string
    // comparison would stop.
    const auto starts
        = [data](const char *mark, std::size_t size) { return std::memcmp(data, mark, size) == 0; };
    if (starts("\xEF\xBB\xBF", 3))
        return "UTF-8";
    // Has to be tested before FF FE, which is its first half; in the other order this mark would
    // be reported as UTF-16LE.
    if (starts("\xFF\xFE\x00\x00", 4))
        return "UTF-32LE";
    if (starts("\xFE\xFF", 2))
        return "UTF-16BE";
    if (starts("\xFF\xFE", 2))
        return "UTF-16LE";
    if (starts("\x00\x00\xFE\xFF", 4))
        return "UTF-32BE";
    if (starts("\x00\x00\xFF\xFE", 4))
        return "UCS-4-2143";
    return nullptr;
}

// Unicode without a mark: the first span of a chunk read as UTF-32 or UTF-16
// by rules that legacy text, which holds no NUL bytes, cannot meet, and that
// binary data rarely does.
constexpr int UnicodeSpan = 4096;

// Tells whether a code point may occur in text. U+0000 fails with the other low controls. U+007F
// to U+009F pass, since their category is a control and not one of the two refused here, which is
// why utf16Encoding() counts the C1 range itself. Surrogates would pass too, so callers must deal
// with them first.
bool isText(uint u)
{
    if (u < 0x20)
        return u == '\t' || u == '\n' || u == '\f' || u == '\r';
    // What counts as assigned depends on the Unicode tables of the Qt in use; a character newer
    // than those tables is refused.
    const QChar::Category category = QChar::category(u);
    return category != QChar::Other_NotAssigned && category != QChar::Other_PrivateUse
        && !QChar::isNonCharacter(u);
}

// Reads the span as UTF-32 and returns the byte order, or null as soon as one unit is no valid
// code point. Unlike utf16Encoding() it does not ask whether the characters are assigned, because
// the range check alone is already very strict.
const char *utf32Encoding(const uchar *data, int length)
{
    // Drops an incomplete unit at the end: 10 bytes are examined as 8.
    length &= ~3;
    // Trailing NUL units are taken off as padding. Left in place, they would fail the test for
    // zero below and reject the whole span.
    while (length >= 4
           && !(data[length - 1] | data[length - 2] | data[length - 3] | data[length - 4]))
        length -= 4;
    if (length < 4)
        return nullptr;
    // No code point exceeds 10FFFF, so the top byte of each unit is zero. The bytes 41 00 00 00 0A
    // 00 00 00 give zerosFirst 0 and zerosLast 2, hence little-endian. Equal counts also go to
    // little-endian, and the loop below then tests that reading.
    int zerosFirst = 0, zerosLast = 0;
    for (int i = 0; i < length; i += 4) {
        zerosFirst += data[i] == 0;
        zerosLast += data[i + 3] == 0;
    }
    const bool bigEndian = zerosFirst > zerosLast;
    for (int i = 0; i < length; i += 4) {
        // The top byte is cast to uint before the shift, because a byte of 80 or more shifted by
        // 24 would overflow a signed int.
        const uint u = bigEndian
            ? uint(data[i]) << 24 | data[i + 1] << 16 | data[i + 2] << 8 | data[i + 3]
            : uint(data[i + 3]) << 24 | data[i + 2] << 16 | data[i + 1] << 8 | data[i];
        // One bad unit settles it. The ASCII bytes "ABCD", for example, read as 0x44434241, far
        // above the limit, so ordinary text leaves at its first unit. A zero unit in the middle
        // also rejects, as only trailing ones were removed.
        if (u == 0 || u > 0x10FFFF || QChar::isSurrogate(u))
            return nullptr;
    }
    return bigEndian ? "UTF-32BE" : "UTF-32LE";
}

// Guesses the byte order from the position of the zero bytes, then requires every unit to be
// plausible text in that order. Null means the engine has to decide.
const char *utf16Encoding(const uchar *data, int length)
{
    length &= ~1;
    // Padding at the end is ignored here too. A span of nothing but NULs shrinks to length 0 and
    // leaves at the comparison of the two counts.
    while (length >= 2 && !(data[length - 1] | data[length - 2]))
        length -= 2;
    // Characters below U+0100 have a zero high byte. "Hi" as 48 00 69 00 gives zerosEven 0 and
    // zerosOdd 2, which means the high byte comes second: little-endian.
    int zerosEven = 0, zerosOdd = 0;
    for (int i = 0; i < length; i += 2) {
        zerosEven += data[i] == 0;
        zerosOdd += data[i + 1] == 0;
    }
    // The high byte comes first in big-endian order.
    if (zerosEven == zerosOdd)
        return nullptr;
    const bool bigEndian = zerosEven > zerosOdd;
    const int units = length / 2;
    int c1Controls = 0;
    for (int k = 0; k < units; ++k) {
        // Reads unit n in the chosen byte order; n must be below units.
        const auto unit = [&](int n) {
            return bigEndian ? ushort(data[2 * n] << 8 | data[2 * n + 1])
                             : ushort(data[2 * n + 1] << 8 | data[2 * n]);
        };
        const ushort u = unit(k);
        // High surrogates take their low half with them below, so a low one met here has no
        // partner.
        if (QChar::isLowSurrogate(u))
            return nullptr;
        if (QChar::isHighSurrogate(u)) {
            if (k + 1 == units)
                break; // the rest of the pair may follow
            // The increment consumes the low half, so that the loop goes on with the next
            // character. D83D DE00 is joined to U+1F600 and tested as one code point.
            const ushort low = unit(++k);
            if (!QChar::isLowSurrogate(low) || !isText(QChar::surrogateToUcs4(u, low)))
                return nullptr;
            continue;
        }
        // C1 controls are rare in real text but do not rule it out at once; they are counted and
        // judged after the loop.
        if (u >= 0x80 && u <= 0x9F)
            ++c1Controls;
        else if (!isText(u))
            return nullptr;
    }
    // Allows one C1 control per 256 units. A full span of 2048 units may hold 8, while in fewer
    // than 256 units a single one rejects.
    if (256 * c1Controls > units)
        return nullptr;
    return bigEndian ? "UTF-16BE" : "UTF-16LE";
}

// Tries UTF-32 first, then UTF-16, on the first UnicodeSpan bytes at most. The span is a multiple
// of four, so its edge never splits a unit of either form, though it may split a surrogate pair.
const char *unmarkedUnicodeEncoding(const char *data, int length)
{
    const auto *bytes = reinterpret_cast<const uchar *>(data);
    const int span = std::min(length, UnicodeSpan);
    if (const char *encoding = utf32Encoding(bytes, span))
        return encoding;
    // Without a NUL byte both zero counts in utf16Encoding() would be 0 and it would return null
    // anyway; this only gets there sooner for ordinary text.
    if (!std::memchr(bytes, 0, std::size_t(span)))
        return nullptr;
    return utf16Encoding(bytes, span);
}

TevEncodingProber::DetectionState detectionState(ProbeState state)
{
    switch (state) {
    case ProbeState::Identified:
        return TevEncodingProber::Found;
    case ProbeState::Excluded:
        return TevEncodingProber::Rejected;
    case ProbeState::Searching:
        break;
    }
    return TevEncodingProber::Undecided;
}

} // namespace

// The private object owns the engine; deleting a null one is harmless.
TevEncodingProberPrivate::~TevEncodingProberPrivate()
{
    delete prober;
}

TevEncodingProber::TevEncodingProber(ProberType proberType)
    : d(new TevEncodingProberPrivate)
{
    // setProberType() deletes the engine it finds, so the new private object has to start with a
    // null pointer.
    setProberType(proberType);
}

TevEncodingProber::~TevEncodingProber()
{
    delete d;
}

// Replaces the engine, and with it everything learnt from earlier chunks, even when the type stays
// the same.
void TevEncodingProber::setProberType(ProberType proberType)
{
    d->proberType = proberType;
    delete d->prober;
    d->prober = createEngine(proberType, &d->engineKind);
    d->unicodeCheckPending = true;
    reset();
}

TevEncodingProber::ProberType TevEncodingProber::proberType() const
{
    return d->proberType;
}

void TevEncodingProber::reset()
{
    d->bomCheckPending = true;
    d->markedEncoding = nullptr;
    d->decider = Decider::Engine;
    d->state = Undecided;
}

TevEncodingProber::DetectionState TevEncodingProber::feed(const QByteArray &data)
{
    return feed(data.constData(), data.size());
}

TevEncodingProber::DetectionState TevEncodingProber::feed(const char *data, int length)
{
    // A decision is final: further chunks are ignored once the state is Found or Rejected. Without
    // an engine no chunk is examined at all, not even for a mark.
    if (!d->prober || d->state != Undecided)
        return d->state;
    // The length is cast to quint32 further down, where -1 would turn into 4294967295.
    if (length < 0)
        length = 0;
    // The flag falls with the first chunk whatever it holds, even an empty one, because a mark
    // counts only at the start of the data.
    if (d->bomCheckPending) {
        d->bomCheckPending = false;
        if (const char *encoding = markedEncoding(data, length)) {
            d->markedEncoding = encoding;
            d->markedConfidence = 1.0f;
            d->decider = Decider::ByteOrderMark;
            d->state = Found;
            return Found;
        }
    }
    // Only the first chunk is examined, and only if it has MinimumFirstChunkSize bytes; a shorter
    // one goes straight to the engine, and later chunks are not tested.
    if (d->unicodeCheckPending) {
        d->unicodeCheckPending = false;
        const char *encoding
            = length >= MinimumFirstChunkSize ? unmarkedUnicodeEncoding(data, length) : nullptr;
        if (encoding) {
            d->markedEncoding = encoding;
            d->markedConfidence = CertainConfidence;
            d->decider = Decider::UnmarkedUnicode;
            d->state = Found;
            return Found;
        }
    }
    // The checks above consume nothing, so the engine sees the data from its first byte.
    d->prober->feed(data, quint32(length));
    d->state = detectionState(d->prober->state());
    return d->state;
}

TevEncodingProber::DetectionState TevEncodingProber::state() const
{
    return d->state;
}

// A marked or pattern-detected encoding takes precedence over the engine, which has not seen the
// deciding chunk. While the state is Undecided, the answer is the engine's current best guess.
QByteArray TevEncodingProber::encoding() const
{
    if (d->markedEncoding)
        return QByteArray(d->markedEncoding);
    if (!d->prober)
        return QByteArray("UTF-8");
    return QByteArray(d->prober->encoding());
}

float TevEncodingProber::confidence() const
{
    if (d->markedEncoding)
        return d->markedConfidence;
    if (!d->prober)
        return 0.0f;
    return d->prober->confidence();
}

// Compares with the translated names, so a name saved under one interface language may not be
// recognised under another. An empty or unknown name gives Universal.
TevEncodingProber::ProberType TevEncodingProber::proberTypeForName(const QString &name)
{
    if (name.isEmpty())
        return Universal;
    for (ProberType proberType : nameLookupOrder) {
        if (name == nameForProberType(proberType))
            return proberType;
    }
    return Universal;
}

QString TevEncodingProber::nameForProberType(ProberType proberType)
{
    const int index = int(proberType);
    // An enum value may come from a cast integer, so it is checked before it becomes an index.
    if (index < 0 || index >= int(std::size(displayNames)))
        return QString();
    const DisplayName &name = displayNames[index];
    if (!name.source)
        return QString();
    // Translated on every call, so the name follows the translator installed at the time; -1 means
    // that no plural form is involved.
    return QCoreApplication::translate("TevEncodingProber", name.source, name.disambiguation, -1);
}

namespace {

// The languages of the multi-byte and escape-sequence encodings, by the
// names their probers report.
struct EncodingLanguage {
    const char *encoding;
    const char *language;
};

// ISO-2022-CN can carry both simplified and traditional characters, so its entry names no script.
constexpr EncodingLanguage encodingLanguages[] = {
    {"Shift_JIS", "ja"},    {"EUC-JP", "ja"},          {"ISO-2022-JP", "ja"},
    {"gb18030", "zh-Hans"}, {"HZ-GB-2312", "zh-Hans"}, {"Big5", "zh-Hant"},
    {"ISO-2022-CN", "zh"},  {"EUC-KR", "ko"},          {"ISO-2022-KR", "ko"},
};

const char *languageOfEncoding(const char *encoding)
{
    // qstrcmp() accepts null pointers, so a null encoding simply matches nothing. The comparison
    // is case-sensitive.
    for (const EncodingLanguage &entry : encodingLanguages) {
        if (qstrcmp(entry.encoding, encoding) == 0)
            return entry.language;
    }
    return nullptr;
}

// A single-byte group also holds the Unicode and the Hebrew child, which have no model. This test
// has to come before any cast of a child to nsSingleByteCharSetProber.
bool isSingleByteModelChild(GroupProber *group, Kind kind, int index)
{
    return kind == Kind::SingleByteGroup && index != group->unicodeIndex()
        && index != static_cast<nsSBCSGroupProber *>(group)->hebrewIndex();
}

// Of a single-byte group the model's language, since one encoding serves
// several; of the others the encoding's. Unicode has none.
const char *childLanguage(GroupProber *group, Kind kind, int index)
{
    if (isSingleByteModelChild(group, kind, index))
        return languageOfModel(
            static_cast<nsSingleByteCharSetProber *>(group->child(index))->model());
    if (index == group->unicodeIndex())
        return nullptr;
    return languageOfEncoding(group->child(index)->encoding());
}

// The language of the child that encoding() names, unless that child has
// been excluded (it may still be named, as a stale leader or the group's
// fallback), its answer is only a default (no evidence yet) or it ties with
// a model of another language (German and Dutch both read windows-1252 text
// as letters).
const char *groupLanguage(GroupProber *group, Kind kind)
{
    group->encoding(); // fixes the leader as encoding() does
    const int leader = group->leaderIndex();
    if (!group->isEnabled(leader) || !(group->child(leader)->confidence() > NegligibleConfidence))
        return nullptr;
    const char *language = childLanguage(group, kind, leader);
    if (!language || kind != Kind::SingleByteGroup)
        return language;
    // Only the single-byte group can tie here. The leader may be among the tied children, as it
    // matches its own language. A tied child without a language counts as a different one, since
    // qstrcmp() of null and a string is not 0.
    const ChildMask tied = static_cast<nsSBCSGroupProber *>(group)->tiedChildren();
    for (int i = 0; i < group->childCount(); ++i) {
        if (tied.test(size_t(i)) && qstrcmp(childLanguage(group, kind, i), language) != 0)
            return nullptr;
    }
    return language;
}

// Finds the part of the engine that gives the present answer and returns its language, or null if
// there is none or it is ambiguous. It may move group leaders, so callers keep a LeaderSnapshot.
const char *engineLanguage(nsCharSetProber *engine, Kind kind)
{
    switch (kind) {
    case Kind::None:
    case Kind::Unicode:
        return nullptr;
    case Kind::SingleByteGroup:
    case Kind::MultiByteGroup:
        return groupLanguage(static_cast<GroupProber *>(engine), kind);
    case Kind::Universal:
        break;
    }
    auto *universal = static_cast<nsUniversalDetector *>(engine);
    nsCharSetProber *answering = nullptr;
    if (const char *detected = universal->detectedEncoding()) {
        // Without an identification it is the UTF-8 of pure 7-bit data.
        if (universal->state() != ProbeState::Identified)
            return nullptr;
        if (nsEscCharSetProber *escape = universal->escapeProber();
            escape && escape->state() == ProbeState::Identified)
            return languageOfEncoding(detected);
        // Of two children that identified on one chunk the later one's
        // name stands.
        for (int i = nsUniversalDetector::ChildCount - 1; i >= 0 && !answering; --i) {
            // A child slot may be null. The name is compared as well, because another child may
            // have identified a different encoding.
            nsCharSetProber *child = universal->child(i);
            if (child && child->state() == ProbeState::Identified
                && qstrcmp(child->encoding(), detected) == 0)
                answering = child;
        }
    } else if (universal->inputKind() == nsUniversalDetector::InputKind::EightBit) {
        // Nothing is identified yet, but high bytes were seen, so the child that currently leads
        // speaks for the detector.
        answering = universal->answeringChild();
    }
    if (!answering)
        return nullptr;
    // Comparing with the fixed slots tells which class the child has, which is what makes the
    // casts valid.
    if (answering == universal->child(nsUniversalDetector::MultiByteIndex))
        return groupLanguage(static_cast<GroupProber *>(answering), Kind::MultiByteGroup);
    if (answering == universal->child(nsUniversalDetector::SingleByteIndex))
        return groupLanguage(static_cast<GroupProber *>(answering), Kind::SingleByteGroup);
    return nullptr; // the Latin-1 prober
}

// Puts the groups' leaders back when it goes: confidence() and encoding()
// move them, and with them what encoding() names next.
class LeaderSnapshot
{
public:
    // Has to be created before the first call that can move a leader, and as a named object, since
    // a temporary would restore at the end of its own statement. The engine must outlive it.
    LeaderSnapshot(nsCharSetProber *engine, Kind kind)
    {
        switch (kind) {
        case Kind::SingleByteGroup:
        case Kind::MultiByteGroup:
            keep(static_cast<GroupProber *>(engine));
            break;
        case Kind::Universal: {
            auto *universal = static_cast<nsUniversalDetector *>(engine);
            keep(static_cast<GroupProber *>(universal->child(nsUniversalDetector::MultiByteIndex)));
            keep(
                static_cast<GroupProber *>(universal->child(nsUniversalDetector::SingleByteIndex)));
            break;
        }
        case Kind::None:
        case Kind::Unicode:
            break;
        }
    }
    ~LeaderSnapshot()
    {
        for (int i = 0; i < m_count; ++i)
            m_groups[i]->restoreLeaderIndex(m_leaders[i]);
    }
    // A copy would restore the same leaders a second time, at a moment of its own.
    LeaderSnapshot(const LeaderSnapshot &) = delete;
    LeaderSnapshot &operator=(const LeaderSnapshot &) = delete;

private:
    // Skips a null group, as the universal detector may have no child in a slot.
    void keep(GroupProber *group)
    {
        if (!group)
            return;
        m_groups[m_count] = group;
        m_leaders[m_count++] = group->leaderIndex();
    }

    // Two places are enough: a group engine fills one, the universal detector at most two.
    GroupProber *m_groups[2] = {};
    int m_leaders[2] = {};
    int m_count = 0;
};

// One prober's offer, with what orders it among equal confidences: valid
// UTF-8 first, then the engine's part that answers such a tie (the
// multi-byte group, the single-byte group, the Latin-1 prober), then the
// single-byte tie rule (fewer control bytes, more category-3 pairs, more
// frequent letters), then the earlier prober.
struct Offer {
    // Borrowed from the prober, like the language; candidates() copies both into its list before
    // it returns.
    const char *encoding;
    float confidence;
    const char *language;
    bool utf8;
    // The lower part wins a tie: 0 multi-byte, 1 single-byte, 2 Latin-1, 3 the escape prober. For
    // an engine that is not universal it is 0 throughout.
    int part;
    // The three counters are filled only for children with a model and stay 0 for the others.
    quint32 controls = 0;
    quint32 likely = 0;
    quint32 letters = 0;
    int order = 0;
};

// Each criterion is consulted only if all earlier ones are exactly equal. With equal confidence,
// kind and part, an offer with 0 control bytes precedes one with 2, however many likely pairs the
// second has. The order field differs between any two offers of a list, so the outcome is fixed
// even though std::sort is not stable.
bool ranksBefore(const Offer &a, const Offer &b)
{
    if (a.confidence != b.confidence)
        return a.confidence > b.confidence;
    if (a.utf8 != b.utf8)
        return a.utf8;
    if (a.part != b.part)
        return a.part < b.part;
    if (a.controls != b.controls)
        return a.controls < b.controls;
    if (a.likely != b.likely)
        return a.likely > b.likely;
    if (a.letters != b.letters)
        return a.letters > b.letters;
    return a.order < b.order;
}

void offer(std::vector<Offer> &offers, nsCharSetProber *prober, const char *language, int part)
{
    if (prober->state() == ProbeState::Excluded)
        return;
    const float confidence = prober->confidence();
    const char *encoding = prober->encoding();
    // The negated comparison also drops a NaN confidence, which would break the strict ordering
    // that std::sort requires.
    if (!(confidence > NegligibleConfidence) || !encoding)
        return;
    Offer o {encoding, confidence, language, qstrcmp(encoding, "UTF-8") == 0, part};
    o.order = int(offers.size());
    offers.push_back(o);
}

void offerChildren(std::vector<Offer> &offers, GroupProber *group, Kind kind, int part)
{
    if (!group)
        return;
    for (int i = 0; i < group->childCount(); ++i) {
        if (!group->isEnabled(i))
            continue;
        // offer() may add nothing. Without this size check the counters below would be written
        // into the offer of an earlier child, or into an empty vector.
        const std::size_t before = offers.size();
        offer(offers, group->child(i), childLanguage(group, kind, i), part);
        if (offers.size() > before && isSingleByteModelChild(group, kind, i)) {
            const SingleByteCounters &c
                = static_cast<nsSingleByteCharSetProber *>(group->child(i))->counters();
            offers.back().controls = c.controlByteTotal;
            offers.back().likely = c.pairCounters[3];
            offers.back().letters = c.frequentByteTotal;
        }
    }
}

// Collects one offer from each prober that still has evidence. The groups are opened up, so that
// every enabled child offers for itself and not just the leader.
std::vector<Offer> engineOffers(nsCharSetProber *engine, Kind kind)
{
    std::vector<Offer> offers;
    switch (kind) {
    case Kind::None:
        break;
    case Kind::Unicode:
        offer(offers, engine, nullptr, 0);
        break;
    case Kind::SingleByteGroup:
    case Kind::MultiByteGroup:
        offerChildren(offers, static_cast<GroupProber *>(engine), kind, 0);
        break;
    case Kind::Universal: {
        auto *universal = static_cast<nsUniversalDetector *>(engine);
        offerChildren(
            offers,
            static_cast<GroupProber *>(universal->child(nsUniversalDetector::MultiByteIndex)),
            Kind::MultiByteGroup, 0);
        offerChildren(
            offers,
            static_cast<GroupProber *>(universal->child(nsUniversalDetector::SingleByteIndex)),
            Kind::SingleByteGroup, 1);
        if (nsCharSetProber *latin1 = universal->child(nsUniversalDetector::Latin1Index))
            offer(offers, latin1, nullptr, 2);
        if (nsEscCharSetProber *escape = universal->escapeProber())
            offer(offers, escape, languageOfEncoding(escape->encoding()), 3);
        break;
    }
    }
    return offers;
}

} // namespace

namespace tevencodingprober {

// Returns how many bytes to skip, and 0 if the bytes do not start with the mark of this very
// encoding or the encoding is not in the table. For UTF-16LE, bytes starting FF FE give 2, while
// FE FF gives 0.
int byteOrderMarkLength(const QByteArray &encoding, const QByteArray &bytes)
{
    struct Mark {
        const char *encoding;
        const char *bytes;
        int length;
    };
    // Lengths are written out because two of the marks begin with NUL bytes and one ends with
    // them.
    static constexpr Mark marks[] = {
        {"UTF-8", "\xEF\xBB\xBF", 3},        {"UTF-16BE", "\xFE\xFF", 2},
        {"UTF-16LE", "\xFF\xFE", 2},         {"UTF-32BE", "\x00\x00\xFE\xFF", 4},
        {"UTF-32LE", "\xFF\xFE\x00\x00", 4},
    };
    for (const Mark &mark : marks) {
        if (encoding.compare(mark.encoding, Qt::CaseInsensitive) == 0)
            return bytes.startsWith(QByteArray::fromRawData(mark.bytes, mark.length)) ? mark.length
                                                                                    : 0;
    }
    return 0;
}

// May feed the decoder a line feed, which changes its state, so this has to be the last use of the
// decoder. The text it yields is discarded; callers add one replacement character themselves.
bool holdsCutOffCharacter(QTextDecoder *decoder)
{
    if (decoder->needsMoreData())
        return true;
    // Qt's own decoders say so through needsMoreData(); the ICU-backed ones
    // (the multi-byte codecs among them) keep the bytes silently, but answer
    // a line feed after them with U+FFFD where they would otherwise give
    // back the line feed or, in a shifted state, nothing.
    const QString probe = decoder->toUnicode("\n", 1);
    return !probe.isEmpty() && probe != QLatin1String("\n");
}

} // namespace tevencodingprober

QString TevEncodingProber::language() const
{
    if (d->markedEncoding || !d->prober)
        return QString();
    // Puts the leaders back on return, so that asking for the language does not change what
    // encoding() says next.
    const LeaderSnapshot keep(d->prober, d->engineKind);
    return QString::fromLatin1(engineLanguage(d->prober, d->engineKind));
}

QList<TevEncodingProber::Candidate> TevEncodingProber::candidates() const
{
    // A mark or pattern leaves no rivals, and without an engine there is nobody to offer any, so
    // the list has the one answer.
    if (d->markedEncoding || !d->prober)
        return {{encoding(), confidence(), QString()}};
    const LeaderSnapshot keep(d->prober, d->engineKind);
    // The language is of the child that encoding() names, before
    // confidence() moves a stale leader.
    Candidate answer;
    answer.encoding = encoding();
    answer.language = QString::fromLatin1(engineLanguage(d->prober, d->engineKind));
    answer.confidence = confidence();

    std::vector<Offer> offers = engineOffers(d->prober, d->engineKind);
    std::sort(offers.begin(), offers.end(), ranksBefore);
    // The present answer heads the list even if an offer has a higher confidence, so the first
    // entry agrees with result().
    QList<Candidate> list {answer};
    for (const Offer &o : offers) {
        // Offers arrive best first, so the first of a name is its strongest. If two models offer
        // windows-1252 at 0.6 and 0.5, only the 0.6 is listed, and neither if the answer already
        // has that name.
        const bool seen = std::any_of(list.cbegin(), list.cend(), [&o](const Candidate &c) {
            return c.encoding == o.encoding;
        });
        if (!seen)
            list.append({QByteArray(o.encoding), o.confidence, QString::fromLatin1(o.language)});
    }
    return list;
}

// Gathers state, decider, encoding, language and confidence at one moment. The encoding is read
// first and the confidence last, as in candidates(), so that all describe the same leader.
TevEncodingProber::Result TevEncodingProber::result() const
{
    Result r;
    r.state = d->state;
    r.decidedBy = d->decider;
    if (d->markedEncoding || !d->prober) {
        r.encoding = encoding();
        r.confidence = confidence();
        return r;
    }
    const LeaderSnapshot keep(d->prober, d->engineKind);
    r.encoding = encoding();
    r.language = QString::fromLatin1(engineLanguage(d->prober, d->engineKind));
    r.confidence = confidence();
    return r;
}

// Feeds everything as one chunk, so the first-chunk checks see the real start of the data. The
// state may still be Undecided, in which case the encoding is the best guess.
TevEncodingProber::Result TevEncodingProber::detect(const QByteArray &data, ProberType proberType)
{
    TevEncodingProber prober(proberType);
    prober.feed(data);
    return prober.result();
}

// Decodes with the best guess even if detection stayed undecided; only a rejection or a missing
// codec fails. Failure returns a null string, success never does, so isNull() tells them apart
// even without errorString.
QString TevEncodingProber::detectAndDecode(const QByteArray &data, ProberType proberType,
                                           QByteArray *encoding, QString *errorString)
{
    const Result r = detect(data, proberType);
    // Stored before anything can fail, so the caller learns the encoding even when no codec reads
    // it.
    if (encoding)
        *encoding = r.encoding;
    if (errorString)
        errorString->clear();
    const auto fail = [errorString](const QString &why) {
        if (errorString)
            *errorString = why;
        return QString();
    };
    if (r.state == Rejected)
        return fail(QStringLiteral("the data is in none of the encodings of the group"));
    bool ok = false;
    TevCharsets *charsets = TevCharsets::charsets();
    QTextCodec *codec
        = charsets ? charsets->codecForName(QString::fromLatin1(r.encoding), ok) : nullptr;
    if (!codec || !ok)
        return fail(QStringLiteral("no codec reads %1").arg(QLatin1String(r.encoding)));
    // The mark is stripped here and the decoder told to keep marks: Qt's
    // decoders would also swallow a U+FEFF that follows the mark.
    const int skip = byteOrderMarkLength(r.encoding, data);
    // makeDecoder() hands over ownership, hence the unique_ptr.
    const std::unique_ptr<QTextDecoder> decoder(codec->makeDecoder(QTextCodec::IgnoreHeader));
    QString text = decoder->toUnicode(data.constData() + skip, data.size() - skip);
    // Empty input, or a mark with nothing after it, may decode to a null string, which would look
    // like a failure; it is replaced by an empty one.
    if (text.isNull())
        text = QLatin1String("");
    // Comes after the whole text is decoded: a character still incomplete now was cut off by the
    // end of the data and is shown as one U+FFFD.
    if (holdsCutOffCharacter(decoder.get()))
        text += QChar(QChar::ReplacementCharacter);
    return text;
}
