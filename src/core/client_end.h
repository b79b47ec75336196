#pragma once

#include <QString>
#include <functional>

namespace core {

struct Context;

// What a box that ends the client ends, which decides what goes with it.
enum class BoxEnds {
    // The reconnect, without its seat: the server refused it, or its last
    // attempt failed. The reconnect ends whatever it stands at, and the
    // lobby's window comes back before the client ends.
    Reconnect,
    // The table: a frame failed. A reconnect that runs (the frame was read
    // before the link was lost) ends, and the lobby's window comes back.
    Table,
    // A spectator's watch. A reconnect that runs ends; the lobby's window is
    // left as it is.
    Watch,
};

// Tells the player `text` in a box and ends the client once the box is
// closed. The box's wait lets events run, so what would go on behind it
// ends first: the reconnect (GiveUpReconnect: no attempt, no connection, no
// frame to the server and no word to the lobby, and no other box beside
// this one), then what the caller puts away itself (`beforeBox`).
void EndAfterBox(Context& c, BoxEnds what, const QString& text, const std::function<void()>& beforeBox = {});

} // namespace core
