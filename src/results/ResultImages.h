// The compiled-in icons of the category tree and the record lists.
#pragma once

// Registers them under ":/images/" (once; later calls do nothing). Every
// builder of the tree and the rows calls it, since a static library's
// resources are only linked in when referenced.
void RegisterResultImages();
