// The score window moved with the mouse on a real X server under a window
// manager (openbox), which moves a window when its program asks: a quick
// click, or a click whose pointer moves one pixel, leaves the window where
// it is, and the pointer moving on afterwards does not take it along; a
// press, a move of the drag distance and a release move it with the
// pointer, and it stays there, with the left button as with the others.
#include "drag_on_screen.h"
#include "results/result_forms.h"
#include "support/test_client.h"
#include "window/main_form.h"

#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Where the player presses, on the score window: the widget that gets the
// press, and the point in the window.
struct PressCase {
    const char* name;
    std::function<QWidget&(results::ScoreForm&)> widget;
    QPoint at;
};

class ScoreDrag : public DragOnScreen {
protected:
    // The table window, and the score window over it with three rows in its
    // second sheet list, shown and placed.
    void ShowScore()
    {
        window::MainForm& f = *t.client.MainForm;
        f.setGeometry(0, 0, 1024, 768);
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f, kDragWaitMs));
        for (int row = 0; row < 3; ++row)
            score.State[1]->AddItem(QStringLiteral("row %1").arg(row));
        score.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&score, kDragWaitMs));
        ASSERT_TRUE(window.Place(QPoint(8, 8)));
    }
    // The point of the second sheet list's row `row`, in the window.
    QPoint ListRow(int row) const
    {
        const platform::ListBox& list = *score.State[1];
        return list.mapTo(&score, list.visualItemRect(list.item(row)).center());
    }

    TestClient t;
    results::ScoreForm& score = *t.client.Score;
    DraggedWindow window{screen, score};
};

} // namespace

TEST_F(ScoreDrag, AQuickClickLeavesTheWindowWhereItIsAndADragMovesIt)
{
    ASSERT_NO_FATAL_FAILURE(ShowScore());
    window::MainForm& f = *t.client.MainForm;

    const PressCase cases[] = {
        {"caption", [](results::ScoreForm& s) -> QWidget& { return s; }, QPoint(320, 20)},
        {"name", [](results::ScoreForm& s) -> QWidget& { return s; }, QPoint(60, 45)},
        {"sheet list", [](results::ScoreForm& s) -> QWidget& { return *s.State[1]->viewport(); }, ListRow(1)},
    };
    // Each row moves the window on by this much, and back with the next.
    QPoint by(90, 60);
    for (const PressCase& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_NO_FATAL_FAILURE(window.QuickClickLeavesItWhereItWas(k.widget(score), k.at));
        ASSERT_NO_FATAL_FAILURE(window.SmallMoveLeavesItWhereItWas(k.widget(score), k.at));
        ASSERT_NO_FATAL_FAILURE(window.DragMovesIt(k.widget(score), k.at, by));
        by = -by;
    }
    // The pressed row of the list was selected, as by any click.
    EXPECT_EQ(score.State[1]->ListIndex(), 1);
    window.ClickTakenBy(score, QPoint(320, 20));
    score.hide();
    f.hide();
}

// The window system's move ends at a left button's release only: a drag
// with the right or the middle button must end at that button's own.
TEST_F(ScoreDrag, ADragWithTheRightOrMiddleButtonEndsAtItsRelease)
{
    ASSERT_NO_FATAL_FAILURE(ShowScore());
    const struct {
        PressCase press;
        unsigned button; // X's number: 2 the middle, 3 the right
    } cases[] = {
        {{"caption, right button", [](results::ScoreForm& s) -> QWidget& { return s; }, QPoint(320, 20)}, 3},
        {{"name, middle button", [](results::ScoreForm& s) -> QWidget& { return s; }, QPoint(60, 45)}, 2},
        {{"sheet list, right button", [](results::ScoreForm& s) -> QWidget& { return *s.State[1]->viewport(); },
          ListRow(2)},
         3},
    };
    QPoint by(90, 60);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.press.name);
        ASSERT_NO_FATAL_FAILURE(window.DragWithAnotherButtonMovesIt(k.press.widget(score), k.press.at, by, k.button));
        by = -by;
    }
    window.ClickTakenBy(score, QPoint(320, 20));
    score.hide();
    t.client.MainForm->hide();
}
