// Product type to model name. The table of known models comes with the device
// list; until then every product type is shown as it is.
#include "app/DeviceModelName.h"

QString ModelNameFromProductType(const QString& productType)
{
    return productType;
}
