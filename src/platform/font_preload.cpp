#include "platform/font_preload.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

namespace platform {

// The font library keeps what it read as its current configuration, which
// Qt's font database takes when it is first filled; reading it is most of
// that filling's cost.
FontConfigPreload::FontConfigPreload()
{
    try {
        thread_ = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread to spare: Qt reads the configuration itself, later.
    }
}

FontConfigPreload::~FontConfigPreload() { Wait(); }

void FontConfigPreload::Wait()
{
    if (thread_.joinable())
        thread_.join();
}

} // namespace platform
