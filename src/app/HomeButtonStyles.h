// The style sheets that give the home window's buttons their faces
// (compiled-in pictures under ":/images/").
#pragma once

#include <QString>

// One start button's sheet: enabled, pressed and hover faces, each rule with
// its own width and height in pixels (they do not move or resize the button).
struct StartButtonFaces
{
    QString enabled, pressed, hover;
    int enabledWidth, enabledHeight;
    int pressedWidth, pressedHeight;
    int hoverWidth, hoverHeight;
};
QString StartButtonStyleSheet(const StartButtonFaces& faces);

QString BackupButtonStyleSheet();
QString CloudButtonStyleSheet();
// The device button's sheet at start-up and on device changes.
QString DeviceButtonStyleSheet(bool devicePresent);
// The device button's sheet when the user comes back to the home window.
QString ReturnHomeDeviceButtonStyleSheet(bool devicePresent);

// A 43 x 25 toolbar button's sheet: normal, hover, disabled and pressed faces.
QString ToolBarButtonStyleSheet(const QString& normal, const QString& hover,
                                const QString& disabled, const QString& pressed);
