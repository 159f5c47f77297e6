// Run-length method: escape 0x94, runs of 3..255 written as byte, 0x94, count.
#pragma once
#include <cstdint>

namespace kelp {

inline constexpr uint8_t kRleEscape = 0x94;

}  // namespace kelp
