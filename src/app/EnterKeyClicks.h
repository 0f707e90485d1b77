// Enter (or Return) on a focused button clicks it. Push buttons outside a
// dialog take only Space; the home window's buttons are reached with Tab and
// must answer the key a keyboard user presses to go on.
#pragma once

class QAbstractButton;

// The button clicks when it has the focus and Enter or Return is pressed.
void ClickOnEnter(QAbstractButton* button);
