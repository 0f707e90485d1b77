// The look of the whole application.
#pragma once

// The Fusion style and the interface font "Lucida Grande", with the usual
// Linux sans-serif faces standing in where it is not installed.
void ApplyApplicationStyle();
