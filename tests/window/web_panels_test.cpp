// The two web panels of the table window (on panels that load nothing) and
// the opening of web pages in the user's browser.
#include "window/web_panels.h"

#include "support/test_client.h"
#include "window/layout.h"
#include "window/main_form.h"

#include <QApplication>
#include <gtest/gtest.h>

using testing_support::FakeWebPanel;
using testing_support::TestClient;

namespace {

// Fixture for the panel tests. Default member initializers run before the constructor body, so f
// is bound to the form TestClient already holds before LayoutPlayControls creates the panels.
// first() and second() cast those panels to FakeWebPanel, so the test client must make fakes.
struct Panels : TestClient {
    Panels() { window::LayoutPlayControls(client); }
    FakeWebPanel& first() { return *static_cast<FakeWebPanel*>(client.MainForm->WebBrowser1); }
    FakeWebPanel& second() { return *static_cast<FakeWebPanel*>(client.MainForm->WebBrowser2); }
    window::MainForm& f = *client.MainForm;
};

// A loopback page; tests append "?next", "?seats" or ".gamead" to it when they need a second,
// distinct address.
const QString kPage = QStringLiteral("http://127.0.0.1:8080/ad.html");

} // namespace

TEST(WebPanels, MadeHiddenOnTheTablePicture)
{
    Panels t;
    // web.made records each panel the test client's factory built; the table window must build
    // exactly two.
    ASSERT_EQ(t.web.made.size(), 2u);
    EXPECT_EQ(t.f.WebBrowser1->objectName(), QStringLiteral("WebBrowser1"));
    EXPECT_EQ(t.f.WebBrowser2->objectName(), QStringLiteral("WebBrowser2"));
    EXPECT_EQ(t.f.WebBrowser1->parentWidget(), t.f.pic1);
    EXPECT_TRUE(t.f.WebBrowser1->isHidden());
    EXPECT_TRUE(t.f.WebBrowser2->isHidden());
}

// One layout case: scale goes to both ScaleX and ScaleY, bird is the expected float rectangle of
// the mascot, panel the expected integer geometry of the first panel.
struct LayoutCase {
    const char* name;
    float scale;
    QRectF bird;
    QRect panel;
};
// Lets gtest print a case by its name rather than as raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class PanelLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(PanelLayoutTest, FirstPanelLiesOverTheMascot)
{
    const LayoutCase& lc = GetParam();
    TestClient t;
    // The scale is set before LayoutPlayControls reads it, which is why this test builds a bare
    // TestClient instead of Panels, whose constructor lays out at the default scale.
    t.client.game.ScaleX = t.client.game.ScaleY = lc.scale;
    window::LayoutPlayControls(t.client);
    window::MainForm& f = *t.client.MainForm;
    EXPECT_TRUE(f.Bird.Visible);
    EXPECT_FLOAT_EQ(f.Bird.Left, static_cast<float>(lc.bird.x()));
    EXPECT_FLOAT_EQ(f.Bird.Top, static_cast<float>(lc.bird.y()));
    EXPECT_FLOAT_EQ(f.Bird.Width, static_cast<float>(lc.bird.width()));
    EXPECT_FLOAT_EQ(f.Bird.Height, static_cast<float>(lc.bird.height()));
    // The panel sits two pixels right and down of the mascot at the mascot's size: at full size
    // 936+2 and 680+2 give 938,682, with 82x80 unchanged.
    EXPECT_EQ(f.WebBrowser1->geometry(), lc.panel);
    EXPECT_TRUE(f.WebBrowser1->isHidden());
}

INSTANTIATE_TEST_SUITE_P(
    WebPanels, PanelLayoutTest,
    ::testing::Values(LayoutCase{"FullSize", 1.0f, {936, 680, 82, 80}, {938, 682, 82, 80}},
                      // 731.25 + 2 and 531.25 + 2 round to 733 and 533; 64.0625 and 62.5 round to 64 and 62.
                      LayoutCase{"SmallLayout", 0.78125f, {731.25, 531.25, 64.0625, 62.5}, {733, 533, 64, 62}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WebPanels, FirstPanelShowsOverTheMascotOnceItsPageIsIn)
{
    Panels t;
    // Moving the panel away first proves that completing the page places it over the mascot,
    // rather than the check passing on the position left by the layout.
    t.f.WebBrowser1->move(0, 0);
    ASSERT_TRUE(window::NavigateWebPanel(t.client, 1, kPage));
    ASSERT_EQ(t.first().loads, QList<QUrl>{QUrl(kPage)});
    EXPECT_TRUE(t.f.WebBrowser1->isHidden()) << "hidden while loading";
    // Complete makes the fake report that its page finished loading.
    t.first().Complete();
    EXPECT_FALSE(t.f.WebBrowser1->isHidden());
    EXPECT_EQ(t.f.WebBrowser1->pos(), QPoint(938, 682));
    // In front of the other windowed controls of the table picture.
    QWidget* top = nullptr;
    // The last widget in children() is the one raised to the top, so this finds the topmost child
    // of the table picture.
    for (QObject* child : t.f.pic1->children())
        if (auto* w = qobject_cast<QWidget*>(child))
            top = w;
    EXPECT_EQ(top, t.f.WebBrowser1);
}

TEST(WebPanels, AFailedFirstPanelStaysHiddenForGood)
{
    Panels t;
    ASSERT_TRUE(window::NavigateWebPanel(t.client, 1, kPage));
    t.first().Complete();
    ASSERT_FALSE(t.f.WebBrowser1->isHidden());
    // A second page of the already shown panel; its failure must hide the panel.
    ASSERT_TRUE(window::NavigateWebPanel(t.client, 1, kPage + QStringLiteral("?next")));
    t.first().Fail(404);
    EXPECT_TRUE(t.f.WebBrowser1->isHidden());
    // The first panel's failure is recorded as -1; the completion below shows that this flag keeps
    // the panel hidden.
    EXPECT_EQ(t.client.window.WebNavError, -1);
    // A later page of the same panel completes: the panel stays hidden.
    ASSERT_TRUE(window::NavigateWebPanel(t.client, 1, kPage));
    t.first().Complete();
    EXPECT_TRUE(t.f.WebBrowser1->isHidden());
}

// The panel put away for a new table (its state made new) was sent to no
// page there: the old table's page, finishing or failing late, neither
// shows nor counts against the next advertisement.
TEST(WebPanels, APageOfTheTableLeftEndsWithoutAWord)
{
    // Both endings run in one test, each with a fresh fixture.
    for (bool fails : {false, true}) {
        Panels t;
        ASSERT_TRUE(window::NavigateWebPanel(t.client, 1, kPage));
        window::HideWebPanel(t.client, 1);
        // Assigning through a base reference resets only the WindowAtTable part of client.window,
        // as a new table does, and leaves the rest of the client as it was.
        static_cast<window::WindowAtTable&>(t.client.window) = window::WindowAtTable{};
        if (fails)
            t.first().Fail(404);
        else
            t.first().Complete();
        EXPECT_TRUE(t.f.WebBrowser1->isHidden()) << "failed: " << fails;
        // The late ending left the failure flag at its reset value, so the next advertisement is
        // not blocked.
        EXPECT_EQ(t.client.window.WebNavError, 0) << "failed: " << fails;
        // The next table's advertisement shows.
        ASSERT_TRUE(window::NavigateWebPanel(t.client, 1, kPage + QStringLiteral("?next")));
        t.first().Complete();
        EXPECT_FALSE(t.f.WebBrowser1->isHidden()) << "failed: " << fails;
    }
}

// A new table's panels: both hidden, their pages stopped and emptied, the
// first panel's state as a table without an advertisement has it.
TEST(WebPanels, EmptiedPanelsHideAndHoldNoPage)
{
    Panels t;
    ASSERT_TRUE(window::NavigateWebPanel(t.client, 1, kPage));
    t.first().Complete();
    ASSERT_TRUE(window::NavigateWebPanel(t.client, 2, kPage + QStringLiteral("?seats")));
    ASSERT_FALSE(t.f.WebBrowser1->isHidden());
    ASSERT_FALSE(t.f.WebBrowser2->isHidden());

    window::EmptyWebPanels(t.client);
    for (FakeWebPanel* panel : {&t.first(), &t.second()}) {
        EXPECT_TRUE(panel->isHidden()) << panel->objectName().toStdString();
        // empties counts the fake's emptying calls, and each panel is emptied exactly once.
        EXPECT_EQ(panel->empties, 1) << panel->objectName().toStdString();
        EXPECT_TRUE(panel->LocationURL().isEmpty()) << panel->objectName().toStdString();
    }
    EXPECT_EQ(t.client.window.WebBrowser1Panel.Shown, 0);
    EXPECT_EQ(t.client.window.WebBrowser2Panel.Shown, 0);
}

TEST(WebPanels, SecondPanelHidesOnAnErrorOnly)
{
    Panels t;
    // Showing and navigating the widget directly skips NavigateWebPanel, so only the panel's own
    // reaction to an ending is tested.
    t.f.WebBrowser2->show();
    t.f.WebBrowser2->Navigate(kPage);
    t.second().Complete();
    EXPECT_FALSE(t.f.WebBrowser2->isHidden());
    // A failure code other than the 404 used elsewhere also hides the second panel.
    t.second().Fail(-105);
    EXPECT_TRUE(t.f.WebBrowser2->isHidden());
    EXPECT_EQ(t.client.window.WebNavError, 0) << "the first panel's flag is its own";
}

// How the seat-change show's page ends: failed while the show runs, failed
// once the next hand has ended the show, or loaded.
struct ShowPageEnd {
    const char* name;
    bool fails;
    // True when HideWebPanel ends the show before the page finishes or fails.
    bool showEndsFirst;
};
void PrintTo(const ShowPageEnd& c, std::ostream* os) { *os << c.name; }

class ShowPageEndTest : public ::testing::TestWithParam<ShowPageEnd> {};

// A second panel hidden for a failed page keeps nothing of it: the page is
// let go, so the next show's panel holds only its own page. A good page
// stays until the next one comes.
TEST_P(ShowPageEndTest, AFailedPageIsLetGoAndTheNextShowLoadsItsOwn)
{
    const ShowPageEnd& end = GetParam();
    Panels t;
    const QString show = kPage + QStringLiteral(".gamead");
    ASSERT_TRUE(window::NavigateWebPanel(t.client, 2, show));
    if (end.showEndsFirst)
        window::HideWebPanel(t.client, 2);
    if (end.fails)
        t.second().Fail(404);
    else
        t.second().Complete();
    // Only a page that loads while the show still runs leaves the panel visible.
    EXPECT_EQ(t.f.WebBrowser2->isHidden(), end.fails || end.showEndsFirst);
    // Only a failed page is emptied; a loaded one keeps its address.
    EXPECT_EQ(t.second().empties, end.fails ? 1 : 0);
    EXPECT_EQ(t.second().LocationURL().isEmpty(), end.fails);
    if (end.fails) {
        EXPECT_EQ(t.client.window.WebBrowser2Panel.Shown, 0);
    }

    // Navigating to the same address again still starts a new load, so loads holds the address
    // twice.
    ASSERT_TRUE(window::NavigateWebPanel(t.client, 2, show));
    EXPECT_FALSE(t.f.WebBrowser2->isHidden());
    EXPECT_EQ(t.second().loads, (QList<QUrl>{QUrl(show), QUrl(show)}));
    // The second navigation empties nothing, so the count left by the first ending stands.
    EXPECT_EQ(t.second().empties, end.fails ? 1 : 0) << "the next show's own page was let go";
    EXPECT_EQ(t.client.window.WebNavError, 0) << "the first panel's flag is its own";
}

INSTANTIATE_TEST_SUITE_P(WebPanels, ShowPageEndTest,
                         ::testing::Values(ShowPageEnd{"FailsDuringTheShow", true, false},
                                           ShowPageEnd{"FailsOnceTheShowEnded", true, true},
                                           ShowPageEnd{"Loads", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct AddressCase {
    const char* name;
    QString address;
    bool web;
};
void PrintTo(const AddressCase& c, std::ostream* os) { *os << c.name; }

// Only http and https addresses with a host count as web addresses, whatever the case of the
// scheme and with blanks around them; every other scheme, bare names and the empty string are
// refused.
const AddressCase kAddresses[] = {
    {"Http", QStringLiteral("http://pay.example.com/charge?user=alice&sign=0a1b"), true},
    {"Https", QStringLiteral("https://example.com/vip"), true},
    {"HttpsUpperCaseScheme", QStringLiteral("HTTPS://example.com/"), true},
    {"Loopback", QStringLiteral("http://127.0.0.1:8080/a.html"), true},
    {"BlanksAround", QStringLiteral("  http://example.com/  "), true},
    {"File", QStringLiteral("file:///etc/passwd"), false},
    {"Ftp", QStringLiteral("ftp://example.com/a"), false},
    {"Script", QStringLiteral("javascript:alert(1)"), false},
    {"NoScheme", QStringLiteral("www.example.com"), false},
    {"LocalName", QStringLiteral("show.gamead"), false},
    {"NoHost", QStringLiteral("http://"), false},
    {"CommandLine", QStringLiteral("cmd.exe /c calc"), false},
    {"Empty", QString(), false},
};

class WebAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(WebAddressTest, OnlyWebAddressesOpenInTheBrowser)
{
    const AddressCase& ac = GetParam();
    TestClient t;
    // OpenWebPage reports whether the address went to the desktop shell; the fake shell records
    // each address it was given in opened.
    EXPECT_EQ(window::OpenWebPage(t.client, ac.address), ac.web);
    if (ac.web) {
        ASSERT_EQ(t.shell.opened.size(), 1);
        // The shell gets the address with its surrounding blanks removed.
        EXPECT_EQ(t.shell.opened.front(), QUrl(ac.address.trimmed()));
    } else {
        EXPECT_TRUE(t.shell.opened.isEmpty());
    }
}

TEST_P(WebAddressTest, OnlyWebAddressesLoadInAPanel)
{
    const AddressCase& ac = GetParam();
    Panels t;
    int errors = 0;
    // Counts NavigateError signals so the test can tell when a refusal is reported.
    QObject::connect(t.f.WebBrowser2, &platform::WebPanel::NavigateError, [&errors] { ++errors; });
    t.f.WebBrowser2->show();
    t.f.WebBrowser2->Navigate(ac.address);
    EXPECT_EQ(t.second().loads.size(), ac.web ? 1 : 0);
    EXPECT_EQ(errors, 0) << "a refused address fails from the event loop, not inside Navigate";
    // Runs the event loop once so that the queued failure of a refused address is delivered.
    QApplication::processEvents();
    EXPECT_EQ(errors, ac.web ? 0 : 1);
    // A refused address hides the panel through that failure, just as a failed load does.
    EXPECT_EQ(t.f.WebBrowser2->isHidden(), !ac.web);
}

INSTANTIATE_TEST_SUITE_P(WebPanels, WebAddressTest, ::testing::ValuesIn(kAddresses),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OpenWebPage, ReportsADesktopThatCannotOpenTheAddress)
{
    TestClient t;
    // The fake shell now refuses every address it is given.
    t.shell.opens = false;
    EXPECT_FALSE(window::OpenWebPage(t.client, QStringLiteral("https://example.com/")));
    // OpenWebPage returns false after one refused attempt and tries nothing else.
    EXPECT_EQ(t.shell.opened.size(), 1) << "asked once, no second way";
}
