// Reading the match-info document at the table: a hostile document is
// refused at once, a large one is read a slice at a time while the
// scheduler keeps ticking, and a read that is no longer wanted is dropped.
#include "match_fixture.h"

#include "core/rings.h"
#include "support/processes.h"

#include <QTimer>


using namespace match_testing;
using namespace testing_support;

namespace {

// A real-looking document of `types` match types with long descriptions:
// hundreds of kilobytes, well inside the caps.
QByteArray LargeDocument(int types = match::kMaxDocumentEntries)
{
    QString body = QStringLiteral("<?xml version=\"1.0\" encoding=\"GBK\"?>\n<info><matchinfo n=\"%1\">").arg(types);
    for (int i = 1; i <= types; ++i)
        body += QStringLiteral("<m%1 id=\"%1\" na=\"第%1场\" rm=\"每晚八点开赛\" mtype=\"2\" ex=\"g:100\" ut=\"64\" utl=\"4\" "
                               "des=\"%2\" rl=\"打满八局，积分高者胜\" pz=\"1;g:1000|2;g:500|3;g:200\"/>\n")
                    .arg(i)
                    .arg(QString(250, QChar(u'赛')));
    body += QStringLiteral("</matchinfo></info>\n");
    return platform::gbk::Encode(body);
}

// The 40,000 levels of the document that froze the table.
QByteArray DeepDocument()
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<info>";
    for (int i = 0; i < 40000; ++i)
        xml += "<matchinfo n=\"1\">";
    return xml;
}

using DocumentAtTheTable = MatchFixture;

// Lets the event loop go round once for each slice a read of `xml` takes,
// and a few more: a read of it that went on meanwhile would have ended.
void RoundsOfARead(const QByteArray& xml)
{
    const qsizetype rounds = xml.size() / match::kDocumentSliceChars + 10;
    for (qsizetype i = 0; i < rounds; ++i) {
        bool came = false;
        QTimer::singleShot(0, [&came] { came = true; });
        ASSERT_TRUE(WaitFor([&] { return came; }, 10000));
    }
}

} // namespace

TEST_F(DocumentAtTheTable, ADeepDocumentIsRefusedAtOnce)
{
    const QByteArray deep = DeepDocument();
    ASSERT_LT(deep.size(), match::kMaxDocumentBytes);
    // As the stored copy with the announced MD5, and as a download.
    Store(QStringLiteral("m.xml"), deep);
    // Refused within the announcement: in the first slice, no read goes on.
    Announce(Md5Of(deep), QStringLiteral("http://h/m.xml"));
    EXPECT_FALSE(match::MatchDocumentReading(c));
    EXPECT_EQ(c.match.MatchInfoDownloading, 0);
    EXPECT_EQ(c.match.MatchDataReady, 0);
    EXPECT_EQ(c.match.MatchPanelReady, 0);

    QFile::remove(Stored(QStringLiteral("m.xml")));
    Announce(Md5Of(deep), QStringLiteral("http://h/m.xml"));
    t.http.AnswerOk(deep);
    EXPECT_FALSE(match::MatchDocumentReading(c));
    EXPECT_EQ(c.match.MatchInfoDownloading, 0);
    EXPECT_EQ(c.match.MatchDataReady, 0);
    EXPECT_TRUE(AllFiles().isEmpty());
}

TEST_F(DocumentAtTheTable, ALargeDocumentIsReadBetweenTheSchedulersTicks)
{
    const QByteArray doc = LargeDocument();
    ASSERT_GT(doc.size(), 20 * match::kDocumentSliceChars);
    Store(QStringLiteral("m.xml"), doc);
    Announce(Md5Of(doc), QStringLiteral("http://h/m.xml"));
    // The handler read one slice and returned; the match frames act as
    // during a download.
    ASSERT_TRUE(match::MatchDocumentReading(c));
    EXPECT_EQ(c.match.MatchInfoDownloading, -1);
    EXPECT_EQ(c.match.MatchDataReady, 0);
    EXPECT_EQ(match::CountOf(c.match.tables.MatchTypes), 0);

    // The server's time arrives meanwhile; the scheduler runs at a fast pace
    // so that the test sees it between slices.
    const protocol::GameFrame time = ServerFrame(protocol::MsgServerTime, {{16, 0x39}, {17, 0x30}});
    core::RecvRingAppend(c, time.data(), protocol::kFrameSize);
    int ticksWhileReading = 0;
    bool servedWhileReading = false;
    QObject probe;
    QObject::connect(c.MainForm->TimerBong, &QTimer::timeout, &probe, [&] {
        if (!match::MatchDocumentReading(c))
            return;
        ++ticksWhileReading;
        servedWhileReading = servedWhileReading || c.match.ServerClock == 0x3039;
    });
    c.MainForm->TimerBong->SetInterval(1);
    c.MainForm->TimerBong->SetEnabled(true);
    ASSERT_TRUE(WaitFor([&] { return !match::MatchDocumentReading(c); }, 60000));
    c.MainForm->TimerBong->SetEnabled(false);

    EXPECT_GE(ticksWhileReading, 2);
    EXPECT_TRUE(servedWhileReading);
    EXPECT_EQ(c.match.MatchInfoDownloading, 0);
    EXPECT_EQ(c.match.MatchDataReady, -1);
    EXPECT_EQ(c.match.MatchInfoLoaded, -1);
    ASSERT_EQ(match::CountOf(c.match.tables.MatchTypes), match::kMaxDocumentEntries);
    EXPECT_EQ(c.match.tables.MatchTypes[1000].na, QStringLiteral("第1000场"));
}

TEST_F(DocumentAtTheTable, ADownloadIsStoredOnlyOnceItHasBeenRead)
{
    const QByteArray old = SampleDocument(QStringLiteral("旧赛"));
    Store(QStringLiteral("m.xml"), old);
    const QByteArray doc = LargeDocument();
    Announce(Md5Of(doc), QStringLiteral("http://h/m.xml"));
    t.http.AnswerOk(doc);
    ASSERT_TRUE(match::MatchDocumentReading(c));
    EXPECT_EQ(Read(QStringLiteral("m.xml")), old);
    EXPECT_EQ(c.match.MatchInfoDownloading, -1);

    ASSERT_TRUE(WaitFor([&] { return !match::MatchDocumentReading(c); }, 60000));
    EXPECT_EQ(Read(QStringLiteral("m.xml")), doc);
    EXPECT_EQ(AllFiles(), QStringList{QStringLiteral("data/matches/m.xml")});
    EXPECT_EQ(c.match.MatchDataReady, -1);
    EXPECT_EQ(match::CountOf(c.match.tables.MatchTypes), match::kMaxDocumentEntries);
}

TEST_F(DocumentAtTheTable, AReadThatIsNoLongerWantedIsDropped)
{
    const QByteArray large = LargeDocument();
    const QByteArray small = SampleDocument();
    Store(QStringLiteral("large.xml"), large);
    Store(QStringLiteral("small.xml"), small);

    // A new announcement: the running read ends unseen, the new one loads.
    Announce(Md5Of(large), QStringLiteral("http://h/large.xml"));
    ASSERT_TRUE(match::MatchDocumentReading(c));
    Announce(Md5Of(small), QStringLiteral("http://h/small.xml"));
    EXPECT_FALSE(match::MatchDocumentReading(c));
    EXPECT_EQ(c.match.MatchDataReady, -1);
    RoundsOfARead(large);
    ASSERT_EQ(match::CountOf(c.match.tables.MatchTypes), 1);
    EXPECT_EQ(c.match.tables.MatchTypes[1].na, QStringLiteral("周赛"));

    // A download being read, then the login starts over: nothing of it
    // stays, on disk or in the tables.
    QFile::remove(Stored(QStringLiteral("large.xml")));
    Announce(Md5Of(large), QStringLiteral("http://h/large.xml"));
    t.http.AnswerOk(large);
    ASSERT_TRUE(match::MatchDocumentReading(c));
    match::InitMatch(c);
    EXPECT_FALSE(match::MatchDocumentReading(c));
    EXPECT_EQ(c.match.MatchInfoDownloading, 0);
    RoundsOfARead(large);
    EXPECT_EQ(c.match.MatchDataReady, 0);
    EXPECT_EQ(match::CountOf(c.match.tables.MatchTypes), 0);
    EXPECT_FALSE(QFileInfo::exists(Stored(QStringLiteral("large.xml"))));

    // The same read dropped by a new announcement takes its download target
    // with it.
    Announce(Md5Of(large), QStringLiteral("http://h/large.xml"));
    t.http.AnswerOk(large);
    ASSERT_TRUE(match::MatchDocumentReading(c));
    Announce(Md5Of(small), QStringLiteral("http://h/small.xml"));
    EXPECT_FALSE(QFileInfo::exists(Stored(QStringLiteral("tmp.xml"))));
    RoundsOfARead(large);
    EXPECT_EQ(c.match.tables.MatchTypes[1].na, QStringLiteral("周赛"));
}
