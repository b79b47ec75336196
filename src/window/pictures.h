#pragma once

#include "platform/picture.h"

namespace platform {
class Image;
}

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

// As LoadGifResource, but the picture is decoded when the image is first
// drawn or read: the image takes the picture's size at once, from the
// file's header. For pictures that start hidden (a panel's buttons). A
// picture decoded before, or one whose size the header does not give, is
// put on at once. Should the decoding fail later, the image keeps the
// picture it had.
bool LoadGifResourceWhenDrawn(int id, platform::Image& image);
bool LoadGifResourceWhenDrawn(const QString& id, platform::Image& image);

// The same route, returning the picture instead of assigning it; a null
// picture on failure.
platform::Picture LoadGifPicture(int id, const QString& type);
platform::Picture LoadGifPicture(const QString& id, const QString& type);

// The decoded pictures LoadGifResource and LoadGifPicture keep for reuse.
const PictureCache& KeptPictures();
// Drops them all, as at the program's start: for a test of what a start
// decodes, whatever ran before it in the process.
void ForgetKeptPictures();

} // namespace window
