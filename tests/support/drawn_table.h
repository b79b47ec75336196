#pragma once

#include <string>
#include <vector>

class Client;

namespace testing_support {

// What a client's table is drawn from, one line an item, for comparing two
// clients whole: every graphic control of the table window and of its
// panels, back to front (place, size, picture, caption, visibility), every
// windowed control of the table window, found by walking its children
// (panels with their pictures, text boxes, lists, animated pictures,
// sprites, web panels: shown or hidden, where and what they show; and what
// a text box, list, animated picture, web panel, marquee or panel's print
// layer holds, shown or not), the table's own pointer, the windows it has
// open, the seats' records, the table's own state, the game state of the
// hand, what the sound plays (on the tests' recording sound device) and the
// scheduler's tasks.
// Names (of controls, fields, windows) start each line, so that a
// difference reads as what differs.
std::vector<std::string> DrawnTable(Client& c);

// Every top-level window of the client, found by walking the application's
// top-level widgets, one line a window, in order: the table window and each
// window it owns, shown or hidden, and every window owned by none (such as
// a speech bubble) that is shown, which is the client's in a test that holds
// one client at a time.
std::vector<std::string> ClientWindows(Client& c);

// The lines of `a` and `b` that differ, as "- line" (only in a) and
// "+ line" (only in b), at most `limit` of them; empty when they are the
// same.
std::string Difference(const std::vector<std::string>& a, const std::vector<std::string>& b, int limit = 40);

} // namespace testing_support
