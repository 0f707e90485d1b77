// The contact-record slots the window carries; the contact code fills them.
#include "recovery/QScanIPhoneRecovery.h"

void QScanIPhoneRecovery::InitializeArrayForContacts() {}
QString QScanIPhoneRecovery::GetLabelValue(int property, int label)
{
    Q_UNUSED(property);
    Q_UNUSED(label);
    return QString();
}
QString QScanIPhoneRecovery::GetAddress(ABMultiValueData* value, unsigned char layout)
{
    Q_UNUSED(value);
    Q_UNUSED(layout);
    return QString();
}
int QScanIPhoneRecovery::LinkPreferredContact(int personId)
{
    Q_UNUSED(personId);
    return 0;
}
QString QScanIPhoneRecovery::LinkPersonalData(int personId, int property, int field)
{
    Q_UNUSED(personId);
    Q_UNUSED(property);
    Q_UNUSED(field);
    return QString();
}
void QScanIPhoneRecovery::FetchContactABMultiValListtArr(ABMultiValueData* value)
{
    Q_UNUSED(value);
}
void QScanIPhoneRecovery::FetchContactABMultiValAddressListToArr(ABMultiValueData* value)
{
    Q_UNUSED(value);
}
void QScanIPhoneRecovery::FetchContactABMultiValMessengerListToArr(ABMultiValueData* value)
{
    Q_UNUSED(value);
}
void QScanIPhoneRecovery::FillLinkedContactDetails(int personId)
{
    Q_UNUSED(personId);
}
void QScanIPhoneRecovery::FillPersonalDetailstosave(ABPersonData* person)
{
    Q_UNUSED(person);
}
QString QScanIPhoneRecovery::ContactDetailTosave(ABPersonData* person)
{
    Q_UNUSED(person);
    return QString();
}
QString QScanIPhoneRecovery::LinkImagePath(int personId)
{
    Q_UNUSED(personId);
    return QString();
}
QString QScanIPhoneRecovery::GetAddressLabel(int entryId)
{
    Q_UNUSED(entryId);
    return QStringLiteral("unknown");
}
void QScanIPhoneRecovery::WriteContactInHtmlFile(bool deletedContact)
{
    Q_UNUSED(deletedContact);
}
void QScanIPhoneRecovery::WriteContactInVCFFile(QString folder, QString fileName,
                                                bool deletedContact)
{
    Q_UNUSED(folder);
    Q_UNUSED(fileName);
    Q_UNUSED(deletedContact);
}
