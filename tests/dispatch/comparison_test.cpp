// The comparison of two clients' tables that the new-table tests make
// (testing_support::DrawnTable and TableParts): one thing of each kind it
// reads, changed on a client in the middle of a hand, makes the client
// differ from itself untouched, so that a line left out of the comparison
// fails here.
#include "core/exit_windows.h"
#include "match/match_results.h"
#include "platform/web_panel.h"
#include "support/drawn_table.h"
#include "support/table_parts.h"
#include "table_on_the_wire.h"
#include "widgets/gif_encoder.h"
#include "window/main_form.h"
#include "window/sound.h"
#include "window/web_panels.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using testing_support::DrawnTable;
using testing_support::HostedClient;
using testing_support::TableParts;
using testing_support::TablePartsOf;

// A namespace of its own: the test program is built as one unit.
namespace comparison_rows {

// Time limit in milliseconds passed to RunUntil for the hand to reach six discards.
constexpr int kComparisonHandMs = 600000;

// A hosted client in the middle of its first hand, whose sounds play
// whether the build made the sound pack or not.
struct AtTable : HostedClient {
    // This is set in the constructor, before any hand starts, so that every sound file plays
    // during the hand.
    AtTable() { t.sound.everyFilePlays = true; }
    bool InAHand()
    {
        // The steps short-circuit: if Start fails, or the six discard messages are not sent within
        // the limit, the later steps are skipped and the result is false.
        return Start() && RunUntil([this] { return server.Sent(protocol::MsgDiscard) >= 6; }, kComparisonHandMs) &&
               Sound();
    }
};

// A hidden control, or one with zero width or height, counts as not drawn and is skipped by every
// helper below.
bool IsDrawn(const platform::GraphicControl& g) { return g.Visible && g.Width > 0 && g.Height > 0; }

// The first control drawn on the table picture that `fits`.
platform::GraphicControl* DrawnControl(AtTable& p, const std::function<bool(platform::GraphicControl&)>& fits)
{
    // Controls are checked in ZOrderList order, and the first match is returned.
    for (platform::GraphicControl* g : p.f.pic1->ZOrderList())
        if (IsDrawn(*g) && fits(*g))
            return g;
    return nullptr;
}

template <class T>
T* Drawn(AtTable& p)
{
    // The predicate picks the first drawn control of dynamic type T, and the second cast returns
    // it typed. The result is null when none is found.
    return dynamic_cast<T*>(DrawnControl(p, [](platform::GraphicControl& g) { return dynamic_cast<T*>(&g); }));
}

// Two drawn controls that overlap, the first behind the second.
std::pair<platform::GraphicControl*, platform::GraphicControl*> Overlapping(AtTable& p)
{
    // The drawn controls are collected first so that i < j keeps their ZOrderList order. Pairs are
    // tested by PaintRect, and the first overlapping pair wins.
    std::vector<platform::GraphicControl*> drawn;
    for (platform::GraphicControl* g : p.f.pic1->ZOrderList())
        if (IsDrawn(*g))
            drawn.push_back(g);
    for (std::size_t i = 0; i < drawn.size(); ++i)
        for (std::size_t j = i + 1; j < drawn.size(); ++j)
            if (drawn[i]->PaintRect().intersects(drawn[j]->PaintRect()))
                return {drawn[i], drawn[j]};
    return {nullptr, nullptr};
}

// A one-frame 8 x 8 GIF whose colours are tinted: two tints give two GIFs
// of the same size and frame count.
QByteArray TintedGif(uint8_t tint)
{
    widgets::GifPalette palette{};
    palette.count = 4;
    // Each colour is opaque, carries the tint in its third byte and k * 60 in its low byte. Only
    // the tint differs between two GIFs.
    for (int k = 0; k < 4; ++k)
        palette.colors[static_cast<std::size_t>(k)] = static_cast<uint32_t>(0xFF000000u | (tint << 16) | (k * 60));
    std::vector<uint8_t> pixels(64);
    // Pixels cycle through indices 0 to 3, so every palette colour is used.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(i % 4);
    const std::vector<uint8_t> gif = widgets::EncodeFrameGif(pixels.data(), 8, 8, 8, palette, false, 0);
    return QByteArray(reinterpret_cast<const char*>(gif.data()), static_cast<qsizetype>(gif.size()));
}

// SoundFiles is indexed by the window's sound constants, such as SoundMusic.
QString SoundFile(AtTable& p, int file) { return p.c.window.Sound.SoundFiles[static_cast<std::size_t>(file)]; }

// One row of the table: a named change, an optional setUp, which part of the state should differ,
// and whether the drawing should differ.
struct Change {
    const char* name;
    // What the client is given before it is read untouched (nothing when
    // empty); then the one change. Each asserts what it needs.
    std::function<void(AtTable&)> setUp;
    std::function<void(AtTable&)> change;
    // The part of the table's state that the change makes differ; null when
    // the change is one of what is drawn only.
    const char* part = nullptr;
    // Whether what is drawn differs too (false for the parts the drawing
    // does not read).
    bool drawn = true;
};
// gtest uses this to print a failing row by its name rather than by its raw bytes.
void PrintTo(const Change& k, std::ostream* os) { *os << k.name; }

const Change kChanges[] = {
    // The graphic controls of the table.
    {"AControlMoved", {},
     [](AtTable& p) {
         platform::GraphicControl* g = Drawn<platform::Image>(p);
         ASSERT_NE(g, nullptr);
         // A 3-pixel shift is enough for the drawn table to differ.
         g->Move(g->Left + 3, g->Top);
     }},
    {"AControlHidden", {},
     [](AtTable& p) {
         platform::GraphicControl* g = Drawn<platform::Image>(p);
         ASSERT_NE(g, nullptr);
         g->SetVisible(false);
     }},
    {"AControlShown", {},
     [](AtTable& p) {
         // The last control in ZOrderList that is hidden but has a size is the one made visible.
         platform::GraphicControl* hidden = nullptr;
         for (platform::GraphicControl* g : p.f.pic1->ZOrderList())
             if (!g->Visible && g->Width > 0 && g->Height > 0)
                 hidden = g;
         ASSERT_NE(hidden, nullptr);
         hidden->SetVisible(true);
     }},
    {"AControlDisabled", {},
     [](AtTable& p) {
         // This needs any enabled drawn control, of any type.
         platform::GraphicControl* g = DrawnControl(p, [](platform::GraphicControl& g) { return g.Enabled; });
         ASSERT_NE(g, nullptr);
         g->Enabled = false;
     }},
    {"AControlsTag", {},
     [](AtTable& p) {
         platform::GraphicControl* g = Drawn<platform::Image>(p);
         ASSERT_NE(g, nullptr);
         // Only the Tag changes, so this row fails if the comparison ignores tags.
         g->Tag += QStringLiteral("x");
     }},
    {"AnImagesPicture", {},
     [](AtTable& p) {
         auto* image = Drawn<platform::Image>(p);
         ASSERT_NE(image, nullptr);
         // Another drawn image with a different picture is looked up, so that copying its picture
         // is a real change.
         auto* other = dynamic_cast<platform::Image*>(DrawnControl(p, [image](platform::GraphicControl& g) {
             const auto* i = dynamic_cast<platform::Image*>(&g);
             return i && i->PictureId() != image->PictureId();
         }));
         ASSERT_NE(other, nullptr);
         image->SetPicture(other->GetPicture());
     }},
    {"ALabelsCaption", {},
     [](AtTable& p) {
         auto* label = Drawn<platform::Label>(p);
         ASSERT_NE(label, nullptr);
         label->SetCaption(label->Caption + QStringLiteral("x"));
     }},
    {"AnImageButtonsCaption",
     [](AtTable& p) {
         // The control is placed and shown before the untouched read, so that its caption is drawn
         // and only the caption changes.
         p.f.ImgShowMatch.Move(10, 10, 60, 20);
         p.f.ImgShowMatch.SetVisible(true);
     },
     [](AtTable& p) { p.f.ImgShowMatch.SetiCaption(p.f.ImgShowMatch.iCaption() + QStringLiteral("x")); }},
    {"TheStacking", {},
     [](AtTable& p) {
         const auto [back, front] = Overlapping(p);
         ASSERT_NE(back, nullptr);
         // The back control of an overlapping pair is re-stacked, so the order of controls that
         // cover each other changes.
         back->ZOrder(0);
     }},
    // The windowed controls of the table window.
    {"AWindowedControlHidden", {}, [](AtTable& p) { p.f.Chat->hide(); }},
    {"AWindowedControlShown", {}, [](AtTable& p) { p.f.Pic_Jadetask->show(); }},
    {"AWindowedControlMoved", {}, [](AtTable& p) { p.f.Chat->move(p.f.Chat->pos() + QPoint(3, 0)); }},
    {"AWindowedControlDisabled", {}, [](AtTable& p) { p.f.Chat->setEnabled(false); }},
    {"APictureBoxsPicture", [](AtTable& p) { p.f.Pic_Jadetask->show(); },
     [](AtTable& p) {
         platform::Picture picture = p.f.Pic_Jadetask->GetPicture();
         // Bumping the resource id gives a different picture of the same kind.
         picture.resourceId += 1;
         p.f.Pic_Jadetask->SetPicture(picture);
     }},
    {"ATextBoxsLine", {}, [](AtTable& p) { p.f.Chat->SetText(QStringLiteral("see you")); }},
    {"AListsLine", {}, [](AtTable& p) { p.f.Sysmsg[1]->AddItem(QStringLiteral("a line")); }},
    {"AHiddenAnimatedPictureLoaded", {},
     [](AtTable& p) {
         ASSERT_TRUE(p.f.uc_lianLai->isHidden());
         // The control is still hidden, but this row keeps drawn = true, so loading a GIF into a
         // hidden control must still show up in the drawn table.
         ASSERT_TRUE(p.f.uc_lianLai->LoadAnimatedGIF_Array(TintedGif(0)));
     }},
    {"AHiddenAnimatedPicturesGif",
     [](AtTable& p) {
         ASSERT_TRUE(p.f.uc_lianLai->isHidden());
         // A first GIF is loaded in setUp so that the change swaps one GIF for another of the same
         // size and frame count.
         ASSERT_TRUE(p.f.uc_lianLai->LoadAnimatedGIF_Array(TintedGif(0)));
     },
     [](AtTable& p) { ASSERT_TRUE(p.f.uc_lianLai->LoadAnimatedGIF_Array(TintedGif(90))); }},
    {"AShownAnimatedPicturesGif",
     [](AtTable& p) {
         ASSERT_TRUE(p.f.uc_lianLai->LoadAnimatedGIF_Array(TintedGif(0)));
         p.f.uc_lianLai->show();
     },
     [](AtTable& p) { ASSERT_TRUE(p.f.uc_lianLai->LoadAnimatedGIF_Array(TintedGif(90))); }},
    {"AHiddenWebPanelsPage", {},
     [](AtTable& p) {
         // Panel 1 stays hidden after navigating, which the next assert checks.
         ASSERT_TRUE(window::NavigateWebPanel(p.c, 1, QStringLiteral("http://ads.example/a")));
         ASSERT_TRUE(p.f.WebBrowser1->isHidden());
     }},
    {"AShownWebPanelsPage",
     [](AtTable& p) {
         // Panel 2 is shown after navigating, so the change is only the page.
         ASSERT_TRUE(window::NavigateWebPanel(p.c, 2, QStringLiteral("http://ads.example/a")));
         ASSERT_FALSE(p.f.WebBrowser2->isHidden());
     },
     [](AtTable& p) { ASSERT_TRUE(window::NavigateWebPanel(p.c, 2, QStringLiteral("http://ads.example/b"))); }},
    {"AMessageOnTheMarquee", {}, [](AtTable& p) { p.f.moveWord1->Add(QStringLiteral("The spring cup opens")); }},
    {"TheMarqueesMessageOnDisplay",
     [](AtTable& p) {
         p.f.moveWord1->Add(QStringLiteral("one"));
         // The timer handler is called directly, so that a message is already on display before
         // the untouched read.
         p.f.moveWord1->StepTimer_Timer();
     },
     [](AtTable& p) {
         widgets::MoveWord& m = *p.f.moveWord1;
         // The marquee is cleared before the new text is added, so only the message on display
         // differs.
         m.Clear();
         m.Add(QStringLiteral("two"));
         m.StepTimer_Timer();
     }},
    {"TheMarqueeStopsStepping", [](AtTable& p) { p.f.moveWord1->Add(QStringLiteral("one")); },
     [](AtTable& p) { p.f.moveWord1->StepTimer->SetEnabled(false); }},
    {"ThePointer", {}, [](AtTable& p) { p.f.pic1->setCursor(Qt::PointingHandCursor); }},
    {"APrintLayersText", {},
     [](AtTable& p) {
         // Only row 1 is filled. The assert after the call checks that DrawSortList produced print
         // lines to compare.
         std::vector<match::SortEntry> rows(2);
         rows[1] = {QStringLiteral("alice"), 30};
         QString current, pages, label;
         int16_t first = 1;
         match::DrawSortList(p.c, rows, current, pages, label, first);
         ASSERT_FALSE(p.c.match.SortPrint.Lines.empty());
     }},
    {"AWindowOpens", {}, [](AtTable& p) { p.c.frmOtherExit->show(); }},
    // The sound.
    {"TheTuneStarts", {}, [](AtTable& p) { window::StartTableTune(p.c); }},
    {"TheTuneStops", [](AtTable& p) { window::StartTableTune(p.c); }, [](AtTable& p) { window::StopWave(p.c); }},
    {"ASoundOnceInsteadOfLooping", [](AtTable& p) { window::PlayWave(p.c, SoundFile(p, window::SoundMusic), 1); },
     [](AtTable& p) { window::PlayWave(p.c, SoundFile(p, window::SoundMusic), 0); }},
    {"AnotherSound", [](AtTable& p) { window::PlayWave(p.c, SoundFile(p, window::SoundTileLaid), 0); },
     [](AtTable& p) { window::PlayWave(p.c, SoundFile(p, window::SoundTileDrawn), 0); }},
    {"TheSoundsVolume", [](AtTable& p) { window::StartTableTune(p.c); },
     [](AtTable& p) { window::SetWaveVolume(p.c, 2000); }},
    {"AChatPhraseChannel", {}, [](AtTable& p) { window::PlaySeatWave(p.c, SoundFile(p, window::SoundAlert), 2); }},
    // What the table holds, drawn and in its state.
    {"ASeatsRecord", {}, [](AtTable& p) { p.c.game.Players[1].HandAmount += 1; }, "game"},
    {"TheTablesOwnState", {}, [](AtTable& p) { p.c.Table().state.WallHead += 1; }, "table"},
    {"TheHandsState", {}, [](AtTable& p) { p.c.game.GamePhase += 1; }, "game"},
    {"ATask", {}, [](AtTable& p) { p.c.core.SchedWatch.On = !p.c.core.SchedWatch.On; }, "core"},
    {"TheKeepAlive", {},
     [](AtTable& p) { p.f.TimerKeepAlive->SetEnabled(!p.f.TimerKeepAlive->Enabled()); }},
    // The parts of the table's state that nothing drawn reads.
    {"TheChatsPart", {}, [](AtTable& p) { p.c.chat.DBQS_Num += 1; }, "chat", false},
    {"TheMatchsPart", {}, [](AtTable& p) { p.c.match.ReservedMoney += 1; }, "match", false},
    {"TheResultsPart", {}, [](AtTable& p) { p.c.results.WinText += QStringLiteral("x"); }, "results", false},
    {"ThePropPluginsPart", {}, [](AtTable& p) { p.c.rewards.PropHandEndDue += 1; }, "prop plug-in", false},
    {"TheRewardsPart", {}, [](AtTable& p) { p.c.rewards.LeaveResetDue += 1; }, "rewards", false},
    {"TheBetsPart", {}, [](AtTable& p) { p.c.rewards.Bets.MaxChip += 1; }, "bets", false},
    {"TheServicesPart", {}, [](AtTable& p) { p.c.services.gm_iNum += 1; }, "services", false},
    {"TheWindowsPart", {}, [](AtTable& p) { p.c.window.ChatBlinkCount += 1; }, "window", false},
    {"TheDispatchersPart", {}, [](AtTable& p) { p.c.dispatch.FailDetail += QStringLiteral("x"); }, "dispatch",
     false},
};

class TheComparison : public ::testing::TestWithParam<Change> {};

// An ASSERT inside a setUp or change lambda only returns from that lambda, so the test checks
// HasFatalFailure after each call to stop the run.
TEST_P(TheComparison, TellsAChangedClientFromItselfUntouched)
{
    const Change& k = GetParam();
    AtTable p;
    ASSERT_TRUE(p.InAHand()) << p.Said();
    if (k.setUp) {
        k.setUp(p);
        if (HasFatalFailure())
            return;
    }
    // The client is read twice before the change. A read that differed from itself would make
    // every row pass for the wrong reason.
    const std::vector<std::string> untouched = DrawnTable(p.c);
    const TableParts parts = TablePartsOf(p.c);
    ASSERT_EQ(testing_support::Difference(untouched, DrawnTable(p.c)), "") << "read twice, the client differs";
    ASSERT_TRUE(TablePartsOf(p.c) == parts);

    k.change(p);
    if (HasFatalFailure())
        return;
    // The drawn table must differ exactly when the row sets drawn. The streamed difference shows
    // what changed when this fails.
    EXPECT_EQ(testing_support::Difference(untouched, DrawnTable(p.c)).empty(), !k.drawn)
        << testing_support::Difference(untouched, DrawnTable(p.c));
    if (k.part) {
        // PartsThatDiffer must name just the row's part. Rows with a null part skip this check.
        EXPECT_EQ(testing_support::PartsThatDiffer(parts, TablePartsOf(p.c)), k.part);
    }
}

// Each row's name becomes its test name, so names must be unique and valid as gtest parameter
// names.
INSTANTIATE_TEST_SUITE_P(OneChangeOfEachKind, TheComparison, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace comparison_rows
