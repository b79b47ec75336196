#include "core/reconnect.h"

#include "core/client_end.h"
#include "core/context.h"
#include "core/login_watch.h"
#include "core/proxy.h"
#include "core/rings.h"
#include "platform/dialogs.h"
#include "platform/tcp_link.h"
#include "protocol/kinds.h"
#include "window/main_form.h"

namespace core {

ReconnectForm::ReconnectForm(QWidget* owner)
    : platform::Form(QStringLiteral("frmReconnect"), owner),
      TimerReconnect(new platform::Timer(this, QStringLiteral("TimerReconnect"))),
      TimerCount(new platform::Timer(this, QStringLiteral("TimerCount")))
{
    AsksPlayer = true;
    for (platform::GraphicControl* ctl : std::initializer_list<platform::GraphicControl*>{
             &lbReconnect, &lbTime, &pbReconnect, &pbCancel})
        Add(ctl);
    lbReconnect.SetCaption(QStringLiteral("网络断开，需要重连吗？"));
    TimerReconnect->SetInterval(1000);
    TimerCount->SetInterval(3000);
}

namespace {

void ShowSeconds(ReconnectForm& f, int16_t n) { f.lbTime.SetCaption(QString::number(n) + QStringLiteral(" 秒后自动重连")); }

} // namespace

void OpenReconnectWindow(Context& c)
{
    ReconnectForm& f = *c.frmReconnect;
    // Loading a loaded window does nothing: a connection found lost again
    // while the reconnect runs (a proxy that hangs up on an attempt) does
    // not start it over, so its attempts keep counting towards the last.
    if (f.Loaded)
        return;
    f.Loaded = true;
    c.core.ReconnectTries = 0;
    c.core.ReconnectCountdown = 1;
    ShowSeconds(f, 1);
    f.TimerReconnect->SetEnabled(true);
    f.TimerCount->SetEnabled(false);
}

void UnloadReconnectWindow(Context& c)
{
    // A window never made has no reconnect to stop.
    ReconnectForm* f = c.frmReconnect.IfMade();
    if (!f)
        return;
    f->TimerReconnect->SetEnabled(false);
    f->TimerCount->SetEnabled(false);
    f->Loaded = false;
}

void GiveUpReconnect(Context& c)
{
    CoreState& s = c.core;
    s.ReconnectArmed = false;
    UnloadReconnectWindow(c);
    EndProxyHandshake(c);
    EndLoginWatch(c);
    s.SchedLogin.Stop();
    c.plat.tcp.Close();
    s.LoginPending = false;
    c.plat.dialogs.CloseBoxesNotWaitedFor();
}

void EndRunningReconnect(Context& c)
{
    if (ReconnectUnderWay(c))
        GiveUpReconnect(c);
}

bool ReconnectUnderWay(Context& c)
{
    const ReconnectForm* f = c.frmReconnect.IfMade();
    return f && f->Loaded;
}

void TimerReconnect_Timer(Context& c)
{
    ReconnectForm& f = *c.frmReconnect;
    --c.core.ReconnectCountdown;
    ShowSeconds(f, c.core.ReconnectCountdown);
    if (c.core.ReconnectCountdown < 1) {
        f.TimerReconnect->SetEnabled(false);
        c.core.ReconnectCountdown = 1;
        f.TimerCount->SetEnabled(true);
    }
}

void TimerCount_Timer(Context& c)
{
    // An attempt whose connection stands is under way: the proxy's watch
    // looks after its handshake and the login watch after its reconnect
    // frame, and the server's acceptance ends the reconnect. A failed one
    // closes the connection, and the next attempt follows here.
    if (c.plat.tcp.State() == platform::TcpLink::Connected)
        return;
    if (c.core.ReconnectTries <= kReconnectAttempts) {
        ++c.core.ReconnectTries;
        ReconnectServer(c, c.core.LoginFrame);
        return;
    }
    EndAfterBox(c, BoxEnds::Reconnect, QStringLiteral("重连失败，请检查您的网络！"));
}

void ReconnectServer(Context& c, protocol::GameFrame& frame)
{
    CoreState& s = c.core;
    window::MainForm& f = *c.MainForm;
    f.Sysmsg[0]->Clear();
    f.Sysmsg[1]->Clear();
    f.Sysmsg[0]->AddItem(QStringLiteral("正在重新连接服务器..."));
    frame[protocol::frame_byte::Kind] = protocol::CmdReconnect;
    frame[protocol::frame_byte::EchoToken] = s.EchoToken[0];
    frame[protocol::frame_byte::EchoToken + 1] = s.EchoToken[1];
    const auto id = static_cast<uint32_t>(s.ReconnectId);
    for (int i = 0; i < 4; ++i)
        frame[static_cast<std::size_t>(protocol::frame_byte::ReconnectId + i)] = static_cast<uint8_t>(id >> (8 * i));
    s.DirectConnection = true;
    c.plat.tcp.Close();
    // Nothing is written on the new connection yet, and nothing waits for
    // an answer: the watch starts with the frame.
    s.LoginFrameSent = 0;
    EndLoginWatch(c);
    if (s.ConnectMode == 0) {
        // A frame cut off by the lost link would shift every later frame of
        // the new stream: received bytes go back to the last whole frame.
        DropPartialFrame(c);
        c.plat.tcp.Connect(s.ServerHost, s.ServerPort);
        s.SchedLogin.Start();
    } else if (s.ConnectMode == 5) {
        ProxyConnect(c);
    }
}

} // namespace core
