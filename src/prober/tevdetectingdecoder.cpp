// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#include <palvo/tevdetectingdecoder.h>

#include <palvo/tevcharsets.h>

#include "prober/tevencodingprober_p.h"

#include <QTextCodec>

#include <algorithm>
#include <memory>

namespace {

// The prober is fed fixed blocks of the held bytes, not the caller's
// chunks, so that the answer depends only on the bytes: any chunking
// settles on the same encoding at the same byte. 64 KiB is the block size
// of "palvo detect" as well.
constexpr int proberBlockSize = 64 * 1024;
// A block is fed only once this many bytes follow it, so the last piece
// fed is never shorter: a piece of fewer than two bytes would drop the
// Unicode prober.
constexpr int proberTailSize = 2;

} // namespace

class TevDetectingDecoderPrivate
{
public:
    TevDetectingDecoderPrivate(TevEncodingProber::ProberType proberType, qint64 byteLimit)
        : prober(proberType)
        , byteLimit(std::max<qint64>(byteLimit, TevEncodingProber::MinimumFirstChunkSize))
    { }

    // Feeds the prober whole blocks of the held bytes below @p end, and
    // with @p last the rest up to @p end as well.
    void probe(qint64 end, bool last);
    void settle();
    // @p text as decoded, less a high surrogate at its end, which waits for
    // the low one that the next chunk may bring.
    QString release(QString text);
    QString decode(const char *data, int size);

    TevEncodingProber prober;
    qint64 byteLimit;
    QByteArray held;
    qint64 fed = 0; // of held, passed to the prober
    std::unique_ptr<QTextDecoder> decoder;
    TevEncodingProber::Result settledResult;
    QString error;
    QChar highSurrogate; // held back from the last text; null if none
    bool settled = false;
    bool early = false;
    bool finished = false;
};

void TevDetectingDecoderPrivate::probe(qint64 end, bool last)
{
    while (prober.state() == TevEncodingProber::Undecided
           && end - fed >= proberBlockSize + proberTailSize) {
        prober.feed(held.constData() + fed, proberBlockSize);
        fed += proberBlockSize;
    }
    if (last && prober.state() == TevEncodingProber::Undecided && end > fed) {
        prober.feed(held.constData() + fed, int(end - fed));
        fed = end;
    }
}

void TevDetectingDecoderPrivate::settle()
{
    settled = true;
    settledResult = prober.result();
    early = settledResult.state == TevEncodingProber::Undecided;
    const QByteArray &encoding = settledResult.encoding;
    if (settledResult.state == TevEncodingProber::Rejected) {
        error = QStringLiteral("the input is in none of the encodings of the group");
        held = QByteArray();
        return;
    }
    bool ok = false;
    QTextCodec *codec = encoding == "UCS-4-2143"
        ? nullptr
        : TevCharsets::charsets()->codecForName(QString::fromLatin1(encoding), ok);
    if (!ok || !codec) {
        error = QStringLiteral("no codec reads the encoding %1").arg(QString::fromLatin1(encoding));
        held = QByteArray();
        return;
    }
    // The mark is stripped here and the decoder told to keep marks: Qt's
    // decoders would also swallow a U+FEFF that follows the mark.
    held.remove(0, tevencodingprober::byteOrderMarkLength(encoding, held));
    decoder.reset(codec->makeDecoder(QTextCodec::IgnoreHeader));
}

QString TevDetectingDecoderPrivate::release(QString text)
{
    if (!highSurrogate.isNull()) {
        text.prepend(highSurrogate);
        highSurrogate = QChar();
    }
    // Qt's UTF-16 decoder hands out the two halves of a pair in separate
    // calls when a chunk ends between them.
    if (!text.isEmpty() && text.at(text.size() - 1).isHighSurrogate()) {
        highSurrogate = text.at(text.size() - 1);
        text.chop(1);
    }
    return text;
}

QString TevDetectingDecoderPrivate::decode(const char *data, int size)
{
    // Qt's UTF-8 decoder loses a character it carries when called with no
    // bytes.
    if (size == 0)
        return QString();
    return release(decoder->toUnicode(data, size));
}

TevDetectingDecoder::TevDetectingDecoder(TevEncodingProber::ProberType proberType, qint64 byteLimit)
    : d(new TevDetectingDecoderPrivate(proberType, byteLimit))
{ }

TevDetectingDecoder::~TevDetectingDecoder()
{
    delete d;
}

QString TevDetectingDecoder::feed(const QByteArray &chunk)
{
    if (d->finished || !d->error.isEmpty())
        return QString();
    if (d->settled)
        return d->decode(chunk.constData(), chunk.size());

    d->held += chunk;
    const qint64 window = std::min<qint64>(d->held.size(), d->byteLimit);
    const bool atLimit = d->held.size() >= d->byteLimit;
    d->probe(window, atLimit);
    if (!atLimit && d->prober.state() == TevEncodingProber::Undecided)
        return QString();
    d->settle();
    if (!d->error.isEmpty())
        return QString();
    const QString text = d->decode(d->held.constData(), d->held.size());
    d->held = QByteArray();
    return text;
}

QString TevDetectingDecoder::finish()
{
    if (d->finished || !d->error.isEmpty())
        return QString();
    QString text;
    if (!d->settled) {
        d->probe(d->held.size(), true);
        d->settle();
        if (!d->error.isEmpty())
            return QString();
        text = d->decode(d->held.constData(), d->held.size());
        d->held = QByteArray();
    }
    d->finished = true;

    // A character cut off by the end of the input; a high surrogate held
    // back was cut off from its low one.
    const bool cutOff = !d->highSurrogate.isNull()
        || tevencodingprober::holdsCutOffCharacter(d->decoder.get());
    d->highSurrogate = QChar();
    if (cutOff)
        text += QChar(QChar::ReplacementCharacter);
    d->decoder.reset();
    return text;
}

bool TevDetectingDecoder::isSettled() const
{
    return d->settled;
}

bool TevDetectingDecoder::settledEarly() const
{
    return d->early;
}

bool TevDetectingDecoder::hasFailed() const
{
    return !d->error.isEmpty();
}

QString TevDetectingDecoder::errorString() const
{
    return d->error;
}

TevEncodingProber::Result TevDetectingDecoder::result() const
{
    return d->settled ? d->settledResult : d->prober.result();
}

qint64 TevDetectingDecoder::heldBytes() const
{
    return d->settled ? 0 : d->held.size();
}
