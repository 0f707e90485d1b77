// Opening a web address or a file with the desktop's default application.
#pragma once

#include <QString>

// Opens `target` with the desktop's default application: a text with a
// scheme ("https://...", "mailto:...") as an address, anything else as a local
// file path. Returns false when the desktop could not open it.
bool OpenWithDefaultApplication(const QString& target);
