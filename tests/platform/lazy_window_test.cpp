// The handle of a window made when it is first reached: what the start-up
// saves, and what the window's owners still get when it is made.

#include "platform/lazy_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A window stand-in that records what was done to it.
struct Window {
    explicit Window(std::vector<std::string>& log) : log(log) { log.push_back("made"); }
    void hide() { log.push_back("hidden"); }
    std::vector<std::string>& log;
    int clicks = 0;
};

struct LazyWindowTest : ::testing::Test {
    std::vector<std::string> log;
    platform::LazyWindow<Window> w{[this] { return std::make_unique<Window>(log); }};
};

TEST_F(LazyWindowTest, NothingIsMadeUntilTheWindowIsReached)
{
    w.OnMade([this](Window&) { log.push_back("wired"); });
    w.HideIfMade();
    EXPECT_EQ(w.IfMade(), nullptr);
    EXPECT_TRUE(log.empty());
}

TEST_F(LazyWindowTest, TheFirstReachMakesItOnceAndRunsTheStepsInTheirOrder)
{
    w.OnMade([this](Window&) { log.push_back("first step"); });
    w.OnMade([this](Window&) { log.push_back("second step"); });
    Window* made = w.get();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(w.IfMade(), made);
    EXPECT_EQ(&*w, made);
    w->clicks = 1;
    w.HideIfMade();
    EXPECT_EQ(made->clicks, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"made", "first step", "second step", "hidden"}));
}

TEST_F(LazyWindowTest, AStepReachesTheWindowThroughTheHandle)
{
    // As a wiring step that loads the window's contents does.
    w.OnMade([this](Window& made) {
        EXPECT_EQ(w.get(), &made);
        ++w->clicks;
    });
    EXPECT_EQ(w->clicks, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"made"}));
}

TEST_F(LazyWindowTest, AStepGivenAfterTheWindowWasMadeRunsAtOnce)
{
    w.get();
    w.OnMade([this](Window&) { log.push_back("late step"); });
    EXPECT_EQ(log, (std::vector<std::string>{"made", "late step"}));
}

} // namespace
