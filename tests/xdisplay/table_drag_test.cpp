// The table window moved by its own title strip on a real X server under a
// window manager (openbox), as on a screen larger than the table: a quick
// click on the strip, or one whose pointer moves one pixel, leaves the
// window where it is, with no move taken by the window manager; a press, a
// move of the drag distance and a release move it. The buttons on the strip
// still do what they do.
#include "core/exit_windows.h"
#include "drag_on_screen.h"
#include "session/startup.h"
#include "support/mouse.h"
#include "support/processes.h"
#include "support/test_client.h"
#include "window/main_form.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

class TableDrag : public DragOnScreen {};

} // namespace

TEST_F(TableDrag, AQuickClickOnTheTitleStripLeavesTheWindowWhereItIsAndADragMovesIt)
{
    TestClient t;
    window::MainForm& f = *t.client.MainForm;
    // Framed, with its title strip, as on the program's 1280 x 1024 screen.
    session::SizeWindow(t.client, QSize(1280, 1024));
    ASSERT_TRUE(f.LbMove.Visible);
    f.setWindowTitle(QStringLiteral("Table drag"));
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f, kDragWaitMs));
    DraggedWindow window(screen, f);
    ASSERT_TRUE(window.Place(QPoint(8, 8)));

    const QPoint strip = CentreOf(f.LbMove);
    ASSERT_EQ(f.ControlAt(static_cast<float>(strip.x()), static_cast<float>(strip.y())), &f.LbMove);
    ASSERT_NO_FATAL_FAILURE(window.QuickClickLeavesItWhereItWas(f, strip));
    ASSERT_NO_FATAL_FAILURE(window.SmallMoveLeavesItWhereItWas(f, strip));
    ASSERT_NO_FATAL_FAILURE(window.DragMovesIt(f, strip, QPoint(90, 60)));

    // The close button opens the exit window, and the window stays.
    ASSERT_NO_FATAL_FAILURE(window.QuickClickLeavesItWhereItWas(f, CentreOf(f.Imgclose[0])));
    EXPECT_TRUE(WaitFor([&] { return t.client.frmExit->isVisible(); }, kDragWaitMs));
    t.client.frmExit->hide();
    // The minimise button minimises it.
    window.ClickTakenBy(f, CentreOf(f.ImgMin[0]));
    EXPECT_TRUE(WaitFor([&] { return f.isMinimized(); }, kDragWaitMs));
    f.showNormal();
    f.hide();
}
