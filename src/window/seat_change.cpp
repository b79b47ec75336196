/*
 * Starts the seat-change show on the table window and decides when it is due.
 * StartDueSeatChangeShow clears the announcement after starting, so a single announcement starts
 * the show only once.
 */
#include "window/seat_change.h"

#include "window/context.h"
#include "window/web_panels.h"
#include "window/main_form.h"

namespace window {

void StartSeatChangeShow(Context& c)
{
    WindowState& w = c.window;
    MainForm& f = *c.MainForm;
    f.ImgShuffle.SetVisible(true);
    f.ImgShuffle.ZOrder(0);
    f.LblShuffle.SetVisible(true);
    f.LblShuffle.ZOrder(0);
    f.TimerShuffle->SetInterval(300);
    f.TimerShuffle->SetEnabled(true);
    f.LblShuffle.SetCaption(w.ShuffleCaptions[0]);
    w.ShuffleLabelOn = -1;
    w.ShuffleFlagA = 0;
    window::NavigateWebPanel(c, 2, w.GameAdFile);
}

void StartDueSeatChangeShow(Context& c)
{
    if (!c.window.ShuffleShowOn || !c.game.NextGameReady)
        return;
    for (table::PlayerRecord& p : c.game.Players)
        p.SeatBit = 0;
    StartSeatChangeShow(c);
    // Cleared after the start, so a later ready does not repeat the show.
    c.window.ShuffleShowOn = 0;
}

} // namespace window
