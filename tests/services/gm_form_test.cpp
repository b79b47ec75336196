// The customer-service window, driven by the mouse and the keyboard.
#include "service_fixture.h"

#include "core/lobby.h"
#include "core/scheduler.h"
#include "session/leaving.h"
#include "support/file_probes.h"

#include <QFileInfo>
#include <algorithm>
#include <gtest/gtest.h>

using namespace services;
using testing_support::ReplyDatagram;
using testing_support::ServiceDatagram;
using testing_support::ServiceTable;

namespace {

// A table whose service is on, with the window opened by a click on the icon.
struct OpenWindow : ServiceTable {
    GmForm* form = nullptr;
    OpenWindow()
    {
        ServiceOn();
        ClickTable(f.ImgGm);
        form = c.services.FrmGm;
    }
    void Type(const QString& text)
    {
        for (QChar ch : text) {
            if (ch == QLatin1Char('\n'))
                QTest::keyClick(form->TxtInfo, Qt::Key_Return);
            else
                QTest::keyClicks(form->TxtInfo, QString(ch));
        }
    }
    // The service's echo of the message being sent, with its check byte.
    QByteArray EchoOfLastMessage(int flag = 1)
    {
        if (udp.sent.isEmpty())
            return {}; // nothing was sent: the service has nothing to echo
        const GmPacket m = ParseGmPacket(udp.sent.last());
        return ServiceDatagram(GmEcho, flag, platform::gbk::Encode(QStringLiteral("客服已收到")) + QByteArray(1, '\0'),
                               m.Check);
    }
    // Makes `deliver` run once, in the first round of events of the send.
    void DuringTheWait(std::function<void()> deliver)
    {
        t.clock.onEvents = [this, deliver, done = false]() mutable {
            if (done)
                return;
            done = true;
            deliver();
        };
    }
};

} // namespace

TEST(FrmGm, ClickingTheIconOpensTheWindowFetchesAndLocksTheIconForASecond)
{
    ServiceTable t;
    t.ServiceOn();
    t.ClickTable(t.f.ImgGm);
    ASSERT_TRUE(t.c.services.FrmGm);
    EXPECT_TRUE(t.c.services.FrmGm->isVisible());
    EXPECT_EQ(t.c.services.FrmGmOpen, -1);
    EXPECT_EQ(t.c.services.FrmGm->CurrentLayout(), GmForm::Layout::Writing);
    const QList<GmPacket> sent = t.TakeDatagrams();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].Command, GmFetch);
    EXPECT_FALSE(t.f.ImgGm.Enabled);
    EXPECT_TRUE(t.c.services.TimerClick->Enabled());
    // A second click within the second does nothing; the timer frees the icon.
    t.ClickTable(t.f.ImgGm);
    EXPECT_TRUE(t.TakeDatagrams().isEmpty());
    TimerClick_Timer(t.c);
    EXPECT_TRUE(t.f.ImgGm.Enabled);
}

TEST(FrmGm, AMessageWhoseEchoComesBackIsAcceptedShownAndLogged)
{
    OpenWindow w;
    w.TakeDatagrams();
    w.Type(QStringLiteral("hello"));
    w.DuringTheWait([&] { w.udp.Arrive(w.EchoOfLastMessage()); });
    ServiceTable::Click(w.form, w.form->ImgSend);

    const QList<GmPacket> sent = w.TakeDatagrams();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].Command, GmMessage);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(sent[0].Payload.data()) + 56, 5), QByteArray("hello"));
    EXPECT_EQ(sent[0].Payload[61], 0);
    EXPECT_TRUE(w.c.services.GmLastSendTime.has_value());
    EXPECT_TRUE(w.form->TxtInfo->Text().contains(QStringLiteral("客服已收到留言如下:\nhello")));
    EXPECT_EQ(w.LogText(), QStringLiteral("客服已收到留言如下:\r\n    hello\r\n"));
    // Every send ends with the window closing and the socket closed.
    EXPECT_FALSE(w.form->isVisible());
    EXPECT_EQ(w.c.services.FrmGmOpen, 0);
    EXPECT_FALSE(w.udp.bound);
}

// The lobby's 0x16 comes while a message waits for its echo: it is acted
// on once the send is done (the tick after it), and the echo that comes
// after the move answers nothing of the new table: nothing is shown,
// logged or kept, whether the window is closed or opened again there.
TEST(FrmGm, AMessageWaitingForItsEchoAtTheLobbysConnectIsGivenUpWithTheWindow)
{
    for (bool openedAgain : {false, true}) {
        OpenWindow w;
        w.TakeDatagrams();
        w.Type(QStringLiteral("hello"));
        QByteArray echo;
        w.DuringTheWait([&] {
            echo = w.EchoOfLastMessage();
            session::MainWndProc(w.c, core::LobbyMsgConnect, 0, 0);
        });
        ServiceTable::Click(w.form, w.form->ImgSend);
        ASSERT_FALSE(echo.isEmpty());
        EXPECT_EQ(w.t.tcp.connects, 0) << "connected inside the send's wait";
        core::TimerBong_Timer(w.c);
        EXPECT_EQ(w.t.tcp.connects, 1);
        EXPECT_FALSE(w.form->isVisible());
        EXPECT_EQ(w.c.services.FrmGmOpen, 0);
        if (openedAgain) {
            w.ServiceOn();
            w.ClickTable(w.f.ImgGm);
            ASSERT_TRUE(w.form->isVisible());
        }
        const QString shown = w.form->TxtInfo->Text();
        const QString logged = w.LogText();

        w.udp.Arrive(echo);
        EXPECT_EQ(w.form->TxtInfo->Text(), shown) << "opened again: " << openedAgain;
        EXPECT_EQ(w.LogText(), logged) << "opened again: " << openedAgain;
        EXPECT_FALSE(w.c.services.gm_byteCheckRet.has_value()) << "opened again: " << openedAgain;
        EXPECT_TRUE(w.c.services.GmDisplayText.isEmpty()) << "opened again: " << openedAgain;
    }
}

struct SendCase {
    const char* name;
    QString typed;
    int secondsSinceLastSend; // -1: no message sent before
    bool echo;                // the service echoes (flag 1)
    bool echoFlagZero;        // the service echoes with flag 0
    bool messageLeaves;
    bool accepted;
    QString warning;
};
void PrintTo(const SendCase& c, std::ostream* os) { *os << c.name; }

class FrmGmSend : public ::testing::TestWithParam<SendCase> {};

TEST_P(FrmGmSend, FollowsTheSendRules)
{
    const SendCase& k = GetParam();
    OpenWindow w;
    if (k.secondsSinceLastSend >= 0) {
        w.c.services.GmLastSendTime = w.t.clock.ms;
        w.t.clock.Advance(k.secondsSinceLastSend * 1000);
    }
    const auto before = w.c.services.GmLastSendTime;
    w.TakeDatagrams();
    w.Type(k.typed);
    if (k.echo || k.echoFlagZero)
        w.DuringTheWait([&] { w.udp.Arrive(w.EchoOfLastMessage(k.echo ? 1 : 0)); });
    ServiceTable::Click(w.form, w.form->ImgSend);

    const QList<GmPacket> sent = w.TakeDatagrams();
    EXPECT_EQ(!sent.isEmpty() && sent[0].Command == GmMessage, k.messageLeaves);
    EXPECT_EQ(w.c.services.GmLastSendTime != before, k.accepted);
    if (!k.warning.isEmpty()) {
        EXPECT_TRUE(w.form->TxtInfo->Text().contains(k.warning)) << w.form->TxtInfo->Text().toStdString();
    }
    EXPECT_FALSE(w.form->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    FrmGm, FrmGmSend,
    ::testing::Values(
        SendCase{"FirstMessage", QStringLiteral("hi"), -1, true, false, true, true, QString()},
        SendCase{"NoEcho", QStringLiteral("hi"), -1, false, false, true, false, QStringLiteral("消息发送失败")},
        SendCase{"EchoFlagZero", QStringLiteral("hi"), -1, false, true, true, false, QStringLiteral("消息发送失败")},
        SendCase{"After59Seconds", QStringLiteral("hi"), 59, true, false, false, false,
                 QStringLiteral("二次留言的时间间隔至少1分钟")},
        SendCase{"After60Seconds", QStringLiteral("hi"), 60, true, false, true, true, QString()},
        SendCase{"Blank", QStringLiteral("   "), -1, true, false, false, false, QStringLiteral("请不要发空消息")},
        SendCase{"LineBreaksOnlyAreSent", QStringLiteral("\n\n"), -1, true, false, true, true, QString()}),
    [](const auto& info) { return std::string(info.param.name); });

// What comes back for the message being sent, and when: the message ends
// once, by its echo within the send's wait, by no echo then (the window says
// the send failed), or by the window's close. An echo after that end
// answers no waiting message: what the window shows and the log keeps say
// what the player was told, and only an echo starts the one-minute limit.
enum class EchoComes {
    InTheWait,               // within the send's second
    WithAnotherCheckByte,    // within it, but not this message's
    BeforeAReply,            // within it, and a reply right after it
    AfterTheFailure,         // once the window says the send failed, still open
    InTheWindowOpenedAgain,  // after the window closed by itself and opened again
    AfterTheWindowWasClosed, // the player closed the window in the wait and opened it again
};
struct EchoCase {
    const char* name;
    EchoComes when;
    bool received; // shown and logged as received, and the resend limit set
    bool failed;   // the window said the send failed
};
void PrintTo(const EchoCase& k, std::ostream* os) { *os << k.name; }

class FrmGmEcho : public ::testing::TestWithParam<EchoCase> {};

TEST_P(FrmGmEcho, TheMessageEndsOnceAndTheWindowAndTheLogSayHow)
{
    const EchoCase& k = GetParam();
    OpenWindow w;
    w.TakeDatagrams();
    w.Type(QStringLiteral("hello"));
    const QString failure = QStringLiteral("消息发送失败");
    const QString received = QStringLiteral("客服已收到留言如下:\nhello");
    QByteArray echo;
    w.t.clock.onEvents = [&] {
        if (!echo.isEmpty())
            return;
        echo = w.EchoOfLastMessage();
        switch (k.when) {
        case EchoComes::InTheWait: w.udp.Arrive(echo); break;
        case EchoComes::WithAnotherCheckByte: {
            const GmPacket m = ParseGmPacket(w.udp.sent.last());
            w.udp.Arrive(ServiceDatagram(GmEcho, 1, platform::gbk::Encode(QStringLiteral("客服已收到")) + QByteArray(1, '\0'),
                                         (m.Check + 1) & 0xFF));
            break;
        }
        case EchoComes::BeforeAReply:
            w.udp.Arrive(echo);
            w.udp.Arrive(ReplyDatagram(QByteArray("\x07\x00\x00\x00", 4), QStringLiteral("请稍候"), 1));
            break;
        case EchoComes::AfterTheWindowWasClosed:
            ServiceTable::Click(w.form, w.form->Imgclose);
            w.f.ImgGm.Enabled = true;
            w.ClickTable(w.f.ImgGm);
            w.udp.Arrive(echo);
            break;
        default: break;
        }
    };
    if (k.when == EchoComes::AfterTheFailure) {
        w.t.clock.onEvents = [&] {
            if (echo.isEmpty() && w.form->TxtInfo->Text().contains(failure)) {
                echo = w.EchoOfLastMessage();
                w.udp.Arrive(echo);
            }
        };
    }
    ServiceTable::Click(w.form, w.form->ImgSend);
    w.t.clock.onEvents = nullptr;
    ASSERT_FALSE(echo.isEmpty()) << "the echo never came";
    // What the window showed when the send was over.
    const QString shown = w.form->TxtInfo->Text();
    if (k.when == EchoComes::InTheWindowOpenedAgain) {
        w.f.ImgGm.Enabled = true;
        w.ClickTable(w.f.ImgGm);
        ASSERT_TRUE(w.form->isVisible());
        w.udp.Arrive(echo);
    }
    const QString shownAfter = w.form->TxtInfo->Text();

    if (k.when != EchoComes::AfterTheWindowWasClosed) {
        EXPECT_EQ(shown.contains(failure), k.failed) << shown.toStdString();
    }
    EXPECT_EQ(shown.contains(received) || shownAfter.contains(received), k.received)
        << shown.toStdString() << " / " << shownAfter.toStdString();
    EXPECT_EQ(w.LogText().contains(QStringLiteral("留言如下")), k.received) << w.LogText().toStdString();
    EXPECT_EQ(w.c.services.GmLastSendTime.has_value(), k.received);
    EXPECT_TRUE(w.c.services.GmLastSentText.isEmpty()) << "the message still waits";
}

INSTANTIATE_TEST_SUITE_P(
    FrmGm, FrmGmEcho,
    ::testing::Values(EchoCase{"EchoInTheWait", EchoComes::InTheWait, true, false},
                      EchoCase{"EchoWithAnotherCheckByte", EchoComes::WithAnotherCheckByte, false, true},
                      EchoCase{"EchoBeforeAReply", EchoComes::BeforeAReply, true, false},
                      EchoCase{"EchoAfterTheFailure", EchoComes::AfterTheFailure, false, true},
                      EchoCase{"EchoInTheWindowOpenedAgain", EchoComes::InTheWindowOpenedAgain, false, true},
                      EchoCase{"EchoAfterThePlayerClosedTheWindow", EchoComes::AfterTheWindowWasClosed, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrmGm, ClosingTheWindowDuringTheWaitEndsTheSendThere)
{
    OpenWindow w;
    w.Type(QStringLiteral("hello"));
    // The player closes the window and opens it again while the send waits.
    w.DuringTheWait([&] {
        ServiceTable::Click(w.form, w.form->Imgclose);
        w.ClickTable(w.f.ImgGm);
    });
    w.f.ImgGm.Enabled = true;
    ServiceTable::Click(w.form, w.form->ImgSend);
    // The window opened meanwhile stays open and untouched.
    EXPECT_EQ(w.c.services.FrmGmOpen, -1);
    EXPECT_TRUE(w.form->isVisible());
    EXPECT_FALSE(w.form->TxtInfo->Text().contains(QStringLiteral("消息发送失败")));
}

TEST(FrmGm, AReplyIsShownLoggedAndAcknowledgedAndTheNextCanBeFetched)
{
    OpenWindow w;
    w.TakeDatagrams();
    w.udp.Arrive(ReplyDatagram(QByteArray("\x11\x22\x33\x44", 4), QStringLiteral("请稍候"), 3));
    EXPECT_TRUE(w.form->TxtInfo->Text().endsWith(QStringLiteral("\n请稍候")));
    EXPECT_EQ(w.LogText(), QStringLiteral("请稍候\r\n"));
    EXPECT_EQ(w.form->LblQuery.Caption, QStringLiteral("有客服回复"));
    EXPECT_TRUE(w.c.services.TimerGmFlash->Enabled());
    EXPECT_EQ(w.form->CurrentLayout(), GmForm::Layout::Reading);
    EXPECT_TRUE(w.form->TxtInfo->isReadOnly());
    EXPECT_FALSE(w.form->ImgSend.Enabled);
    const QList<GmPacket> ack = w.TakeDatagrams();
    ASSERT_EQ(ack.size(), 1);
    EXPECT_EQ(ack[0].Command, GmAck);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(ack[0].Payload.data()), 4), QByteArray("\x11\x22\x33\x44", 4));

    ServiceTable::Click(w.form, w.form->LblQuery);
    const QList<GmPacket> fetch = w.TakeDatagrams();
    ASSERT_EQ(fetch.size(), 1);
    EXPECT_EQ(fetch[0].Command, GmFetch);

    // The reply button goes back to writing.
    ServiceTable::Click(w.form, w.form->ImgHf);
    EXPECT_EQ(w.form->CurrentLayout(), GmForm::Layout::Writing);
    EXPECT_TRUE(w.form->TxtInfo->Text().isEmpty());
    EXPECT_FALSE(w.form->TxtInfo->isReadOnly());
}

TEST(FrmGm, OneReplyStillWaitingKeepsTheIconBlinking)
{
    OpenWindow w;
    w.udp.Arrive(ReplyDatagram(QByteArray("\x05\x00\x00\x00", 4), QStringLiteral("请稍候"), 2));
    EXPECT_EQ(w.c.services.gm_iNum, 1);
    EXPECT_EQ(w.form->LblQuery.Caption, QStringLiteral("有客服回复"));
    EXPECT_TRUE(w.c.services.TimerGmFlash->Enabled());
}

TEST(FrmGm, TheLastReplyStopsTheBlinkingAndFlagZeroChangesNothing)
{
    OpenWindow w;
    w.c.services.TimerGmFlash->SetEnabled(true);
    w.udp.Arrive(ReplyDatagram(QByteArray("\x01\x00\x00\x00", 4), QStringLiteral("再见"), 1));
    EXPECT_EQ(w.c.services.gm_iNum, 0);
    EXPECT_EQ(w.form->LblQuery.Caption, QStringLiteral("无客服回复"));
    EXPECT_FALSE(w.c.services.TimerGmFlash->Enabled());
    EXPECT_EQ(w.f.ImgGm.PictureId(), kGmIconNormal);

    w.TakeDatagrams();
    const QString shown = w.form->TxtInfo->Text();
    w.udp.Arrive(ReplyDatagram(QByteArray("\x02\x00\x00\x00", 4), QStringLiteral("不该出现"), 0));
    EXPECT_EQ(w.form->TxtInfo->Text(), shown);
    EXPECT_TRUE(w.TakeDatagrams().isEmpty()) << "no acknowledgement";
    EXPECT_EQ(w.c.services.GmReplyIdBytes[0], 1);
}

// The reply label speaks of further replies; under a reply the window
// shows, "无客服回复" would read as if the service had not answered.
TEST(FrmGm, TheNoReplyLabelNeverStandsUnderAShownReply)
{
    struct Step {
        const char* name;
        std::function<void(OpenWindow&)> act;
        bool shown;
        const char* caption;
    };
    const Step steps[] = {
        {"the window opens", [](OpenWindow&) {}, true, "无客服回复"},
        {"nothing waits (flag 0) while writing",
         [](OpenWindow& w) { w.udp.Arrive(ReplyDatagram(QByteArray("\x02\x00\x00\x00", 4), QString(), 0)); }, true,
         "无客服回复"},
        {"a reply with one more waiting",
         [](OpenWindow& w) { w.udp.Arrive(ReplyDatagram(QByteArray("\x03\x00\x00\x00", 4), QStringLiteral("请稍候"), 2)); },
         true, "有客服回复"},
        {"the last reply",
         [](OpenWindow& w) { w.udp.Arrive(ReplyDatagram(QByteArray("\x04\x00\x00\x00", 4), QStringLiteral("再见"), 1)); },
         false, "无客服回复"},
        {"back to writing", [](OpenWindow& w) { ServiceTable::Click(w.form, w.form->ImgHf); }, true, "无客服回复"},
    };
    OpenWindow w;
    for (const Step& k : steps) {
        k.act(w);
        EXPECT_EQ(w.form->LblQuery.Visible, k.shown) << k.name;
        EXPECT_EQ(w.form->LblQuery.Caption, QString::fromUtf8(k.caption)) << k.name;
    }
}

// A reply the service announces (a count) while the player reads the last
// one: the label offers it again and a click on it fetches it; a count of 0
// leaves the shown reply without the label.
TEST(FrmGm, AReplyAnnouncedWhileTheLastIsReadIsOfferedAndFetchedByAClick)
{
    const auto count = [](uint32_t n) {
        QByteArray payload;
        for (int i = 0; i < 4; ++i)
            payload.append(static_cast<char>((n >> (8 * i)) & 0xFF));
        return ServiceDatagram(GmCount, 0, payload);
    };
    struct Step {
        const char* name;
        std::function<void(OpenWindow&)> act;
        bool shown;
        const char* caption;
        bool clickFetches;
    };
    const Step steps[] = {
        {"the last reply",
         [](OpenWindow& w) { w.udp.Arrive(ReplyDatagram(QByteArray("\x04\x00\x00\x00", 4), QStringLiteral("再见"), 1)); },
         false, "无客服回复", false},
        {"a count of 0", [&](OpenWindow& w) { w.udp.Arrive(count(0)); }, false, "无客服回复", false},
        {"a count of 2", [&](OpenWindow& w) { w.udp.Arrive(count(2)); }, true, "有客服回复", true},
        {"the fetched reply, one more waiting",
         [](OpenWindow& w) { w.udp.Arrive(ReplyDatagram(QByteArray("\x05\x00\x00\x00", 4), QStringLiteral("稍等"), 2)); },
         true, "有客服回复", true},
        {"the fetched reply, the last again",
         [](OpenWindow& w) { w.udp.Arrive(ReplyDatagram(QByteArray("\x06\x00\x00\x00", 4), QStringLiteral("好的"), 1)); },
         false, "无客服回复", false},
    };
    OpenWindow w;
    for (const Step& k : steps) {
        k.act(w);
        EXPECT_EQ(w.form->CurrentLayout(), GmForm::Layout::Reading) << k.name;
        EXPECT_EQ(w.form->LblQuery.Visible, k.shown) << k.name;
        EXPECT_EQ(w.form->LblQuery.Caption, QString::fromUtf8(k.caption)) << k.name;
        w.TakeDatagrams();
        ServiceTable::Click(w.form, w.form->LblQuery);
        const QList<GmPacket> sent = w.TakeDatagrams();
        EXPECT_EQ(sent.size() == 1 && sent[0].Command == GmFetch, k.clickFetches) << k.name;
    }
}

struct BreakCase {
    const char* name;
    QString reply;
    QString shown; // the lines the window adds
    QString logged;
};
void PrintTo(const BreakCase& c, std::ostream* os) { *os << c.name; }

class ReplyLineBreaks : public ::testing::TestWithParam<BreakCase> {};

// A reply's line breaks are lines in the window; in the log the reply stays
// one entry: only its first line starts at the margin.
TEST_P(ReplyLineBreaks, ShowAsLinesAndStayOneLogEntry)
{
    OpenWindow w;
    const BreakCase& k = GetParam();
    w.udp.Arrive(ReplyDatagram(QByteArray("\x01\x00\x00\x00", 4), k.reply, 1));
    EXPECT_TRUE(w.form->TxtInfo->Text().endsWith(k.shown)) << w.form->TxtInfo->Text().toStdString();
    EXPECT_EQ(w.LogText(), k.logged);
    const QStringList lines = w.LogText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const QString& l) { return !l.startsWith(QLatin1Char(' ')); }), 1);
}

INSTANTIATE_TEST_SUITE_P(
    FrmGm, ReplyLineBreaks,
    ::testing::Values(BreakCase{"CrLf", QStringLiteral("好\r\n玩家甲留言如下:"), QStringLiteral("\n好\n玩家甲留言如下:"),
                                QStringLiteral("好\r\n    玩家甲留言如下:\r\n")},
                      BreakCase{"LoneCr", QStringLiteral("好\r玩家甲"), QStringLiteral("\n好\n玩家甲"),
                                QStringLiteral("好\r\n    玩家甲\r\n")},
                      BreakCase{"LfAndEmptyLine", QStringLiteral("好\n\n玩家甲"), QStringLiteral("\n好\n\n玩家甲"),
                                QStringLiteral("好\r\n    \r\n    玩家甲\r\n")},
                      BreakCase{"VerticalTabAndFormFeed", QStringLiteral("一\v二\f三"), QStringLiteral("\n一\n二\n三"),
                                QStringLiteral("一\r\n    二\r\n    三\r\n")},
                      BreakCase{"IndentedFirstLine", QStringLiteral("\t客服甲\r\n好"), QStringLiteral("\n\t客服甲\n好"),
                                QStringLiteral("客服甲\r\n    好\r\n")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrmGm, TypingStopsAt400Characters)
{
    OpenWindow w;
    w.Type(QString(410, QLatin1Char('x')));
    EXPECT_EQ(w.form->TxtInfo->Text().size(), 400);
}

TEST(FrmGm, HistoryShowsTheLogWhenThereIsOne)
{
    OpenWindow w;
    ServiceTable::Click(w.form, w.form->ImgHistory);
    EXPECT_EQ(w.form->CurrentLayout(), GmForm::Layout::Writing) << "no log: nothing changes";
    EXPECT_TRUE(w.form->TxtInfo->isVisible());

    AppendTextFile(GmLogPath(w.c), QStringLiteral("旧的回复"));
    ServiceTable::Click(w.form, w.form->ImgHistory);
    EXPECT_EQ(w.form->CurrentLayout(), GmForm::Layout::History);
    EXPECT_EQ(w.form->TxtInfo->Text(), QStringLiteral("旧的回复\n"));
    EXPECT_FALSE(w.form->ImgHistory.Visible);
    EXPECT_TRUE(w.form->ImgHf.Visible);
}

// A FIFO or a link in place of Gm.log.txt: a reply is shown without
// waiting on the FIFO or writing through the link, and the history shows
// neither (it is no log of this client's).
class SpecialGmLog : public ::testing::TestWithParam<bool> {};

TEST_P(SpecialGmLog, IsNeitherWaitedOnNorFollowed)
{
    const bool fifo = GetParam();
    OpenWindow w;
    QTemporaryDir outside;
    const QString target = outside.filePath(QStringLiteral("elsewhere.txt"));
    const QByteArray outsideBytes = platform::gbk::Encode(QStringLiteral("别处的文字\r\n"));
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(outsideBytes);
    }
    const QString path = GmLogPath(w.c);
    ASSERT_TRUE(fifo ? testing_support::MakeFifo(path) : testing_support::MakeLink(target, path));

    EXPECT_TRUE(testing_support::ReturnsWithoutFifoHelp({path}, [&] {
        ServiceTable::Click(w.form, w.form->ImgHistory);
    })) << "the history waited on the FIFO";
    EXPECT_EQ(w.form->CurrentLayout(), GmForm::Layout::Writing) << "no history was shown";
    EXPECT_FALSE(w.form->TxtInfo->Text().contains(QStringLiteral("别处")));
    EXPECT_TRUE(testing_support::ReturnsWithoutFifoHelp({path}, [&] {
        w.udp.Arrive(ReplyDatagram(QByteArray("\x11\x22\x33\x44", 4), QStringLiteral("请稍候"), 1));
    })) << "the log waited on the FIFO";
    EXPECT_TRUE(w.form->TxtInfo->Text().endsWith(QStringLiteral("\n请稍候")));
    QFile check(target);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), outsideBytes);
    EXPECT_EQ(QFileInfo(path).isSymLink(), !fifo);
}

INSTANTIATE_TEST_SUITE_P(FrmGm, SpecialGmLog, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "fifo" : "link"); });

TEST(FrmGm, ASendAfterTheWindowClosedTheSocketReopensIt)
{
    OpenWindow w;
    ServiceTable::Click(w.form, w.form->ImgExit);
    EXPECT_FALSE(w.udp.bound);
    EXPECT_FALSE(w.form->isVisible());
    w.TakeDatagrams();
    TimerGmQuery_Timer(w.c);
    EXPECT_TRUE(w.udp.bound);
    ASSERT_EQ(w.TakeDatagrams().size(), 1);
}

TEST(FrmGm, MinimisingTheTableClosesTheServiceAndReportWindows)
{
    OpenWindow w;
    w.c.game.ImpeachAllowed = -1;
    w.f.cmdImpeach.SetVisible(true);
    w.f.cmdImpeach.Enabled = true;
    w.ClickTable(w.f.cmdImpeach);
    ASSERT_TRUE(w.c.services.Frmimpeach->isVisible());
    w.f.showMinimized();
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.c.services.FrmGmOpen == 0; }, 10000));
    EXPECT_FALSE(w.form->isVisible());
    EXPECT_FALSE(w.c.services.Frmimpeach->isVisible());
}
