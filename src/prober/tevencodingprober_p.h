// Internal to Palvo; not installed.
#ifndef PALVO_TEVENCODINGPROBER_P_H
#define PALVO_TEVENCODINGPROBER_P_H

#include <palvo/tevencodingprober.h>

namespace tevencodingprober {
class nsCharSetProber;
} // namespace tevencodingprober

class TevEncodingProberPrivate
{
public:
    TevEncodingProberPrivate() = default;
    ~TevEncodingProberPrivate();

    TevEncodingProberPrivate(const TevEncodingProberPrivate &) = delete;
    TevEncodingProberPrivate &operator=(const TevEncodingProberPrivate &) = delete;

    TevEncodingProber::ProberType proberType = TevEncodingProber::Disabled;
    TevEncodingProber::DetectionState state = TevEncodingProber::Undecided;
    // Null for Disabled and for values outside the enumeration.
    tevencodingprober::nsCharSetProber *prober = nullptr;
    bool bomCheckPending = true;
    // The encoding a byte-order mark announced; null while none was seen.
    // The engine never sees the marked chunk, so only this can name it.
    const char *markedEncoding = nullptr;
};

#endif // PALVO_TEVENCODINGPROBER_P_H
