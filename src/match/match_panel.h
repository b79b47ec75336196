#pragma once

#include <QString>
#include <cstdint>

namespace platform {
class PictureBox;
}

namespace match {

struct Context;

// What the match panels keep between events besides their control tags.
struct MatchPanelState {
    // The pointer at the press that started a drag, in pixels of the panel.
    float PanelDragX = 0;
    float PanelDragY = 0;
    // Busy markers: the tick at which an opening of the match or ranking
    // panel started; 0 while none runs.
    uint32_t MatchPanelOpening = 0;
    uint32_t SortPanelOpening = 0;
    // The name of the match type of the last instance resolved.
    QString CurrentMatchName;
    bool operator==(const MatchPanelState&) const = default;
};

// Lays out the match controls of the table window (the entry buttons, the
// match panel, the ranking panel and the news line) and empties them. The
// first call creates the further rows, detail lines and card lines; every
// call puts the entry buttons back in place and resets every match control.
void BuildMatchPanel(Context& c);

// Connects the match controls' mouse and key events to their handlers;
// WireMatchRows connects the rows, also those the layout loaded since. A
// button the pointer leaves for anything (another button, the table, a
// window) shows its normal picture again at once, as the panel's own moves
// would give it.
void WireMatchPanel(Context& c);
void WireMatchRows(Context& c);

// Shows the ranking page that starts at `firstRow` of the ranked instance,
// with its page arrows and page text when there is more than one page.
void ShowRankingPage(Context& c, int16_t firstRow);

// The handlers of the match controls. `index` is the element of the array.
void ImgShowMatch_MouseDown(Context& c);
void ImgShowSort_MouseDown(Context& c);
void ImgOpenMatchBtn_MouseUp(Context& c);
void ImgCloseList_Click(Context& c, int16_t index);
void Pic_matchDetail_KeyDown(Context& c, int16_t keyCode);
void Pic_sortDetail_KeyDown(Context& c, int16_t keyCode);
void Pic_matchDetail_MouseDown(Context& c, int16_t button, float x, float y);
void Pic_matchDetail_MouseMove(Context& c, int16_t button, float x, float y);
void Pic_matchDetail_MouseUp(Context& c, int16_t button, float x, float y);
void Pic_sortDetail_MouseDown(Context& c, int16_t button, float x, float y);
void Pic_sortDetail_MouseMove(Context& c, int16_t button, float x, float y);
void Pic_sortDetail_MouseUp(Context& c, int16_t button, float x, float y);
void ImgUppage_Click(Context& c, int16_t index);
void ImgDownpage_Click(Context& c, int16_t index);
void LblMathStart_Click(Context& c, int16_t index);
void ImgSign_Click(Context& c);
void ImgRefresh_Click(Context& c);
void ImgCloseList_MouseMove(Context& c, int16_t index);
void ImgUppage_MouseMove(Context& c, int16_t index);
void ImgDownpage_MouseMove(Context& c, int16_t index);
void ImgRefresh_MouseMove(Context& c);
void ImgSign_MouseMove(Context& c);
void ImgOpenMatchBtn_MouseMove(Context& c);
void ImgMatch_MouseMove(Context& c, int16_t index);
// The pointer left a row's picture or one of its labels, for whatever it
// went to: the row's normal picture again, unless the pointer is still on
// that row.
void MatchRow_MouseLeave(Context& c, int16_t index);

} // namespace match
