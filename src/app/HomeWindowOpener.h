// The one place that creates and shows the home window.
#pragma once

class QWidget;

// Creates the home window without a parent and shows it; the caller owns it.
QWidget* OpenHomeWindow();
