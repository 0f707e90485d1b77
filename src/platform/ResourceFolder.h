// The folder of the files shipped with the program (agreement text, help pages, links file).
#pragma once

#include <QString>

// Absolute, cleaned path without a trailing slash: $KESTRUNE_RESOURCE_DIR when
// set; beside an installed program <prefix>/share/kestrune; for a program
// started from the build tree the source tree's data folder.
QString ApplicationResourceFolder();
