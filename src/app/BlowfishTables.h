// The initial Blowfish round subkeys and S-boxes (hexadecimal digits of pi),
// which every key schedule starts from.
#pragma once

#include <cstdint>

extern const std::uint32_t kBlowfishInitialSubkeys[18];
extern const std::uint32_t kBlowfishInitialSboxes[4][256];
