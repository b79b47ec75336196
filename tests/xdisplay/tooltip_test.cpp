// Tooltips on a real window system: the pointer, moved by the X server,
// rests on a control and the control's tooltip text comes up beside it after
// the usual delay; a control without a text shows none.
#include "xdisplay.h"

#include "window/button_fixture.h"
#include "window/main_buttons.h"

#include <QCursor>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// The tooltip window on show, or nullptr.
QLabel* ShownTip()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible())
            return qobject_cast<QLabel*>(w);
    return nullptr;
}

// The pointer to a point of the table picture, through the X server.
void PointerTo(ButtonTable& t, QPoint at)
{
    QCursor::setPos(t.f.pic1->mapToGlobal(at));
    QTest::qWait(50);
}

struct TipCase {
    const char* name;
    std::function<QPoint(ButtonTable&)> place; // where the pointer rests; sets up what is there
    QString tip;                               // empty: no tooltip
};

void PrintTo(const TipCase& k, std::ostream* os) { *os << k.name; }

class PointerAtRest : public testing::TestWithParam<TipCase> {};

TEST_P(PointerAtRest, ShowsTheTooltipOfTheControlUnderIt)
{
    if (!OnXDisplay())
        GTEST_SKIP() << "no X display";
    const TipCase& k = GetParam();
    ButtonTable t;
    // Tooltips come up over the window the player works in: the active one.
    t.f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&t.f));
    const QPoint at = k.place(t);
    // Arrive with a small step, as a hand on the mouse does.
    PointerTo(t, at - QPoint(2, 0));
    PointerTo(t, at);
    if (k.tip.isEmpty()) {
        QTest::qWait(1500);
        EXPECT_EQ(ShownTip(), nullptr) << k.name;
        return;
    }
    EXPECT_EQ(ShownTip(), nullptr) << "not before the delay: " << k.name;
    ASSERT_TRUE(QTest::qWaitFor([] { return ShownTip() != nullptr; }, 3000)) << k.name;
    EXPECT_EQ(ShownTip()->text(), k.tip) << k.name;
    // Away from the control onto the bare table, the tooltip goes.
    PointerTo(t, t.Cloth());
    EXPECT_TRUE(QTest::qWaitFor([] { return ShownTip() == nullptr; }, 3000)) << k.name;
}

INSTANTIATE_TEST_SUITE_P(
    Controls, PointerAtRest,
    testing::Values(
        TipCase{"the rules button", [](ButtonTable& t) { return CentreOf(t.f.AnNiu[window::AnNiuRules]); },
                QStringLiteral("点击这里了解游戏规则")},
        TipCase{"the exit button", [](ButtonTable& t) { return CentreOf(t.f.AnNiu[window::AnNiuExit]); },
                QStringLiteral("退出游戏")},
        TipCase{"the dice multiplier",
                [](ButtonTable& t) {
                    t.c.game.DiceMultiplier = 1;
                    t.f.lblDifen.SetCaption(QStringLiteral("4"));
                    t.f.lblDifen.Move(400, 300, 40, 30);
                    t.f.lblDifen.SetVisible(true);
                    t.f.lblDifen.ZOrder(0);
                    return CentreOf(t.f.lblDifen);
                },
                QStringLiteral("骰子加倍 ×4")},
        TipCase{"the bare table", [](ButtonTable& t) { return t.Cloth(); }, QString()}),
    [](const testing::TestParamInfo<TipCase>& info) {
        QString name = QString::fromUtf8(info.param.name);
        name.replace(QLatin1Char(' '), QLatin1Char('_'));
        return name.toStdString();
    });

} // namespace
