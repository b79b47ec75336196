// What a page in a web panel may ask for beyond showing itself, with the
// real browser engine, under the offscreen platform and (the
// WebPanelsOnAnXServer run) on a virtual X server: a window of its own (a
// script's box, a file chooser, a colour picker, full screen, a
// permission), a part of itself from elsewhere than the web, a place in the
// log, bounded in lines and bytes for each page shown; and a panel let go
// while the engine is inside one of its calls.
#include "platform/resources.h"
#include "platform/web_panel_module.h"
#include "support/engine_pages.h"

#include <QDialog>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// One panel of the real engine filling a window of its own, shown. The
// window watch notes and closes every other window that opens.
class EnginePanelPage : public ::testing::Test {
protected:
    void SetUp() override
    {
#if defined(__SANITIZE_ADDRESS__)
        GTEST_SKIP() << "the browser engine's own code trips AddressSanitizer";
#endif
        // As root the engine runs only without its sandbox.
        if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
        window_.resize(400, 300);
        MakePanel();
        window_.show();
        watch_ = std::make_unique<WindowWatch>();
    }

    // A new panel in the window, whose pages' ends are noted.
    void MakePanel()
    {
        panel_ = panels_.Create(&window_, QStringLiteral("WebBrowser1"));
        panel_->setGeometry(0, 0, 400, 300);
        panel_->show();
        QObject::connect(panel_, &platform::WebPanel::DocumentComplete, [this](const QString& url) { ended_ << url; });
        QObject::connect(panel_, &platform::WebPanel::NavigateError,
                         [this](const QString& url, int) { ended_ << url; });
    }

    // Sends the panel to the server's `path` and waits until the page has
    // loaded or failed.
    bool Load(const QString& path)
    {
        const QString url = server_.Url(path);
        const qsizetype before = ended_.count(url);
        panel_->Navigate(url);
        return WaitForPanel([&] { return ended_.count(url) > before; });
    }
    // The player clicks in the middle of the page until `done` holds (the
    // engine may not take the first click of a view), at most a few times.
    bool ClickUntil(const std::function<bool()>& done)
    {
        QWidget* view = EngineViewOf(*panel_);
        if (!view)
            return false;
        // The engine takes the input on the widget it draws in.
        QWidget* target = view->focusProxy() ? view->focusProxy() : view;
        for (int click = 0; click < 10 && !done(); ++click) {
            QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
            WaitForPanel(done, 500);
        }
        return done();
    }
    // The log has a line of the page at `path` that ends with `text`.
    bool Logged(const QString& path, const QString& text) const
    {
        const QString page = QStringLiteral("web page ") + server_.Url(path);
        for (const QString& line : log_.lines)
            if (line.startsWith(page) && line.endsWith(text))
                return true;
        return false;
    }
    std::string Log() const { return log_.lines.join(QLatin1Char('\n')).toStdString(); }
    // The lines of the log that the page at `path` wrote.
    QStringList LinesOf(const QString& path) const
    {
        const QString page = QStringLiteral("web page ") + server_.Url(path);
        QStringList lines;
        for (const QString& line : log_.lines)
            if (line.startsWith(page + QLatin1Char(':')))
                lines << line;
        return lines;
    }
    // The dialogs made inside the window (the engine makes a page's colour
    // picker a child of its view), shown or not.
    int DialogsLeft() const { return static_cast<int>(window_.findChildren<QDialog*>().size()); }
    // Waits until the title of the page shown is `title`.
    bool WaitForTitle(const QString& title)
    {
        return WaitForPanel([&] {
            const QWidget* view = EngineViewOf(*panel_);
            return view && view->property("title") == title;
        });
    }

    WarningLog log_;
    PageServer server_;
    platform::ModuleWebPanels panels_{QStringLiteral(MJ_WEBENGINE_MODULE)};
    QWidget window_;
    platform::WebPanel* panel_ = nullptr;
    QStringList ended_;
    std::unique_ptr<WindowWatch> watch_;
};

// An element that fills the page, for the player's click.
#define PAGE_FILL "style=\"position:fixed;left:0;top:0;width:100%;height:100%;margin:0\""

// A page's request that would open a window of its own.
struct Ask {
    const char* name;
    const char* body;
    // Made at the player's click on the page.
    bool click;
    // What the log says of it, after "web page ADDRESS: ".
    const char* noted;
    // What the page's script writes to its console once answered; null
    // when the page hears nothing back.
    const char* answer;
};

const Ask kAsks[] = {
    {"AnAlertAsThePageLoads", "<script>alert('at load'); console.error('after the alert');</script>", false,
     ": alert: at load", "after the alert"},
    {"AConfirm", "<script>onload = function () { console.error('confirmed ' + confirm('sure?')); };</script>", false,
     ": confirm, answered no: sure?", "confirmed false"},
    {"APrompt", "<script>onload = function () { console.error('prompted ' + prompt('name?', 'ann')); };</script>",
     false, ": prompt, answered no: name?", "prompted null"},
    {"AFileChooser", "<input type=file " PAGE_FILL ">", true, ": file chooser refused", nullptr},
    {"AColourPicker", "<input type=color " PAGE_FILL ">", true, ": colour picker refused", nullptr},
    // The page's request is neither granted nor given the page: a while
    // after its click, it is not full screen.
    {"FullScreen",
     "<div " PAGE_FILL " onclick=\"document.documentElement.requestFullscreen().then("
     "function () { console.error('full screen given'); }, function () {});"
     " setTimeout(function () { console.error('full screen ' + (document.fullscreenElement ? 'on' : 'off')); },"
     " 1000)\"></div>",
     true, ": full screen refused", "full screen off"},
    {"ThePlayersPlace",
     "<script>navigator.geolocation.getCurrentPosition(function () { console.error('place given'); },"
     " function (e) { console.error('place refused ' + e.code); });</script>",
     false, ": permission refused: location", "place refused 1"},
    {"Notifications",
     "<script>Notification.requestPermission().then(function (p) { console.error('notifications ' + p); });</script>",
     false, ": permission refused: notifications", "notifications denied"},
};

class EnginePanelPageAsks : public EnginePanelPage, public ::testing::WithParamInterface<Ask> {};

} // namespace

// Each is answered without a window, the page's script goes on with the
// answer, and the log tells what the page asked.
TEST_P(EnginePanelPageAsks, OpensNoWindowAndIsNotedInTheLog)
{
    const Ask& ask = GetParam();
    server_.Add("/ask", QByteArray("<html><body style=\"margin:0\">") + ask.body + "</body></html>");
    ASSERT_TRUE(Load(QStringLiteral("/ask"))) << Log();
    const QString noted = QString::fromUtf8(ask.noted);
    const auto answered = [&] { return Logged(QStringLiteral("/ask"), noted) || !watch_->Opened().isEmpty(); };
    EXPECT_TRUE(ask.click ? ClickUntil(answered) : WaitForPanel(answered)) << "not noted\n" << Log();
    if (ask.answer) {
        const QString answer = QStringLiteral(": ") + QString::fromUtf8(ask.answer);
        EXPECT_TRUE(WaitForPanel([&] { return Logged(QStringLiteral("/ask"), answer); })) << "no answer\n" << Log();
    }
    EXPECT_TRUE(watch_->Opened().isEmpty()) << watch_->Opened().join(QLatin1Char('\n')).toStdString();
    // A dialog made for the page and refused goes.
    EXPECT_TRUE(WaitForPanel([this] { return DialogsLeft() == 0; })) << DialogsLeft() << " dialogs left";
}

INSTANTIATE_TEST_SUITE_P(Pages, EnginePanelPageAsks, ::testing::ValuesIn(kAsks),
                         [](const auto& info) { return std::string(info.param.name); });

// The page's colour picker is answered, without a colour: the page hears of
// no colour, the picker's dialog goes, and the page may ask again (a picker
// left open would take no second request).
TEST_F(EnginePanelPage, AColourPickerIsAnsweredAndThePageMayAskAgain)
{
    server_.Add("/colour", "<html><body style=\"margin:0\"><input type=color " PAGE_FILL
                           " onchange=\"console.error('colour chosen')\" oninput=\"console.error('colour chosen')\">"
                           "</body></html>");
    ASSERT_TRUE(Load(QStringLiteral("/colour")));
    const auto asked = [&] { return LinesOf(QStringLiteral("/colour")).filter(QStringLiteral("colour picker refused")).size(); };
    ASSERT_TRUE(ClickUntil([&] { return asked() == 1; })) << Log();
    ASSERT_TRUE(WaitForPanel([this] { return DialogsLeft() == 0; })) << "the picker's dialog was left";
    EXPECT_TRUE(ClickUntil([&] { return asked() == 2; })) << "the page could not ask again\n" << Log();
    EXPECT_TRUE(WaitForPanel([this] { return DialogsLeft() == 0; })) << "the picker's dialog was left";
    EXPECT_FALSE(Logged(QStringLiteral("/colour"), QStringLiteral(": colour chosen"))) << Log();
    EXPECT_TRUE(watch_->Opened().isEmpty()) << watch_->Opened().join(QLatin1Char('\n')).toStdString();
}

// A page that asks the player to stay, once the player has used it: the
// panel goes to the next page all the same, without a window.
TEST_F(EnginePanelPage, APageThatAsksToStayHoldsNoMove)
{
    server_.Add("/stay", "<html><body style=\"margin:0\"><div " PAGE_FILL " onclick=\"console.error('clicked')\"></div>"
                         "<script>onbeforeunload = function (e) { e.preventDefault(); e.returnValue = 'stay';"
                         " return 'stay'; };</script></body></html>");
    ASSERT_TRUE(Load(QStringLiteral("/stay")));
    ASSERT_TRUE(ClickUntil([&] { return Logged(QStringLiteral("/stay"), QStringLiteral(": clicked")); })) << Log();
    EXPECT_TRUE(Load(QStringLiteral("/page"))) << "the page kept the panel\n" << Log();
    EXPECT_EQ(panel_->LocationURL(), server_.Url(QStringLiteral("/page")));
    EXPECT_TRUE(watch_->Opened().isEmpty()) << watch_->Opened().join(QLatin1Char('\n')).toStdString();
}

// A page that answers 401 with a Basic challenge asks for no password.
TEST_F(EnginePanelPage, APageThatAsksForAPasswordOpensNothing)
{
    server_.Add("/locked", "<html><body>locked</body></html>",
                "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"table\"\r\n"
                "Content-Type: text/html\r\n");
    EXPECT_TRUE(Load(QStringLiteral("/locked")));
    EXPECT_TRUE(watch_->Opened().isEmpty()) << watch_->Opened().join(QLatin1Char('\n')).toStdString();
}

// A page reaches web addresses and what it carries itself (data: and blob:
// addresses), not the program's own resources or local files.
TEST_F(EnginePanelPage, APageReachesOnlyTheWebAndWhatItCarries)
{
    // The program's pictures, as the client has them.
    ASSERT_TRUE(platform::LoadResData(201, QStringLiteral("GIF")).has_value());
    const QByteArray gif = QByteArray::fromBase64("R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7");
    server_.Add("/dot.gif", gif, "HTTP/1.1 200 OK\r\nContent-Type: image/gif\r\n");
    server_.Add("/reach",
                "<html><body><script>"
                "function probe(name, src) { var i = new Image();"
                " i.onload = function () { console.error(name + ' loaded'); };"
                " i.onerror = function () { console.error(name + ' refused'); }; i.src = src; }"
                "probe('program picture', 'qrc:/gif/201.gif');"
                "probe('local file', 'file:///etc/hostname');"
                "probe('web picture', '/dot.gif');"
                "probe('carried picture', 'data:image/gif;base64," +
                    gif.toBase64() +
                    "');"
                    "probe('made picture', URL.createObjectURL(new Blob([Uint8Array.from(atob('" +
                    gif.toBase64() +
                    "'), function (c) { return c.charCodeAt(0); })], {type: 'image/gif'})));"
                    "</script></body></html>");
    ASSERT_TRUE(Load(QStringLiteral("/reach")));
    for (const char* probe : {"program picture refused", "local file refused", "web picture loaded",
                              "carried picture loaded", "made picture loaded"}) {
        SCOPED_TRACE(probe);
        const QString line = QStringLiteral(": ") + QString::fromLatin1(probe);
        EXPECT_TRUE(WaitForPanel([&] { return Logged(QStringLiteral("/reach"), line); })) << Log();
    }
}

// A page that logs without end: the log holds a bounded part of it, says
// when the rest is only counted, and gives the count when the page goes.
TEST_F(EnginePanelPage, APageThatLogsWithoutEndPrintsABoundedPartAndCountsTheRest)
{
    server_.Add("/chatty", "<html><body><script>for (var i = 0; i < 500; ++i) console.error('line ' + i);"
                           "document.title = 'logged';</script></body></html>");
    ASSERT_TRUE(Load(QStringLiteral("/chatty")));
    // The page's title comes after its console lines, on the same way.
    ASSERT_TRUE(WaitForPanel([&] { return EngineViewOf(*panel_)->property("title") == QStringLiteral("logged"); }));
    const QString page = QStringLiteral("web page ") + server_.Url(QStringLiteral("/chatty"));
    const QStringList lines = log_.lines.filter(page);
    ASSERT_GE(lines.size(), 2) << Log();
    // Its first 20 lines, and the line that says the rest is only counted.
    EXPECT_EQ(lines.size(), 21) << "printed past its bound\n" << Log();
    const qsizetype shown = lines.size() - 1;
    for (qsizetype i = 0; i < shown; ++i)
        EXPECT_TRUE(lines[i].endsWith(QStringLiteral(": line %1").arg(i))) << lines[i].toStdString();
    EXPECT_EQ(lines.back(), page + QStringLiteral(": more lines of this page are only counted"));

    panel_->Empty();
    EXPECT_EQ(log_.lines.filter(page).size(), shown + 2);
    EXPECT_EQ(log_.lines.back(), page + QStringLiteral(": %1 lines not shown").arg(500 - shown));
}

namespace {

// A text of a page as the log writes it when it is longer than 500
// characters (of one byte each here): its first 500, and the bytes left out.
QString CutInTheLog(const QString& text)
{
    if (text.size() <= 500)
        return text;
    return text.left(500) + QStringLiteral("\u2026 (%1 more bytes)").arg(text.size() - 500);
}

// A page that writes more than its bound, 30 lines, in a way of its own.
// The lines end with " m0" to " m29", and the page's title becomes "done"
// after them.
struct PastTheBound {
    const char* name;
    // The page's address (its path and query).
    QByteArray path;
    const char* body;
};

const PastTheBound kPastTheBound[] = {
    // A script's boxes are lines of the page as its console's are.
    {"TheScriptsBoxes", "/boxes",
     "<script>for (var i = 0; i < 30; i += 3) { alert('m' + i); confirm('m' + (i + 1)); prompt('m' + (i + 2)); }"
     "document.title = 'done';</script>"},
    // The lines that say what was only counted name the page, cut as
    // every other text of it.
    {"ALongAddress", "/long?" + QByteArray(5000, 'q'),
     "<script>for (var i = 0; i < 30; ++i) console.error('m' + i); document.title = 'done';</script>"},
    // A frame inside the page is no new page of its own.
    {"AFrameAddedBetween", "/framed",
     "<script>for (var i = 0; i < 25; ++i) console.error('m' + i);"
     "var f = document.createElement('iframe'); f.src = '/page';"
     "f.onload = function () { for (var i = 25; i < 30; ++i) console.error('m' + i); document.title = 'done'; };"
     "document.body.appendChild(f);</script>"},
};

class EnginePanelPastTheBound : public EnginePanelPage, public ::testing::WithParamInterface<PastTheBound> {};

} // namespace

// Whatever way the page writes, the log holds its first 20 lines, then a
// line that says the rest is only counted, and the count when the page
// goes; every line, the counts' too, is short.
TEST_P(EnginePanelPastTheBound, PrintsItsFirstLinesAndCountsTheRest)
{
    const PastTheBound& page = GetParam();
    server_.Add(page.path, QByteArray("<html><body>") + page.body + "</body></html>");
    ASSERT_TRUE(Load(QString::fromLatin1(page.path))) << Log();
    ASSERT_TRUE(WaitForTitle(QStringLiteral("done"))) << Log();
    const QString where = QStringLiteral("web page ") + CutInTheLog(server_.Url(QString::fromLatin1(page.path)));
    panel_->Empty();

    const QStringList lines = log_.lines.filter(QStringLiteral("web page "));
    ASSERT_EQ(lines.size(), 22) << Log();
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(lines[i].endsWith(QStringLiteral(" m%1").arg(i))) << lines[i].toStdString();
    EXPECT_EQ(lines[20].toStdString(), (where + QStringLiteral(": more lines of this page are only counted")).toStdString());
    EXPECT_EQ(lines[21].toStdString(), (where + QStringLiteral(": 10 lines not shown")).toStdString());
    for (const QString& line : lines)
        EXPECT_LT(line.toUtf8().size(), 2000) << line.left(1200).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Ways, EnginePanelPastTheBound, ::testing::ValuesIn(kPastTheBound),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// How the panel comes to show a second page after a first one that used
// its lines, or stays on the first.
struct NextPage {
    const char* name;
    // What the first page's script does once it has logged.
    const char* then;
    // The table sends the panel to the second page.
    bool panelMovesOn;
    // Whether the second page is a page of its own (not the first one under
    // another address).
    bool newPage;
};

const NextPage kNextPage[] = {
    {"ThePanelMovesOn", "", true, true},
    {"ThePageMovesOn", "location.href = '/second';", false, true},
    {"ThePageMovesInsideItself",
     "history.pushState({}, '', '/second'); location.hash = 'x';"
     " for (var i = 0; i < 5; ++i) console.error('second ' + i); document.title = 'second';",
     false, false},
};

class EnginePanelNextPage : public EnginePanelPage, public ::testing::WithParamInterface<NextPage> {};

} // namespace

// Each page shown has a log bound of its own: a second page prints its own
// first lines, under its own address, after the first page's count. A page
// that only changes its address stays the page it was.
TEST_P(EnginePanelNextPage, PrintsItsOwnFirstLines)
{
    const NextPage& way = GetParam();
    server_.Add("/first", QByteArray("<html><body><script>for (var i = 0; i < 500; ++i) console.error('first ' + i);"
                                     "document.title = 'first';") +
                              way.then + "</script></body></html>");
    server_.Add("/second", "<html><body><script>for (var i = 0; i < 5; ++i) console.error('second ' + i);"
                           "document.title = 'second';</script></body></html>");
    panel_->Navigate(server_.Url(QStringLiteral("/first")));
    if (way.panelMovesOn) {
        // The panel moves on once the first page has loaded: the engine
        // tells no end of a page asked for while another one still loads
        // (it tells the end of the one it left instead).
        ASSERT_TRUE(WaitForPanel([&] { return ended_.contains(server_.Url(QStringLiteral("/first"))); }));
        ASSERT_TRUE(Load(QStringLiteral("/second")));
    }
    ASSERT_TRUE(WaitForTitle(QStringLiteral("second"))) << Log();

    const QString first = QStringLiteral("web page ") + server_.Url(QStringLiteral("/first")) + QLatin1Char(':');
    const QStringList firsts = LinesOf(QStringLiteral("/first"));
    const QStringList seconds = LinesOf(QStringLiteral("/second"));
    if (!way.newPage) {
        EXPECT_TRUE(firsts.filter(QStringLiteral(": second ")).isEmpty()) << "a bound of its own\n" << Log();
        EXPECT_TRUE(seconds.isEmpty()) << Log();
        return;
    }
    ASSERT_GE(firsts.size(), 3) << Log();
    EXPECT_EQ(firsts.back().toStdString(),
              (first + QStringLiteral(" %1 lines not shown").arg(500 - (firsts.size() - 2))).toStdString());
    QStringList expected;
    for (int i = 0; i < 5; ++i)
        expected << QStringLiteral("web page %1:1: second %2").arg(server_.Url(QStringLiteral("/second"))).arg(i);
    EXPECT_EQ(seconds.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString()) << Log();
    // The first page's count comes before the second page's lines.
    EXPECT_LT(log_.lines.indexOf(firsts.back()), log_.lines.indexOf(seconds.value(0))) << Log();
}

INSTANTIATE_TEST_SUITE_P(Ways, EnginePanelNextPage, ::testing::ValuesIn(kNextPage),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// How a page makes a new page of itself, again and again.
struct NewPages {
    const char* name;
    // What the page's script does to make the next one.
    const char* again;
};

const NewPages kNewPages[] = {
    {"Reloads", "location.reload();"},
    {"GoesToAJavascriptAddress", "location.href = \"javascript:'<script src=\\\"/again.js\\\"></script>'\";"},
};

class EnginePanelNewPages : public EnginePanelPage, public ::testing::WithParamInterface<NewPages> {};

} // namespace

// A page that makes new pages of itself writes a bounded part of their
// lines, whatever their number: at most 100 lines and two lines of counts
// between two pages the table sends the panel to; the rest is counted. The
// page the table sends the panel to next prints its own first lines.
TEST_P(EnginePanelNewPages, WriteABoundedPartTogether)
{
    // 12 pages of 25 lines each, the last titled "done".
    constexpr int kPages = 12;
    constexpr int kLinesEach = 25;
    server_.Add("/again.js",
                "var n = +(sessionStorage.getItem('n') || 0);"
                "for (var i = 0; i < " + QByteArray::number(kLinesEach) + "; ++i) console.error('page ' + n + ' line ' + i);"
                "if (n < " + QByteArray::number(kPages - 1) + ") { sessionStorage.setItem('n', n + 1); " +
                    GetParam().again + " } else { document.title = 'done'; }",
                "HTTP/1.1 200 OK\r\nContent-Type: text/javascript\r\n");
    server_.Add("/again", "<html><body><script src=\"/again.js\"></script></body></html>");
    server_.Add("/second", "<html><body><script>for (var i = 0; i < 5; ++i) console.error('second ' + i);"
                           "document.title = 'second';</script></body></html>");
    ASSERT_TRUE(Load(QStringLiteral("/again")));
    ASSERT_TRUE(WaitForTitle(QStringLiteral("done"))) << Log();
    ASSERT_TRUE(Load(QStringLiteral("/second")));
    ASSERT_TRUE(WaitForTitle(QStringLiteral("second"))) << Log();

    const QStringList seconds = LinesOf(QStringLiteral("/second"));
    ASSERT_FALSE(seconds.isEmpty()) << Log();
    const QStringList all = log_.lines.filter(QStringLiteral("web page "));
    const QStringList pages = all.mid(0, all.indexOf(seconds.front()));
    EXPECT_LE(pages.size(), 102) << Log();
    // The first page's own first lines are there, the last page's none.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(pages.filter(QRegularExpression(QStringLiteral(": page 0 line %1$").arg(i))).size(), 1) << i;
    EXPECT_TRUE(pages.filter(QStringLiteral(": page %1 line ").arg(kPages - 1)).isEmpty()) << Log();
    // Every line is written or counted.
    int written = 0;
    int counted = 0;
    const QRegularExpression count(QStringLiteral(": (\\d+) lines not shown$"));
    for (const QString& line : pages) {
        const QRegularExpressionMatch m = count.match(line);
        if (m.hasMatch())
            counted += m.captured(1).toInt();
        else if (line.contains(QStringLiteral(" line ")))
            ++written;
    }
    EXPECT_EQ(written + counted, kPages * kLinesEach) << Log();

    QStringList expected;
    for (int i = 0; i < 5; ++i)
        expected << QStringLiteral("web page %1:1: second %2").arg(server_.Url(QStringLiteral("/second"))).arg(i);
    EXPECT_EQ(seconds.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Ways, EnginePanelNewPages, ::testing::ValuesIn(kNewPages),
                         [](const auto& info) { return std::string(info.param.name); });

// Every text of a page in the log (its message, its script's address, the
// page's own address) is cut to its first 500 characters, with the bytes
// left out counted: a line of 5 MB writes a line of about 500 bytes.
TEST_F(EnginePanelPage, APagesLongTextsAreCutInTheLog)
{
    const QByteArray query = "?" + QByteArray(3000, 'q');
    const QByteArray path = "/long" + query;
    // A script the page carries itself, whose address is long.
    const QByteArray script = "data:text/javascript,console.error('carried');//" + QByteArray(2000, 's');
    server_.Add(path, "<html><body><script>console.error('x'.repeat(5000000));"
                      "alert('\\u6bd4'.repeat(1000));</script><script src=\"" +
                          script + "\"></script><script>document.title = 'done';</script></body></html>");
    ASSERT_TRUE(Load(QString::fromLatin1(path)));
    ASSERT_TRUE(WaitForTitle(QStringLiteral("done")));
    const QString address = server_.Url(QString::fromLatin1(path));
    const auto cut = [](const QString& text) {
        return text.left(500) + QStringLiteral("\u2026 (%1 more bytes)").arg(text.size() - 500);
    };
    const QStringList lines = log_.lines.filter(QStringLiteral("web page "));
    // A line as a failure shows it: its size and its start.
    const auto shown = [](const QString& line) { return std::to_string(line.size()) + ": " + line.left(1200).toStdString(); };
    ASSERT_EQ(lines.size(), 3);
    const QString expected[] = {
        QStringLiteral("web page %1:1: %2").arg(cut(address), cut(QString(5000000, QLatin1Char('x')))),
        QStringLiteral("web page %1: alert: %2").arg(cut(address), QString(500, QChar(0x6BD4))) +
            QStringLiteral("\u2026 (1500 more bytes)"),
        QStringLiteral("web page %1:1: carried").arg(cut(QString::fromLatin1(script))),
    };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(shown(lines[i]), shown(expected[i]));
        EXPECT_TRUE(lines[i] == expected[i]);
        EXPECT_LT(lines[i].toUtf8().size(), 3000);
    }
}

namespace {

// When the panel is let go: from inside a call of the engine, or while the
// page's script asks the player something, as a leave of the table would;
// or the panel itself goes inside a call of the engine, as it would with
// its window.
struct LetGo {
    const char* name;
    const char* path;
    enum When { InThePagesEnd, InAWaitInThePagesEnd, WhileTheScriptAsks, PanelGoesInThePagesEnd } when;
};

const LetGo kLetGo[] = {
    {"InThePagesEnd", "/page", LetGo::InThePagesEnd},
    {"InThePagesFailure", "/missing", LetGo::InThePagesEnd},
    {"InAWaitInThePagesEnd", "/page", LetGo::InAWaitInThePagesEnd},
    {"WhileTheScriptAsksAsThePageLoads", "/alert", LetGo::WhileTheScriptAsks},
    {"ThePanelGoesInThePagesEnd", "/page", LetGo::PanelGoesInThePagesEnd},
    {"ThePanelGoesInThePagesFailure", "/missing", LetGo::PanelGoesInThePagesEnd},
};

class EnginePanelLetGo : public EnginePanelPage, public ::testing::WithParamInterface<LetGo> {};

} // namespace

// The engine's view outlives the call it is inside, whoever else would
// delete it: it goes once the engine is done with it, nothing of the page is
// reported after, and the panel loads its next page.
TEST_P(EnginePanelLetGo, TheViewGoesOnceTheEngineIsDoneWithIt)
{
    const LetGo& way = GetParam();
    server_.Add("/alert", "<html><body><script>alert('at load');</script></body></html>");
    bool emptied = false;
    // The view, watched from inside the page's end: alive right after the
    // panel let it go.
    bool aliveAfter = false;
    const auto empty = [&] {
        if (emptied)
            return;
        emptied = true;
        const QPointer<QWidget> view = EngineViewOf(*panel_);
        if (way.when == LetGo::PanelGoesInThePagesEnd) {
            delete panel_;
            panel_ = nullptr;
            aliveAfter = !view.isNull();
            return;
        }
        if (way.when != LetGo::InAWaitInThePagesEnd) {
            panel_->Empty();
            aliveAfter = !view.isNull();
            return;
        }
        QEventLoop wait;
        QTimer::singleShot(0, [&] {
            panel_->Empty();
            aliveAfter = !view.isNull();
            QTimer::singleShot(50, &wait, &QEventLoop::quit);
        });
        wait.exec();
    };
    QList<QMetaObject::Connection> ends;
    if (way.when == LetGo::WhileTheScriptAsks) {
        // A box of the page's own is up while the table is left.
        watch_ = std::make_unique<WindowWatch>(empty);
    } else {
        ends << QObject::connect(panel_, &platform::WebPanel::DocumentComplete, empty)
             << QObject::connect(panel_, &platform::WebPanel::NavigateError, empty);
    }
    panel_->Navigate(server_.Url(QString::fromLatin1(way.path)));
    const QString asked = QStringLiteral(": alert: at load");
    ASSERT_TRUE(WaitForPanel([&] { return emptied || Logged(QStringLiteral("/alert"), asked); }));
    if (!emptied)
        empty();
    for (const QMetaObject::Connection& end : ends)
        QObject::disconnect(end);
    if (way.when == LetGo::WhileTheScriptAsks) {
        // Let go outside the engine's calls: it goes at once.
        EXPECT_EQ(LiveEngineViews(), 0);
    } else {
        EXPECT_TRUE(aliveAfter) << "the view went inside the engine's call";
    }
    if (way.when == LetGo::PanelGoesInThePagesEnd)
        MakePanel();
    EXPECT_TRUE(panel_->LocationURL().isEmpty());
    EXPECT_TRUE(WaitForPanel([&] { return LiveEngineViews() == 0; }));
    const qsizetype reported = ended_.size();

    EXPECT_TRUE(Load(QStringLiteral("/page")));
    EXPECT_EQ(ended_.mid(reported), QStringList{server_.Url(QStringLiteral("/page"))});
    EXPECT_NE(EngineViewOf(*panel_), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Ways, EnginePanelLetGo, ::testing::ValuesIn(kLetGo),
                         [](const auto& info) { return std::string(info.param.name); });

#undef PAGE_FILL
