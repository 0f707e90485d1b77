// The style sheets of the home window's buttons.
#include "app/HomeButtonStyles.h"

namespace {
// The three-argument arg() fills %1 to %3 in one pass, so the two calls after it fill %4 with the
// width and %5 with the height. "QPushButton:enabled", "itune_backup_normal.png", 435, 209 and
// false give "QPushButton:enabled {border-image: url(:/images/itune_backup_normal.png);width:
// 435px; height: 209px}".
QString Rule(const QString& selector, const QString& image, int width, int height, bool spaced)
{
    return QStringLiteral("%1%2border-image: url(:/images/%3);width: %4px; height: %5px}")
        .arg(selector, spaced ? QStringLiteral(" { ") : QStringLiteral(" {"), image)
        .arg(width)
        .arg(height);
}

StartButtonFaces SameSize(const QString& stem, int width, int height)
{
    // The values are positional and must keep the field order of StartButtonFaces: the "_click"
    // picture is the pressed face, the "_over" picture the hover face.
    return {stem + QStringLiteral("_normal.png"),
            stem + QStringLiteral("_click.png"),
            stem + QStringLiteral("_over.png"),
            width,
            height,
            width,
            height,
            width,
            height};
}

QString DeviceStem(bool devicePresent)
{
    return devicePresent ? QStringLiteral("startscan") : QStringLiteral("startscan_unplug");
}
} // namespace

QString StartButtonStyleSheet(const StartButtonFaces& faces)
{
    // A pressed or hovered button is enabled too, and among equally specific rules the last match
    // wins; with the enabled rule further down, its face would cover the other two.
    return Rule(QStringLiteral("QPushButton:enabled"), faces.enabled, faces.enabledWidth,
                faces.enabledHeight, false) +
           Rule(QStringLiteral("QPushButton:pressed"), faces.pressed, faces.pressedWidth,
                faces.pressedHeight, true) +
           Rule(QStringLiteral("QPushButton:hover"), faces.hover, faces.hoverWidth,
                faces.hoverHeight, true);
}

QString BackupButtonStyleSheet()
{
    return StartButtonStyleSheet(SameSize(QStringLiteral("itune_backup"), 435, 209));
}

QString CloudButtonStyleSheet()
{
    return StartButtonStyleSheet(SameSize(QStringLiteral("icloud_backup"), 435, 209));
}

QString DeviceButtonStyleSheet(bool devicePresent)
{
    return StartButtonStyleSheet(SameSize(DeviceStem(devicePresent), 423, 410));
}

QString ReturnHomeDeviceButtonStyleSheet(bool devicePresent)
{
    StartButtonFaces faces = SameSize(DeviceStem(devicePresent), 461, 521);
    // Without a device all faces stay 461 x 521. With one, pressed becomes 465 x 521 and hover 465
    // x 481.
    if (devicePresent) {
        faces.pressedWidth = 465;
        faces.hoverWidth = 465;
        faces.hoverHeight = 481;
    }
    return StartButtonStyleSheet(faces);
}

QString ToolBarButtonStyleSheet(const QString& normal, const QString& hover,
                                const QString& disabled, const QString& pressed)
{
    const auto rule = [](const QString& selector, const QString& image) {
        return QStringLiteral("%1 {border-image: url(:/images/%2); width: 43px; height:25px}")
            .arg(selector, image);
    };
    // The rule without a state is the least specific and applies when no other matches. Pressed
    // comes after hover so that a click under the mouse shows the pressed face.
    return rule(QStringLiteral("QPushButton"), normal) +
           rule(QStringLiteral("QPushButton:hover"), hover) +
           rule(QStringLiteral("QPushButton:disabled"), disabled) +
           rule(QStringLiteral("QPushButton:pressed"), pressed);
}
