// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Internal to Palvo; not installed.
#ifndef PALVO_TEVENCODINGPROBER_P_H
#define PALVO_TEVENCODINGPROBER_P_H

#include <palvo/tevencodingprober.h>

class QTextDecoder;

#include <optional>
#include <vector>

namespace tevencodingprober {
class nsCharSetProber;
struct SingleByteModel;

// The models a language group runs, in its children's order (the first one
// answers before any data); nothing for the groups that are not of
// single-byte languages.
std::optional<std::vector<const SingleByteModel *>>
singleByteGroupModels(TevEncodingProber::ProberType proberType);

// The BCP 47 code of the language a model was made for; null for a model
// the library does not run.
const char *languageOfModel(const SingleByteModel *model);

// The length of the byte-order mark of @p encoding that @p bytes begin
// with; 0 if they begin with none.
int byteOrderMarkLength(const QByteArray &encoding, const QByteArray &bytes);

// Whether @p decoder, at the end of its input, holds a character cut off
// there. The decoder is spent afterwards.
bool holdsCutOffCharacter(QTextDecoder *decoder);
} // namespace tevencodingprober

class TevEncodingProberPrivate
{
public:
    // The shape of the engine, which says how to walk it.
    enum class EngineKind {
        None,
        Universal, // an nsUniversalDetector
        SingleByteGroup, // an nsSBCSGroupProber
        MultiByteGroup, // a GroupProber of multi-byte probers
        Unicode, // a UnicodeGroupProber
    };

    TevEncodingProberPrivate() = default;
    ~TevEncodingProberPrivate();

    TevEncodingProberPrivate(const TevEncodingProberPrivate &) = delete;
    TevEncodingProberPrivate &operator=(const TevEncodingProberPrivate &) = delete;

    TevEncodingProber::ProberType proberType = TevEncodingProber::Disabled;
    TevEncodingProber::DetectionState state = TevEncodingProber::Undecided;
    // Null for Disabled and for values outside the enumeration.
    tevencodingprober::nsCharSetProber *prober = nullptr;
    EngineKind engineKind = EngineKind::None;
    bool bomCheckPending = true;
    // Armed by setProberType() alone: reset() keeps the engine's statistics,
    // and the text they came from has already been looked at.
    bool unicodeCheckPending = true;
    // The encoding a byte-order mark announced; null while none was seen.
    // The engine never sees the marked chunk, so only this can name it.
    const char *markedEncoding = nullptr;
    float markedConfidence = 0.0f;
    TevEncodingProber::Decider decider = TevEncodingProber::Decider::Engine;
};

#endif // PALVO_TEVENCODINGPROBER_P_H
