#include "session/startup.h"

#include "core/lobby.h"
#include "platform/instance_lock.h"
#include "platform/log_text.h"
#include "support/file_probes.h"
#include "support/test_client.h"
#include "window/main_form.h"
#include "window/picture_cache.h"
#include "window/pictures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

using namespace core;
using namespace session;
using namespace protocol;
using testing_support::TestClient;

namespace {

const QSize kScreen(1280, 1024);

// A lobby line with every field; fields are replaced by index (1-15).
QString Line(std::map<int, QString> changes = {}, bool closed = true)
{
    QStringList f = {QString(),
                     QStringLiteral("alice"),
                     QStringLiteral("secret"),
                     QStringLiteral("127.0.0.1"),
                     QStringLiteral("8000"),
                     QStringLiteral("上海"),
                     QStringLiteral("0"),
                     QStringLiteral("10.0.0.9"),
                     QStringLiteral("1080"),
                     QStringLiteral("puser"),
                     QStringLiteral("ppass"),
                     QStringLiteral("0"),
                     QStringLiteral("Lobby"),
                     QStringLiteral("Table 7"),
                     QStringLiteral("1"),
                     QStringLiteral("42")};
    for (auto& [i, v] : changes)
        f[i] = v;
    QString line;
    for (int i = 1; i <= 15; ++i)
        line += f[i] + QLatin1Char('$');
    if (!closed)
        line.chop(1);
    return line;
}

// The full line as the lobby's bytes, with field `index` replaced by `field`.
QByteArray RawLine(int index, const QByteArray& field)
{
    QList<QByteArray> f = Line().toUtf8().split('$');
    f[index - 1] = field;
    return f.join('$');
}

// Start-up messages, recorded while a test listens.
QStringList g_messages;
void RecordMessage(QtMsgType, const QMessageLogContext&, const QString& text) { g_messages << text; }

} // namespace

enum class Outcome { Runs, Refused, Failed };

struct LineCase {
    const char* name;
    QString line;
    Outcome outcome;
};
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class CommandLineTest : public ::testing::TestWithParam<LineCase> {};

// Which way each line takes: the client runs, refuses with a message (no
// lobby touched) or fails (lobby restored, process ended, nothing shown).
TEST_P(CommandLineTest, Path)
{
    TestClient t;
    t.client.core.LobbyTitle.clear();
    const bool runs = Form_Load(t.client, GetParam().line, kScreen);
    switch (GetParam().outcome) {
    case Outcome::Runs:
        EXPECT_TRUE(runs);
        EXPECT_FALSE(t.process.ended);
        EXPECT_TRUE(t.dialogs.texts.isEmpty());
        break;
    case Outcome::Refused:
        EXPECT_FALSE(runs);
        EXPECT_TRUE(t.process.ended);
        EXPECT_EQ(t.process.code, kStartupFailedExit);
        EXPECT_EQ(t.dialogs.texts, QStringList{QStringLiteral("本游戏需从游戏大厅中启动！")});
        EXPECT_TRUE(t.lobby.commands.empty());
        break;
    case Outcome::Failed:
        EXPECT_FALSE(runs);
        EXPECT_TRUE(t.process.ended);
        EXPECT_EQ(t.process.code, kStartupFailedExit);
        EXPECT_TRUE(t.dialogs.texts.isEmpty());
        EXPECT_FALSE(t.client.MainForm->isVisible());
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Startup, CommandLineTest,
    ::testing::Values(
        LineCase{"full", Line(), Outcome::Runs}, LineCase{"blank", QStringLiteral("   "), Outcome::Refused},
        LineCase{"empty", QString(), Outcome::Refused},
        LineCase{"four_fields", QStringLiteral("bob$key$127.0.0.1$8000$"), Outcome::Runs},
        LineCase{"spectator", QStringLiteral("bob$key$127.0.0.1$8000$北京$123456"), Outcome::Runs},
        LineCase{"spectator_closed_id_too_big", QStringLiteral("bob$key$127.0.0.1$8000$北京$123456$"),
                 Outcome::Failed},
        LineCase{"spectator_closed_mode_4321", QStringLiteral("bob$key$127.0.0.1$8000$北京$4321$"), Outcome::Runs},
        LineCase{"spectator_more_fields", QStringLiteral("bob$key$127.0.0.1$8000$北京$12$x$y"), Outcome::Failed},
        LineCase{"high_port", Line({{4, QStringLiteral("40000")}}), Outcome::Runs},
        LineCase{"port_zero", Line({{4, QStringLiteral("0")}}), Outcome::Failed},
        LineCase{"port_too_big", Line({{4, QStringLiteral("65536")}}), Outcome::Failed},
        LineCase{"port_not_number", Line({{4, QStringLiteral("80a")}}), Outcome::Failed},
        LineCase{"port_empty", Line({{4, QString()}}), Outcome::Failed},
        LineCase{"port_with_blanks", Line({{4, QStringLiteral(" 7000 ")}}), Outcome::Runs},
        LineCase{"port_leading_zeros", Line({{4, QStringLiteral("0000007000")}}), Outcome::Runs},
        LineCase{"mode_not_number", Line({{6, QStringLiteral("x")}}), Outcome::Failed},
        LineCase{"mode_too_big", Line({{6, QStringLiteral("40000")}}), Outcome::Failed},
        LineCase{"field14_bad", Line({{14, QStringLiteral("one")}}), Outcome::Failed},
        LineCase{"proxy_user_too_long", Line({{9, QString(256, QLatin1Char('u'))}}), Outcome::Failed},
        LineCase{"proxy_password_255", Line({{10, QString(255, QLatin1Char('p'))}}), Outcome::Runs},
        LineCase{"proxy_mode_without_port", Line({{6, QStringLiteral("5")}, {8, QStringLiteral("0")}}),
                 Outcome::Failed},
        LineCase{"name_double_byte", Line({{1, QStringLiteral("张三")}}), Outcome::Failed},
        LineCase{"name_17_bytes", Line({{1, QString(17, QLatin1Char('n'))}}), Outcome::Failed},
        LineCase{"name_16_bytes", Line({{1, QString(16, QLatin1Char('n'))}}), Outcome::Runs},
        LineCase{"key_reaches_token", Line({{2, QString(229, QLatin1Char('k'))}}), Outcome::Failed},
        LineCase{"key_228", Line({{2, QString(228, QLatin1Char('k'))}}), Outcome::Runs},
        LineCase{"location_64", Line({{5, QString(64, QChar(0x4E0A))}}), Outcome::Runs},
        LineCase{"location_65", Line({{5, QString(65, QLatin1Char('x'))}}), Outcome::Failed},
        LineCase{"sixteen_fields", Line() + QStringLiteral("extra$more$"), Outcome::Runs},
        // The characters next to the control characters are text: a space
        // (after the last of C0), "~" (before DEL) and U+00A0 (after C1).
        // The lobby title stays the stand-in lobby's.
        LineCase{"no_control_characters",
                 Line({{1, QStringLiteral("al ice~")},
                       {2, QStringLiteral("sec ret~")},
                       {3, QStringLiteral("127.0.0.1 ~\u00a0")},
                       {4, QStringLiteral(" 8000 ")},
                       {5, QStringLiteral("上 海~\u00a0")},
                       {6, QStringLiteral(" 0 ")},
                       {7, QStringLiteral("10.0.0.9 ~\u00a0")},
                       {8, QStringLiteral(" 1080 ")},
                       {9, QStringLiteral("p user~\u00a0")},
                       {10, QStringLiteral("p pass~\u00a0")},
                       {11, QStringLiteral(" 0 ")},
                       {13, QStringLiteral("Table 7~\u00a0")},
                       {14, QStringLiteral(" 1 ")},
                       {15, QStringLiteral(" 42 ")}}),
                 Outcome::Runs}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Startup, FullLineSettings)
{
    TestClient t;
    ASSERT_TRUE(Form_Load(t.client, QStringLiteral("  ") + Line({{11, QStringLiteral("0")}}) + QStringLiteral("  "),
                          kScreen));
    const CoreState& s = t.client.core;
    EXPECT_FALSE(t.client.game.WatchMode);
    EXPECT_EQ(s.UserName, QByteArray("alice"));
    EXPECT_EQ(t.client.game.Players[0].Name, QByteArray("alice"));
    EXPECT_EQ(t.client.services.GmAccount, QByteArray("alice"));
    EXPECT_EQ(s.UserKey, QByteArray("secret"));
    EXPECT_EQ(s.ServerHost, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(s.ServerPort, 8000);
    EXPECT_EQ(t.client.MainForm->Location.Caption, QStringLiteral("上海"));
    EXPECT_EQ(s.ConnectMode, 0);
    EXPECT_EQ(s.ProxyHost, QStringLiteral("10.0.0.9"));
    EXPECT_EQ(s.ProxyPort, 1080);
    EXPECT_EQ(s.ProxyUser, QByteArray("puser"));
    EXPECT_EQ(s.ProxyPassword, QByteArray("ppass"));
    EXPECT_FALSE(s.HostedMode);
    EXPECT_EQ(s.CmdLineField14, 1);
    EXPECT_EQ(s.CmdLineField15, 42);
    // The lobby named in field 12 was restored, then the main lobby's title
    // is kept for the rest of the run.
    ASSERT_FALSE(t.lobby.commands.empty());
    EXPECT_EQ(s.LobbyTitle, QStringLiteral("Olvenhall"));
    EXPECT_EQ(t.client.game.CountdownStart, 8);
    EXPECT_EQ(t.client.game.AutoPlay, 0);
    EXPECT_EQ(t.client.game.RoundNo, -1);
    EXPECT_EQ(t.client.game.Players[0].SeatBit, 0);
    // Direct connection: the socket connects and the login task waits.
    EXPECT_EQ(t.tcp.host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(t.tcp.port, 8000);
    EXPECT_TRUE(s.SchedLogin.On);
    EXPECT_TRUE(t.client.MainForm->TimerBong->Enabled());
    EXPECT_EQ(t.client.MainForm->Sysmsg[0]->List(0), QStringLiteral("正在连接服务器..."));
    EXPECT_TRUE(t.client.MainForm->isVisible());
    EXPECT_TRUE(t.lobby.handler != nullptr);
    // The main buttons start on their normal pictures.
    for (int i = 0; i <= 8; ++i) {
        const int entry = i <= 2 ? 2 * i : 2 * i + 2;
        EXPECT_EQ(t.client.MainForm->AnNiu[i].PictureId(), t.client.game.PicIds.AnNiuPicIds[entry].toInt())
            << "button " << i;
        EXPECT_EQ(t.client.window.AnNiuHoverShown[static_cast<std::size_t>(i)], 0) << "button " << i;
    }
    // No match document is read yet, so the room counts as a normal one: the
    // betting strip shows and the match box does not.
    EXPECT_EQ(t.client.match.RoomMatchMode, 1);
    ASSERT_NE(t.client.rewards.Bets.Pic_prize, nullptr);
    EXPECT_TRUE(t.client.rewards.Bets.Pic_prize->isVisible());
    EXPECT_FALSE(t.client.MainForm->pic_matchinfo->isVisible());
}

// The lobby closes a table window it has no more use for; the client ends
// as when the user closes the window. Other window messages change nothing.
TEST(Startup, TheLobbysCloseRequestEndsTheClient)
{
    for (auto [message, ends] : {std::pair{platform::LobbyLink::kClose, true}, {0x11u, false}, {0x401u, false}}) {
        TestClient t;
        ASSERT_TRUE(Form_Load(t.client, Line({{11, QStringLiteral("0")}}), kScreen));
        t.lobby.Send(message);
        EXPECT_EQ(t.process.ended, ends) << message;
        EXPECT_EQ(t.client.MainForm->isVisible(), !ends) << message;
    }
}

namespace {

// When the lobby's messages come during the start-up through a proxy.
enum class During {
    ProxyConnection, // while the proxy's TCP connection is being made
    FailureBox,      // while the proxy's failure is shown: the box waits, the table window is not up yet
};

struct StartupMessageCase {
    const char* name;
    std::vector<uint32_t> messages; // sent one after the other
    During during;
    std::vector<uint32_t> answers; // what the lobby hears back
    bool left;                     // the client left the table
    int connects;                  // connections made to the proxy
    bool logsIn;                   // the login goes once the proxy answers
};
void PrintTo(const StartupMessageCase& k, std::ostream* os) { *os << k.name; }

// The login frame is the last thing written.
bool LoginWritten(const TestClient& t)
{
    const QByteArray& sent = t.tcp.sent;
    return sent.size() >= kFrameSize && static_cast<uint8_t>(sent[sent.size() - kFrameSize + 3]) == CmdLogin;
}

} // namespace

class StartupMessage : public ::testing::TestWithParam<StartupMessageCase> {};

// The lobby's messages that come while the start-up waits for the proxy,
// or while the proxy's failure box holds it, do nothing then; once the
// start-up ends they are acted on, in the order they came.
TEST_P(StartupMessage, IsActedOnOnceTheStartUpEnds)
{
    const StartupMessageCase& k = GetParam();
    TestClient t;
    t.lobby.title = QStringLiteral("Olvenhall");
    bool sent = false;
    const auto send = [&] {
        if (std::exchange(sent, true))
            return;
        for (uint32_t message : k.messages)
            t.lobby.Send(message);
    };
    t.clock.onEvents = [&] {
        if (t.tcp.state != platform::TcpLink::Connecting)
            return;
        if (k.during == During::ProxyConnection && !sent) {
            send();
        } else if (k.during == During::FailureBox && t.tcp.connects == 1) {
            t.tcp.Fails(platform::TcpLink::ConnectFailed);
        } else {
            EXPECT_TRUE(t.lobby.posted.empty()) << "acted on inside the start-up";
            t.tcp.state = platform::TcpLink::Connected;
        }
    };
    t.dialogs.onBox = [&](const QString&) {
        if (k.during == During::FailureBox)
            send();
    };
    ASSERT_TRUE(Form_Load(t.client, Line({{6, QStringLiteral("5")}, {12, QStringLiteral("Olvenhall")}}), kScreen));
    ASSERT_TRUE(sent);
    EXPECT_EQ(t.lobby.posted, k.answers);
    EXPECT_EQ(t.client.core.TableLeft, k.left);
    EXPECT_EQ(t.tcp.connects, k.connects);
    EXPECT_TRUE(t.lobby.arrived.empty()) << "a message still waits";
    // The proxy answers the handshake on a connection that stands: no
    // authentication, then the connection to the server.
    if (t.tcp.state == platform::TcpLink::Connected) {
        t.tcp.Arrive(QByteArray("\x05\x00", 2));
        t.tcp.Arrive(QByteArray("\x05\x00\x00\x01\x7F\x00\x00\x01\x1F\x40", 10));
    }
    EXPECT_EQ(LoginWritten(t), k.logsIn);
    // The failure is shown once; the new connection's handshake shows none.
    EXPECT_EQ(t.dialogs.texts.size(), k.during == During::FailureBox ? 1 : 0)
        << t.dialogs.texts.join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Startup, StartupMessage,
    ::testing::Values(
        // A hand is not played: the client says it is idle, and logs in.
        StartupMessageCase{"in_game_while_connecting", {LobbyMsgInGame}, During::ProxyConnection, {LobbyMsgIdle},
                           false, 1, true},
        StartupMessageCase{"in_game_under_the_box", {LobbyMsgInGame}, During::FailureBox, {LobbyMsgIdle}, false, 1,
                           false},
        // A login is pending once the proxy's connection stands; after the
        // proxy's failure none is, and the client leaves.
        StartupMessageCase{"leave_if_possible_while_connecting", {LobbyMsgLeave}, During::ProxyConnection,
                           {LobbyMsgBusy}, false, 1, true},
        StartupMessageCase{"leave_if_possible_under_the_box", {LobbyMsgLeave}, During::FailureBox, {LobbyMsgIdle},
                           true, 1, false},
        // The client leaves: the handshake ends, and no seat is taken.
        StartupMessageCase{"leave_now_while_connecting", {LobbyMsgIdle}, During::ProxyConnection, {}, true, 1, false},
        StartupMessageCase{"leave_now_under_the_box", {LobbyMsgIdle}, During::FailureBox, {}, true, 1, false},
        // A new table: a new connection, which logs in.
        StartupMessageCase{"connect_while_connecting", {LobbyMsgConnect}, During::ProxyConnection, {}, false, 2, true},
        StartupMessageCase{"connect_under_the_box", {LobbyMsgConnect}, During::FailureBox, {}, false, 2, true},
        // The 0x400 behind the 0x16 takes the table back: no connection.
        StartupMessageCase{"connect_then_leave_now_while_connecting", {LobbyMsgConnect, LobbyMsgIdle},
                           During::ProxyConnection, {}, true, 1, false},
        StartupMessageCase{"connect_then_leave_now_under_the_box", {LobbyMsgConnect, LobbyMsgIdle}, During::FailureBox,
                           {}, true, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Startup, HostedPlayKeepsTheLobbyTitle)
{
    for (auto [field, hosted] : {std::pair{"1", true}, {" 1abc", true}, {"1.0", true}, {"0", false}, {"2", false},
                                 {"", false}, {"x1", false}}) {
        TestClient t;
        t.lobby.title = QStringLiteral("Lobby");
        ASSERT_TRUE(Form_Load(t.client, Line({{11, QString::fromUtf8(field)}}), kScreen)) << field;
        EXPECT_EQ(t.client.core.HostedMode, hosted) << field;
        EXPECT_EQ(t.client.core.LobbyTitle, hosted ? QStringLiteral("Lobby") : QStringLiteral("Olvenhall")) << field;
        EXPECT_EQ(t.client.game.CountdownStart, hosted ? 2 : 8);
        EXPECT_EQ(t.client.game.AutoPlay, hosted ? -1 : 0);
        if (hosted) {
            EXPECT_EQ(t.client.MainForm->windowTitle(), QStringLiteral("Table 7"));
        }
    }
}

// The table window's system title, which the taskbar and the window
// switcher show, is the caption its own title strip shows; a hosted table
// takes the lobby's caption (field 13) instead, unless that is blank.
TEST(Startup, TheSystemTitleIsTheTitleStripsCaption)
{
    const struct {
        const char* name;
        QString line;
        QString title;
    } cases[] = {
        {"player", Line({{11, QStringLiteral("0")}}), QStringLiteral("Brannoch")},
        {"spectator", QStringLiteral("bob$key$127.0.0.1$8000$北京$123456"), QStringLiteral("Brannoch")},
        {"hosted", Line({{11, QStringLiteral("1")}}), QStringLiteral("Table 7")},
        {"hosted_blank_caption", Line({{11, QStringLiteral("1")}, {13, QStringLiteral("  ")}}),
         QStringLiteral("Brannoch")},
        {"hosted_no_caption", QStringLiteral("alice$secret$127.0.0.1$8000$x$0$$0$$$1$Lobby$"),
         QStringLiteral("Brannoch")},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        TestClient t;
        t.lobby.title = QStringLiteral("Lobby");
        ASSERT_TRUE(Form_Load(t.client, k.line, kScreen));
        const window::MainForm& f = *t.client.MainForm;
        ASSERT_TRUE(f.lcaption.Visible) << "the window draws its own title strip";
        EXPECT_EQ(f.lcaption.Caption, QStringLiteral("Brannoch"));
        EXPECT_EQ(f.windowTitle().toStdString(), k.title.toStdString());
    }
}

TEST(Startup, SpectatorLine)
{
    TestClient t;
    ASSERT_TRUE(Form_Load(t.client, QStringLiteral("bob$key$127.0.0.1$8000$北京$123456"), kScreen));
    EXPECT_TRUE(t.client.game.WatchMode);
    EXPECT_EQ(t.client.game.UserInfos[0].UserId, 123456.0);
    EXPECT_EQ(t.client.core.ConnectMode, 0);
    EXPECT_EQ(t.client.game.RoundNo, 0);
    EXPECT_EQ(t.tcp.connects, 1);
}

TEST(Startup, OtherConnectModesWaitForTheLobby)
{
    TestClient t;
    ASSERT_TRUE(Form_Load(t.client, QStringLiteral("bob$key$127.0.0.1$8000$北京$4321$"), kScreen));
    EXPECT_EQ(t.client.core.ConnectMode, 4321);
    EXPECT_EQ(t.tcp.connects, 0);
    EXPECT_FALSE(t.client.core.SchedLogin.On);
    EXPECT_EQ(t.client.MainForm->Sysmsg[0]->List(0), QStringLiteral("正在连接服务器..."));
}

TEST(Startup, NumbersRoundHalfToEven)
{
    EXPECT_EQ(ToInt16(QStringLiteral(" -32768 ")), -32768);
    EXPECT_THROW(ToInt16(QStringLiteral("32767.5")), StartupFailure);
    EXPECT_EQ(LeadingNumber(QStringLiteral("  12.5kg")), 12.5);
    EXPECT_EQ(LeadingNumber(QStringLiteral("kg")), 0.0);
}

TEST(Startup, LongLocationIsTwoPointsSmaller)
{
    TestClient a;
    const float normal = a.client.MainForm->Location.FontSize;
    ASSERT_TRUE(Form_Load(a.client, Line({{5, QStringLiteral("一二三四五六七八九十十一")}}), kScreen));
    EXPECT_EQ(a.client.MainForm->Location.FontSize, normal - 2);
    TestClient b;
    ASSERT_TRUE(Form_Load(b.client, Line({{5, QStringLiteral("一二三四五六七八九十十一")}}), QSize(800, 600)));
    EXPECT_EQ(b.client.MainForm->Location.FontSize, 8);
}

TEST(Startup, LoginFrameBytes)
{
    TestClient t;
    ASSERT_TRUE(Form_Load(t.client, Line({{1, QStringLiteral("alice")}, {2, QStringLiteral("k3y")}}), kScreen));
    GameFrame want{};
    want[3] = 18;
    want[14] = 1;
    std::memcpy(want.data() + 16, "alice", 5);
    std::memcpy(want.data() + 32, "k3y", 3);
    EXPECT_EQ(t.client.core.LoginFrame, want);
}

struct ScreenCase {
    const char* name;
    QSize screen;
    float scale;
    QSize window;
    QRect table;
    bool framed;
};
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class ScreenTest : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenTest, WindowAndScale)
{
    const ScreenCase& sc = GetParam();
    TestClient t;
    SizeWindow(t.client, sc.screen);
    EXPECT_EQ(t.client.game.ScaleX, sc.scale);
    EXPECT_EQ(t.client.game.ScaleY, sc.scale);
    EXPECT_EQ(t.client.MainForm->size(), sc.window);
    EXPECT_EQ(t.client.MainForm->pic1->geometry(), sc.table);
    EXPECT_EQ(t.client.window.WindowFramed, sc.framed);
}

INSTANTIATE_TEST_SUITE_P(
    Startup, ScreenTest,
    ::testing::Values(ScreenCase{"s800x600", {800, 600}, 0.78125f, {800, 600}, {0, 0, 800, 600}, false},
                      ScreenCase{"s1024x768", {1024, 768}, 1.0f, {1024, 768}, {0, 0, 1024, 768}, false},
                      ScreenCase{"s1280x1024", {1280, 1024}, 1.0f, {1040, 796}, {8, 20, 1024, 768}, true},
                      ScreenCase{"s1366x768", {1366, 768}, 1.0f, {1040, 768}, {8, 0, 1024, 768}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Startup, SmallLayoutPlaces)
{
    TestClient t;
    SizeWindow(t.client, {800, 600});
    EXPECT_EQ(t.client.MainForm->Host.Top, 192);
    EXPECT_EQ(t.client.MainForm->Zhuang.Left, 45);
    EXPECT_EQ(t.client.MainForm->Sysmsg[0]->font().pointSize(), 8);
}

// The pictures that start hidden (the claim buttons, the die store, the
// wild-tile panel's dragon faces, the jade-task button, the wild-streak
// backdrop, the membership badges, the service icon and its flash
// pictures, the video prompt's buttons) are put on at start but decoded
// only when first drawn or read. A picture decoded before is put on at once,
// so the test starts from no kept pictures, as the program does.
TEST(Startup, PicturesThatStartHiddenAreDecodedWhenFirstNeeded)
{
    using Pick = std::function<platform::Image&(Client&)>;
    const std::pair<Pick, int> hidden[] = {
        {[](Client& c) -> platform::Image& { return c.MainForm->Operation[0]; }, 141},
        {[](Client& c) -> platform::Image& { return c.MainForm->Operation[4]; }, 153},
        {[](Client& c) -> platform::Image& { return c.MainForm->SZ_Image[0]; }, 161},
        {[](Client& c) -> platform::Image& { return c.MainForm->SZ_Image[15]; }, 176},
        {[](Client& c) -> platform::Image& { return c.MainForm->imgPiZi[0]; }, 349},
        {[](Client& c) -> platform::Image& { return c.MainForm->imgPiZi[1]; }, 350},
        {[](Client& c) -> platform::Image& { return c.MainForm->ImgJadeTask; }, 680},
        {[](Client& c) -> platform::Image& { return c.MainForm->img_lianLaiBack; }, 477},
        {[](Client& c) -> platform::Image& { return c.MainForm->img_vip[3]; }, 900},
        {[](Client& c) -> platform::Image& { return c.services.Img_Gm1; }, 1140},
        {[](Client& c) -> platform::Image& { return c.MainForm->ImgGm; }, 1141},
        {[](Client& c) -> platform::Image& { return c.services.btn_gskh_ok; }, 130},
        {[](Client& c) -> platform::Image& { return c.services.btn_gskh_no; }, 132}};
    window::ForgetKeptPictures();
    TestClient t;
    ASSERT_TRUE(Form_Load(t.client, Line(), kScreen));
    for (const auto& [image, id] : hidden)
        EXPECT_FALSE(window::KeptPictures().Holds(id)) << id;
    for (const auto& [image, id] : hidden) {
        const platform::Image& shown = image(t.client);
        EXPECT_EQ(shown.PictureId(), id);
        EXPECT_EQ(shown.GetPicture().image, window::LoadGifPicture(id, QStringLiteral("GIF")).image) << id;
    }
}

TEST(Startup, SecondInstanceIsRefused)
{
    const QString name = TestClient::UniqueLockName();
    {
        platform::InstanceLock running(name);
        ASSERT_TRUE(running.TryAcquire());
        TestClient t(name);
        EXPECT_FALSE(Form_Load(t.client, Line(), kScreen));
        EXPECT_TRUE(t.process.ended);
        EXPECT_EQ(t.dialogs.texts, QStringList{QStringLiteral("Kavelin游戏已经运行！")});
        EXPECT_EQ(t.tcp.connects, 0);
        EXPECT_TRUE(running.TryAcquire()); // the first instance keeps its lock
    }
    // Once the first instance is gone, the next one starts.
    TestClient later(name);
    EXPECT_TRUE(Form_Load(later.client, Line(), kScreen));
}

// Two clients of one user: the lock of the runtime folder and the lock of
// the data folder each make the later one a second instance, so two desktop
// sessions (two runtime folders) never share the files of one data folder.
// The refused client leaves the running one's files as they are.
struct InstanceCase {
    const char* name;
    bool sameRuntime;
    bool sameData;
    bool refused;
};
void PrintTo(const InstanceCase& c, std::ostream* os) { *os << c.name; }

class SecondClient : public ::testing::TestWithParam<InstanceCase> {};

TEST_P(SecondClient, IsRefusedWhenItSharesAFolder)
{
    const InstanceCase& k = GetParam();
    QTemporaryDir dataA, dataB;
    const QString lockA = TestClient::UniqueLockName();
    const QString lockB = TestClient::UniqueLockName();
    const QString archive = dataA.filePath(QStringLiteral("info.zq"));
    const QString pending = dataA.filePath(QStringLiteral("info.zq.Kq3ZxA")); // a save being committed
    {
        TestClient first(lockA);
        first.client.core.DataPath = dataA.path();
        ASSERT_TRUE(Form_Load(first.client, Line(), kScreen));
        for (const QString& path : {archive, pending}) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("[juNum:1]\r\nname( 0 )=alice\r\n");
        }

        TestClient second(k.sameRuntime ? lockA : lockB);
        second.client.core.DataPath = k.sameData ? dataA.path() : dataB.path();
        EXPECT_EQ(Form_Load(second.client, Line(), kScreen), !k.refused);
        EXPECT_EQ(second.process.ended, k.refused);
        EXPECT_EQ(second.dialogs.texts,
                  k.refused ? QStringList{QStringLiteral("Kavelin游戏已经运行！")} : QStringList{});
        EXPECT_EQ(second.tcp.connects, k.refused ? 0 : 1);
        EXPECT_TRUE(QFile::exists(archive)) << "the running client's hands stay";
        EXPECT_TRUE(QFile::exists(pending)) << "the running client's save stays";
    }
    // Once both are gone, a client on the first folders starts.
    TestClient later(lockA);
    later.client.core.DataPath = dataA.path();
    EXPECT_TRUE(Form_Load(later.client, Line(), kScreen));
}

INSTANTIATE_TEST_SUITE_P(Startup, SecondClient,
                         ::testing::Values(InstanceCase{"same_runtime_same_data", true, true, true},
                                           InstanceCase{"same_runtime_other_data", true, false, true},
                                           InstanceCase{"other_runtime_same_data", false, true, true},
                                           InstanceCase{"other_runtime_other_data", false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A save killed while it was being committed leaves its whole temporary file
// beside the file (info.zq.XXXXXX, six letters or digits). Start-up clears
// these, and only these: other names, links and FIFOs stay, and so do the
// files the links lead to.
TEST(Startup, LeftoverTemporariesOfTheAtomicSaveAreCleared)
{
    QTemporaryDir data, outside;
    const QDir d(data.path());
    const QString target = outside.filePath(QStringLiteral("target"));
    const auto put = [](const QString& path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[juNum:1]\r\n");
    };
    put(target);
    const QStringList leftovers = {QStringLiteral("info.zq.Ab3xYz"), QStringLiteral("info.zq.MKKZLT"),
                                   QStringLiteral("userinfo.ini.q0w9e8")};
    const QStringList kept = {QStringLiteral("userinfo.ini"),       QStringLiteral("info.zq.1"),
                              QStringLiteral("info.zq.Ab3xYzW"),    QStringLiteral("info.zq.Ab3-yz"),
                              QStringLiteral("info.zq.Ab3xY"),      QStringLiteral("chat.ini.Ab3xYz"),
                              QStringLiteral("Gm.log.txt.Ab3xYz"),  QStringLiteral("xinfo.zq.Ab3xYz"),
                              QStringLiteral("info.zqAb3xYz"),      QStringLiteral("info.zq.Ab3xY\u00e9"),
                              QStringLiteral("info.zq.Ab3xY\uff10")};
    for (const QString& name : leftovers + kept)
        put(d.filePath(name));
    ASSERT_TRUE(d.mkdir(QStringLiteral("matches")));
    put(d.filePath(QStringLiteral("matches/info.zq.Ab3xYz")));
    ASSERT_TRUE(testing_support::MakeLink(target, d.filePath(QStringLiteral("info.zq.LinkAb"))));
    ASSERT_TRUE(testing_support::MakeFifo(d.filePath(QStringLiteral("info.zq.FifoAb"))));
    ASSERT_TRUE(d.mkdir(QStringLiteral("userinfo.ini.Folder")));

    TestClient t;
    t.client.core.DataPath = data.path();
    ASSERT_TRUE(Form_Load(t.client, Line(), kScreen));
    for (const QString& name : leftovers)
        EXPECT_FALSE(QFileInfo::exists(d.filePath(name))) << name.toStdString();
    for (const QString& name : kept)
        EXPECT_TRUE(QFileInfo::exists(d.filePath(name))) << name.toStdString();
    EXPECT_TRUE(QFileInfo::exists(d.filePath(QStringLiteral("matches/info.zq.Ab3xYz"))));
    EXPECT_TRUE(QFileInfo(d.filePath(QStringLiteral("info.zq.LinkAb"))).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(target));
    EXPECT_TRUE(QFileInfo(d.filePath(QStringLiteral("info.zq.FifoAb"))).exists());
    EXPECT_TRUE(QFileInfo(d.filePath(QStringLiteral("userinfo.ini.Folder"))).isDir());
}

struct FaultCase {
    std::string name;
    QByteArray line;
    std::string says; // how the stderr line starts after "start-up failed: "
    bool cut;         // the quoted field was cut to 80 characters
};
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class StartupFaultTest : public ::testing::TestWithParam<FaultCase> {};

// A field the start-up refuses: the process ends with the failure code and
// nothing shown, stderr gets one line quoting at most 80 characters of the
// field (never the key or the proxy password), and the lobby named in field
// 12 is restored even when an earlier field failed.
TEST_P(StartupFaultTest, EndsWithFailureCodeAndOneShortLine)
{
    const FaultCase& fc = GetParam();
    TestClient t;
    g_messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(RecordMessage);
    const bool runs = Form_Load(t.client, fc.line, kScreen);
    qInstallMessageHandler(previous);

    EXPECT_FALSE(runs);
    EXPECT_EQ(t.process.calls, 1);
    EXPECT_EQ(t.process.code, kStartupFailedExit);
    EXPECT_TRUE(t.dialogs.texts.isEmpty());
    EXPECT_FALSE(t.client.MainForm->isVisible());
    EXPECT_EQ(t.lobby.commands, std::vector<uint32_t>{platform::LobbyLink::kScRestore});

    ASSERT_EQ(g_messages.size(), 1);
    const QString& message = g_messages[0];
    EXPECT_TRUE(message.startsWith(QStringLiteral("start-up failed: ") + QString::fromStdString(fc.says)))
        << message.toStdString();
    EXPECT_FALSE(std::any_of(message.begin(), message.end(), platform::IsControlCharacter)) << message.toStdString();
    const QString says = QString::fromStdString(fc.says);
    if (says.startsWith(QStringLiteral("field 2 ")) || says.startsWith(QStringLiteral("field 10 "))) {
        // The key and the proxy password are not written to the log.
        EXPECT_EQ(message.indexOf(QLatin1Char('"')), -1) << message.toStdString();
        return;
    }
    const qsizetype open = message.indexOf(QLatin1Char('"'));
    const qsizetype close = message.lastIndexOf(QLatin1Char('"'));
    ASSERT_LT(open, close);
    const QString quoted = message.mid(open + 1, close - open - 1);
    if (fc.cut) {
        EXPECT_EQ(quoted.size(), 81);
        EXPECT_TRUE(quoted.endsWith(QChar(0x2026)));
    } else {
        EXPECT_LE(quoted.size(), 80);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Startup, StartupFaultTest,
    ::testing::Values(
        // GBK bytes of a name and a location on a UTF-8 system.
        FaultCase{"name_invalid_bytes", RawLine(1, "\xD5\xC5\xC8\xFD"), "field 1 (account name): not valid text", false},
        FaultCase{"location_invalid_bytes", RawLine(5, "\xC9\xCF\xBA\xA3"), "field 5 (location): not valid text", false},
        FaultCase{"location_1mb", RawLine(5, QByteArray(1 << 20, 'x')),
                  "field 5 (location): longer than 64 characters", true},
        FaultCase{"port_not_number", RawLine(4, "80a"), "field 4 (server port): port is not a number", false},
        // Fields that end in the middle of a character: a decoder that waits
        // for the rest would give a shorter name, key or location.
        FaultCase{"name_latin1", RawLine(1, "caf\xE9"), "field 1 (account name): not valid text", false},
        FaultCase{"name_gbk_cut", RawLine(1, "ab\xD5"), "field 1 (account name): not valid text", false},
        FaultCase{"key_utf8_cut", RawLine(2, "secret\xE4\xB8"), "field 2 (account key): not valid text", false},
        FaultCase{"location_utf8_cut", RawLine(5, "\xE4\xB8\x8A\xE6\xB5"), "field 5 (location): not valid text",
                  false},
        FaultCase{"proxy_user_cut", RawLine(9, "puser\xC3"), "field 9 (proxy user): not valid text", false},
        FaultCase{"caption_cut", RawLine(13, "Table\xF0\x9F\x80"), "field 13 (window caption): not valid text",
                  false},
        // Ports are whole numbers in digits; nothing is rounded to a port.
        FaultCase{"port_exponent", RawLine(4, "3.9301e4"), "field 4 (server port): port is not a whole number", false},
        FaultCase{"port_fraction", RawLine(4, "39301.4"), "field 4 (server port): port is not a whole number", false},
        FaultCase{"port_half", RawLine(4, "8000.5"), "field 4 (server port): port is not a whole number", false},
        FaultCase{"port_signed", RawLine(4, "+8000"), "field 4 (server port): port is not a whole number", false},
        FaultCase{"port_hex", RawLine(4, "0x1F40"), "field 4 (server port): port is not a number", false},
        FaultCase{"port_many_digits", RawLine(4, "000000065536"), "field 4 (server port): port out of range", false},
        FaultCase{"proxy_port_fraction", RawLine(8, "1080.0"), "field 8 (proxy port): port is not a whole number",
                  false},
        FaultCase{"port_long_with_newline", RawLine(4, QByteArray(100, '9') + "\nx"),
                  "field 4 (server port): not valid text", true},
        // Control characters are no text of any field.
        FaultCase{"name_newline", RawLine(1, "al\nice"), "field 1 (account name): not valid text", false},
        FaultCase{"key_tab", RawLine(2, "sec\tret"), "field 2 (account key): not valid text", false},
        FaultCase{"location_cr_escape", RawLine(5, "\xE4\xB8\x8A\r\x1B[2J"), "field 5 (location): not valid text",
                  false},
        FaultCase{"port_newline", RawLine(4, "8000\n"), "field 4 (server port): not valid text", false},
        FaultCase{"mode_newline", RawLine(6, "0\n"), "field 6 (connection mode): not valid text", false},
        FaultCase{"lobby_title_control", RawLine(12, "Lob\x01by"), "field 12 (lobby title): not valid text", false},
        FaultCase{"caption_escape", RawLine(13, "Table\x1B]0;x\x07"), "field 13 (window caption): not valid text",
                  false},
        // The watched user's id is a spectator line's sixth field, after
        // the location.
        FaultCase{"spectator_id_escape", QByteArray("bob$key$127.0.0.1$8000$x$123\x1B"),
                  "field 6 (watched user id): not a number: \"123?\"", false},
        FaultCase{"spectator_id_newline", QByteArray("bob$key$127.0.0.1$8000$x$123\n"),
                  "field 6 (watched user id): not a number", false},
        FaultCase{"spectator_id_nel", QByteArray("bob$key$127.0.0.1$8000$x$123\xC2\x85"),
                  "field 6 (watched user id): not a number", false},
        FaultCase{"spectator_id_word", QByteArray("bob$key$127.0.0.1$8000$x$bob"),
                  "field 6 (watched user id): not a number: \"bob\"", false},
        FaultCase{"spectator_id_more_fields", QByteArray("bob$key$127.0.0.1$8000$x$12$x$y"),
                  "field 6 (watched user id): not a number: \"12$x$y\"", false},
        // A proxy connection needs a proxy port: 0, or none given.
        FaultCase{"proxy_port_zero", Line({{6, QStringLiteral("5")}, {8, QStringLiteral("0")}}).toUtf8(),
                  "field 8 (proxy port): no port for a proxy connection: \"0\"", false},
        FaultCase{"proxy_port_missing", QByteArray("alice$secret$127.0.0.1$8000$x$5$10.0.0.9$"),
                  "field 8 (proxy port): no port for a proxy connection: \"\"", false},
        // What the login frame cannot hold is refused with its field.
        FaultCase{"name_17_bytes", RawLine(1, QByteArray(17, 'n')), "field 1 (account name): longer than 16 bytes",
                  false},
        FaultCase{"name_long", RawLine(1, QByteArray(300, 'n')), "field 1 (account name): longer than 16 bytes", true},
        FaultCase{"name_double_byte", RawLine(1, "\xE5\xBC\xA0\xE4\xB8\x89"),
                  "field 1 (account name): holds a double-byte character", false},
        FaultCase{"key_229_bytes", RawLine(2, QByteArray(229, 'k')), "field 2 (account key): longer than 228 bytes",
                  true},
        FaultCase{"password_256_bytes", RawLine(10, QByteArray(256, 'p')),
                  "field 10 (proxy password): longer than 255 bytes", false},
        FaultCase{"proxy_user_256_bytes", RawLine(9, QByteArray(256, 'u')), "field 9 (proxy user): longer than 255 bytes",
                  true}),
    [](const auto& info) { return info.param.name; });

// Each field in turn ending in a control character: the last of C0, DEL, and
// the first, a middle and the last of C1. Every field refuses it as no valid
// text ("0" followed by U+0085 is no number 0) and quotes it as "?".
std::vector<FaultCase> ControlCharacterInEachField()
{
    const char* const names[15] = {"account name",   "account key",        "server address", "server port",
                                   "location",       "connection mode",    "proxy address",  "proxy port",
                                   "proxy user",     "proxy password",     "hosted play",    "lobby title",
                                   "window caption", "prop plug-in switch", "prop plug-in number"};
    const struct {
        char16_t code;
        const char* name;
    } controls[] = {{0x1F, "1f"}, {0x7F, "7f"}, {0x80, "80"}, {0x85, "85"}, {0x9F, "9f"}};
    const QStringList fields = Line().split(QLatin1Char('$'));
    std::vector<FaultCase> cases;
    for (int n = 1; n <= 15; ++n) {
        const QString& field = fields[n - 1];
        for (const auto& k : controls) {
            std::string says = "field " + std::to_string(n) + " (" + names[n - 1] + "): not valid text";
            if (n != 2 && n != 10)
                says += ": \"" + field.toStdString() + "?\"";
            const QByteArray line = RawLine(n, (field + QChar(k.code)).toUtf8());
            cases.push_back({"field" + std::to_string(n) + "_" + k.name, line, says, false});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(ControlCharacter, StartupFaultTest, ::testing::ValuesIn(ControlCharacterInEachField()),
                         [](const auto& info) { return info.param.name; });

struct NoLobbyCase {
    const char* name;
    QString line;
    bool lobbyRuns; // the lobby owns any title at all
    QString quoted; // the title as the stderr line quotes it; empty: the client runs
};
void PrintTo(const NoLobbyCase& c, std::ostream* os) { *os << c.name; }

class NoLobbyTest : public ::testing::TestWithParam<NoLobbyCase> {};

// The lobby title of field 12 names the lobby that started the client. When
// no lobby window has that title, no lobby would ever seat the client or hear
// it leave: the start-up fails before the connection starts, with the failure
// code, nothing shown, and one line on stderr naming the title. A blank
// title names no lobby to bring back, and the client runs.
TEST_P(NoLobbyTest, ALobbyTitleNoWindowHasFailsTheStartup)
{
    const NoLobbyCase& k = GetParam();
    TestClient t;
    t.client.core.LobbyTitle.clear();
    t.lobby.title = QStringLiteral("Another Lobby");
    t.lobby.exists = k.lobbyRuns;
    g_messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(RecordMessage);
    const bool runs = Form_Load(t.client, k.line, kScreen);
    qInstallMessageHandler(previous);

    if (k.quoted.isEmpty()) {
        EXPECT_TRUE(runs);
        EXPECT_FALSE(t.process.ended);
        EXPECT_EQ(t.tcp.connects, 1);
        return;
    }
    EXPECT_FALSE(runs);
    EXPECT_EQ(t.process.calls, 1);
    EXPECT_EQ(t.process.code, kStartupFailedExit);
    EXPECT_TRUE(t.dialogs.texts.isEmpty());
    EXPECT_FALSE(t.client.MainForm->isVisible());
    EXPECT_EQ(t.tcp.connects, 0) << "nothing reaches the server";
    EXPECT_TRUE(t.lobby.commands.empty());
    EXPECT_TRUE(t.lobby.posted.empty());
    EXPECT_EQ(g_messages, QStringList{QStringLiteral("start-up failed: field 12 (lobby title): no lobby window has "
                                                     "this title: ") +
                                      k.quoted});
}

INSTANTIATE_TEST_SUITE_P(
    Startup, NoLobbyTest,
    ::testing::Values(
        NoLobbyCase{"another_lobby_runs", Line({{11, QStringLiteral("0")}}), true, QStringLiteral("\"Lobby\"")},
        NoLobbyCase{"no_lobby_runs", Line({{11, QStringLiteral("0")}}), false, QStringLiteral("\"Lobby\"")},
        NoLobbyCase{"hosted", Line({{11, QStringLiteral("1")}}), true, QStringLiteral("\"Lobby\"")},
        NoLobbyCase{"through_a_proxy", Line({{6, QStringLiteral("5")}}), true, QStringLiteral("\"Lobby\"")},
        // At most 80 characters of the title are quoted.
        NoLobbyCase{"long_title", Line({{12, QString(100, QChar(0x5385))}}), true,
                    QLatin1Char('"') + QString(80, QChar(0x5385)) + QChar(0x2026) + QLatin1Char('"')},
        NoLobbyCase{"blank_title", Line({{12, QStringLiteral("  ")}}), false, QString()}),
    [](const auto& info) { return std::string(info.param.name); });

// The number at the start of a text, as a lobby's decimal fields give it.
TEST(Startup, LeadingNumberReadsTheNumberAtTheStart)
{
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"  12.5kg", 12.5}, {"kg", 0.0},   {"\t7", 7.0},     {"+.5x", 0.5}, {"-3e2z", -300.0},
        {"4e", 4.0},        {"1e+", 1.0},  {"5.e1", 50.0},   {".e1", 0.0},  {" - 3", 0.0},
        {"", 0.0},          {"-", 0.0},    {"0012", 12.0},   {"1.5.5", 1.5}, {"2E-1", 0.2},
    };
    for (const auto& k : cases)
        EXPECT_DOUBLE_EQ(LeadingNumber(QString::fromUtf8(k.text)), k.value) << k.text;
    EXPECT_EQ(LeadingNumber(QStringLiteral("٣")), 0.0); // only ASCII digits count
}

// The watched user's id of a spectator line is all of the text after field 5:
// an id whose last bytes do not make a whole character is no number.
TEST(Startup, SpectatorIdThatEndsInAPartOfACharacterFails)
{
    TestClient whole;
    EXPECT_TRUE(Form_Load(whole.client, QByteArray("bob$key$127.0.0.1$8000$x$123"), kScreen));
    EXPECT_EQ(whole.client.game.UserInfos[0].UserId, 123.0);
    TestClient cut;
    EXPECT_FALSE(Form_Load(cut.client, QByteArray("bob$key$127.0.0.1$8000$x$123\xC3"), kScreen));
    EXPECT_EQ(cut.process.code, kStartupFailedExit);
}
