#pragma once

#include "window/pictures.h"
#include "window/sound.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

class QWidget;

namespace platform {
class Form;
}

namespace window {

// The table window's state of one table: made new as a whole when the lobby
// sends the client to another table.
struct WindowAtTable {
    // Flags of the table window. 16-bit: -1 true, 0 false.
    int16_t WebNavError = 0;
    // The chat button blinks this many more steps (a line from another seat).
    int16_t ChatBlinkCount = 0;

    // Seat-change show.
    int16_t ShuffleShowOn = 0;
    int16_t ShuffleLabelOn = 0;
    int16_t ShuffleFlagA = 0;
    int16_t ShuffleStep = 0;
    QString GameAdFile;

    // The advertisement named by the login reply.
    QString GameAdName;

    // The two web panels of the table window: the page each was last sent
    // to, where it stands and whether it is shown. Only http and https
    // addresses get here.
    struct WebPanel {
        QString Address;
        float Left = 0, Top = 0, Width = 0, Height = 0;
        int16_t Shown = 0;
        bool operator==(const WebPanel&) const = default;
    };
    WebPanel WebBrowser1Panel;
    WebPanel WebBrowser2Panel;

    // The mouse pointer kind of each tile image: 0 the default, 99 the
    // table's own pointer over a hand tile.
    std::array<int16_t, 136> TileMousePointer{};

    bool operator==(const WindowAtTable&) const = default;
};

// The table window subsystem's own state: the table's, and what lasts the
// run: the sound, the window's frame, what the pointer over the buttons and
// the keys are doing, and the seat-change show's captions.
struct WindowState : WindowAtTable {
    SoundState Sound;

    // The window draws its own frame (screens larger than the table).
    bool WindowFramed = false;

    // Flags of the table window. 16-bit: -1 true, 0 false.
    int16_t ChromeNormal = 0;
    std::array<int16_t, 9> AnNiuHoverShown{}; // 1 while a main button shows its hover picture

    // The seat-change show's captions.
    std::array<QString, 4> ShuffleCaptions;

    // Keys: the table window sees every key before the control with the
    // focus while KeyPreview is on (-1); the two latches of the Alt-C chord.
    int16_t KeyPreview = -1;
    std::array<int16_t, 2> KeyLatch{};
    // -1 while the key being handled went to the chat box.
    int16_t ChatHasFocus = 0;
};

} // namespace window
