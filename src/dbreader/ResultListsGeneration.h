// The count of result-list clears, for whatever keeps pointers into the lists.
#pragma once

#include <atomic>
#include <cstdint>

// Moved on by every ClearResultLists (on the scan thread at each scan start).
// An index that points into the lists (the contact indexes) remembers the
// count it was built at and drops itself when the count has moved on.
extern std::atomic<uint64_t> gResultListsGeneration;
