#pragma once

// The built client on a VNC screen of its own, started by the stand-in
// lobby, and where the player clicks on that screen.
#include "support/listening_port.h"
#include "support/mouse.h"
#include "support/processes.h"
#include "support/rfb_client.h"
#include "support/table_fixture.h"

#include "core/exit_windows.h"
#include "session/startup.h"
#include "window/layout.h"
#include "window/main_form.h"
#include "session/leaving.h"

#include <QPoint>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace testing_support {

// The client program of the tests that can run another build's: the one
// MJ_TEST_CLIENT names (with its files beside it, as a build folder has
// them), to see them fail on a client before a mend; otherwise the build's.
inline QString ClientUnderTest()
{
    const QString chosen = qEnvironmentVariable("MJ_TEST_CLIENT");
    return chosen.isEmpty() ? QStringLiteral(MJ_CLIENT_PROGRAM) : chosen;
}

// The stand-in lobby, owning the titles `lobbyTitle` and the main lobby's,
// starting the client program `client` with the command line `line` for a
// screen of `screen`.
inline std::unique_ptr<Program> LobbyWithClient(const QString& line, const QProcessEnvironment& env,
                                                const QString& lobbyTitle = QStringLiteral("E2E Lobby"),
                                                const QString& screen = QStringLiteral("1024x768"),
                                                const QString& client = QStringLiteral(MJ_CLIENT_PROGRAM))
{
    return std::make_unique<Program>(
        QStringLiteral(MJ_LOBBY_PROGRAM),
        QStringList{QStringLiteral("--title"), lobbyTitle, QStringLiteral("--title"), QStringLiteral("Olvenhall"),
                    QStringLiteral("--client"), client, QStringLiteral("--screen"), screen, QStringLiteral("--"), line},
        env);
}

// The platform of a client that draws on a VNC screen of `size`. The screen
// listens on a port the system picks as the client binds it (port 0), so
// that no other process can take it first, as it could take a port the
// test picked; VncScreenPort finds it.
inline QString VncPlatform(const QString& size = QStringLiteral("1024x768"))
{
    return QStringLiteral("vnc:size=%1:port=0").arg(size);
}

// The port of the VNC screen of the client with process id `pid`; 0 when
// it does not listen within the time.
inline int VncScreenPort(qint64 pid, int timeoutMs = 30000) { return WaitForListeningPort(pid, timeoutMs); }

// The process id of the client the stand-in lobby started, from its
// "started <pid>" line; 0 when the line did not come within the time.
inline qint64 StartedClientPid(Program& lobby, int timeoutMs = 30000)
{
    static const QRegularExpression started(QStringLiteral("^started (\\d+)$"));
    if (!WaitFor([&] { return LineIndex(lobby.Lines(), started) >= 0; }, timeoutMs))
        return 0;
    const QStringList lines = lobby.Lines();
    return started.match(lines[LineIndex(lines, started)]).captured(1).toLongLong();
}

// Connects `input` to the VNC screen of the client the stand-in lobby
// started (VncPlatform).
inline bool ConnectToTheClientsScreen(RfbInput& input, Program& lobby, int timeoutMs = 30000)
{
    const qint64 pid = StartedClientPid(lobby, timeoutMs);
    const int port = pid > 0 ? VncScreenPort(pid, timeoutMs) : 0;
    return port > 0 && input.Connect(port, timeoutMs);
}

// The lobby starting the client for alice at the table server's `port`; the
// client draws on a 1024 x 768 VNC screen (VncPlatform).
inline std::unique_ptr<Program> LobbyWithClientOnVnc(const QString& port, QProcessEnvironment env)
{
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), VncPlatform());
    return LobbyWithClient(QStringLiteral("alice$key$127.0.0.1$%1$本地$0$$0$$$0$E2E Lobby$Table$0$0$").arg(port), env);
}

// The lobby starting the client under test for alice at the table server's
// `port`, for a 1024 x 768 screen; field 11, whether the player is hosted.
inline std::unique_ptr<Program> LobbyWithAlice(const QString& port, bool hosted, const QProcessEnvironment& env)
{
    return LobbyWithClient(QStringLiteral("alice$key$127.0.0.1$%1$本地$0$$0$$$%2$E2E Lobby$Table$0$0$")
                               .arg(port, hosted ? QStringLiteral("1") : QStringLiteral("0")),
                           env, QStringLiteral("E2E Lobby"), QStringLiteral("1024x768"), ClientUnderTest());
}

// The table server's option that deals the preset game `name` of its
// presets folder; none for no name.
inline QStringList PresetOption(const char* name)
{
    if (!*name)
        return {};
    return {QStringLiteral("--preset"), QStringLiteral(TABLESERVER_PRESETS "/") + QString::fromLatin1(name)};
}

// The environment of a client whose files lie under `runtime`, drawing on
// a 1024 x 768 VNC screen of its own that nothing connects to, and printing
// what it shows the player (MJCLIENT_TRACE_SHOWN).
inline QProcessEnvironment TracingClientEnvironment(const QTemporaryDir& runtime)
{
    QProcessEnvironment env = IsolatedEnvironment(runtime);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), VncPlatform());
    env.insert(QStringLiteral("MJCLIENT_TRACE_SHOWN"), QStringLiteral("1"));
    return env;
}

// Lays out a probe's table window as the client lays it out on a screen of
// `screen`, with the play controls: the geometry the screen tests read.
inline void LayOutForScreen(TableClient& probe, QSize screen = QSize(1024, 768))
{
    session::SizeWindow(probe.c, screen);
    window::LayoutTableControls(probe.c);
    window::LayoutPlayControls(probe.c);
}

// Where the player clicks on a 1024 x 768 screen, taken from the client's
// own layout: the table window lies at the screen's corner.
struct TableSpots {
    QPoint start, exit, confirm; // the start button, the exit button, the exit window's confirm button
    QPoint noticeOk, noticeCancel; // the notice window's "leave now" and "after the hand"
};

inline TableSpots TableSpotsOnTheScreen()
{
    TableClient probe;
    session::SizeWindow(probe.c, QSize(1024, 768));
    window::LayoutTableControls(probe.c);
    const auto centre = [&](const platform::GraphicControl& b) { return probe.f.pic1->pos() + CentreOf(b); };
    TableSpots s;
    s.start = centre(probe.f.AnNiu[2]);
    s.exit = centre(probe.f.AnNiu[8]);
    session::OpenExitWindow(probe.c);
    const core::ExitForm& d = *probe.c.frmExit;
    s.confirm = d.pos() + d.pbCloseMe.PaintRect().center().toPoint();
    probe.c.frmExit->hide();
    core::ShowOtherExitWindow(probe.c, QStringLiteral("玩家机器人1,退出了游戏！游戏结束！"));
    const core::OtherExitForm& n = *probe.c.frmOtherExit;
    s.noticeOk = n.pos() + n.imgOK.PaintRect().center().toPoint();
    s.noticeCancel = n.pos() + n.imgCancel.PaintRect().center().toPoint();
    probe.c.frmOtherExit->hide();
    return s;
}

// What the client writes on its standard error when a frame fails it.
inline const QRegularExpression& ClientFailure()
{
    static const QRegularExpression failure(
        QStringLiteral("fail control|frame kind \\d+ failed|table failure in frame kind|deal animation failed"));
    return failure;
}

// The client the stand-in lobby started failed or ended.
inline bool ClientGone(Program& lobby)
{
    const QStringList lines = lobby.Lines();
    return LineIndex(lines, ClientFailure()) >= 0 || ClientEnded(lines);
}

// Waits for `done` unless the client is gone first: no wait goes on for it.
inline bool WaitWhileTheClientRuns(Program& lobby, const std::function<bool()>& done, int timeoutMs)
{
    return WaitFor([&] { return done() || ClientGone(lobby); }, timeoutMs) && done();
}

// The score sheets the server sent seat 0 from trace line `from` on; any
// frame refused or dropped there fails the test.
inline int SheetsWithNothingRefused(const QStringList& trace, int from)
{
    int sheets = 0;
    for (int i = from; i < trace.size(); ++i) {
        EXPECT_FALSE(trace[i].contains(QStringLiteral(" refused ")) || trace[i].contains(QStringLiteral("dropped")))
            << trace[i].toStdString();
        if (trace[i].startsWith(QStringLiteral("OUT seat=0 kind=17 ")))
            ++sheets;
    }
    return sheets;
}

// The trace of a whole hand at the table the client logged in to at trace
// line `login`: the game's start, the seating, the deal, the client's
// discard before the hand's end, and the score sheets with no frame
// refused or dropped.
inline void ExpectAWholeHandInTrace(const QStringList& trace, int login, const std::string& tail)
{
    const auto after = [&](const QString& pattern, int from) {
        return LineIndex(trace, QRegularExpression(pattern), from);
    };
    const int starts = after(QStringLiteral("^NOTE seat=- game starts"), login);
    ASSERT_GE(starts, 0) << tail;
    EXPECT_GE(after(QStringLiteral("^OUT seat=0 kind=3 "), starts), 0) << "no seating";
    const int deal = after(QStringLiteral("^OUT seat=0 kind=1 "), starts);
    ASSERT_GE(deal, 0) << "no deal";
    const int discard = after(QStringLiteral("^IN seat=0 kind=2 "), deal);
    EXPECT_GE(discard, 0) << "the client did not play its turn";
    const int end = after(QStringLiteral("^NOTE seat=\\d hand (won|drawn)"), deal);
    ASSERT_GE(end, 0);
    EXPECT_LT(discard, end);
    EXPECT_GE(SheetsWithNothingRefused(trace, login), 16);
}

} // namespace testing_support
