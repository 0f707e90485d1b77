// The window's contact members: thin doors to the contact code in src/contacts.
#include "recovery/QScanIPhoneRecovery.h"

#include "contacts/ContactLookups.h"
#include "contacts/ContactName.h"

QString QScanIPhoneRecovery::ComposeContactName(QString prefix, QString first, QString middle,
                                                QString last, QString suffix, bool nonameWhenEmpty)
{
    return ::ComposeContactName(prefix, first, middle, last, suffix, nonameWhenEmpty);
}

QString QScanIPhoneRecovery::FindContactNameByNumber(QString handle)
{
    return ::FindContactNameByNumber(handle);
}

int QScanIPhoneRecovery::FindContactByValue(QString handle)
{
    return ::FindContactByValue(handle);
}

QString QScanIPhoneRecovery::GetContactMultiValue(int personId, int property, bool deletedFlag)
{
    return ::GetContactMultiValue(personId, property, deletedFlag);
}
