#pragma once

#include <QString>
#include <cstdint>

namespace input {

struct Context;

// The close and minimise buttons; only element 0 reacts.
void Imgclose_MouseDown(Context& c, int16_t index);
void Imgclose_MouseMove(Context& c, int16_t index);
void Imgclose_MouseUp(Context& c, int16_t index);
void Imgclose_Click(Context& c, int16_t index);
void ImgMin_MouseDown(Context& c, int16_t index);
void ImgMin_MouseMove(Context& c, int16_t index);
void ImgMin_MouseUp(Context& c, int16_t index);
void ImgMin_Click(Context& c, int16_t index);

// The title strip by which the window is dragged, and the window itself.
void LbMove_MouseDown(Context& c, int16_t button);
void LbMove_MouseMove(Context& c);
void Form_MouseMove(Context& c);

// The window was minimised or shown again.
void Form_Resize(Context& c);

// True when the first name a directory search for path finds (path may end
// in a pattern with * and ?) is exactly fileName; false otherwise and on any
// failure.
bool Is_File_Exist(const QString& path, const QString& fileName);

} // namespace input
