// The model name shown to the user for a device's product type.
#include "app/ModelNames.h"

#include <QLatin1StringView>

namespace {
// Translates a device's product type through a fixed table, scanned from the top on each call
// until a row's product type equals the text. Several product types share one model name, so a
// model name cannot be turned back into a single product type.
struct ModelRow
{
    QLatin1StringView productType;
    QLatin1StringView modelName;
};

using namespace Qt::StringLiterals;

// Numbers do not follow the order of the models: "iPhone7,1" is the iPhone 6 Plus and "iPhone7,2"
// the iPhone 6. Take no row from its neighbours.
constexpr ModelRow kModelRows[] = {
    {"iPhone3,1"_L1, "iPhone 4"_L1},      {"iPhone3,2"_L1, "iPhone 4"_L1},
    {"iPhone3,3"_L1, "iPhone 4"_L1},      {"iPhone4,1"_L1, "iPhone 4S"_L1},
    {"iPhone5,1"_L1, "iPhone 5"_L1},      {"iPhone5,2"_L1, "iPhone 5"_L1},
    {"iPhone5,3"_L1, "iPhone 5c"_L1},     {"iPhone5,4"_L1, "iPhone 5c"_L1},
    {"iPhone6,1"_L1, "iPhone 5s"_L1},     {"iPhone6,2"_L1, "iPhone 5s"_L1},
    {"iPhone7,1"_L1, "iPhone 6 Plus"_L1}, {"iPhone7,2"_L1, "iPhone 6"_L1},
    {"AppleTV3,1"_L1, "Apple TV 3G"_L1},  {"AppleTV3,2"_L1, "Apple TV 3G"_L1},
    {"iPad1,1"_L1, "iPad 1"_L1},          {"iPad2,1"_L1, "iPad 2"_L1},
    {"iPad2,2"_L1, "iPad 2"_L1},          {"iPad2,3"_L1, "iPad 2"_L1},
    {"iPad2,4"_L1, "iPad 2"_L1},          {"iPad2,5"_L1, "iPad mini"_L1},
    {"iPad2,6"_L1, "iPad mini"_L1},       {"iPad2,7"_L1, "iPad mini"_L1},
    {"iPad3,1"_L1, "iPad 3G"_L1},         {"iPad3,2"_L1, "iPad 3G"_L1},
    {"iPad3,3"_L1, "iPad 3G"_L1},         {"iPad3,4"_L1, "iPad 4G"_L1},
    {"iPad3,5"_L1, "iPad 4G"_L1},         {"iPad3,6"_L1, "iPad 4G"_L1},
    {"iPad4,1"_L1, "iPad Air"_L1},        {"iPad4,2"_L1, "iPad Air"_L1},
    {"iPad4,3"_L1, "iPad Air"_L1},        {"iPad4,4"_L1, "iPad mini 2"_L1},
    {"iPad4,5"_L1, "iPad mini 2"_L1},     {"iPad4,6"_L1, "iPad mini 2"_L1},
    {"iPad4,7"_L1, "iPad mini 3"_L1},     {"iPad4,8"_L1, "iPad mini 3"_L1},
    {"iPad4,9"_L1, "iPad mini 3"_L1},     {"iPad5,3"_L1, "iPad Air 2"_L1},
    {"iPad5,4"_L1, "iPad Air 2"_L1},
};
} // namespace

QString ModelNameFromProductType(const QString& productType)
{
    // The first matching row wins, so a second row for the same product type would have no effect.
    for (const ModelRow& row : kModelRows) {
        if (productType == row.productType)
            return row.modelName;
    }
    // "iPhone8,1" has no row, so the user sees "iPhone8,1" itself; an empty text stays empty.
    return productType;
}
