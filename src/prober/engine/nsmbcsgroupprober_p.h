// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Internal to Palvo; not installed.
#ifndef PALVO_NSMBCSGROUPPROBER_P_H
#define PALVO_NSMBCSGROUPPROBER_P_H

#include "prober/engine/nscharsetprober_p.h"

#include <bitset>
#include <vector>

namespace tevencodingprober {

// One bit per child of a group, child i at bit i.
inline constexpr int MaxGroupChildren = 128;
using ChildMask = std::bitset<MaxGroupChildren>;

// Runs several probers over the same data and answers with the best of
// them. The first child to identify decides the group; a child that excludes
// itself is no longer fed, and once all have, the group is excluded too.
// Valid UTF-8 with a multi-byte character wins a tie for the best confidence:
// the statistical probers reach their cap on a handful of characters that
// UTF-8 happens to spell, and what is valid UTF-8 rarely is anything else.
class GroupProber : public nsCharSetProber
{
public:
    ~GroupProber() override;

    // The leader found by the last confidence() call; only while there is
    // none does this look for one, and then falls back to a fixed child.
    const char *encoding() override;
    ProbeState state() override { return m_state; }
    void reset() override;
    float confidence() override;
    void configure() override { }

    int childCount() const { return int(m_children.size()); }
    nsCharSetProber *child(int index) const { return m_children[index].prober; }
    bool isEnabled(int index) const { return m_children[index].enabled; }
    int activeCount() const { return m_activeCount; }
    // -1 while no child has been chosen.
    int leaderIndex() const { return m_leaderIndex; }
    // Puts back a leader read with leaderIndex(), for a caller that asked
    // confidence() or encoding() only to look: both may move the leader,
    // which decides what encoding() names next.
    void restoreLeaderIndex(int index) { m_leaderIndex = index; }
    int unicodeIndex() const { return m_unicodeIndex; }

protected:
    // Takes ownership of the children, which must be in their fixed order;
    // the one at unicodeIndex is a UnicodeGroupProber.
    GroupProber(const std::vector<nsCharSetProber *> &children, int fallbackIndex,
                int unicodeIndex);

    // Feeds the enabled children in order, until one identifies or the last
    // one excludes itself: children after that do not see the chunk.
    ProbeState feedChildren(const char *data, quint32 length);
    // Feeds every enabled child the whole chunk, also after one has
    // identified; returns the children that identified and leaves choosing
    // among them to the caller.
    ChildMask feedEveryChild(const char *data, quint32 length);
    // The group is decided, for the child at index.
    void identify(int index);
    void setLeaderIndex(int index) { m_leaderIndex = index; }
    // Feeds one child the chunk; a group may hand some children what it
    // has already worked out from the chunk instead.
    virtual ProbeState feedChild(int index, const char *data, quint32 length)
    {
        return child(index)->feed(data, length);
    }

private:
    Q_DISABLE_COPY(GroupProber)

    // The children that identified; stops after the first one
    // when stopAtIdentified, and once the last child has excluded itself.
    ChildMask feedEnabledChildren(const char *data, quint32 length, bool stopAtIdentified);

    struct Child {
        nsCharSetProber *prober;
        bool enabled;
    };

    ProbeState m_state = ProbeState::Searching;
    std::vector<Child> m_children;
    int m_leaderIndex = -1;
    int m_activeCount = 0;
    const int m_fallbackIndex;
    const int m_unicodeIndex;
};

// A group of multi-byte probers. ASCII says nothing about which East Asian
// encoding is in use, so the children see the high bytes and, of each run of
// ASCII, only the byte right after a high byte (it may end a double-byte
// character) and the chunk's first byte.
class MultiByteGroupProber : public GroupProber
{
public:
    ProbeState feed(const char *data, quint32 length) override;

protected:
    using GroupProber::GroupProber;
};

// Every multi-byte encoding the engine knows, and Unicode.
class nsMBCSGroupProber final : public MultiByteGroupProber
{
public:
    nsMBCSGroupProber();
};

} // namespace tevencodingprober

#endif // PALVO_NSMBCSGROUPPROBER_P_H
