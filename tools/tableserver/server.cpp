/*
 * Accepts TCP clients on the loopback address, cuts each one's byte stream into fixed-size frames
 * and hands them to the Table, then writes back the frames the Table queued. A new socket gets a
 * Connection record and two signal hookups. Its frames go through HandleFrame, which binds the
 * connection to a player seat or a spectator number and then passes game frames to the table.
 * Flush drains the table's frames and notes in one ordered stream, writes each frame to the
 * connection mapped to its seat, and re-arms a single-shot timer for the table's next deadline.
 * seatConnection_ and watcherConnection_ must stay in step with the seats the table believes are
 * connected. A record outlives its socket until Sweep, run from the event loop after the
 * disconnection.
 */
#include "server.h"

#include "protocol.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace tableserver {

namespace {

// A connection with no seat yet, or one that left, has seat -1 and is traced as "-".
QString SeatLabel(int seat) { return seat < 0 ? QStringLiteral("-") : QString::number(seat); }

// The key of a spectator's login.
const std::string kWatchKey = "watch";

} // namespace

// Now() counts milliseconds from this constructor, so every time given to the table is on this one
// clock. When the timer fires, the table advances to the present, and Flush sends what that
// produced and sets the next timeout.
TableServer::TableServer(const ServerOptions& options, QObject* parent)
    : QObject(parent), options_(options), table_(options.table)
{
    clock_.start();
    // Single-shot, because Flush works out each new interval from the table's NextDeadline rather
    // than from a fixed period.
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] {
        table_.Advance(Now());
        Flush();
    });
    connect(&listener_, &QTcpServer::newConnection, this, &TableServer::OnNewConnection);
}

TableServer::~TableServer()
{
    // Sockets from nextPendingConnection are children of listener_ and can outlive the records
    // freed with connections_. Cutting their signals to this server first keeps a signal sent
    // while they are torn down from reaching a lambda whose record is gone.
    for (auto& c : connections_)
        if (c->socket)
            c->socket->disconnect(this);
}

// Binds the loopback interface only; with port 0 the system picks a free port, which Port() then
// reports.
bool TableServer::Listen() { return listener_.listen(QHostAddress::LocalHost, options_.port); }

quint16 TableServer::Port() const { return listener_.serverPort(); }

void TableServer::Trace(const QString& line)
{
    // With tracing off nothing is printed or passed to the sink. A sink set by SetTraceSink takes
    // the line instead of standard output.
    if (!options_.trace)
        return;
    if (sink_) {
        sink_(line);
        return;
    }
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    // Flushed per line, so a process reading the pipe sees each line as soon as it is made.
    std::fflush(stdout);
}

void TableServer::OnNewConnection()
{
    // One newConnection signal can stand for several waiting sockets, so the queue is drained to
    // the end.
    while (QTcpSocket* socket = listener_.nextPendingConnection()) {
        auto conn = std::make_unique<Connection>();
        conn->socket = socket;
        conn->peer = QStringLiteral("%1:%2").arg(socket->peerAddress().toString()).arg(socket->peerPort());
        // The lambdas keep this raw pointer. It stays valid while the unique_ptr is in
        // connections_, and Sweep cuts the socket's signals before it erases the record.
        Connection* c = conn.get();
        connections_.push_back(std::move(conn));
        connect(socket, &QTcpSocket::readyRead, this, [this, c] { OnReadyRead(c); });
        connect(socket, &QTcpSocket::disconnected, this, [this, c] { OnDisconnected(c); });
        Trace(QStringLiteral("NOTE seat=- connection from %1").arg(c->peer));
    }
}

void TableServer::OnReadyRead(Connection* c)
{
    if (c->dropped)
        return;
    // Bytes gather until a whole frame is there. With two and a half frames buffered, two are
    // handled and the half stays for the next read.
    c->buffer.append(c->socket->readAll());
    // dropped is checked on each pass because HandleFrame can drop or close the connection
    // partway; any whole frames still buffered are then never handled.
    while (!c->dropped && c->buffer.size() >= protocol::kFrameSize) {
        protocol::GameFrame frame{};
        std::memcpy(frame.data(), c->buffer.constData(), protocol::kFrameSize);
        c->buffer.remove(0, protocol::kFrameSize);
        HandleFrame(c, frame);
    }
    // One Flush after all the frames, so everything the table queued for them goes out together
    // and the timer is re-armed once.
    Flush();
}

// A connection without a seat must open with a login, a spectator login or a reconnect, and that
// frame binds it to a number. Later frames go to the table. Each path that changed the table ends
// with Advance, so robot moves that are due at once are made before the caller flushes.
void TableServer::HandleFrame(Connection* c, const protocol::GameFrame& frame)
{
    Trace(QStringLiteral("IN seat=%1 ").arg(SeatLabel(c->seat))
          + QString::fromStdString(proto::Describe(frame, true)));
    if (!proto::HeaderWellFormed(frame)) {
        Drop(c, QStringLiteral("malformed frame header"));
        return;
    }
    const int kind = frame[protocol::frame_byte::Kind];
    const int64_t now = Now();

    if (c->seat < 0) {
        // The login key kWatchKey marks a spectator. Its number comes from the table, and
        // ConnectionOf grows the spectator slots to hold it.
        if (kind == protocol::CmdLogin && proto::LoginKey(frame) == kWatchKey) {
            c->seat = table_.Watch(now);
            ConnectionOf(c->seat) = c;
        } else if (kind == protocol::CmdLogin) {
            const Table::LoginResult r = table_.Login(proto::LoginName(frame), now);
            // The player's old seat was left for this login: a connection
            // that still holds it is one its client has given up on.
            if (r.seatLeft >= 0) {
                Connection*& holder = seatConnection_[static_cast<std::size_t>(r.seatLeft)];
                // The slot is cleared before Drop runs. Drop then finds no holder and does not
                // report a lost connection for a seat the table has just given up.
                if (Connection* old = std::exchange(holder, nullptr); old && old != c)
                    Drop(old, QStringLiteral("its player logged in anew"));
            }
            if (r.seat < 0) {
                Trace(QStringLiteral("OUT seat=- ") + QString::fromStdString(proto::Describe(r.refusal, false)));
                // A refusal is written straight to the socket and not through the table's queue,
                // since the connection never gets a seat.
                c->socket->write(reinterpret_cast<const char*>(r.refusal.data()), protocol::kFrameSize);
                // The connection is marked dropped, so no more of its frames are taken, but the
                // reply still gets out before the close.
                CloseAfterWrite(c);
                return;
            }
            c->seat = r.seat;
            seatConnection_[static_cast<std::size_t>(r.seat)] = c;
        } else if (kind == protocol::CmdReconnect) {
            const int seat = table_.Reconnect(proto::ReconnectIdOf(frame), proto::TokenOf(frame), now);
            if (seat < 0) {
                const protocol::GameFrame reply = proto::ReconnectReply(false);
                Trace(QStringLiteral("OUT seat=- ") + QString::fromStdString(proto::Describe(reply, false)));
                c->socket->write(reinterpret_cast<const char*>(reply.data()), protocol::kFrameSize);
                CloseAfterWrite(c);
                return;
            }
            // A connection that still holds the seat is an old one the
            // client has given up on.
            if (Connection* old = seatConnection_[static_cast<std::size_t>(seat)]; old && old != c) {
                // Unbinding the old record first keeps Drop from telling the table that the seat
                // this connection now holds was lost.
                old->seat = -1;
                Drop(old, QStringLiteral("replaced by a reconnect"));
            }
            c->seat = seat;
            seatConnection_[static_cast<std::size_t>(seat)] = c;
        } else {
            Drop(c, QStringLiteral("first frame is no login"));
            return;
        }
        // A login or reconnect can make the game start or move a decision's deadline; Advance acts
        // on that now.
        table_.Advance(now);
        return;
    }

    // A second login or reconnect on a bound connection changes nothing.
    if (kind == protocol::CmdLogin || kind == protocol::CmdReconnect) {
        Trace(QStringLiteral("NOTE seat=%1 ignored: already logged in").arg(c->seat));
        return;
    }
    if (Table::IsWatcher(c->seat)) {
        // A spectator only watches; its leave frame ends the watching.
        if (proto::IsLeave(frame)) {
            table_.WatcherGone(c->seat);
            ConnectionOf(c->seat) = nullptr;
            // The seat is cleared before the close, so the later disconnected signal finds no seat
            // and does not report the spectator gone a second time.
            c->seat = -1;
            CloseAfterWrite(c);
        }
        return;
    }
    // The table sees the frame first, including a leave, which it takes as the seat leaving. Only
    // then does the server unbind the connection.
    table_.ClientFrame(c->seat, frame, now);
    if (proto::IsLeave(frame)) {
        // The seat is no longer this client's; it closes its end itself.
        seatConnection_[static_cast<std::size_t>(c->seat)] = nullptr;
        // With no seat, the disconnection that follows is not reported to the table as a lost link
        // for a seat a robot now plays.
        c->seat = -1;
        CloseAfterWrite(c);
    }
    table_.Advance(now);
}

// Returns a reference, so callers can both read and clear the slot. Player numbers index
// seatConnection_, masked into 0..3. Spectator numbers index watcherConnection_ from
// Table::kFirstWatcher, which grows with nulls as needed: kFirstWatcher + 2 on an empty vector
// resizes it to 3.
TableServer::Connection*& TableServer::ConnectionOf(int number)
{
    if (!Table::IsWatcher(number))
        return seatConnection_[static_cast<std::size_t>(number & 3)];
    const auto k = static_cast<std::size_t>(number - Table::kFirstWatcher);
    if (k >= watcherConnection_.size())
        watcherConnection_.resize(k + 1, nullptr);
    return watcherConnection_[k];
}

// A second call does nothing. The table hears of the loss only when this record still holds its
// slot, so a connection already replaced by a newer one leaves the table alone.
void TableServer::Drop(Connection* c, const QString& why)
{
    if (c->dropped)
        return;
    Trace(QStringLiteral("NOTE seat=%1 dropped: %2").arg(SeatLabel(c->seat), why));
    c->dropped = true;
    const int seat = c->seat;
    // The seat is cleared before abort(), which can report the disconnection at once.
    // OnDisconnected then sees no seat and does not tell the table twice.
    c->seat = -1;
    if (seat >= 0 && ConnectionOf(seat) == c) {
        ConnectionOf(seat) = nullptr;
        if (Table::IsWatcher(seat))
            table_.WatcherGone(seat);
        else
            table_.ConnectionLost(seat, Now());
    }
    c->socket->abort();
}

// Unlike Drop, this keeps any seat binding and lets buffered bytes be written before the socket
// closes.
void TableServer::CloseAfterWrite(Connection* c)
{
    c->dropped = true;
    c->socket->disconnectFromHost();
}

void TableServer::OnDisconnected(Connection* c)
{
    // Runs once per record, however many times the signal arrives.
    if (c->closed)
        return;
    c->closed = true;
    if (!c->buffer.isEmpty())
        Trace(QStringLiteral("NOTE seat=%1 discarded %2 bytes of an unfinished frame")
                  .arg(SeatLabel(c->seat))
                  .arg(c->buffer.size()));
    const int seat = c->seat;
    // Only the connection that still holds the seat reports it. An older record displaced by a
    // reconnect or relogin reports nothing.
    if (seat >= 0 && ConnectionOf(seat) == c) {
        Trace(QStringLiteral("NOTE seat=%1 disconnected").arg(seat));
        ConnectionOf(seat) = nullptr;
        if (Table::IsWatcher(seat))
            table_.WatcherGone(seat);
        else
            table_.ConnectionLost(seat, Now());
    } else {
        // A connection that holds no seat: one that never logged in, or
        // one that left or was dropped.
        Trace(QStringLiteral("NOTE seat=- connection closed %1").arg(c->peer));
    }
    c->seat = -1;
    c->dropped = true;
    // The record may still be in use further up the stack (abort() reports
    // the disconnection at once): it goes at the next turn of the event loop.
    QMetaObject::invokeMethod(this, &TableServer::Sweep, Qt::QueuedConnection);
}

void TableServer::Sweep()
{
    // Each closed record goes, and its socket's signals are cut before deleteLater so no late
    // signal reaches the erased record.
    for (auto it = connections_.begin(); it != connections_.end();) {
        if ((*it)->closed) {
            (*it)->socket->disconnect(this);
            (*it)->socket->deleteLater();
            it = connections_.erase(it);
        } else {
            ++it;
        }
    }
    // A disconnection can queue notes or shorten a decision's deadline in the table; this Flush
    // traces them and re-arms the timer.
    Flush();
}

// Notes and frames come from two queues and are merged by their order numbers. With notes at
// orders 1 and 4 and frames at 2 and 3, the trace reads note, frame, frame, note.
void TableServer::Flush()
{
    // Frames and notes in the order the table made them.
    std::vector<Note> notes = table_.TakeNotes();
    std::vector<Outgoing> frames = table_.TakeOutgoing();
    std::size_t n = 0;
    for (const Outgoing& o : frames) {
        for (; n < notes.size() && notes[n].order < o.order; ++n)
            Trace(QStringLiteral("NOTE seat=%1 %2").arg(SeatLabel(notes[n].seat), QString::fromStdString(notes[n].text)));
        Connection* c = ConnectionOf(o.seat);
        // A frame for a seat with no live connection is skipped here.
        if (!c || c->dropped)
            continue;
        Trace(QStringLiteral("OUT seat=%1 ").arg(o.seat) + QString::fromStdString(proto::Describe(o.frame, false)));
        c->socket->write(reinterpret_cast<const char*>(o.frame.data()), protocol::kFrameSize);
    }
    for (; n < notes.size(); ++n)
        Trace(QStringLiteral("NOTE seat=%1 %2").arg(SeatLabel(notes[n].seat), QString::fromStdString(notes[n].text)));

    // The close runs once. Connections close after their last writes, the timer stops, and
    // finished is signalled 200 ms later; finishing_ keeps later Flush calls from re-arming the
    // timer.
    if (table_.Finished() && !finishing_) {
        finishing_ = true;
        timer_.stop();
        for (auto& c : connections_)
            if (!c->dropped)
                CloseAfterWrite(c.get());
        // Let the sockets write what they hold before the program ends.
        QTimer::singleShot(200, this, &TableServer::finished);
        return;
    }
    if (finishing_)
        return;
    if (const auto next = table_.NextDeadline())
        timer_.start(static_cast<int>(std::max<int64_t>(0, *next - Now())));
    else
        timer_.stop();
}

} // namespace tableserver
