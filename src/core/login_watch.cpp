#include "core/login_watch.h"

#include "core/context.h"
#include "core/reconnect.h"
#include "core/rings.h"
#include "platform/tcp_link.h"
#include "platform/wait.h"
#include "protocol/kinds.h"
#include "window/main_form.h"

namespace core {
namespace {

QString FailureText(platform::TcpLink& tcp)
{
    switch (tcp.State()) {
    case platform::TcpLink::Error:
        if (tcp.LastFailure() == platform::TcpLink::HostNotFound)
            return QStringLiteral("找不到服务器！");
        return QStringLiteral("连接服务器失败！");
    case platform::TcpLink::Closed:
    case platform::TcpLink::Closing:
        return QStringLiteral("连接服务器失败！"); // the server hung up before it answered
    default: return QString();
    }
}

void Fail(Context& c, const QString& text)
{
    CoreState& s = c.core;
    window::MainForm& f = *c.MainForm;
    s.LoginDeadline.reset();
    // No login is under way on a failed connection: the lobby's 0x303 is
    // answered as at no table.
    s.LoginPending = false;
    // While the reconnect runs, the failed connection is one of its
    // attempts: the player reads the reconnect's line, and its timer makes
    // the next attempt.
    const bool reconnecting = ReconnectUnderWay(c);
    f.Sysmsg[0]->Clear();
    f.Sysmsg[0]->AddItem(reconnecting ? QStringLiteral("正在重新连接服务器...") : text);
    c.plat.tcp.Close();
    // What the server sent of a frame is of no use now, and would keep the
    // login task from running.
    DropPartialFrame(c);
    if (!s.SchedLogin.On && !reconnecting)
        s.SchedLogin.Start();
    if (!s.SchedWatch.On)
        s.SchedWatch.Start();
}

} // namespace

void StartLoginWatch(Context& c) { c.core.LoginDeadline = platform::Deadline::InMs(c.plat.clock, kLoginReplyWaitMs); }

void EndLoginWatch(Context& c) { c.core.LoginDeadline.reset(); }

void SendLoginFrame(Context& c)
{
    CoreState& s = c.core;
    const uint8_t kind = s.LoginFrame[protocol::frame_byte::Kind];
    if (kind == protocol::CmdLogin)
        s.SendRing.Read = s.SendRing.Write;
    WriteFrame(c, s.LoginFrame);
    s.LoginFrameSent = kind;
    StartLoginWatch(c);
}

void EndLoginWatchOnReply(Context& c, uint8_t replyKind)
{
    const uint8_t sent = c.core.LoginFrameSent;
    const bool answers = (replyKind == protocol::MsgLoginReply && sent == protocol::CmdLogin) ||
                         (replyKind == protocol::MsgReconnectReply && sent == protocol::CmdReconnect);
    if (answers)
        EndLoginWatch(c);
}

void LoginWatchTask(Context& c)
{
    CoreState& s = c.core;
    if (!s.LoginDeadline)
        return;
    // Frames that wait are read first: the login reply may be among them.
    if (s.RecvRing.HasFrame())
        return;
    QString text = FailureText(c.plat.tcp);
    if (text.isEmpty() && s.LoginDeadline->Passed())
        text = QStringLiteral("服务器没有响应！");
    if (!text.isEmpty())
        Fail(c, text);
}

} // namespace core
