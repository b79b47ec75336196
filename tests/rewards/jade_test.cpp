// The jade rewards: jadetask.xml read into its two tables, and the jade
// display of a hand's reward.

#include "rewards/jade.h"
#include "rewards/reward_ticks.h"
#include "support/test_client.h"
#include "widgets/sprite_sheet.h"
#include "window/main_form.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testing_support::TestClient;

namespace {

// A jade-task document as the program's folder holds it: two levels (the
// second without its multiple) and three tasks (the second missing, the
// third with an odd prize list).
constexpr char kJadeTasks[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<jade>
  <rank n="2">
    <lvl1 color="16711680" mutiple="3"/>
    <lvl2 color="255"/>
  </rank>
  <task n="3">
    <task_1 id="101" des="打满十局" des2="每日" prize="3:200;4:1"/>
    <task_3 id="103" des="胡一把" des2="" prize="5;7:9;"/>
  </task>
</jade>
)";

// Each fixture gets its own temporary folder as the client's AppPath, so `LoadJadeTaskXml` reads
// the jadetask.xml written there and never one left by another test; the folder is removed when
// the fixture goes.
struct JadeClient : TestClient {
    QTemporaryDir folder;
    Client& c = client;

    JadeClient() { c.core.AppPath = folder.path(); }
    void Write(const QByteArray& text)
    {
        // Creates or truncates the file. The QFile closes as `Write` returns, so the text is
        // flushed before any load runs.
        QFile file(QDir(folder.path()).filePath(QStringLiteral("jadetask.xml")));
        // ASSERT in a void helper only returns from `Write`, so a failed open shows up later as a
        // failed load.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
};

TEST(JadeTaskFile, FillsTheLevelsAndTheTasks)
{
    JadeClient t;
    t.Write(kJadeTasks);
    ASSERT_TRUE(rewards::LoadJadeTaskXml(t.c));
    const auto& levels = t.c.rewards.JadeLevels;
    // A count n gives n + 1 entries because index 0 is kept as level 0: `n="2"` gives levels 0, 1
    // and 2.
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels[0].level, 0);
    EXPECT_EQ(levels[1].level, 1);
    EXPECT_EQ(levels[1].color, 16711680);
    EXPECT_EQ(levels[1].mutiple, 3);
    EXPECT_EQ(levels[2].level, 2);
    EXPECT_EQ(levels[2].color, 255);
    // `lvl2` has no `mutiple` attribute, so it reads as 0.
    EXPECT_EQ(levels[2].mutiple, 0);

    const auto& tasks = t.c.rewards.JadeTasks;
    // `n="3"` gives four entries, indices 0 to 3. Each entry is filled from the element task_K
    // with the same K.
    ASSERT_EQ(tasks.size(), 4u);
    EXPECT_EQ(tasks[1].id, 101);
    EXPECT_EQ(tasks[1].des, QStringLiteral("打满十局"));
    EXPECT_EQ(tasks[1].des2, QStringLiteral("每日"));
    // "3:200;4:1" splits on ';' into two items. Each item is kind:amount, giving kinds 3, 4 and
    // amounts 200, 1.
    EXPECT_EQ(tasks[1].prizeCount, 2);
    EXPECT_EQ(tasks[1].prizeKinds, (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(tasks[1].prizeAmounts, (std::vector<int32_t>{200, 1}));
    // The missing task stays empty.
    EXPECT_EQ(tasks[2].id, 0);
    EXPECT_EQ(tasks[2].prizeCount, 0);
    // An item without ":" is a kind with nothing; the empty last item counts.
    EXPECT_EQ(tasks[3].prizeCount, 3);
    EXPECT_EQ(tasks[3].prizeKinds, (std::vector<int32_t>{5, 7, 0}));
    EXPECT_EQ(tasks[3].prizeAmounts, (std::vector<int32_t>{0, 9, 0}));
}

// `read` is the loader's expected return value. `levels` and `tasks` are the expected table sizes,
// including the index-0 entry.
struct BadFileCase {
    const char* what;
    const char* text; // nullptr: no file
    bool read;
    std::size_t levels;
    std::size_t tasks;
};

class JadeTaskBadFile : public testing::TestWithParam<BadFileCase> {};

TEST_P(JadeTaskBadFile, LeavesTablesOfSafeSize)
{
    const BadFileCase& b = GetParam();
    JadeClient t;
    if (b.text)
        t.Write(b.text);
    // A file that cannot be read returns false. Missing, negative or non-numeric counts still
    // return true, and each table keeps only its index-0 entry.
    EXPECT_EQ(rewards::LoadJadeTaskXml(t.c), b.read) << b.what;
    EXPECT_EQ(t.c.rewards.JadeLevels.size(), b.levels) << b.what;
    EXPECT_EQ(t.c.rewards.JadeTasks.size(), b.tasks) << b.what;
}

// A rank count of 99999999 leaves 32768 level entries, so a count past 16 bits is held to 32767
// plus the index-0 slot. A task count of 'x' leaves one task entry.
INSTANTIATE_TEST_SUITE_P(
    Files, JadeTaskBadFile,
    testing::Values(BadFileCase{"no file", nullptr, false, 1, 1},
                    BadFileCase{"not a document", "<jade><rank n=", false, 1, 1},
                    BadFileCase{"no counts", "<j><rank/><task/></j>", true, 1, 1},
                    BadFileCase{"negative counts", "<j><rank n='-4'/><task n='-1'/></j>", true, 1, 1},
                    BadFileCase{"counts beyond 16 bits", "<j><rank n='99999999'/><task n='x'/></j>", true, 32768, 1},
                    BadFileCase{"only tasks", "<j><task n='2'/></j>", true, 1, 3}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// Which elements count: the root's first <rank> and first <task>, and of
// their own children the first of each name lvlK / task_K for K from 1 to
// the count; the whole file must be well formed.
struct ShapeCase {
    const char* what;
    const char* text;
    bool read;
    std::size_t levels;
    // Checked only when the levels table has an entry 1. An expected 0 means no matching lvl1
    // child was read.
    int32_t level1Color;
    std::size_t tasks;
    int32_t task1Id;
};

class JadeTaskShapes : public testing::TestWithParam<ShapeCase> {};

TEST_P(JadeTaskShapes, ReadOnlyWhatCounts)
{
    const ShapeCase& s = GetParam();
    JadeClient t;
    t.Write(s.text);
    EXPECT_EQ(rewards::LoadJadeTaskXml(t.c), s.read) << s.what;
    const auto& r = t.c.rewards;
    ASSERT_EQ(r.JadeLevels.size(), s.levels) << s.what;
    ASSERT_EQ(r.JadeTasks.size(), s.tasks) << s.what;
    // Guards the index, so entry 1 is read only when the count made one.
    if (s.levels > 1) {
        EXPECT_EQ(r.JadeLevels[1].color, s.level1Color) << s.what;
    }
    if (s.tasks > 1) {
        EXPECT_EQ(r.JadeTasks[1].id, s.task1Id) << s.what;
    }
}

// The malformed cases expect sizes of 1 even where the root and its counts came before the error.
// Nothing is filled unless the whole document parses. In the entity case, the entity is expanded
// before lookup, so lvl1 counts and colour 7 is read.
INSTANTIATE_TEST_SUITE_P(
    Files, JadeTaskShapes,
    testing::Values(
        ShapeCase{"a second rank is passed over",
                  "<j><rank n='1'><lvl1 color='5'/></rank><rank n='2'><lvl1 color='6'/></rank></j>", true, 2, 5, 1, 0},
        ShapeCase{"the first of two same entries counts",
                  "<j><rank n='1'><lvl1 color='5'/><lvl1 color='6'/></rank><task n='1'><task_1 id='8'/><task_1 id='9'/></task></j>",
                  true, 2, 5, 2, 8},
        ShapeCase{"an entry further down is passed over", "<j><rank n='1'><x><lvl1 color='5'/></x></rank></j>", true, 2, 0, 1, 0},
        ShapeCase{"a rank further down is passed over", "<j><x><rank n='1'><lvl1 color='5'/></rank></x><task n='1'/></j>",
                  true, 1, 0, 2, 0},
        ShapeCase{"numbers with a leading zero or past the count are other names",
                  "<j><rank n='1'><lvl01 color='4'/><lvl2 color='3'/></rank><task n='1'><task_01 id='3'/></task></j>", true,
                  2, 0, 2, 0},
        ShapeCase{"a prefixed name is another name", "<j><x:rank n='1'/><rank n='1'><lvl1 color='2'/></rank></j>", true, 2, 2, 1,
                  0},
        ShapeCase{"an entry an entity holds counts",
                  "<!DOCTYPE j [<!ENTITY e '<lvl1 color=\"7\"/>'>]><j><rank n='1'>&e;</rank></j>", true, 2, 7, 1, 0},
        ShapeCase{"text after the root", "<j><rank n='1'><lvl1 color='5'/></rank></j>junk", false, 1, 0, 1, 0},
        ShapeCase{"two document types", "<!DOCTYPE j><!DOCTYPE j><j><rank n='1'/></j>", false, 1, 0, 1, 0},
        ShapeCase{"a document type after the root", "<j><rank n='1'/></j><!DOCTYPE j>", false, 1, 0, 1, 0},
        ShapeCase{"a tag left open", "<j><rank n='1'><lvl1 color='5'/></rank>", false, 1, 0, 1, 0},
        ShapeCase{"an empty file", "", false, 1, 0, 1, 0}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// ---- the display ---------------------------------------------------------------

struct JadeDisplay : TestClient {
    Client& c = client;
    // Builds the jade widgets fresh for each fixture, in their starting state.
    JadeDisplay() { rewards::InitJadeTask(c); }
    widgets::Apng& Digit(int j) { return *c.rewards.APNG_JadeNum[static_cast<std::size_t>(j)]; }
    // `isVisibleTo(pic1)` reports whether a widget would show once pic1 does, so these counts work
    // without showing the main window.
    int VisibleDigits() const
    {
        int n = 0;
        for (widgets::Apng* d : c.rewards.APNG_JadeNum)
            n += d->isVisibleTo(c.MainForm->pic1) ? 1 : 0;
        return n;
    }
};

TEST(JadeDisplay, StartsHiddenAndLaidOut)
{
    JadeDisplay t;
    const rewards::RewardsState& r = t.c.rewards;
    ASSERT_NE(r.APNG_Jadefinish, nullptr);
    EXPECT_FALSE(r.APNG_Jadefinish->isVisibleTo(t.c.MainForm->pic1));
    EXPECT_EQ(r.APNG_Jadefinish->geometry(), QRect(340, 171, 350, 350));
    EXPECT_EQ(r.APNG_JadeKuang->geometry(), QRect(310, 471, 418, 86));
    EXPECT_EQ(r.APNG_JadeNum.size(), 1u);
    EXPECT_EQ(t.Digit(0).geometry(), QRect(444, 501, 22, 29));
    // The frame sheet is one frame across. Each digit sheet is ten frames down, one for each digit
    // 0 to 9, picked by `FrameIndex`.
    EXPECT_EQ(r.APNG_JadeKuang->CountX(), 1);
    EXPECT_EQ(t.Digit(0).CountY(), 10);
    EXPECT_FALSE(t.c.MainForm->Pic_Jadetask->isVisibleTo(t.c.MainForm.get()));
    // 0 means no display is running; `ShowJadeReward` sets it to -1.
    EXPECT_EQ(r.JadeShowing, 0);
}

struct AmountCase {
    const char* text;
    std::vector<int> lefts;  // of the digits, from the frame's left edge
    std::vector<int> frames; // the digit each shows
};

class JadeAmount : public testing::TestWithParam<AmountCase> {};

TEST_P(JadeAmount, ShowsOneDigitPerCharacterCentredOnTheFrame)
{
    const AmountCase& a = GetParam();
    JadeDisplay t;
    // A fixed clock value lets the test check that the show tick is taken from the clock at
    // display time.
    t.clock.ms = 777;
    t.c.rewards.JadeRewardText = QString::fromUtf8(a.text);
    rewards::ShowJadeReward(t.c);
    const rewards::RewardsState& r = t.c.rewards;
    EXPECT_TRUE(r.APNG_Jadefinish->isVisibleTo(t.c.MainForm->pic1));
    EXPECT_TRUE(r.APNG_JadeKuang->isVisibleTo(t.c.MainForm->pic1));
    // The finish animation plays a 4 x 4 frame sheet, stepping every 200 ms.
    EXPECT_EQ(r.APNG_Jadefinish->CountX(), 4);
    EXPECT_EQ(r.APNG_Jadefinish->CountY(), 4);
    EXPECT_TRUE(r.APNG_Jadefinish->Running());
    EXPECT_EQ(r.APNG_Jadefinish->Interval(), 200);
    ASSERT_EQ(t.VisibleDigits(), static_cast<int>(a.lefts.size())) << a.text;
    const int frameLeft = r.APNG_JadeKuang->x();
    for (std::size_t j = 0; j < a.lefts.size(); ++j) {
        EXPECT_EQ(t.Digit(static_cast<int>(j)).x() - frameLeft, a.lefts[j]) << a.text << " " << j;
        EXPECT_EQ(t.Digit(static_cast<int>(j)).FrameIndex(), a.frames[j]) << a.text << " " << j;
        // Every digit sits 30 pixels below the frame's top edge, whatever the count.
        EXPECT_EQ(t.Digit(static_cast<int>(j)).y(), r.APNG_JadeKuang->y() + 30);
    }
    EXPECT_EQ(r.JadeShowTick, 777u);
    EXPECT_EQ(r.JadeRewardActive, -1);
    EXPECT_EQ(r.JadeShowing, -1);
}

INSTANTIATE_TEST_SUITE_P(
    Amounts, JadeAmount,
    testing::Values(AmountCase{"", {}, {}}, AmountCase{"7", {190}, {7}}, AmountCase{"12", {180, 200}, {1, 2}},
                    AmountCase{"305", {170, 190, 210}, {3, 0, 5}},
                    AmountCase{"9999", {160, 180, 200, 220}, {9, 9, 9, 9}},
                    AmountCase{"12345", {140, 156, 172, 188, 204}, {1, 2, 3, 4, 5}},
                    AmountCase{"4a", {180, 200}, {4, 0}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// The jade animation's sheet (1400 x 1400, 7.5 MiB decoded) is let go when
// the display ends, and decoded again for the next reward.
TEST(JadeDisplay, ItsEndLetsTheLargeSheetGo)
{
    JadeDisplay t;
    // The main form is shown so the animation's sheet is actually painted and decoded.
    t.c.MainForm->show();
    t.c.rewards.JadeRewardText = QStringLiteral("12");
    rewards::ShowJadeReward(t.c);
    widgets::Apng& finish = *t.c.rewards.APNG_Jadefinish;
    // Reading `Sheet()` decodes it as a first paint would, giving a decoded sheet to check the
    // release against.
    ASSERT_FALSE(finish.Sheet().isNull()); // as its first paint reads it
    rewards::JadeRewardTimer(t.c);
    // A timer tick right after the show leaves the display and its decoded sheet in place.
    EXPECT_TRUE(finish.SheetDecoded()) << "still on show";
    // Five seconds is past the display's span, so the next tick ends it and frees the 1400 x 1400
    // sheet.
    t.clock.ms += 5000;
    rewards::JadeRewardTimer(t.c);
    EXPECT_FALSE(finish.isVisibleTo(t.c.MainForm->pic1));
    EXPECT_FALSE(finish.SheetDecoded());
    rewards::ShowJadeReward(t.c);
    // Showing again must decode the sheet anew at full size.
    EXPECT_EQ(finish.Sheet().size(), QSize(1400, 1400));
}

TEST(JadeDisplay, AShorterAmountRemovesTheExtraDigits)
{
    JadeDisplay t;
    t.c.rewards.JadeRewardText = QStringLiteral("12345");
    rewards::ShowJadeReward(t.c);
    // The digit list grows to one widget per character.
    EXPECT_EQ(t.c.rewards.APNG_JadeNum.size(), 5u);
    t.c.rewards.JadeRewardText = QStringLiteral("8");
    rewards::ShowJadeReward(t.c);
    // Shrinking removes the surplus widgets outright, not just hiding them, so stale digits cannot
    // reappear.
    EXPECT_EQ(t.c.rewards.APNG_JadeNum.size(), 1u);
    EXPECT_EQ(t.VisibleDigits(), 1);
    EXPECT_EQ(t.Digit(0).FrameIndex(), 8);
    // The session's reset hides the display again and keeps one digit.
    t.c.rewards.JadeRewardText = QStringLiteral("66");
    rewards::ShowJadeReward(t.c);
    // Calling `InitJadeTask` again on a running display acts as the session reset. It cuts the
    // digits back to one, hides them and clears both flags to 0.
    rewards::InitJadeTask(t.c);
    EXPECT_EQ(t.c.rewards.APNG_JadeNum.size(), 1u);
    EXPECT_EQ(t.VisibleDigits(), 0);
    EXPECT_EQ(t.c.rewards.JadeShowing, 0);
    EXPECT_EQ(t.c.rewards.JadeRewardActive, 0);
}

} // namespace
