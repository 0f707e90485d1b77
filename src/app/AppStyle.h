// The look of the whole application.
#pragma once

// The Fusion style and the interface font "Lucida Grande", with the usual
// Linux sans-serif faces standing in where it is not installed, and the
// keyboard-focus frame of the buttons.
void ApplyApplicationStyle();

// The windows are laid out with font sizes in which one point is one pixel
// (a 72 dpi font resolution); on a 96 dpi desktop every text would be a third
// larger than its label and be cut off. Called before the application object
// exists; a resolution the user chose through QT_FONT_DPI is kept.
void UseLayoutFontResolution();
