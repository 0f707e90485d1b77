// The contact-record slot the window carries whose code is still to come.
#include "recovery/QScanIPhoneRecovery.h"

QString QScanIPhoneRecovery::GetAddress(ABMultiValueData* value, unsigned char layout)
{
    Q_UNUSED(value);
    Q_UNUSED(layout);
    return QString();
}
