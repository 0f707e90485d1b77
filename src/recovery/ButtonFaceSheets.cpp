// Picture faces of push buttons as style sheets.
#include "recovery/ButtonFaceSheets.h"

namespace {

// Writes one style rule per button state and joins them into a single sheet, with the plain rule
// first so that the state rules can override it.
QString Rule(const QString& selector, const QString& image, int width, int height)
{
    return QStringLiteral("%1{border-image: url(:/images/%2); width: %3px; height: %4px;}")
        .arg(selector, image)
        .arg(width)
        .arg(height);
}

} // namespace

QString BorderImageSheet(const ButtonFaces& faces)
{
    QString sheet = Rule(QStringLiteral("QPushButton"), faces.normal, faces.width, faces.height);
    // The order decides ties: a later rule wins over an earlier one of equal weight, so a pressed
    // button under the mouse shows its pressed face.
    const struct
    {
        const char* selector;
        const QString& image;
    } states[] = {{"QPushButton:hover", faces.hover},
                  {"QPushButton:pressed", faces.pressed},
                  {"QPushButton:checked", faces.checked},
                  {"QPushButton:disabled", faces.disabled}};
    for (const auto& state : states) {
        if (!state.image.isEmpty())
            sheet += Rule(QLatin1String(state.selector), state.image, faces.width, faces.height);
    }
    return sheet;
}
