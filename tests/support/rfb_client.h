/*
 * Connects to a local RFB server, settles on protocol 3.3 or 3.8 with no authentication, and then
 * sends raw pointer and key messages. Connect repeats the whole connection and handshake until one
 * succeeds or the time is up. Click, Type and Press build their messages through Pointer and Key.
 * Each message goes through Send, which flushes it and lets the event loop run for 60 ms before
 * the next one is written.
 */
#pragma once

#include "support/processes.h"

#include <QElapsedTimer>
#include <QPoint>
#include <QTcpSocket>
#include <QtEndian>
#include <cstdint>

namespace testing_support {

// The input side of an RFB (VNC) viewer: enough to move the mouse, press
// its left button and type keys on a client that runs on Qt's VNC platform.
class RfbInput {
public:
    bool Connect(int port, int timeoutMs)
    {
        return WaitFor(
            [&] {
                // Each attempt drops the previous socket, so bytes left over from a failed
                // handshake never leak into the next one.
                socket_.abort();
                socket_.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
                return socket_.waitForConnected(200) && Handshake();
            },
            timeoutMs);
    }

    void Click(QPoint at)
    {
        // A click is three pointer messages at the same point: no button, then the left button
        // (mask bit 1), then no button again. The server sees a move, a press and a release.
        Pointer(at, 0);
        Pointer(at, 1);
        Pointer(at, 0);
    }

    // Types printable ASCII text, key by key (the keysym of such a key is
    // its character code).
    void Type(const QByteArray& text)
    {
        for (char ch : text) {
            Key(static_cast<uint8_t>(ch), true);
            Key(static_cast<uint8_t>(ch), false);
        }
    }

    // Presses and releases one key, named by its keysym (0xFF0D Return).
    void Press(uint32_t keysym)
    {
        Key(keysym, true);
        Key(keysym, false);
    }

private:
    QByteArray Read(int n)
    {
        QByteArray out;
        QElapsedTimer timer;
        timer.start();
        // Waits in 100 ms slices for at most 3 s in all. On timeout it returns fewer than n bytes,
        // so every caller checks the size.
        while (out.size() < n && timer.elapsed() < 3000) {
            if (socket_.bytesAvailable() == 0 && !socket_.waitForReadyRead(100))
                continue;
            out += socket_.read(n - out.size());
        }
        return out;
    }

    bool Handshake()
    {
        const QByteArray version = Read(12);
        if (!version.startsWith("RFB 003."))
            return false;
        // Compares the 12-byte version texts byte by byte. A server older than 3.7 is answered
        // with 3.3; "RFB 003.008\n" or any later version is answered with 3.8.
        const bool v33 = version < QByteArray("RFB 003.007\n");
        socket_.write(v33 ? QByteArray("RFB 003.003\n") : QByteArray("RFB 003.008\n"));
        if (v33) {
            // In 3.3 the server picks the security type as a big-endian 32-bit word, and only 1
            // (None) is accepted.
            const QByteArray type = Read(4);
            if (type.size() != 4 || qFromBigEndian<quint32>(type.constData()) != 1)
                return false;
        } else {
            // In 3.8 a count byte comes first, where 0 means refusal. Type 1 must be among the
            // listed types; it is chosen, and the security result must then be 0.
            const QByteArray count = Read(1);
            if (count.size() != 1 || count[0] == 0)
                return false;
            if (!Read(static_cast<uint8_t>(count[0])).contains('\x01'))
                return false;
            socket_.write(QByteArray(1, '\x01'));
            const QByteArray result = Read(4);
            if (result.size() != 4 || qFromBigEndian<quint32>(result.constData()) != 0)
                return false;
        }
        // This is ClientInit; the shared flag 1 asks the server to keep other viewers connected.
        socket_.write(QByteArray(1, '\x01')); // shared
        const QByteArray init = Read(24);
        if (init.size() != 24)
            return false;
        // ServerInit ends with the name's length at offset 20. The name is read and dropped so
        // that no bytes are left unread before events go out.
        Read(static_cast<int>(qFromBigEndian<quint32>(init.constData() + 20)));
        return true;
    }

    void Pointer(QPoint at, uint8_t buttons)
    {
        char rec[6] = {5, static_cast<char>(buttons)};
        // PointerEvent: type 5, the button mask, then x and y as big-endian 16-bit values.
        qToBigEndian<quint16>(static_cast<quint16>(at.x()), rec + 2);
        qToBigEndian<quint16>(static_cast<quint16>(at.y()), rec + 4);
        Send(rec, sizeof rec);
    }

    void Key(uint32_t keysym, bool down)
    {
        // KeyEvent: type 4, the down flag, two padding bytes, then the keysym at offset 4.
        char rec[8] = {4, static_cast<char>(down ? 1 : 0), 0, 0};
        qToBigEndian<quint32>(keysym, rec + 4);
        Send(rec, sizeof rec);
    }

    void Send(const char* rec, int size)
    {
        socket_.write(rec, size);
        socket_.flush();
        // The predicate never holds, so WaitFor simply runs the event loop for 60 ms to space the
        // messages apart.
        WaitFor([] { return false; }, 60);
    }

    QTcpSocket socket_;
};

} // namespace testing_support
