// The match-info announcement (kind 80): its byte layout, the room settings it
// carries, the stored copy's check, the file-name rule, and the end of a
// download as the transfer reports it.
#include "match_fixture.h"

#include "core/rings.h"
#include "match/match_clock.h"
#include "core/scheduler.h"
#include "platform/http_get.h"
#include "support/file_probes.h"

#include <QFileInfo>
#include <algorithm>
#include <optional>

using namespace match_testing;
using namespace testing_support;
using match::DecodeMatchInfoUrl;
using Outcome = platform::HttpReply::Outcome;

namespace {

// A 32-digit hex MD5 that no stored copy in these tests carries, so announcing it with a plain
// file name starts a download.
const QString kMd5 = QStringLiteral("0123456789abcdef0123456789abcdef");

// Log messages, recorded while a test listens.
QStringList g_logged;
// Appends each Qt log message's text to g_logged; it is installed as the message handler only
// around the calls under test.
void RecordLog(QtMsgType, const QMessageLogContext&, const QString& text) { g_logged << text; }

} // namespace

// Each case decodes one frame and checks where the address ends and whether the room settings
// after it were read. The settings follow the address's NUL at fixed offsets: session byte at
// NUL+1, region at NUL+2, VIP at NUL+3 and a four-byte reserve at NUL+4 to NUL+7.
TEST(MatchInfoLayout, TheSettingsFollowTheAddressWhereverItEnds)
{
    const QString url40 = QStringLiteral("http://127.0.0.1:8080/files/matches.xml");
    // url40 holds 39 characters; url40b adds one more, so its address fills bytes 48 to 87.
    ASSERT_EQ(url40.size(), 39);
    const QString url40b = url40 + QStringLiteral("x");

    struct Case {
        const char* what;
        protocol::GameFrame frame;
        int afterUrl;
        bool settings;
        int region;
        uint32_t reserve;
    };
    auto frame = [](std::initializer_list<std::pair<int, int>> bytes) { return ServerFrame(80, bytes); };
    // An address of 40 characters: its NUL is byte 88, the region byte 90 and
    // the reserve bytes 92-95.
    protocol::GameFrame forty = Announcement(kMd5, url40b, 0, 0);
    // With the NUL at 88, the session byte is 89, so the 0x33 must be skipped and must not reach
    // region or reserve.
    forty[89] = 0x33; // the session byte: read past, not used
    forty[90] = 5;
    forty[91] = 0x44; // the VIP byte
    // Reserve bytes 92 to 95 are 0x10, 0x27, 0, 0, read little-endian as 0x2710, which is the
    // 10000 expected below.
    forty[92] = 0x10;
    forty[93] = 0x27;
    // An address through byte 255 whose next byte is no NUL: no settings.
    protocol::GameFrame full = frame({});
    // Bytes 48 to 256 are all 'a'; the address takes 48 to 255, 208 characters, and byte 256 is no
    // NUL, so no settings are read and afterUrl is 256.
    for (int i = 48; i <= 256; ++i)
        full[static_cast<std::size_t>(i)] = 'a';
    // The same with byte 256 a NUL: region at 258, reserve at 260-263.
    protocol::GameFrame fullNul = full;
    // Byte 256 is now the NUL, so region is 258 and the reserve bytes 260 to 263 read 01 00 00 80,
    // that is 0x80000001.
    fullNul[256] = 0;
    fullNul[258] = 3;
    fullNul[260] = 1;
    fullNul[263] = 0x80; // the top bit of an unsigned reserve
    // A lead byte at 255 takes byte 256: the settings then start after 257.
    protocol::GameFrame lead = fullNul;
    // 0xB0 at 255 is a lead byte, so the address takes 256 as well and ends with one two-byte
    // character. The NUL moves to 257, region to 259, and reserve 261 to 264 reads FF 00 00 00,
    // that is 0xFF.
    lead[255] = 0xB0;
    lead[256] = 0xA1;
    lead[257] = 0;
    lead[258] = 0;
    lead[259] = 4;
    lead[261] = 0xFF;
    lead[262] = 0;
    lead[263] = 0;
    lead[264] = 0;
    // Region and reserve are 0 in the case without settings.
    const Case cases[] = {
        {"forty characters", forty, 88, true, 5, 10000},
        {"through byte 255, no NUL", full, 256, false, 0, 0},
        {"through byte 255, NUL at 256", fullNul, 256, true, 3, 0x80000001u},
        {"lead byte at 255", lead, 257, true, 4, 0xFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const match::MatchInfoAnnouncement a = DecodeMatchInfoUrl(c.frame);
        EXPECT_EQ(a.afterUrl, c.afterUrl);
        EXPECT_EQ(a.hasSettings, c.settings);
        EXPECT_EQ(a.region, c.region);
        EXPECT_EQ(a.reserve, c.reserve);
    }
    EXPECT_EQ(DecodeMatchInfoUrl(forty).url, url40b);
    EXPECT_EQ(DecodeMatchInfoUrl(forty).md5, kMd5);
    // The 209th 'a' at byte 256 is not part of the address, which stops at byte 255.
    EXPECT_EQ(DecodeMatchInfoUrl(full).url, QString(208, QLatin1Char('a')));
    EXPECT_TRUE(DecodeMatchInfoUrl(lead).url.endsWith(QStringLiteral("a啊")));
}

// Bytes 16 to 47 are the MD5 field; filling all 32 with 'F' leaves it no NUL. The MD5 must still
// stop at 47, and the address must still be read from byte 48.
TEST(MatchInfoLayout, AnMd5FieldWithoutNulEndsAtByte47)
{
    protocol::GameFrame f = Announcement(QString(), QStringLiteral("http://h/a.xml"));
    for (int i = 16; i <= 47; ++i)
        f[static_cast<std::size_t>(i)] = 'F';
    const auto a = DecodeMatchInfoUrl(f);
    EXPECT_EQ(a.md5, QString(32, QLatin1Char('F')));
    EXPECT_EQ(a.url, QStringLiteral("http://h/a.xml"));
}

// With every byte 0xFF each text field is a run of lead bytes, the case most likely to push the
// decoder past its field.
TEST(MatchInfoLayout, ReadsNothingPastTheFrameWhateverItHolds)
{
    // Every byte 0xFF: texts of lead bytes to the end of their fields.
    protocol::GameFrame f{};
    f.fill(0xFF);
    f[3] = 80;
    const auto a = DecodeMatchInfoUrl(f);
    // The last settings byte, at afterUrl + 7, must not lie past index 271.
    EXPECT_LE(a.afterUrl + 7, 271);
    EXPECT_FALSE(a.hasSettings);
}

using MatchAnnouncement = MatchFixture;

// Region 0 gives panel mode 2 and reserve 0 gives 200.0; the other rows show region 1 and 3 giving
// modes 1 and 3, and a reserve passed on as money. 0xFFFFFFFF becomes 4294967295.0, so the reserve
// is read unsigned.
TEST_F(MatchAnnouncement, RoomSettingsAreReadWithTheirDefaults)
{
    const struct {
        int region;
        uint32_t reserve;
        int16_t mode;
        double money;
    } cases[] = {{0, 0, 2, 200.0}, {1, 10000, 1, 10000.0}, {3, 0xFFFFFFFFu, 3, 4294967295.0}};
    for (const auto& k : cases) {
        Announce(kMd5, QStringLiteral("http://127.0.0.1/m.xml"), k.region, k.reserve);
        EXPECT_EQ(c.match.MatchPanelMode, k.mode);
        EXPECT_EQ(c.match.ReservedMoney, k.money);
    }
    // An address that runs through byte 255 with no NUL after it: the
    // settings keep their values.
    protocol::GameFrame full = Announcement(kMd5, QStringLiteral("http://h/") + QString(199, QLatin1Char('a')));
    full[256] = 'b';
    match::HandleMatchFrame(c, full);
    EXPECT_EQ(c.match.MatchPanelMode, 3);
    EXPECT_EQ(c.match.ReservedMoney, 4294967295.0);
}

TEST_F(MatchAnnouncement, NoAddressOrNoMd5SwitchesTheButtonsOffAndKeepsThePanelFlag)
{
    // An empty MD5, an empty address and an MD5 of blanks each count as missing.
    for (const auto& [md5, url] : {std::pair{QString(), QStringLiteral("http://h/m.xml")},
                                   std::pair{kMd5, QString()}, std::pair{QStringLiteral("   "), QStringLiteral("http://h/m.xml")}}) {
        ButtonsOn();
        c.match.MatchDataReady = -1;
        c.match.MatchPanelReady = -1;
        // Three instances beforehand show that the announcement empties the instance list.
        c.match.MatchInstances.resize(3);
        Announce(md5, url);
        EXPECT_TRUE(ButtonsOff());
        EXPECT_EQ(c.match.MatchDataReady, 0);
        // MatchPanelReady stays -1 here, unlike the cases where a stored copy or a file name is at
        // fault.
        EXPECT_EQ(c.match.MatchPanelReady, -1);
        EXPECT_EQ(match::CountOf(c.match.MatchInstances), 0);
        EXPECT_TRUE(t.http.requests.isEmpty());
    }
}

TEST_F(MatchAnnouncement, AStoredCopyWithTheAnnouncedMd5LoadsWithoutADownload)
{
    const QByteArray doc = SampleDocument();
    Store(QStringLiteral("m.xml"), doc);
    // Capitals in the announcement, a blank after the file name.
    Announce(Md5Of(doc).toUpper(), QStringLiteral("http://127.0.0.1:9/dir/m.xml "));
    EXPECT_TRUE(t.http.requests.isEmpty());
    EXPECT_EQ(c.match.MatchInfoFile, QStringLiteral("m.xml"));
    EXPECT_EQ(c.match.MatchDataReady, -1);
    EXPECT_EQ(c.match.MatchInfoLoaded, -1);
    EXPECT_EQ(c.match.MatchInfoDownloading, 0);
    ASSERT_EQ(match::CountOf(c.match.tables.MatchTypes), 1);
    // MatchTypes is read from index 1 after a count of 1, so its first row sits at index 1.
    EXPECT_EQ(c.match.tables.MatchTypes[1].FeeText, QStringLiteral("500金币+1香烟"));
    EXPECT_EQ(match::GetMatchMode(c, 7), 2);
}

TEST_F(MatchAnnouncement, AStoredCopyThatDoesNotParseTurnsTheMatchesOff)
{
    // The MD5 matches this stored text, so no download is made; the text does not load as a
    // document, and data and panel both end up off.
    const QByteArray broken = "<info><matchinfo n=\"1\"/></info>";
    Store(QStringLiteral("m.xml"), broken);
    c.match.MatchPanelReady = -1;
    Announce(Md5Of(broken), QStringLiteral("http://h/m.xml"));
    EXPECT_TRUE(t.http.requests.isEmpty());
    EXPECT_EQ(c.match.MatchDataReady, 0);
    EXPECT_EQ(c.match.MatchPanelReady, 0);
}

TEST_F(MatchAnnouncement, AnAddressEndingInASlashNamesNoFile)
{
    ButtonsOn();
    c.match.MatchPanelReady = -1;
    // An address ending in '/' leaves MatchInfoFile empty and turns the panel off, but the buttons
    // stay on, unlike a missing MD5 or address.
    Announce(kMd5, QStringLiteral("http://h/dir/"));
    EXPECT_TRUE(t.http.requests.isEmpty());
    EXPECT_EQ(c.match.MatchInfoFile, QString());
    EXPECT_EQ(c.match.MatchPanelReady, 0);
    EXPECT_FALSE(ButtonsOff());
}

TEST_F(MatchAnnouncement, AMissingOrStaleCopyIsFetchedCheckedStoredAndLoaded)
{
    // The stored m.xml holds a different document, so its MD5 differs from the announced one.
    Store(QStringLiteral("m.xml"), SampleDocument(QStringLiteral("旧赛")));
    const QByteArray doc = SampleDocument();
    Announce(Md5Of(doc), QStringLiteral("http://127.0.0.1:9/m.xml"));
    ASSERT_EQ(t.http.requests, QStringList{QStringLiteral("http://127.0.0.1:9/m.xml")});
    // While the transfer runs, MatchInfoDownloading is -1 and the data stays off until the answer
    // arrives.
    EXPECT_EQ(c.match.MatchInfoDownloading, -1);
    EXPECT_EQ(c.match.MatchDataReady, 0);

    t.http.AnswerOk(doc);
    EXPECT_EQ(Read(QStringLiteral("m.xml")), doc);
    // The fetched document replaces m.xml and leaves no other file in the data tree.
    EXPECT_EQ(AllFiles(), QStringList{QStringLiteral("data/matches/m.xml")});
    EXPECT_EQ(c.match.MatchInfoDownloading, 0);
    EXPECT_EQ(c.match.MatchDataReady, -1);
    EXPECT_EQ(c.match.MatchInfoLoaded, -1);
    EXPECT_EQ(c.match.tables.MatchTypes[1].na, QStringLiteral("周赛"));
}

// A stored copy past the size cap is never read, whatever its MD5: the
// document is fetched anew.
TEST_F(MatchAnnouncement, AStoredCopyPastTheSizeCapIsFetchedAnewEvenWithTheAnnouncedMd5)
{
    QByteArray big = SampleDocument();
    // If SampleDocument is N bytes, cap - N + 1 blanks are appended, giving cap + 1 bytes, one
    // past the cap.
    big.append(QByteArray(match::kMaxDocumentBytes - big.size() + 1, ' '));
    Store(QStringLiteral("m.xml"), big);
    Announce(Md5Of(big), QStringLiteral("http://127.0.0.1:9/m.xml"));
    EXPECT_EQ(t.http.requests, QStringList{QStringLiteral("http://127.0.0.1:9/m.xml")});
    EXPECT_EQ(c.match.MatchInfoDownloading, -1);
    EXPECT_EQ(c.match.MatchDataReady, 0);
    // The transfer has not been answered yet, so the oversized copy is still in place.
    EXPECT_EQ(Read(QStringLiteral("m.xml")), big);
}

TEST_F(MatchAnnouncement, AFailedDownloadLeavesTheStoredCopyAndSwitchesTheDataOff)
{
    const QByteArray old = SampleDocument(QStringLiteral("旧赛"));
    const QByteArray doc = SampleDocument();
    platform::HttpReply wrongBody;
    wrongBody.outcome = Outcome::Ok;
    wrongBody.status = 200;
    wrongBody.body = SampleDocument(QStringLiteral("假赛"));
    platform::HttpReply empty = wrongBody;
    empty.body.clear();
    platform::HttpReply notFound;
    notFound.outcome = Outcome::BadStatus;
    notFound.status = 404;
    platform::HttpReply big;
    big.outcome = Outcome::TooLarge;
    platform::HttpReply late;
    late.outcome = Outcome::TimedOut;
    platform::HttpReply broken;
    broken.outcome = Outcome::Failed;
    // A body whose MD5 differs, an empty body, a bad status and three transfer outcomes must each
    // end the download the same way.
    const std::pair<const char*, platform::HttpReply> cases[] = {
        {"body with another MD5", wrongBody}, {"empty body", empty}, {"404", notFound},
        {"too large", big},                   {"timed out", late},   {"connection failed", broken},
    };
    for (const auto& [what, reply] : cases) {
        SCOPED_TRACE(what);
        // Each case starts over with the old copy stored and the panel on.
        Store(QStringLiteral("m.xml"), old);
        c.match.MatchPanelReady = -1;
        Announce(Md5Of(doc), QStringLiteral("http://h/m.xml"));
        ASSERT_TRUE(t.http.Busy());
        t.http.Answer(reply);
        EXPECT_EQ(Read(QStringLiteral("m.xml")), old);
        // No other file is left beside the stored copy after any of these failures.
        EXPECT_EQ(AllFiles(), QStringList{QStringLiteral("data/matches/m.xml")});
        EXPECT_EQ(c.match.MatchInfoDownloading, 0);
        EXPECT_EQ(c.match.MatchDataReady, 0);
        EXPECT_EQ(c.match.MatchPanelReady, 0);
    }
}

TEST_F(MatchAnnouncement, ADownloadThatEndsWhileTheProgramClosesWritesNothing)
{
    const QByteArray doc = SampleDocument();
    Announce(Md5Of(doc), QStringLiteral("http://h/m.xml"));
    // AppClosing is set after the transfer began but before its answer, so the answer arrives
    // while the program closes.
    c.match.AppClosing = -1;
    t.http.AnswerOk(doc);
    EXPECT_TRUE(AllFiles().isEmpty());
    EXPECT_EQ(c.match.MatchInfoDownloading, 0);
    EXPECT_EQ(c.match.MatchDataReady, 0);
}

TEST_F(MatchAnnouncement, AFetchedDocumentThatDoesNotReadLeavesTheStoredCopyAsItWas)
{
    const QByteArray old = SampleDocument(QStringLiteral("旧赛"));
    QByteArray deep = "<info>";
    // A hundred unclosed <a> elements under <info>, deep enough for the reader to refuse it.
    for (int i = 0; i < 100; ++i)
        deep += "<a>";
    const std::pair<const char*, QByteArray> cases[] = {
        {"malformed", "<info><item n=\"1\"/><matchinfo n=\"1\"/></info>"},
        {"not well-formed", "<info><matchinfo n=\"1\">"},
        {"empty prizes", SampleDocument().replace("pz=\"1;g:1000\"", "pz=\"\"")},
        {"nested too deep", deep},
    };
    for (const auto& [what, broken] : cases) {
        SCOPED_TRACE(what);
        Store(QStringLiteral("m.xml"), old);
        // MatchInfoLoaded is reset each round so a load from an earlier case cannot hide a
        // failure.
        c.match.MatchInfoLoaded = 0;
        // The announced MD5 is that of the broken text, so the download passes the MD5 check and
        // fails only on reading.
        Announce(Md5Of(broken), QStringLiteral("http://h/m.xml"));
        t.http.AnswerOk(broken);
        EXPECT_EQ(Read(QStringLiteral("m.xml")), old);
        EXPECT_EQ(AllFiles(), QStringList{QStringLiteral("data/matches/m.xml")});
        EXPECT_EQ(c.match.MatchInfoDownloading, 0);
        EXPECT_EQ(c.match.MatchDataReady, 0);
        EXPECT_EQ(c.match.MatchInfoLoaded, 0);
        EXPECT_EQ(match::CountOf(c.match.tables.MatchTypes), 0);
    }
}

TEST_F(MatchAnnouncement, ANewAnnouncementDropsTheRunningDownload)
{
    const QByteArray doc = SampleDocument();
    // kMd5 matches no copy, so this starts a transfer that the next announcement has to cancel.
    Announce(kMd5, QStringLiteral("http://h/old.xml"));
    ASSERT_TRUE(t.http.Busy());
    Announce(Md5Of(doc), QStringLiteral("http://h/m.xml"));
    EXPECT_EQ(t.http.cancelled, 1);
    EXPECT_EQ(t.http.requests.last(), QStringLiteral("http://h/m.xml"));
    // Only the second transfer's answer is delivered; m.xml is now stored with doc's MD5.
    t.http.AnswerOk(doc);
    EXPECT_EQ(c.match.MatchDataReady, -1);

    // A fresh copy announced while a download runs ends that download too.
    Announce(kMd5, QStringLiteral("http://h/other.xml"));
    ASSERT_TRUE(t.http.Busy());
    // m.xml now matches, so this announcement loads it without a request and the other.xml
    // transfer must end.
    Announce(Md5Of(doc), QStringLiteral("http://h/m.xml"));
    EXPECT_FALSE(t.http.Busy());
    EXPECT_EQ(c.match.MatchInfoDownloading, 0);
    EXPECT_EQ(c.match.MatchDataReady, -1);
}

TEST_F(MatchAnnouncement, InstanceStatesThatCameFirstGiveTheListRowsAfterTheDownload)
{
    const QByteArray doc = SampleDocument();
    Announce(Md5Of(doc), QStringLiteral("http://h/m.xml"));
    // An instance state arriving during the download, with the list marked received, must become a
    // row of MatchList once the document loads.
    match::MatchInstance running;
    running.Id = 7;
    running.StartText = QStringLiteral("20:00:00");
    c.match.MatchInstances.push_back(running);
    c.match.MatchListReceived = -1;
    t.http.AnswerOk(doc);
    ASSERT_EQ(match::CountOf(c.match.MatchList), 1);
    EXPECT_EQ(c.match.MatchList[1].Id, 7);
}

TEST_F(MatchAnnouncement, InitMatchEndsTheDownloadAndKeepsTheRoomSettings)
{
    Store(QStringLiteral("m.xml"), SampleDocument());
    // Region 2 and reserve 500 set the panel mode and money that InitMatch is expected to keep.
    Announce(Md5Of(SampleDocument()), QStringLiteral("http://h/m.xml"), 2, 500);
    ASSERT_EQ(c.match.MatchDataReady, -1);
    // A second announcement for another file leaves a transfer running when InitMatch is called.
    Announce(kMd5, QStringLiteral("http://h/n.xml"), 2, 500);
    ASSERT_TRUE(t.http.Busy());

    match::InitMatch(c);
    EXPECT_FALSE(t.http.Busy());
    EXPECT_EQ(c.match.MatchInfoDownloading, 0);
    EXPECT_EQ(c.match.MatchInfoUrl, QString());
    EXPECT_EQ(c.match.MatchInfoMd5, QString());
    EXPECT_EQ(match::CountOf(c.match.tables.MatchTypes), 0);
    EXPECT_EQ(match::CountOf(c.match.tables.GoodsInfo), 0);
    // ChipLimits keeps one row after InitMatch, while the match types and goods are emptied.
    EXPECT_EQ(match::CountOf(c.match.tables.ChipLimits), 1);
    EXPECT_EQ(c.match.MatchPanelMode, 2);
    EXPECT_EQ(c.match.ReservedMoney, 500.0);
    EXPECT_EQ(c.match.SortRowHeight, 28);
    EXPECT_EQ(c.match.SortPlaceColors[1], 0x00FF03u);
}

TEST_F(MatchAnnouncement, ALoginKeepsTheServerClockAndTheSignUpLead)
{
    c.match.ServerClock = 1'800'000'000u;
    // Both ticks start at 40 ms, so the clock runs from there.
    c.match.ClockSyncTick = c.match.ClockStepTick = 40;
    c.match.AutoSignLead = 30;
    match::InitMatch(c);
    EXPECT_EQ(c.match.AutoSignLead, 30);
    EXPECT_EQ(c.match.ServerClock, 1'800'000'000u);

    // Once the panel is ready again the clock runs on at once, with no new
    // clock frame.
    c.match.MatchPanelReady = -1;
    c.game.InputEnabled = -1;
    // 2040 ms is 2000 ms after tick 40, so one timer pass moves the server clock two seconds, to
    // 1'800'000'002.
    t.clock.ms = 2040;
    match::MatchTimerTick(c);
    EXPECT_EQ(c.match.ServerClock, 1'800'000'002u);
    EXPECT_EQ(c.MainForm->LblServerTime.Caption, QStringLiteral("2027-01-15 08:00:02"));
}

TEST_F(MatchAnnouncement, TheDispatcherHandsKind80ToTheMatchHandler)
{
    const QByteArray doc = SampleDocument();
    const protocol::GameFrame f = Announcement(Md5Of(doc), QStringLiteral("http://h/m.xml"));
    // The frame goes through the receive ring as if it came from the server, not straight to the
    // match handler.
    core::RecvRingAppend(c, f.data(), protocol::kFrameSize);
    // At most four timer passes are given for the dispatcher to reach kind 80 and start the
    // request.
    for (int i = 0; i < 4 && t.http.requests.isEmpty(); ++i)
        core::TimerBong_Timer(c);
    EXPECT_EQ(t.http.requests, QStringList{QStringLiteral("http://h/m.xml")});
    // The process must still be running, so kind 80 must not end it.
    EXPECT_FALSE(t.process.ended);
}

// Names up to 64 characters of letters, digits, '-', '_' and '.' pass, as the cases show; a
// leading dot, a separator, a blank, '%', ':', non-ASCII letters and the listed names of other
// files, in any case, do not.
TEST(MatchFileName, OnlyPlainNamesOfOurOwnPass)
{
    const std::pair<const char*, bool> cases[] = {
        {"matches.xml", true},  {"M_2-b.v1.xml", true}, {"-x", true},           {"a", true},
        {"", false},            {".", false},           {"..", false},          {".hidden", false},
        {"a/b", false},         {"a\\b", false},        {"..\\..\\x", false},   {"a b", false},
        {"a%2f", false},        {"x:y", false},         {"tmp.xml", false},     {"TMP.XML", false},
        {"info.zq", false},     {"Tamsel.so", false},   {"chat.ini", false},    {"rule.ini", false},
        {"名字.xml", false},
    };
    for (const auto& [name, ok] : cases)
        EXPECT_EQ(match::IsPlainMatchFileName(QString::fromUtf8(name)), ok) << name;
    EXPECT_TRUE(match::IsPlainMatchFileName(QString(64, QLatin1Char('a'))));
    EXPECT_FALSE(match::IsPlainMatchFileName(QString(65, QLatin1Char('a'))));
}

TEST_F(MatchAnnouncement, AHostileAddressNeverWritesOutsideTheMatchFolder)
{
    const QByteArray doc = SampleDocument();
    const QString md5 = Md5Of(doc);
    const QStringList hostile = {
        QStringLiteral("http://h/..\\..\\evil.xml"),
        QStringLiteral("http://h/plugin\\tools\\Tamsel.so"),
        QStringLiteral("http://h/Tamsel.so"),
        QStringLiteral("http://h/a/.."),
        QStringLiteral("http://h/tmp.xml"),
        QStringLiteral("http://h/..%2f..%2fevil.xml"),
        QStringLiteral("file:///tmp/evil.xml"),
        QStringLiteral("ftp://h/evil.xml"),
        QStringLiteral("evil.xml"),
        QStringLiteral("http://h/") + QString(65, QLatin1Char('e')),
    };
    // Each refused address gets the same checks: no request, no file name, data and panel off,
    // buttons off.
    for (const QString& url : hostile) {
        SCOPED_TRACE(qPrintable(url));
        ButtonsOn();
        c.match.MatchPanelReady = -1;
        c.match.MatchDataReady = -1;
        Announce(md5, url);
        EXPECT_TRUE(t.http.requests.isEmpty());
        // No transfer was started, so this answer must change nothing.
        t.http.AnswerOk(doc); // nothing runs: no transfer was started
        EXPECT_EQ(c.match.MatchInfoFile, QString());
        EXPECT_EQ(c.match.MatchDataReady, 0);
        EXPECT_EQ(c.match.MatchPanelReady, 0);
        EXPECT_TRUE(ButtonsOff());
    }
    EXPECT_TRUE(AllFiles().isEmpty());

    // A query after the name: the last part is what is stored, in our folder.
    Announce(md5, QStringLiteral("http://h/get?f=../../x/y.xml"));
    t.http.AnswerOk(doc);
    EXPECT_EQ(AllFiles(), QStringList{QStringLiteral("data/matches/y.xml")});
}

// A link or a FIFO in place of the stored copy, or a link in place of the
// match folder: the client reads nothing through them and writes nothing
// outside the data folder. A stored copy that is no plain file is fetched
// anew and replaces it; a match folder that is a link keeps the matches off.
struct SpecialCopyCase {
    const char* name;
    // Which special entry stands in the way: a link as the stored copy, a FIFO as the stored copy,
    // or a link as the match folder.
    enum { LinkCopy, FifoCopy, LinkFolder } kind;
};
void PrintTo(const SpecialCopyCase& k, std::ostream* os) { *os << k.name; }

class SpecialStoredCopy : public MatchFixture, public ::testing::WithParamInterface<SpecialCopyCase> {};

TEST_P(SpecialStoredCopy, IsNeitherReadNorWrittenThrough)
{
    const auto kind = GetParam().kind;
    QTemporaryDir outside;
    const QByteArray doc = SampleDocument();
    const QString target = outside.filePath(QStringLiteral("m.xml"));
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(doc);
    }
    if (kind == SpecialCopyCase::LinkFolder) {
        // The match folder itself becomes a link to the outside directory.
        ASSERT_TRUE(MakeLink(outside.path(), Folder()));
    } else {
        QDir().mkpath(Folder());
        ASSERT_TRUE(kind == SpecialCopyCase::LinkCopy ? MakeLink(target, Stored(QStringLiteral("m.xml")))
                                                      : MakeFifo(Stored(QStringLiteral("m.xml"))));
    }
    // The check fails if the client blocks opening the FIFO; a transfer is answered only if one
    // was requested.
    EXPECT_TRUE(ReturnsWithoutFifoHelp({Stored(QStringLiteral("m.xml"))}, [&] {
        Announce(Md5Of(doc), QStringLiteral("http://127.0.0.1:9/m.xml"));
        if (!t.http.requests.isEmpty())
            t.http.AnswerOk(doc);
    })) << "the client waited on the FIFO";
    // In all three kinds the document is fetched anew rather than read through the entry.
    EXPECT_EQ(t.http.requests, QStringList{QStringLiteral("http://127.0.0.1:9/m.xml")}) << "fetched anew";
    // The outside directory must still hold only its own m.xml, so nothing was written through a
    // link.
    EXPECT_EQ(QDir(outside.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("m.xml")});
    if (kind == SpecialCopyCase::LinkFolder) {
        EXPECT_EQ(c.match.MatchDataReady, 0);
    } else {
        // A special stored copy is replaced by a plain m.xml and the data loads; a linked folder
        // keeps the data off.
        EXPECT_EQ(c.match.MatchDataReady, -1);
        EXPECT_EQ(AllFiles(), QStringList{QStringLiteral("data/matches/m.xml")});
        EXPECT_FALSE(QFileInfo(Stored(QStringLiteral("m.xml"))).isSymLink());
    }
}

INSTANTIATE_TEST_SUITE_P(MatchAnnouncement, SpecialStoredCopy,
                         ::testing::Values(SpecialCopyCase{"link_copy", SpecialCopyCase::LinkCopy},
                                           SpecialCopyCase{"fifo_copy", SpecialCopyCase::FifoCopy},
                                           SpecialCopyCase{"link_folder", SpecialCopyCase::LinkFolder}),
                         [](const auto& info) { return std::string(info.param.name); });

// What the server sent goes into the log with its control characters
// escaped: an address of odd bytes, and a transfer's failure that names
// where a redirect led.
TEST_F(MatchAnnouncement, TheLogEscapesTheControlCharactersTheServerSent)
{
    protocol::GameFrame odd = Announcement(kMd5, QString());
    const QByteArray bytes("http://h/\t\x1b[2J\x1b]0;owned\x07\r\n\x7f\x01.xml");
    // The odd bytes are copied straight into the address field at byte 48, since a QString would
    // not carry them as raw bytes.
    std::copy(bytes.begin(), bytes.end(), odd.begin() + 48);
    platform::HttpReply failed;
    failed.outcome = Outcome::Failed;
    failed.error = QStringLiteral("cannot fetch http://h/\x1b[31mred\n: refused");
    const struct {
        const char* what;
        protocol::GameFrame frame;
        std::optional<platform::HttpReply> reply;
        const char* logged;
    } cases[] = {
        {"an address of odd bytes", odd, std::nullopt,
         "match-info address refused: http://h/\\x09\\x1b[2J\\x1b]0;owned\\x07\\x0d\\x0a\\x7f\\x01.xml"},
        {"a failed transfer", Announcement(kMd5, QStringLiteral("http://h/m.xml")), failed,
         "match-info document refused: transfer failed: cannot fetch http://h/\\x1b[31mred\\x0a: refused"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        g_logged.clear();
        // The handler is swapped only for the frame and its answer, so logs from the fixture's
        // set-up are not counted.
        const QtMessageHandler previous = qInstallMessageHandler(RecordLog);
        match::HandleMatchFrame(c, k.frame);
        if (k.reply)
            t.http.Answer(*k.reply);
        qInstallMessageHandler(previous);
        // Exactly one log line is expected per case; on failure all recorded lines are shown,
        // joined by '|'.
        ASSERT_EQ(g_logged.size(), 1) << g_logged.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(g_logged[0], QString::fromUtf8(k.logged));
        // Besides the exact text, no character in the logged line may be a control character.
        EXPECT_FALSE(std::any_of(g_logged[0].begin(), g_logged[0].end(),
                                 [](QChar ch) { return ch.category() == QChar::Other_Control; }));
    }
}
