// The model name shown for a device's product type.
#pragma once

#include <QString>

// "iPhone6,1" -> the model's name; a product type not in the table comes back unchanged.
QString ModelNameFromProductType(const QString& productType);
