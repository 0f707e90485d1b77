// The model name shown to the user for a device's product type.
#pragma once

#include <QString>

// "iPhone6,1" -> "iPhone 5s". Whole, case-sensitive match; a product type
// the table does not know comes back unchanged.
QString ModelNameFromProductType(const QString& productType);
