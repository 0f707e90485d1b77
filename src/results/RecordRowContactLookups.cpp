// The contact services behind the window's record rows.
#include "results/RecordListFill.h"

#include "contacts/ContactLookups.h"
#include "contacts/ContactName.h"

// The lambdas capture nothing and the third entry is a plain function address, so the returned
// lookups can be copied and kept after this call has ended.
RecordRowLookups WindowRecordRowLookups()
{
    RecordRowLookups lookups;
    lookups.contactNameByNumber = [](const QString& handle) {
        return FindContactNameByNumber(handle);
    };
    lookups.contactMultiValue = [](int32_t personId, int32_t property, bool deleted) {
        return GetContactMultiValue(personId, property, deleted);
    };
    lookups.contactDisplayName = &ComposeContactName;
    return lookups;
}
