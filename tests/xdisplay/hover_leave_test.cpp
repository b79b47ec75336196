// Hover pictures and the player card under a pointer the X server moves: the
// pointer jumps from a button or an avatar straight onto another button, an
// open panel, another window, the chat box or the tiles, never crossing the
// bare table on the way. What it left goes back at once; what it reached
// lights up.
#include "xdisplay.h"
#include "xtest_pointer.h"

#include "support/case_name.h"
#include "support/button_fixture.h"
#include "input/main_buttons.h"
#include "results/result_forms.h"
#include "table/tiles.h"
#include "window/layout.h"

#include <QCursor>
#include <QMouseEvent>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Every pointer event the program hears, whichever widget it goes to (a
// widget without mouse tracking still shows its moves to the application's
// filters): where the pointer last arrived.
class Arrivals : public QObject {
public:
    Arrivals() { qApp->installEventFilter(this); }
    ~Arrivals() override { qApp->removeEventFilter(this); }
    QPoint last{-1, -1};

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseMove)
            last = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        return false;
    }
};

// The table with its play controls laid out too (the chat box, the tiles),
// a nickname on the left seat, and a tile lying on the table.
struct HoverTable : ButtonTable {
    Arrivals arrivals;

    HoverTable()
    {
        window::LayoutPlayControls(c);
        c.game.UserInfos[1].Nickname = QStringLiteral("机器人1");
        platform::Image& tile = f.MJ_Image[0];
        tile.Move(460, 420, 45, 60);
        table::ShowTileImage(c.Table(), 0, table::TilePicIndex(0, 0x21));
        tile.SetVisible(true);
        tile.ZOrder(0);
        f.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f, 30000));
    }

    QPoint Screen(QPoint onTable) const { return f.pic1->mapToGlobal(onTable); }
    // The pointer to a screen position, moved by the X server; true once the
    // program has the move.
    bool PointerTo(QPoint screen)
    {
        if (!XTestPointerTo(screen))
            return false;
        return QTest::qWaitFor([&] { return arrivals.last == screen; }, 20000);
    }
    int Gif(int entry) const { return c.game.PicIds.AnNiuPicIds[static_cast<std::size_t>(entry)].toInt(); }
    bool Lit(int button) const { return c.window.AnNiuHoverShown[static_cast<std::size_t>(button)] != 0; }
};

QPoint CentreOnTable(const platform::GraphicControl& control) { return CentreOf(control); }

struct Jump {
    const char* name;
    // Makes ready what the pointer jumps onto; the screen point it leaves
    // from and the one it lands on.
    std::function<QPoint(HoverTable&)> from;
    std::function<QPoint(HoverTable&)> to;
    // True once the pointer is on `from` and it shows so.
    std::function<bool(HoverTable&)> shownAtFrom;
    // What the jump leaves behind, checked once the program has the move.
    std::function<void(HoverTable&)> check;
};
void PrintTo(const Jump& j, std::ostream* os) { *os << j.name; }

class PointerJump : public testing::TestWithParam<Jump> {};

TEST_P(PointerJump, WhatThePointerLeftLetsGoWhateverItLandsOn)
{
    if (!OnXDisplay())
        GTEST_SKIP() << "no X display";
    const Jump& j = GetParam();
    HoverTable t;
    const QPoint from = j.from(t);
    const QPoint to = j.to(t);
    // Onto the control with a small step, as a hand on the mouse does.
    ASSERT_TRUE(t.PointerTo(from - QPoint(2, 0))) << j.name;
    ASSERT_TRUE(t.PointerTo(from)) << j.name;
    ASSERT_TRUE(QTest::qWaitFor([&] { return j.shownAtFrom(t); }, 20000)) << j.name;
    ASSERT_TRUE(t.PointerTo(to)) << j.name;
    QCoreApplication::processEvents();
    j.check(t);
}

bool CardShown(HoverTable& t) { return t.c.Information->Visible(); }

const Jump kJumps[] = {
    {"history button straight onto the rules button",
     [](HoverTable& t) { return t.Screen(CentreOnTable(t.f.AnNiu[input::AnNiuHistory])); },
     [](HoverTable& t) { return t.Screen(CentreOnTable(t.f.AnNiu[input::AnNiuRules])); },
     [](HoverTable& t) { return t.Lit(input::AnNiuHistory); },
     [](HoverTable& t) {
         EXPECT_FALSE(t.Lit(input::AnNiuHistory));
         EXPECT_EQ(t.f.AnNiu[input::AnNiuHistory].PictureId(), t.Gif(14));
         EXPECT_TRUE(t.Lit(input::AnNiuRules));
         EXPECT_EQ(t.f.AnNiu[input::AnNiuRules].PictureId(), t.Gif(17));
     }},
    {"settings button straight onto the rules window over the table",
     [](HoverTable& t) {
         // The rules window open over the middle of the table.
         t.rules.move(t.Screen(QPoint(340, 120)));
         t.rules.show();
         t.rules.raise();
         EXPECT_TRUE(QTest::qWaitForWindowExposed(&t.rules, 30000));
         return t.Screen(CentreOnTable(t.f.AnNiu[input::AnNiuSettings]));
     },
     [](HoverTable& t) { return t.rules.mapToGlobal(QPoint(160, 260)); },
     [](HoverTable& t) { return t.Lit(input::AnNiuSettings); },
     [](HoverTable& t) {
         EXPECT_FALSE(t.Lit(input::AnNiuSettings));
         EXPECT_EQ(t.f.AnNiu[input::AnNiuSettings].PictureId(), t.Gif(8));
     }},
    {"exit button straight onto an open panel of the table",
     [](HoverTable& t) {
         // The ranking panel open just above the buttons.
         t.f.Pic_sortDetail->setGeometry(560, 420, 300, 200);
         t.f.Pic_sortDetail->show();
         t.f.Pic_sortDetail->raise();
         return t.Screen(CentreOnTable(t.f.AnNiu[input::AnNiuExit]));
     },
     [](HoverTable& t) { return t.Screen(QPoint(700, 500)); },
     [](HoverTable& t) { return t.Lit(input::AnNiuExit); },
     [](HoverTable& t) {
         EXPECT_FALSE(t.Lit(input::AnNiuExit));
         EXPECT_EQ(t.f.AnNiu[input::AnNiuExit].PictureId(), t.Gif(18));
     }},
    {"send button straight onto the chat box",
     [](HoverTable& t) { return t.Screen(CentreOnTable(t.f.AnNiu[input::AnNiuSend])); },
     [](HoverTable& t) { return t.f.Chat->mapToGlobal(t.f.Chat->rect().center()); },
     [](HoverTable& t) { return t.Lit(input::AnNiuSend); },
     [](HoverTable& t) {
         EXPECT_FALSE(t.Lit(input::AnNiuSend));
         EXPECT_EQ(t.f.AnNiu[input::AnNiuSend].PictureId(), t.Gif(0));
     }},
    {"avatar straight onto the chat box",
     [](HoverTable& t) { return t.Screen(CentreOnTable(t.f.Tou[1])); },
     [](HoverTable& t) { return t.f.Chat->mapToGlobal(t.f.Chat->rect().center()); }, CardShown,
     [](HoverTable& t) { EXPECT_FALSE(CardShown(t)); }},
    {"avatar straight onto a tile",
     [](HoverTable& t) { return t.Screen(CentreOnTable(t.f.Tou[1])); },
     [](HoverTable& t) { return t.Screen(CentreOnTable(t.f.MJ_Image[0])); }, CardShown,
     [](HoverTable& t) {
         EXPECT_EQ(t.f.pic1->PointerControl(), &t.f.MJ_Image[0]);
         EXPECT_FALSE(CardShown(t));
     }},
    {"name straight onto the same seat's avatar",
     [](HoverTable& t) { return t.Screen(CentreOnTable(t.f.Nid[1])); },
     [](HoverTable& t) { return t.Screen(CentreOnTable(t.f.Tou[1])); }, CardShown,
     [](HoverTable& t) { EXPECT_TRUE(CardShown(t)) << "the same seat's card stays"; }},
};

INSTANTIATE_TEST_SUITE_P(Table, PointerJump, testing::ValuesIn(kJumps),
                         testing_support::CaseName{});

} // namespace
