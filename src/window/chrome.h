#pragma once

#include "platform/controls.h"

namespace window {

struct Context;

// The pictures of the window's own frame and title bar.
constexpr int kSkinPicture = 1001;      // 46 x 220, cut into eight pieces
constexpr int kClosePictures = 1002;    // normal, hover, pressed
constexpr int kMinimisePictures = 1005; // normal, hover, pressed
constexpr int kIconPicture = 1008;

// Pictures of a title-bar button: the control array's elements 1-3.
enum ChromePicture : int { ChromeNormalPicture = 1, ChromeHoverPicture = 2, ChromePressedPicture = 3 };

// Shows picture `which` of a title-bar button on its element 0.
void ShowChromePicture(platform::ControlArray<platform::Image>& button, int which);

// Draws the window's own frame and title bar when the screen is larger
// than the table.
void DrawWindowFrame(Context& c);

} // namespace window
