// The table server: one table of four seats on 127.0.0.1, for local play and
// end-to-end tests. Its options are in docs/tools.md, its frames in PROTOCOL.md.
#include "server.h"
#include "web_documents.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <array>
#include <cstdio>
#include <memory>
#include <fstream>
#include <sstream>
#include <vector>

using tableserver::ServerOptions;
using tableserver::TableServer;

namespace {

// Leaves out untouched when the option is not on the command line, so the caller's default stands.
// Otherwise the value must be an integer within min and max inclusive; if not, it prints the
// allowed range and returns false. Example: --countdown 1 with min 2 prints "--countdown wants a
// number from 2 to 99".
bool ReadNumber(const QCommandLineParser& p, const QString& name, qint64 min, qint64 max, qint64& out)
{
    // isSet is false for an option only carried by its parser default, so those defaults are never
    // read here; the initial values in main have to match the help text.
    if (!p.isSet(name))
        return true;
    bool ok = false;
    const qint64 v = p.value(name).toLongLong(&ok);
    if (!ok || v < min || v > max) {
        std::fprintf(stderr, "tableserver: --%s wants a number from %lld to %lld\n", qPrintable(name),
                     static_cast<long long>(min), static_cast<long long>(max));
        return false;
    }
    out = v;
    return true;
}

// A list of seats, "0,2": false when it is empty or names anything else.
bool ReadSeats(const QCommandLineParser& p, const QString& name, std::array<bool, 4>& out)
{
    if (!p.isSet(name))
        return true;
    // Starts from all seats false, so only the listed seats are set; a repeated seat such as "1,1"
    // just sets the same flag twice. An empty value splits into one empty part, which fails toInt
    // and is refused.
    std::array<bool, 4> seats{};
    const QStringList parts = p.value(name).split(QLatin1Char(','));
    for (const QString& part : parts) {
        bool ok = false;
        // Each part is trimmed, so "0, 2" names seats 0 and 2 just like "0,2".
        const int seat = part.trimmed().toInt(&ok);
        if (!ok || seat < 0 || seat > 3) {
            std::fprintf(stderr, "tableserver: --%s wants seats from 0 to 3, separated by commas\n", qPrintable(name));
            return false;
        }
        seats[static_cast<std::size_t>(seat)] = true;
    }
    // out is replaced only after every part parsed, so a bad list leaves the caller's flags as
    // they were.
    out = seats;
    return true;
}

} // namespace

// Builds ServerOptions from the command line, checks the option combinations, reads the preset and
// the web documents, then starts the TableServer and runs the event loop until the server emits
// finished. Every bad option or unreadable file exits with 2; failing to listen, for the table or
// its web documents, exits with 1.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tableserver"));

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("A Mahjong table of four seats on 127.0.0.1."));
    p.addHelpOption();
    p.addOptions({
        {QStringLiteral("port"), QStringLiteral("TCP port on 127.0.0.1 (0: any free port)."), QStringLiteral("N"),
         QStringLiteral("0")},
        {QStringLiteral("seed"), QStringLiteral("Seed of the deals, dice and robots (default: the clock)."),
         QStringLiteral("N")},
        {QStringLiteral("hands"), QStringLiteral("Stop after N hands (0: never)."), QStringLiteral("N"),
         QStringLiteral("0")},
        {QStringLiteral("robot-wait"),
         QStringLiteral("Seconds after the first login before robots take the free seats."),
         QStringLiteral("SECONDS"), QStringLiteral("5")},
        {QStringLiteral("clients"),
         QStringLiteral("For tests: robots take the free seats as soon as N clients (players and spectators) have "
                        "logged in, sooner than --robot-wait (0: only after --robot-wait)."),
         QStringLiteral("N"), QStringLiteral("0")},
        {QStringLiteral("robot-delay"),
         QStringLiteral("Milliseconds a robot thinks before it acts (paces the game)."), QStringLiteral("MS"),
         QStringLiteral("700")},
        {QStringLiteral("robot-ready"),
         QStringLiteral("Seconds a robot waits after a hand before it is ready, unless every player is ready "
                        "sooner (0: it readies at once)."),
         QStringLiteral("SECONDS"), QStringLiteral("0")},
        {QStringLiteral("countdown"),
         QStringLiteral("Seconds a turn prompt gives a player to decide (2-99)."), QStringLiteral("SECONDS"),
         QStringLiteral("15")},
        {QStringLiteral("grace"),
         QStringLiteral("For tests: seconds after a turn's countdown before the server acts for a connected player "
                        "that has not answered."),
         QStringLiteral("SECONDS"), QStringLiteral("10")},
        {QStringLiteral("hand-draws"),
         QStringLiteral("For tests: a hand nobody has won after N draws from the wall (the deal not counted) ends "
                        "drawn (0: once the wall is empty)."),
         QStringLiteral("N"), QStringLiteral("0")},
        {QStringLiteral("ready-wait"),
         QStringLiteral("Seconds after a hand before a player that has not readied counts as ready (0: at once)."),
         QStringLiteral("SECONDS"), QStringLiteral("30")},
        {QStringLiteral("preset"),
         QStringLiteral("Play the hands of this preset game first (walls, dice, robot choices; see PROTOCOL.md)."),
         QStringLiteral("FILE")},
        {QStringLiteral("refuse-reconnects"),
         QStringLiteral("For tests: refuse every reconnect (kind 29, result 0), as a reconnect whose missed frames "
                        "the server no longer keeps is refused.")},
        {QStringLiteral("trace"), QStringLiteral("Print every frame both ways, one line each.")},
        {QStringLiteral("match-info"),
         QStringLiteral("Serve this match-info document over HTTP on 127.0.0.1 and announce it after every login."),
         QStringLiteral("FILE")},
        {QStringLiteral("ad"),
         QStringLiteral("Serve this web page over HTTP on 127.0.0.1, under its file name and under that name with "
                        ".gamead, and name its address as the table's advertisement in every accepted login reply."),
         QStringLiteral("FILE")},
        {QStringLiteral("ad-logins"),
         QStringLiteral("For benchmarks and tests: only the first N accepted logins name the advertisement (0: every "
                        "login)."),
         QStringLiteral("N"), QStringLiteral("0")},
        {QStringLiteral("ad-answers"),
         QStringLiteral("For tests, with --ad: the requests for the seat-change show's address (the page's name with "
                        ".gamead) are answered in turn by this comma-separated list, the last answer again once it is "
                        "used up: page, 404 (a red page of its own), reset (the connection reset, no answer) or never "
                        "(no answer)."),
         QStringLiteral("LIST")},
        {QStringLiteral("seat-change"),
         QStringLiteral("For tests: after every Nth hand each player's client is sent the seat-change show (kind 16, "
                        "sub-code 0, data word 2 = 1), which shows the advertisement's .gamead address under it until "
                        "the next hand starts; the seats stay as they are (0: never)."),
         QStringLiteral("N"), QStringLiteral("0")},
        {QStringLiteral("match"),
         QStringLiteral("Run a small match on the table: match type 101 of the document, each session announced "
                        "a minute ahead (see --match-lead) and lasting two hands or its time (see --match-hand-time), "
                        "whichever ends first; while one runs, the next, a minute past its time, is open for sign-up. "
                        "The document's other match types are listed with a session an hour ahead.")},
        {QStringLiteral("match-lead"), QStringLiteral("Seconds between announcing a match session and its start."),
         QStringLiteral("SECONDS"), QStringLiteral("60")},
        {QStringLiteral("match-hands"), QStringLiteral("Hands a match session lasts."), QStringLiteral("N"),
         QStringLiteral("2")},
        {QStringLiteral("match-hand-time"),
         QStringLiteral("Seconds a match session gives each of its hands: it ends when its hands are played or "
                        "its time is up."),
         QStringLiteral("SECONDS"), QStringLiteral("300")},
        {QStringLiteral("match-auto-sign"),
         QStringLiteral("Tell clients to sign up by themselves this many seconds before a session starts (0: not sent)."),
         QStringLiteral("SECONDS"), QStringLiteral("0")},
        {QStringLiteral("report-fee"), QStringLiteral("Offer every seat to report a cheater in every hand for this fee (0: no offer)."),
         QStringLiteral("COINS"), QStringLiteral("0")},
        {QStringLiteral("goods"),
         QStringLiteral("Players have goods: a bag of cigarettes after login, purchases, bets and prize lists.")},
        {QStringLiteral("cigarette-price"), QStringLiteral("Coins a cigarette costs (with --goods)."),
         QStringLiteral("COINS"), QStringLiteral("200")},
        {QStringLiteral("rewards"),
         QStringLiteral("After every Nth hand give each player a lottery prize of 5000 and a jade reward of 12 "
                        "(0: never)."),
         QStringLiteral("N"), QStringLiteral("0")},
        {QStringLiteral("robot-chat"),
         QStringLiteral("For benchmarks: after every Nth robot discard that robot says a typed line, a quick phrase "
                        "or an emoticon, in turn (0: never)."),
         QStringLiteral("N"), QStringLiteral("0")},
        {QStringLiteral("robot-quits"),
         QStringLiteral("For tests: after the Nth hand of every game the robot of the lowest seat quits; the game "
                        "cannot go on and the table takes logins again once its players have left (0: never)."),
         QStringLiteral("N"), QStringLiteral("0")},
        {QStringLiteral("relogin-leaves"),
         QStringLiteral("For tests of a player the lobby sends to another table: a login under the name of a seated "
                        "player first leaves that seat, as its leave frame would (its old connection is dropped); with "
                        "no other player there the table waits for logins and takes this one.")},
        {QStringLiteral("prop-plugin"),
         QStringLiteral("For tests: the clients of these seats (comma-separated, 0-3) are told that the table has the "
                        "prop plug-in: the user records they are sent allow it."),
         QStringLiteral("SEATS")},
        {QStringLiteral("prop-score"),
         QStringLiteral("For tests: after each hand's deal the clients of the --prop-plugin seats are sent the "
                        "plug-in's score frame (kind 46), so that the plug-in gives the hand's prop results.")},
        {QStringLiteral("short-of-gold"),
         QStringLiteral("For tests: after each hand's settlement the players of these seats (comma-separated, 0-3) "
                        "lack gold, as a player who lost the last of its money: every client is sent the table status "
                        "that says so (kind 16, sub-code 3, byte 6 the seats that stay), and a robot plays those seats "
                        "from then on (the client leaves the table). A seat a robot plays is never named."),
         QStringLiteral("SEATS")},
        {QStringLiteral("auto-buy"),
         QStringLiteral("For benchmarks: after every Nth hand each player buys one cigarette as if its client had "
                        "asked (with --goods; 0: never)."),
         QStringLiteral("N"), QStringLiteral("0")},
    });
    p.process(app);

    ServerOptions o;
    // These initial values are the defaults, because ReadNumber only writes options actually
    // given. The seed default keeps the clock's milliseconds to 31 bits, so it is never negative
    // and fits the seed's range; it is printed at startup so a run can be repeated with --seed.
    // The per-hand match time defaults to kMatchSecondsPerHand rather than a literal.
    qint64 port = 0, seed = QDateTime::currentMSecsSinceEpoch() & 0x7FFFFFFF, hands = 0, wait = 5, delay = 700,
           countdown = 15, robotReady = 0, reportFee = 0, matchLead = 60, matchHands = 2,
           matchHandTime = tableserver::kMatchSecondsPerHand, cigarettePrice = 200, autoSign = 0, rewards = 0,
           robotChat = 0, autoBuy = 0, robotQuits = 0, readyWait = 30, grace = 10, handDraws = 0, clients = 0,
           adLogins = 0, seatChange = 0;
    // The chain stops at the first bad option: its message alone is printed and later options are
    // not checked.
    if (!ReadNumber(p, QStringLiteral("port"), 0, 65535, port)
        || !ReadNumber(p, QStringLiteral("seed"), 0, INT64_MAX, seed)
        || !ReadNumber(p, QStringLiteral("hands"), 0, 1000000, hands)
        || !ReadNumber(p, QStringLiteral("robot-wait"), 0, 3600, wait)
        || !ReadNumber(p, QStringLiteral("clients"), 0, 1000, clients)
        || !ReadNumber(p, QStringLiteral("robot-delay"), 0, 60000, delay)
        || !ReadNumber(p, QStringLiteral("robot-ready"), 0, 3600, robotReady)
        || !ReadNumber(p, QStringLiteral("countdown"), 2, 99, countdown)
        || !ReadNumber(p, QStringLiteral("ready-wait"), 0, 3600, readyWait)
        || !ReadNumber(p, QStringLiteral("grace"), 0, 3600, grace)
        || !ReadNumber(p, QStringLiteral("hand-draws"), 0, 1000, handDraws)
        || !ReadNumber(p, QStringLiteral("report-fee"), 0, INT64_MAX, reportFee)
        || !ReadNumber(p, QStringLiteral("match-lead"), 1, 86400, matchLead)
        || !ReadNumber(p, QStringLiteral("match-hands"), 1, 1000, matchHands)
        || !ReadNumber(p, QStringLiteral("match-hand-time"), 1, 86400, matchHandTime)
        || !ReadNumber(p, QStringLiteral("cigarette-price"), 1, 1000000, cigarettePrice)
        || !ReadNumber(p, QStringLiteral("match-auto-sign"), 0, 86400, autoSign)
        || !ReadNumber(p, QStringLiteral("rewards"), 0, 1000000, rewards)
        || !ReadNumber(p, QStringLiteral("robot-chat"), 0, 1000000, robotChat)
        || !ReadNumber(p, QStringLiteral("auto-buy"), 0, 1000000, autoBuy)
        || !ReadNumber(p, QStringLiteral("robot-quits"), 0, 1000000, robotQuits)
        || !ReadNumber(p, QStringLiteral("ad-logins"), 0, 1000000, adLogins)
        || !ReadNumber(p, QStringLiteral("seat-change"), 0, 1000000, seatChange)
        || !ReadSeats(p, QStringLiteral("prop-plugin"), o.table.propPluginSeats)
        || !ReadSeats(p, QStringLiteral("short-of-gold"), o.table.shortOfGoldSeats))
        return 2;
    // The range check capped port at 65535, so it fits quint16; 0 leaves the choice of port to the
    // server.
    o.port = static_cast<quint16>(port);
    o.trace = p.isSet(QStringLiteral("trace"));
    o.table.seed = static_cast<uint64_t>(seed);
    o.table.hands = static_cast<int>(hands);
    // Seconds become milliseconds here; the largest allowed wait, 3600 s, gives 3,600,000 ms, well
    // within int.
    o.table.robotWaitMs = static_cast<int>(wait * 1000);
    o.table.startClients = static_cast<int>(clients);
    o.table.robotDelayMs = static_cast<int>(delay);
    o.table.robotReadyMs = static_cast<int>(robotReady * 1000);
    o.table.countdownSeconds = static_cast<int>(countdown);
    o.table.readyWaitMs = static_cast<int>(readyWait * 1000);
    o.table.graceMs = static_cast<int>(grace * 1000);
    o.table.handDraws = static_cast<int>(handDraws);
    o.table.reportFee = static_cast<uint64_t>(reportFee);
    o.table.match.on = p.isSet(QStringLiteral("match"));
    o.table.match.signUpSeconds = static_cast<int>(matchLead);
    o.table.match.hands = static_cast<int>(matchHands);
    // The session length is hands times seconds per hand: with the defaults of 2 hands and 300 s a
    // session lasts 600 s. The largest inputs, 1000 × 86400, give 86,400,000, which still fits
    // int32_t.
    o.table.match.duration = static_cast<int32_t>(matchHands * matchHandTime);
    // The current wall-clock second is recorded once, at startup.
    o.table.match.epochAtZero = QDateTime::currentSecsSinceEpoch();
    o.table.wallet.on = p.isSet(QStringLiteral("goods"));
    o.table.wallet.cigarettePrice = static_cast<int32_t>(cigarettePrice);
    o.table.match.autoSignLead = static_cast<int32_t>(autoSign);
    o.table.rewardsEvery = static_cast<int>(rewards);
    o.table.robotChatEvery = static_cast<int>(robotChat);
    o.table.autoBuyEvery = static_cast<int>(autoBuy);
    o.table.robotQuitsAfter = static_cast<int>(robotQuits);
    o.table.propScore = p.isSet(QStringLiteral("prop-score"));
    o.table.reloginLeaves = p.isSet(QStringLiteral("relogin-leaves"));
    o.table.refuseReconnects = p.isSet(QStringLiteral("refuse-reconnects"));
    o.table.seatChangeEvery = static_cast<int>(seatChange);
    // Checked after all flags are read: the score frame only goes to --prop-plugin seats, so
    // --prop-score alone would do nothing and is refused.
    if (o.table.propScore && !p.isSet(QStringLiteral("prop-plugin"))) {
        std::fprintf(stderr, "tableserver: --prop-score needs --prop-plugin: only a client with the plug-in is sent "
                             "its score frame\n");
        return 2;
    }
    if (p.isSet(QStringLiteral("preset"))) {
        const std::string path = p.value(QStringLiteral("preset")).toStdString();
        // The preset is read whole in binary mode.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        if (in)
            text << in.rdbuf();
        // in is false when the file could not be opened, so a missing preset is reported here
        // rather than parsed as empty text.
        if (!in) {
            std::fprintf(stderr, "tableserver: cannot read the preset %s\n", path.c_str());
            return 2;
        }
        std::string error;
        // ParsePreset returns nothing on failure and leaves its reason in error, printed with the
        // path.
        const auto preset = tableserver::ParsePreset(text.str(), error);
        if (!preset) {
            std::fprintf(stderr, "tableserver: preset %s: %s\n", path.c_str(), error.c_str());
            return 2;
        }
        o.table.preset = *preset;
    }

    // The match-info document and the advertisement: served on a port of
    // their own; the document announced with its address and MD5 after every
    // accepted login, the advertisement's address named in the login reply.
    std::unique_ptr<tableserver::WebDocuments> web;
    // The reader refuses files that cannot be opened and files over 4 MiB (4,194,304 bytes) with
    // the same message, so no oversized document is loaded into memory.
    const auto read = [](const QString& path, const char* what, QByteArray& out) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.size() > 4 * 1024 * 1024) {
            std::fprintf(stderr, "tableserver: cannot read the %s %s (at most 4 MiB)\n", what, qPrintable(path));
            return false;
        }
        out = file.readAll();
        return true;
    };
    QString matchInfoName, adName;
    QByteArray matchInfo, ad;
    if (p.isSet(QStringLiteral("match-info"))) {
        if (!read(p.value(QStringLiteral("match-info")), "match-info document", matchInfo))
            return 2;
        // Only the file name, not its directory, becomes the name the document is served under.
        matchInfoName = QFileInfo(p.value(QStringLiteral("match-info"))).fileName();
    }
    if (p.isSet(QStringLiteral("ad"))) {
        if (!read(p.value(QStringLiteral("ad")), "advertisement", ad))
            return 2;
        adName = QFileInfo(p.value(QStringLiteral("ad"))).fileName();
        // The name goes into an address as it is.
        static const QRegularExpression kPlain(QStringLiteral("^[A-Za-z0-9._-]{1,60}$"));
        // Example: "promo page.html" is refused for its space, and a name of 61 characters for its
        // length.
        if (!kPlain.match(adName).hasMatch()) {
            std::fprintf(stderr, "tableserver: --ad wants a file named with A-Z a-z 0-9 . _ - only (at most 60)\n");
            return 2;
        }
        // The advertisement is served under its own name and under that name with ".gamead", so
        // either one equal to the match-info name would put two documents under one name. Example:
        // --ad promo.html with --match-info promo.html.gamead is refused.
        if (adName == matchInfoName || adName + QStringLiteral(".gamead") == matchInfoName) {
            std::fprintf(stderr, "tableserver: --ad wants a file named otherwise than the match-info document\n");
            return 2;
        }
    } else if (p.isSet(QStringLiteral("ad-logins"))) {
        // --ad-logins limits which login replies name the advertisement, so without --ad it has
        // nothing to count.
        std::fprintf(stderr, "tableserver: --ad-logins needs --ad: it counts the logins that name the page\n");
        return 2;
    }
    std::vector<tableserver::WebDocuments::Reply> adAnswers;
    if (p.isSet(QStringLiteral("ad-answers"))) {
        // adName is empty only when --ad is absent, since its pattern demands at least one
        // character.
        if (adName.isEmpty()) {
            std::fprintf(stderr, "tableserver: --ad-answers needs --ad: it answers the page's .gamead address\n");
            return 2;
        }
        // Words are trimmed and kept in the given order; AnswerNamed gives nothing for an unknown
        // word, which stops the program with that word quoted.
        for (const QString& word : p.value(QStringLiteral("ad-answers")).split(QLatin1Char(','))) {
            const auto answer = tableserver::WebDocuments::AnswerNamed(word.trimmed());
            if (!answer) {
                std::fprintf(stderr, "tableserver: --ad-answers takes page, 404, reset and never, not \"%s\"\n",
                             qPrintable(word));
                return 2;
            }
            adAnswers.push_back(*answer);
        }
    }
    // The web server starts only when there is at least one document. Otherwise web stays null,
    // and the uses of web below are all guarded by the same non-empty names.
    if (!matchInfoName.isEmpty() || !adName.isEmpty()) {
        web = std::make_unique<tableserver::WebDocuments>();
        if (!web->Listen()) {
            std::fprintf(stderr, "tableserver: cannot serve its web documents on 127.0.0.1\n");
            return 1;
        }
        // Web log lines are printed only with --trace, shaped like the trace's NOTE lines with no
        // seat, and flushed so they interleave with the frame lines.
        if (o.trace)
            web->SetLog([](const QString& line) {
                std::printf("NOTE seat=- %s\n", qPrintable(line));
                std::fflush(stdout);
            });
    }
    if (!matchInfoName.isEmpty()) {
        // The match on the table runs one match type; the document's others
        // are listed beside it.
        o.table.match.listedIds = tableserver::MatchTypeIds(matchInfo);
        web->Add(matchInfoName, matchInfo, "text/xml");
        // The URL and the MD5 are computed over the exact bytes just added, so the announced
        // checksum matches what is served.
        o.table.matchInfo.url = web->Url(matchInfoName).toStdString();
        o.table.matchInfo.md5 = tableserver::Md5Hex(matchInfo).toStdString();
    }
    if (!adName.isEmpty()) {
        // The seat-change show opens the advertisement's address with
        // ".gamead" appended: the same page.
        web->Add(adName, ad, "text/html");
        web->Add(adName + QStringLiteral(".gamead"), ad, "text/html");
        // Only the ".gamead" address answers in turn; the plain name always serves the page.
        if (!adAnswers.empty())
            web->AnswerInTurn(adName + QStringLiteral(".gamead"), adAnswers);
        // The login replies name the plain address; adLogins is set only here, and 0 lets every
        // login name it.
        o.table.adUrl = web->Url(adName).toStdString();
        o.table.adLogins = static_cast<int>(adLogins);
    }

    // The server is built only once every field of o is filled in, since it takes its options at
    // construction.
    TableServer server(o);
    if (!server.Listen()) {
        std::fprintf(stderr, "tableserver: cannot listen on 127.0.0.1:%u\n", static_cast<unsigned>(o.port));
        return 1;
    }
    // server.Port() is printed instead of o.port, because with --port 0 only the server knows the
    // port it got.
    std::printf("tableserver listening on 127.0.0.1:%u seed=%lld\n", static_cast<unsigned>(server.Port()),
                static_cast<long long>(seed));
    if (!matchInfoName.isEmpty())
        std::printf("match-info document %s md5=%s\n", o.table.matchInfo.url.c_str(), o.table.matchInfo.md5.c_str());
    if (!adName.isEmpty())
        std::printf("advertisement %s\n", o.table.adUrl.c_str());
    std::fflush(stdout);
    // The server's finished signal ends the event loop, and exec's result becomes the program's
    // exit code.
    QObject::connect(&server, &TableServer::finished, &app, &QCoreApplication::quit);
    return app.exec();
}
