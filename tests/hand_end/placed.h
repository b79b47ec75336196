#pragma once

#include "platform/controls.h"

#include <ostream>

namespace hand_end_tests {

constexpr int kTileGif = 201; // GIF id of tile picture 0

// Where a tile image stands and what it shows.
struct Placed {
    float left, top, width, height;
    int picture;
    bool operator==(const Placed&) const = default;
};

inline void PrintTo(const Placed& p, std::ostream* os)
{
    *os << "(" << p.left << ", " << p.top << ") " << p.width << "x" << p.height << " picture " << p.picture;
}

inline Placed PlaceOf(const platform::Image& img)
{
    return {img.Left, img.Top, img.Width, img.Height, img.PictureId()};
}

} // namespace hand_end_tests
