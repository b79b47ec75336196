#pragma once

// A client with the program's plug-in loader and the logging plug-in, driven
// by frames through its socket and by the program's timers on the fake
// clock, for the tests of the prop plug-in's calls and of the hand's end
// with it.

#include "core/scheduler.h"
#include "dispatch/table_fixture.h"
#include "platform/lobby_link.h"
#include "platform/prop_plugin_loader.h"
#include "results/hand_archive.h"
#include "results/result_forms.h"
#include "rewards/prop_pump.h"
#include "session/startup.h"
#include "support/hand_sheet.h"
#include "support/mouse.h"
#include "support/program_clock.h"
#include "window/main_form.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace rewards_test {

using protocol::GameFrame;
using testing_support::Bytes;
using testing_support::User;

// A client started as the lobby starts it, with the program's plug-in
// loader and the logging plug-in in its folder, logged in to a server the
// test plays, and the program's timers run on the fake clock.
struct Table {
    testing_support::FakeClock clock;
    testing_support::RecordingProcess process;
    testing_support::RecordingDialogs dialogs;
    testing_support::FakeTcpLink tcp;
    testing_support::FakeLobbyLink lobby;
    platform::InstanceLock instance{testing_support::TestClient::UniqueLockName()};
    testing_support::RecordingSoundDevice sound;
    testing_support::FakeWebPanels web;
    testing_support::RecordingShell shell;
    testing_support::FakeUdpLink udp;
    platform::LibraryPropPluginLoader plugins;
    testing_support::FakeHttpGet http;
    Client client{{clock, process, dialogs, tcp, lobby, instance, sound, web, shell, udp, plugins}};
    Client& c = client;
    window::MainForm& f = *client.MainForm;
    testing_support::ProgramClock programClock{client, clock};
    QTemporaryDir logFolder;
    QString logPath = QDir(logFolder.path()).filePath(QStringLiteral("calls.log"));
    // The data folder, where the hand archive goes.
    QTemporaryDir dataFolder;
    const bool allowPlugin;

    // plugin: the table's user records allow the plug-in; without it the
    // client plays as one whose table has none.
    explicit Table(bool plugin = true) : allowPlugin(plugin)
    {
        qputenv("MJ_PROP_PLUGIN_LOG", logPath.toLocal8Bit());
        qputenv("MJ_PROP_PLUGIN_STEPS", "50,2");
        c.plat.http = &http;
        c.core.DataPath = dataFolder.path();
        c.core.LobbyTitle = lobby.title;
        c.core.AppPath = QStringLiteral(MJ_LOGGING_PLUGIN_FOLDER);
        // Field 14 allows the plug-in.
        EXPECT_TRUE(session::Form_Load(
            c, QStringLiteral("alice$secret$127.0.0.1$7000$上海$0$$0$$$0$Lobby$Table$1$0$"), QSize(1280, 1024)));
        lobby.title = c.core.LobbyTitle; // the main lobby's, after start-up
        // The timers this table steps on its clock fire only there: a slow
        // run (a sanitizer build on a busy machine) lets real time pass
        // during the events a click or a wait runs, and their real
        // timeouts would step them once more in between.
        for (platform::Timer* timer : {f.TimerBong, f.TimerKeepAlive, f.TimerProp})
            timer->blockSignals(true);
        f.move(40, 30);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&f));
        tcp.state = platform::TcpLink::Connected;
        EXPECT_TRUE(RunUntil([this] { return tcp.FramesSent(protocol::CmdLogin) == 1; }, 2000));
        Receive(dispatch_test::LoginReplyFrame(protocol::LoginAccepted));
        EXPECT_EQ(f.Sysmsg[0]->List(0), QStringLiteral("连接服务器成功！"));
        // A wait of the client's lets the program's timers run, as the event
        // loop does: the ticks (and the plug-in's pump) run during the
        // boxes' flights and the pauses of the round.
        clock.onEvents = [this] { Step(); };
    }
    ~Table()
    {
        clock.onEvents = nullptr;
        f.hide();
        qunsetenv("MJ_PROP_PLUGIN_LOG");
        qunsetenv("MJ_PROP_PLUGIN_STEPS");
    }

    // One step of the program's clock: its 50 ms tick, the keep-alive and
    // reconnect timers, and the plug-in's own timer (the treasure boxes'
    // result steps), each when its interval has passed.
    void Step()
    {
        programClock.Run(testing_support::ProgramClock::kStepMs);
        platform::Timer& prop = *f.TimerProp;
        if (!prop.Enabled()) {
            propWaited_ = 0;
            return;
        }
        propWaited_ += testing_support::ProgramClock::kStepMs;
        if (propWaited_ >= prop.interval()) {
            propWaited_ = 0;
            rewards::TimerProp_Timer(c);
        }
    }
    void Run(int ms)
    {
        for (int passed = 0; passed < ms; passed += testing_support::ProgramClock::kStepMs)
            Step();
    }
    bool RunUntil(const std::function<bool()>& done, int limitMs)
    {
        for (int passed = 0; !done(); passed += testing_support::ProgramClock::kStepMs) {
            if (passed >= limitMs)
                return false;
            Step();
        }
        return true;
    }

    // The server sends the frames; the ticks read them all.
    void Receive(std::initializer_list<GameFrame> frames)
    {
        for (const GameFrame& frame : frames)
            tcp.Arrive(Bytes(frame));
        EXPECT_TRUE(RunUntil([this] { return tcp.incoming.isEmpty() && !c.core.RecvRing.HasFrame(); }, 10000));
    }
    void Receive(const GameFrame& frame) { Receive({frame}); }

    void SeatNames()
    {
        for (int i = 0; i < 4; ++i)
            Receive(testing_support::SeatNameFrame(1 << i, users[static_cast<std::size_t>(i)].account));
    }
    // A user record that allows the plug-in (the first one starts it), or
    // at a table without it one that says there is none.
    GameFrame Record(int i) const
    {
        GameFrame frame = testing_support::UserFrame(users[static_cast<std::size_t>(i)]);
        frame[protocol::user_info_byte::NoPlugin] = allowPlugin ? 0 : 1;
        return frame;
    }
    // The records from the i-th on; then the table's keep-alive is on, as a
    // logged-in client at a table has it.
    void Records(int first = 0)
    {
        for (int i = first; i < 4; ++i)
            Receive(Record(i));
        f.TimerKeepAlive->SetEnabled(true);
    }
    // The four seats' names, then their user records.
    void Seat()
    {
        SeatNames();
        Records();
    }

    // A drawn hand as the table server ends it: the four seat results
    // without amounts, then the sixteen settlement frames.
    void DrawnHand()
    {
        DrawnSeatResults();
        DrawnSettlement();
    }
    // The four seat results of a drawn hand: no amounts.
    void DrawnSeatResults()
    {
        for (int bit : {1, 2, 4, 8})
            Receive(testing_support::SeatResultFrame(bit, 0, 1, 0, QStringLiteral("流局")));
    }
    // The sixteen settlement frames of a drawn hand, seat by seat: no
    // amounts, alice (bit 1) the banker (row 9), the base stake 10 (row 11)
    // in coins (row 13), no seat's amount below 0 (row 14).
    void DrawnSettlement()
    {
        for (int bit : {1, 2, 4, 8}) {
            const std::array<std::array<int, 4>, 4> rows{
                {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, bit == 1 ? 1 : 0, 0, 10}, {0, 1, 1, 0}}};
            for (int k = 0; k < 4; ++k)
                Receive(testing_support::SettlementFrame(bit, k, rows[static_cast<std::size_t>(k)]));
        }
    }
    // A hand with a winner: the four seat results, alice's gain of 40, and
    // the sixteen settlement frames.
    void SettledHand()
    {
        for (int bit : {1, 2, 4, 8})
            Receive(testing_support::SeatResultFrame(bit, bit == 1 ? 40 : 0, 1, bit == 1 ? 1 : 0));
        for (int k = 0; k < 4; ++k)
            for (int bit : {1, 2, 4, 8})
                Receive(testing_support::SettlementFrame(bit, k, {0, 0, 0, 0}, bit == 1 ? 40 : 0, bit == 1));
    }
    // Bob's self-drawn win of 30 against 10 from each other seat, alice
    // (bit 1) the banker: the four seat results and the sixteen settlement
    // frames.
    void BobWinsSelfDrawn()
    {
        for (int bit : {1, 2, 4, 8})
            Receive(testing_support::SeatResultFrame(bit, bit == 2 ? 30 : 10, bit == 2 ? 1 : 0, bit == 2 ? 3 : 253,
                                                     QStringLiteral("自摸")));
        for (int bit : {1, 2, 4, 8}) {
            const bool winner = bit == 2;
            // Rows 0-15 four at a time: the win type, a hard win and the
            // self-draw (rows 5, 10), the banker (row 9), the base stake
            // (row 11) and coins (row 13).
            const std::array<std::array<int, 4>, 4> rows{{{winner ? 1 : 0, 0, 0, 0},
                                                          {0, winner ? 1 : 0, 0, 0},
                                                          {0, bit == 1 ? 1 : 0, winner ? 1 : 0, 10},
                                                          {0, 1, 0, 0}}};
            for (int k = 0; k < 4; ++k)
                Receive(testing_support::SettlementFrame(bit, k, rows[static_cast<std::size_t>(k)], winner ? 30 : 10,
                                                         winner, winner ? 30 : 10));
        }
    }
    // A hand whose prop result the plug-in has: its score frame, then a
    // drawn hand; the next tick asks the plug-in for the result.
    void HandWithPropResult()
    {
        Receive(testing_support::ServerFrame(protocol::MsgPropPluginScore));
        DrawnHand();
    }
    // The other three seats say they are ready for the next hand, as robots
    // do at once: with every mark in, the client clears the table.
    void OthersReady()
    {
        for (int i = 1; i < 4; ++i)
            Receive(testing_support::ReadyFrame(users[static_cast<std::size_t>(i)].account));
    }
    // The local player's treasure boxes are offered.
    bool BoxesOffered()
    {
        return RunUntil([this] { return f.ImgProp.Exists(1) && f.ImgProp[1].Visible && f.ImgProp[1].Enabled; }, 1000);
    }
    // The player clicks a box; the pick runs once the click's own handler
    // has returned, when the events posted meanwhile run.
    void ClickBox() { QTest::mouseClick(f.pic1, Qt::LeftButton, {}, testing_support::CentreOf(f.ImgProp[1]), 20); }
    void PickBox()
    {
        ClickBox();
        QCoreApplication::processEvents();
    }

    // A spot of the table where no control lies.
    QPoint Cloth() const { return testing_support::ClothOf(*f.pic1); }

    QStringList Calls() const
    {
        QFile file(logPath);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // The frames sent so far of a kind, as they went out.
    std::vector<GameFrame> Sent(int kind) const
    {
        std::vector<GameFrame> out;
        for (qsizetype at = 0; at + protocol::kFrameSize <= tcp.sent.size(); at += protocol::kFrameSize) {
            GameFrame frame;
            std::memcpy(frame.data(), tcp.sent.constData() + at, protocol::kFrameSize);
            if (frame[protocol::frame_byte::Kind] == kind)
                out.push_back(frame);
        }
        return out;
    }
    // A ready (kind 16 with the ready mark in its last data word) went out.
    bool ReadySent() const
    {
        for (const GameFrame& frame : Sent(protocol::CmdReady))
            if (frame[protocol::frame_byte::Data + 7] == 1)
                return true;
        return false;
    }
    // The leave (kind 16 without the ready mark) went out.
    bool LeaveSent() const
    {
        for (const GameFrame& frame : Sent(protocol::CmdLeaveTable))
            if (frame[protocol::frame_byte::Data + 7] == 0)
                return true;
        return false;
    }

    // The hand's score sheet is shown.
    bool ScoreSheetShown() const
    {
        const results::ScoreForm* score = c.Score.IfMade();
        return score && score->Visible() && score->State[0]->ListCount() > 0;
    }
    bool FrameFailureShown() const
    {
        for (const QString& text : dialogs.texts)
            if (text.startsWith(QStringLiteral("fail control")))
                return true;
        return false;
    }

    // Carol's ready mark comes through the socket: the tick reads it and
    // shows her mark.
    bool ReadsAFrame()
    {
        f.OK[2].SetVisible(false);
        tcp.Arrive(Bytes(testing_support::ReadyFrame("carol")));
        return RunUntil([this] { return f.OK[2].Visible; }, 2000);
    }
    // Keep-alives go out, one every five seconds.
    int KeepAlivesIn(int ms)
    {
        tcp.sent.clear();
        Run(ms);
        return tcp.FramesSent(protocol::CmdKeepAlive);
    }

    const std::array<User, 4> users = dispatch_test::FourUsers(0);

private:
    int propWaited_ = 0;
};

// What the score window shows: the names over the columns, the eight lists
// and the colours of the four upper ones (not the avatars).
inline testing_support::HandSheet ScoreWindowSheet(const Table& t)
{
    testing_support::HandSheet s;
    const results::ScoreForm& score = *t.c.Score;
    for (int i = 0; i < 4; ++i)
        s.names[static_cast<std::size_t>(i)] = score.ID[i].Caption;
    for (int j = 0; j < 8; ++j) {
        const platform::ListBox& list = *score.State[static_cast<std::size_t>(j)];
        for (int k = 0; k < list.ListCount(); ++k)
            s.lists[static_cast<std::size_t>(j)] << list.List(k);
    }
    for (int k = 0; k < 4; ++k)
        s.colours[static_cast<std::size_t>(k)] =
            QString::number(results::ListForeColor(*score.State[static_cast<std::size_t>(k)]));
    return s;
}

// The hand archive's bytes; none when there is no archive.
inline QByteArray ArchiveBytes(const Table& t)
{
    QFile file(results::HandArchivePath(t.c));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The money labels of the four seats.
inline QStringList MoneyShown(const Table& t)
{
    QStringList out;
    for (int v = 0; v < 4; ++v)
        out << t.f.Cash[v].Caption;
    return out;
}

} // namespace rewards_test
