#pragma once

// Tile codes of the hands the autoplay tests build.
namespace autoplay_tests {

constexpr int East = 0x11;
constexpr int Red = 0x15;
constexpr int White = 0x17;
constexpr int B(int rank) { return 0x20 + rank; }  // bamboo
constexpr int Ch(int rank) { return 0x40 + rank; } // characters
constexpr int D(int rank) { return 0x80 + rank; }  // dots

} // namespace autoplay_tests
