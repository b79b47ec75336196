#include "platform/font_preload.h"

#include <fontconfig/fontconfig.h>

namespace platform {

// The font library keeps what it read as its current configuration, which
// Qt's font database takes when it is first filled; reading it is most of
// that filling's cost.
FontConfigPreload::FontConfigPreload() : thread_([] { FcInit(); }) {}

FontConfigPreload::~FontConfigPreload() { Wait(); }

void FontConfigPreload::Wait()
{
    if (thread_.joinable())
        thread_.join();
}

} // namespace platform
