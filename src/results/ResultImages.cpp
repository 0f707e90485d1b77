// Registration of the results' icons.
#include "results/ResultImages.h"

#include <QtGlobal>

// The macro cannot be used inside a namespace.
static void InitResultImageResource()
{
    Q_INIT_RESOURCE(results_images);
}

void RegisterResultImages()
{
    static const bool registered = [] {
        InitResultImageResource();
        return true;
    }();
    Q_UNUSED(registered);
}
