// The real web panels: the browser-engine module, loaded with a panel's first
// address, and a page served by the test on 127.0.0.1, under the offscreen
// platform and (the WebPanelsOnAnXServer run) on a virtual X server. The
// engine starts once per test program run, so the tests that start it are
// few. A module that is missing or broken fails the pages. Like the program,
// the test program makes no shared OpenGL context of its own: the panel makes
// it before it loads the engine.
#include "platform/web_panel_module.h"

#include "app/client.h"
#include "core/lobby.h"
#include "core/rings.h"
#include "core/scheduler.h"
#include "session/startup.h"
#include "support/engine_pages.h"
#include "support/fake_prop_plugin.h"
#include "support/fakes.h"
#include "support/frame_builder.h"
#include "support/panel_fakes.h"
#include "support/test_client.h"
#include "window/layout.h"
#include "window/main_form.h"
#include "window/pictures.h"
#include "window/web_panels.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QSet>
#include <QOpenGLContext>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QWindow>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace testing_support;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Whether the process has loaded the library file at path.
bool ProcessHasLoaded(const QString& path)
{
    void* handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_LAZY | RTLD_NOLOAD);
    if (handle)
        ::dlclose(handle);
    return handle != nullptr;
}

// A client like the tests' own, with the real web panels.
struct EngineClient {
    FakeClock clock;
    RecordingProcess process;
    RecordingDialogs dialogs;
    FakeTcpLink tcp;
    FakeLobbyLink lobby;
    platform::InstanceLock instance{TestClient::UniqueLockName()};
    RecordingSoundDevice sound;
    platform::ModuleWebPanels web{QStringLiteral(MJ_WEBENGINE_MODULE)};
    RecordingShell shell;
    FakeUdpLink udp;
    FakePropPluginLoader plugins;
    Client client{{clock, process, dialogs, tcp, lobby, instance, sound, web, shell, udp, plugins}};
};

class EnginePanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (kSanitized)
            GTEST_SKIP() << "the browser engine's own code trips AddressSanitizer";
        // As root the engine runs only without its sandbox.
        if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    }
};

} // namespace

TEST_F(EnginePanelTest, FirstPanelShowsALoadedPageAndHidesOnAnError)
{
    PageServer server;
    EngineClient t;
    window::LayoutPlayControls(t.client);
    window::MainForm& f = *t.client.MainForm;
    f.show();
    platform::WebPanel& panel = *f.WebBrowser1;
    ASSERT_TRUE(panel.isHidden());
    EXPECT_EQ(EngineViewOf(panel), nullptr) << "no engine before the first page";

    ASSERT_TRUE(window::NavigateWebPanel(t.client, 1, server.Url(QStringLiteral("/page"))));
    ASSERT_TRUE(WaitForPanel([&] { return !panel.isHidden(); })) << "the page did not load";
    // The engine draws through the shared context the panel made for it; on
    // a window system with OpenGL it is a working one.
    ASSERT_NE(QOpenGLContext::globalShareContext(), nullptr);
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        EXPECT_TRUE(QOpenGLContext::globalShareContext()->isValid());
    }
    EXPECT_EQ(panel.pos(), QPoint(938, 682));
    EXPECT_EQ(panel.LocationURL(), server.Url(QStringLiteral("/page")));
    QWidget* view = EngineViewOf(panel);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->contextMenuPolicy(), Qt::NoContextMenu);
    EXPECT_EQ(view->size(), panel.size());
    // The view paints as the table's other controls do: the table window is
    // composed as a window without web content is (a window that holds a
    // widget drawn into a texture is composed through OpenGL, on an X
    // server).
    EXPECT_EQ(f.windowHandle()->surfaceType(), QSurface::RasterSurface);

    ASSERT_TRUE(window::NavigateWebPanel(t.client, 1, server.Url(QStringLiteral("/missing"))));
    ASSERT_TRUE(WaitForPanel([&] { return t.client.window.WebNavError != 0; })) << "no error for a missing page";
    EXPECT_TRUE(panel.isHidden());
}

// The old table's page goes with its table. A page that goes on by itself
// (here it loads itself again and again) makes no more requests once the
// lobby has sent the client to a new table, while another page of the same
// kind makes several.
TEST_F(EnginePanelTest, TheOldTablesPageMakesNoRequestsAtTheNewTable)
{
    PageServer server;
    EngineClient t;
    t.lobby.title = QStringLiteral("Olvenhall");
    t.client.core.LobbyTitle = t.lobby.title;
    window::InitPicIds(t.client);
    ASSERT_TRUE(session::Form_Load(t.client, QStringLiteral("alice$key$127.0.0.1$7000$本地$0$$0$$$1$Olvenhall$Table 1$0$0$"),
                                   QSize(1280, 1024)));
    window::MainForm& f = *t.client.MainForm;
    f.show();
    // The old table's advertisement, as its login reply names it.
    ASSERT_TRUE(window::NavigateWebPanel(t.client, 1, server.Url(QStringLiteral("/reload?old"))));
    ASSERT_TRUE(WaitForPanel([&] { return server.Requests("/reload?old") >= 2; })) << "the page did not reload";

    t.lobby.Send(core::LobbyMsgConnect);
    EXPECT_TRUE(f.WebBrowser1->isHidden());
    EXPECT_TRUE(f.WebBrowser1->LocationURL().isEmpty());
    EXPECT_EQ(EngineViewOf(*f.WebBrowser1), nullptr);
    // A request already on its way when the page stopped has come once the
    // other page has made its first.
    ASSERT_TRUE(window::NavigateWebPanel(t.client, 2, server.Url(QStringLiteral("/reload?other"))));
    ASSERT_TRUE(WaitForPanel([&] { return server.Requests("/reload?other") >= 1; }));
    const int moved = server.Requests("/reload?old");
    ASSERT_TRUE(WaitForPanel([&] { return server.Requests("/reload?other") >= 10; }));
    EXPECT_EQ(server.Requests("/reload?old"), moved) << "the old table's page went on at the new table";
}

// A page's console errors reach the log with the page's control characters
// escaped.
TEST_F(EnginePanelTest, APagesConsoleMessageIsLoggedWithItsControlCharactersEscaped)
{
    PageServer server;
    EngineClient t;
    window::LayoutPlayControls(t.client);
    window::MainForm& f = *t.client.MainForm;
    f.show();
    const WarningLog log;
    f.WebBrowser1->Navigate(server.Url(QStringLiteral("/console")));
    const auto logged = [&] { return log.lines.filter(QStringLiteral("web page ")); };
    ASSERT_TRUE(WaitForPanel([&] { return !logged().isEmpty(); })) << log.lines.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(logged()[0].endsWith(QStringLiteral(": red\\x1b[31m\\x09tab\\x0d\\x0aline"))) << logged()[0].toStdString();
}

TEST_F(EnginePanelTest, SecondPanelHidesWhenTheServerIsNotThere)
{
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    EngineClient t;
    window::MainForm& f = *t.client.MainForm;
    f.show();
    platform::WebPanel& panel = *f.WebBrowser2;
    int errors = 0;
    int status = 0;
    QObject::connect(&panel, &platform::WebPanel::NavigateError, [&](const QString&, int code) {
        ++errors;
        status = code;
    });
    panel.show();
    panel.Navigate(QStringLiteral("http://127.0.0.1:%1/show.html").arg(closedPort));
    ASSERT_TRUE(WaitForPanel([&] { return errors > 0; })) << "no error for a refused connection";
    EXPECT_LT(status, 0) << "a network error";
    EXPECT_TRUE(panel.isHidden());
}

namespace {

// The first show's page: how it ends, and the colour it paints while it
// shows (none for the engine's own error page).
struct LastShow {
    const char* name;
    PageServer::Reply answer;
    // Its end is told (it failed or loaded); otherwise it never finishes.
    bool ends;
    QRgb colour;
    // The next show keeps it in the panel until its own page comes.
    bool stays;
};
void PrintTo(const LastShow& c, std::ostream* os) { *os << c.name; }

const QByteArray kNotFound = "HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\n";
const QByteArray kRedBody = "<html><body style=\"background:#ff0000\">gone</body></html>";
const QByteArray kBlueBody = "<html><body style=\"background:#0000ff\"></body></html>";

const LastShow kLastShows[] = {
    {"NotFound", {PageServer::Way::Whole, kNotFound, kRedBody}, true, qRgb(255, 0, 0), false},
    {"Reset", {PageServer::Way::Reset, {}, {}}, true, 0, false},
    // Still loading when the next show asks: the engine never tells its
    // failure, nor the next page's start.
    {"NotFoundStillLoading", {PageServer::Way::Unfinished, kNotFound, kRedBody}, false, qRgb(255, 0, 0), false},
    {"GoodPage", {PageServer::Way::Whole, "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n", kBlueBody}, true,
     qRgb(0, 0, 255), true},
};

class EnginePanelSeatChange : public EnginePanelTest, public ::testing::WithParamInterface<LastShow> {};

// The colours a widget shows, drawn as it stands.
QSet<QRgb> ColoursOf(QWidget& w)
{
    const QImage picture = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            colours.insert(picture.pixel(x, y));
    return colours;
}

} // namespace

// Two seat-change shows at one table, their page at the same address: the
// first show's page ends as the row says, the next show's never answers.
// A panel hidden for a failed page holds nothing of it, and the next show's
// panel shows nothing of it (its body, or the engine's error page) while
// its own page loads, also when the engine never told the failure; a good
// page stays until the next one comes.
TEST_P(EnginePanelSeatChange, TheNextShowShowsNothingOfAFailedPage)
{
    const LastShow& last = GetParam();
    PageServer server;
    server.AddInTurn("/ad.gamead", {last.answer, {PageServer::Way::Never, {}, {}}});
    EngineClient t;
    Client& c = t.client;
    session::SizeWindow(c, QSize(1024, 768));
    window::LayoutTableControls(c);
    window::LayoutPlayControls(c);
    window::MainForm& f = *c.MainForm;
    f.show();
    for (int v = 0; v < 4; ++v)
        c.game.Players[static_cast<std::size_t>(v)].SeatBit = static_cast<uint8_t>(1 << ((4 - v) & 3));
    t.tcp.state = platform::TcpLink::Connected;
    c.core.LoginFrameSent = protocol::CmdLogin;
    c.window.GameAdFile = server.Url(QStringLiteral("/ad.gamead"));
    const auto deliver = [&c](const protocol::GameFrame& frame) {
        core::RecvRingAppend(c, frame.data(), protocol::kFrameSize);
        for (int i = 0; i < 8 && c.core.RecvRing.HasFrame(); ++i)
            core::TimerBong_Timer(c);
    };
    platform::WebPanel& panel = *f.WebBrowser2;
    bool ended = false;
    QObject::connect(&panel, &platform::WebPanel::DocumentComplete, [&ended] { ended = true; });
    QObject::connect(&panel, &platform::WebPanel::NavigateError, [&ended] { ended = true; });

    // The first show, to the end of its page; a page that shows in the end
    // (a good one, one that never ends), until it shows.
    deliver(TableStatusFrame(0, 0, 0, 1));
    ASSERT_TRUE(panel.isVisible());
    const QPointer<QWidget> firstView = EngineViewOf(panel);
    ASSERT_TRUE(WaitForPanel([&] {
        if (last.ends && !ended)
            return false;
        return (last.ends && !last.stays) || ColoursOf(panel).contains(last.colour);
    })) << "the first show's page did not end";
    if (last.ends && !last.stays) {
        EXPECT_TRUE(panel.isHidden()) << "a failed page hides the panel";
        EXPECT_EQ(EngineViewOf(panel), nullptr) << "the hidden panel holds the failed page";
    }
    // The next hand ends the show; the one after it has the next show.
    deliver(TableStatusFrame(2, 1));
    ASSERT_TRUE(panel.isHidden());
    deliver(TableStatusFrame(0, 0, 0, 1));
    ASSERT_TRUE(panel.isVisible());
    ASSERT_TRUE(WaitForPanel([&] { return server.Requests("/ad.gamead") == 2; })) << "the next show asked nothing";

    EXPECT_EQ(EngineViewOf(panel) == firstView, last.stays) << "the next show is in the first show's view";
    const QSet<QRgb> colours = ColoursOf(panel);
    if (last.stays) {
        EXPECT_TRUE(colours.contains(last.colour)) << "the good page did not stay";
    } else {
        EXPECT_EQ(colours.size(), 1) << "the panel shows a page";
        EXPECT_FALSE(colours.contains(last.colour)) << "the panel shows the failed page";
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, EnginePanelSeatChange, ::testing::ValuesIn(kLastShows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EnginePanel, AsRootWithTheSandboxOnAPanelFailsItsPagesInsteadOfEndingTheProcess)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root starts the engine without its sandbox";
    const QByteArray saved = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    QWidget parent;
    platform::ModuleWebPanels panels(QStringLiteral(MJ_WEBENGINE_MODULE));
    platform::WebPanel& panel = *panels.Create(&parent, QStringLiteral("WebBrowser1"));
    int errors = 0;
    QObject::connect(&panel, &platform::WebPanel::NavigateError, [&] { ++errors; });
    panel.Navigate(QStringLiteral("http://127.0.0.1:9/page"));
    EXPECT_EQ(errors, 0);
    EXPECT_TRUE(WaitForPanel([&] { return errors == 1; }, 30000));
    EXPECT_EQ(EngineViewOf(panel), nullptr);
    if (!saved.isEmpty())
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", saved);
}

TEST_F(EnginePanelTest, TheEngineModuleIsLoadedWithTheFirstAddressAndNotBefore)
{
    PageServer server;
    // A copy of the module of its own, so that no other test has loaded it.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString module = platform::WebEngineModulePath(folder.path());
    ASSERT_TRUE(QFile::copy(QStringLiteral(MJ_WEBENGINE_MODULE), module));
    platform::ModuleWebPanels panels(module);
    QWidget window;
    window.resize(400, 300);
    platform::WebPanel& panel = *panels.Create(&window, QStringLiteral("WebBrowser1"));
    panel.setGeometry(10, 10, 82, 80);
    panel.show();
    window.show();
    int completed = 0;
    QObject::connect(&panel, &platform::WebPanel::DocumentComplete, [&] { ++completed; });

    // Shown, painted and given an address that is refused: still no engine,
    // and no OpenGL unless another test has loaded the engine before.
    const bool engineRanBefore = QOpenGLContext::globalShareContext() != nullptr;
    int refused = 0;
    QObject::connect(&panel, &platform::WebPanel::NavigateError, [&] { ++refused; });
    panel.Navigate(QStringLiteral("file:///etc/hostname"));
    ASSERT_TRUE(WaitForPanel([&] { return refused == 1; }, 10000));
    EXPECT_FALSE(panels.Module().IsLoaded());
    EXPECT_FALSE(ProcessHasLoaded(module));
    EXPECT_EQ(EngineViewOf(panel), nullptr);
    EXPECT_EQ(QOpenGLContext::globalShareContext() != nullptr, engineRanBefore);

    panel.Navigate(server.Url(QStringLiteral("/page")));
    EXPECT_TRUE(panels.Module().IsLoaded());
    EXPECT_TRUE(ProcessHasLoaded(module));
    EXPECT_NE(QOpenGLContext::globalShareContext(), nullptr);
    ASSERT_TRUE(WaitForPanel([&] { return completed == 1; })) << "the page did not load";
    EXPECT_EQ(panel.LocationURL(), server.Url(QStringLiteral("/page")));
    QWidget* view = EngineViewOf(panel);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->geometry(), panel.rect());
    // The view follows the panel's size.
    panel.resize(200, 120);
    EXPECT_EQ(view->geometry(), QRect(0, 0, 200, 120));
}

// Every page of a panel whose module cannot be used fails the way a page
// that cannot be reached fails, from the event loop; the panel stays empty
// and the reason is logged once.
TEST(ModuleWebPanel, WithoutAUsableModuleEveryPageFailsAndTheReasonIsLoggedOnce)
{
    struct Case {
        const char* name;
        std::function<void(const QString& path)> make;
        const char* logged;
    };
    const Case cases[] = {
        {"missing", [](const QString&) {}, "no browser engine module at"},
        {"not a library",
         [](const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("not a library");
         },
         "web panels stay empty: "},
        {"a library without the factory",
         [](const QString& path) {
             ASSERT_TRUE(QFile::copy(QStringLiteral(MJ_TEST_PLUGIN_FOLDER "/plugin/tools/Tamsel.so"), path));
         },
         "has no mj_create_web_engine_view"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString module = platform::WebEngineModulePath(folder.path());
        c.make(module);
        WarningLog log;
        platform::ModuleWebPanels panels(module);
        QWidget window;
        platform::WebPanel& panel = *panels.Create(&window, QStringLiteral("WebBrowser2"));
        QList<QPair<QString, int>> errors;
        QObject::connect(&panel, &platform::WebPanel::NavigateError,
                         [&](const QString& url, int status) { errors.append({url, status}); });
        window.show();
        panel.show();

        const QString first = QStringLiteral("http://127.0.0.1:9/show.html");
        panel.Navigate(first);
        EXPECT_TRUE(errors.isEmpty()) << "reported from the event loop, as a page is";
        ASSERT_TRUE(WaitForPanel([&] { return errors.size() == 1; }, 30000));
        EXPECT_EQ(errors[0], qMakePair(first, -1));
        EXPECT_EQ(panel.LocationURL(), first);

        const QString second = QStringLiteral("https://example.invalid/ad.html");
        panel.Navigate(second);
        ASSERT_TRUE(WaitForPanel([&] { return errors.size() == 2; }, 30000));
        EXPECT_EQ(errors[1], qMakePair(second, -1));
        EXPECT_FALSE(panels.Module().IsLoaded());
        EXPECT_EQ(EngineViewOf(panel), nullptr);
        ASSERT_EQ(log.lines.size(), 1) << log.lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(log.lines[0].contains(QLatin1String(c.logged))) << log.lines[0].toStdString();
    }
}

TEST(ModuleWebPanel, ModuleLiesBesideTheProgram)
{
    EXPECT_EQ(platform::WebEngineModulePath(QStringLiteral("/opt/mj")), QStringLiteral("/opt/mj/mjclient_webengine.so"));
}
