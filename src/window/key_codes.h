#pragma once

#include <cstdint>

namespace window {

// Key codes as the key handlers take them.
constexpr int16_t kKeyEsc = 27;
constexpr int16_t kKeyAlt = 18;
constexpr int16_t kKeyC = 67;
constexpr int16_t kKeyF1 = 112;
constexpr int16_t kKeyF6 = 117;

// The key code of a Qt key; 0 for a key without one.
int16_t VbKeyCode(int qtKey);

} // namespace window
