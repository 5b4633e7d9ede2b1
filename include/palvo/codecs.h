// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#ifndef PALVO_CODECS_H
#define PALVO_CODECS_H

#include <palvo/palvo_export.h>

#include <QtCore/QByteArray>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QVector>

/**
 * @file
 * Transfer encodings of Internet mail (Base64, quoted-printable, RFC 2047
 * "B" and "Q", RFC 2231, uuencode) behind one streaming interface, the
 * one-call convenience functions, Base45 decoding and RFC 2047 header
 * encoded-words.
 *
 * Thread safety: every free function here, and every Codec member, may be
 * called from any number of threads at once. An Encoder or Decoder keeps the
 * state of one stream and is used by one thread at a time; separate ones
 * share nothing and may run on different threads.
 */

namespace Palvo {

class Encoder;
class Decoder;
class EncoderPrivate;
class DecoderPrivate;

/**
 * A transfer encoding, reached by name through codecForName().
 *
 * A codec holds no state: every operation is const and one object serves
 * any number of threads at once. Codec objects belong to the library; they
 * stay valid until the QCoreApplication is destroyed and are never deleted
 * by callers.
 */
class PALVO_EXPORT Codec
{
public:
    /** How an encoder writes line breaks. Decoders always write LF. */
    enum NewlineType {
        Lf = 0, ///< a line break is LF
        CrLf = 1 ///< a line break is CR LF
    };

    /**
     * Upper bound of the bytes that encoding @p insize bytes in one go
     * produces, including what Encoder::complete() writes.
     */
    virtual int maxEncodedSizeFor(int insize, NewlineType newline = Lf) const = 0;

    /** Upper bound of the bytes that decoding @p insize bytes produces. */
    virtual int maxDecodedSizeFor(int insize, NewlineType newline = Lf) const = 0;

    /**
     * Makes a streaming encoder.
     * @return a new encoder owned by the caller, or nullptr when the codec
     *         cannot encode ("x-uuencode")
     */
    [[nodiscard]] virtual Encoder *makeEncoder(NewlineType newline = Lf) const = 0;

    /** Makes a streaming decoder. @return a new decoder owned by the caller */
    [[nodiscard]] virtual Decoder *makeDecoder(NewlineType newline = Lf) const = 0;

    /**
     * Encodes the bytes [@p scursor, @p send) into [@p dcursor, @p dend) in
     * one go, advancing both cursors.
     *
     * @return true when all input was encoded and completed; false when the
     *         output space ran out (output still held by the encoder is
     *         lost) or the codec has no encoder (a warning is logged)
     */
    virtual bool encode(const char *&scursor, const char *const send, char *&dcursor,
                        const char *const dend, NewlineType newline = Lf) const;

    /** The decoding counterpart of the cursor form of encode(). */
    virtual bool decode(const char *&scursor, const char *const send, char *&dcursor,
                        const char *const dend, NewlineType newline = Lf) const;

    /**
     * Encodes @p src into a buffer of maxEncodedSizeFor() bytes.
     * @return the encoded bytes; if the bound proved too small, a critical
     *         message is logged and the bytes produced so far are returned
     */
    virtual QByteArray encode(const QByteArray &src, NewlineType newline = Lf) const;

    /**
     * Decodes @p src into a buffer of maxDecodedSizeFor() bytes.
     * @return the decoded bytes; if the bound proved too small, a critical
     *         message is logged and the bytes produced so far are returned
     */
    virtual QByteArray decode(const QByteArray &src, NewlineType newline = Lf) const;

    /** The registry name: lower case, static storage ("base64", "q", ...). */
    virtual const char *name() const = 0;

    // Declared last: its slots follow those of the operations above.
    virtual ~Codec();

    /**
     * Returns the codec registered as @p name: "base64", "quoted-printable",
     * "b", "q", "x-zemb-rfc2231" or "x-uuencode", matched without regard to
     * the case of ASCII letters and nothing else. Thread-safe.
     *
     * @return the codec, owned by the library; nullptr, with a warning, for
     *         any other name
     */
    static Codec *codecForName(const char *name);
    /** @overload */
    static Codec *codecForName(const QByteArray &name);

protected:
    Codec() = default;

private:
    Q_DISABLE_COPY(Codec)
};

/**
 * A streaming encoder, made by Codec::makeEncoder().
 *
 * encode() consumes what it can of [@p scursor, @p send), writes into
 * [@p dcursor, @p dend) and advances both cursors; output that does not fit
 * is held (at most 8 bytes) and written by the next call. Input may come in
 * chunks of any size without changing the output. After complete() further
 * input is ignored. The bytes between the returned @p dcursor and @p dend
 * may have been overwritten: the wide paths store whole words into that
 * room. Nothing at or past @p dend is written, nothing at or past @p send
 * is read.
 *
 * An encoder is used by one thread at a time; separate encoders may run on
 * different threads at once.
 */
class PALVO_EXPORT Encoder
{
public:
    virtual ~Encoder();

    /**
     * Encodes a chunk of input.
     * @return true when all of the chunk was consumed; false when the
     *         output space ran out first (call again with new space)
     */
    virtual bool encode(const char *&scursor, const char *const send, char *&dcursor,
                        const char *const dend)
        = 0;

    /**
     * Writes what the encoder still holds: pending bits, padding, a final
     * line break, buffered output.
     * @return true when nothing is left; false when the output space ran out
     *         (call again with new space)
     */
    virtual bool complete(char *&dcursor, const char *const dend) = 0;

protected:
    /** For subclasses: an encoder that writes line breaks as @p newline. */
    explicit Encoder(Codec::NewlineType newline = Codec::Lf);

    /**
     * Writes @p ch at @p dcursor, or holds it in the output buffer when the
     * output space is full. A byte that finds the buffer full too is dropped
     * with a critical message.
     * @return true when the byte was written to the output space
     */
    bool write(char ch, char *&dcursor, const char *const dend);

    /** Moves held bytes to the output. @return true when none are left */
    bool flushOutputBuffer(char *&dcursor, const char *const dend);

    /**
     * Writes a line break as the newline type asks (CR LF or LF).
     * @return the result of writing the final LF
     */
    bool writeCRLF(char *&dcursor, const char *const dend);

    /** The newline type given to the constructor. */
    Codec::NewlineType newline() const;

private:
    Q_DISABLE_COPY(Encoder)
    EncoderPrivate *const d;
};

/**
 * A streaming decoder, made by Codec::makeDecoder(). The contract is that of
 * Encoder; decoders always write LF line breaks. A decoder is used by one
 * thread at a time; separate decoders may run on different threads at once.
 */
class PALVO_EXPORT Decoder
{
public:
    virtual ~Decoder();

    /**
     * Decodes a chunk of input.
     * @return true when done with the chunk: as a rule all of it has been
     *         consumed, but the Base64 decoder returns true with the rest
     *         left unread at data after the padded end, and after the
     *         uuencode "end" line all further input is consumed unread;
     *         false when the output space ran out, or when the Base64
     *         decoder paused on padding (call again with the rest)
     */
    virtual bool decode(const char *&scursor, const char *const send, char *&dcursor,
                        const char *const dend)
        = 0;

    /**
     * Writes what the decoder still holds.
     * @return true when nothing is left; false when the output space ran out
     */
    virtual bool complete(char *&dcursor, const char *const dend) = 0;

protected:
    /** For subclasses; @p newline is kept for newline(). */
    explicit Decoder(Codec::NewlineType newline = Codec::Lf);

    /** The newline type given to the constructor. */
    Codec::NewlineType newline() const;

private:
    Q_DISABLE_COPY(Decoder)
    DecoderPrivate *const d;
};

/**
 * Base64-encodes @p in with LF line breaks after every 76 characters and a
 * final LF (also for empty input).
 */
PALVO_EXPORT QByteArray base64Encode(const QByteArray &in);
/**
 * @overload
 * The flag is accepted and ignored.
 */
PALVO_EXPORT QByteArray base64Encode(const QByteArray &in, bool insertLFs);
/**
 * @overload
 * Replaces the content of @p out. The flag is ignored.
 */
PALVO_EXPORT void base64Encode(const QByteArray &in, QByteArray &out, bool insertLFs);

/** Decodes Base64, skipping characters outside the alphabet. */
PALVO_EXPORT QByteArray base64Decode(const QByteArray &in);
/**
 * @overload
 * Replaces the content of @p out.
 */
PALVO_EXPORT void base64Decode(const QByteArray &in, QByteArray &out);

/**
 * Quoted-printable encoding; the input's line breaks (LF or CR LF) and the
 * soft line breaks are written as CR LF when @p useCRLF is true, else LF.
 */
PALVO_EXPORT QByteArray quotedPrintableEncode(const QByteArray &in, bool useCRLF = true);
/**
 * @overload
 * Replaces the content of @p out.
 */
PALVO_EXPORT void quotedPrintableEncode(const QByteArray &in, QByteArray &out, bool useCRLF);

/** Decodes quoted-printable; line breaks come out as LF. */
PALVO_EXPORT QByteArray quotedPrintableDecode(const QByteArray &in);
/**
 * @overload
 * Replaces the content of @p out.
 */
PALVO_EXPORT void quotedPrintableDecode(const QByteArray &in, QByteArray &out);

/**
 * There is no uuencoder: this always returns an empty array and logs the
 * "makeEncoder failed for" warning and the "codec lies" critical message.
 * Kept because existing callers rely on exactly this result.
 */
PALVO_EXPORT QByteArray uuencode(const QByteArray &in);
/**
 * @overload
 * Empties @p out.
 */
PALVO_EXPORT void uuencode(const QByteArray &in, QByteArray &out);

/** Decodes uuencoded data ("begin" line, data lines, "end"). */
PALVO_EXPORT QByteArray uudecode(const QByteArray &in);
/**
 * @overload
 * Replaces the content of @p out.
 */
PALVO_EXPORT void uudecode(const QByteArray &in, QByteArray &out);

/**
 * Decodes Base45 (RFC 9285).
 *
 * There is no error result: a character outside the alphabet counts as 0
 * and logs "invalid base45 character:" on the "lum.codecs" category; a lone
 * last character is ignored; a group whose value exceeds its range is not
 * rejected (three characters above 65535 yield the low 16 bits, two above
 * 255 yield two bytes).
 */
PALVO_EXPORT QByteArray base45Decode(const QByteArray &in);

/**
 * How decodeRFC2047String() chooses the charset of an encoded-word. Any value
 * other than IgnoreDeclaredCharset behaves as PreferDeclaredCharset; the
 * fixed underlying type makes such values well-defined.
 */
enum CharsetOption : int {
    PreferDeclaredCharset = 0, ///< the word's own charset, else the default
    IgnoreDeclaredCharset = 1 ///< always the default charset
};

/**
 * Decodes the RFC 2047 encoded-words in a header value.
 *
 * Tolerant: a word ("=?charset?encoding?text?=") is recognised anywhere,
 * also glued to plain text, with any registered transfer codec as its
 * encoding ("B", "Q", "base64", ...; any case) and an optional RFC 2231
 * language suffix ("utf-8*en"), which is dropped. White space between
 * adjacent words and after the last word is dropped; white space between a
 * word and plain text stays. Adjacent words that share a charset are
 * converted together, so a character that a mailer cut between two words
 * comes out whole. Not an error, each of these is copied through unchanged:
 * an incomplete or malformed word, a word with an unregistered encoding
 * (the codec registry logs a warning), and a word whose charset and
 * @p defaultCharset both fail to resolve. When the transfer decoder stops
 * before the end of a word's text (it reports a full buffer; the "B"
 * decoder also stops at an "=" that is no padding) a warning is logged
 * and the word keeps what was decoded.
 *
 * If the decoded value is not valid UTF-8 (raw 8-bit bytes outside the words,
 * or a word that did not decode cleanly), the whole value is re-read in the
 * locale's charset. NUL bytes are kept like any other character, so nothing
 * after one is lost. A charset name longer than 256 bytes names no charset.
 * Decoding takes time linear in the length of the value. Once the library's
 * charset service has been destroyed at exit (a call from a static destructor),
 * no charset resolves and every word is copied through.
 *
 * Thread-safe: charset names are resolved and interned in process-wide
 * tables behind locks, and the charsets last resolved are remembered per
 * thread. The interned names are shared by all calls that report them, up to
 * 4096 of them and 256 KiB; after that a name not yet kept is reported as its
 * own upper-case text. That is the text an entry would give, except that names
 * which agree with a kept entry only up to an embedded NUL byte share it while
 * it is kept but report their own text once none was kept for them.
 *
 * @param headerBytes the raw header value
 * @param usedCharset if not null, cleared and then set to the charset used:
 *        upper case and, while the table of names has room, shared by all
 *        calls that report it; "UTF-8" when
 *        words (or the locale re-reading) used different charsets; empty
 *        when nothing was decoded. A word that could not be decoded still
 *        reports the charset it was meant to use.
 * @param defaultCharset used for words that declare no charset or one that
 *        does not resolve, and for every word with IgnoreDeclaredCharset;
 *        empty means the locale's charset
 * @param option any value other than IgnoreDeclaredCharset acts as
 *        PreferDeclaredCharset
 * A word whose text is cut inside a code unit of UTF-16 or UTF-32 (an
 * odd last byte, say) loses that byte under Qt 5; under Qt 6 the codec
 * reads it as U+FFFD, so the word did not decode cleanly and the value is
 * re-read in the locale's charset.
 *
 * @return the decoded text; a null string for empty input. A value that
 *         decodes to no text at all (only words with empty text) is a null
 *         string when the charset is US-ASCII; with any other charset it is
 *         an empty, non-null string under Qt 5 and a null string under Qt 6,
 *         whose text codecs convert no bytes to a null string.
 */
PALVO_EXPORT QString decodeRFC2047String(const QByteArray &headerBytes, QByteArray *usedCharset,
                                         const QByteArray &defaultCharset = QByteArray(),
                                         CharsetOption option = PreferDeclaredCharset);

/**
 * @overload
 * Decodes the UTF-8 form of @p headerText with the default charset
 * "UTF-8" and PreferDeclaredCharset; the charset used is not reported.
 */
PALVO_EXPORT QString decodeRFC2047String(const QString &headerText);

/**
 * Encodes @p headerText for a header in @p charset.
 *
 * If the converted text holds no byte of 128 or more, no ESC, CR or LF, it
 * is returned as it is. Otherwise the space-separated words from the first
 * to the last that hold such a byte go into exactly one encoded-word, "Q"
 * when the label contains "8859-" and "B" otherwise; the text before and
 * after stays readable. The label is @p charset as written, or the codec's
 * own name when @p charset is empty or holds a control byte, a space or
 * "?". CR and LF are always encoded, so the result never holds a raw line
 * break. The result is not folded: it is one line however long, and a
 * caller that must keep header lines short folds it itself.
 *
 * Fallbacks, not errors: a charset that does not resolve is replaced by the
 * locale's charset and labelled with its name; text that the charset cannot
 * represent is encoded as UTF-8 with the label "UTF-8", and so is all text
 * once the charset service and Qt's codecs have been destroyed at exit, and
 * all text in a charset that does not write ASCII as the same bytes (UTF-16,
 * UTF-32 and UCS-2 in either byte order, UTF-7, HZ, ISO-2022-KR, EBCDIC):
 * a reader would misread such bytes outside an encoded-word. Where a
 * stateful charset writes later text in 7-bit bytes that would not read
 * back as that text (ISO-2022-CN after its first designation), the whole
 * value goes into the one encoded-word.
 *
 * Thread-safe: it shares only the locked charset lookup.
 *
 * An unpaired surrogate in @p headerText is written as the charset's codec
 * writes it: in UTF-8 as "?" under Qt 5 and as U+FFFD under Qt 6 (so
 * encodeRFC2047Header() and TevEmailAddress::encodeMailtoUrl() too).
 *
 * @return the header-ready bytes; empty for empty @p headerText
 */
PALVO_EXPORT QByteArray encodeRFC2047String(const QString &headerText, const QByteArray &charset);

/**
 * Encodes @p headerText as the body of an unstructured header field
 * (Subject, Comments, X- fields) and folds it: the result follows
 * "FIELD: " as it stands, its lines joined by @p newline.
 *
 * The charset, its label, the Q or B choice and the region to encode are
 * chosen as encodeRFC2047String() chooses them: the space-separated words
 * from the first to the last that hold a character beyond ASCII, ESC, CR or
 * LF, and also those holding "=?", which would read as an encoded-word, and
 * those too long for a line of their own (998 characters). The region is cut
 * at character boundaries into encoded-words of at most 75 characters, each
 * of which a reader can convert on its own (ISO-2022-JP words end in ASCII).
 * The spaces between the region's words and spaces that end the text go into
 * the encoded-words; the other spaces of the text stay as they are, and
 * encoded-words are separated from each other by one space or a line break
 * and a space.
 *
 * Folding goes before a space: no line that holds an encoded-word is longer
 * than 76 characters, the first line counted with "FIELD: ", and a line of
 * plain words no longer than 78, except that a plain word too long for that
 * stands whole on a line of its own and that a run of spaces is not split
 * over lines. When @p fieldNameLength leaves no room for an encoded-word on
 * the first line, the result starts with a line break (a reader drops the
 * blank after the colon as usual). Unfolded with unfoldHeader() and decoded
 * with decodeRFC2047String(), the result gives @p headerText back, and it
 * never holds a CR or LF of the text.
 *
 * Fallbacks, not errors, as with encodeRFC2047String(): a charset that does
 * not resolve is replaced by the locale's; UTF-8, labelled "UTF-8", replaces
 * a charset that cannot represent the text, one that does not write ASCII as
 * itself (UTF-16, UTF-32, UCS-2, UTF-7, HZ, ISO-2022-KR, EBCDIC), a label
 * that leaves no room for a word (over 56 characters), and a charset whose
 * words would not read back as the text when a reader converts adjacent
 * words together (as SCSU's may, since it carries state from one word into
 * the next; the result is decoded once to find out).
 *
 * Thread-safe: it shares only the locked charset lookup.
 *
 * @param headerText the text of the field body
 * @param charset the charset to write the text in, as for encodeRFC2047String()
 * @param fieldNameLength the length of the field name, without ": "; a
 *        negative value counts as 0
 * @param newline the line break between folded lines
 * @return the folded body; empty for empty @p headerText
 */
PALVO_EXPORT QByteArray encodeRFC2047Header(const QString &headerText, const QByteArray &charset,
                                            int fieldNameLength,
                                            Codec::NewlineType newline = Codec::CrLf);

/**
 * Unfolds a header field (RFC 5322 2.2.3): removes every CR LF or LF that
 * is followed by a space or a tab and keeps that space or tab. Other line
 * breaks, and one at the very end, stay.
 *
 * @return the unfolded bytes; @p header itself when it holds no fold
 */
PALVO_EXPORT QByteArray unfoldHeader(const QByteArray &header);

/**
 * The parameters of a Content-Type or Content-Disposition field, in order,
 * each as its lower-cased name and its decoded value.
 *
 * @p parameters is the part of the field body after its first ";", unfolded
 * or not. Parameters are separated by ";" and written name=value, the value
 * a token or a quoted string (backslash escapes removed); white space and
 * comments around the pieces are skipped. RFC 2231 forms are joined and
 * decoded: the sections name*0, name*1, ... (a trailing "*" marks a
 * percent-encoded section) in numeric order up to the first missing number,
 * whatever their order in the field; "name*" is a section 0 of its own. The
 * charset and language come from section 0 only ("charset'language'text"),
 * and the language is dropped. The first of duplicate sections, or of
 * duplicate plain parameters, wins; the RFC 2231 form of a name wins over
 * its plain form and takes the place of the first of them.
 *
 * Values are converted to text thus: with the declared charset, resolved
 * through TevCharsets; with Latin-1 when that charset does not resolve;
 * without a declared charset, as UTF-8 when they are valid UTF-8 and as
 * Latin-1 otherwise. A quoted plain value that holds "=?" is decoded with
 * decodeRFC2047String(), a leniency for what common mailers write, though
 * RFC 2047 5 forbids encoded-words there.
 *
 * Not errors, each of these is skipped: a piece without "=" or with an
 * empty name, and a name whose section 0 is missing (its plain form is kept
 * if it has one). An unclosed quoted string ends with the input; a "%" not
 * followed by two hexadecimal digits stays as it is. Section numbers with a
 * leading zero or above 99999 name no section and keep the name as written.
 *
 * Thread-safe: it shares only the locked charset lookup.
 *
 * @return the parameters; empty when there are none
 */
PALVO_EXPORT QVector<QPair<QByteArray, QString>>
decodeRFC2231Parameters(const QByteArray &parameters);

} // namespace Palvo

#endif // PALVO_CODECS_H
