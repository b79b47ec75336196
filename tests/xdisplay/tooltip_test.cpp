// Tooltips on a real window system: the pointer, moved by the X server,
// rests on a control and the control's tooltip text comes up beside it after
// the usual delay; a control without a text shows none.
#include "xdisplay.h"

#include "support/button_fixture.h"
#include "input/main_buttons.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QMouseEvent>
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

// What the table picture hears from the window system: where the pointer
// last arrived and when, and when a tooltip last came due (Qt sends the
// ToolTip event once the pointer has rested for the wake-up delay, whether
// or not a text shows).
class PointerLog : public QObject {
public:
    explicit PointerLog(QWidget* surface) : surface_(surface)
    {
        clock_.start();
        surface->installEventFilter(this);
    }
    QPoint arrivedAt{-1, -1};
    qint64 arrivedMs = -1;
    qint64 tipDueMs = -1;
    qint64 Now() const { return clock_.elapsed(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == surface_ && event->type() == QEvent::MouseMove) {
            arrivedAt = static_cast<QMouseEvent*>(event)->position().toPoint();
            arrivedMs = clock_.elapsed();
        } else if (watched == surface_ && event->type() == QEvent::ToolTip) {
            tipDueMs = clock_.elapsed();
        }
        return false;
    }

private:
    QWidget* surface_;
    QElapsedTimer clock_;
};

// When any widget of the program last had a tooltip come due: for two
// seconds after that Qt brings the next one up at once (its fall-asleep
// delay), so a case that checks the delay starts once they have passed.
QElapsedTimer lastTipDue;

class TipDueWatch : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ToolTip)
            lastTipDue.start();
        return false;
    }
};

// The pointer to a point of the table picture, through the X server; true
// once the table has the move.
bool PointerTo(ButtonTable& t, PointerLog& log, QPoint at)
{
    QCursor::setPos(t.f.pic1->mapToGlobal(at));
    return QTest::qWaitFor([&] { return log.arrivedAt == at; }, 20000);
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
    static TipDueWatch* watch = [] {
        auto* w = new TipDueWatch;
        qApp->installEventFilter(w);
        return w;
    }();
    (void)watch;
    const TipCase& k = GetParam();
    ButtonTable t;
    // Tooltips come up over the window the player works in: the active one.
    t.f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&t.f, 30000));
    PointerLog log(t.f.pic1);
    const QPoint at = k.place(t);
    if (lastTipDue.isValid()) {
        ASSERT_TRUE(QTest::qWaitFor([] { return lastTipDue.elapsed() > 2200; }, 10000));
    }
    // Arrive with a small step, as a hand on the mouse does.
    ASSERT_TRUE(PointerTo(t, log, at - QPoint(2, 0))) << k.name;
    ASSERT_TRUE(PointerTo(t, log, at)) << k.name;
    const qint64 arrived = log.arrivedMs;
    // The pointer rests until the tooltip comes due.
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.tipDueMs >= arrived; }, 20000)) << k.name;
    QCoreApplication::processEvents();
    if (k.tip.isEmpty()) {
        EXPECT_EQ(ShownTip(), nullptr) << k.name;
        return;
    }
    // Not before the usual delay of 700 ms (a coarse timer may end a little early).
    EXPECT_GE(log.tipDueMs - arrived, 600) << "not before the delay: " << k.name;
    ASSERT_TRUE(QTest::qWaitFor([] { return ShownTip() != nullptr; }, 20000)) << k.name;
    EXPECT_EQ(ShownTip()->text(), k.tip) << k.name;
    // Away from the control onto the bare table, the tooltip goes.
    ASSERT_TRUE(PointerTo(t, log, t.Cloth())) << k.name;
    EXPECT_TRUE(QTest::qWaitFor([] { return ShownTip() == nullptr; }, 20000)) << k.name;
}

INSTANTIATE_TEST_SUITE_P(
    Controls, PointerAtRest,
    testing::Values(
        TipCase{"the rules button", [](ButtonTable& t) { return CentreOf(t.f.AnNiu[input::AnNiuRules]); },
                QStringLiteral("点击这里了解游戏规则")},
        TipCase{"the exit button", [](ButtonTable& t) { return CentreOf(t.f.AnNiu[input::AnNiuExit]); },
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
