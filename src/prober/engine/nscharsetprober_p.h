// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Internal to Palvo; not installed.
#ifndef PALVO_NSCHARSETPROBER_P_H
#define PALVO_NSCHARSETPROBER_P_H

#include <QtCore/qglobal.h>

namespace tevencodingprober {

// How far a prober has got; the result of feed() and state().
enum class ProbeState : qint32 {
    Searching = 0, // no decision yet
    Identified = 1, // sure of its encoding
    Excluded = 2, // the data cannot be in any encoding of this prober
};

inline constexpr float CertainConfidence = 0.99f;
inline constexpr float NegligibleConfidence = 0.01f;
inline constexpr float IdentifyThreshold = 0.95f;

// The interface every detector of the engine implements. Probers are owned
// through base pointers, hence the virtual destructor.
class nsCharSetProber
{
public:
    virtual ~nsCharSetProber();

    // The favoured encoding's name, in static storage; null only from the
    // escape-sequence prober before it has identified an encoding.
    virtual const char *encoding() = 0;
    virtual ProbeState feed(const char *data, quint32 length) = 0;
    virtual ProbeState state() = 0;
    virtual void reset() = 0;
    virtual float confidence() = 0;
    virtual void configure() = 0;

    // Both filters allocate an output buffer of the input's length, which the
    // caller releases with delete[]; they return false, with *output null,
    // when that allocation fails. The output is never longer than the input.

    // Keeps only the words holding a byte of 0x80 or more, each closed by one
    // space unless it ends the input.
    static bool filterHighByteWords(const char *input, quint32 length, char **output,
                                    quint32 *outputLength);
    // Drops what stands inside angle brackets and between a segment and the
    // '<' that follows it; keeps the other word segments, each closed by one
    // space unless it ends the input.
    static bool filterOutMarkup(const char *input, quint32 length, char **output,
                                quint32 *outputLength);
};

} // namespace tevencodingprober

#endif // PALVO_NSCHARSETPROBER_P_H
