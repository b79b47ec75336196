// The new table as a fresh client draws it, on a real X server. The built
// client, started by the stand-in lobby as a player (or hosted) on an Xvfb
// screen of the test's own, plays at the local table server, leaves the
// table by one way or another at one moment or another, and the lobby sends
// it to a table again (0x16). With the preset game every new game starts
// again from the same first hand, so the new table's first deal is the deal
// a fresh client gets from a server started with the same arguments.
//
// Each row then checks what the new table shows:
// - the picture of the screen once the first deal is laid and the player's
//   turn waits (a long countdown), against the picture of a second run with a
//   fresh client that never left a table, at the same moment: equal but for
//   the parts that change with time (see PictureSpotsOnTheScreen);
// - no frame fails the client, the old table's windows are gone, and a whole
//   hand plays at the new table: the player's discard, the robot's win and
//   the score sheet on the screen.
// On a different picture the two pictures and a picture of their
// difference are kept as PNG files in the test's temporary folder, whose
// paths the failure names; a wait that fails keeps the screen of that
// moment there too.
//
// The rows with a short turn (2 s, the player's countdown discards) take
// no picture: the table does not wait long enough for one.
//
// The emoticon rows (NewTableAfterAnEmoticonOnX11) start at another table
// first, one whose robots talk: once a robot's emoticon plays beside its
// seat the lobby sends the client to the table of the preset game (0x16,
// or 0x400 and then 0x16), and its picture there is compared with a fresh
// client's at that table, the emoticon cells included.
//
// MJ_TEST_CLIENT, when set, names the client program both runs use instead
// of the build's: a way to try the test on an older build.
#include "support/case_name.h"
#include "support/processes.h"
#include "plugin_program.h"
#include "screen_client.h"
#include "x_screen.h"

#include "chat/emoticons.h"
#include "platform/resources.h"
#include "relay.h"
#include "table/geometry.h"
#include "widgets/gif_frames.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QRegularExpression>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>

using namespace testing_support;

// Named apart: the end-to-end tests build as one unit, whose anonymous
// namespaces are one.
namespace new_table_picture {
namespace {

enum class Way {
    LobbyLeaveInAHand,   // the lobby's 0x400 right after the player's discard, then its 0x16
    LobbyLeaveInHand2,   // the same in hand 2
    ExitWindowInAHand,   // 退出 and 确定 right after the player's discard; the lobby seats the client again
    NoticeOk,            // a robot quits after the hand: the notice's 确定; the lobby seats the client again
    LobbyLeaveDrawHeld,  // the lobby's 0x400 while robot 1 takes its draw after the player's discard, then 0x16
    ConnectNoticeUp,     // a robot quits after the hand: the lobby's 0x16 while the notice is up
    ConnectAfterCancel,  // a robot quits after the hand: the notice's 取消, then the lobby's 0x16
};

struct NewTableCase {
    const char* name;
    Way way;
    bool hosted;
};

void PrintTo(const NewTableCase& k, std::ostream* os) { *os << k.name; }

bool RobotQuits(Way w) { return w == Way::NoticeOk || w == Way::ConnectNoticeUp || w == Way::ConnectAfterCancel; }

// The client goes back to the lobby by itself, and the lobby seats it again.
bool LobbySeatsAgain(Way w) { return w == Way::ExitWindowInAHand || w == Way::NoticeOk; }

// The row of the held draw plays as it was first seen: a turn of 2 s, which
// the player's countdown ends with the discard. The others give the player a
// long turn, so that the table waits for the test's click while it takes
// the picture.
bool ShortTurns(const NewTableCase& k) { return k.way == Way::LobbyLeaveDrawHeld; }
bool Pictured(const NewTableCase& k) { return !ShortTurns(k) && !k.hosted; }

const QString kLogin = QStringLiteral("^OUT seat=0 kind=18 .* loginreply result=1 ");
const QString kOwnPrompt = QStringLiteral("^OUT seat=0 kind=6 .* prompt bit=1 ");
const QString kOwnDiscard = QStringLiteral("^IN seat=0 kind=2 ");
const QString kRobot1Draw = QStringLiteral("^OUT seat=0 kind=5 .* draw bit=2 ");
const QString kHandEnd = QStringLiteral("^NOTE seat=\\d hand (won|drawn)");
const QString kLeave = QStringLiteral("^IN seat=0 kind=16 .* leave ");
const QString kReady = QStringLiteral("^IN seat=0 kind=16 .* ready ");
const QString kTableEmpty = QStringLiteral("no player left; the table waits for logins");
const QString kClientLeft = QStringLiteral("^message 0x400 ");
const QString kNoticeTitle = QStringLiteral("退出"); // the notice window's title, and the exit window's
const QString kSheetTitle = QStringLiteral("战绩板");
const QString kHistoryTitle = QStringLiteral("英雄榜");

// Where the test clicks on the 1024 x 768 screen, where the pointer rests,
// and what of the table changes with time, all from the client's own layout.
struct PictureSpots {
    TableSpots buttons;
    QPoint tile;  // a tile in the middle of the player's hand
    QPoint cloth; // a bare spot of the table: no control under the pointer changes its look
    QRect countdown;    // the decision countdown's number on the player's turn
    QRect discardShown; // where the player's discard shows until the next draw lays it in its row
    std::vector<QRect> moving;
    // The emoticon cells beside the seats, by view: an emoticon plays on its
    // own clock, so the wait for a still screen leaves them out, but the
    // comparison with a fresh client's picture takes them in.
    std::vector<QRect> emoticons;
};

PictureSpots PictureSpotsOnTheScreen()
{
    PictureSpots s;
    s.buttons = TableSpotsOnTheScreen();
    TableClient probe;
    LayOutForScreen(probe);
    const QPoint table = probe.f.pic1->pos();
    const auto onScreen = [&](const platform::GraphicControl& g) {
        return QRect(table + QPoint(static_cast<int>(g.Left), static_cast<int>(g.Top)),
                     QSize(static_cast<int>(g.Width), static_cast<int>(g.Height)));
    };
    const table::PlayerRecord& own = probe.Player(0);
    const table::TileSize tile = table::kHandTileSize[0];
    s.tile = table + QPoint(own.HandX + (own.HandFirst + 6) * tile.w + tile.w / 2, own.HandY + tile.h / 2);
    // The pointer rests off the tiles: the whole wall laid and shown, as
    // dealt.
    session::ResetTableDisplay(probe.c);
    for (int i = 0; i < probe.f.MJ_Image.Count(); ++i)
        probe.f.MJ_Image[i].SetVisible(true);
    s.cloth = table + ClothOf(*probe.f.pic1);
    // Two pictures of one client a second apart, at the moment of the
    // picture, differ in these and nowhere else:
    // - the decision countdown's number, one less every second (the
    //   player's own turn puts it beside the player's wealth);
    probe.Deliver(PromptFrame(probe.SeatBitOf(0), 1, 0, 60));
    s.countdown = onScreen(probe.f.Number);
    s.moving.push_back(s.countdown);
    // - the membership badges of the three robots, animated pictures whose
    //   frames follow the clock (the player's record names no membership, so
    //   the player's own badge stays hidden).
    for (int v = 1; v <= 3; ++v)
        s.moving.push_back(onScreen(probe.f.img_vip[v]));
    // - the chat line's entry box, whose caret blinks while the table window
    //   has the keyboard focus.
    const QWidget& chat = *probe.f.Chat;
    s.moving.push_back(QRect(chat.mapTo(&probe.f, QPoint(0, 0)), chat.size()));
    // The player's discard shows in the table's middle, a wall tile's size.
    const QSize middle = probe.f.TableSize();
    const table::TileSize wallTile = table::kWallTileSize[0];
    s.discardShown = QRect(table + QPoint((middle.width() - wallTile.w) / 2, (middle.height() - wallTile.h) / 2),
                           QSize(wallTile.w, wallTile.h));
    for (int v = 0; v < 4; ++v) {
        chat::PlaceEmoticonCell(probe.c, v);
        const QWidget& cell = *probe.f.ucAni_BBQS[static_cast<std::size_t>(v)];
        s.emoticons.push_back(QRect(table + cell.pos(), cell.size()));
    }
    return s;
}

// Every frame of every animated emoticon, as the client composes it: at
// the full-size table a cell shows one unscaled (65 x 65 in its 65 x 65
// cell).
const std::vector<QImage>& EmoticonFrames()
{
    static const std::vector<QImage> frames = [] {
        std::vector<QImage> out;
        for (int n = 1; n <= chat::kEmoticons; ++n) {
            const std::optional<QByteArray> bytes =
                platform::LoadResData(chat::kEmoticonGifBase + n, QStringLiteral("GIF"));
            if (!bytes)
                continue;
            widgets::GifAnimation gif;
            const int count = gif.Load(*bytes);
            for (int i = 0; i < count; ++i)
                out.push_back(gif.Compose(i).copy());
        }
        return out;
    }();
    return frames;
}

// Whether the picture shows an emoticon in `cell`: every pixel that one of
// the frames paints has that frame's colour there.
bool ShowsAnEmoticon(const QImage& picture, const QRect& cell)
{
    for (const QImage& frame : EmoticonFrames()) {
        if (frame.size() != cell.size())
            continue;
        bool painted = false;
        bool same = true;
        for (int y = 0; same && y < frame.height(); ++y)
            for (int x = 0; same && x < frame.width(); ++x) {
                const QRgb f = frame.pixel(x, y);
                if (qAlpha(f) != 255)
                    continue;
                painted = true;
                same = (picture.pixel(cell.topLeft() + QPoint(x, y)) & 0xFFFFFFu) == (f & 0xFFFFFFu);
            }
        if (painted && same)
            return true;
    }
    return false;
}

// The views (1-3) whose emoticon cell shows an emoticon in the picture.
std::vector<int> ViewsShowingAnEmoticon(const QImage& picture, const PictureSpots& spots)
{
    std::vector<int> views;
    for (int v = 1; v <= 3; ++v)
        if (ShowsAnEmoticon(picture, spots.emoticons[static_cast<std::size_t>(v)]))
            views.push_back(v);
    return views;
}

// The picture with the parts that change with time painted over.
QImage Still(const QImage& picture, const std::vector<QRect>& moving) { return PaintedOver(picture, moving); }

// Where two still pictures differ: the fresh client's picture dimmed, the
// differing pixels red, the parts left out blue.
QImage Difference(const QImage& moved, const QImage& fresh, const std::vector<QRect>& moving, int* count, QRect* box)
{
    QImage out = fresh.convertToFormat(QImage::Format_RGB32);
    *count = 0;
    *box = QRect();
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            const QRgb f = fresh.pixel(x, y);
            if (x < moved.width() && y < moved.height() && moved.pixel(x, y) == f) {
                out.setPixel(x, y, qRgb(qGray(f) / 3, qGray(f) / 3, qGray(f) / 3));
                continue;
            }
            out.setPixel(x, y, qRgb(255, 0, 0));
            ++*count;
            *box |= QRect(x, y, 1, 1);
        }
    QPainter p(&out);
    for (const QRect& r : moving)
        p.fillRect(r, QColor(0, 0, 160));
    return out;
}

// Whether the picture shows anything in `area` but the bare table, whose
// colour it has at `cloth`.
bool ShowsSomething(const QImage& picture, const QRect& area, QPoint cloth)
{
    const QRgb bare = picture.pixel(cloth);
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (picture.pixel(x, y) != bare)
                return true;
    return false;
}

// The table server of the seeded preset game, whose every new game deals the
// same first hand; the player's turn lasts `turn` seconds.
QStringList PresetTable(const QString& turn)
{
    return {QStringLiteral("--port"),        QStringLiteral("0"),
            QStringLiteral("--seed"),        QStringLiteral("7"),
            QStringLiteral("--preset"),      QStringLiteral(TABLESERVER_PRESETS "/player_discards.preset"),
            QStringLiteral("--robot-wait"),  QStringLiteral("0"),
            QStringLiteral("--robot-delay"), QStringLiteral("3000"),
            QStringLiteral("--robot-ready"), QStringLiteral("30"),
            QStringLiteral("--countdown"),   turn,
            QStringLiteral("--trace")};
}

// What one run starts.
struct RunSetup {
    QStringList server;     // the table server's arguments
    QStringList nextServer; // when set: a second table server, another table (see TableRun::MoveOn)
    bool hosted = false;
    bool seatAgain = false; // the lobby's --seat-again
    // The client with the logging prop plug-in beside it, its command line
    // allowing the plug-in (the table server says whether a table has it),
    // which writes its calls to `pluginLog`.
    bool plugin = false;
    QString pluginLog;
};

RunSetup SetupOf(const NewTableCase& k)
{
    RunSetup s;
    s.server = PresetTable(ShortTurns(k) ? QStringLiteral("2") : QStringLiteral("60"));
    if (RobotQuits(k.way))
        s.server << QStringLiteral("--robot-quits") << QStringLiteral("1");
    s.hosted = k.hosted;
    s.seatAgain = LobbySeatsAgain(k.way);
    return s;
}

// One run: an X screen, the table server, the stand-in lobby and the client
// it starts. With a second table server the client connects through a
// relay, which joins its connections to the first server until MoveOn()
// and to the second from then on: the table the lobby's next 0x16 leads to.
class TableRun {
public:
    TableRun(const RunSetup& setup, const QString& label, const QString& folder) : label_(label), folder_(folder)
    {
        started_ = screen.Start(QSize(1024, 768), 30000);
        if (!started_)
            return;
        server = std::make_unique<Program>(QStringLiteral(MJ_TABLESERVER_PROGRAM), setup.server,
                                           QProcessEnvironment::systemEnvironment());
        table_ = server.get();
        QString port = TableServerPort(*server);
        started_ = !port.isEmpty();
        if (!started_)
            return;
        if (!setup.nextServer.isEmpty()) {
            nextServer = std::make_unique<Program>(QStringLiteral(MJ_TABLESERVER_PROGRAM), setup.nextServer,
                                                   QProcessEnvironment::systemEnvironment());
            nextPort_ = TableServerPort(*nextServer).toUShort();
            relay_ = std::make_unique<Relay>(port.toUShort());
            started_ = nextPort_ > 0 && relay_->Listening();
            if (!started_)
                return;
            port = QString::number(relay_->Port());
        }
        QProcessEnvironment env = IsolatedEnvironment(runtime_);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), screen.Name());
        QString client = ClientUnderTest();
        if (setup.plugin) {
            started_ = !PluginProgramFolder().isEmpty();
            if (!started_)
                return;
            client = PluginProgramFolder() + QStringLiteral("/mjclient");
            env.insert(QStringLiteral("MJ_PROP_PLUGIN_LOG"), setup.pluginLog);
        }
        QStringList lobbyArgs{QStringLiteral("--title"), QStringLiteral("E2E Lobby"), QStringLiteral("--title"),
                              QStringLiteral("Olvenhall"), QStringLiteral("--client"), client,
                              QStringLiteral("--screen"), QStringLiteral("1024x768")};
        if (setup.seatAgain)
            lobbyArgs << QStringLiteral("--seat-again");
        lobbyArgs << QStringLiteral("--")
                  << QStringLiteral("alice$key$127.0.0.1$%1$本地$0$$0$$$%2$E2E Lobby$Table$%3$0$")
                         .arg(port, setup.hosted ? QStringLiteral("1") : QStringLiteral("0"),
                              setup.plugin ? QStringLiteral("1") : QStringLiteral("0"));
        lobby = std::make_unique<Program>(QStringLiteral(MJ_LOBBY_PROGRAM), lobbyArgs, env);
    }

    ~TableRun()
    {
        if (lobby) {
            lobby->Write("quit\n");
            lobby->WaitForExit(10000);
        }
    }

    bool Started() const { return started_; }

    std::string Tail()
    {
        std::string tail = "--- " + label_.toStdString() + " run, table server:\n" + LastLines(*server, 30);
        if (nextServer)
            tail += "\n--- the second table server:\n" + LastLines(*nextServer, 30);
        return tail + "\n--- lobby and client:\n" + LastLines(*lobby, 30) + "\n" + kept_;
    }

    // The client's connections from now on go to the second table server,
    // whose trace Trace() reads from then on.
    void MoveOn()
    {
        relay_->JoinLaterTo(nextPort_);
        table_ = nextServer.get();
    }

    int At(Program& p, const QString& pattern, int from = 0)
    {
        return LineIndex(p.Lines(), QRegularExpression(pattern), from);
    }
    // A line of the trace of the table server the client's connections go to.
    int Trace(const QString& pattern, int from = 0) { return At(*table_, pattern, from); }

    // Waits for `done` (asked once each time round) unless the client is
    // gone first; on a failed wait the screen of that moment is kept, for a
    // look at what the client showed.
    bool Wait(const std::function<bool()>& done, int timeoutMs)
    {
        bool held = false;
        if (WaitFor([&] { return (held = done()) || ClientGone(*lobby); }, timeoutMs) && held)
            return true;
        KeepScreen(QStringLiteral("at-failure"));
        return false;
    }
    bool WaitForTrace(const QString& pattern, int from = 0, int timeoutMs = 30000)
    {
        return Wait([&] { return Trace(pattern, from) >= 0; }, timeoutMs);
    }

    // Clicks until the client answers as `answered` says (its first click may
    // come before the client is ready for it).
    bool ClickUntil(const std::vector<QPoint>& spots, const std::function<bool()>& answered, int timeoutMs = 60000)
    {
        const bool ok = Wait(
            [&] {
                if (answered())
                    return true;
                for (const QPoint& at : spots)
                    screen.Click(at);
                return WaitFor(answered, 3000);
            },
            timeoutMs);
        screen.MoveTo(spots_.cloth);
        return ok;
    }

    void SetSpots(const PictureSpots& s)
    {
        spots_ = s;
        screen.MoveTo(s.cloth);
    }

    // The player discards the tile under the click, once the turn is there.
    bool Discard(int from)
    {
        return ClickUntil({spots_.tile}, [&] { return Trace(kOwnDiscard, from) >= 0; });
    }

    // The picture of the table once its first deal is laid and the player's
    // turn waits (the own prompt after trace line `from`): taken when the
    // countdown has ticked at least once since the deal (so the client has
    // taken the prompt and its clock runs) and the rest of the screen held
    // still across a tick.
    std::optional<QImage> TurnPicture(int from)
    {
        if (!WaitForTrace(kOwnPrompt, from))
            return std::nullopt;
        std::vector<QRect> stillMask = spots_.moving;
        stillMask.insert(stillMask.end(), spots_.emoticons.begin(), spots_.emoticons.end());
        QImage before = screen.Picture();
        QImage still, last;
        int ticks = 0;
        const bool taken = Wait(
            [&] {
                const QImage now = screen.Picture();
                if (now.copy(spots_.countdown) == before.copy(spots_.countdown))
                    return false;
                const bool held = ticks > 0 && Still(now, stillMask) == Still(before, stillMask);
                ++ticks;
                last = before;
                before = now;
                if (held)
                    still = now;
                return held;
            },
            30000);
        if (taken)
            return still;
        // What still moved: the last two pictures a tick apart.
        if (ticks > 1) {
            int count = 0;
            QRect box;
            const QImage diff =
                Difference(Still(before, stillMask), Still(last, stillMask), stillMask, &count, &box);
            kept_ += QStringLiteral("the countdown ticked %1 times; two ticks apart %2 pixels differ: %3 %4 %5\n")
                         .arg(ticks)
                         .arg(count)
                         .arg(Keep(last, QStringLiteral("tick-before")), Keep(before, QStringLiteral("tick-after")),
                              Keep(diff, QStringLiteral("tick-difference")))
                         .toStdString();
        }
        return std::nullopt;
    }

    QString Keep(const QImage& picture, const QString& what)
    {
        return SavePicture(folder_, label_ + QLatin1Char('-') + what, picture);
    }
    void KeepScreen(const QString& what)
    {
        if (!started_ || !lobby)
            return;
        kept_ += "the screen then: " + Keep(screen.Picture(), what).toStdString() + "\n";
    }

    XScreen screen;
    std::unique_ptr<Program> server;
    std::unique_ptr<Program> nextServer;
    std::unique_ptr<Program> lobby;

private:
    Program* table_ = nullptr;
    std::unique_ptr<Relay> relay_;
    quint16 nextPort_ = 0;
    QString label_;
    QString folder_;
    QTemporaryDir runtime_;
    bool started_ = false;
    PictureSpots spots_;
    std::string kept_;
};

// The moved client's picture of the new table equals the fresh client's but
// for what changes with time; where not, the two pictures and their
// difference are kept and named.
void ExpectTheFreshPicture(const QImage& movedPicture, const QImage& freshPicture, const PictureSpots& spots,
                           TableRun& moved, QTemporaryDir& folder)
{
    const QImage a = Still(movedPicture, spots.moving);
    const QImage b = Still(freshPicture, spots.moving);
    if (a == b)
        return;
    int count = 0;
    QRect box;
    const QImage diff = Difference(a, b, spots.moving, &count, &box);
    int inCells = 0;
    for (const QRect& cell : spots.emoticons)
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                inCells += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    folder.setAutoRemove(false);
    ADD_FAILURE() << "the new table's picture differs from a fresh client's in " << count << " pixels within ("
                  << box.left() << "," << box.top() << ")-(" << box.right() << "," << box.bottom() << "), "
                  << inCells << " of them in the emoticon cells\n"
                  << "  moved client: " << moved.Keep(movedPicture, QStringLiteral("picture")).toStdString()
                  << "\n  fresh client: "
                  << SavePicture(folder.path(), QStringLiteral("fresh-picture"), freshPicture).toStdString()
                  << "\n  difference:   " << SavePicture(folder.path(), QStringLiteral("difference"), diff).toStdString();
}

// The fresh client's picture: the first deal of a run that never left a
// table, with the player's turn waiting; on a failure the folder is kept.
void TakeTheFreshPicture(const RunSetup& setup, const PictureSpots& spots, QTemporaryDir& folder,
                         std::optional<QImage>& picture)
{
    TableRun fresh(setup, QStringLiteral("fresh"), folder.path());
    ASSERT_TRUE(fresh.Started()) << fresh.screen.Lines();
    fresh.SetSpots(spots);
    picture = fresh.TurnPicture(0);
    if (!picture)
        folder.setAutoRemove(false);
    ASSERT_TRUE(picture) << "no still picture of a fresh client's table\n" << fresh.Tail();
}

class NewTableOnX11 : public ::testing::TestWithParam<NewTableCase> {};

} // namespace

TEST_P(NewTableOnX11, TheNewTableIsTheTableAFreshClientDraws)
{
    const NewTableCase& k = GetParam();
    const PictureSpots spots = PictureSpotsOnTheScreen();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QElapsedTimer clock;
    clock.start();

    // ---- The fresh client: the first deal of a run that never left a table.
    std::optional<QImage> freshPicture;
    if (Pictured(k)) {
        ASSERT_NO_FATAL_FAILURE(TakeTheFreshPicture(SetupOf(k), spots, folder, freshPicture));
    }
    const qint64 freshMs = clock.elapsed();

    // ---- The client that leaves its table and is sent to another.
    TableRun moved(SetupOf(k), QStringLiteral("moved"), folder.path());
    ASSERT_TRUE(moved.Started()) << moved.screen.Lines();
    moved.SetSpots(spots);
    const auto tail = [&] {
        folder.setAutoRemove(false);
        return moved.Tail();
    };
    Program& server = *moved.server;
    Program& lobby = *moved.lobby;

    // At the first table: the player's discard in hand 1, by a click or by
    // the countdown.
    ASSERT_TRUE(moved.WaitForTrace(kOwnPrompt)) << tail();
    if (ShortTurns(k) || k.hosted) {
        ASSERT_TRUE(moved.WaitForTrace(kOwnDiscard)) << tail();
    } else {
        ASSERT_TRUE(moved.Discard(0)) << tail();
    }
    int discard = moved.Trace(kOwnDiscard);
    if (k.way == Way::LobbyLeaveInHand2) {
        // Hand 1 ends, the player's 继续 starts hand 2 (dealt with other
        // dice, so other tile images lie in the hands and the wall than at
        // the new table's first deal), and the player discards there.
        ASSERT_TRUE(moved.WaitForTrace(kHandEnd, discard, 60000)) << tail();
        ASSERT_TRUE(moved.ClickUntil({spots.buttons.start}, [&] { return moved.Trace(kReady, discard) >= 0; }))
            << tail();
        const int ready = moved.Trace(kReady, discard);
        ASSERT_TRUE(moved.WaitForTrace(kOwnPrompt, ready)) << tail();
        ASSERT_TRUE(moved.Discard(ready)) << tail();
        discard = moved.Trace(kOwnDiscard, ready);
    }

    // The way back to the lobby.
    switch (k.way) {
    case Way::LobbyLeaveInAHand:
    case Way::LobbyLeaveInHand2:
        lobby.Write("send 0x400\n");
        break;
    case Way::LobbyLeaveDrawHeld:
        // The server has sent robot 1's draw after the player's discard, and
        // the robot thinks 3 s. The client shows the discard in the table's
        // middle; the draw after it lays the discard in the player's row, a
        // pause of 0.4 s, and then gives robot 1 its tile. The lobby's 0x400
        // comes a moment after the discard shows, within that pause, as when
        // a player typed it into the lobby on seeing the draw.
        ASSERT_TRUE(moved.WaitForTrace(kRobot1Draw, discard)) << tail();
        ASSERT_TRUE(moved.Wait(
            [&] { return ShowsSomething(moved.screen.Picture(), spots.discardShown, spots.cloth); }, 30000))
            << "the client did not show the discard\n"
            << tail();
        lobby.Write("send 0x400 after 200\n");
        break;
    case Way::ExitWindowInAHand:
        // 退出 opens the exit window (a second click would close it), and
        // its 确定 is clicked once it is on the screen.
        ASSERT_TRUE(moved.ClickUntil({spots.buttons.exit},
                                     [&] { return moved.screen.MappedWindow(kNoticeTitle).has_value(); }))
            << tail();
        ASSERT_TRUE(moved.ClickUntil({spots.buttons.confirm}, [&] { return moved.At(lobby, kClientLeft) >= 0; }))
            << tail();
        break;
    case Way::NoticeOk:
    case Way::ConnectNoticeUp:
    case Way::ConnectAfterCancel:
        // After hand 1 the robot of seat 1 quits; the client shows the notice
        // and sends its leave frame.
        ASSERT_TRUE(moved.WaitForTrace(QStringLiteral("robot quits the table"), discard, 60000)) << tail();
        ASSERT_TRUE(moved.WaitForTrace(kLeave)) << tail();
        ASSERT_TRUE(moved.Wait([&] { return moved.screen.MappedWindow(kNoticeTitle).has_value(); }, 30000)) << tail();
        if (k.way == Way::NoticeOk) {
            ASSERT_TRUE(moved.ClickUntil({spots.buttons.noticeOk}, [&] { return moved.At(lobby, kClientLeft) >= 0; }))
                << tail();
        }
        if (k.way == Way::ConnectAfterCancel) {
            ASSERT_TRUE(moved.ClickUntil({spots.buttons.noticeCancel},
                                         [&] { return !moved.screen.MappedWindow(kNoticeTitle); }))
                << tail();
        }
        break;
    }
    ASSERT_TRUE(moved.WaitForTrace(kTableEmpty)) << tail();
    const int reset = moved.Trace(kTableEmpty);
    if (k.way == Way::LobbyLeaveInAHand || k.way == Way::LobbyLeaveInHand2 || k.way == Way::LobbyLeaveDrawHeld) {
        EXPECT_LT(moved.Trace(kHandEnd, discard), 0) << "the hand ended before the leave\n" << tail();
    }
    if (!LobbySeatsAgain(k.way))
        lobby.Write("send 0x16\n");
    ASSERT_TRUE(moved.WaitForTrace(kLogin, reset)) << "no login at the new table\n" << tail();
    const int login = moved.Trace(kLogin, reset);

    // ---- The new table's first deal, laid, and the player's turn: the
    // fresh client's picture.
    if (freshPicture) {
        const std::optional<QImage> movedPicture = moved.TurnPicture(login);
        ASSERT_TRUE(movedPicture) << "no still picture of the new table\n" << tail();
        ExpectTheFreshPicture(*movedPicture, *freshPicture, spots, moved, folder);
    } else {
        ASSERT_TRUE(moved.WaitForTrace(kOwnPrompt, login)) << tail();
    }
    // The old table's windows are gone.
    EXPECT_FALSE(moved.screen.MappedWindow(kNoticeTitle)) << "the notice or exit window is still there";
    EXPECT_FALSE(moved.screen.MappedWindow(kSheetTitle)) << "the score sheet is still there";
    EXPECT_FALSE(moved.screen.MappedWindow(kHistoryTitle)) << "the history window is still there";
    const qint64 movedMs = clock.elapsed();

    // ---- A whole hand at the new table: the player's discard, the hand's
    // end and its score sheet on the screen.
    const int deal = moved.Trace(QStringLiteral("^OUT seat=0 kind=1 "), login);
    ASSERT_GE(deal, 0) << tail();
    if (ShortTurns(k) || k.hosted) {
        ASSERT_TRUE(moved.WaitForTrace(kOwnDiscard, deal)) << tail();
    } else {
        ASSERT_TRUE(moved.Discard(deal)) << tail();
    }
    ASSERT_TRUE(moved.WaitForTrace(kHandEnd, deal)) << "the hand at the new table did not end\n" << tail();
    ASSERT_TRUE(moved.Wait([&] { return moved.screen.MappedWindow(kSheetTitle).has_value(); }, 30000))
        << "no score sheet at the new table\n"
        << tail();
    const QStringList trace = server.Lines();
    EXPECT_GE(SheetsWithNothingRefused(trace, login), 16);
    EXPECT_EQ(lobby.Process().state(), QProcess::Running);
    EXPECT_LT(LineIndex(lobby.Lines(), ClientFailure()), 0) << tail();
    EXPECT_LT(moved.At(lobby, QStringLiteral("^closing the client")), 0) << tail();
    std::printf("[ %s ] fresh picture after %lld ms, the new table's after %lld ms, its hand played after %lld ms\n",
                k.name, static_cast<long long>(freshMs), static_cast<long long>(movedMs),
                static_cast<long long>(clock.elapsed()));
}

INSTANTIATE_TEST_SUITE_P(
    EveryWay, NewTableOnX11,
    ::testing::Values(NewTableCase{"lobby 0x400 after the discard, then 0x16", Way::LobbyLeaveInAHand, false},
                      NewTableCase{"lobby 0x400 after the discard in hand 2, then 0x16", Way::LobbyLeaveInHand2, false},
                      NewTableCase{"exit window after the discard", Way::ExitWindowInAHand, false},
                      NewTableCase{"notice OK after a robot quits", Way::NoticeOk, false},
                      NewTableCase{"lobby 0x400 while robot 1 takes its draw, as a player", Way::LobbyLeaveDrawHeld,
                                   false},
                      NewTableCase{"lobby 0x400 while robot 1 takes its draw, hosted", Way::LobbyLeaveDrawHeld, true},
                      NewTableCase{"lobby 0x16 while the notice is up", Way::ConnectNoticeUp, false},
                      NewTableCase{"lobby 0x16 after the notice's Cancel", Way::ConnectAfterCancel, false}),
    CaseName{});

namespace {

// ---------------------------------------------------------------- an emoticon up at the move

struct EmoticonCase {
    const char* name;
    bool leaveFirst; // the lobby's 0x400 before its 0x16
};

void PrintTo(const EmoticonCase& k, std::ostream* os) { *os << k.name; }

// The first table: robots that talk after each of their discards (a typed
// line, a quick phrase and an emoticon, in turn); the player's 2 s turns
// end by its countdown.
QStringList TableOfTalkingRobots()
{
    return {QStringLiteral("--port"),        QStringLiteral("0"),   QStringLiteral("--seed"),
            QStringLiteral("11"),            QStringLiteral("--robot-wait"), QStringLiteral("0"),
            QStringLiteral("--robot-delay"), QStringLiteral("300"), QStringLiteral("--countdown"),
            QStringLiteral("2"),             QStringLiteral("--robot-chat"), QStringLiteral("1"),
            QStringLiteral("--trace")};
}

class NewTableAfterAnEmoticonOnX11 : public ::testing::TestWithParam<EmoticonCase> {};

} // namespace

// A robot at the first table plays an emoticon beside its seat, and while
// it plays the lobby sends the client to another table (0x16, or 0x400 and
// then 0x16): the new table's first deal, with the player's turn waiting,
// is drawn as a fresh client draws it at that table, the emoticon cells
// empty.
TEST_P(NewTableAfterAnEmoticonOnX11, TheEmoticonStaysWithTheOldTable)
{
    const EmoticonCase& k = GetParam();
    const PictureSpots spots = PictureSpotsOnTheScreen();
    ASSERT_FALSE(EmoticonFrames().empty()) << "no emoticon among the client's pictures";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QElapsedTimer clock;
    clock.start();

    // ---- The fresh client at the second table: its first deal.
    RunSetup freshSetup;
    freshSetup.server = PresetTable(QStringLiteral("60"));
    std::optional<QImage> freshPicture;
    ASSERT_NO_FATAL_FAILURE(TakeTheFreshPicture(freshSetup, spots, folder, freshPicture));

    // ---- The client at the table of talking robots, sent to the second
    // table while a robot's emoticon plays.
    RunSetup setup;
    setup.server = TableOfTalkingRobots();
    setup.nextServer = freshSetup.server;
    TableRun moved(setup, QStringLiteral("moved"), folder.path());
    ASSERT_TRUE(moved.Started()) << moved.screen.Lines();
    moved.SetSpots(spots);
    const auto tail = [&] {
        folder.setAutoRemove(false);
        return moved.Tail();
    };
    Program& lobby = *moved.lobby;
    ASSERT_TRUE(moved.WaitForTrace(QStringLiteral("^NOTE seat=[123] robot said an emoticon"), 0, 60000)) << tail();
    std::vector<int> views;
    ASSERT_TRUE(moved.Wait(
        [&] {
            views = ViewsShowingAnEmoticon(moved.screen.Picture(), spots);
            return !views.empty();
        },
        30000))
        << "the client did not show the robot's emoticon\n"
        << tail();
    QElapsedTimer shown;
    shown.start();
    moved.MoveOn();
    if (k.leaveFirst) {
        lobby.Write("send 0x400\n");
        ASSERT_TRUE(moved.Wait([&] { return moved.At(*moved.server, kTableEmpty) >= 0; }, 30000)) << tail();
    }
    lobby.Write("send 0x16\n");
    const qint64 sentAfterMs = shown.elapsed();
    ASSERT_TRUE(moved.WaitForTrace(kLogin)) << "no login at the new table\n" << tail();

    // ---- The new table's first deal, laid, and the player's turn.
    const std::optional<QImage> movedPicture = moved.TurnPicture(moved.Trace(kLogin));
    ASSERT_TRUE(movedPicture) << "no still picture of the new table\n" << tail();
    EXPECT_TRUE(ViewsShowingAnEmoticon(*movedPicture, spots).empty()) << "an emoticon plays at the new table";
    ExpectTheFreshPicture(*movedPicture, *freshPicture, spots, moved, folder);
    EXPECT_LT(LineIndex(lobby.Lines(), ClientFailure()), 0) << tail();
    EXPECT_EQ(lobby.Process().state(), QProcess::Running);
    std::printf("[ %s ] the emoticon seen in view %d, the 0x16 sent %lld ms later; the new table's picture after "
                "%lld ms\n",
                k.name, views.front(), static_cast<long long>(sentAfterMs), static_cast<long long>(clock.elapsed()));
}

INSTANTIATE_TEST_SUITE_P(BothWays, NewTableAfterAnEmoticonOnX11,
                         ::testing::Values(EmoticonCase{"lobby 0x16 while the emoticon plays", false},
                                           EmoticonCase{"lobby 0x400 then 0x16 while the emoticon plays", true}),
                         CaseName{});

// ---------------------------------------------------------------- a table with the prop plug-in before

// The client, the logging prop plug-in beside it and its command line
// allowing it, plays at a table whose server gives it the plug-in, which
// starts there and is handed the seats (the plug-in draws them, so their
// avatars are hidden); on the player's first turn the lobby sends it to a
// table without the plug-in (0x16). The new table's first deal, with the
// player's turn waiting, is drawn as a fresh client, the plug-in beside it
// too, draws it at that table: the seats' avatars shown.
TEST(NewTableAfterAPluginTableOnX11, TheSeatsShowTheirAvatarsAsAtAFreshClient)
{
    const PictureSpots spots = PictureSpotsOnTheScreen();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());

    // ---- The fresh client at the table without the plug-in: its first deal.
    RunSetup freshSetup;
    freshSetup.server = PresetTable(QStringLiteral("60"));
    freshSetup.plugin = true;
    freshSetup.pluginLog = folder.filePath(QStringLiteral("fresh-plugin.log"));
    std::optional<QImage> freshPicture;
    ASSERT_NO_FATAL_FAILURE(TakeTheFreshPicture(freshSetup, spots, folder, freshPicture));
    EXPECT_TRUE(FileBytes(freshSetup.pluginLog).isEmpty()) << "the fresh client's table started the plug-in";

    // ---- The client at the table with the plug-in, sent on at its turn.
    RunSetup setup = freshSetup;
    setup.server << QStringLiteral("--prop-plugin") << QStringLiteral("0");
    setup.nextServer = freshSetup.server;
    setup.pluginLog = folder.filePath(QStringLiteral("moved-plugin.log"));
    TableRun moved(setup, QStringLiteral("moved"), folder.path());
    ASSERT_TRUE(moved.Started()) << moved.screen.Lines();
    moved.SetSpots(spots);
    const auto tail = [&] {
        folder.setAutoRemove(false);
        return moved.Tail() + "\n--- the plug-in's calls:\n" + FileBytes(setup.pluginLog).right(2000).toStdString();
    };
    ASSERT_TRUE(moved.WaitForTrace(kOwnPrompt)) << tail();
    ASSERT_TRUE(moved.Wait([&] { return FileBytes(setup.pluginLog).contains("SetUserinfo("); }, 30000))
        << "the plug-in was handed no seat\n"
        << tail();
    moved.MoveOn();
    moved.lobby->Write("send 0x16\n");
    ASSERT_TRUE(moved.WaitForTrace(kLogin)) << "no login at the new table\n" << tail();

    const std::optional<QImage> movedPicture = moved.TurnPicture(moved.Trace(kLogin));
    ASSERT_TRUE(movedPicture) << "no still picture of the new table\n" << tail();
    ExpectTheFreshPicture(*movedPicture, *freshPicture, spots, moved, folder);
    EXPECT_LT(LineIndex(moved.lobby->Lines(), ClientFailure()), 0) << tail();
    EXPECT_EQ(moved.lobby->Process().state(), QProcess::Running);
}

} // namespace new_table_picture
