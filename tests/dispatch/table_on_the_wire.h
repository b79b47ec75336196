// The table server's own game (tools/tableserver's table, without its
// sockets) joined to a test client's fake socket: what the client writes
// goes to the table, what the table sends the client's seat arrives on the
// socket, and both run on the client's fake clock.
#pragma once

#include "protocol.h"
#include "support/frame_builder.h"
#include "support/program_clock.h"
#include "support/test_client.h"
#include "results/result_forms.h"
#include "session/startup.h"
#include "window/main_form.h"
#include "table.h"

#include <QCryptographicHash>
#include <QSize>
#include <QString>
#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace testing_support {

using protocol::GameFrame;

// The order in which the client's seat is sent the seating: the table
// server's (the four names, then the four records under their seat bits),
// or the records first, the other players' as newcomers (seat byte 0), then
// the names.
enum class SeatingOrder { NamesFirst, RecordsFirst };
inline void PrintTo(SeatingOrder s, std::ostream* os)
{
    *os << (s == SeatingOrder::NamesFirst ? "names first" : "records first");
}
// The order as the end of a test's name.
inline const char* SeatingOrderSuffix(SeatingOrder s)
{
    return s == SeatingOrder::NamesFirst ? "_NamesFirst" : "_RecordsFirst";
}

// The table server's game on the client's fake socket.
class TableOnTheWire {
public:
    explicit TableOnTheWire(TestClient& t)
        : t_(t), table_(std::make_unique<tableserver::Table>(config)), start_(t.clock.ms)
    {
    }

    // The game's settings: the same seed deals the same hands.
    tableserver::TableConfig config = DefaultConfig();

    // The lobby has sent the client to another table: the next connection
    // it makes sits at a new game of `config`, dealt as the first game of
    // its seed.
    void NewTable()
    {
        table_ = std::make_unique<tableserver::Table>(config);
        open_ = false;
        seat_ = -1;
        start_ = t_.clock.ms;
    }

    // What the table says beside the table server's game: the address its
    // login reply names as its advertisement (none when empty), and the
    // room grade every user record gives (0: as the table server gives it).
    std::string advertisement;
    uint64_t roomGrade = 0;

    // The match-info document: announced after every login of the next
    // table made (in `config`), and served to the client's transfers while
    // `holdDocument` is false.
    QByteArray document;
    bool holdDocument = false;
    void AnnounceDocument(const QByteArray& doc)
    {
        document = doc;
        config.matchInfo.url = "http://127.0.0.1/matches.xml";
        config.matchInfo.md5 = QCryptographicHash::hash(doc, QCryptographicHash::Md5).toHex().toStdString();
    }

    // A spectator joins the table: while it watches, the table plays on
    // when the client's link is down (a table with no client connected
    // holds still). Its frames go to `toWatchers` when one is given, and
    // nowhere else. Returns the spectator's number at the table.
    int Watch() { return table_->Watch(static_cast<int64_t>(t_.clock.ms) - start_); }
    std::function<void(int watcher, const GameFrame& frame)> toWatchers;

    // Frames the server sends the client's seat beside the table's game,
    // with the next exchange once the client holds a seat.
    std::vector<GameFrame> besideTheGame;

    SeatingOrder seating = SeatingOrder::NamesFirst;
    // Frames of these kinds the client's seat was sent.
    int Sent(int kind) const { return kind >= 0 && kind < 256 ? sentKinds_[static_cast<std::size_t>(kind)] : 0; }
    // Hands the table ended (won or drawn), and the client frames it refused.
    int handsEnded = 0;
    std::vector<std::string> refused;
    // Everything the table noted, in order (the table server's trace).
    std::vector<tableserver::Note> notes;
    int logins = 0;
    // The kind of the first frame the client wrote on each connection.
    std::vector<int> firstFrames;
    // The kinds of all the frames the client wrote, one list a connection
    // the table took, in order.
    std::vector<std::vector<int>> written;
    // Reconnect frames the table took back to their seat.
    int reconnects = 0;

    // The client connects through a SOCKS5 proxy on this machine, which
    // stands at once, takes the user and password the client gives and
    // joins the connection to the table.
    void ThroughProxy()
    {
        proxy_ = true;
        t_.tcp.connectsAtOnce = true;
    }

    // One exchange: a connection the client makes is taken, what it wrote
    // is read, the table moves on and what it sent the seat arrives.
    void Exchange()
    {
        // The table's own time runs from its making, so that a table made
        // later plays on the same times as a fresh client's.
        const int64_t now = static_cast<int64_t>(t_.clock.ms) - start_;
        if (!document.isEmpty() && !holdDocument && t_.http.Busy())
            t_.http.AnswerOk(document);
        if (t_.tcp.connects != connects_) {
            // A new connection: what the client wrote before it belongs to
            // the old one, which is over.
            connects_ = t_.tcp.connects;
            const QByteArray onNew = t_.tcp.sent.mid(t_.tcp.sentBeforeConnect);
            t_.tcp.sent.truncate(t_.tcp.sentBeforeConnect);
            Read(now);
            Lost(now);
            open_ = false;
            seat_ = -1;
            t_.tcp.sent = onNew;
            if (t_.tcp.state == platform::TcpLink::Connected)
                Open();
        }
        if (t_.tcp.state == platform::TcpLink::Connecting) {
            t_.tcp.state = platform::TcpLink::Connected;
            Open();
        }
        Handshake();
        Read(now);
        if (open_ && t_.tcp.state != platform::TcpLink::Connected) {
            // The client closed without a leave frame.
            Lost(now);
            open_ = false;
            seat_ = -1;
        }
        table_->Advance(now);
        std::vector<GameFrame> out;
        for (const tableserver::Outgoing& o : table_->TakeOutgoing()) {
            if (o.seat == seat_ && seat_ >= 0)
                out.push_back(o.frame);
            else if (tableserver::Table::IsWatcher(o.seat) && toWatchers)
                toWatchers(o.seat, o.frame);
        }
        if (seat_ >= 0) {
            out.insert(out.end(), besideTheGame.begin(), besideTheGame.end());
            besideTheGame.clear();
        }
        for (const tableserver::Note& n : table_->TakeNotes()) {
            if (n.text.find("refused") != std::string::npos)
                refused.push_back(n.text);
            if (n.text.find("hand won") != std::string::npos || n.text.find("hand drawn") != std::string::npos)
                ++handsEnded;
            notes.push_back(n);
        }
        Deliver(Seated(std::move(out)));
    }

    static tableserver::TableConfig DefaultConfig()
    {
        tableserver::TableConfig c;
        c.seed = 11;
        c.robotWaitMs = 0;
        c.robotDelayMs = 0;
        c.countdownSeconds = 2;
        return c;
    }

private:

    // The connection holding a seat, or watching, is gone.
    void Lost(int64_t now)
    {
        if (tableserver::Table::IsWatcher(seat_))
            table_->WatcherGone(seat_);
        else if (seat_ >= 0)
            table_->ConnectionLost(seat_, now);
    }

    void Open()
    {
        open_ = true;
        seat_ = -1;
        written.emplace_back();
        handshake_ = proxy_ ? ProxyStep::Greeting : ProxyStep::Joined;
    }

    // The proxy's side of the SOCKS5 handshake, as far as the client has
    // written it: the greeting (user and password wanted), the user and
    // password (accepted), the connect request (joined).
    void Handshake()
    {
        QByteArray& in = t_.tcp.sent;
        while (open_ && handshake_ != ProxyStep::Joined) {
            const auto at = [&in](qsizetype i) { return static_cast<uint8_t>(in[i]); };
            qsizetype length = 0;
            QByteArray reply;
            if (handshake_ == ProxyStep::Greeting && in.size() >= 2) {
                length = 2 + at(1);
                reply = QByteArray("\x05\x02", 2);
            } else if (handshake_ == ProxyStep::Auth && in.size() >= 2 && in.size() >= 3 + at(1)) {
                length = 3 + at(1) + at(2 + at(1));
                reply = QByteArray("\x01\x00", 2);
            } else if (handshake_ == ProxyStep::Connect && in.size() >= 5) {
                length = at(3) == 1 ? 10 : at(3) == 3 ? 7 + at(4) : 22;
                reply = QByteArray("\x05\x00\x00\x01\x7f\x00\x00\x01\x1b\x58", 10);
            }
            if (length == 0 || in.size() < length)
                return;
            in.remove(0, length);
            handshake_ = static_cast<ProxyStep>(static_cast<int>(handshake_) + 1);
            t_.tcp.Arrive(reply);
        }
    }

    // What the client wrote, frame by frame.
    void Read(int64_t now)
    {
        while (open_ && handshake_ == ProxyStep::Joined && t_.tcp.sent.size() >= protocol::kFrameSize) {
            GameFrame f;
            std::copy(t_.tcp.sent.begin(), t_.tcp.sent.begin() + protocol::kFrameSize, f.begin());
            t_.tcp.sent.remove(0, protocol::kFrameSize);
            Take(f, now);
        }
        if (!open_)
            t_.tcp.sent.clear();
    }

    void Take(const GameFrame& f, int64_t now)
    {
        if (!written.empty())
            written.back().push_back(f[protocol::frame_byte::Kind]);
        if (seat_ < 0) {
            const int kind = f[protocol::frame_byte::Kind];
            firstFrames.push_back(kind);
            if (kind == protocol::CmdReconnect) {
                // Back to its seat, as the table server takes it.
                const int seat = table_->Reconnect(tableserver::proto::ReconnectIdOf(f),
                                                   tableserver::proto::TokenOf(f), now);
                if (seat < 0) {
                    Deliver({tableserver::proto::ReconnectReply(false)});
                    open_ = false;
                    return;
                }
                ++reconnects;
                seat_ = seat;
                return;
            }
            if (kind != protocol::CmdLogin) {
                // As the table server does: the connection is dropped.
                open_ = false;
                t_.tcp.PeerCloses();
                return;
            }
            ++logins;
            // The key of a spectator's login, as the table server reads it.
            if (tableserver::proto::LoginKey(f) == "watch") {
                seat_ = table_->Watch(now);
                return;
            }
            const tableserver::Table::LoginResult r = table_->Login(tableserver::proto::LoginName(f), now);
            if (r.seat < 0) {
                Deliver({r.refusal});
                open_ = false;
                return;
            }
            seat_ = r.seat;
            return;
        }
        if (tableserver::Table::IsWatcher(seat_)) {
            // A spectator only watches; its leave frame ends the watching.
            if (tableserver::proto::IsLeave(f)) {
                table_->WatcherGone(seat_);
                open_ = false;
                seat_ = -1;
            }
            return;
        }
        table_->ClientFrame(seat_, f, now);
        if (tableserver::proto::IsLeave(f)) {
            // The seat is no longer this connection's; the server closes it.
            open_ = false;
            seat_ = -1;
        }
    }

    // The seating in the order asked for.
    std::vector<GameFrame> Seated(std::vector<GameFrame> frames) const
    {
        if (seating == SeatingOrder::NamesFirst)
            return frames;
        std::vector<GameFrame> records, names;
        for (const GameFrame& f : frames) {
            const int kind = f[protocol::frame_byte::Kind];
            if (kind == protocol::MsgUserInfo) {
                GameFrame r = f;
                if (r[protocol::frame_byte::Seat] != protocol::kOwnRecordSeat)
                    r[protocol::frame_byte::Seat] = 0;
                records.push_back(r);
            } else if (kind == protocol::MsgSeatName) {
                names.push_back(f);
            }
        }
        if (records.size() != 4 || names.size() != 4)
            return frames;
        std::vector<GameFrame> out = records;
        out.insert(out.end(), names.begin(), names.end());
        // What follows the seating keeps its place behind it.
        for (const GameFrame& f : frames) {
            const int kind = f[protocol::frame_byte::Kind];
            if (kind != protocol::MsgUserInfo && kind != protocol::MsgSeatName)
                out.push_back(f);
        }
        return out;
    }

    void Deliver(const std::vector<GameFrame>& frames)
    {
        QByteArray bytes;
        for (GameFrame f : frames) {
            const int kind = f[protocol::frame_byte::Kind];
            ++sentKinds_[kind];
            if (kind == protocol::MsgLoginReply && !advertisement.empty())
                std::copy_n(advertisement.begin(), std::min<std::size_t>(advertisement.size(), 99),
                            f.begin() + protocol::login_reply_byte::AdName);
            if (kind == protocol::MsgUserInfo && roomGrade != 0)
                for (int i = 0; i < 8; ++i)
                    f[protocol::user_info_byte::RoomGrade + i] = static_cast<uint8_t>(roomGrade >> (8 * i));
            bytes += Bytes(f);
        }
        if (!bytes.isEmpty())
            t_.tcp.Arrive(bytes);
    }

    TestClient& t_;
    std::unique_ptr<tableserver::Table> table_;
    bool open_ = false;
    int seat_ = -1;
    bool proxy_ = false;
    enum class ProxyStep { Greeting, Auth, Connect, Joined };
    ProxyStep handshake_ = ProxyStep::Joined;
    int connects_ = 0;
    std::array<int, 256> sentKinds_{};
    uint32_t start_ = 0;
};

// Hosted play (field 11): the client decides each turn by itself.
inline const QString kHostedLine = QStringLiteral("alice$key$127.0.0.1$7000$本地$0$$0$$$1$Olvenhall$Table 1$0$0$");
// The same through a SOCKS5 proxy that wants a user and password.
inline const QString kHostedProxyLine =
    QStringLiteral("alice$key$127.0.0.1$7000$本地$5$127.0.0.1$1080$puser$ppass$1$Olvenhall$Table 1$0$0$");

// A hosted client at the table server's game.
struct HostedClient {
    TestClient t;
    ProgramClock clock{t.client, t.clock};
    TableOnTheWire server{t};
    Client& c = t.client;
    window::MainForm& f = *t.client.MainForm;

    HostedClient()
    {
        t.lobby.title = QStringLiteral("Olvenhall");
        c.window.Sound.SoundOn = 0;
    }

    // The client connects through the proxy (before Start).
    void ThroughProxy()
    {
        proxy_ = true;
        server.ThroughProxy();
    }

    // The command line switches the prop plug-in on (field 14; before Start).
    bool propPlugin = false;

    bool Start()
    {
        QString line = proxy_ ? kHostedProxyLine : kHostedLine;
        if (propPlugin)
            line.replace(QStringLiteral("$Table 1$0$0$"), QStringLiteral("$Table 1$1$0$"));
        return session::Form_Load(c, line, QSize(1280, 1024));
    }

    // Lets time pass, 50 ms a step, the table answering, until `done`;
    // false when it did not come within `limitMs`.
    bool RunUntil(const std::function<bool()>& done, int limitMs)
    {
        for (int passed = 0; passed < limitMs; passed += ProgramClock::kStepMs) {
            if (done())
                return true;
            clock.Run(ProgramClock::kStepMs);
            if (done())
                return true;
            server.Exchange();
        }
        return done();
    }

    // The client saw the end of `hands` hands: the history window has a row
    // for each.
    bool HandsShown(int hands) const { return c.Hero.IfMade() && c.Hero->Num->ListCount() >= hands; }
    bool Sound() const { return !t.process.ended && t.dialogs.texts.isEmpty(); }
    // What the client said and how far the game came, for a failure's message.
    std::string Said() const
    {
        return QStringLiteral("said \"%1\", ended %2, logins %3, hands ended %4, deals %5, discards %6, "
                              "connections %7")
            .arg(t.dialogs.texts.join(QLatin1Char('|')))
            .arg(t.process.ended)
            .arg(server.logins)
            .arg(server.handsEnded)
            .arg(server.Sent(protocol::MsgDeal))
            .arg(server.Sent(protocol::MsgDiscard))
            .arg(server.firstFrames.size())
            .toStdString();
    }

private:
    bool proxy_ = false;
};

} // namespace testing_support
