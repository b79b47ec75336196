// A spectator's table against the player's, picture for picture, on real X
// servers. The built client plays seat 0 at the local table server, started
// by the stand-in lobby on an Xvfb screen of the test's own; beside it a
// second client, a spectator of that seat, draws on a second Xvfb screen.
// Each row plays one hand of a preset game to its end:
// - a won hand (robot_win: a robot wins on another robot's discard), the
//   spectator there from the deal;
// - a robbed kong (robot_robs: a robot adds the fourth tile to its
//   pong and another robs it; the player only watches), the spectator there
//   from the deal;
// - a hand the spectator comes into (joined_hand): it logs in while the
//   player's first turn waits, after a robot's discard; the player then
//   lets its drawn tile go and a robot wins on it.
// Once the hand's reveal is laid and its score sheet shown, each table
// window's own pixels are taken (whatever window covers it: the servers keep
// every window's contents, x_screen.h) when they hold still, and the two are
// compared. The player's picture comes first; the player is then stopped
// (SIGSTOP), so that its ready cannot start the next hand, which would clear
// the spectator's table, before the spectator's picture is taken.
//
// Compared pixel for pixel but for what the spectator may not see, what
// changes with time and what the program draws differently for a spectator
// (each named where the comparison leaves it out, ExemptParts):
// - the watched hand's concealed tiles: faces at the player's table; the
//   spectator's must be drawn one way, as the spectator from the deal draws
//   them: all backs, every tile alike;
// - the chat and system lines;
// - the other seats' melds, each seat's compared as a part of its own, at
//   the places both tables lay them;
// - the seats' names: compared by their letters, not their colours;
// - the membership badges, the player's clock and start button, and at a
//   spectator that came in during the hand the send and chat buttons, the
//   dragons beside the wild tile and the discards made before it came.
// A row fails when any other pixel differs; the failure names the parts of
// the table where (which view's discards, hand, melds ...) and keeps the two
// pictures and a picture of their difference as PNG files, which it names.
//
// SpectatorPictureComparison holds the comparison itself on bare pictures,
// without a display.
//
// MJ_TEST_CLIENT, when set, names the client program both clients run
// instead of the build's: a way to see the rows fail on an older build.
#include "support/case_name.h"
#include "support/processes.h"
#include "screen_client.h"
#include "x_screen.h"

#include "input/main_buttons.h"
#include "table/discard_rows.h"
#include "table/geometry.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <signal.h>
#include <sys/types.h>

using namespace testing_support;

// Named apart: the end-to-end tests build as one unit, whose anonymous
// namespaces are one.
namespace spectator_picture {
namespace {

const QString kTableTitle = QStringLiteral("Brannoch");
const QString kSheetShown = QStringLiteral("^score window shown: ");
const QString kLogin = QStringLiteral("^OUT seat=0 kind=18 .* loginreply result=1 ");
const QString kOwnPrompt = QStringLiteral("^OUT seat=0 kind=6 .* prompt bit=1 ");
const QString kOwnDiscard = QStringLiteral("^IN seat=0 kind=2 ");
const QString kOwnReady = QStringLiteral("^IN seat=0 kind=16 .* ready");
const QString kHandWon = QStringLiteral("^NOTE seat=\\d hand won");
const QString kWatcherSnapshot = QStringLiteral("^OUT seat=4 kind=41 ");
const QString kWatcherLastSeat = QStringLiteral("^OUT seat=4 kind=40 .* seat-snapshot bit=8 ");

// The watched seat (the player's) holds this many concealed tiles at the
// end of every row's hand: it melds nothing, and the joined hand's draw is
// the tile it lets go.
constexpr int kConcealed = 13;
// How long a picture must hold still: longer than a claim's speech picture
// stays up at the player's table (two seconds).
constexpr int kStillMs = 3000;

struct Row {
    const char* name;
    const char* preset;
    bool joins; // the spectator comes in at the player's first turn
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

// ---------------------------------------------------------------- the table's geometry

// A part of the table window, in window pixels, with its name for a failure.
struct Part {
    QString name;
    QRect rect;
};

QRect RectOf(const platform::GraphicControl& g, const QWidget& window)
{
    const QPoint at = g.Surface()->mapTo(&window, QPoint(0, 0));
    return QRect(at + QPoint(static_cast<int>(g.Left), static_cast<int>(g.Top)),
                 QSize(static_cast<int>(g.Width), static_cast<int>(g.Height)));
}

QRect RectOf(const QWidget& w, const QWidget& window) { return QRect(w.mapTo(&window, QPoint(0, 0)), w.size()); }

// Where the parts of the table lie, from the client's own layout: a table
// window of 1024 x 768 with the player's seat as view 0.
struct Geometry {
    QPoint table;                       // the table picture's corner in the window
    std::array<table::PlayerRecord, 4> seats; // hand and discard origins by view
    std::array<QRect, 4> names, badges, panels; // name labels, membership badges, whole seat panels
    std::array<QRect, 4> clocks;        // the countdown's clock, by the view whose turn it shows
    std::array<QRect, 3> mainButtons;   // 发送, 聊天, 开始 / 继续
    std::vector<QRect> lines;           // the system boxes and the chat line
    std::array<QRect, 2> besideWild;    // the red and green dragons beside the wild tile
    QRect wildPanel;
    QRect wall;
    std::array<std::vector<QRect>, 4> discards; // every place of a view's discard rows, in order
    QPoint cloth;                       // a bare spot of the table, where the pointer rests
};

Geometry TableGeometry()
{
    Geometry g;
    TableClient probe;
    LayOutForScreen(probe);
    const QWidget& w = probe.f;
    g.table = probe.f.pic1->mapTo(&w, QPoint(0, 0));
    for (int v = 0; v < 4; ++v) {
        g.seats[static_cast<std::size_t>(v)] = probe.Player(v);
        g.names[static_cast<std::size_t>(v)] = RectOf(probe.f.Nid[v], w);
        g.badges[static_cast<std::size_t>(v)] = RectOf(probe.f.img_vip[v], w);
        g.panels[static_cast<std::size_t>(v)] = RectOf(probe.f.Tou[v], w) | g.names[static_cast<std::size_t>(v)] |
                                                RectOf(probe.f.Cash[v], w) | RectOf(probe.f.Level[v], w) |
                                                g.badges[static_cast<std::size_t>(v)];
    }
    for (int i = 0; i < 3; ++i)
        g.mainButtons[static_cast<std::size_t>(i)] = RectOf(probe.f.AnNiu[i], w);
    g.lines = {RectOf(*probe.f.Sysmsg[0], w), RectOf(*probe.f.Sysmsg[1], w), RectOf(*probe.f.Chat, w)};
    g.besideWild = {RectOf(probe.f.imgPiZi[0], w), RectOf(probe.f.imgPiZi[1], w)};
    g.wildPanel = RectOf(probe.f.Quoxa, w) | RectOf(probe.f.ZQ_Image, w) | g.besideWild[0] | g.besideWild[1];

    // The wall as the table's reset lays it.
    session::ResetTableDisplay(probe.c);
    for (int i = 0; i < probe.f.MJ_Image.Count(); ++i)
        g.wall |= RectOf(probe.f.MJ_Image[i], w);
    g.cloth = ClothOf(*probe.f.pic1) + g.table;
    input::pic1_MouseMove(probe.c, static_cast<float>(g.cloth.x()), static_cast<float>(g.cloth.y()));

    // The discard rows: eight places to a row, three rows.
    for (int v = 0; v < 4; ++v) {
        const table::TileSize size = table::kWallTileSize[static_cast<std::size_t>(v)];
        for (int k = 0; k < 24; ++k) {
            const table::PlayerRecord& p = probe.Player(v);
            g.discards[static_cast<std::size_t>(v)].push_back(
                QRect(g.table + QPoint(p.NextDiscardX, p.NextDiscardY), QSize(size.w, size.h)));
            table::AdvanceDiscardPlace(probe.c.Table(), v, size.w, size.h);
        }
    }

    // The clock stands by the seat whose turn it counts down.
    for (int v = 0; v < 4; ++v) {
        probe.Deliver(PromptFrame(probe.SeatBitOf(v), v + 1, 0, 60));
        g.clocks[static_cast<std::size_t>(v)] = RectOf(probe.f.Time_Img, w) | RectOf(probe.f.Number, w);
    }
    return g;
}

// The view of a seat bit from seat 0.
int ViewOfBit(int bit)
{
    int seat = 0;
    while (seat < 3 && (bit >> seat) != 1)
        ++seat;
    return (4 - seat) & 3;
}

QString ViewName(int v)
{
    static const char* const kView[4] = {"view 0 (the watched seat)", "view 1 (left)", "view 2 (top)",
                                         "view 3 (right)"};
    return QLatin1String(kView[v & 3]);
}

// Where another seat's meld tile lies at place `place` of its meld row: both
// tables lay the tile of slot s at place s + 1, past the seat's special-kong
// row.
QRect OtherMeldTile(const Geometry& g, int view, int place)
{
    const table::PlayerRecord& p = g.seats[static_cast<std::size_t>(view)];
    const table::TileSize size = table::kMeldTileSize[static_cast<std::size_t>(view)];
    QPoint at;
    switch (view) {
    case 1: at = QPoint(p.HandX - 5 * place, p.HandY + place * (size.h - 17)); break;
    case 2: at = QPoint(p.HandX - place * size.w, p.HandY); break;
    default: at = QPoint(p.HandX - 10 - 5 * place, p.HandY - place * (size.h - 17)); break;
    }
    return QRect(g.table + at, QSize(size.w, size.h));
}

// The melds of a view as one block, with room for a kong's fourth tile on
// the middle tile, at the places counted from `firstPlace`.
QRect MeldBlock(const Geometry& g, int view, int melds, int firstPlace)
{
    QRect block;
    for (int k = 0; k < 3 * melds; ++k)
        block |= OtherMeldTile(g, view, firstPlace + k);
    if (view == 2)
        block.setTop(block.top() - 18);
    return block;
}

// The first meld of a seat fills slots 2 to 4.
constexpr int kFirstMeldSlot = 2;

// ---------------------------------------------------------------- pictures

// One client and its screen: the player (through the stand-in lobby) or
// the spectator (started directly, with a spectator's command line).
class Side {
public:
    explicit Side(QString label) : label_(std::move(label)) {}
    ~Side()
    {
        Resume();
        // The stand-in lobby ends its client with it.
        if (program && throughLobby) {
            program->Write("quit\n");
            program->WaitForExit(10000);
        }
    }

    bool StartScreen() { return screen.Start(QSize(1024, 768), 30000) && screen.KeepWindowContents(); }

    QProcessEnvironment Environment() const
    {
        QProcessEnvironment env = screen.OnThisScreen(IsolatedEnvironment(runtime_));
        env.insert(QStringLiteral("MJCLIENT_TRACE_SHOWN"), QStringLiteral("1"));
        env.insert(QStringLiteral("MJCLIENT_SCREEN"), QStringLiteral("1024x768"));
        return env;
    }

    int At(const QString& pattern) const { return LineIndex(program->Lines(), QRegularExpression(pattern)); }
    bool Failed() const
    {
        const QStringList lines = program->Lines();
        return LineIndex(lines, ClientFailure()) >= 0 || program->Process().state() != QProcess::Running;
    }

    // Once the table window is up, the pointer rests on a bare spot of it,
    // as a user's does.
    bool RestPointer(QPoint cloth, int timeoutMs)
    {
        std::optional<QRect> window;
        if (!WaitFor([&] { return (window = screen.MappedWindow(kTableTitle)).has_value() || Failed(); }, timeoutMs) ||
            !window)
            return false;
        origin_ = window->topLeft();
        pointer_ = origin_ + cloth;
        screen.MoveTo(pointer_);
        return true;
    }
    QPoint OnScreen(QPoint inWindow) const { return origin_ + inWindow; }
    QPoint Pointer() const { return pointer_; }

    // The table window's picture once it holds still for kStillMs, but for
    // `moving`; empty when it did not within the time.
    std::optional<QImage> StillPicture(const std::vector<QRect>& moving, int timeoutMs)
    {
        QImage last;
        QElapsedTimer since, looked;
        std::optional<QImage> held;
        WaitFor(
            [&] {
                // A look every tenth of a second is enough, and leaves the
                // clients the machine.
                if (looked.isValid() && looked.elapsed() < 100)
                    return false;
                looked.start();
                const std::optional<QImage> now = screen.WindowPicture(kTableTitle);
                if (!now)
                    return false;
                QImage still = PaintedOver(*now, moving);
                if (last.isNull() || still != last) {
                    last = std::move(still);
                    since.start();
                    return false;
                }
                if (since.elapsed() < kStillMs)
                    return false;
                held = now;
                return true;
            },
            timeoutMs);
        return held;
    }

    // The client stops (SIGSTOP) and goes on (SIGCONT) when it is resumed or
    // the side goes.
    bool Stop()
    {
        static const QRegularExpression started(QStringLiteral("^started (\\d+)$"));
        for (const QString& l : program->Lines())
            if (const QRegularExpressionMatch m = started.match(l); m.hasMatch())
                stopped_ = m.captured(1).toInt();
        return stopped_ > 0 && ::kill(stopped_, SIGSTOP) == 0;
    }
    void Resume()
    {
        if (stopped_ > 0)
            ::kill(stopped_, SIGCONT);
        stopped_ = 0;
    }

    std::string Tail() { return "--- " + label_.toStdString() + ":\n" + LastLines(*program, 30); }

    XScreen screen;
    std::unique_ptr<Program> program;
    bool throughLobby = false;

private:
    QString label_;
    QTemporaryDir runtime_;
    QPoint origin_;
    QPoint pointer_;
    pid_t stopped_ = 0;
};

// ---------------------------------------------------------------- what the comparison leaves out

// The parts of the two pictures the plain comparison leaves out, each with
// why; the melds of the other seats are compared apart, each seat's as a
// part of its own.
struct Exemptions {
    std::vector<Part> both;    // left out of both pictures
    std::vector<Part> player;  // further left out of the player's picture
    std::vector<Part> watcher; // further left out of the spectator's

    // The parts left out, each named once.
    std::string Names() const
    {
        QStringList names;
        for (const std::vector<Part>* parts : {&both, &player, &watcher})
            for (const Part& p : *parts)
                if (!names.contains(p.name))
                    names << p.name;
        return names.join(QStringLiteral("; ")).toStdString();
    }
};

// What the hand did, from the server's trace.
struct HandFacts {
    int lastPromptView = -1;                // the view whose turn the player's clock last counted
    std::array<int, 4> melds{};             // melds (chows, pongs, exposed and concealed kongs) by view
    std::array<int, 4> discardsBeforeJoin{}; // discards laid before the spectator came in, by view
};

HandFacts FactsOf(const QStringList& trace, int joined)
{
    static const QRegularExpression prompt(QStringLiteral("^OUT seat=0 kind=6 .* prompt bit=(\\d+) "));
    static const QRegularExpression operation(QStringLiteral("^OUT seat=0 kind=7 .* operation bit=(\\d+) op=(\\d+) "));
    static const QRegularExpression discard(QStringLiteral("^OUT seat=0 kind=2 .* discard bit=(\\d+) "));
    static const QRegularExpression won(kHandWon);
    HandFacts f;
    for (int i = 0; i < trace.size(); ++i) {
        const QString& l = trace[i];
        if (QRegularExpressionMatch m = prompt.match(l); m.hasMatch())
            f.lastPromptView = ViewOfBit(m.captured(1).toInt());
        if (QRegularExpressionMatch m = operation.match(l); m.hasMatch()) {
            const int op = m.captured(2).toInt();
            if (op == 4 || op == 8 || op == 16 || op == 32)
                ++f.melds[static_cast<std::size_t>(ViewOfBit(m.captured(1).toInt()))];
        }
        if (QRegularExpressionMatch m = discard.match(l); m.hasMatch() && joined >= 0 && i < joined)
            ++f.discardsBeforeJoin[static_cast<std::size_t>(ViewOfBit(m.captured(1).toInt()))];
        if (won.match(l).hasMatch())
            break;
    }
    return f;
}

// The concealed tiles of the watched hand at the end: the player's faces
// and the spectator's turned-up hand, kConcealed tiles from the hand's first
// slot.
QRect ConcealedTiles(const Geometry& g)
{
    const table::PlayerRecord& p = g.seats[0];
    const table::TileSize hand = table::kHandTileSize[0];
    return QRect(g.table + QPoint(p.HandX + p.HandFirst * hand.w, p.HandY), QSize(kConcealed * hand.w, hand.h));
}

// The spectator's concealed tile k of the watched hand.
QRect WatchedTile(const Geometry& g, int k)
{
    const table::PlayerRecord& p = g.seats[0];
    const table::TileSize hand = table::kHandTileSize[0];
    const table::TileSize turned = table::kRevealTileSize[0];
    return QRect(g.table + QPoint(p.HandX + (p.HandFirst + k) * hand.w, p.HandY), QSize(turned.w, turned.h));
}

Exemptions ExemptParts(const Geometry& g, const HandFacts& facts, bool joined)
{
    Exemptions e;
    // What the spectator may not see: the watched hand's faces. The
    // spectator's own tiles there are checked apart (WatchedTileLooks).
    e.both.push_back({QStringLiteral("the watched hand's concealed tiles"), ConcealedTiles(g)});
    // The chat and system lines: each client has its own.
    for (const QRect& r : g.lines)
        e.both.push_back({QStringLiteral("the chat and system lines"), r});
    for (int v = 0; v < 4; ++v) {
        // The membership badges are animated (their frames follow the
        // clock), and a spectator seated from the four records it waits for
        // shows the badge of the fourth seat only: the three others take
        // name, avatar, coins and level.
        e.both.push_back({QStringLiteral("%1's membership badge").arg(ViewName(v)), g.badges[static_cast<std::size_t>(v)]});
        // The same seating leaves those three names without their
        // membership colour: the names are compared by their letters
        // (Compare).
        e.both.push_back({QStringLiteral("%1's name, but for its letters").arg(ViewName(v)), g.names[static_cast<std::size_t>(v)]});
    }
    // The player's clock: the turn's countdown and then the ready countdown,
    // by the seat of the last turn. A spectator is sent no turn prompts and
    // has no ready to count down.
    if (facts.lastPromptView >= 0)
        e.player.push_back({QStringLiteral("the player's clock"), g.clocks[static_cast<std::size_t>(facts.lastPromptView)]});
    // The start button: 继续 at the player's table after a hand, for its
    // ready; a spectator has no ready to give, and its button stays as it
    // was. A spectator that came in during a hand had the send, chat and
    // start buttons disabled by the hand's snapshot, each with its second
    // picture: it sends nothing in the seat's name.
    e.both.push_back({QStringLiteral("the start button"), g.mainButtons[2]});
    if (joined) {
        e.both.push_back({QStringLiteral("the send button"), g.mainButtons[0]});
        e.both.push_back({QStringLiteral("the chat button"), g.mainButtons[1]});
        // The snapshot shows the wild tile large, without the red and green
        // dragons beside it that the hand's wild-tile frame showed the
        // player, before the spectator came.
        for (const QRect& r : g.besideWild)
            e.both.push_back({QStringLiteral("the dragons beside the wild tile"), r});
        // The discards made before the spectator came in (none of them
        // claimed, in these rows): the snapshot lays them face down.
        for (int v = 0; v < 4; ++v)
            for (int k = 0; k < facts.discardsBeforeJoin[static_cast<std::size_t>(v)]; ++k)
                e.both.push_back({QStringLiteral("%1's discards before the spectator came").arg(ViewName(v)),
                                  g.discards[static_cast<std::size_t>(v)][static_cast<std::size_t>(k)]});
    }
    // The other seats' melds are compared apart, where both clients lay
    // them (Compare).
    for (int v = 1; v < 4; ++v) {
        const int melds = facts.melds[static_cast<std::size_t>(v)];
        if (melds == 0)
            continue;
        const QString name = QStringLiteral("%1's melds, compared apart").arg(ViewName(v));
        e.player.push_back({name, MeldBlock(g, v, melds, kFirstMeldSlot + 1)});
        e.watcher.push_back({name, MeldBlock(g, v, melds, kFirstMeldSlot + 1)});
    }
    return e;
}

// ---------------------------------------------------------------- the comparison

// The named parts of the table, in the order a differing pixel is placed in
// the first that holds it.
std::vector<Part> NamedParts(const Geometry& g)
{
    std::vector<Part> parts;
    for (int v = 0; v < 4; ++v) {
        QRect rows;
        for (const QRect& r : g.discards[static_cast<std::size_t>(v)])
            rows |= r;
        parts.push_back({QStringLiteral("%1's discard rows").arg(ViewName(v)), rows});
    }
    for (int v = 0; v < 4; ++v) {
        // The hand row from its first slot to its 18th, turned up, with a
        // tile laid beside it and the melds before it.
        const table::PlayerRecord& p = g.seats[static_cast<std::size_t>(v)];
        const table::TileSize size = table::kHandTileSize[static_cast<std::size_t>(v)];
        QRect row;
        for (int s = 0; s < 18; ++s) {
            QPoint at;
            switch (v) {
            case 0: at = QPoint(p.HandX + s * size.w, p.HandY); break;
            case 1: at = QPoint(p.HandX - 5 * s, p.HandY + size.w * s / 2); break;
            case 2: at = QPoint(p.HandX - size.w * s, p.HandY); break;
            default: at = QPoint(p.HandX - 5 * s, p.HandY - size.w * s / 2); break;
            }
            row |= QRect(g.table + at, QSize(size.w, size.h));
        }
        // Room above for a kong's fourth tile, and along the row for the
        // tile laid beside a turned-up hand (below a side seat's).
        const QMargins room = v == 0 ? QMargins(0, 20, 30, 0) : v == 2 ? QMargins(30, 20, 30, 10) : QMargins(10, 30, 10, 30);
        parts.push_back({QStringLiteral("%1's hand and melds").arg(ViewName(v)), row.marginsAdded(room)});
    }
    parts.push_back({QStringLiteral("the wild-tile panel"), g.wildPanel});
    parts.push_back({QStringLiteral("the wall"), g.wall});
    for (int v = 0; v < 4; ++v)
        parts.push_back({QStringLiteral("%1's seat panel").arg(ViewName(v)), g.panels[static_cast<std::size_t>(v)]});
    return parts;
}

// Differing pixels gathered by the part that holds them, and marked on a
// picture of the spectator's table.
struct Differences {
    std::map<QString, std::pair<int, QRect>> byPart; // count and bounding box
    int total = 0;
    QImage marked;

    void Add(const QString& part, QPoint at)
    {
        auto& [count, box] = byPart[part];
        ++count;
        box |= QRect(at, QSize(1, 1));
        ++total;
        if (marked.rect().contains(at))
            marked.setPixel(at, qRgb(255, 0, 0));
    }
    std::string Text() const
    {
        std::string out;
        for (const auto& [part, found] : byPart)
            out += "  " + part.toStdString() + ": " + std::to_string(found.first) + " pixels within (" +
                   std::to_string(found.second.left()) + "," + std::to_string(found.second.top()) + ")-(" +
                   std::to_string(found.second.right()) + "," + std::to_string(found.second.bottom()) + ")\n";
        return out;
    }
};

QString PartAt(const std::vector<Part>& parts, QPoint at)
{
    for (const Part& p : parts)
        if (p.rect.contains(at))
            return p.name;
    return QStringLiteral("elsewhere");
}

// The letters of a text on the bare table: the pixels that differ from the
// label's corner, whatever their colour.
bool Ink(const QImage& picture, const QRect& label, QPoint at)
{
    return picture.pixel(at) != picture.pixel(label.topLeft());
}

// The spectator's picture dimmed, with the outlines of the parts the plain
// comparison leaves out of it in blue, for the differing pixels to be marked
// on.
QImage Dimmed(const QImage& watcher, const Exemptions& e)
{
    QImage d = watcher.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < d.height(); ++y)
        for (int x = 0; x < d.width(); ++x) {
            const int grey = qGray(d.pixel(x, y)) / 3;
            d.setPixel(x, y, qRgb(grey, grey, grey));
        }
    QPainter painter(&d);
    painter.setPen(QColor(0, 90, 255));
    for (const Part& p : e.both)
        painter.drawRect(p.rect.adjusted(0, 0, -1, -1));
    for (const Part& p : e.watcher)
        painter.drawRect(p.rect.adjusted(0, 0, -1, -1));
    return d;
}

Differences Compare(const Geometry& g, const Exemptions& e, const QImage& player, const QImage& watcher,
                    const HandFacts& facts)
{
    Differences d;
    d.marked = Dimmed(watcher, e);
    const std::vector<Part> parts = NamedParts(g);
    const auto leftOut = [&](QPoint at) {
        for (const Part& p : e.both)
            if (p.rect.contains(at))
                return true;
        for (const std::vector<Part>* parts : {&e.player, &e.watcher})
            for (const Part& p : *parts)
                if (p.rect.contains(at))
                    return true;
        return false;
    };
    const QSize size = player.size().boundedTo(watcher.size());
    if (player.size() != watcher.size())
        d.Add(QStringLiteral("the window's size"), QPoint(0, 0));
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const QPoint at(x, y);
            if (player.pixel(at) != watcher.pixel(at) && !leftOut(at))
                d.Add(PartAt(parts, at), at);
        }
    // The names, by their letters.
    for (int v = 0; v < 4; ++v) {
        const QRect label = g.names[static_cast<std::size_t>(v)];
        for (int y = label.top(); y <= label.bottom(); ++y)
            for (int x = label.left(); x <= label.right(); ++x)
                if (Ink(player, label, QPoint(x, y)) != Ink(watcher, label, QPoint(x, y)))
                    d.Add(QStringLiteral("%1's name").arg(ViewName(v)), QPoint(x, y));
    }
    // The other seats' melds, where both clients lay them.
    for (int v = 1; v < 4; ++v) {
        const int melds = facts.melds[static_cast<std::size_t>(v)];
        if (melds == 0)
            continue;
        const QRect atPlayer = MeldBlock(g, v, melds, kFirstMeldSlot + 1);
        const QRect atWatcher = MeldBlock(g, v, melds, kFirstMeldSlot + 1);
        const QPoint shift = atWatcher.topLeft() - atPlayer.topLeft();
        for (int y = atPlayer.top(); y <= atPlayer.bottom(); ++y)
            for (int x = atPlayer.left(); x <= atPlayer.right(); ++x)
                if (player.pixel(x, y) != watcher.pixel(QPoint(x, y) + shift))
                    d.Add(QStringLiteral("%1's melds").arg(ViewName(v)), QPoint(x, y) + shift);
    }
    return d;
}

// The spectator's concealed tiles of the watched hand grouped by their
// look: one group when the hand is drawn one way, as the spectator from the
// deal draws it (all backs: no hand holds five tiles alike); a face among
// backs makes a group of its own. Each group lists its tiles, counted from
// the hand's first.
std::vector<std::vector<int>> WatchedTileLooks(const Geometry& g, const QImage& watcher)
{
    std::vector<QImage> looks;
    std::vector<std::vector<int>> groups;
    for (int k = 0; k < kConcealed; ++k) {
        const QImage tile = watcher.copy(WatchedTile(g, k));
        const auto same = std::find(looks.begin(), looks.end(), tile);
        if (same == looks.end()) {
            looks.push_back(tile);
            groups.push_back({k});
        } else {
            groups[static_cast<std::size_t>(same - looks.begin())].push_back(k);
        }
    }
    return groups;
}

// ---------------------------------------------------------------- the comparison's own test

// One change to a bare table's two pictures, and the part the comparison
// must name for it (none where the change lies in what it leaves out).
struct Change {
    const char* name;
    std::function<void(const Geometry&, QImage& player, QImage& watcher)> make;
    QString found; // the part named, empty for no difference
};

void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

void Dot(QImage& picture, QPoint at, QRgb colour) { picture.setPixel(at, colour); }

const QRgb kInk = qRgb(250, 250, 40);
const QRgb kOtherInk = qRgb(40, 250, 250);

// The facts the changes are made under: the player's clock last counted
// the top seat's turn, and the left seat laid one meld.
HandFacts ChangeFacts()
{
    HandFacts f;
    f.lastPromptView = 2;
    f.melds[1] = 1;
    return f;
}

std::vector<Change> Changes()
{
    return {
        {"nothing", [](const Geometry&, QImage&, QImage&) {}, QString()},
        {"a discard",
         [](const Geometry& g, QImage&, QImage& w) { Dot(w, g.discards[2][3].center(), kInk); },
         QStringLiteral("view 2 (top)'s discard rows")},
        {"a tile of another seat's hand",
         [](const Geometry& g, QImage& p, QImage&) {
             const table::PlayerRecord& s = g.seats[2];
             Dot(p, g.table + QPoint(s.HandX - 5 * table::kHandTileSize[2].w + 3, s.HandY + 5), kInk);
         },
         QStringLiteral("view 2 (top)'s hand and melds")},
        {"a name's letter",
         [](const Geometry& g, QImage& p, QImage&) { Dot(p, g.names[1].center(), kInk); },
         QStringLiteral("view 1 (left)'s name")},
        {"a name's colour",
         [](const Geometry& g, QImage& p, QImage& w) {
             Dot(p, g.names[1].center(), kInk);
             Dot(w, g.names[1].center(), kOtherInk);
         },
         QString()},
        {"a meld laid where the player lays it",
         [](const Geometry& g, QImage& p, QImage& w) {
             const QPoint at = MeldBlock(g, 1, 1, kFirstMeldSlot + 1).center();
             Dot(p, at, kInk);
             Dot(w, at, kInk);
         },
         QString()},
        {"a meld tile of another look",
         [](const Geometry& g, QImage&, QImage& w) { Dot(w, MeldBlock(g, 1, 1, kFirstMeldSlot + 1).center(), kInk); },
         QStringLiteral("view 1 (left)'s melds")},
        {"the watched hand's faces",
         [](const Geometry& g, QImage& p, QImage&) { Dot(p, ConcealedTiles(g).center(), kInk); }, QString()},
        {"a chat line",
         [](const Geometry& g, QImage&, QImage& w) { Dot(w, g.lines.back().center(), kInk); }, QString()},
        {"the player's clock",
         [](const Geometry& g, QImage& p, QImage&) { Dot(p, g.clocks[2].center(), kInk); }, QString()},
    };
}

class SpectatorPictureComparison : public ::testing::TestWithParam<Change> {};

// Each kind of pixel the comparison reads, changed once, is found in the
// part it belongs to; a change in what it leaves out is not.
TEST_P(SpectatorPictureComparison, FindsAChangeWhereItLooks)
{
    const Change& change = GetParam();
    const Geometry g = TableGeometry();
    const HandFacts facts = ChangeFacts();
    QImage player(1024, 768, QImage::Format_RGB32);
    player.fill(qRgb(20, 90, 40));
    QImage watcher = player;
    change.make(g, player, watcher);
    const Differences d = Compare(g, ExemptParts(g, facts, false), player, watcher, facts);
    if (change.found.isEmpty()) {
        EXPECT_EQ(d.total, 0) << d.Text();
    } else {
        ASSERT_EQ(d.byPart.size(), 1u) << d.Text();
        EXPECT_EQ(d.byPart.begin()->first, change.found) << d.Text();
    }
}

INSTANTIATE_TEST_SUITE_P(EachKind, SpectatorPictureComparison, ::testing::ValuesIn(Changes()), CaseName{});

// The watched hand's tiles are grouped by their look: one group when the
// spectator draws them alike, a face among backs a group of its own.
TEST(SpectatorPictureComparison, AFaceAmongBacksIsALookOfItsOwn)
{
    const Geometry g = TableGeometry();
    QImage watcher(1024, 768, QImage::Format_RGB32);
    watcher.fill(qRgb(20, 90, 40));
    EXPECT_EQ(WatchedTileLooks(g, watcher), (std::vector<std::vector<int>>{{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}));
    Dot(watcher, WatchedTile(g, 4).center(), kInk);
    EXPECT_EQ(WatchedTileLooks(g, watcher),
              (std::vector<std::vector<int>>{{0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12}, {4}}));
}

// ---------------------------------------------------------------- the rows

class SpectatorPictureOnX11 : public ::testing::TestWithParam<Row> {};

} // namespace

TEST_P(SpectatorPictureOnX11, TheSpectatorsTableIsThePlayers)
{
    const Row& row = GetParam();
    QElapsedTimer clock;
    clock.start();
    const Geometry g = TableGeometry();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());

    Side player(QStringLiteral("the player, through the lobby"));
    Side watcher(QStringLiteral("the spectator"));
    ASSERT_TRUE(player.StartScreen()) << player.screen.Lines();
    ASSERT_TRUE(watcher.StartScreen()) << watcher.screen.Lines();

    // The robots think briefly; nobody readies by itself between hands: the
    // robots wait for the player, whose ready waits for its countdown.
    Program server(QStringLiteral(MJ_TABLESERVER_PROGRAM),
                   QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--robot-wait"),
                               QStringLiteral("60"), QStringLiteral("--clients"),
                               row.joins ? QStringLiteral("1") : QStringLiteral("2"), QStringLiteral("--robot-delay"),
                               QStringLiteral("200"), QStringLiteral("--robot-ready"), QStringLiteral("120"),
                               QStringLiteral("--ready-wait"), QStringLiteral("120"), QStringLiteral("--countdown"),
                               QStringLiteral("60"), QStringLiteral("--trace")} +
                       PresetOption(row.preset),
                   QProcessEnvironment::systemEnvironment());
    const QString port = TableServerPort(server);
    ASSERT_FALSE(port.isEmpty()) << LastLines(server);
    const auto tail = [&] {
        folder.setAutoRemove(false);
        std::string t = "--- table server:\n" + LastLines(server, 30) + "\n" + player.Tail();
        if (watcher.program)
            t += "\n" + watcher.Tail();
        return t;
    };
    const auto trace = [&](const QString& pattern, int from = 0) {
        return LineIndex(server.Lines(), QRegularExpression(pattern), from);
    };
    const auto wait = [&](const std::function<bool()>& done, int timeoutMs) {
        return WaitFor([&] { return done() || player.Failed() || (watcher.program && watcher.Failed()); },
                       timeoutMs) &&
               done();
    };
    const auto startWatcher = [&] {
        watcher.program = std::make_unique<Program>(
            ClientUnderTest(), QStringList{QStringLiteral("watcher$watch$127.0.0.1$%1$本地$1000").arg(port)},
            watcher.Environment());
    };

    player.throughLobby = true;
    player.program = LobbyWithClient(
        QStringLiteral("alice$key$127.0.0.1$%1$本地$0$$0$$$0$E2E Lobby$Table$0$0$").arg(port), player.Environment(),
        QStringLiteral("E2E Lobby"), QStringLiteral("1024x768"), ClientUnderTest());
    ASSERT_TRUE(wait([&] { return trace(kLogin) >= 0; }, 60000)) << tail();
    ASSERT_TRUE(player.RestPointer(g.cloth, 60000)) << tail();

    int joined = -1;
    if (!row.joins) {
        startWatcher();
        ASSERT_TRUE(watcher.RestPointer(g.cloth, 60000)) << tail();
    } else {
        // The player's first turn waits (a minute's countdown): the
        // spectator comes in now, and once the server has sent it the
        // snapshot the player lets its drawn tile go (a click on it, once
        // the client shows it).
        ASSERT_TRUE(wait([&] { return trace(kOwnPrompt) >= 0; }, 60000)) << tail();
        startWatcher();
        ASSERT_TRUE(wait([&] { return trace(kWatcherLastSeat) >= 0; }, 60000)) << tail();
        joined = trace(kWatcherSnapshot);
        ASSERT_GE(joined, 0) << tail();
        const table::PlayerRecord& own = g.seats[0];
        const table::TileSize hand = table::kHandTileSize[0];
        const QRect drawn(g.table + QPoint(own.HandX + (own.HandFirst + kConcealed) * hand.w + hand.w / 2, own.HandY),
                          QSize(hand.w, hand.h));
        ASSERT_TRUE(wait(
            [&] {
                const std::optional<QImage> now = player.screen.WindowPicture(kTableTitle);
                return now && now->pixel(drawn.center()) != now->pixel(g.cloth);
            },
            60000))
            << "the player's drawn tile did not show\n"
            << tail();
        ASSERT_TRUE(wait(
            [&] {
                player.screen.Click(player.OnScreen(drawn.center()));
                return WaitFor([&] { return trace(kOwnDiscard) >= 0; }, 3000);
            },
            60000))
            << tail();
        player.screen.MoveTo(player.Pointer());
        ASSERT_TRUE(watcher.RestPointer(g.cloth, 60000)) << tail();
    }

    // The hand's end: the reveal laid and the sheet shown at each table.
    ASSERT_TRUE(wait([&] { return trace(kHandWon) >= 0; }, 90000)) << tail();
    const HandFacts facts = FactsOf(server.Lines(), joined);
    ASSERT_EQ(facts.melds[0], 0) << "the watched seat melded: its melds are drawn at another size for a spectator";
    if (row.joins) {
        int before = 0;
        for (int n : facts.discardsBeforeJoin)
            before += n;
        ASSERT_GT(before, 0) << "the spectator came in before the hand's first discard\n" << tail();
        ASSERT_LT(joined, trace(kHandWon)) << tail();
    } else {
        ASSERT_LT(trace(kWatcherSnapshot), 0) << "the spectator came in after the deal\n" << tail();
    }
    std::vector<QRect> moving;
    for (const QRect& r : g.badges)
        moving.push_back(r);
    for (const QRect& r : g.clocks)
        moving.push_back(r);
    moving.insert(moving.end(), g.lines.begin(), g.lines.end());

    ASSERT_TRUE(wait([&] { return player.At(kSheetShown) >= 0; }, 60000)) << tail();
    const std::optional<QImage> playerPicture = player.StillPicture(moving, 30000);
    ASSERT_TRUE(playerPicture) << "the player's table did not hold still\n" << tail();
    ASSERT_TRUE(player.Stop()) << tail();
    ASSERT_LT(trace(kOwnReady), 0) << "the player readied before it was stopped: the next hand comes\n" << tail();

    ASSERT_TRUE(wait([&] { return watcher.At(kSheetShown) >= 0; }, 60000)) << tail();
    const std::optional<QImage> watcherPicture = watcher.StillPicture(moving, 30000);
    ASSERT_TRUE(watcherPicture) << "the spectator's table did not hold still\n" << tail();

    const Exemptions exempt = ExemptParts(g, facts, row.joins);
    const Differences d = Compare(g, exempt, *playerPicture, *watcherPicture, facts);
    const std::vector<std::vector<int>> looks = WatchedTileLooks(g, *watcherPicture);
    if (d.total > 0 || looks.size() != 1) {
        folder.setAutoRemove(false);
        const QString files =
            QStringLiteral("  the player's table:    %1\n  the spectator's table: %2\n"
                           "  their difference, marked on the spectator's (blue: left out): %3")
                .arg(SavePicture(folder.path(), QStringLiteral("player"), *playerPicture),
                     SavePicture(folder.path(), QStringLiteral("spectator"), *watcherPicture),
                     SavePicture(folder.path(), QStringLiteral("difference"), d.marked));
        EXPECT_EQ(d.total, 0) << "the spectator's table differs from the player's:\n"
                              << d.Text() << "  (left out: " << exempt.Names() << ")\n"
                              << files.toStdString();
        std::string groups;
        for (const std::vector<int>& group : looks) {
            groups += " [";
            for (int k : group)
                groups += (group.front() == k ? "" : " ") + std::to_string(k);
            groups += "]";
        }
        EXPECT_EQ(looks.size(), 1u) << "the spectator draws the watched hand's " << kConcealed
                                    << " concealed tiles in more than one look (faces among backs); the tiles "
                                       "by look, counted from the hand's first:"
                                    << groups << "\n"
                                    << files.toStdString();
    }
    EXPECT_LT(LineIndex(player.program->Lines(), ClientFailure()), 0) << tail();
    EXPECT_LT(LineIndex(watcher.program->Lines(), ClientFailure()), 0) << tail();
    player.Resume();
    std::printf("[ %s ] compared after %lld ms\n", row.name, static_cast<long long>(clock.elapsed()));
}

INSTANTIATE_TEST_SUITE_P(
    ThreeHands, SpectatorPictureOnX11,
    ::testing::Values(Row{"a won hand", "robot_win.preset", false},
                      Row{"a robbed kong", "robot_robs.preset", false},
                      Row{"a hand the spectator joins", "joined_hand.preset", true}),
    CaseName{});

} // namespace spectator_picture
