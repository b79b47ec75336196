// A spectator at the table server's game, whose robots talk after each of
// their discards (a typed line, a quick phrase and an emoticon, in turn):
// what the watched robot says reaches the spectator under that robot's
// nickname, never as the spectator's own words, and its emoticon's price is
// not told as the spectator's.
#include "table_on_the_wire.h"

#include "chat/talk_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace testing_support;

namespace {

// The watched seat: the robot of seat 1 (user id 1001).
constexpr int kWatched = 1;

struct TalkingTable {
    TestClient t;
    ProgramClock clock{t.client, t.clock};
    TableOnTheWire server{t};
    Client& c = t.client;

    TalkingTable()
    {
        c.window.Sound.SoundOn = 0;
        server.config.robotChatEvery = 1;
        // At the robots' pace of a table with players, which the
        // spectator's reading keeps up with.
        server.config.robotDelayMs = 300;
        server.NewTable();
    }

    bool Start()
    {
        return session::Form_Load(c, QStringLiteral("watcher$watch$127.0.0.1$7000$上海$%1").arg(1000 + kWatched),
                                  QSize(1280, 1024));
    }

    // Lets time pass, the table answering, until `done`.
    bool RunUntil(const std::function<bool()>& done, int limitMs)
    {
        for (int passed = 0; passed < limitMs; passed += ProgramClock::kStepMs) {
            if (done())
                return true;
            clock.Run(ProgramClock::kStepMs);
            server.Exchange();
        }
        return done();
    }

    // The table noted that the watched robot said a word of this kind.
    bool WatchedSaid(const std::string& word) const
    {
        return std::any_of(server.notes.begin(), server.notes.end(), [&](const tableserver::Note& n) {
            return n.seat == kWatched && n.text == "robot said " + word;
        });
    }
    // Every frame the table sent has been taken.
    bool AllTaken() const { return !c.core.RecvRing.HasFrame() && t.tcp.incoming.isEmpty(); }

    QStringList History() const
    {
        QStringList lines;
        for (int i = 0; i < c.Talk->Text1->ListCount(); ++i)
            lines << c.Talk->Text1->List(i).trimmed();
        return lines;
    }
    bool Sound() const { return !t.process.ended && t.dialogs.texts.isEmpty(); }
};

} // namespace

TEST(WatchedSeatChat, TheWatchedRobotsWordsStandUnderItsNickname)
{
    TalkingTable w;
    ASSERT_TRUE(w.Start());
    ASSERT_TRUE(w.c.game.WatchMode);
    bool played = false; // the watched robot's emoticon, beside the watched seat
    ASSERT_TRUE(w.RunUntil(
        [&] {
            played = played || w.c.chat.EmoticonIds[0] != 0;
            return w.WatchedSaid("a line") && w.WatchedSaid("a phrase") && w.WatchedSaid("an emoticon") &&
                   w.AllTaken();
        },
        120000))
        << "hands ended " << w.server.handsEnded;
    ASSERT_TRUE(w.Sound()) << w.t.dialogs.texts.join('|').toStdString();
    EXPECT_TRUE(played);

    const QString nickname = w.c.game.UserInfos[0].Nickname;
    ASSERT_FALSE(nickname.isEmpty());
    const QStringList history = w.History();
    const QString said = nickname + QStringLiteral("说道: ");
    // Its typed line and its quick phrase.
    const QStringList lines = {QStringLiteral("这把牌不错"), QStringLiteral("该我了吧"), QStringLiteral("今天手气一般"),
                               QStringLiteral("大家慢慢打")};
    const QStringList phrases = {QStringLiteral("谢谢"), QStringLiteral("厉害"), QStringLiteral("加油"),
                                 QStringLiteral("再见")};
    const auto saidOneOf = [&](const QStringList& words) {
        return std::any_of(words.begin(), words.end(), [&](const QString& word) { return history.contains(said + word); });
    };
    EXPECT_TRUE(saidOneOf(lines)) << history.join('\n').toStdString();
    EXPECT_TRUE(saidOneOf(phrases)) << history.join('\n').toStdString();
    for (const QString& line : history) {
        EXPECT_FALSE(line.startsWith(QStringLiteral("你"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("消耗50金币"))) << line.toStdString();
    }
}
