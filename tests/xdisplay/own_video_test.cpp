// The video over the own seat under a pointer the X server moves: the prop
// plug-in opens it as a window of its own over the seat's label when the
// pointer comes onto the label, so the window takes the pointer from the
// table. The video stays while the pointer rests on it and closes once the
// pointer is back over the bare table.
#include "xdisplay.h"
#include "xtest_pointer.h"

#include "support/button_fixture.h"

#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <memory>
#include <string>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// A plug-in whose video is a real top-level window, opened over a given
// screen rectangle and closed again, as the plug-in's own player does.
class VideoWindowPlugin : public FakePropPlugin {
public:
    QWidget video{nullptr, Qt::Tool | Qt::FramelessWindowHint};
    QRect place;

    VideoWindowPlugin()
    {
        video.setWindowTitle(QStringLiteral("own seat video"));
        video.setMouseTracking(true);
        video.setAttribute(Qt::WA_ShowWithoutActivating);
    }
    ~VideoWindowPlugin() override { video.hide(); }

    bool ShowZqVideo(int16_t view, bool show, int16_t mode) override
    {
        FakePropPlugin::ShowZqVideo(view, show, mode);
        if (show) {
            video.setGeometry(place);
            video.show();
            video.raise();
        } else {
            video.hide();
        }
        return true;
    }
};

// Where the pointer last arrived and whether the table heard it leave.
class PointerEvents : public QObject {
public:
    explicit PointerEvents(QWidget* table) : table_(table) { qApp->installEventFilter(this); }
    ~PointerEvents() override { qApp->removeEventFilter(this); }
    QPoint last{-1, -1};
    bool tableLeft = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseMove)
            last = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        else if (event->type() == QEvent::Leave && watched == table_)
            tableLeft = true;
        return false;
    }

private:
    QWidget* table_;
};

struct VideoTable : ButtonTable {
    VideoWindowPlugin* video = nullptr;
    PointerEvents pointer{f.pic1};

    VideoTable()
    {
        auto p = std::make_unique<VideoWindowPlugin>();
        video = p.get();
        plugin = p.get();
        c.rewards.SetPlugin(std::move(p));
        c.rewards.PropPluginState = 1;
        // The label over the own seat, where the seat's layout puts it.
        platform::Label& label = f.Proponeself;
        label.Move(300, 560, 110, 120);
        label.SetVisible(true);
        label.Enabled = true;
        label.ZOrder(0);
        // The video covers the label.
        video->place = QRect(f.pic1->mapToGlobal(QPoint(290, 550)), QSize(130, 140));
    }

    QPoint Screen(QPoint onTable) const { return f.pic1->mapToGlobal(onTable); }
    bool PointerTo(QPoint screen)
    {
        if (!XTestPointerTo(screen))
            return false;
        return QTest::qWaitFor([&] { return pointer.last == screen; }, 20000);
    }
    std::string VideoCalls() const
    {
        return plugin->calls.filter(QStringLiteral("ShowZqVideo")).join(QStringLiteral("; ")).toStdString();
    }
};

TEST(OwnSeatVideoWindow, StaysOpenUnderThePointerAndClosesOverTheTable)
{
    if (!OnXDisplay())
        GTEST_SKIP() << "no X display";
    VideoTable t;
    const QPoint label = t.Screen(CentreOf(t.f.Proponeself));
    const QPoint cloth = t.Cloth();
    ASSERT_NE(cloth, QPoint(-1, -1));

    // Onto the label with a small step, as a hand on the mouse does.
    ASSERT_TRUE(t.PointerTo(label - QPoint(2, 0)));
    ASSERT_TRUE(t.PointerTo(label));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t.video->video, 20000));
    // The video took the pointer: the table hears it leave.
    ASSERT_TRUE(QTest::qWaitFor([&] { return t.pointer.tableLeft; }, 20000));
    QCoreApplication::processEvents();

    // The pointer rests on the video and moves a little there.
    ASSERT_TRUE(t.PointerTo(label + QPoint(3, 3)));
    QCoreApplication::processEvents();
    EXPECT_EQ(t.VideoCalls(), "ShowZqVideo(0, true, 0)");
    EXPECT_TRUE(t.video->video.isVisible());
    EXPECT_EQ(t.c.rewards.PropOneSelfHover, 1);

    // Back over the bare table: the video closes.
    ASSERT_TRUE(t.PointerTo(t.Screen(cloth)));
    QCoreApplication::processEvents();
    EXPECT_EQ(t.VideoCalls(), "ShowZqVideo(0, true, 0); ShowZqVideo(0, false, 0)");
    EXPECT_FALSE(t.video->video.isVisible());
    EXPECT_EQ(t.c.rewards.PropOneSelfHover, 0);
    EXPECT_EQ(t.c.rewards.PropOneSelfShown, 0);
}

} // namespace
