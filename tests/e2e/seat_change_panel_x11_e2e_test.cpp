// The panel under the seat-change show, on a real X server: the built client
// runs on Qt's X11 platform against an Xvfb screen of the test's own, at the
// table server with its sample page, which shows the players the seat-change
// show after every hand (--seat-change 1) and answers the show's address in
// turn (--ad-answers): the first show's page, then one that never answers.
// The player plays at the table without a click (its turns and its ready go
// when its countdowns run out). Through each show the table window's own
// pixels are read, until the server has the player's ready (the show stays
// up until the next hand's start, which comes after it): a panel whose page
// failed hides at the first show and shows an empty panel at the second,
// never the red 404 page; a good page of the first show stays at the second
// while the second's page never answers.
//
// MJ_TEST_CLIENT, when set, names the client program to run instead of the
// build's: a way to see the rows fail on an older build.
#include "support/case_name.h"
#include "support/processes.h"
#include "screen_client.h"
#include "x_screen.h"

#include "window/main_form.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

using namespace testing_support;

namespace seat_change_panel {
namespace {

// What the panel under the show looks like in the table window's picture.
enum class Look {
    Hidden,      // the table shows there: no page, no empty panel
    Empty,       // an empty panel: white
    Page,        // the sample page (its yellow ground)
    FailedPage,  // the table server's red 404 page
};

const char* NameOf(Look look)
{
    switch (look) {
    case Look::Hidden: return "hidden";
    case Look::Empty: return "empty";
    case Look::Page: return "the page";
    case Look::FailedPage: return "the 404 page";
    }
    return "?";
}

// The panel's share of each colour that tells a look: the sample page's
// ground (#f6d365), the 404 page's (#c00020) and an empty panel's white.
struct PanelColours {
    double page = 0, failed = 0, white = 0;

    Look Seen() const
    {
        if (failed > 0.01)
            return Look::FailedPage;
        if (page > 0.5)
            return Look::Page;
        if (white > 0.9)
            return Look::Empty;
        return Look::Hidden;
    }
    std::string Described() const
    {
        return "page ground " + std::to_string(page) + ", 404 red " + std::to_string(failed) + ", white " +
               std::to_string(white);
    }
};

PanelColours ColoursIn(const QImage& picture, const QRect& panel)
{
    PanelColours c;
    const QRect r = panel.intersected(picture.rect());
    if (r.isEmpty())
        return c;
    const auto near = [](QColor a, int red, int green, int blue) {
        return std::abs(a.red() - red) <= 24 && std::abs(a.green() - green) <= 24 && std::abs(a.blue() - blue) <= 24;
    };
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor p = picture.pixelColor(x, y);
            c.page += near(p, 0xf6, 0xd3, 0x65);
            c.failed += near(p, 0xc0, 0x00, 0x20);
            c.white += p.red() >= 245 && p.green() >= 245 && p.blue() >= 245;
        }
    const double all = static_cast<double>(r.width()) * r.height();
    c.page /= all;
    c.failed /= all;
    c.white /= all;
    return c;
}

// Where the panel under the show lies in the table window, from the client's
// own layout at 1024 x 768: under the show's strip, as wide and twice as high.
QRect PanelInTheWindow()
{
    TableClient probe;
    LayOutForScreen(probe);
    const platform::GraphicControl& strip = probe.f.ImgShuffle;
    return QRect(QPoint(static_cast<int>(strip.Left), static_cast<int>(strip.Top + strip.Height)),
                 QSize(static_cast<int>(strip.Width), static_cast<int>(2 * strip.Height)))
        .translated(probe.f.pic1->pos());
}

const QString kTableTitle = QStringLiteral("Brannoch");
const QString kShow = QStringLiteral("^NOTE seat=- seat-change show$");
const QString kShowsPage = QStringLiteral("^NOTE seat=- http GET /ad\\.html\\.gamead answered ");
const QString kOwnReady = QStringLiteral("^IN seat=0 kind=16 .* ready");

struct SeatChangePanelCase {
    const char* name;
    const char* answers; // --ad-answers: the first show's page, then the second's
    Look first, second;  // the panel at the end of each show
};

// A failing row names its case.
void PrintTo(const SeatChangePanelCase& row, std::ostream* out) { *out << row.name; }

class SeatChangePanelOnX11 : public testing::TestWithParam<SeatChangePanelCase> {};

TEST_P(SeatChangePanelOnX11, APanelKeepsOnlyAGoodPageOfTheLastShow)
{
#if defined(__SANITIZE_ADDRESS__)
    // The client under test is built as this program is.
    GTEST_SKIP() << "the browser engine's own code trips AddressSanitizer";
#endif
    const SeatChangePanelCase& row = GetParam();
    const QRect panel = PanelInTheWindow();
    XScreen screen;
    ASSERT_TRUE(screen.Start(QSize(1024, 768), 30000)) << screen.Lines();
    ASSERT_TRUE(screen.KeepWindowContents()) << "the screen keeps no window's contents";

    const QString page = QFileInfo(QStringLiteral(TABLESERVER_MATCH_INFO)).dir().filePath(QStringLiteral("ad.html"));
    // Short hands (drawn after one turn's draw) with the show after each;
    // the player's turn goes when its two-second countdown runs out.
    Program server(QStringLiteral(MJ_TABLESERVER_PROGRAM),
                   {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--seed"), QStringLiteral("7"),
                    QStringLiteral("--ad"), page, QStringLiteral("--ad-answers"), QString::fromLatin1(row.answers),
                    QStringLiteral("--seat-change"), QStringLiteral("1"), QStringLiteral("--hand-draws"),
                    QStringLiteral("1"), QStringLiteral("--robot-wait"), QStringLiteral("0"),
                    QStringLiteral("--robot-delay"), QStringLiteral("0"), QStringLiteral("--countdown"),
                    QStringLiteral("2"), QStringLiteral("--trace")},
                   QProcessEnvironment::systemEnvironment());
    const QString port = TableServerPort(server);
    ASSERT_FALSE(port.isEmpty()) << LastLines(server);

    QTemporaryDir runtime;
    QProcessEnvironment env = screen.OnThisScreen(IsolatedEnvironment(runtime));
    // As root the engine runs only without its sandbox.
    if (geteuid() == 0 && !env.contains(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS")))
        env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--no-sandbox --disable-gpu"));
    const std::unique_ptr<Program> lobbyRun = LobbyWithAlice(port, false, env);
    Program& lobby = *lobbyRun;
    const auto tail = [&] {
        return LastLines(server, 30) + "\n--- lobby and client:\n" + LastLines(lobby, 30);
    };
    const auto lineFrom = [&](const QString& pattern, int from) {
        return LineIndex(server.Lines(), QRegularExpression(pattern), from);
    };

    QTemporaryDir kept;
    kept.setAutoRemove(false);
    bool keep = false;
    // Reads the panel through show `n` (1 or 2), from the client's request
    // for its page until the server has the player's ready: what it showed
    // last, and whether it ever showed the 404 page.
    const auto throughTheShow = [&](int n, int from, Look& last, bool& failedSeen) -> int {
        int show = -1, request = -1, ready = -1;
        const bool came = WaitWhileTheClientRuns(
            lobby,
            [&] {
                return (show = lineFrom(kShow, from)) >= 0 && (request = lineFrom(kShowsPage, show)) >= 0;
            },
            120000);
        EXPECT_TRUE(came) << "show " << n << " or its page's request did not come\n" << tail();
        if (!came)
            return -1;
        std::optional<QImage> lastPicture;
        PanelColours lastColours;
        failedSeen = false;
        QElapsedTimer looked;
        WaitWhileTheClientRuns(
            lobby,
            [&] {
                // A look every tenth of a second is enough, and leaves the
                // client the machine.
                std::optional<QImage> picture;
                if (!looked.isValid() || looked.elapsed() >= 100) {
                    looked.start();
                    picture = screen.WindowPicture(kTableTitle);
                }
                // The picture counts when the show was still up as it was
                // taken: the server did not have the ready yet.
                if ((ready = lineFrom(kOwnReady, request)) >= 0)
                    return true;
                if (picture) {
                    lastPicture = picture;
                    lastColours = ColoursIn(*picture, panel);
                    failedSeen = failedSeen || lastColours.Seen() == Look::FailedPage;
                }
                return false;
            },
            120000);
        EXPECT_GE(ready, 0) << "the player's ready after show " << n << " did not come\n" << tail();
        EXPECT_TRUE(lastPicture.has_value()) << "no picture of the table window during show " << n;
        last = lastPicture ? lastColours.Seen() : Look::Hidden;
        if (lastPicture && (last != (n == 1 ? row.first : row.second) || (n == 2 && failedSeen))) {
            keep = true;
            std::printf("show %d: %s (%s); the table window: %s\n", n, NameOf(last), lastColours.Described().c_str(),
                        qPrintable(SavePicture(kept.path(), QStringLiteral("show%1").arg(n), *lastPicture)));
        }
        return ready;
    };

    Look first = Look::Hidden, second = Look::Hidden;
    bool failedAtFirst = false, failedAtSecond = false;
    const int afterFirst = throughTheShow(1, 0, first, failedAtFirst);
    ASSERT_GE(afterFirst, 0);
    EXPECT_EQ(NameOf(first), std::string(NameOf(row.first))) << "the panel at the end of show 1";
    ASSERT_GE(throughTheShow(2, afterFirst, second, failedAtSecond), 0);
    EXPECT_EQ(NameOf(second), std::string(NameOf(row.second))) << "the panel at the end of show 2";
    EXPECT_FALSE(failedAtSecond) << "show 2's panel showed show 1's 404 page";
    EXPECT_LT(LineIndex(lobby.Lines(), ClientFailure()), 0) << tail();
    if (!keep)
        kept.remove();

    lobby.Write("quit\n");
    lobby.WaitForExit(10000);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SeatChangePanelOnX11,
    testing::Values(
        // Show 1's page fails (hidden); show 2's never answers: its panel
        // stays empty, with nothing of the 404 page.
        SeatChangePanelCase{"a failed page, then one that never answers", "404,never", Look::Hidden, Look::Empty},
        // Show 1's page is good; show 2's never answers: the good page stays.
        SeatChangePanelCase{"a good page, then one that never answers", "page,never", Look::Page, Look::Page}),
    CaseName{});

} // namespace
} // namespace seat_change_panel
