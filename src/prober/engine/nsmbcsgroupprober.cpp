// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#include "prober/engine/nsmbcsgroupprober_p.h"

#include "prober/engine/nsbig5prober_p.h"
#include "prober/engine/nseucjpprober_p.h"
#include "prober/engine/nseuckrprober_p.h"
#include "prober/engine/nsgb18030prober_p.h"
#include "prober/engine/nssjisprober_p.h"
#include "prober/engine/unicodegroupprober_p.h"

#include <new>

namespace tevencodingprober {

// Shares each chunk among several probers and reports the best of them. The multi-byte group's
// feed() thins out the ASCII, then feedChildren() passes the rest to the enabled children in
// order, disabling those that exclude themselves and stopping at the first that identifies.
// Without such a decision, confidence() scans the enabled children and records the highest scorer
// as leader, whose name encoding() returns. The enabled flags and m_activeCount must change
// together.
GroupProber::GroupProber(const std::vector<nsCharSetProber *> &children, int fallbackIndex,
                         int unicodeIndex)
    : m_fallbackIndex(fallbackIndex)
    , m_unicodeIndex(unicodeIndex)
{
    Q_ASSERT(fallbackIndex >= 0 && fallbackIndex < int(children.size()));
    Q_ASSERT(unicodeIndex >= 0 && unicodeIndex < int(children.size()));
    Q_ASSERT(children.size() <= size_t(MaxGroupChildren));
    m_children.reserve(children.size());
    // A null entry keeps its slot, so both indexes still match the caller's list; reset() leaves
    // it disabled.
    for (nsCharSetProber *prober : children)
        m_children.push_back({prober, false});
    reset();
}

GroupProber::~GroupProber()
{
    for (const Child &child : m_children)
        delete child.prober;
}

void GroupProber::reset()
{
    m_activeCount = 0;
    for (Child &child : m_children) {
        child.enabled = child.prober != nullptr;
        if (child.enabled) {
            child.prober->reset();
            ++m_activeCount;
        }
    }
    m_state = ProbeState::Searching;
    m_leaderIndex = -1;
}

ProbeState GroupProber::feedChildren(const char *data, quint32 length)
{
    const ChildMask identified = feedEnabledChildren(data, length, true);
    for (int i = 0; i < int(m_children.size()); ++i) {
        if (identified.test(size_t(i))) {
            identify(i);
            break;
        }
    }
    return m_state;
}

ChildMask GroupProber::feedEveryChild(const char *data, quint32 length)
{
    return feedEnabledChildren(data, length, false);
}

ChildMask GroupProber::feedEnabledChildren(const char *data, quint32 length, bool stopAtIdentified)
{
    ChildMask identified;
    for (int i = 0; i < int(m_children.size()); ++i) {
        Child &child = m_children[i];
        if (!child.enabled)
            continue;
        const ProbeState s = feedChild(i, data, length);
        if (s == ProbeState::Excluded) {
            child.enabled = false;
            // A child that identifies stays enabled and counted, so zero means that every non-null
            // child has excluded itself.
            if (--m_activeCount == 0) {
                m_state = ProbeState::Excluded;
                break;
            }
        } else if (s == ProbeState::Identified) {
            identified.set(size_t(i));
            if (stopAtIdentified)
                break;
        }
    }
    return identified;
}

void GroupProber::identify(int index)
{
    m_leaderIndex = index;
    m_state = ProbeState::Identified;
}

// The leader is not cleared first: when no child rises above 0.0 the
// earlier leader stands. A Unicode child above 0.0 is valid UTF-8 with a
// multi-byte character, and wins a tie.
float GroupProber::confidence()
{
    if (m_state == ProbeState::Identified)
        return CertainConfidence;
    if (m_state == ProbeState::Excluded)
        return NegligibleConfidence;
    float best = 0.0f;
    for (int i = 0; i < int(m_children.size()); ++i) {
        if (!m_children[i].enabled)
            continue;
        const float c = m_children[i].prober->confidence();
        // On equal scores the earlier child keeps the lead unless the later one is the Unicode
        // child: 0.5 there displaces 0.5 at a lower index.
        if (c > best || (c == best && c > 0.0f && i == m_unicodeIndex)) {
            best = c;
            m_leaderIndex = i;
        }
    }
    return best;
}

const char *GroupProber::encoding()
{
    if (m_leaderIndex == -1) {
        // Called for its effect on m_leaderIndex. An excluded group returns before the scan, which
        // leaves the choice to the fallback.
        confidence();
        if (m_leaderIndex == -1)
            m_leaderIndex = m_fallbackIndex;
    }
    return m_children[m_leaderIndex].prober->encoding();
}

ProbeState MultiByteGroupProber::feed(const char *data, quint32 length)
{
    // At most every byte is kept, so length is enough. If allocation fails, the children miss this
    // chunk and the state stays as it was.
    char *kept = new (std::nothrow) char[length];
    if (!kept)
        return state();
    quint32 keptLength = 0;
    // That byte may complete a character begun in the previous chunk. Bytes 41 42 A4 43 44 become
    // 41 A4 43: 42 and 44 follow ASCII and are dropped.
    bool afterHighByte = true; // keeps the chunk's first byte
    for (quint32 i = 0; i < length; ++i) {
        const bool high = static_cast<uchar>(data[i]) >= 0x80;
        if (high || afterHighByte)
            kept[keptLength++] = data[i];
        afterHighByte = high;
    }
    const ProbeState s = feedChildren(kept, keptLength);
    delete[] kept;
    return s;
}

// Both indexes are 0, the Unicode prober's place in the list, so they must follow it if the order
// changes.
nsMBCSGroupProber::nsMBCSGroupProber()
    : MultiByteGroupProber({new UnicodeGroupProber, new nsSJISProber, new nsEUCJPProber,
                            new nsGB18030Prober, new nsEUCKRProber, new nsBig5Prober},
                           0, 0)
{ }

} // namespace tevencodingprober
