// The picture and video formats of newer devices.
#include "dbreader/MediaExtensions.h"

#include <initializer_list>

namespace {

// The whole extension must match, so HEIC equals heic, but .heic with its dot does not.
bool IsOneOf(QStringView extension, std::initializer_list<QStringView> choices)
{
    for (const QStringView choice : choices) {
        if (extension.compare(choice, Qt::CaseInsensitive) == 0)
            return true;
    }
    // An empty extension ends here too, since no choice is empty.
    return false;
}

} // namespace

bool IsNewerPictureExtension(QStringView extension)
{
    return IsOneOf(extension, {u"heic", u"heif", u"dng", u"gif", u"webp"});
}

bool IsNewerVideoExtension(QStringView extension)
{
    return IsOneOf(extension, {u"m4v", u"3gp"});
}
