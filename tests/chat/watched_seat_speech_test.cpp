// A spectator holds no seat: nothing it does at the table may speak or
// report in the watched player's name. Every way of saying something, by
// real mouse and key events, sends its frame for a player and nothing for
// a spectator, who still sees what a player sees.

#include "chat_screen.h"

#include "input/main_buttons.h"
#include "services/impeach.h"

#include <functional>
#include <gtest/gtest.h>

using chat_test::ChatScreen;
using chat_test::GameFrame;

namespace {

struct SpeechScreen : ChatScreen {
    chat::HuifuForm& h = *c.huifu;
    chat::BiaoqingForm& b = *c.frmBiaoqing;
    SpeechScreen()
    {
        WritePhrases({QStringLiteral("快点吧")}, {QStringLiteral("谢谢")});
        clock.ms = 100000;
        // The server offered this seat a report of a cheater for 1000.
        c.game.ImpeachOffered = -1;
        c.game.ImpeachAllowed = -1;
        c.game.ImpeachFee = 1000;
        f.cmdImpeach.SetVisible(true);
        f.cmdImpeach.Enabled = true;
    }
    ~SpeechScreen()
    {
        if (c.services.Frmimpeach)
            c.services.Frmimpeach->hide();
    }
};

struct SpeechPath {
    const char* name;
    int kind; // the frame a player's client sends
    std::function<void(SpeechScreen&)> go;
    // What a spectator is still shown once it has tried.
    std::function<void(SpeechScreen&)> spectatorSees;
};
void PrintTo(const SpeechPath& k, std::ostream* os) { *os << k.name; }

const SpeechPath kPaths[] = {
    {"Enter", 19,
     [](SpeechScreen& t) {
         t.Type(QStringLiteral("hello"));
         t.Key(Qt::Key_Return);
     },
     [](SpeechScreen& t) { EXPECT_EQ(t.f.Chat->Text(), QStringLiteral("hello")); }},
    {"SendButton", 19,
     [](SpeechScreen& t) {
         t.Type(QStringLiteral("hello"));
         t.Click(t.f.AnNiu[input::AnNiuSend]);
     },
     [](SpeechScreen& t) { EXPECT_EQ(t.f.Chat->Text(), QStringLiteral("hello")); }},
    {"QuickPhrase", 19,
     [](SpeechScreen& t) {
         t.Click(t.f.imgword2);
         t.DoubleClickRow(*t.h.List2, 0);
     },
     [](SpeechScreen& t) { EXPECT_TRUE(t.h.Visible()); }},
    {"Emoticon", 19,
     [](SpeechScreen& t) {
         t.Click(t.f.imgword1);
         t.Click(t.b.ucAni_DBQ[2]);
     },
     [](SpeechScreen& t) {
         EXPECT_TRUE(t.b.Visible());
         // Nothing plays at the watched seat, and the interval has not begun.
         EXPECT_EQ(t.c.chat.DBQS_flag, 0);
         EXPECT_EQ(t.c.chat.DBQ_click_time, 0u);
         EXPECT_EQ(t.Box(0), QString());
     }},
    {"Report", 66,
     [](SpeechScreen& t) {
         t.Click(t.f.cmdImpeach);
         services::ImpeachForm* w = t.c.services.Frmimpeach;
         ASSERT_TRUE(w && w->isVisible());
         EXPECT_TRUE(w->Lbl_imp.Caption.startsWith(QStringLiteral("举报作弊提交核查需扣除1000")));
         t.Click(w->pbCloseMe);
     },
     [](SpeechScreen& t) { EXPECT_FALSE(t.c.services.Frmimpeach->isVisible()); }},
};

class SpeechInTheSeatsName : public testing::TestWithParam<std::tuple<SpeechPath, bool>> {};

} // namespace

TEST_P(SpeechInTheSeatsName, GoesOutOnlyFromAPlayer)
{
    const auto& [path, watching] = GetParam();
    SpeechScreen t;
    t.c.game.WatchMode = watching;
    path.go(t);
    if (::testing::Test::HasFatalFailure())
        return;
    const std::vector<GameFrame> sent = t.Sent();
    if (!watching) {
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0][3], path.kind);
        EXPECT_EQ(sent[0][6], t.SeatBitOf(0));
        return;
    }
    EXPECT_TRUE(sent.empty());
    path.spectatorSees(t);
}

INSTANTIATE_TEST_SUITE_P(Paths, SpeechInTheSeatsName, testing::Combine(testing::ValuesIn(kPaths), testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "BySpectator" : "ByPlayer");
                         });
