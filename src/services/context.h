#pragma once

#include "core/core_state.h"
#include "platform/services.h"
#include "services/services_state.h"
#include "state/game_state.h"

namespace services {

// What the table's services (customer service, the item bag, the exchange,
// reports, web links) work on.
struct Context {
    platform::Services& plat;
    GameState& game;
    core::CoreState& core;
    services::ServicesState& services;
};

// A picture of the program's store, and a page opened in the desktop's
// browser, through the hooks the client fills in (a test may leave them
// empty).
inline platform::Picture PictureOf(Context& c, int id)
{
    return c.services.Hooks.Picture ? c.services.Hooks.Picture(id) : platform::Picture{};
}

inline void OpenLink(Context& c, const QString& link)
{
    if (c.services.Hooks.OpenWebPage)
        c.services.Hooks.OpenWebPage(link);
}

} // namespace services
