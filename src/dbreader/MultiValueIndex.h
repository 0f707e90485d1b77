// The live multi-values of gABMultiValueList by UID, for the entry rows of
// the address book that join them: a lookup per entry instead of a walk over
// every multi-value. It follows the list as it grows (ListFollower.h); the
// walk of each database file resets it.
#pragma once

#include "dbreader/ContactRecords.h"
#include "dbreader/ListFollower.h"

#include <QHash>
#include <QList>

#include <cstdint>

class MultiValueIndex
{
public:
    // Forgets every node; the next lookup indexes the whole list.
    void Reset();
    // The live multi-values whose UID is uid, in list order.
    const QList<ABMultiValueData*>& Live(int32_t uid);

private:
    ListFollower<ABMultiValueData> m_follower;
    QHash<int32_t, QList<ABMultiValueData*>> m_liveByUid;
};
