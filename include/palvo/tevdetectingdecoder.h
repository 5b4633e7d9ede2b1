// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#ifndef PALVO_TEVDETECTINGDECODER_H
#define PALVO_TEVDETECTINGDECODER_H

#include <palvo/palvo_export.h>
#include <palvo/tevencodingprober.h>

#include <QtCore/QByteArray>
#include <QtCore/QString>

/**
 * @file
 * Decoding a stream of unlabelled bytes while its encoding is detected.
 */

class TevDetectingDecoderPrivate;

/**
 * Detects the encoding of a stream and decodes it, holding no more of it
 * than the detector needs.
 *
 * feed() the chunks as they are read and write out what each call returns;
 * finish() at the end of the input. The chunks are held only until the
 * detector decides or the held bytes reach the byte limit; then the decoder
 * settles on an encoding and from then on turns each chunk into text at
 * once, through a stateful decoder, so a character split across chunks
 * survives (a surrogate pair too: a high surrogate at the end of a chunk's
 * text waits for the next one). A character cut off at the end of the input
 * becomes one U+FFFD in every encoding, also in the multi-byte codecs that
 * would drop it. A byte-order mark is not part of the text; a U+FEFF after
 * it is. Bytes the encoding does not hold become what its codec makes of
 * them (mostly U+FFFD).
 *
 * The detector sees the held bytes in blocks of 64 KiB, not in the chunks
 * given, so any chunking settles on the same encoding, at the same byte,
 * and gives the same text; the first text comes once a block is held, or
 * at the limit or the end. At the byte limit, or at the end of the input,
 * the decoder settles on the detector's best guess even when the detector
 * is not sure (pure 7-bit input under Universal is never decided by the
 * detector); settledEarly() tells. The memory held is bounded by about the
 * byte limit and one chunk, plus the decoder's state.
 *
 * @code
 * TevDetectingDecoder decoder;
 * while (!file.atEnd())
 *     out << decoder.feed(file.read(65536));
 * out << decoder.finish();
 * if (decoder.hasFailed())
 *     qWarning() << decoder.errorString();
 * @endcode
 *
 * A decoder is used by one thread at a time.
 */
class PALVO_EXPORT TevDetectingDecoder
{
public:
    /** The byte limit unless another is given: 1 MiB. */
    static constexpr qint64 DefaultByteLimit = qint64(1) << 20;

    /**
     * A decoder that detects with the group @p proberType and settles on an
     * encoding once @p byteLimit bytes are held (a limit below
     * TevEncodingProber::MinimumFirstChunkSize counts as that); the detector
     * sees only the first @p byteLimit bytes. With Disabled (or a value
     * outside the groups) it settles on "UTF-8" at the limit or the end.
     */
    explicit TevDetectingDecoder(TevEncodingProber::ProberType proberType
                                 = TevEncodingProber::Universal,
                                 qint64 byteLimit = DefaultByteLimit);
    ~TevDetectingDecoder();

    TevDetectingDecoder(const TevDetectingDecoder &) = delete;
    TevDetectingDecoder &operator=(const TevDetectingDecoder &) = delete;

    /**
     * Takes the next chunk of the input (not kept once it is decoded).
     * @return the text decoded from it and from the chunks held before it,
     *         once an encoding is settled; empty while chunks are held,
     *         after a failure (see hasFailed()) and after finish()
     */
    QString feed(const QByteArray &chunk);

    /**
     * Ends the input: settles on an encoding if none is yet (the detector's
     * best guess) and decodes what is held and what the decoder keeps. Call
     * it once; later feed() and finish() calls return nothing.
     * @return the rest of the text, with U+FFFD for a character cut off;
     *         empty after a failure
     */
    QString finish();

    /** Whether an encoding has been settled on. */
    bool isSettled() const;

    /**
     * Whether the encoding was settled on at the byte limit or at the end
     * of the input while the detector was still undecided.
     */
    bool settledEarly() const;

    /**
     * Whether decoding failed, which is decided when the decoder settles:
     * the detector rejected the input (state Rejected), or no codec reads
     * the encoding it found ("UCS-4-2143"). Nothing is decoded then, and
     * the held bytes are dropped; result() still tells what was found.
     */
    bool hasFailed() const;

    /** Why decoding failed, in English; empty unless hasFailed(). */
    QString errorString() const;

    /**
     * The detection as it stands, and once settled as it was then: the
     * encoding decoded with, its confidence and what decided.
     */
    TevEncodingProber::Result result() const;

    /** The bytes held while no encoding is settled; 0 once one is. */
    qint64 heldBytes() const;

private:
    TevDetectingDecoderPrivate *const d;
};

#endif // PALVO_TEVDETECTINGDECODER_H
