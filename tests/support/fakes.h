#pragma once

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/lobby_link.h"
#include "platform/process.h"
#include "platform/sound_device.h"
#include "platform/tcp_link.h"
#include "protocol/frame.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace testing_support {

// A clock that moves only when told to, or when a wait lets events run.
class FakeClock : public platform::Clock {
public:
    // Each read moves time on by `stepPerRead` ms, so a test can tell which
    // of two readers in one tick came first.
    uint32_t timeGetTime() override
    {
        const uint32_t now = ms;
        ms += stepPerRead;
        return now;
    }
    double secondsSinceMidnight() override { return seconds; }
    // Lets the test's "events" run, then moves time on by the wait asked for.
    void processEvents(int maxWaitMs) override
    {
        ++eventRounds;
        if (onEvents)
            onEvents();
        Advance(maxWaitMs > 0 ? maxWaitMs : 1);
    }
    void Advance(int deltaMs)
    {
        ms += static_cast<uint32_t>(deltaMs);
        seconds += deltaMs / 1000.0;
        if (seconds >= 86400.0)
            seconds -= 86400.0;
    }

    uint32_t ms = 0;
    uint32_t stepPerRead = 0;
    double seconds = 0;
    int eventRounds = 0;
    std::function<void()> onEvents;
};

// Records endNow instead of ending the test.
class RecordingProcess : public platform::Process {
public:
    void endNow(int exitCode) override
    {
        if (!ended)
            code = exitCode;
        ended = true;
        ++calls;
    }
    bool ended = false;
    int code = 0;
    int calls = 0;
};

// The message boxes, their texts recorded. A box that waits returns at
// once, as if its OK were clicked; a box shown without waiting is the
// program's own window, open until its OK or the program closes it, so that
// the walk over the application's windows sees it.
class RecordingDialogs : public platform::WidgetDialogs {
public:
    void MsgBox(const QString& text, const QString&, Icon) override
    {
        texts << text;
        if (onBox)
            onBox(text);
    }
    void MsgBoxNoWait(const QString& text, QWidget* owner) override
    {
        texts << text;
        ++notWaitedFor;
        WidgetDialogs::MsgBoxNoWait(text, owner);
    }
    QStringList texts;
    int notWaitedFor = 0; // how many of them were shown without waiting
    // Runs while a box that waits is open: events run meanwhile.
    std::function<void(const QString&)> onBox;
};

// A socket whose received bytes the test feeds and whose sent bytes it reads.
class FakeTcpLink : public platform::TcpLink {
    Q_OBJECT
public:
    int State() const override { return state; }
    Failure LastFailure() const override { return failure; }
    void Connect(const QString& h, int p) override
    {
        host = h;
        port = p;
        state = connectsAtOnce ? Connected : Connecting;
        failure = NoFailure;
        ++connects;
        sentBeforeConnect = sent.size();
        if (onConnect)
            onConnect();
    }
    void Close() override
    {
        if (!closeHangs) {
            state = Closed;
            failure = NoFailure;
        }
    }
    void SendData(const QByteArray& b) override { sent += b; }
    QByteArray GetData() override
    {
        QByteArray b = incoming;
        incoming.clear();
        return b;
    }
    qint64 BytesAvailable() const override { return incoming.size(); }
    QByteArray Read(qint64 maxBytes) override
    {
        QByteArray b = incoming.left(maxBytes);
        incoming.remove(0, b.size());
        return b;
    }
    // Makes bytes arrive and raises the arrival event.
    void Arrive(const QByteArray& b)
    {
        incoming += b;
        emit DataArrival(incoming.size());
    }
    // The peer closes the connection: the socket is closing and the close
    // event is raised.
    void PeerCloses()
    {
        state = Closing;
        emit CloseEvent();
    }

    // The connection attempt fails, for the reason given.
    void Fails(Failure why)
    {
        state = Error;
        failure = why;
    }

    // Called at every connection attempt.
    std::function<void()> onConnect;
    // A connection attempt stands at once (a proxy on this machine).
    bool connectsAtOnce = false;
    // How much of `sent` was written before the last connection attempt.
    qsizetype sentBeforeConnect = 0;

    // How many of the whole frames sent so far are of the given kind.
    int FramesSent(int kind) const
    {
        int n = 0;
        for (qsizetype at = 0; at + protocol::kFrameSize <= sent.size(); at += protocol::kFrameSize)
            n += static_cast<uint8_t>(sent[at + protocol::frame_byte::Kind]) == kind ? 1 : 0;
        return n;
    }

    int state = Closed;
    Failure failure = NoFailure;
    bool closeHangs = false; // Close leaves the state as it is
    QString host;
    int port = 0;
    int connects = 0;
    QByteArray incoming;
    QByteArray sent;
};

class FakeLobbyLink : public platform::LobbyLink {
public:
    bool FindWindow(const QString& title) override { return exists && title == this->title; }
    bool SendSysCommand(const QString& t, uint32_t command) override
    {
        if (!FindWindow(t))
            return false;
        commands.push_back(command);
        return true;
    }
    bool PostMessage(const QString& t, uint32_t message) override
    {
        if (!FindWindow(t))
            return false;
        posted.push_back(message);
        return true;
    }

    void SetMessageHandler(Handler h) override { handler = std::move(h); }
    bool Waiting(uint32_t message) override
    {
        return std::find(arrived.begin(), arrived.end(), message) != arrived.end();
    }
    void ReadArrived() override
    {
        while (handler && !arrived.empty()) {
            const uint32_t message = arrived.front();
            arrived.pop_front();
            Send(message);
        }
    }
    // The lobby sends a message to the table window; with no handler set
    // yet it waits for one, as on the real link.
    void Send(uint32_t message)
    {
        if (handler)
            handler(message, 0, 0);
        else
            arrived.push_back(message);
    }
    // A message of the lobby's has come and waits, not yet handed on.
    void Arrive(uint32_t message) { arrived.push_back(message); }

    bool exists = true;
    QString title = QStringLiteral("Lobby");
    Handler handler;
    std::deque<uint32_t> arrived;
    std::vector<uint32_t> commands;
    std::vector<uint32_t> posted;
};

// A sound device that plays nothing and records what it was asked. Like a
// real device it accepts only existing PCM wave files; its switches make
// buffer operations fail.
class RecordingSoundDevice : public platform::SoundDevice {
public:
    // What one buffer was asked to do; kept after the buffer is released.
    struct BufferLog {
        QString path;
        bool playing = false;
        bool looping = false;
        int plays = 0;
        int stops = 0;
        std::optional<int> position;
        std::optional<int> volume;
        bool released = false;
    };

    bool Open() override
    {
        ++opens;
        return openWorks;
    }
    std::unique_ptr<platform::SoundBuffer> CreateBufferFromFile(const QString& path) override
    {
        ++createRequests;
        if (!everyFilePlays && !platform::IsPlayableWaveFile(path))
            return nullptr;
        auto log = std::make_shared<BufferLog>();
        log->path = path;
        buffers.push_back(log);
        return std::make_unique<Buffer>(*this, log);
    }

    // Buffers that are playing now, oldest first.
    std::vector<std::shared_ptr<BufferLog>> Playing() const
    {
        std::vector<std::shared_ptr<BufferLog>> out;
        for (const auto& b : buffers)
            if (b->playing && !b->released)
                out.push_back(b);
        return out;
    }

    // What a buffer of this device was asked to do; null for any other.
    const BufferLog* LogOf(const platform::SoundBuffer* buffer) const
    {
        const auto* own = dynamic_cast<const Buffer*>(buffer);
        return own && &own->device_ == this ? own->log_.get() : nullptr;
    }

    // Takes every path as a playable wave file, whether the file is there
    // or not (for tests that must not depend on the sound pack).
    bool everyFilePlays = false;
    bool openWorks = true;
    bool stopWorks = true;
    bool positionWorks = true;
    bool volumeWorks = true;
    int opens = 0;
    int createRequests = 0;
    std::vector<std::shared_ptr<BufferLog>> buffers; // every buffer made, in order

private:
    class Buffer : public platform::SoundBuffer {
    public:
        Buffer(RecordingSoundDevice& device, std::shared_ptr<BufferLog> log) : device_(device), log_(std::move(log)) {}
        ~Buffer() override
        {
            log_->released = true;
            log_->playing = false;
        }
        bool Play(bool looping) override
        {
            log_->playing = true;
            log_->looping = looping;
            ++log_->plays;
            return true;
        }
        bool Stop() override
        {
            if (!device_.stopWorks)
                return false;
            log_->playing = false;
            ++log_->stops;
            return true;
        }
        bool SetCurrentPosition(int position) override
        {
            if (!device_.positionWorks)
                return false;
            log_->position = position;
            return true;
        }
        bool SetVolume(int hundredthsDb) override
        {
            if (!device_.volumeWorks)
                return false;
            log_->volume = hundredthsDb;
            return true;
        }

    private:
        friend class RecordingSoundDevice;
        RecordingSoundDevice& device_;
        std::shared_ptr<BufferLog> log_;
    };
};

} // namespace testing_support
