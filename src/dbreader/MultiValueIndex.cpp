// Multi-values by UID (see MultiValueIndex.h).
#include "dbreader/MultiValueIndex.h"

#include "dbreader/ResultLists.h"

void MultiValueIndex::Reset()
{
    m_follower.Reset();
    m_liveByUid.clear();
}

// The reference points into the index: Reset, or a later call that indexes more nodes, can
// invalidate it.
const QList<ABMultiValueData*>& MultiValueIndex::Live(int32_t uid)
{
    // Static, so a UID without live values gets a valid reference and no empty entry is added to
    // the hash.
    static const QList<ABMultiValueData*> kNone;
    m_follower.CatchUp(
        gABMultiValueList, [this] { m_liveByUid.clear(); },
        [this](ABMultiValueData* value) {
            if (!value->DeletedFlag)
                m_liveByUid[value->UID].append(value);
        });
    const auto found = m_liveByUid.constFind(uid);
    return found == m_liveByUid.constEnd() ? kNone : *found;
}
