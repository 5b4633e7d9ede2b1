#include <palvo/tevencodingprober.h>

#include "prober/engine/chinesegroupprober_p.h"
#include "prober/engine/countedmodels_p.h"
#include "prober/engine/japanesegroupprober_p.h"
#include "prober/engine/nscharsetprober_p.h"
#include "prober/engine/nsmbcsgroupprober_p.h"
#include "prober/engine/nssbcsgroupprober_p.h"
#include "prober/engine/nsuniversaldetector_p.h"
#include "prober/engine/singlebytemodels_p.h"
#include "prober/engine/unicodegroupprober_p.h"
#include "prober/tevencodingprober_p.h"

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>
#include <vector>

using namespace tevencodingprober;

namespace {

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
            return std::strcmp(model->modelEncoding, "IBM850") != 0;
        });
        break;
    case TevEncodingProber::Reserved12:
    case TevEncodingProber::Reserved13:
    case TevEncodingProber::Reserved14:
        return everySingleByteModel();
    default:
        return std::nullopt;
    }
    return models;
}

} // namespace tevencodingprober

namespace {

nsCharSetProber *createEngine(TevEncodingProber::ProberType proberType)
{
    if (std::optional<ModelList> models = singleByteGroupModels(proberType))
        return new nsSBCSGroupProber(*models);

    switch (proberType) {
    case TevEncodingProber::Universal:
        return new nsUniversalDetector;
    case TevEncodingProber::ChineseSimplified:
    case TevEncodingProber::ChineseTraditional:
        return new ChineseGroupProber;
    case TevEncodingProber::Japanese:
        return new JapaneseGroupProber;
    case TevEncodingProber::Korean:
        return new nsMBCSGroupProber;
    case TevEncodingProber::Unicode:
        return new UnicodeGroupProber;
    default:
        break;
    }
    return nullptr;
}

// The encoding announced by a byte-order mark at the start of a chunk of at
// least four bytes, or null. FF FE 00 00 is read as UTF-32 rather than as
// UTF-16 beginning with U+0000, which text hardly ever does.
const char *markedEncoding(const char *data, int length)
{
    if (length < 4)
        return nullptr;
    const auto starts
        = [data](const char *mark, std::size_t size) { return std::memcmp(data, mark, size) == 0; };
    if (starts("\xEF\xBB\xBF", 3))
        return "UTF-8";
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

bool isText(uint u)
{
    if (u < 0x20)
        return u == '\t' || u == '\n' || u == '\f' || u == '\r';
    const QChar::Category category = QChar::category(u);
    return category != QChar::Other_NotAssigned && category != QChar::Other_PrivateUse
        && !QChar::isNonCharacter(u);
}

const char *utf32Encoding(const uchar *data, int length)
{
    length &= ~3;
    while (length >= 4
           && !(data[length - 1] | data[length - 2] | data[length - 3] | data[length - 4]))
        length -= 4;
    if (length < 4)
        return nullptr;
    int zerosFirst = 0, zerosLast = 0;
    for (int i = 0; i < length; i += 4) {
        zerosFirst += data[i] == 0;
        zerosLast += data[i + 3] == 0;
    }
    const bool bigEndian = zerosFirst > zerosLast;
    for (int i = 0; i < length; i += 4) {
        const uint u = bigEndian
            ? uint(data[i]) << 24 | data[i + 1] << 16 | data[i + 2] << 8 | data[i + 3]
            : uint(data[i + 3]) << 24 | data[i + 2] << 16 | data[i + 1] << 8 | data[i];
        if (u == 0 || u > 0x10FFFF || QChar::isSurrogate(u))
            return nullptr;
    }
    return bigEndian ? "UTF-32BE" : "UTF-32LE";
}

const char *utf16Encoding(const uchar *data, int length)
{
    length &= ~1;
    while (length >= 2 && !(data[length - 1] | data[length - 2]))
        length -= 2;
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
        const auto unit = [&](int n) {
            return bigEndian ? ushort(data[2 * n] << 8 | data[2 * n + 1])
                             : ushort(data[2 * n + 1] << 8 | data[2 * n]);
        };
        const ushort u = unit(k);
        if (QChar::isLowSurrogate(u))
            return nullptr;
        if (QChar::isHighSurrogate(u)) {
            if (k + 1 == units)
                break; // the rest of the pair may follow
            const ushort low = unit(++k);
            if (!QChar::isLowSurrogate(low) || !isText(QChar::surrogateToUcs4(u, low)))
                return nullptr;
            continue;
        }
        if (u >= 0x80 && u <= 0x9F)
            ++c1Controls;
        else if (!isText(u))
            return nullptr;
    }
    if (256 * c1Controls > units)
        return nullptr;
    return bigEndian ? "UTF-16BE" : "UTF-16LE";
}

const char *unmarkedUnicodeEncoding(const char *data, int length)
{
    const auto *bytes = reinterpret_cast<const uchar *>(data);
    const int span = std::min(length, UnicodeSpan);
    if (const char *encoding = utf32Encoding(bytes, span))
        return encoding;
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

TevEncodingProberPrivate::~TevEncodingProberPrivate()
{
    delete prober;
}

TevEncodingProber::TevEncodingProber(ProberType proberType)
    : d(new TevEncodingProberPrivate)
{
    setProberType(proberType);
}

TevEncodingProber::~TevEncodingProber()
{
    delete d;
}

void TevEncodingProber::setProberType(ProberType proberType)
{
    d->proberType = proberType;
    delete d->prober;
    d->prober = createEngine(proberType);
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
    d->state = Undecided;
}

TevEncodingProber::DetectionState TevEncodingProber::feed(const QByteArray &data)
{
    return feed(data.constData(), data.size());
}

TevEncodingProber::DetectionState TevEncodingProber::feed(const char *data, int length)
{
    if (!d->prober || d->state != Undecided)
        return d->state;
    if (length < 0)
        length = 0;
    if (d->bomCheckPending) {
        d->bomCheckPending = false;
        if (const char *encoding = markedEncoding(data, length)) {
            d->markedEncoding = encoding;
            d->markedConfidence = 1.0f;
            d->state = Found;
            return Found;
        }
    }
    if (d->unicodeCheckPending) {
        d->unicodeCheckPending = false;
        const char *encoding
            = length >= MinimumFirstChunkSize ? unmarkedUnicodeEncoding(data, length) : nullptr;
        if (encoding) {
            d->markedEncoding = encoding;
            d->markedConfidence = CertainConfidence;
            d->state = Found;
            return Found;
        }
    }
    d->prober->feed(data, quint32(length));
    d->state = detectionState(d->prober->state());
    return d->state;
}

TevEncodingProber::DetectionState TevEncodingProber::state() const
{
    return d->state;
}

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
    if (index < 0 || index >= int(std::size(displayNames)))
        return QString();
    const DisplayName &name = displayNames[index];
    if (!name.source)
        return QString();
    return QCoreApplication::translate("TevEncodingProber", name.source, name.disambiguation, -1);
}
