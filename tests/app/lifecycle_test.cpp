// The session's lifecycle over a built client: the start-up from the lobby's
// command line, the session reset, the ways of leaving a table and the ends
// of the two countdowns. For each of them one table of the steps it takes
// and what each step leaves behind. Before the run every step's row makes
// the client untidy where the step has something to undo, so a step left out
// fails its row; where a step reads or undoes what an earlier one set, the
// row shows the order too.

#include "support/drawn_table.h"
#include "support/engine_pages.h"
#include "support/fake_prop_plugin.h"
#include "support/frame_builder.h"
#include "support/mouse.h"
#include "support/table_parts.h"
#include "support/test_client.h"

#include "chat/speak_box.h"
#include "chat/talk_form.h"
#include "core/exit_windows.h"
#include "core/lobby.h"
#include "core/proxy.h"
#include "core/reconnect.h"
#include "core/rings.h"
#include "core/scheduler.h"
#include "session/leaving.h"
#include "session/session.h"
#include "session/startup.h"
#include "session/table_reset.h"
#include "input/main_buttons.h"
#include "match/match.h"
#include "platform/tcp_link.h"
#include "platform/web_panel_module.h"
#include "protocol/kinds.h"
#include "protocol/operations.h"
#include "results/hand_score.h"
#include "results/result_forms.h"
#include "window/main_form.h"
#include "window/notice_forms.h"
#include "window/pictures.h"
#include "window/sound.h"
#include "window/web_panels.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <utility>
#include <string>
#include <vector>

using namespace testing_support;
using protocol::GameFrame;

namespace {

const QSize kScreen(1280, 1024);
const QSize kSmallScreen(800, 600);
const QString kConnecting = QStringLiteral("正在连接服务器...");
const QString kMainLobby = QStringLiteral("Olvenhall");

// A lobby line: alice with her key, the server, the location, a direct
// connection, a proxy that is not used, play not hosted, the lobby's window,
// the table window's caption, the plug-in's switch and number.
QString Line(const QString& hosted = QStringLiteral("0"))
{
    return QStringLiteral("alice$secret$127.0.0.1$8000$上海$0$10.0.0.9$1080$puser$ppass$%1$Lobby$Table 7$0$42$")
        .arg(hosted);
}
// A spectator's line: five fields and the watched user's id.
const QString kWatchLine = QStringLiteral("alice$secret$127.0.0.1$8000$北京$123456");

// The ways through the lifecycle, one bit each, so that a row names the
// ones it belongs to.
enum Stage : unsigned {
    StartUp = 1u << 0,        // a player's line on a large screen
    HostedStartUp = 1u << 1,  // the same, hosted play
    WatchStartUp = 1u << 2,   // a spectator's line
    SmallStartUp = 1u << 3,   // a player's line on an 800 x 600 screen
    SessionReset = 1u << 4,   // the session reset alone
    LobbyLeave = 1u << 5,     // the lobby asks the client to leave (0x303)
    LobbyIdle = 1u << 6,      // the lobby tells the client to leave now (0x400)
    ExitWindow = 1u << 7,     // the player leaves through the exit window
    NoticeWindow = 1u << 8,   // a server notice, and its OK
    DecisionRunsOut = 1u << 9, // the player's own decision countdown reaches its end
    ReadyRunsOut = 1u << 10,   // the ready countdown between hands reaches its end
    StartButtonLeave = 1u << 11, // the game at the table cannot go on: the start button leads to the lobby
};
constexpr unsigned kStartUps = StartUp | HostedStartUp | WatchStartUp | SmallStartUp;
// The ways of leaving that tell the server.
constexpr unsigned kLeaving = LobbyLeave | LobbyIdle | ExitWindow | NoticeWindow;
// Every way back to the lobby.
constexpr unsigned kWaysBack = kLeaving | StartButtonLeave;
constexpr unsigned kResets = SessionReset | kWaysBack;
// The ways back that clear the table for the next one after the reset.
constexpr unsigned kClearing = ExitWindow | NoticeWindow | StartButtonLeave;

struct StageInfo {
    Stage stage;
    const char* name;
};
const StageInfo kStages[] = {
    {StartUp, "StartUp"},
    {HostedStartUp, "HostedStartUp"},
    {WatchStartUp, "WatchStartUp"},
    {SmallStartUp, "SmallStartUp"},
    {SessionReset, "SessionReset"},
    {LobbyLeave, "LobbyLeave"},
    {LobbyIdle, "LobbyIdle"},
    {ExitWindow, "ExitWindow"},
    {NoticeWindow, "NoticeWindow"},
    {DecisionRunsOut, "DecisionRunsOut"},
    {ReadyRunsOut, "ReadyRunsOut"},
    {StartButtonLeave, "StartButtonLeave"},
};
void PrintTo(const StageInfo& s, std::ostream* os) { *os << s.name; }

// The local player sits at seat index 2: seat bit 4.
constexpr uint8_t kOwnSeatBit = 4;
// The picture the start button shows while pressed.
constexpr int kStartPressed = 6;

// A client over the test doubles with a data folder of its own, and the
// stage it goes through.
struct Life {
    TestClient t;
    Client& c = t.client;
    window::MainForm& f = *t.client.MainForm;
    QTemporaryDir data;
    Stage stage;
    std::shared_ptr<FakePropPlugin> plugin = std::make_shared<FakePropPlugin>();
    bool started = false;      // what the start-up returned
    uint32_t msAtStart = 0;    // the fake clock when the stage began
    uint32_t msAtLastStep = 0; // ... when its last step (the click, the reset) began

    // The advertisement the table's login reply names.
    QByteArray ad = "http://ads.example/table";

    explicit Life(Stage s) : stage(s) { Init(); }
    // The same over the given web panels.
    Life(Stage s, platform::WebPanels& panels) : t(panels), stage(s) { Init(); }
    void Init()
    {
        c.core.DataPath = data.path();
        c.core.LobbyTitle.clear();
    }

    bool Is(unsigned stages) const { return (stage & stages) != 0; }
    QString Archive() const { return data.filePath(QStringLiteral("info.zq")); }

    void Tick() { core::TimerBong_Timer(c); }
    // A frame from the server: it arrives on the socket and the scheduler
    // takes it from the receive ring.
    void Serve(const GameFrame& frame)
    {
        t.tcp.Arrive(Bytes(frame));
        for (int i = 0; i < 8 && c.core.RecvRing.HasFrame(); ++i)
            Tick();
    }
    // The frames written to the socket since the last look.
    std::vector<GameFrame> Sent()
    {
        std::vector<GameFrame> out;
        for (qsizetype at = 0; at + protocol::kFrameSize <= t.tcp.sent.size(); at += protocol::kFrameSize) {
            GameFrame frame;
            std::memcpy(frame.data(), t.tcp.sent.constData() + at, protocol::kFrameSize);
            out.push_back(frame);
        }
        t.tcp.sent.clear();
        return out;
    }
    // Ticks until what the client queued has gone out.
    void Flush()
    {
        for (int i = 0; i < 8 && c.core.SendRing.HasFrame(); ++i)
            Tick();
    }

    // Started from a player's line, connected, logged in and seated with
    // three other players; the lobby's main window answers to the title the
    // start-up gave it.
    void SitDown()
    {
        ASSERT_TRUE(session::Form_Load(c, Line(), kScreen));
        t.lobby.title = kMainLobby;
        Join();
    }

    // The connection made stands: the login goes out and the server
    // accepts it.
    void LogIn()
    {
        t.tcp.state = platform::TcpLink::Connected;
        for (int i = 0; i < 8 && t.tcp.sent.isEmpty(); ++i)
            Tick();
        const std::vector<GameFrame> login = Sent();
        ASSERT_EQ(login.size(), 1u);
        ASSERT_EQ(login[0][3], protocol::CmdLogin);
        Serve(LoginReplyFrame(1, 0, 8, ad));
        ASSERT_EQ(c.game.InputEnabled, -1);
    }

    // Logged in, and seated by the server at seat index 2 with three others.
    void Join()
    {
        LogIn();
        if (::testing::Test::HasFatalFailure())
            return;
        const char* const accounts[4] = {"carol", "dave", "alice", "bob"};
        const char* const nicks[4] = {"卡罗尔", "戴夫", "爱丽丝", "鲍勃"};
        for (int i = 0; i < 4; ++i)
            Serve(SeatNameFrame(1 << i, accounts[i]));
        for (int i = 0; i < 4; ++i) {
            User u;
            u.seat = accounts[i] == QByteArrayLiteral("alice") ? protocol::kOwnRecordSeat : 1 << i;
            u.account = accounts[i];
            u.nickname = QString::fromUtf8(nicks[i]);
            u.vip = 2;
            Serve(UserFrame(u));
        }
        ASSERT_EQ(c.game.Players[0].SeatBit, kOwnSeatBit);
        Flush();
        Sent();
        t.lobby.commands.clear();
        t.lobby.posted.clear();
    }

    // What comes before the stage's last step: the exit window opened, the
    // server's notice shown (and the leave frame it sends).
    void Prepare()
    {
        msAtStart = t.clock.ms;
        if (stage == ExitWindow) {
            // The title bar's close picture opens the exit window.
            f.Imgclose[0].Click();
            ASSERT_TRUE(c.frmExit->Visible());
        } else if (stage == NoticeWindow) {
            GameFrame notice = Frame(protocol::MsgServerNotice);
            PutGbk(notice, protocol::server_notice_byte::Text,
                   QStringLiteral("您的金币不够，请更换房间或充值后继续游戏！"));
            Serve(notice);
            ASSERT_TRUE(c.frmOtherExit->Visible());
        } else if (stage == StartButtonLeave) {
            // Another player's leaving ended the game at this table.
            c.core.LeaveAfterHand = true;
        }
    }

    // Runs the stage's procedure the way the client meets it.
    void Run()
    {
        msAtLastStep = t.clock.ms;
        switch (stage) {
        case StartUp:
        case HostedStartUp:
            started = session::Form_Load(c, Line(stage == HostedStartUp ? QStringLiteral("1") : QStringLiteral("0")),
                                      kScreen);
            break;
        case WatchStartUp: started = session::Form_Load(c, kWatchLine, kScreen); break;
        case SmallStartUp: started = session::Form_Load(c, Line(), kSmallScreen); break;
        case SessionReset: session::ResetSession(c); break;
        case LobbyLeave: t.lobby.Send(core::LobbyMsgLeave); break;
        case LobbyIdle: t.lobby.Send(core::LobbyMsgIdle); break;
        case ExitWindow: c.frmExit->pbCloseMe.Click(); break;
        case NoticeWindow: c.frmOtherExit->imgOK.Click(); break;
        case StartButtonLeave: f.AnNiu[2].Click(); break;
        case DecisionRunsOut:
        case ReadyRunsOut:
            t.clock.Advance(1000);
            Tick();
            Flush();
            break;
        }
    }
};

// A frame's header word i, high byte first.
int WordOf(const GameFrame& f, int i)
{
    return f[static_cast<std::size_t>(8 + 2 * i)] << 8 | f[static_cast<std::size_t>(9 + 2 * i)];
}

// One step: the stages it belongs to, what it leaves behind, how the client
// is made untidy for it before the run (may be empty), and the check. An
// early step's untidiness comes before all of the stage, the others' just
// before its last step (the exit window's button, the notice's OK).
struct Step {
    unsigned stages;
    const char* leaves;
    std::function<void(Life&)> untidy;
    std::function<void(Life&)> check;
    bool early = false;
};

// Another seat's view, whose records the checks read.
constexpr int kOther = 1;

const std::vector<Step>& Steps()
{
    static const std::vector<Step> steps = {
        // ---- the start-up ------------------------------------------------------
        {kStartUps, "the start-up runs through",
         nullptr,
         [](Life& l) {
             EXPECT_TRUE(l.started);
             EXPECT_FALSE(l.t.process.ended);
             EXPECT_TRUE(l.t.dialogs.texts.isEmpty());
         }},
        {kStartUps, "the frame rings emptied",
         [](Life& l) {
             const GameFrame frame = Frame(protocol::MsgDraw);
             l.c.core.RecvRing.Append(frame.data(), protocol::kFrameSize);
             l.c.core.SendRing.Append(frame.data(), protocol::kFrameSize);
         },
         [](Life& l) {
             EXPECT_FALSE(l.c.core.RecvRing.HasFrame());
             EXPECT_FALSE(l.c.core.SendRing.HasFrame());
         }},
        {kStartUps, "the hand archive of an earlier run deleted",
         [](Life& l) {
             QFile archive(l.Archive());
             ASSERT_TRUE(archive.open(QIODevice::WriteOnly));
         },
         [](Life& l) { EXPECT_FALSE(QFile::exists(l.Archive())); }},
        {kStartUps, "hover on, the keep-alive hold off; hosted play and the countdown's start as the line says",
         [](Life& l) {
             l.c.game.HoverEnabled = 0;
             l.c.game.AutoPlay = 5;
             l.c.game.CountdownStart = 5;
             l.c.core.KeepAliveHold = true;
         },
         [](Life& l) {
             const bool hosted = l.stage == HostedStartUp;
             EXPECT_EQ(l.c.game.HoverEnabled, -1);
             EXPECT_FALSE(l.c.core.KeepAliveHold);
             // Hosted play is set after the defaults, not overwritten by them.
             EXPECT_EQ(l.c.game.AutoPlay, hosted ? -1 : 0);
             EXPECT_EQ(l.c.game.CountdownStart, hosted ? 2 : 8);
         }},
        {kStartUps, "the second web panel hidden, the window's chrome normal, no web error",
         [](Life& l) {
             l.c.window.WebBrowser2Panel.Shown = -1;
             l.f.WebBrowser2->show();
             l.c.window.ChromeNormal = 0;
             l.c.window.WebNavError = -1;
         },
         [](Life& l) {
             EXPECT_EQ(l.c.window.WebBrowser2Panel.Shown, 0);
             EXPECT_TRUE(l.f.WebBrowser2->isHidden());
             EXPECT_EQ(l.c.window.ChromeNormal, -1);
             EXPECT_EQ(l.c.window.WebNavError, 0);
         }},
        {kStartUps, "the window fitted to the screen and the layout's scale fixed",
         [](Life& l) { l.c.game.ScaleX = l.c.game.ScaleY = 0.5f; },
         [](Life& l) {
             const bool small = l.stage == SmallStartUp;
             EXPECT_EQ(l.f.size(), small ? QSize(800, 600) : QSize(1040, 796));
             EXPECT_EQ(l.c.game.ScaleX, small ? 0.78125f : 1.0f);
             EXPECT_EQ(l.c.game.ScaleY, small ? 0.78125f : 1.0f);
         }},
        {kStartUps,
         "the scheduler's tasks off and the watch counter at 0, then the login task and the timer on for the "
         "direct connection",
         [](Life& l) {
             core::CoreState& s = l.c.core;
             for (core::SchedTask* task : {&s.SchedSend, &s.SchedReceive, &s.SchedLogin, &s.SchedBlink, &s.SchedWatch,
                                           &s.SchedDecision, &s.SchedReady})
                 task->Start();
             s.SchedWatch.Count = 9;
             s.SchedLogin.Count = 9;
         },
         [](Life& l) {
             const core::CoreState& s = l.c.core;
             for (const core::SchedTask* task :
                  {&s.SchedSend, &s.SchedReceive, &s.SchedBlink, &s.SchedWatch, &s.SchedDecision, &s.SchedReady})
                 EXPECT_FALSE(task->On);
             EXPECT_EQ(s.SchedWatch.Count, 0);
             EXPECT_TRUE(s.SchedLogin.On);
             EXPECT_EQ(s.SchedLogin.Count, 0);
             EXPECT_TRUE(l.f.TimerBong->Enabled());
         }},
        {kStartUps, "chat allowed; no speech shown, no login pending; bubbles left as they were",
         [](Life& l) {
             l.c.chat.ChatAllowed = 0;
             l.c.chat.BubblesAllowed = 0;
             l.c.game.SpeakShown = -1;
             l.c.core.LoginPending = true;
         },
         [](Life& l) {
             EXPECT_EQ(l.c.chat.ChatAllowed, -1);
             EXPECT_EQ(l.c.chat.BubblesAllowed, 0);
             EXPECT_EQ(l.c.game.SpeakShown, 0);
             EXPECT_FALSE(l.c.core.LoginPending);
         }},
        {kStartUps, "sound on: the device opened and the background music asked for",
         [](Life& l) {
             window::SoundState& s = l.c.window.Sound;
             s.MusicOn = s.EffectsOn = s.SoundOn = 0;
         },
         [](Life& l) {
             const window::SoundState& s = l.c.window.Sound;
             EXPECT_EQ(s.MusicOn, -1);
             EXPECT_EQ(s.EffectsOn, -1);
             EXPECT_EQ(s.SoundOn, -1);
             EXPECT_EQ(l.t.sound.opens, 1);
             EXPECT_TRUE(s.SoundFiles[window::SoundMusic].endsWith(QStringLiteral("majiang.wav")));
             EXPECT_EQ(l.t.sound.createRequests, 1);
         }},
        {kStartUps, "reconnect disarmed, the other seats' names forgotten, the seat-change show off with its captions",
         [](Life& l) {
             l.c.core.ReconnectArmed = true;
             l.c.game.OtherSeatNames = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                        QStringLiteral("d")};
             l.c.window.ShuffleStep = 3;
             l.c.window.ShuffleFlagA = -1;
             l.c.window.ShuffleShowOn = -1;
             l.c.window.ShuffleLabelOn = -1;
             l.f.TimerShuffle->SetEnabled(true);
             l.f.LblShuffle.SetVisible(true);
             l.f.ImgShuffle.SetVisible(true);
         },
         [](Life& l) {
             EXPECT_FALSE(l.c.core.ReconnectArmed);
             // The table's state is new as a whole: no seat's name is left.
             EXPECT_EQ(l.c.game.OtherSeatNames, (std::array<QString, 4>{}));
             EXPECT_EQ(l.c.window.ShuffleStep, 0);
             EXPECT_EQ(l.c.window.ShuffleFlagA, 0);
             EXPECT_EQ(l.c.window.ShuffleShowOn, 0);
             EXPECT_EQ(l.c.window.ShuffleLabelOn, 0);
             EXPECT_FALSE(l.f.TimerShuffle->Enabled());
             EXPECT_FALSE(l.f.LblShuffle.Visible);
             EXPECT_FALSE(l.f.ImgShuffle.Visible);
             EXPECT_EQ(l.c.window.ShuffleCaptions,
                       (std::array<QString, 4>{QStringLiteral("正在随机换座中.."), QStringLiteral("正在随机换座中..."),
                                               QStringLiteral("正在随机换座中...."),
                                               QStringLiteral("正在随机换座中.....")}));
         }},
        {kStartUps, "no table cleared, nobody seated, no hand started, no button clicked",
         [](Life& l) {
             l.c.game.TableCleared = -1;
             l.c.game.SeatedCount = 3;
             l.c.game.HandStartedFlag = 1;
             l.c.game.AnNiuClicked = -1;
         },
         [](Life& l) {
             EXPECT_EQ(l.c.game.TableCleared, 0);
             EXPECT_EQ(l.c.game.SeatedCount, 0);
             EXPECT_EQ(l.c.game.HandStartedFlag, 0);
             EXPECT_EQ(l.c.game.AnNiuClicked, 0);
         }},
        {kStartUps, "the picture tables filled and the table laid out at the scale",
         [](Life& l) {
             l.c.game.PicIds = {};
             l.c.game.LayoutInProgress = -1;
             l.f.Picture_ani[0]->move(0, 0);
             l.f.imgPiZi[0].SetVisible(true);
         },
         [](Life& l) {
             EXPECT_EQ(l.c.game.LayoutInProgress, 0);
             EXPECT_FALSE(l.c.game.PicIds.AnNiuPicIds[kStartPressed].isEmpty());
             // The animations' spot, laid out after the window's scale was fixed.
             EXPECT_EQ(l.f.Picture_ani[0]->pos(), l.stage == SmallStartUp ? QPoint(358, 289) : QPoint(458, 370));
             EXPECT_FALSE(l.f.imgPiZi[0].Visible);
         }},
        {kStartUps, "the round before the first one (a spectator's at 0), no deferred purchase, no last discard",
         [](Life& l) {
             l.c.game.RoundNo = 5;
             l.c.rewards.DeferredBuyOn = -1;
             l.c.rewards.DeferredBuy = 7;
             l.c.rewards.BuyDeferred = -1;
             l.c.table.LastDiscardImage = 7;
             l.c.table.PrevDiscardImage = 8;
         },
         [](Life& l) {
             EXPECT_EQ(l.c.game.RoundNo, l.stage == WatchStartUp ? 0 : -1);
             EXPECT_EQ(l.c.rewards.DeferredBuyOn, 0);
             EXPECT_EQ(l.c.rewards.DeferredBuy, 0);
             EXPECT_EQ(l.c.rewards.BuyDeferred, 0);
             EXPECT_EQ(l.c.table.LastDiscardImage, -1);
             EXPECT_EQ(l.c.table.PrevDiscardImage, -1);
         }},
        {kStartUps, "the match state made anew, the room's match mode that of the match id (none: 0)",
         [](Life& l) {
             l.c.match.MatchInstances.resize(3);
             l.c.match.RoomMatchMode = 3;
         },
         [](Life& l) {
             EXPECT_EQ(l.c.match.MatchInstances.size(), 1u);
             EXPECT_EQ(l.c.match.RoomMatchMode, match::GetMatchMode(l.c, 0));
             EXPECT_LT(l.c.match.RoomMatchMode, 2); // no match room
         }},
        {kStartUps, "the chip panel set up: the purchase panel closed, the strip at its place for the scale",
         [](Life& l) { l.c.rewards.Bets.Pic_buy->show(); },
         [](Life& l) {
             EXPECT_TRUE(l.c.rewards.Bets.Pic_buy->isHidden());
             EXPECT_EQ(l.c.rewards.Bets.Pic_prize->pos(),
                       l.stage == SmallStartUp ? QPoint(81, 511) : QPoint(104, 654));
         }},
        {kStartUps, "the command line read",
         [](Life& l) { l.c.game.Players[0].Name = "old"; },
         [](Life& l) {
             const bool watch = l.stage == WatchStartUp;
             EXPECT_EQ(l.c.game.WatchMode != 0, watch);
             EXPECT_EQ(l.c.game.Players[0].Name, QByteArray("alice"));
             EXPECT_EQ(l.c.core.UserName, QByteArray("alice"));
             EXPECT_EQ(l.c.services.GmUserName, QByteArray("alice"));
             EXPECT_EQ(l.c.services.GmAccount, QByteArray("alice"));
             EXPECT_EQ(l.c.core.UserKey, QByteArray("secret"));
             EXPECT_EQ(l.c.core.ServerHost, QStringLiteral("127.0.0.1"));
             EXPECT_EQ(l.c.core.ServerPort, 8000);
             EXPECT_EQ(l.f.Location.Caption, watch ? QStringLiteral("北京") : QStringLiteral("上海"));
             EXPECT_EQ(l.c.core.ConnectMode, 0);
             if (watch) {
                 EXPECT_EQ(l.c.game.UserInfos[0].UserId, 123456);
             } else {
                 EXPECT_EQ(l.c.core.ProxyHost, QStringLiteral("10.0.0.9"));
                 EXPECT_EQ(l.c.core.CmdLineField15, 42);
             }
         }},
        {kStartUps, "the table's look for a room without matches",
         [](Life& l) {
             l.f.pic_matchinfo->show();
             l.f.lbl_score[kOther].SetVisible(true);
             l.f.Cash[kOther].SetVisible(false);
         },
         [](Life& l) {
             EXPECT_TRUE(l.f.pic_matchinfo->isHidden());
             EXPECT_FALSE(l.f.lbl_score[kOther].Visible);
             EXPECT_TRUE(l.f.Cash[kOther].Visible);
             EXPECT_FALSE(l.c.rewards.Bets.Pic_prize->isHidden());
         }},
        {kStartUps, "the first system box says the connection is being made, and only that",
         [](Life& l) { l.f.Sysmsg[0]->AddItem(QStringLiteral("old line")); },
         [](Life& l) {
             ASSERT_EQ(l.f.Sysmsg[0]->ListCount(), 1);
             EXPECT_EQ(l.f.Sysmsg[0]->List(0), kConnecting);
         }},
        {kStartUps, "the login frame built from the name and the key, for a direct connection",
         [](Life& l) {
             l.c.core.LoginFrame.fill(0xAA);
             l.c.core.DirectConnection = false;
         },
         [](Life& l) {
             GameFrame expected{};
             expected[3] = protocol::CmdLogin;
             expected[14] = 1;
             std::memcpy(expected.data() + 16, "alice", 5);
             std::memcpy(expected.data() + 32, "secret", 6);
             EXPECT_EQ(l.c.core.LoginFrame, expected);
             EXPECT_TRUE(l.c.core.DirectConnection);
         }},
        {kStartUps, "the connection to the server under way",
         nullptr,
         [](Life& l) {
             EXPECT_EQ(l.t.tcp.connects, 1);
             EXPECT_EQ(l.t.tcp.host, QStringLiteral("127.0.0.1"));
             EXPECT_EQ(l.t.tcp.port, 8000);
         }},
        {StartUp | HostedStartUp | SmallStartUp,
         "the lobby's window restored by the title the line names, before the title of the lobby's main window "
         "takes its place (not when hosted)",
         nullptr,
         [](Life& l) {
             const bool hosted = l.stage == HostedStartUp;
             EXPECT_EQ(l.t.lobby.commands, std::vector<uint32_t>{platform::LobbyLink::kScRestore});
             EXPECT_EQ(l.c.core.LobbyTitle, hosted ? QStringLiteral("Lobby") : kMainLobby);
             if (hosted) {
                 EXPECT_EQ(l.f.windowTitle(), QStringLiteral("Table 7"));
             }
         }},
        {WatchStartUp, "a spectator's line names no lobby window: none is restored",
         nullptr,
         [](Life& l) {
             EXPECT_TRUE(l.t.lobby.commands.empty());
             EXPECT_EQ(l.c.core.LobbyTitle, kMainLobby);
         }},
        {kStartUps, "the table window shown", nullptr, [](Life& l) { EXPECT_TRUE(l.f.isVisible()); }},
        {kStartUps, "the play controls laid out with the service channel, the jade task set up at the scale",
         [](Life& l) {
             l.c.rewards.JadeRewardActive = -1;
             l.c.rewards.JadeShowTick = 9;
             l.c.rewards.JadeShowing = -1;
             l.c.rewards.LotteryPending = -1;
             l.c.results.ScorePending = -1;
             l.f.Pic_Jadetask->setGeometry(0, 0, 10, 10);
         },
         [](Life& l) {
             EXPECT_TRUE(l.t.udp.IsBound());
             EXPECT_TRUE(l.c.services.GmChannelUp);
             EXPECT_EQ(l.c.rewards.JadeRewardActive, 0);
             EXPECT_EQ(l.c.rewards.JadeShowTick, 0u);
             EXPECT_EQ(l.c.rewards.JadeShowing, 0);
             EXPECT_EQ(l.c.rewards.LotteryPending, 0);
             EXPECT_EQ(l.c.results.ScorePending, 0);
             EXPECT_EQ(l.f.Pic_Jadetask->pos(), l.stage == SmallStartUp ? QPoint(531, 69) : QPoint(680, 88));
             EXPECT_TRUE(l.f.Pic_Jadetask->isHidden());
         }},
        {kStartUps, "no seat bit of the player's own yet, no quick leave, no leave after the hand",
         [](Life& l) {
             l.c.game.Players[0].SeatBit = kOwnSeatBit;
             l.c.core.QuickLeave = true;
             l.c.core.LeaveAfterHand = true;
         },
         [](Life& l) {
             EXPECT_EQ(l.c.game.Players[0].SeatBit, 0);
             EXPECT_FALSE(l.c.core.QuickLeave);
             EXPECT_FALSE(l.c.core.LeaveAfterHand);
         }},
        // Last of the start-up's rows: it asks the table window something.
        {kStartUps, "the lobby's messages reach the table window",
         nullptr,
         [](Life& l) {
             l.t.lobby.title = l.c.core.LobbyTitle;
             l.t.lobby.Send(core::LobbyMsgInGame);
             EXPECT_EQ(l.t.lobby.posted, std::vector<uint32_t>{core::LobbyMsgIdle});
         }},

        // ---- the session reset, alone and as each way of leaving runs it -------
        {kResets, "out of the game, the start button pressed, round 0",
         [](Life& l) {
             // The lobby's leave request waits while a hand is played.
             if (!l.Is(LobbyLeave))
                 l.c.game.InGame = -1;
             l.c.game.AnNiuPressed[2] = 0;
             l.c.game.RoundNo = 3;
         },
         [](Life& l) {
             EXPECT_EQ(l.c.game.InGame, 0);
             EXPECT_EQ(l.c.game.AnNiuPressed[2], -1);
             EXPECT_EQ(l.c.game.RoundNo, 0);
         }},
        {kResets, "the scheduler's tasks off, the emoticon limit cleared",
         [](Life& l) {
             core::CoreState& s = l.c.core;
             for (core::SchedTask* task : {&s.SchedSend, &s.SchedReceive, &s.SchedLogin, &s.SchedBlink, &s.SchedWatch,
                                           &s.SchedDecision, &s.SchedReady})
                 task->Start();
             s.SchedWatch.Count = 5;
             l.c.chat.DBQS_flag = -1;
             l.c.chat.DBQS_Num = 9;
             l.c.chat.DBQ_click_time = 99;
         },
         [](Life& l) {
             const core::CoreState& s = l.c.core;
             for (const core::SchedTask* task : {&s.SchedSend, &s.SchedReceive, &s.SchedLogin, &s.SchedBlink,
                                                 &s.SchedWatch, &s.SchedDecision, &s.SchedReady})
                 EXPECT_FALSE(task->On);
             EXPECT_EQ(s.SchedWatch.Count, 0);
             EXPECT_EQ(l.c.chat.DBQS_flag, 0);
             EXPECT_EQ(l.c.chat.DBQS_Num, 0);
             EXPECT_EQ(l.c.chat.DBQ_click_time, 0u);
         }},
        {kResets, "a proxy handshake under way ended: no reply of the proxy judged, no deadline for it",
         [](Life& l) {
             l.c.core.ProxyState = core::ProxyAwaitConnect;
             l.c.core.ProxyDeadline = platform::Deadline::InMs(l.t.clock, core::kProxyConnectWaitMs);
         },
         [](Life& l) {
             EXPECT_EQ(l.c.core.ProxyState, core::ProxyIdle);
             EXPECT_FALSE(l.c.core.ProxyDeadline);
         }},
        {kResets, "the scheduler's and the keep-alive's timers stopped",
         [](Life& l) {
             l.f.TimerBong->SetEnabled(true);
             l.f.TimerKeepAlive->SetEnabled(true);
         },
         [](Life& l) {
             EXPECT_FALSE(l.f.TimerBong->Enabled());
             EXPECT_FALSE(l.f.TimerKeepAlive->Enabled());
         }},
        {kResets, "both system boxes empty",
         [](Life& l) {
             l.f.Sysmsg[0]->AddItem(QStringLiteral("last table"));
             l.f.Sysmsg[1]->AddItem(QStringLiteral("last table"));
         },
         [](Life& l) {
             EXPECT_EQ(l.f.Sysmsg[0]->ListCount(), 0);
             EXPECT_EQ(l.f.Sysmsg[1]->ListCount(), 0);
         }},
        {kResets,
         "the connection closed before the wait for its close, so the wait is short; no keep-alive hold, no login "
         "pending",
         [](Life& l) {
             l.c.core.KeepAliveHold = true;
             // The lobby's leave request waits while a login is pending.
             if (!l.Is(LobbyLeave))
                 l.c.core.LoginPending = true;
         },
         [](Life& l) {
             EXPECT_EQ(l.t.tcp.state, platform::TcpLink::Closed);
             // The reset's wait for the close lasts two seconds at most;
             // the leave's own wait is 0.4 s, the exit window's 0.25 s more.
             EXPECT_LT(l.t.clock.ms - l.msAtLastStep, 1000u);
             EXPECT_FALSE(l.c.core.KeepAliveHold);
             EXPECT_FALSE(l.c.core.LoginPending);
         }},
        {kResets,
         "the seats emptied: avatars, labels, names (the local player's record keeps the account name) and seat "
         "bits, the seat names read, the user records but what a seat keeps, the VIP badges and the prop animations",
         [](Life& l) {
             l.c.core.SeatNames[kOther] = "dave";
             l.f.img_vip[kOther].SetVisible(true);
             l.c.rewards.PropAniTicks[kOther] = 7;
             l.c.rewards.PropAniState[kOther] = 2;
             l.c.game.UserInfos[kOther].Title = QStringLiteral("kept");
             l.c.game.UserInfos[kOther].UserId = 77;
         },
         [](Life& l) {
             for (int v = 0; v < 4; ++v) {
                 SCOPED_TRACE("view " + std::to_string(v));
                 EXPECT_EQ(l.f.Tou[v].PictureId(), 0);
                 EXPECT_TRUE(l.f.Nid[v].Caption.isEmpty());
                 EXPECT_TRUE(l.f.Cash[v].Caption.isEmpty());
                 EXPECT_TRUE(l.f.Level[v].Caption.isEmpty());
                 // The local player keeps the account name, by which the
                 // next table's seat names find its seat; the others go.
                 EXPECT_EQ(l.c.game.Players[static_cast<std::size_t>(v)].Name,
                           v == 0 ? l.c.core.UserName : QByteArray());
                 EXPECT_TRUE(l.c.core.SeatNames[static_cast<std::size_t>(v)].isEmpty());
                 EXPECT_EQ(l.c.game.Players[static_cast<std::size_t>(v)].SeatBit, 0);
                 const state::UserInfo& u = l.c.game.UserInfos[static_cast<std::size_t>(v)];
                 EXPECT_TRUE(u.Nickname.isEmpty());
                 EXPECT_EQ(u.Coins, 0);
                 EXPECT_EQ(u.VipLevel, 0);
                 EXPECT_FALSE(l.f.img_vip[v].Visible);
                 EXPECT_EQ(l.c.rewards.PropAniTicks[static_cast<std::size_t>(v)], 0);
                 EXPECT_EQ(l.c.rewards.PropAniState[static_cast<std::size_t>(v)], 0);
             }
             const state::UserInfo& other = l.c.game.UserInfos[kOther];
             EXPECT_EQ(other.Account, QByteArray("dave"));
             EXPECT_EQ(other.Title, QStringLiteral("kept"));
             EXPECT_EQ(other.UserId, 77);
         }},
        {kResets, "the prop animations off",
         [](Life& l) { l.c.rewards.PropAniOn = -1; },
         [](Life& l) { EXPECT_EQ(l.c.rewards.PropAniOn, 0); }},
        {kResets, "the result windows emptied and hidden, the ready marks hidden, the caps cleared",
         [](Life& l) {
             l.c.Hero->Num->AddItem(QStringLiteral("1"));
             l.c.Score->State[5]->AddItem(QStringLiteral("line"));
             l.c.Score->Show();
             l.c.Hero->Show();
             l.f.OK[kOther].SetVisible(true);
             l.c.game.CapClass[2] = 3;
         },
         [](Life& l) {
             EXPECT_EQ(l.c.Hero->Num->ListCount(), 0);
             EXPECT_EQ(l.c.Score->State[5]->ListCount(), 0);
             for (int v = 0; v < 4; ++v) {
                 EXPECT_TRUE(l.c.Score->ID[v].Caption.isEmpty()) << v;
                 EXPECT_TRUE(l.c.Hero->ID[v].Caption.isEmpty()) << v;
             }
             EXPECT_FALSE(l.c.Score->Visible());
             EXPECT_FALSE(l.c.Hero->Visible());
             EXPECT_FALSE(l.f.OK[kOther].Visible);
             EXPECT_EQ(l.c.game.CapClass[2], 0);
         }},
        {kResets, "the speech pictures hidden",
         [](Life& l) {
             for (int i = 0; i < 3; ++i)
                 l.f.Speak[i].SetVisible(true);
         },
         [](Life& l) {
             for (int i = 0; i < 3; ++i)
                 EXPECT_FALSE(l.f.Speak[i].Visible) << i;
         }},
        {kResets, "the wild tile's place in its empty look",
         [](Life& l) { window::LoadGifResource(l.c.game.PicIds.TilePicIds[3], QStringLiteral("GIF"), l.f.Quoxa); },
         [](Life& l) { EXPECT_EQ(l.f.Quoxa.PictureId(), l.f.quoxaImg.PictureId()); }},
        {kResets, "hover on, the chat history of the last table gone",
         [](Life& l) {
             l.c.game.HoverEnabled = 0;
             l.c.Talk->Text1->AddItem(QStringLiteral("鲍勃说道: see you"));
         },
         [](Life& l) {
             EXPECT_EQ(l.c.game.HoverEnabled, -1);
             EXPECT_EQ(l.c.Talk->Text1->ListCount(), 0);
         }},
        {kResets, "nobody seated, no purchase deferred, no reward sequence under way",
         [](Life& l) {
             l.c.rewards.BuyDeferred = -1;
             l.c.rewards.DeferredBuyOn = -1;
             l.c.rewards.DeferredBuy = 3;
             l.c.rewards.FinishPending = -1;
             l.c.rewards.RewardStepTick = 40;
         },
         [](Life& l) {
             EXPECT_EQ(l.c.game.SeatedCount, 0);
             EXPECT_EQ(l.c.rewards.BuyDeferred, 0);
             EXPECT_EQ(l.c.rewards.DeferredBuyOn, 0);
             EXPECT_EQ(l.c.rewards.DeferredBuy, 0);
             EXPECT_EQ(l.c.rewards.FinishPending, 0);
             EXPECT_EQ(l.c.rewards.RewardStepTick, 0u);
         }},
        {kResets, "the indicator pictures hidden, the table no longer counted as cleared",
         [](Life& l) {
             l.f.ZQ_Image.SetVisible(true);
             l.f.imgPiZi[0].SetVisible(true);
             l.f.imgPiZi[1].SetVisible(true);
             l.c.game.TableCleared = -1;
         },
         [](Life& l) {
             EXPECT_FALSE(l.f.ZQ_Image.Visible);
             EXPECT_FALSE(l.f.imgPiZi[0].Visible);
             EXPECT_FALSE(l.f.imgPiZi[1].Visible);
             EXPECT_EQ(l.c.game.TableCleared, 0);
         }},
        {kResets, "the table window minimised, the time-outs forgotten",
         [](Life& l) { l.c.game.TimeoutCount = 3; },
         [](Life& l) {
             EXPECT_TRUE(l.f.isMinimized());
             EXPECT_EQ(l.c.game.TimeoutCount, 0);
         }},
        {kResets, "the notice window closed",
         [](Life& l) { l.c.frmOtherExit->Show(); },
         [](Life& l) { EXPECT_FALSE(l.c.frmOtherExit->Visible()); }},
        {kResets, "the hand archive deleted",
         [](Life& l) {
             QFile archive(l.Archive());
             ASSERT_TRUE(archive.open(QIODevice::WriteOnly));
         },
         [](Life& l) { EXPECT_FALSE(QFile::exists(l.Archive())); }},
        {kResets, "the speech bubbles unloaded",
         [](Life& l) { l.c.chat.SpeakBoxes.push_back(std::make_unique<chat::SpeakBoxForm>(l.c, kOther)); },
         [](Life& l) { EXPECT_TRUE(l.c.chat.SpeakBoxes.empty()); }},
        {kResets, "the customer-service channel set up anew, speech bubbles not allowed, chat still allowed",
         [](Life& l) {
             l.c.services.GmServiceOn = -1;
             l.c.chat.BubblesAllowed = -1;
         },
         [](Life& l) {
             EXPECT_EQ(l.c.services.GmServiceOn, 0);
             EXPECT_EQ(l.c.chat.BubblesAllowed, 0);
             EXPECT_EQ(l.c.chat.ChatAllowed, -1);
         }},
        {kResets, "a running prop plug-in told to stop, the hand end it was asked for forgotten",
         [](Life& l) {
             l.c.rewards.SetPlugin(l.plugin);
             l.c.rewards.PropPluginState = 1;
             l.c.rewards.PropPluginReady = -1;
             l.c.rewards.PropHandEndDue = -1;
             l.c.rewards.PropScoreInfoDue = -1;
         },
         [](Life& l) {
             EXPECT_TRUE(l.plugin->calls.contains(QStringLiteral("InitExit(0)")));
             EXPECT_EQ(l.c.rewards.PropPluginState, 0);
             EXPECT_EQ(l.c.rewards.PropPluginReady, 0);
             EXPECT_EQ(l.c.rewards.PropHandEndDue, 0);
             EXPECT_EQ(l.c.rewards.PropScoreInfoDue, 0);
         }},
        {kResets, "the match controls hidden and disabled",
         [](Life& l) {
             for (platform::Image* img : std::initializer_list<platform::Image*>{&l.f.ImgShowMatch, &l.f.ImgShowSort,
                                                                                  &l.f.ImgOpenMatchBtn}) {
                 img->SetVisible(true);
                 img->Enabled = true;
             }
             l.f.Pic_matchDetail->show();
             l.f.Pic_sortDetail->show();
         },
         [](Life& l) {
             for (const platform::Image* img : std::initializer_list<const platform::Image*>{
                      &l.f.ImgShowMatch, &l.f.ImgShowSort, &l.f.ImgOpenMatchBtn}) {
                 EXPECT_FALSE(img->Visible);
                 EXPECT_FALSE(img->Enabled);
             }
             EXPECT_TRUE(l.f.Pic_matchDetail->isHidden());
             EXPECT_TRUE(l.f.Pic_sortDetail->isHidden());
         }},
        {kResets, "the chip panel set up anew: the purchase panel closed",
         [](Life& l) { l.c.rewards.Bets.Pic_buy->show(); },
         [](Life& l) { EXPECT_TRUE(l.c.rewards.Bets.Pic_buy->isHidden()); }},
        {kResets, "the match time emptied and hidden",
         [](Life& l) {
             l.f.lbl_matchtime.SetCaption(QStringLiteral("10:00"));
             l.f.lbl_matchtime.SetVisible(true);
         },
         [](Life& l) {
             EXPECT_TRUE(l.f.lbl_matchtime.Caption.isEmpty());
             EXPECT_FALSE(l.f.lbl_matchtime.Visible);
         }},
        {kResets, "the jade task set up anew",
         [](Life& l) {
             l.c.rewards.JadeRewardActive = -1;
             l.c.rewards.JadeShowTick = 5;
             l.c.rewards.JadeShowing = -1;
             l.f.Pic_Jadetask->show();
         },
         [](Life& l) {
             EXPECT_EQ(l.c.rewards.JadeRewardActive, 0);
             EXPECT_EQ(l.c.rewards.JadeShowTick, 0u);
             EXPECT_EQ(l.c.rewards.JadeShowing, 0);
             EXPECT_TRUE(l.f.Pic_Jadetask->isHidden());
         }},
        {SessionReset,
         "what the next table needs kept: the login frame, the rings, the connection's kind, hosted play, the last "
         "discards, the other seats' names, the tiles, the reconnect's arming",
         [](Life& l) {
             l.c.core.LoginFrame[3] = 28;
             l.c.core.RecvRing.Write = 272;
             l.c.core.DirectConnection = true;
             l.c.table.LastDiscardImage = 7;
             l.c.game.OtherSeatNames[2] = QStringLiteral("x");
             l.c.game.Players[kOther].Slots[5].TileCode = 0x21;
             l.c.core.QuickLeave = true;
         },
         [](Life& l) {
             EXPECT_EQ(l.c.core.LoginFrame[3], 28);
             EXPECT_EQ(l.c.core.RecvRing.Write, 272);
             EXPECT_TRUE(l.c.core.DirectConnection);
             EXPECT_EQ(l.c.game.AutoPlay, 0);
             EXPECT_EQ(l.c.game.CountdownStart, 8);
             EXPECT_EQ(l.c.table.LastDiscardImage, 7);
             EXPECT_EQ(l.c.game.OtherSeatNames[2], QStringLiteral("x"));
             EXPECT_EQ(l.c.game.Players[kOther].Slots[5].TileCode, 0x21);
             EXPECT_TRUE(l.c.core.QuickLeave);
             EXPECT_TRUE(l.c.core.ReconnectArmed);
             EXPECT_TRUE(l.t.tcp.sent.isEmpty());
         }},

        // ---- the ways of leaving -------------------------------------------------
        {kLeaving, "the server told with the seat bit the player had, before the connection closed",
         nullptr,
         [](Life& l) {
             const std::vector<GameFrame> sent = l.Sent();
             ASSERT_EQ(sent.size(), 1u);
             GameFrame expected{};
             expected[3] = protocol::CmdLeaveTable;
             expected[6] = kOwnSeatBit;
             EXPECT_EQ(sent[0], expected);
         }},
        {kLeaving, "events ran for a while, so that the frame could leave",
         nullptr,
         [](Life& l) { EXPECT_GE(l.t.clock.ms - l.msAtStart, 400u); }},
        {kWaysBack, "a lost connection no longer opens the reconnect window, a reconnect under way ended",
         [](Life& l) { core::OpenReconnectWindow(l.c); },
         [](Life& l) {
             EXPECT_FALSE(l.c.core.ReconnectArmed);
             const core::ReconnectForm& r = *l.c.frmReconnect;
             EXPECT_FALSE(r.Loaded);
             EXPECT_FALSE(r.TimerReconnect->Enabled());
             EXPECT_FALSE(r.TimerCount->Enabled());
         }},
        {kWaysBack,
         "a hand's sheet held back by the prop plug-in's treasure boxes built before the reset (its amounts in the "
         "running totals, which the next seating empties), the boxes' round ended",
         [](Life& l) {
             // The hand's end the dispatcher kept for the plug-in's round,
             // whose result steps run.
             results::KeepHandForSheet(l.c);
             l.c.results.KeptHand->Amounts = {30, -10, -10, -10};
             l.c.rewards.TreasureRoundOn = -1;
             l.c.rewards.PropTimerOn = -1;
             l.f.TimerProp->SetEnabled(true);
         },
         [](Life& l) {
             EXPECT_FALSE(results::HandSheetDue(l.c));
             EXPECT_EQ(l.c.results.CumulativeAmounts, (std::array<double, 4>{30, -10, -10, -10}));
             EXPECT_EQ(l.c.rewards.TreasureRoundOn, 0);
             EXPECT_EQ(l.c.rewards.PropTimerOn, 0);
             EXPECT_FALSE(l.f.TimerProp->Enabled());
         }},
        {kWaysBack, "the seats' hand records emptied for the next table",
         [](Life& l) {
             l.c.game.Players[kOther].HandCount = 13;
             l.c.game.Players[kOther].Slots[4].Kind = 1;
             l.c.game.Players[0].HandCount = 13;
             l.c.game.GamePhase = 5;
         },
         [](Life& l) {
             EXPECT_EQ(l.c.game.Players[kOther].HandCount, 0);
             EXPECT_EQ(l.c.game.Players[kOther].Slots[4].Kind, 0);
             EXPECT_EQ(l.c.game.Players[0].HandCount, 0);
             EXPECT_EQ(l.c.game.GamePhase, 0);
         }},
        {kLeaving, "the seat-change show closed",
         [](Life& l) {
             l.c.window.ShuffleShowOn = -1;
             l.c.window.ShuffleLabelOn = -1;
             l.f.LblShuffle.SetVisible(true);
             l.f.ImgShuffle.SetVisible(true);
             l.f.TimerShuffle->SetEnabled(true);
             l.c.window.WebBrowser2Panel.Shown = -1;
         },
         [](Life& l) {
             EXPECT_EQ(l.c.window.ShuffleShowOn, 0);
             EXPECT_EQ(l.c.window.ShuffleLabelOn, 0);
             EXPECT_FALSE(l.f.LblShuffle.Visible);
             EXPECT_FALSE(l.f.ImgShuffle.Visible);
             EXPECT_FALSE(l.f.TimerShuffle->Enabled());
             EXPECT_EQ(l.c.window.WebBrowser2Panel.Shown, 0);
         },
         true},
        {LobbyLeave, "the table's display reset and the lobby told the client sits at no table",
         [](Life& l) {
             l.f.MJ_Image[7].SetVisible(true);
             l.c.Talk->Show();
         },
         [](Life& l) {
             EXPECT_FALSE(l.f.MJ_Image[7].Visible);
             EXPECT_FALSE(l.c.Talk->Visible());
             EXPECT_EQ(l.t.lobby.posted.back(), core::LobbyMsgIdle);
             EXPECT_TRUE(l.t.lobby.commands.empty());
         }},
        {LobbyIdle, "the table's display left as it was, the lobby not answered",
         [](Life& l) {
             l.f.MJ_Image[7].SetVisible(true);
             l.t.lobby.posted.clear();
         },
         [](Life& l) {
             EXPECT_TRUE(l.f.MJ_Image[7].Visible);
             EXPECT_TRUE(l.t.lobby.posted.empty());
             EXPECT_TRUE(l.t.lobby.commands.empty());
         }},
        {kClearing,
         "the table cleared for the next one after the reset: hand records, tile images, the chat window",
         [](Life& l) {
             l.c.game.Players[kOther].HandCount = 13;
             l.c.game.Players[kOther].Slots[4].Kind = 1;
             l.f.MJ_Image[7].SetVisible(true);
             l.c.Talk->Show();
         },
         [](Life& l) {
             EXPECT_EQ(l.c.game.Players[kOther].HandCount, 0);
             EXPECT_EQ(l.c.game.Players[kOther].Slots[4].Kind, 0);
             EXPECT_FALSE(l.f.MJ_Image[7].Visible);
             EXPECT_FALSE(l.c.Talk->Visible());
         }},
        {kClearing, "back to the lobby: its window restored and told the client sits at no table",
         nullptr,
         [](Life& l) {
             ASSERT_FALSE(l.t.lobby.commands.empty());
             EXPECT_EQ(l.t.lobby.commands.back(), platform::LobbyLink::kScRestore);
             EXPECT_EQ(l.t.lobby.posted.back(), core::LobbyMsgIdle);
             EXPECT_FALSE(l.t.process.ended);
         }},
        {ExitWindow, "the client closing, the exit window gone, the running plug-in's props saved first",
         nullptr,
         [](Life& l) {
             EXPECT_EQ(l.c.match.AppClosing, -1);
             EXPECT_FALSE(l.c.frmExit->Visible());
             const QStringList& calls = l.plugin->calls;
             const qsizetype saved = calls.indexOf(QStringLiteral("UpdataMyProp(false)"));
             EXPECT_GE(saved, 0);
             EXPECT_LT(saved, calls.indexOf(QStringLiteral("InitExit(0)")));
         }},

        // ---- the decision countdown's end ----------------------------------------
        {DecisionRunsOut, "the local decision closed",
         [](Life& l) {
             l.c.game.CountdownKindFlag = -1;
             l.c.game.TurnPhase = 0;
             l.c.game.Countdown = 0;
             l.c.core.SchedDecision.Start();
         },
         [](Life& l) { EXPECT_EQ(l.c.game.TurnPhase, 3); }},
        {DecisionRunsOut,
         "the time-out counted; at the limit the plug-in hears F1, then the table's own F1 key runs",
         [](Life& l) {
             l.c.game.TimeoutLimit = 2;
             l.c.game.TimeoutCount = 1;
             l.c.game.F1Minimized = 0;
             l.c.rewards.SetPlugin(l.plugin);
             l.c.rewards.PropPluginState = 1;
         },
         [](Life& l) {
             EXPECT_EQ(l.c.game.TimeoutCount, 2);
             EXPECT_EQ(l.plugin->calls.value(0), QStringLiteral("SetKeyDown(112)"));
             EXPECT_EQ(l.c.game.F1Minimized, -1);
             ASSERT_FALSE(l.t.lobby.commands.empty());
             EXPECT_EQ(l.t.lobby.commands.back(), platform::LobbyLink::kScMinimize);
         }},
        {DecisionRunsOut, "the false-win notice closed",
         [](Life& l) {
             l.c.game.ZhahuShown = -1;
             l.c.frmZhahu->Show();
         },
         [](Life& l) {
             EXPECT_EQ(l.c.game.ZhahuShown, 0);
             EXPECT_FALSE(l.c.frmZhahu->Visible());
         }},
        {DecisionRunsOut,
         "the countdown hidden, set back to its start (which the F1 key has just made 0), its task off",
         [](Life& l) {
             l.f.Time_Img.SetVisible(true);
             l.f.Number.SetVisible(true);
         },
         [](Life& l) {
             EXPECT_FALSE(l.f.Time_Img.Visible);
             EXPECT_FALSE(l.f.Number.Visible);
             EXPECT_EQ(l.c.game.CountdownStart, 0);
             EXPECT_EQ(l.c.game.Countdown, 0);
             EXPECT_FALSE(l.c.core.SchedDecision.On);
         }},
        {DecisionRunsOut, "the time-out's move: a pass from the player's seat",
         nullptr,
         [](Life& l) {
             const std::vector<GameFrame> sent = l.Sent();
             ASSERT_EQ(sent.size(), 1u);
             EXPECT_EQ(sent[0][3], protocol::CmdOperation);
             EXPECT_EQ(sent[0][6], kOwnSeatBit);
             EXPECT_EQ(WordOf(sent[0], 0), protocol::OpPass);
         }},

        // ---- the ready countdown's end -------------------------------------------
        {ReadyRunsOut, "the countdown hidden, its task off",
         [](Life& l) {
             l.c.game.Countdown = 0;
             l.c.core.SchedReady.Start();
             l.f.Time_Img.SetVisible(true);
             l.f.Number.SetVisible(true);
         },
         [](Life& l) {
             EXPECT_FALSE(l.f.Time_Img.Visible);
             EXPECT_FALSE(l.f.Number.Visible);
             EXPECT_FALSE(l.c.core.SchedReady.On);
         }},
        {ReadyRunsOut, "the start button pressed, the table cleared: tiles, caps, the hand's flags and records",
         [](Life& l) {
             l.c.game.TableCleared = 0;
             l.c.game.AnNiuPressed[2] = 0;
             l.c.game.Players[0].Slots[6].TileCode = 0x21;
             l.c.game.CapClass[kOther] = 2;
             l.c.game.F1Minimized = -1;
             l.c.game.Players[kOther].HandCount = 13;
             l.c.game.GamePhase = 5;
         },
         [](Life& l) {
             EXPECT_EQ(QString::number(l.f.AnNiu[2].PictureId()), l.c.game.PicIds.AnNiuPicIds[kStartPressed]);
             EXPECT_EQ(l.c.game.AnNiuPressed[2], -1);
             EXPECT_EQ(l.c.game.Players[0].Slots[6].TileCode, 0);
             EXPECT_EQ(l.c.game.CapClass[kOther], 0);
             EXPECT_EQ(l.c.game.F1Minimized, 0);
             EXPECT_EQ(l.c.game.Players[kOther].HandCount, 0);
             EXPECT_EQ(l.c.game.GamePhase, 0);
             EXPECT_EQ(l.c.game.TableCleared, -1);
         }},
        {ReadyRunsOut, "a chip refresh due is taken in place of the refresh",
         [](Life& l) { l.c.game.ChipRefreshDue = -1; },
         [](Life& l) { EXPECT_EQ(l.c.game.ChipRefreshDue, 0); }},
        {ReadyRunsOut,
         "one ready command with the seat bit the player had, then the seat-change show with the seats' bits "
         "cleared",
         [](Life& l) {
             l.c.window.ShuffleShowOn = -1;
             l.c.game.NextGameReady = -1;
         },
         [](Life& l) {
             const std::vector<GameFrame> sent = l.Sent();
             ASSERT_EQ(sent.size(), 1u);
             EXPECT_EQ(sent[0][3], protocol::CmdReady);
             EXPECT_EQ(sent[0][6], kOwnSeatBit);
             EXPECT_EQ(WordOf(sent[0], 3), 1);
             for (const table::PlayerRecord& p : l.c.game.Players)
                 EXPECT_EQ(p.SeatBit, 0);
             EXPECT_TRUE(l.f.ImgShuffle.Visible);
             EXPECT_TRUE(l.f.LblShuffle.Visible);
             EXPECT_EQ(l.f.LblShuffle.Caption, l.c.window.ShuffleCaptions[0]);
             EXPECT_TRUE(l.f.TimerShuffle->Enabled());
             EXPECT_EQ(l.c.window.WebBrowser2Panel.Shown, -1);
             EXPECT_EQ(l.c.window.ShuffleLabelOn, -1);
             EXPECT_EQ(l.c.window.ShuffleShowOn, 0);
         }},
        {ReadyRunsOut, "the report button hidden and disabled",
         [](Life& l) {
             l.f.cmdImpeach.SetVisible(true);
             l.f.cmdImpeach.Enabled = true;
         },
         [](Life& l) {
             EXPECT_FALSE(l.f.cmdImpeach.Visible);
             EXPECT_FALSE(l.f.cmdImpeach.Enabled);
         }},
    };
    return steps;
}

class Lifecycle : public ::testing::TestWithParam<StageInfo> {};

TEST_P(Lifecycle, EachStepLeavesWhatItMust)
{
    Life l(GetParam().stage);
    if (!l.Is(kStartUps)) {
        l.SitDown();
        if (HasFatalFailure())
            return;
    }
    const auto untidy = [&l](bool early) {
        for (const Step& step : Steps()) {
            if (!l.Is(step.stages) || !step.untidy || step.early != early)
                continue;
            SCOPED_TRACE(std::string("making untidy for: ") + step.leaves);
            step.untidy(l);
        }
    };
    untidy(true);
    l.Prepare();
    if (HasFatalFailure())
        return;
    untidy(false);
    l.Run();
    if (HasFatalFailure())
        return;
    for (const Step& step : Steps()) {
        if (!l.Is(step.stages))
            continue;
        SCOPED_TRACE(step.leaves);
        step.check(l);
    }
}

INSTANTIATE_TEST_SUITE_P(Stages, Lifecycle, ::testing::ValuesIn(kStages),
                         [](const auto& info) { return std::string(info.param.name); });

// The chat box as the client's own start-up leaves it, and as it is after
// the player left that table and logged in again: Enter sends the line.
TEST(LifecycleChat, ThePlayerChatsAfterTheStartUpAndAfterLeaving)
{
    Life l(SessionReset);
    l.SitDown();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    window::MainForm& f = l.f;
    f.showNormal();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    QApplication::setActiveWindow(&f);
    const auto say = [&](const QString& text) {
        f.Chat->setFocus();
        QTest::keyClicks(f.Chat, text);
        QTest::keyClick(f.Chat, Qt::Key_Return);
        l.Flush();
        return l.Sent();
    };
    const auto tooFast = [&] {
        const platform::ListBox& history = *l.c.Talk->Text1;
        for (int i = 0; i < history.ListCount(); ++i)
            if (history.List(i) == QStringLiteral("（发送消息太快！）"))
                return true;
        return false;
    };

    std::vector<GameFrame> sent = say(QStringLiteral("hello"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][3], protocol::CmdChat);
    EXPECT_EQ(sent[0][6], kOwnSeatBit);
    EXPECT_EQ(platform::gbk::Decode(sent[0].data() + 16, 200), QStringLiteral("爱丽丝说道: hello"));
    EXPECT_FALSE(tooFast());
    // The gate against a flood opens again by itself.
    QTRY_COMPARE_WITH_TIMEOUT(l.c.chat.ChatAllowed, int16_t(-1), 5000);

    // The lobby asks the client to leave, then sends it to a table again.
    l.t.lobby.Send(core::LobbyMsgLeave);
    ASSERT_TRUE(f.isMinimized());
    ASSERT_EQ(l.Sent().size(), 1u); // the leave frame
    l.t.lobby.Send(core::LobbyMsgConnect);
    ASSERT_EQ(l.t.tcp.connects, 2);
    l.LogIn();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    f.showNormal();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    QApplication::setActiveWindow(&f);
    sent = say(QStringLiteral("again"));
    f.hide();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][3], protocol::CmdChat);
    EXPECT_TRUE(platform::gbk::Decode(sent[0].data() + 16, 200).endsWith(QStringLiteral(": again")));
    EXPECT_FALSE(tooFast());
}

} // namespace

namespace {

// The windows that start hidden and have been made so far.
std::vector<std::string> MadeWindows(Client& c)
{
    std::vector<std::string> made;
    const auto look = [&made](const char* name, const auto& window) {
        if (window.IfMade())
            made.push_back(name);
    };
    look("Score", c.Score);
    look("Hero", c.Hero);
    look("Talk", c.Talk);
    look("frmReconnect", c.frmReconnect);
    look("frmExit", c.frmExit);
    look("frmOtherExit", c.frmOtherExit);
    look("frmZhahu", c.frmZhahu);
    look("huifu", c.huifu);
    look("frmBiaoqing", c.frmBiaoqing);
    look("Information", c.Information);
    look("VosSet", c.VosSet);
    look("FrmRule", c.FrmRule);
    return made;
}

} // namespace

// Those windows are made when first reached: no start-up makes one, nor
// does the minimise button at the fresh table, which hides them all and
// sends the boss key; the title bar's close then makes the exit window
// alone, wired, and the player's cancel closes it.
TEST(HiddenWindows, TheStartUpMakesNoneAndTheFirstReachMakesOnlyThatOne)
{
    for (const StageInfo& s : kStages) {
        if (!(s.stage & kStartUps))
            continue;
        SCOPED_TRACE(s.name);
        Life l(s.stage);
        l.Run();
        ASSERT_TRUE(l.started);
        EXPECT_EQ(MadeWindows(l.c), std::vector<std::string>{});
        if (s.stage != StartUp)
            continue;
        input::AnNiu_Click(l.c, input::AnNiuMinimise);
        EXPECT_EQ(MadeWindows(l.c), std::vector<std::string>{});
        l.f.showNormal();
        l.f.Imgclose[0].Click();
        EXPECT_EQ(MadeWindows(l.c), std::vector<std::string>{"frmExit"});
        ASSERT_TRUE(l.c.frmExit->Visible());
        l.c.frmExit->pbCancel.Click();
        EXPECT_FALSE(l.c.frmExit->Visible());
    }
}

// Nor does leaving a table at which nobody sat down: the session reset, the
// lobby's two leaves and the table window's close clear and stop only the
// windows that were made.
TEST(HiddenWindows, LeavingMakesNoneJustToClearIt)
{
    const std::vector<std::pair<const char*, std::function<void(Life&)>>> ways = {
        {"the session reset", [](Life& l) { session::ResetSession(l.c); }},
        {"the lobby's 0x303", [](Life& l) { l.t.lobby.Send(core::LobbyMsgLeave); }},
        {"the lobby's 0x400", [](Life& l) { l.t.lobby.Send(core::LobbyMsgIdle); }},
        {"the table window's close", [](Life& l) { session::Form_Unload(l.c); }},
    };
    for (const auto& [name, leave] : ways) {
        SCOPED_TRACE(name);
        Life l(StartUp);
        l.Run();
        ASSERT_TRUE(l.started);
        l.t.lobby.title = kMainLobby;
        l.LogIn();
        leave(l);
        EXPECT_EQ(MadeWindows(l.c), std::vector<std::string>{});
    }
}

// ---- one state at no table, whatever way the table was left -----------------

namespace {

// Everything of a client at no table: its windows (the table window and
// every window beside it, shown or hidden), what the table window draws and
// holds, and every part of the table's state; and what the lobby and the
// server were told.
struct NoTable {
    std::vector<std::string> windows;
    std::vector<std::string> drawn;
    TableParts state;
    std::vector<uint32_t> posted;   // messages posted to the lobby
    std::vector<uint32_t> commands; // the lobby's window restored or minimised
    std::vector<GameFrame> written; // frames written to the server
    bool ended = false;             // the client ended itself
    bool transferring = false;      // a match-info transfer runs
};

NoTable Seen(Life& l)
{
    // What was closed from the event loop (a speech bubble, a message box)
    // is gone once the client is back there.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return {ClientWindows(l.c), DrawnTable(l.c), TablePartsOf(l.c), l.t.lobby.posted, l.t.lobby.commands,
            l.Sent(),         l.t.process.ended, l.t.http.Busy()};
}

// What of the table left still goes on: a page a web panel holds (hidden
// or not, it goes on making its requests), a match-info transfer.
std::vector<std::string> StillGoingOn(const NoTable& seen)
{
    std::vector<std::string> going;
    for (const std::string& line : seen.drawn)
        if (line.find(" holds page ") != std::string::npos)
            going.push_back(line);
    if (seen.transferring)
        going.push_back("a match-info transfer");
    return going;
}

// A click on a graphic control of a window, as the player's mouse makes it.
void ClickOn(QWidget* surface, const platform::GraphicControl& control)
{
    testing_support::ClickAt(surface, testing_support::CentreOf(control));
}

// The seated player opens what the table offers beside it (settings, rules,
// score and history, the chat window, quick phrases, emoticons, the player
// card, customer service, the membership panel, the report, the item bag
// and the prize exchange, the exit window), a lost link's reconnect counts
// down, a notice, a false-win notice and a speech bubble are up; then every
// window the table window owns is shown, whatever made it (but the
// reconnect window, which the program never shows: its reconnect runs
// hidden).
void OpenEveryWindow(Life& l)
{
    window::MainForm& f = l.f;
    for (int button : {input::AnNiuSettings, input::AnNiuRules, input::AnNiuScore, input::AnNiuHistory})
        ClickOn(f.pic1, f.AnNiu[button]);
    for (const platform::GraphicControl* opens :
         std::initializer_list<const platform::GraphicControl*>{&f.imgword1, &f.imgword2, &f.Lbchat})
        ClickOn(f.pic1, *opens);
    testing_support::MoveOver(f.pic1, testing_support::CentreOf(f.Tou[kOther]));
    for (platform::Image* opens : {&f.ImgGm, &f.cmdImpeach, &f.Bank, &f.img_vip[kOther]})
        opens->Click();
    f.ImgJadeExch.MouseUp(1, 0, 0, 0);
    core::OpenReconnectWindow(l.c);
    core::ShowOtherExitWindow(l.c, QStringLiteral("玩家鲍勃退出了游戏！游戏结束！"));
    l.c.frmZhahu->Show();
    l.c.chat.SpeakBoxes.push_back(std::make_unique<chat::SpeakBoxForm>(l.c, kOther));
    l.c.chat.SpeakBoxes.back()->show();
    ClickOn(f.pic1, f.AnNiu[input::AnNiuExit]);
    for (QWidget* w : QApplication::topLevelWidgets())
        for (const QWidget* owner = w->parentWidget(); owner; owner = owner->parentWidget())
            if (owner == &f && w != l.c.frmReconnect.IfMade()) {
                w->show();
                break;
            }
}

// The windows a client shows beside its table window.
std::vector<std::string> ShownBeside(const std::vector<std::string>& windows)
{
    std::vector<std::string> shown;
    for (const std::string& line : windows)
        if (line.rfind("window MainForm ", 0) != 0 && line.find(" hidden") == std::string::npos)
            shown.push_back(line);
    return shown;
}

// A server notice, which puts the notice window up and sends the leave
// frame.
void ServeNotice(Life& l)
{
    GameFrame notice = Frame(protocol::MsgServerNotice);
    PutGbk(notice, protocol::server_notice_byte::Text, QStringLiteral("您的金币不够，请更换房间或充值后继续游戏！"));
    l.Serve(notice);
}

// A way off the table, from a seated table with every window open.
struct WayOff {
    const char* name;
    std::function<void(Life&)> take;
    // What the lobby hears: messages posted, and commands to its window.
    std::vector<uint32_t> posted;
    std::vector<uint32_t> commands;
    // What differs from the exit window's leave, and why (applied to the
    // way's state before the comparison); null when nothing does.
    std::function<void(NoTable& way, const NoTable& exit)> mayDiffer = {};
    // The step this way leaves out on purpose, run once its windows are
    // seen, so that the rest compares.
    std::function<void(Life&)> evenOut = {};
};

// The exit window's own leave, which the others are compared with.
void ExitWindowsLeave(Life& l) { ClickOn(l.c.frmExit.get(), l.c.frmExit->pbCloseMe); }

// The exit window marks the client closing (the match's document transfer
// and clock end as for a client that ends), since a lobby with no other
// table for the player closes it.
void AppClosingDiffers(NoTable& way, const NoTable& exit) { way.state.match.AppClosing = exit.state.match.AppClosing; }

// The notice came in a frame, which the ways without one did not read: the
// receive ring, the frame and message last read, and the counts of the
// ticks that read it (the tasks' and the speech's) are that frame's; and
// the notice asked the client to leave after the hand, an ask of the table
// left that the next table makes new.
void NoticeDiffers(NoTable& way, const NoTable& exit)
{
    AppClosingDiffers(way, exit);
    core::CoreAtTable& c = way.state.core;
    const core::CoreAtTable& e = exit.state.core;
    c.RecvRing = e.RecvRing;
    c.CurMsg = e.CurMsg;
    c.RecvFrame = e.RecvFrame;
    for (auto [task, exits] : {std::pair{&c.SchedLogin, &e.SchedLogin}, std::pair{&c.SchedBlink, &e.SchedBlink},
                               std::pair{&c.SchedDecision, &e.SchedDecision}, std::pair{&c.SchedReady, &e.SchedReady}})
        task->Count = exits->Count;
    way.state.game.SpeakTicks = exit.state.game.SpeakTicks;
    c.LeaveAfterHand = e.LeaveAfterHand;
}

const std::vector<WayOff>& WaysOff()
{
    static const std::vector<WayOff> ways = {
        {"TheExitWindowsConfirm", ExitWindowsLeave, {core::LobbyMsgIdle}, {platform::LobbyLink::kScRestore}},
        {"EscThenTheExitWindowsConfirm",
         [](Life& l) {
             // Esc hides the exit window that is up, and opens it again.
             l.f.pic1->setFocus();
             QTest::keyClick(l.f.pic1, Qt::Key_Escape);
             EXPECT_FALSE(l.c.frmExit->Visible());
             QTest::keyClick(l.f.pic1, Qt::Key_Escape);
             ASSERT_TRUE(l.c.frmExit->Visible());
             ExitWindowsLeave(l);
         },
         {core::LobbyMsgIdle},
         {platform::LobbyLink::kScRestore}},
        {"ANoticesOk",
         [](Life& l) {
             ServeNotice(l);
             ClickOn(l.c.frmOtherExit.get(), l.c.frmOtherExit->imgOK);
         },
         {core::LobbyMsgIdle},
         {platform::LobbyLink::kScRestore},
         NoticeDiffers},
        {"TheStartButtonAfterANoticesCancel",
         [](Life& l) {
             ServeNotice(l);
             ClickOn(l.c.frmOtherExit.get(), l.c.frmOtherExit->imgCancel);
             ClickOn(l.f.pic1, l.f.AnNiu[input::AnNiuStart]);
         },
         {core::LobbyMsgIdle},
         {platform::LobbyLink::kScRestore},
         NoticeDiffers},
        // The lobby's leave request, which the client leaves on and answers.
        {"TheLobbysLeave", [](Life& l) { l.t.lobby.Send(core::LobbyMsgLeave); }, {core::LobbyMsgIdle}, {},
         AppClosingDiffers},
        // The lobby's leave now, which the client takes without a word and
        // with the table's display as it was (the window is minimised).
        {"TheLobbysLeaveNow", [](Life& l) { l.t.lobby.Send(core::LobbyMsgIdle); }, {}, {}, AppClosingDiffers,
         [](Life& l) { session::ResetTableDisplay(l.c); }},
    };
    return ways;
}

// The rows of a table of cases, each case with each way off the table it
// names in its `ways` (names of WaysOff(); none named: every way), in the
// order of WaysOff().
template <typename Row, typename Case, std::size_t N>
std::vector<Row> EachWithItsWays(const Case (&cases)[N])
{
    std::vector<Row> rows;
    for (const Case& c : cases)
        for (const WayOff& way : WaysOff())
            if (c.ways.empty() || std::find(c.ways.begin(), c.ways.end(), std::string(way.name)) != c.ways.end())
                rows.push_back({way, c});
    return rows;
}

// What the client shows and holds once `way` took it off the table, but
// for the step the way leaves out, run and taken after it.
NoTable SeenAfter(Life& l, const WayOff& way)
{
    NoTable seen = Seen(l);
    if (way.evenOut) {
        way.evenOut(l);
        const NoTable evened = Seen(l);
        seen.drawn = evened.drawn;
        seen.state = evened.state;
    }
    return seen;
}

// The client left by `way` is at no table: no window beside the table
// window, nothing of the table still going on, the lobby told what the way
// tells it, and the client still running.
void ExpectAtNoTable(const NoTable& seen, const WayOff& way)
{
    EXPECT_EQ(ShownBeside(seen.windows), std::vector<std::string>{});
    EXPECT_EQ(StillGoingOn(seen), std::vector<std::string>{});
    EXPECT_EQ(seen.posted, way.posted);
    EXPECT_EQ(seen.commands, way.commands);
    EXPECT_FALSE(seen.ended);
}

// The windows, the drawing and the state are those of the exit window's
// leave (what may differ already taken from it).
void ExpectAsTheExitWindowsLeave(const NoTable& seen, const NoTable& exit)
{
    EXPECT_EQ(testing_support::Difference(exit.windows, seen.windows), "") << "(- the exit window's leave)";
    EXPECT_EQ(testing_support::Difference(exit.drawn, seen.drawn), "") << "(- the exit window's leave)";
    EXPECT_TRUE(seen.state == exit.state) << "differs in " << testing_support::PartsThatDiffer(exit.state, seen.state);
}

// The lobby sends the client to a table through a proxy that cannot be
// reached: the proxy's failure is told in a box that does not hold the
// table window, which was up.
void ThroughAProxyThatFails(Life& l)
{
    core::CoreState& s = l.c.core;
    s.ConnectMode = 5;
    s.ProxyHost = QStringLiteral("10.0.0.9");
    s.ProxyPort = 1080;
    l.t.clock.onEvents = [&l] { l.t.tcp.state = platform::TcpLink::Error; };
    l.t.lobby.Send(core::LobbyMsgConnect);
    l.t.clock.onEvents = nullptr;
    ASSERT_EQ(l.t.dialogs.notWaitedFor, 1) << "no proxy's box";
}

// Three boxes that do not wait are up at once, opened through the dialogs
// as the program opens its own (owned by the table window), whatever
// opened them.
void SeveralBoxesUp(Life& l)
{
    const auto shownBeside = [&l] { return ShownBeside(ClientWindows(l.c)).size(); };
    const std::size_t before = shownBeside();
    for (int i = 1; i <= 3; ++i)
        l.t.dialogs.MsgBoxNoWait(QStringLiteral("box %1").arg(i), &l.f);
    ASSERT_EQ(shownBeside(), before + 3) << "the boxes are not up";
}

// The table's server announces its match-info document, whose transfer
// has begun and not ended.
void AMatchInfoTransferRuns(Life& l)
{
    GameFrame announcement = Frame(protocol::MsgMatchInfoUrl);
    Put(announcement, 16, QByteArrayLiteral("0123456789abcdef0123456789abcdef"));
    Put(announcement, 48, QByteArrayLiteral("http://matches.example/m.xml"));
    l.Serve(announcement);
    ASSERT_TRUE(l.t.http.Busy()) << "no transfer";
}

// What the table has under way when it is left, beside every window it
// shows (its login reply named an advertisement, whose page runs).
struct UnderWay {
    const char* name;
    // Brings it about at the seated table, before every window is opened.
    std::function<void(Life&)> bring;
    // The ways it is left by (names of WaysOff()); empty: every way.
    std::vector<std::string> ways = {};
};

const UnderWay kUnderWay[] = {
    {"EveryWindowOpen", nullptr},
    // The ways off this table need no frame of its server: it has no
    // connection.
    {"TheProxysBoxUp", ThroughAProxyThatFails,
     {"TheExitWindowsConfirm", "EscThenTheExitWindowsConfirm", "TheLobbysLeave", "TheLobbysLeaveNow"}},
    {"AMatchInfoTransfer", AMatchInfoTransferRuns},
    {"SeveralBoxesUp", SeveralBoxesUp},
};

struct LeftWith {
    WayOff way;
    UnderWay under;
};
void PrintTo(const LeftWith& w, std::ostream* os) { *os << w.way.name << " with " << w.under.name; }

class OneStateAtNoTable : public ::testing::TestWithParam<LeftWith> {};

// Every way off the table closes every window beside the table window (the
// table window itself is minimised) and ends what the table fetches, and
// reaches the state the exit window's leave reaches, but for what is listed
// with its reason.
TEST_P(OneStateAtNoTable, EveryWayReachesTheExitWindowsState)
{
    const UnderWay& under = GetParam().under;
    const auto leftBy = [&under](const WayOff& way) {
        Life l(ExitWindow);
        l.SitDown();
        if (under.bring)
            under.bring(l);
        OpenEveryWindow(l);
        l.t.lobby.posted.clear();
        l.t.lobby.commands.clear();
        l.Sent();
        way.take(l);
        return SeenAfter(l, way);
    };
    const WayOff& way = GetParam().way;
    NoTable seen = leftBy(way);
    ASSERT_FALSE(HasFatalFailure());
    ExpectAtNoTable(seen, way);
    EXPECT_NE(std::find(seen.windows.begin(), seen.windows.end(), "window MainForm shown minimised"),
              seen.windows.end());

    const NoTable exit = leftBy(WaysOff().front());
    if (way.mayDiffer)
        way.mayDiffer(seen, exit);
    ExpectAsTheExitWindowsLeave(seen, exit);
}

INSTANTIATE_TEST_SUITE_P(Ways, OneStateAtNoTable, ::testing::ValuesIn(EachWithItsWays<LeftWith>(kUnderWay)), [](const auto& info) {
    return std::string(info.param.way.name) + "_" + info.param.under.name;
});

// ---- the web panels' views at no table --------------------------------------

// A way off a table with pages: each of WaysOff(), and the lobby's 0x16
// before its new table.
struct WayOffWithPages {
    std::string name;
    std::function<void(Life&)> take;
};
void PrintTo(const WayOffWithPages& w, std::ostream* os) { *os << w.name; }

std::vector<WayOffWithPages> WaysOffAndTheLobbysConnect()
{
    std::vector<WayOffWithPages> ways;
    for (const WayOff& way : WaysOff())
        ways.push_back({way.name, way.take});
    ways.push_back({"TheLobbysConnect", [](Life& l) { l.t.lobby.Send(core::LobbyMsgConnect); }});
    return ways;
}

class WebViewsOffTheTable : public ::testing::TestWithParam<WayOffWithPages> {};

// With the real web panels (the browser-engine module) on an X server (the
// WebViewsOffTheTableOnAnXServer run): the table's page shows in the first
// panel, the second is sent to the seat-change show's page, every window
// beside the table window is open; each way off the table lets both
// panels' views go with their pages, and leaves the table window composed
// as a fresh client's (Qt composes a window that ever held the engine's view
// through OpenGL at every repaint from then on, on an X server). The page
// asks the player something as it loads (a script's alert): no window opens
// for it; were one to open, the way off would be taken while it is up, as a
// message of the lobby may come at any time.
TEST_P(WebViewsOffTheTable, GoWithTheirPagesAndLeaveTheTableWindowAsAFreshClients)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the browser engine's own code trips AddressSanitizer";
#endif
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "windows are composed through OpenGL on an X server (the WebViewsOffTheTableOnAnXServer run)";
    // As root the engine runs only without its sandbox.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    platform::ModuleWebPanels panels(QStringLiteral(MJ_WEBENGINE_MODULE));
    const auto seated = [&panels](Life& l) {
        l.SitDown();
        l.f.show();
    };
    const QSurface::SurfaceType fresh = [&] {
        Life l(ExitWindow, panels);
        l.ad.clear();
        seated(l);
        return l.f.windowHandle()->surfaceType();
    }();

    PageServer server;
    // The seat-change show's address is the page's with ".gamead": the
    // same page, so that both panels hold one when the table is left.
    for (const char* path : {"/asks", "/asks.gamead"})
        server.Add(path, "<html><body><script>alert('at load');</script><p>ad</p></body></html>");
    Life l(ExitWindow, panels);
    l.ad = server.Url(QStringLiteral("/asks")).toLatin1();
    seated(l);
    ASSERT_FALSE(HasFatalFailure());
    bool left = false;
    {
        WindowWatch watch([&] {
            if (!std::exchange(left, true))
                GetParam().take(l);
        });
        ASSERT_TRUE(window::NavigateWebPanel(l.c, 2, l.c.window.GameAdFile));
        ASSERT_TRUE(WaitForPanel([&l, &left] { return left || l.f.WebBrowser1->isVisible(); }))
            << "the table's page did not show";
        EXPECT_TRUE(watch.Opened().isEmpty()) << watch.Opened().join(QLatin1Char('\n')).toStdString();
    }
    if (!left) {
        ASSERT_EQ(LiveEngineViews(), 2);
        OpenEveryWindow(l);
        GetParam().take(l);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(LiveEngineViews(), 0);
    EXPECT_EQ(l.f.windowHandle()->surfaceType(), fresh) << "the table window is composed as one that held a web view";
}

INSTANTIATE_TEST_SUITE_P(Ways, WebViewsOffTheTable, ::testing::ValuesIn(WaysOffAndTheLobbysConnect()),
                         [](const auto& info) { return info.param.name; });

// ---- a table left while a step of it waits ----------------------------------

// A spectator watches a hand as after a joining snapshot: seat bit 1 dealt
// and discarded, seat bit 2 has drawn; every discard pauses the table.
void WatchAHand(Life& l)
{
    ASSERT_TRUE(session::Form_Load(l.c, QStringLiteral("alice$secret$127.0.0.1$8000$北京$1002"), kScreen));
    l.t.lobby.title = kMainLobby;
    l.t.tcp.state = platform::TcpLink::Connected;
    for (int i = 0; i < 8 && l.t.tcp.sent.isEmpty(); ++i)
        l.Tick();
    l.Sent();
    l.Serve(LoginReplyFrame(1, 0, 8));
    for (int i = 0; i < 4; ++i)
        l.Serve(WatchRecord(i));
    l.Serve(TableStatusFrame(2, 1));
    ASSERT_EQ(l.c.game.Players[0].SeatBit, 4);
    l.Serve(HandStartFrame(1, {3, 4, 2, 5}));
    l.Serve(DealFrame(12, {}));
    for (int bit : {1, 2, 4, 8, 1})
        l.Serve(DrawFrame(bit));
    l.Serve(WildTileFrame(0, 0x25, 0x24));
    l.Serve(DiscardFrame(1, 0x11, 1));
    l.c.game.TableSnapshotDone = -1;
    l.Serve(DrawFrame(2));
    ASSERT_EQ(l.c.game.Players[1].HandCount, 14);
}

// A step of the table whose handling waits, letting events run, and the
// table it comes at, at a quiet moment.
struct StepThatWaits {
    const char* name;
    std::function<void(Life&)> table;
    std::function<void(Life&)> step;
    // The ways off the table inside the wait (names of WaysOff(); none
    // named: every way): in a hand the lobby's 0x303 is answered 0x465 and
    // leaves nothing.
    std::vector<std::string> ways;
    // What the step did before its wait that differs from the quiet
    // table's, and why; null when nothing does.
    std::function<void(NoTable& way, const NoTable& exit)> mayDiffer = {};
};

// The line of what is drawn that begins with `begin` is taken from the
// exit window's leave.
void DrawnLineDiffers(NoTable& way, const NoTable& exit, const std::string& begin)
{
    const auto line = [&begin](std::vector<std::string>& lines) {
        return std::find_if(lines.begin(), lines.end(),
                            [&begin](const std::string& l) { return l.rfind(begin, 0) == 0; });
    };
    std::vector<std::string> exits = exit.drawn;
    const auto theirs = line(exits);
    const auto ours = line(way.drawn);
    if (theirs != exits.end() && ours != way.drawn.end())
        *ours = *theirs;
}

const StepThatWaits kStepsThatWait[] = {
    {"TheServerNoticesPause", [](Life& l) { l.SitDown(); }, ServeNotice,
     {"TheExitWindowsConfirm", "TheLobbysLeave", "TheLobbysLeaveNow"}},
    // Before its pause the status asks the client to leave after the hand:
    // an ask of the table left, which the next table makes new.
    {"ThePlayersQuitPause", [](Life& l) { l.SitDown(); },
     [](Life& l) { l.Serve(TableStatusFrame(protocol::StatusPlayersQuit, 15 - 8)); },
     {"TheExitWindowsConfirm", "TheLobbysLeave", "TheLobbysLeaveNow"},
     [](NoTable& way, const NoTable& exit) { way.state.core.LeaveAfterHand = exit.state.core.LeaveAfterHand; }},
    // Before its animation the frame keeps the streak's count and the wild
    // tile's indicator, the table's own values, which the next table makes
    // new, and plays the streak's sound once.
    {"TheWildStreak",
     [](Life& l) {
         l.SitDown();
         l.Serve(HandStartFrame(1, {1, 1, 1, 1}));
     },
     [](Life& l) { l.Serve(WildTileFrame(2, 0x15, 0x17)); }, {"TheExitWindowsConfirm", "TheLobbysLeaveNow"},
     [](NoTable& way, const NoTable& exit) {
         way.state.results.WildStreakCount = exit.state.results.WildStreakCount;
         way.state.table.PiZiTile = exit.state.table.PiZiTile;
         DrawnLineDiffers(way, exit, "table wild ");
         DrawnLineDiffers(way, exit, "sound shared ");
     }},
    // Before its pause the discard is the table's last, its tile shown
    // large: the table's own values, which the next table makes new.
    {"TheSpectatorsDiscardPause", WatchAHand, [](Life& l) { l.Serve(DiscardFrame(2, 0x12, 1)); },
     {"TheExitWindowsConfirm", "TheLobbysLeaveNow"},
     [](NoTable& way, const NoTable& exit) {
         table::TableState& t = way.state.table;
         const table::TableState& e = exit.state.table;
         t.LastDiscardTile = e.LastDiscardTile;
         t.LastDiscardView = e.LastDiscardView;
         t.LastDiscardImage = e.LastDiscardImage;
         t.TileWidth = e.TileWidth;
         t.TileHeight = e.TileHeight;
         DrawnLineDiffers(way, exit, "table last discard ");
     }},
};

struct LeftInAWait {
    WayOff way;
    StepThatWaits step;
};
void PrintTo(const LeftInAWait& w, std::ostream* os) { *os << w.way.name << " in " << w.step.name; }

// The frame whose handling waited was read: the receive ring, the frame
// and message last read and the counts of the ticks that read it are that
// frame's.
void AFrameReadDiffers(NoTable& way, const NoTable& exit)
{
    core::CoreAtTable& c = way.state.core;
    const core::CoreAtTable& e = exit.state.core;
    c.RecvRing = e.RecvRing;
    c.CurMsg = e.CurMsg;
    c.RecvFrame = e.RecvFrame;
    c.EchoToken = e.EchoToken;
    for (auto [task, exits] : {std::pair{&c.SchedSend, &e.SchedSend}, std::pair{&c.SchedReceive, &e.SchedReceive},
                               std::pair{&c.SchedLogin, &e.SchedLogin}, std::pair{&c.SchedBlink, &e.SchedBlink},
                               std::pair{&c.SchedDecision, &e.SchedDecision}, std::pair{&c.SchedReady, &e.SchedReady}})
        task->Count = exits->Count;
    way.state.game.SpeakTicks = exit.state.game.SpeakTicks;
}

class OneStateAtNoTableAfterAWait : public ::testing::TestWithParam<LeftInAWait> {};

// The table is left inside the wait of one of its steps: the step goes no
// further once its wait is over (no notice put up, no table laid out for a
// table left), and the client is at no table as the exit window's leave at
// the quiet moment before the step leaves it, but for the frame it read.
TEST_P(OneStateAtNoTableAfterAWait, TheStepEndsWithItsTable)
{
    const WayOff& way = GetParam().way;
    const StepThatWaits& step = GetParam().step;
    const auto atTheTable = [&step](Life& l) {
        step.table(l);
        session::OpenExitWindow(l.c);
        ASSERT_TRUE(l.c.frmExit->Visible());
        l.t.lobby.posted.clear();
        l.t.lobby.commands.clear();
        l.Sent();
    };

    const auto leftInTheWait = [&way, &step, &atTheTable] {
        Life l(ExitWindow);
        atTheTable(l);
        // Once, at the wait's first look at events (the way itself lets
        // events run too).
        bool taken = false;
        l.t.clock.onEvents = [&] {
            if (taken)
                return;
            taken = true;
            way.take(l);
        };
        if (!::testing::Test::HasFatalFailure())
            step.step(l);
        l.t.clock.onEvents = nullptr;
        EXPECT_TRUE(taken) << "the step let no events run";
        return SeenAfter(l, way);
    };
    NoTable seen = leftInTheWait();
    ASSERT_FALSE(HasFailure());
    ExpectAtNoTable(seen, way);

    const NoTable exit = [&atTheTable] {
        Life quiet(ExitWindow);
        atTheTable(quiet);
        ExitWindowsLeave(quiet);
        return Seen(quiet);
    }();
    ASSERT_FALSE(HasFatalFailure());
    if (way.mayDiffer)
        way.mayDiffer(seen, exit);
    AFrameReadDiffers(seen, exit);
    if (step.mayDiffer)
        step.mayDiffer(seen, exit);
    ExpectAsTheExitWindowsLeave(seen, exit);
}

INSTANTIATE_TEST_SUITE_P(Waits, OneStateAtNoTableAfterAWait, ::testing::ValuesIn(EachWithItsWays<LeftInAWait>(kStepsThatWait)),
                         [](const auto& info) {
                             return std::string(info.param.way.name) + "_In" + info.param.step.name;
                         });

} // namespace

namespace {

// The lobby's 0x16 before its new table closes the same windows beside the
// table window as the exit window's leave (the table window stays as it was
// for the new table).
TEST(OneStateAtNoTableToo, TheLobbysConnectClosesWhatTheExitWindowsLeaveCloses)
{
    const auto windowsBeside = [](const std::function<void(Life&)>& take) {
        Life l(ExitWindow);
        l.SitDown();
        OpenEveryWindow(l);
        take(l);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::vector<std::string> beside;
        for (const std::string& line : ClientWindows(l.c))
            if (line.rfind("window MainForm ", 0) != 0)
                beside.push_back(line);
        return beside;
    };
    const std::vector<std::string> exit = windowsBeside(ExitWindowsLeave);
    const std::vector<std::string> connect = windowsBeside([](Life& l) { l.t.lobby.Send(core::LobbyMsgConnect); });
    EXPECT_EQ(testing_support::Difference(exit, connect), "") << "(- the exit window's leave, + the lobby's 0x16)";
    EXPECT_EQ(ShownBeside(connect), std::vector<std::string>{});
}

// A window of the table left, used at no table or while the leave lets
// events run, does nothing: no second leave, nothing to the lobby or the
// server, the client running and its state whole as without it.
struct UseAtNoTable {
    const char* name;
    uint32_t lobbysWord;                    // the lobby's 0x303 or 0x400 that takes the client off the table
    std::function<void(Life&)> before = {}; // at the table, before the lobby's word
    // At the moments the leave lets events run, until it returns true.
    std::function<bool(Life&)> during = {};
    std::function<void(Life&)> after = {};  // at no table
};
void PrintTo(const UseAtNoTable& u, std::ostream* os) { *os << u.name; }

void OpenExitWindowByItsButton(Life& l) { ClickOn(l.f.pic1, l.f.AnNiu[input::AnNiuExit]); }

// Clicks a control of a window when the window is up; true when it did.
bool ClickIfUp(QWidget* window, const platform::GraphicControl& control)
{
    if (!window->isVisible())
        return false;
    ClickOn(window, control);
    return true;
}

// The exit window opened at the table and closed by its 取消, so that it
// is made whether or not it is used at no table.
void OpenAndCancelTheExitWindow(Life& l)
{
    OpenExitWindowByItsButton(l);
    ClickOn(l.c.frmExit.get(), l.c.frmExit->pbCancel);
}

const UseAtNoTable kUsesAtNoTable[] = {
    {"TheExitWindowOpenedAgainByItsButton", core::LobbyMsgIdle, OpenAndCancelTheExitWindow,
     {},
     [](Life& l) {
         OpenExitWindowByItsButton(l);
         ASSERT_TRUE(l.c.frmExit->Visible());
         ExitWindowsLeave(l);
         EXPECT_FALSE(l.c.frmExit->Visible());
     }},
    {"TheExitWindowOpenedAgainByEsc", core::LobbyMsgLeave, OpenAndCancelTheExitWindow,
     {},
     [](Life& l) {
         l.f.pic1->setFocus();
         QTest::keyClick(l.f.pic1, Qt::Key_Escape);
         ASSERT_TRUE(l.c.frmExit->Visible());
         ExitWindowsLeave(l);
         EXPECT_FALSE(l.c.frmExit->Visible());
     }},
    {"TheExitWindowUpAtTheLobbysLeaveNow", core::LobbyMsgIdle, OpenExitWindowByItsButton,
     [](Life& l) { return ClickIfUp(l.c.frmExit.get(), l.c.frmExit->pbCloseMe); }},
    {"TheExitWindowUpAtTheLobbysLeave", core::LobbyMsgLeave, OpenExitWindowByItsButton,
     [](Life& l) { return ClickIfUp(l.c.frmExit.get(), l.c.frmExit->pbCloseMe); }},
    {"ANoticeUpAtTheLobbysLeaveNow", core::LobbyMsgIdle, [](Life& l) { l.c.frmOtherExit->Show(); },
     [](Life& l) { return ClickIfUp(l.c.frmOtherExit.get(), l.c.frmOtherExit->imgOK); }},
    {"ANoticesCancelThenTheStartButtonAtNoTable", core::LobbyMsgIdle,
     [](Life& l) {
         ServeNotice(l);
         ClickOn(l.c.frmOtherExit.get(), l.c.frmOtherExit->imgCancel);
     },
     {},
     [](Life& l) { ClickOn(l.f.pic1, l.f.AnNiu[input::AnNiuStart]); }},
};

class WindowUsedAtNoTable : public ::testing::TestWithParam<UseAtNoTable> {};

TEST_P(WindowUsedAtNoTable, DoesNothing)
{
    const UseAtNoTable& use = GetParam();
    const auto leave = [&use](bool used) {
        Life l(ExitWindow);
        l.SitDown();
        if (use.before)
            use.before(l);
        l.Sent();
        l.t.lobby.posted.clear();
        l.t.lobby.commands.clear();
        // (Not again inside its own use, which may let events run too.)
        bool done = false, using_ = false;
        if (used && use.during)
            l.t.clock.onEvents = [&l, &use, &done, &using_] {
                if (done || using_)
                    return;
                using_ = true;
                done = use.during(l);
                using_ = false;
            };
        l.t.lobby.Send(use.lobbysWord);
        l.t.clock.onEvents = nullptr;
        if (use.after) {
            // The player brings the table window back at no table, and
            // uses the window of the table there.
            l.f.showNormal();
            if (used)
                use.after(l);
            l.f.showMinimized();
        }
        return Seen(l);
    };
    const NoTable without = leave(false);
    const NoTable with = leave(true);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(with.posted, without.posted);
    EXPECT_EQ(with.commands, without.commands);
    EXPECT_EQ(with.written, without.written);
    EXPECT_FALSE(with.ended);
    EXPECT_EQ(testing_support::Difference(without.windows, with.windows), "") << "(- not used, + used)";
    EXPECT_EQ(testing_support::Difference(without.drawn, with.drawn), "") << "(- not used, + used)";
    EXPECT_TRUE(with.state == without.state)
        << "differs in " << testing_support::PartsThatDiffer(without.state, with.state);
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowUsedAtNoTable, ::testing::ValuesIn(kUsesAtNoTable),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
