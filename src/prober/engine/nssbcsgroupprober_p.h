// Internal to Palvo; not installed.
#ifndef PALVO_NSSBCSGROUPPROBER_P_H
#define PALVO_NSSBCSGROUPPROBER_P_H

#include "prober/engine/nsmbcsgroupprober_p.h"

namespace tevencodingprober {

// Every single-byte language model, the Hebrew order decision and Unicode.
// Only words holding a high byte reach the children: ASCII words would
// dilute the letter statistics of every model alike.
class nsSBCSGroupProber final : public GroupProber
{
public:
    // Children 10 to 12: the Hebrew prober and the two probers of the Hebrew
    // model that it decides between, reading forwards and backwards.
    static constexpr int HebrewIndex = 10;
    static constexpr int LogicalHebrewIndex = 11;
    static constexpr int VisualHebrewIndex = 12;
    static constexpr int UnicodeIndex = 13;

    nsSBCSGroupProber();

    ProbeState feed(const char *data, quint32 length) override;
};

} // namespace tevencodingprober

#endif // PALVO_NSSBCSGROUPPROBER_P_H
