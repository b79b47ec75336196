#pragma once

#include "core/context.h"
#include "core/core_state.h"
#include "platform/services.h"
#include "services/services_state.h"
#include "state/game_state.h"
#include "window/context.h"
#include "window/pictures.h"
#include "window/web_panels.h"

namespace services {

// What the table's services (customer service, the item bag, the exchange,
// reports, web links) work on.
struct Context {
    platform::Services& plat;
    GameState& game;
    core::CoreState& core;
    services::ServicesState& services;

    // The subsystems below it whose procedures it calls.
    window::Context& windowCx;
    core::Context& coreCx;

    operator window::Context&() const { return windowCx; }
    operator core::Context&() const { return coreCx; }
};

// A picture of the program's resources (null when there is none).
inline platform::Picture ResourcePicture(int id) { return window::LoadGifPicture(id, QStringLiteral("GIF")); }
inline platform::Picture PictureOf(Context&, int id) { return ResourcePicture(id); }

// A page opened in the desktop's browser (http and https only).
inline void OpenLink(Context& c, const QString& link) { window::OpenWebPage(c.windowCx, link); }

} // namespace services
