#pragma once

#include "platform/picture.h"

#include <QString>
#include <array>

namespace window {

struct Context;

class PictureCache;

// The bound of the decoded pictures kept for reuse: 4 MiB of pixels in all,
// none larger than 256 KiB (every tile, button, die and avatar fits; the
// backgrounds and large panels are decoded when loaded).
constexpr qsizetype kPictureCacheBudget = 4 * 1024 * 1024;
constexpr qsizetype kPictureCacheLargest = 256 * 1024;

// Fills every id table. Reads ScaleX only: the small layout gets the small
// main-button pictures.
void InitPicIds(Context& c);

// Puts the picture of resource (id, type) on the control and returns true.
// Returns false when anything fails (no such resource, a type other than
// "GIF", data that cannot be decoded) and leaves the control's picture as it
// was. The id is a 16-bit resource number, or its decimal text as the id
// tables hold it.
bool LoadGifResource(int id, const QString& type, platform::HasPicture& control);
bool LoadGifResource(const QString& id, const QString& type, platform::HasPicture& control);

// The same route, returning the picture instead of assigning it; a null
// picture on failure.
platform::Picture LoadGifPicture(int id, const QString& type);
platform::Picture LoadGifPicture(const QString& id, const QString& type);

// The decoded pictures LoadGifResource and LoadGifPicture keep for reuse.
const PictureCache& KeptPictures();

} // namespace window
