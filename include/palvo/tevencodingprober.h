// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#ifndef PALVO_TEVENCODINGPROBER_H
#define PALVO_TEVENCODINGPROBER_H

#include <palvo/palvo_export.h>

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

/**
 * @file
 * Guessing the character encoding of bytes that carry no label.
 */

class TevEncodingProberPrivate;

/**
 * Guesses the character encoding of unlabelled bytes by statistical probing
 * within a language group.
 *
 * Create a prober for a group, feed() the bytes in one or more chunks, and
 * read state(), encoding() and confidence() at any time:
 *
 * @code
 * TevEncodingProber prober(TevEncodingProber::Universal);
 * for (const QByteArray &chunk : chunks)
 *     if (prober.feed(chunk) != TevEncodingProber::Undecided)
 *         break;
 * const QByteArray name = prober.encoding(); // e.g. "Shift_JIS"
 * @endcode
 *
 * The first chunk after construction, reset() or setProberType() is checked
 * for a byte-order mark (it must hold at least four bytes); a mark gives
 * Found at once, without passing the chunk to the engine, and encoding() then
 * names the encoding the mark announces with confidence() 1.0, until reset()
 * or setProberType(). A shorter first chunk, and a mark split across two
 * chunks or found in a later chunk, is taken as text:
 *
 * | First bytes | encoding() |
 * |---|---|
 * | EF BB BF | "UTF-8" |
 * | FE FF | "UTF-16BE" |
 * | FF FE (not followed by 00 00) | "UTF-16LE" |
 * | FF FE 00 00 | "UTF-32LE" |
 * | 00 00 FE FF | "UTF-32BE" |
 * | 00 00 FF FE | "UCS-4-2143" (UCS-4 in byte order 2143; no Qt codec reads it) |
 *
 * The first chunk after construction or setProberType() (not after reset())
 * is also checked for UTF-32 and UTF-16 without a mark, when it holds at
 * least MinimumFirstChunkSize bytes (a shorter one spends the check, so pass
 * at least that many bytes first). Its first 4 KiB, without an odd last byte
 * and trailing NUL code units, are read as:
 * - "UTF-32LE" or "UTF-32BE" when every 4-byte unit, in the byte order its
 *   zero bytes point to, is a code point U+0001 to U+10FFFF other than a
 *   surrogate;
 * - otherwise "UTF-16LE" or "UTF-16BE" when the span holds a 00 byte, the
 *   byte order being the one whose high bytes hold more of them, and every
 *   code unit read in that order is an assigned character, not private-use,
 *   not a noncharacter, not NUL nor a C0 control other than TAB, LF, FF and
 *   CR, surrogates come in pairs (a high one may end the span), and at most
 *   one code unit in 256 is a C1 control.
 * Such a chunk gives Found as a mark does, without passing it to the engine,
 * with confidence() 0.99. Legacy and ASCII text hold no NUL bytes and never
 * pass.
 *
 * Valid UTF-8 is identified once the chunks fed so far hold
 * a few multi-byte characters; with fewer, its confidence rises with each,
 * and it wins a tie with any other guess. A chunk of fewer than two bytes
 * drops the Unicode prober from every group (so feed text, not single
 * bytes). Where two single-byte encodings read a text as the same letters
 * but for a few (windows-1251 and x-mac-cyrillic, ISO-8859-7 and
 * windows-1253), the one that reads fewer bytes as controls or unassigned
 * codes wins.
 *
 * A prober is used by one thread at a time; separate probers share no
 * mutable state and may run on different threads at once. The static
 * members may be called from any number of threads at once.
 */
class PALVO_EXPORT TevEncodingProber
{
public:
    /** The result of feed() and state(). */
    enum DetectionState {
        Found = 0, ///< the encoding has been identified
        Rejected = 1, ///< the data is in none of the encodings of the group
        Undecided = 2, ///< still probing
    };

    /**
     * The language groups. Each single-byte group runs a model per language
     * and encoding, in this order, and a Unicode prober; before any data it
     * answers its first encoding:
     * - Arabic: Arabic in ISO-8859-6 and windows-1256, Persian in
     *   windows-1256;
     * - Baltic: Lithuanian, Latvian and Estonian, each in ISO-8859-13,
     *   windows-1257 and ISO-8859-4;
     * - CentralEuropean: Polish, Czech, Slovak, Hungarian, Slovenian and
     *   Croatian, each in ISO-8859-2 and windows-1250; Romanian in
     *   ISO-8859-16; Esperanto in ISO-8859-3;
     * - Cyrillic: Russian in windows-1251, KOI8-R, ISO-8859-5,
     *   x-mac-cyrillic, IBM866 and IBM855; Bulgarian in ISO-8859-5 and
     *   windows-1251; Ukrainian in KOI8-U and windows-1251; Serbian and
     *   Macedonian in windows-1251 and ISO-8859-5; Belarusian in
     *   windows-1251;
     * - Greek: ISO-8859-7 and windows-1253;
     * - Hebrew: windows-1255 and, for visual order, ISO-8859-8;
     * - Thai: TIS-620;
     * - Turkish: ISO-8859-9 and windows-1254;
     * - WesternEuropean: German, French, Spanish, Portuguese, Italian,
     *   Dutch, Danish, Swedish, Finnish and Norwegian in windows-1252 and
     *   ISO-8859-15, Welsh and Irish in ISO-8859-14, then the ten in IBM850.
     *
     * The reserved values and Universal run every single-byte model, those
     * of the groups and Vietnamese in windows-1258, and Universal also a
     * Latin-1 prober, which answers "windows-1252". Korean runs every
     * multi-byte prober, and so can also report
     * Japanese, Chinese or Unicode encodings. The type is a 32-bit signed
     * integer, so any value may be stored.
     */
    enum ProberType : int {
        Disabled = 0, ///< no detection: feed() examines nothing
        Universal = 1, ///< 7-bit, escape-sequence, multi-byte, single-byte and Latin-1 probing
        Arabic = 2,
        Baltic = 3,
        CentralEuropean = 4,
        ChineseSimplified = 5, ///< GB18030 and Big5, and Unicode
        ChineseTraditional = 6, ///< GB18030 and Big5, and Unicode
        Cyrillic = 7,
        Greek = 8,
        Hebrew = 9,
        Japanese = 10, ///< Shift_JIS and EUC-JP, and Unicode
        Korean = 11,
        Reserved12 = 12,
        Reserved13 = 13,
        Reserved14 = 14,
        Thai = 15,
        Turkish = 16,
        Unicode = 17, ///< UTF-8, UTF-16LE and UTF-16BE (and UTF-32 without a mark)
        WesternEuropean = 18,
    };

    /** What gave the answer of encoding(). */
    enum class Decider {
        Engine = 0, ///< the statistical probers of the group (or nothing yet, or no engine)
        ByteOrderMark = 1, ///< a byte-order mark at the start of the first chunk
        UnmarkedUnicode = 2, ///< UTF-16 or UTF-32 recognised without a mark
    };

    /** One encoding the probers still consider, as candidates() lists it. */
    struct Candidate {
        QByteArray encoding; ///< named as encoding() names encodings
        float confidence = 0.0f; ///< between 0 and 1
        /** The language of the prober that offers it; empty where not known. */
        QString language;
    };

    /** Everything a detection found, as detect() and result() give it. */
    struct Result {
        QByteArray encoding; ///< as encoding() gives it
        float confidence = 0.0f; ///< as confidence() gives it
        DetectionState state = Undecided; ///< as state() gives it
        Decider decidedBy = Decider::Engine; ///< what gave the answer
        QString language; ///< as language() gives it
        /** Whether a byte-order mark decided. */
        bool byteOrderMark() const { return decidedBy == Decider::ByteOrderMark; }
    };

    /**
     * A prober for @p proberType. Any value is accepted and stored; a value
     * outside 0..18 behaves like Disabled.
     */
    explicit TevEncodingProber(ProberType proberType = Universal);

    /**
     * The fewest bytes a first chunk needs for UTF-16 and UTF-32 without a
     * byte-order mark to be recognised.
     */
    static constexpr int MinimumFirstChunkSize = 16;
    ~TevEncodingProber();

    TevEncodingProber(const TevEncodingProber &) = delete;
    TevEncodingProber &operator=(const TevEncodingProber &) = delete;

    /**
     * Starts over with the group @p proberType: discards the engine and
     * everything it has learnt (also when the group is the current one),
     * forgets a byte-order mark, arms the check for one and for Unicode
     * without a mark, and sets the state to Undecided.
     */
    void setProberType(ProberType proberType);

    /** The group as last set, also a value outside 0..18. */
    ProberType proberType() const;

    /**
     * Sets the state to Undecided, forgets a byte-order mark and arms the
     * check for one (not the one for Unicode without a mark), but keeps what
     * the engine has learnt from earlier
     * chunks: an engine that has identified an encoding reports it again on
     * the next feed(). For a fresh detection call setProberType() instead.
     */
    void reset();

    /** Same as feed(data.constData(), data.size()). */
    DetectionState feed(const QByteArray &data);

    /**
     * Feeds the next chunk of @p length bytes at @p data (not kept after the
     * call). Once the state is Found or Rejected further chunks are ignored
     * until reset() or setProberType(). A negative @p length is an empty
     * chunk.
     * @return the new state; Undecided, examining nothing, without an engine
     *         (Disabled and values outside 0..18)
     */
    DetectionState feed(const char *data, int length);

    /**
     * The state last returned by feed(); Undecided before any and after
     * reset() or setProberType().
     */
    DetectionState state() const;

    /**
     * The name of the encoding guessed so far ("UTF-8", "Shift_JIS",
     * "windows-1251", "ISO-8859-8", ...), as Qt's codecs and
     * TevCharsets::codecForName() know them, except "UCS-4-2143".
     * @return the encoding of the byte-order mark after one; "UTF-8" without
     *         an engine; before any data the group's first guess, which is
     *         "UTF-8" for Universal and Unicode
     */
    QByteArray encoding() const;

    /**
     * How sure the guess is, between 0 and 1.
     * @return 1.0 after a byte-order mark, 0.99 after UTF-16 or UTF-32
     *         without one; 0.0 without an engine
     */
    float confidence() const;

    /**
     * The language of the text as a BCP 47 code, where the prober whose
     * answer encoding() gives is of one language: a single-byte model (the
     * languages that ProberType lists: "ru", "bg", "el", "he" for both
     * orders, "de", "fr", "es", "pt", "it", "nl", "da", "sv", "fi", "nb"
     * (Norwegian Bokmål), "cy", "ga", "pl", "cs", "sk", "hu", "sl", "hr",
     * "ro", "eo", "lt", "lv", "et", "tr", "uk", "sr", "mk", "be", "ar",
     * "fa", "th", "vi"); "ja" for Shift_JIS, EUC-JP and ISO-2022-JP;
     * "zh-Hans" for gb18030 and HZ-GB-2312; "zh-Hant" for Big5; "zh" for
     * ISO-2022-CN; "ko" for EUC-KR and ISO-2022-KR. Leaves encoding() and
     * confidence() as they were.
     * @return an empty string where it is not known: a Unicode answer, the
     *         Latin-1 prober's "windows-1252", a byte-order mark or UTF-16/32
     *         without one; a tie between models of different languages (a
     *         model of another language within the single-byte group's tie
     *         margin of the best, as when German and Dutch both read a
     *         windows-1252 text well); an answer that is only a default, at
     *         confidence 0.01 or less (no data, or no evidence yet); no
     *         engine
     */
    QString language() const;

    /**
     * The encodings the probers still consider, for a caller that offers a
     * choice ("the three likeliest"). The answer of encoding() comes first,
     * with confidence() and language(); then every prober of the engine (the
     * children of its groups, the Latin-1 prober, the escape-sequence
     * prober) that is not excluded and reports more than 0.01, by falling
     * confidence. Equal confidences rank valid UTF-8 first, then the
     * multi-byte group before the single-byte group before the Latin-1
     * prober, then as the single-byte group breaks ties (fewer control
     * bytes first), then the earlier prober. Each name appears once: one offered by several
     * probers (windows-1251 by the Russian, Bulgarian, Ukrainian, ...
     * models) keeps the best one's confidence and language. The answer may
     * rank below the entry after it: a look-alike within the tie margin may
     * be preferred to the best, and a group names the leader its last
     * confidence() found. Leaves encoding() and confidence() as they were.
     * @return one entry after a byte-order mark or UTF-16/32 without one
     *         (that encoding), and without an engine ("UTF-8" at 0.0); never
     *         an empty list
     */
    QList<Candidate> candidates() const;

    /**
     * encoding(), confidence(), state(), what decided and language(), read
     * together; leaves encoding() and confidence() as they were.
     */
    Result result() const;

    /**
     * Detects the encoding of a whole buffer: the result() of a prober for
     * @p proberType fed @p data in one chunk (so UTF-16 and UTF-32 without a
     * mark are recognised from MinimumFirstChunkSize bytes). Pure 7-bit data
     * stays Undecided with "UTF-8" under Universal.
     */
    static Result detect(const QByteArray &data, ProberType proberType = Universal);

    /**
     * Detects the encoding of @p data, as detect() does, and decodes it with
     * the codec that TevCharsets::codecForName() gives for that name. A
     * byte-order mark of the encoding at the start is left out (a second one
     * is text, U+FEFF). Byte sequences the codec finds invalid become
     * U+FFFD, and so does a character cut off at the end, in every encoding.
     * Qt's single-byte codecs read some bytes that an encoding leaves
     * unassigned as C1 controls (0x98 of windows-1251 as U+0098); those pass
     * as such. Without an engine (Disabled, values outside 0..18) the data
     * is decoded as UTF-8.
     * @param data the whole text, not kept after the call
     * @param proberType the language group to detect with
     * @param encoding if not null, set to the encoding detected, also on
     *        failure
     * @param errorString if not null, set to why it failed (in English, for
     *        logs; not translated), else cleared
     * @return the text, empty but not null for empty data; a null QString
     *         when the data is Rejected or no codec reads the encoding
     *         (UCS-4-2143)
     */
    static QString detectAndDecode(const QByteArray &data, ProberType proberType = Universal,
                                   QByteArray *encoding = nullptr, QString *errorString = nullptr);

    /**
     * Maps a display name back to its group, comparing with the display
     * names translated into the current language (exactly, case included).
     * @return Universal for an empty name and for a name that matches none;
     *         so an untranslated English name gives Universal whenever a
     *         translation for the current language is installed
     */
    static ProberType proberTypeForName(const QString &name);

    /**
     * The display name of @p proberType ("Universal", "Western European",
     * ...), translated with QCoreApplication::translate() in the context
     * "TevEncodingProber" with the comment "@item Text character set". The
     * library installs its own catalogues for these texts when the
     * application starts (see TevCharsets for where it looks).
     * @return a null QString for Reserved12 to Reserved14 and values outside
     *         0..18
     */
    static QString nameForProberType(ProberType proberType);

private:
    TevEncodingProberPrivate *const d;
};

#endif // PALVO_TEVENCODINGPROBER_H
