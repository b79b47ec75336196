/*
 * Exercises AniGifControl through its public calls: loading GIF bytes from a resource, memory, a
 * file or an HTTP URL, then checking the play state, the current frame, the loop counters, the
 * clamping of properties and the signals. In these tests Action 0 is stopped, 1 playing and 2
 * paused, while 3 steps and 4 restarts. Small GIFs are built with GifBuilder. RunUntil spins the
 * Qt event loop in short slices so the control's timers and sockets can fire. Shown places the
 * control in an exposed window so paint, show, hide and mouse events reach it. OneShotHttp and
 * EndlessWeb stand in for web servers in the remote loads.
 */
#include "widgets/ani_gif_control.h"

#include "gif_builder.h"
#include "platform/resources.h"
#include "support/endless_web.h"
#include "support/processes.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using giftest::GifBuilder;
using giftest::ToQt;
using widgets::AniGifControl;

namespace {

constexpr int kStreakAnimation = 476; // twelve frames, looping for ever

// value_or turns a missing resource into an empty array, which LoadAnimatedGIF_Array refuses, so a
// test then fails at its first expectation instead of crashing.
QByteArray Animation() { return platform::LoadResData(kStreakAnimation, QStringLiteral("GIF")).value_or(QByteArray()); }

// Runs events until `done` holds or `ms` have passed.
void RunUntil(const std::function<bool()>& done, int ms)
{
    // done is checked before any events run, so a condition that already holds returns at once;
    // otherwise the wait can overshoot ms by up to one 5 ms slice.
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) {
        // A fresh nested loop per pass quits after 5 ms, so timer and socket signals are delivered
        // between checks of done.
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

void RunFor(int ms)
{
    // A condition that never holds makes RunUntil run events for the full ms.
    RunUntil([] { return false; }, ms);
}

// Runs events until the control stops or `ms` have passed.
void RunUntilStopped(AniGifControl& ani, int ms)
{
    // Action 0 is the stopped state, so this returns as soon as the loops end or the control
    // empties.
    RunUntil([&ani] { return ani.Action() == 0; }, ms);
}

// Frames of 4 x 2 pixels, each of one colour index (1, 2, 3, ...), 1 cs
// each, with a global table of 16 colours (i, 2i, 3i).
QByteArray Frames(int n, int loops = -1, int width = 4, int height = 2)
{
    GifBuilder g("GIF89a", width, height, 0x83);
    g.Table(16);
    // A negative loops leaves out the loop extension; TheLoopCountComesFromTheFileUntilSet shows
    // such a file gives a loop count of 0.
    if (loops >= 0)
        g.Loop(loops);
    // Indices start at 1, so Frames(3) gives frames of indices 1, 2 and 3, each after its own
    // control block.
    for (int i = 0; i < n; ++i)
        g.Control(1, 1).Solid(0, 0, width, height, static_cast<uint8_t>(i + 1));
    g.Trailer();
    // ToQt copies the builder's byte buffer into the QByteArray the control loads.
    return ToQt(g.b);
}

// Matches the table Frames writes, so Colour(2) is qRgb(2, 4, 6) and grabbed pixels can be
// compared against it.
QRgb Colour(int index) { return qRgb(index, 2 * index, 3 * index); }

// A shown top-level window holding one control, so that paint, show, hide
// and mouse events reach it.
struct Shown {
    QWidget window;
    AniGifControl* ani;
    Shown()
    {
        window.resize(200, 200);
        // The window parents the control and deletes it with Shown; ani only points into it.
        ani = new AniGifControl(&window, QStringLiteral("ani"));
        ani->setGeometry(10, 10, 40, 20);
        window.show();
        // Paint checks need an exposed window; a failure here is reported, but the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
};

} // namespace

TEST(AniGifControl, OneLoopPlaysOnceAndEndsBlank)
{
    AniGifControl ani;
    QSignalSpy ended(&ani, &AniGifControl::LoopsEnded);
    EXPECT_TRUE(ani.LoadAnimatedGIF_Array(Animation()));
    // SetLoops after the load overrides the count the file gave.
    ani.SetLoops(1);
    EXPECT_EQ(ani.Action(), 1);
    RunUntilStopped(ani, 5000);
    EXPECT_EQ(ani.Action(), 0);
    EXPECT_EQ(ani.LoopsPlayed(), 1);
    // After the last loop the control drops its frames: frame -1, count 0 and remaining -1
    // together mark the emptied state.
    EXPECT_EQ(ani.CurrentFrame(), -1);
    EXPECT_EQ(ani.FrameCount(), 0);
    EXPECT_EQ(ani.LoopsRemaining(), -1);
    EXPECT_EQ(ended.count(), 1);
    // A stopped control ignores playing and restarting until it is loaded.
    ani.SetAction(1);
    ani.SetAction(4);
    EXPECT_EQ(ani.Action(), 0);
    EXPECT_EQ(ani.CurrentFrame(), -1);
}

TEST(AniGifControl, NoLoopCountPlaysOnAndOn)
{
    AniGifControl ani;
    ani.LoadAnimatedGIF_Array(Animation());
    ani.SetLoops(0);
    RunUntilStopped(ani, 1500); // one loop takes about a second
    EXPECT_EQ(ani.Action(), 1);
    EXPECT_GE(ani.LoopsPlayed(), 1);
    EXPECT_EQ(ani.LoopsRemaining(), 0);
    // Action 2 pauses, so the frame index must hold still through 300 ms of events.
    ani.SetAction(2);
    EXPECT_EQ(ani.Action(), 2);
    const int frame = ani.CurrentFrame();
    RunFor(300);
    EXPECT_EQ(ani.CurrentFrame(), frame);
}

TEST(AniGifControl, BytesThatAreNoPictureLeaveItStopped)
{
    AniGifControl ani;
    // A signature with nothing after it is refused, and the control stays stopped with no frame.
    EXPECT_FALSE(ani.LoadAnimatedGIF_Array(QByteArray("GIF89a but nothing more")));
    EXPECT_EQ(ani.Action(), 0);
    EXPECT_EQ(ani.CurrentFrame(), -1);
    EXPECT_TRUE(ani.LoadAnimatedGIF_Array(Frames(2)));
    // A failed load after a good one empties the control rather than keeping the old frames.
    EXPECT_FALSE(ani.LoadAnimatedGIF_Array(QByteArray()));
    EXPECT_EQ(ani.Action(), 0);
    EXPECT_EQ(ani.FrameCount(), 0);
    EXPECT_EQ(ani.ActualWidth(), 0);
    EXPECT_TRUE(ani.AnimatedGIF().isNull());
}

TEST(AniGifControl, ALoadStartsAgainFromTheFirstFrame)
{
    AniGifControl ani;
    ani.LoadAnimatedGIF_Array(Animation());
    ani.SetLoops(1);
    RunUntilStopped(ani, 5000);
    // Reloading resets the played loops and the frame index even though the first run had ended.
    ani.LoadAnimatedGIF_Array(Animation());
    ani.SetLoops(1);
    EXPECT_EQ(ani.Action(), 1);
    EXPECT_EQ(ani.CurrentFrame(), 0);
    EXPECT_EQ(ani.LoopsPlayed(), 0);
    RunUntilStopped(ani, 5000);
    EXPECT_EQ(ani.LoopsPlayed(), 1);
}

TEST(AniGifControl, TheLoopCountComesFromTheFileUntilSet)
{
    AniGifControl ani;
    QSignalSpy changed(&ani, &AniGifControl::PropertyChanged);
    ani.LoadAnimatedGIF_Array(Frames(3, 3));
    EXPECT_EQ(ani.loops(), 3);
    EXPECT_EQ(ani.LoopsRemaining(), 3);
    // A negative count is taken by its magnitude: -2 becomes 2.
    ani.SetLoops(-2);
    EXPECT_EQ(ani.loops(), 2);
    ani.SetLoops(2);
    // Only the change from 3 to 2 is reported; the load taking the file's count and the repeated
    // SetLoops(2) report nothing.
    EXPECT_EQ(changed.count(), 1);
    ani.LoadAnimatedGIF_Array(Frames(3));
    // A file without a loop extension gives 0, which NoLoopCountPlaysOnAndOn shows plays without
    // end.
    EXPECT_EQ(ani.loops(), 0);
    ani.SetLoops(40000); // passes are counted in 32 bits
    EXPECT_EQ(ani.LoopsRemaining(), 40000);

    // The file's three passes, then the end.
    ani.SetMinFrameDelay(10);
    QSignalSpy ended(&ani, &AniGifControl::LoopsEnded);
    ani.LoadAnimatedGIF_Array(Frames(2, 3));
    RunUntilStopped(ani, 3000);
    EXPECT_EQ(ani.LoopsPlayed(), 3);
    EXPECT_EQ(ended.count(), 1);
}

TEST(AniGifControl, PropertiesKeepTheirRangesAndReportOnlyChanges)
{
    AniGifControl ani;
    QSignalSpy changed(&ani, &AniGifControl::PropertyChanged);
    struct Case {
        std::function<void()> set;
        std::function<int()> get;
        int expect;
        const char* reported; // nullptr: no change reported
    };
    // Cases run in order on one control, so each starts from what the one before left: the delay
    // is clamped into 10..32700 and reported as "Delay", while Stretch, Mirrored and
    // DelayAnimation refuse out-of-range values and keep the old one.
    const Case cases[] = {
        {[&] { ani.SetMinFrameDelay(5); }, [&] { return ani.MinFrameDelay(); }, 10, "Delay"},
        {[&] { ani.SetMinFrameDelay(40000); }, [&] { return ani.MinFrameDelay(); }, 32700, "Delay"},
        {[&] { ani.SetMinFrameDelay(32700); }, [&] { return ani.MinFrameDelay(); }, 32700, nullptr},
        {[&] { ani.SetStretch(5); }, [&] { return ani.Stretch(); }, 1, nullptr},
        {[&] { ani.SetStretch(1); }, [&] { return ani.Stretch(); }, 1, nullptr},
        {[&] { ani.SetStretch(0); }, [&] { return ani.Stretch(); }, 0, "Stretch"},
        {[&] { ani.SetMirrored(4); }, [&] { return ani.Mirrored(); }, 0, nullptr},
        {[&] { ani.SetMirrored(3); }, [&] { return ani.Mirrored(); }, 3, "Mirrored"},
        {[&] { ani.SetDelayAnimation(4); }, [&] { return ani.DelayAnimation(); }, 1, nullptr},
        {[&] { ani.SetDelayAnimation(-1); }, [&] { return ani.DelayAnimation(); }, 1, nullptr},
        {[&] { ani.SetDelayAnimation(2); }, [&] { return ani.DelayAnimation(); }, 2, "DelayAnimation"},
    };
    for (const Case& c : cases) {
        // Cleared each round so the count holds only what this setter reported.
        changed.clear();
        c.set();
        EXPECT_EQ(c.get(), c.expect);
        if (c.reported) {
            ASSERT_EQ(changed.count(), 1) << c.reported;
            EXPECT_EQ(changed[0][0].toString(), QString::fromLatin1(c.reported));
        } else {
            EXPECT_EQ(changed.count(), 0) << c.expect;
        }
    }
}

TEST(AniGifControl, AOneFrameGifIsShownButNeverPlays)
{
    Shown s;
    QSignalSpy over(s.ani, &AniGifControl::reportOver);
    ASSERT_TRUE(s.ani->LoadAnimatedGIF_Array(Frames(1)));
    EXPECT_EQ(s.ani->Action(), 0);
    // With one frame there is nothing to advance, so a play request leaves it stopped while the
    // frame stays shown.
    s.ani->SetAction(1);
    EXPECT_EQ(s.ani->Action(), 0);
    EXPECT_EQ(s.ani->FrameCount(), 1);
    s.ani->repaint();
    s.ani->repaint();
    ASSERT_GE(over.count(), 2);
    // The last reportOver argument after two repaints is 1.
    EXPECT_EQ(over.last()[0].toInt(), 1);
    // Changing the stretch keeps it on show.
    s.ani->SetStretch(2);
    EXPECT_EQ(s.ani->Action(), 0);
    EXPECT_EQ(s.ani->FrameCount(), 1);
    // Frame 0 stays current after the stretch change, unlike the emptied state at -1.
    EXPECT_EQ(s.ani->CurrentFrame(), 0);
}

TEST(AniGifControl, ChangingTheStretchKeepsAPauseAndKeepsPlaying)
{
    AniGifControl ani;
    // Mode 0 leaves the control playing once the deferred build is done, so these checks do not
    // depend on timing.
    ani.SetDelayAnimation(0);
    ani.LoadAnimatedGIF_Array(Frames(3));
    EXPECT_EQ(ani.Action(), 1);
    ani.SetStretch(2);
    EXPECT_EQ(ani.Action(), 1);
    ani.SetAction(2);
    ani.SetStretch(0);
    EXPECT_EQ(ani.Action(), 2);
    EXPECT_EQ(ani.FrameCount(), 3);
}

TEST(AniGifControl, ActionsStepPauseAndRestart)
{
    AniGifControl ani;
    ani.SetDelayAnimation(0);
    ani.LoadAnimatedGIF_Array(Frames(3));
    struct Step {
        int action;
        int state;
        int frame;
    };
    // Traced on three frames: 2 pauses at 0, each 3 steps one frame and wraps from 2 back to 0
    // while paused, 1 plays, 4 restarts at 0 playing, the unknown 7 changes nothing, 0 stops and
    // empties, and after that 1 and 3 are ignored.
    for (const Step s : {Step{2, 2, 0}, Step{3, 2, 1}, Step{3, 2, 2}, Step{3, 2, 0}, Step{1, 1, 0}, Step{3, 2, 1},
                         Step{4, 1, 0}, Step{7, 1, 0}, Step{0, 0, -1}, Step{1, 0, -1}, Step{3, 0, -1}}) {
        ani.SetAction(s.action);
        EXPECT_EQ(ani.Action(), s.state) << s.action;
        EXPECT_EQ(ani.CurrentFrame(), s.frame) << s.action;
    }
}

// A frame that clears itself away (disposal 2) and lets the frame before
// show through its transparent pixels: a repaint shows what the first paint
// showed, since a frame is composed once, not at every paint.
TEST(AniGifControl, RepaintingAFrameShowsTheSamePicture)
{
    GifBuilder g("GIF89a", 4, 2, 0x83);
    g.Table(16);
    g.Control(1, 100).Solid(0, 0, 4, 2, 1);
    // Index 0 is named transparent for this frame, so its 0 pixels show frame 0's colour 1 and its
    // 2 pixels show colour 2.
    g.Control(2, 100, 0).Image(0, 0, 4, 2).Pixels({0, 2, 0, 2, 2, 0, 2, 0}, 4, 2);
    g.Trailer();
    Shown s;
    // Stretch 4 keeps the picture at its own size (see StretchModes), so grabbed pixel (x, y) is
    // GIF pixel (x, y).
    s.ani->SetStretch(4);
    s.ani->SetDelayAnimation(0);
    ASSERT_TRUE(s.ani->LoadAnimatedGIF_Array(ToQt(g.b)));
    // Pausing first keeps the timer from moving on between the grabs.
    s.ani->SetAction(2);
    const QImage first = s.ani->grab().toImage();
    EXPECT_EQ(first.pixel(0, 0), Colour(1));
    s.ani->SetAction(3);
    ASSERT_EQ(s.ani->CurrentFrame(), 1);
    const QImage second = s.ani->grab().toImage();
    EXPECT_EQ(second.pixel(0, 0), Colour(1)); // the first frame through a transparent pixel
    EXPECT_EQ(second.pixel(1, 0), Colour(2));
    for (int paint = 0; paint < 2; ++paint) {
        s.ani->repaint();
        EXPECT_EQ(s.ani->grab().toImage(), second) << "paint " << paint;
    }
}

// actionAfterLoad is Action right after the load; actionAfterBuild is Action once the deferred
// build of the remaining frames has run.
struct DelayCase {
    int mode;
    int actionAfterLoad;
    int actionAfterBuild;
};

class DelayAnimationModes : public ::testing::TestWithParam<DelayCase> {};

TEST_P(DelayAnimationModes, DecideWhenPlayingStarts)
{
    const DelayCase c = GetParam();
    AniGifControl ani;
    ani.SetDelayAnimation(c.mode);
    // A 200 ms floor keeps frame 0 on show through the 80 ms wait, so the frame checks do not race
    // the timer.
    ani.SetMinFrameDelay(200);
    ani.LoadAnimatedGIF_Array(Frames(3));
    EXPECT_EQ(ani.Action(), c.actionAfterLoad);
    EXPECT_EQ(ani.CurrentFrame(), 0);
    RunFor(80); // past the deferred build, before the first frame ends
    EXPECT_EQ(ani.Action(), c.actionAfterBuild);
    EXPECT_EQ(ani.CurrentFrame(), 0);
    // Whatever the mode left, an explicit play must reach frame 2 of 3.
    ani.SetAction(1);
    EXPECT_EQ(ani.Action(), 1);
    RunUntil([&ani] { return ani.CurrentFrame() == 2; }, 3000);
    EXPECT_EQ(ani.CurrentFrame(), 2);
}

// Modes 2 and 3 stop the control once the build finishes; modes 0 and 1 leave it playing.
INSTANTIATE_TEST_SUITE_P(Modes, DelayAnimationModes,
                         ::testing::Values(DelayCase{0, 1, 1}, DelayCase{1, 1, 1}, DelayCase{2, 1, 0},
                                           DelayCase{3, 1, 0}));

TEST(AniGifControl, FramesStayAtLeastTheMinimumDelay)
{
    AniGifControl ani;
    ani.SetDelayAnimation(0);
    ani.SetMinFrameDelay(200);
    ani.LoadAnimatedGIF_Array(Frames(2)); // each frame asks for 10 ms
    // 120 ms is well under the 200 ms floor, so the 10 ms each frame asks for is not used.
    RunFor(120);
    EXPECT_EQ(ani.CurrentFrame(), 0);
    RunUntil([&ani] { return ani.CurrentFrame() == 1; }, 1000);
    EXPECT_EQ(ani.CurrentFrame(), 1);
}

TEST(AniGifControl, HidingPausesAndShowingPlaysEvenWhenTheLoadWaited)
{
    Shown s;
    s.ani->SetDelayAnimation(2);
    s.ani->LoadAnimatedGIF_Array(Frames(3));
    // Lets the deferred build run; mode 2 then stops the control.
    RunFor(40);
    EXPECT_EQ(s.ani->Action(), 0);
    s.ani->hide();
    EXPECT_EQ(s.ani->Action(), 0); // a stopped control is not paused
    s.ani->show();
    // Showing plays a stopped control that holds frames, and hiding a playing one pauses it.
    EXPECT_EQ(s.ani->Action(), 1);
    s.ani->hide();
    EXPECT_EQ(s.ani->Action(), 2);
    s.ani->show();
    EXPECT_EQ(s.ani->Action(), 1);
}

TEST(AniGifControl, HidingDuringTheDeferredBuildStillPlaysEveryFrameLater)
{
    Shown s;
    s.ani->SetMinFrameDelay(10);
    s.ani->LoadAnimatedGIF_Array(Frames(3));
    s.ani->hide(); // before the rest of the frames is built
    // Hiding during the build pauses rather than stops.
    EXPECT_EQ(s.ani->Action(), 2);
    s.ani->show();
    RunUntil([&s] { return s.ani->CurrentFrame() == 2; }, 2000);
    // Colour(3) is frame 2's index, so the last frame was built despite the hide.
    EXPECT_EQ(s.ani->grab().toImage().pixel(0, 0), Colour(3));
}

struct StretchCase {
    int mode;
    int controlW, controlH;
    QSize size; // of the control after the layout
    QRgb at;    // the pixel at (size - 1) / 2
};

class StretchModes : public ::testing::TestWithParam<StretchCase> {};

TEST_P(StretchModes, SizeTheControlAndThePicture)
{
    const StretchCase c = GetParam();
    Shown s;
    // a 20 x 10 canvas: the left half index 1, the right half index 2
    std::vector<uint8_t> halves(200);
    // Entry i lies in column i % 20, so columns 0..9 get index 1 and columns 10..19 get index 2.
    for (std::size_t i = 0; i < halves.size(); ++i)
        halves[i] = i % 20 < 10 ? 1 : 2;
    GifBuilder g("GIF89a", 20, 10, 0x83);
    g.Table(16).Image(0, 0, 20, 10).Pixels(halves, 20, 10).Trailer();
    s.ani->SetStretch(c.mode);
    ASSERT_TRUE(s.ani->LoadAnimatedGIF_Array(ToQt(g.b)));
    s.ani->resize(c.controlW, c.controlH);
    EXPECT_EQ(s.ani->size(), c.size) << c.mode;
    const QImage shot = s.ani->grab().toImage();
    EXPECT_EQ(shot.pixel(0, 0), Colour(1)) << c.mode;
    // The right edge always lands in the index 2 half and (0, 0) in the index 1 half, whatever the
    // scaling.
    EXPECT_EQ(shot.pixel(c.size.width() - 1, (c.size.height() - 1) / 2), c.at) << c.mode;
}

// Mode 0 takes the picture's 20 x 10 or is cut to 15 wide; mode 1 at 60 x 50 keeps the 2:1 shape
// as 60 x 30; mode 2 fills 60 x 50; modes 3 and 4 keep 20 x 10, but mode 3 shrinks to 10 x 5 for a
// width of 10.
INSTANTIATE_TEST_SUITE_P(Modes, StretchModes,
                         ::testing::Values(StretchCase{0, 100, 50, {20, 10}, Colour(2)},
                                           StretchCase{0, 15, 50, {15, 10}, Colour(2)},
                                           StretchCase{1, 60, 50, {60, 30}, Colour(2)},
                                           StretchCase{2, 60, 50, {60, 50}, Colour(2)},
                                           StretchCase{3, 60, 50, {20, 10}, Colour(2)},
                                           StretchCase{3, 10, 50, {10, 5}, Colour(2)},
                                           StretchCase{4, 60, 50, {20, 10}, Colour(2)}));

TEST(AniGifControl, MirroringTurnsThePictureAndTheFrameReadBack)
{
    Shown s;
    // a 2 x 2 frame: indices 1 2 / 3 4
    GifBuilder g("GIF89a", 2, 2, 0x83);
    g.Table(16).Image(0, 0, 2, 2).Pixels({1, 2, 3, 4}, 2, 2).Trailer();
    s.ani->SetStretch(4);
    ASSERT_TRUE(s.ani->LoadAnimatedGIF_Array(ToQt(g.b)));
    struct Case {
        int style;
        int topLeft; // index shown at the top left
    };
    // Styles on the 1 2 / 3 4 frame: 1 flips left to right (top left 2), 2 flips top to bottom
    // (3), 3 does both (4), and a return to 0 restores 1.
    for (const Case c : {Case{0, 1}, Case{1, 2}, Case{2, 3}, Case{3, 4}, Case{0, 1}}) {
        s.ani->SetMirrored(c.style);
        EXPECT_EQ(s.ani->grab().toImage().pixel(0, 0), Colour(c.topLeft)) << c.style;
        // The read-back frame carries the mirroring but keeps the GIF's 2 x 2 size, not the
        // control's.
        const widgets::GifPicture frame = s.ani->AnimatedGIF();
        ASSERT_FALSE(frame.isNull());
        EXPECT_EQ(frame.image.size(), QSize(2, 2));
        EXPECT_EQ(frame.image.pixel(0, 0), Colour(c.topLeft)) << c.style;
    }
}

TEST(AniGifControl, TheFrameReadBackLoadsAsAOneFrameGif)
{
    AniGifControl ani;
    ani.SetDelayAnimation(0);
    GifBuilder g("GIF89a", 3, 1, 0x83);
    // Control(1, 1, 5) makes index 5 transparent for the image after it, so pixel 0 reads back
    // with alpha 0.
    g.Table(16).Control(1, 1, 5).Image(0, 0, 3, 1).Pixels({5, 6, 7}, 3, 1).Solid(0, 0, 3, 1, 1).Trailer();
    ASSERT_TRUE(ani.LoadAnimatedGIF_Array(ToQt(g.b)));
    const widgets::GifPicture first = ani.AnimatedGIF();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(qAlpha(first.image.pixel(0, 0)), 0); // transparent index 5
    EXPECT_EQ(first.image.pixel(2, 0), Colour(7));

    AniGifControl other;
    QSignalSpy changed(&other, &AniGifControl::PropertyChanged);
    // A read-back picture loads as one frame of its own width and reports one property change; an
    // empty picture then empties the control.
    other.SetAnimatedGIF(first);
    EXPECT_EQ(other.FrameCount(), 1);
    EXPECT_EQ(other.ActualWidth(), 3);
    EXPECT_EQ(changed.count(), 1);
    other.SetAnimatedGIF(widgets::GifPicture{});
    EXPECT_EQ(other.FrameCount(), 0);
    EXPECT_TRUE(other.AnimatedGIF().isNull());
}

TEST(AniGifControl, AClickIsAPressAndAReleaseOfTheLeftButtonOnIt)
{
    Shown s;
    s.ani->LoadAnimatedGIF_Array(Frames(2));
    QSignalSpy clicks(s.ani, &AniGifControl::Click);
    QSignalSpy downs(s.ani, &AniGifControl::MouseDown);
    QSignalSpy ups(s.ani, &AniGifControl::MouseUp);
    QTest::mouseClick(s.ani, Qt::LeftButton, Qt::ShiftModifier, QPoint(7, 3));
    EXPECT_EQ(clicks.count(), 1);
    ASSERT_EQ(downs.count(), 1);
    // Arguments are the button (1 left, 2 right), the shift state (1 with Shift held), then x and
    // y in control pixels as floats.
    EXPECT_EQ(downs[0][0].value<int16_t>(), 1);
    EXPECT_EQ(downs[0][1].value<int16_t>(), 1);
    EXPECT_EQ(downs[0][2].toFloat(), 7.0f);
    EXPECT_EQ(downs[0][3].toFloat(), 3.0f);
    EXPECT_EQ(ups.count(), 1);

    QTest::mouseClick(s.ani, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(downs.last()[0].value<int16_t>(), 2);

    // released away from the control: no click
    QTest::mousePress(s.ani, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(s.ani, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    EXPECT_EQ(clicks.count(), 1);

    // a disabled control hears nothing
    s.ani->SetEnabled(false);
    QTest::mouseClick(s.ani, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(clicks.count(), 1);
}

TEST(AniGifControl, LoadsFilesAndEmptiesOnAMissingOne)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.gif"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Frames(2));
    file.close();
    AniGifControl ani;
    EXPECT_TRUE(ani.LoadAnimatedGIF_File(path));
    EXPECT_EQ(ani.FrameCount(), 2);
    // A missing file fails and empties the control that held two frames.
    EXPECT_FALSE(ani.LoadAnimatedGIF_File(dir.filePath(QStringLiteral("missing.gif"))));
    EXPECT_EQ(ani.FrameCount(), 0);
    EXPECT_FALSE(ani.LoadAnimatedGIF_File(dir.path())); // a folder
}

namespace {

// Answers every HTTP request on 127.0.0.1 with one canned response.
class OneShotHttp {
public:
    explicit OneShotHttp(QByteArray response) : response_(std::move(response))
    {
        // No port is given, so the system picks one and Url reads it back.
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            QTcpSocket* socket = server_.nextPendingConnection();
            // The reply goes out only once the blank line ending the headers has arrived, possibly
            // over several reads; request_ is shared by every connection.
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                request_ += socket->readAll();
                if (request_.contains("\r\n\r\n")) {
                    socket->write(response_);
                    // Closing after the write lets the client see the body end, matching the
                    // Connection: close header.
                    socket->disconnectFromHost();
                }
            });
        });
    }
    QString Url() const { return QStringLiteral("http://127.0.0.1:%1/a.gif").arg(server_.serverPort()); }

private:
    QTcpServer server_;
    QByteArray response_;
    QByteArray request_;
};

// length overrides Content-Length, so a response can claim more bytes than it sends, as in the
// size-limit case.
QByteArray Response(const QByteArray& status, const QByteArray& body, const QByteArray& length = QByteArray())
{
    return "HTTP/1.1 " + status + "\r\nContent-Type: image/gif\r\nConnection: close\r\nContent-Length: " +
           (length.isEmpty() ? QByteArray::number(body.size()) : length) + "\r\n\r\n" + body;
}

} // namespace

struct RemoteCase {
    const char* name;
    QByteArray response;
    bool loaded;
    bool complete; // RemoteLoadComplete came (a GIF signature)
};
void PrintTo(const RemoteCase& c, std::ostream* os) { *os << c.name; }

class RemoteLoads : public ::testing::TestWithParam<RemoteCase> {};

TEST_P(RemoteLoads, LoadAGifOrReportAFailure)
{
    const RemoteCase& c = GetParam();
    OneShotHttp http(c.response);
    AniGifControl ani;
    std::vector<std::pair<float, float>> complete;
    // The handler gets width and height as floats, and a bool by reference it could set to cancel;
    // here it is left false.
    QObject::connect(&ani, &AniGifControl::RemoteLoadComplete,
                     [&complete](float w, float h, bool&) { complete.emplace_back(w, h); });
    QSignalSpy failure(&ani, &AniGifControl::RemoteLoadFailure);
    ani.LoadAnimatedGIF_Remote(http.Url());
    // Either signal ends the wait; with no answer the test gives up after 5 s.
    RunUntil([&] { return !complete.empty() || failure.count() > 0; }, 5000);
    EXPECT_EQ(complete.size(), c.complete ? 1u : 0u) << c.name;
    EXPECT_EQ(failure.count(), c.loaded ? 0 : 1) << c.name;
    EXPECT_EQ(ani.FrameCount(), c.loaded ? 2 : 0) << c.name;
    if (c.loaded) {
        // 4 x 2 is the canvas of Frames(2).
        EXPECT_EQ(complete[0].first, 4.0f);
        EXPECT_EQ(complete[0].second, 2.0f);
    }
}

// A capital A in the signature is still taken; 14 bytes, an HTML body, a 404 and a claimed 9000000
// bytes fail with no completion; bodies cut at 40 bytes or junk after 13 bytes complete and then
// fail.
INSTANTIATE_TEST_SUITE_P(
    Http, RemoteLoads,
    ::testing::Values(RemoteCase{"a gif", Response("200 OK", Frames(2)), true, true},
                      RemoteCase{"capital signature", Response("200 OK", "GIF89A" + Frames(2).mid(6)), true, true},
                      RemoteCase{"14 bytes", Response("200 OK", Frames(2).left(14)), false, false},
                      RemoteCase{"not a gif", Response("200 OK", "<html>nothing here</html>"), false, false},
                      RemoteCase{"not found", Response("404 Not Found", Frames(2)), false, false},
                      RemoteCase{"over the size limit", Response("200 OK", Frames(2), "9000000"), false, false},
                      // A GIF's signature and screen, then no frame: the
                      // completion, then the failure.
                      RemoteCase{"cut inside the colour table", Response("200 OK", Frames(2).left(40)), false, true},
                      RemoteCase{"signature then junk", Response("200 OK", Frames(2).left(13) + "\x99junk junk junk"),
                                 false, true}));

TEST(AniGifControl, RemoteLoadsTakeOnlyHttpAndHonourACancel)
{
    AniGifControl ani;
    QSignalSpy failure(&ani, &AniGifControl::RemoteLoadFailure);
    // An empty URL is ignored with no failure signal, while each of the three non-HTTP strings
    // gives one.
    ani.LoadAnimatedGIF_Remote(QString());
    EXPECT_EQ(failure.count(), 0);
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/a.gif", "not a url at all"})
        ani.LoadAnimatedGIF_Remote(QString::fromLatin1(url));
    EXPECT_EQ(failure.count(), 3);

    OneShotHttp http(Response("200 OK", Frames(2)));
    int complete = 0;
    QObject::connect(&ani, &AniGifControl::RemoteLoadComplete, [&complete](float, float, bool& cancel) {
        ++complete;
        // Setting cancel in the completion handler stops the load: no failure is reported and no
        // frame is loaded.
        cancel = true;
    });
    ani.LoadAnimatedGIF_Remote(http.Url());
    RunUntil([&] { return complete > 0; }, 5000);
    EXPECT_EQ(complete, 1);
    EXPECT_EQ(failure.count(), 3);
    EXPECT_EQ(ani.FrameCount(), 0);
}

// A remote GIF whose body has no length and never ends: the download is cut
// at the control's size limit, reported once as a failure, and the next
// remote load is asked for.
TEST(AniGifControl, AnEndlessRemoteBodyIsCutAtTheSizeLimit)
{
    // EndlessWeb serves the GIF bytes with no length and keeps sending; written and hungUp are
    // atomics read with load().
    testing_support::EndlessWeb web(Frames(2));
    AniGifControl ani;
    int complete = 0;
    QObject::connect(&ani, &AniGifControl::RemoteLoadComplete, [&complete](float, float, bool&) { ++complete; });
    QSignalSpy failure(&ani, &AniGifControl::RemoteLoadFailure);
    ani.LoadAnimatedGIF_Remote(web.Url(QStringLiteral("/a.gif")).toString());
    ASSERT_TRUE(testing_support::WaitFor([&] { return failure.count() > 0; }, 60000)) << web.written.load() << " bytes out";
    EXPECT_TRUE(testing_support::WaitFor([&] { return web.hungUp.load() == 1; }, 30000));
    // The bound allows 64 MiB beyond kMaxRemoteBytes for bytes the server wrote before the cut
    // took effect.
    EXPECT_LT(web.written.load(), AniGifControl::kMaxRemoteBytes + (qint64(64) << 20));
    EXPECT_EQ(complete, 0);
    EXPECT_EQ(ani.FrameCount(), 0);

    ani.LoadAnimatedGIF_Remote(web.Url(QStringLiteral("/b.gif")).toString());
    ASSERT_TRUE(testing_support::WaitFor([&] { return failure.count() > 1; }, 60000));
    // Both requests reach the server, so cutting the first does not block the second.
    EXPECT_EQ(web.Requests(), (QStringList{QStringLiteral("GET /a.gif HTTP/1.1"), QStringLiteral("GET /b.gif HTTP/1.1")}));
    EXPECT_EQ(failure.count(), 2);
}
