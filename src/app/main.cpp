#include "app/client.h"
#include "core/exit_windows.h"
#include "session/startup.h"
#include "match/match_info.h"
#include "match/match_results.h"
#include "platform/font_preload.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/data_folder.h"
#include "platform/dialogs.h"
#include "platform/http_get.h"
#include "platform/instance_lock.h"
#include "platform/local_lobby_link.h"
#include "platform/log_text.h"
#include "platform/process.h"
#include "platform/prop_plugin_loader.h"
#include "platform/qt_texts.h"
#include "platform/shell.h"
#include "platform/sound_device.h"
#include "platform/tcp_link.h"
#include "platform/udp_link.h"
#include "platform/web_panel_module.h"
#include "results/result_forms.h"
#include "window/main_form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Shut until the table window has been painted once: the sound module's
// loader waits for it, so that loading the audio libraries and opening the
// output do not hold up building and painting the table. Opened at the
// latest when main ends.
class PaintGate {
public:
    void Open()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        opened_.notify_all();
    }
    void Wait(std::chrono::milliseconds atMost)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        opened_.wait_for(lock, atMost, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

// Opens the gate at the window's first paint. For start-up measurements
// (bench/startup): with MJCLIENT_EXIT_AFTER_FIRST_PAINT set, the program also
// prints "first paint" and ends right after that paint.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(std::shared_ptr<PaintGate> gate)
        : gate_(std::move(gate)), exitAfter_(qEnvironmentVariableIsSet("MJCLIENT_EXIT_AFTER_FIRST_PAINT"))
    {
    }
    ~FirstPaint() override { gate_->Open(); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            // After the whole window has been painted.
            QTimer::singleShot(0, [this] {
                gate_->Open();
                if (exitAfter_) {
                    std::fputs("first paint\n", stdout);
                    std::fflush(stdout);
                    QCoreApplication::exit(0);
                }
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::shared_ptr<PaintGate> gate_;
    bool exitAfter_;
    bool painted_ = false;
};

// The ranking panel as the player reads it: the place, points and points
// behind the leader beside the board, then the board's rows (its header
// first), each "place nickname points".
QString RankingShown(const Client& client)
{
    const window::MainForm& f = *client.MainForm;
    QStringList parts{f.LblSortInfo[0].Caption + QLatin1Char(' ') + f.LblSortInfo[1].Caption + QLatin1Char(' ') +
                      f.LblSortInfo[2].Caption};
    float rowTop = -1;
    for (const match::PrintedText& t : client.match.SortPrint.Lines) {
        if (parts.size() == 1 || t.y != rowTop)
            parts << t.text;
        else
            parts.back() += QLatin1Char(' ') + t.text;
        rowTop = t.y;
    }
    return parts.join(QStringLiteral(" | "));
}

// For the end-to-end tests: with MJCLIENT_TRACE_SHOWN set, the program
// prints what the player is shown, one line each: "message box: TEXT" when a
// message box opens and then "message box buttons: TEXT | TEXT" (its
// buttons' texts), "system box N: LINE | LINE" when system-message box N
// is painted with other lines than it showed before, "score list N: LINE |
// LINE" the same for list N (0-7) of the score window (also as the window
// opens), "score window shown: LINE | LINE" (its list 0) and "history
// window shown: LINE | LINE" (its hands) when those windows open, "notice
// window shown: TEXT" when the notice window (frmOtherExit) opens, and
// "ranking panel: ..." (RankingShown) when the ranking panel is painted
// with other contents than since it was last shown.
class ShownTextTrace : public QObject {
public:
    ShownTextTrace(const std::array<platform::ListBox*, 2>& boxes, const Client& client)
        : boxes_(boxes), client_(client)
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto* box = qobject_cast<QMessageBox*>(watched)) {
                Say(QStringLiteral("message box: ") + box->text());
                // The box adds its default button as it shows, after this.
                QTimer::singleShot(0, box, [box] {
                    QStringList buttons;
                    for (const QAbstractButton* b : box->buttons())
                        buttons << b->text();
                    Say(QStringLiteral("message box buttons: ") + buttons.join(QStringLiteral(" | ")));
                });
            }
            const results::ScoreForm* score = client_.Score.IfMade();
            if (score && watched == score) {
                Say(QStringLiteral("score window shown: ") + Lines(*score->State[0]));
                for (std::size_t i = 0; i < score->State.size(); ++i)
                    SayIfChanged(QStringLiteral("score list %1: ").arg(i), *score->State[i], scoreShown_[i]);
            }
            const results::HeroForm* hero = client_.Hero.IfMade();
            if (hero && watched == hero)
                Say(QStringLiteral("history window shown: ") + Lines(*hero->Num));
            const core::OtherExitForm* notice = client_.frmOtherExit.IfMade();
            if (notice && watched == notice)
                Say(QStringLiteral("notice window shown: ") + notice->Label1.Caption);
        } else if (event->type() == QEvent::Hide) {
            if (watched == client_.MainForm->Pic_sortDetail)
                ranking_.clear();
        } else if (event->type() == QEvent::Paint) {
            if (watched == client_.MainForm->Pic_sortDetail) {
                const QString shown = RankingShown(client_);
                if (shown != ranking_) {
                    ranking_ = shown;
                    Say(QStringLiteral("ranking panel: ") + shown);
                }
            }
            for (std::size_t i = 0; i < boxes_.size(); ++i)
                if (watched == boxes_[i]->viewport())
                    SayIfChanged(QStringLiteral("system box %1: ").arg(i), *boxes_[i], shown_[i]);
            if (const results::ScoreForm* score = client_.Score.IfMade())
                for (std::size_t i = 0; i < score->State.size(); ++i)
                    if (watched == score->State[i]->viewport())
                        SayIfChanged(QStringLiteral("score list %1: ").arg(i), *score->State[i], scoreShown_[i]);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Prints a list's lines after `what` when they are not the lines it
    // showed last.
    static void SayIfChanged(const QString& what, const platform::ListBox& list, QString& last)
    {
        const QString shown = Lines(list);
        if (shown == last)
            return;
        last = shown;
        Say(what + shown);
    }

    static QString Lines(const platform::ListBox& list)
    {
        QStringList lines;
        for (int n = 0; n < list.ListCount(); ++n)
            lines << list.List(n);
        return lines.join(QStringLiteral(" | "));
    }

    // The lines hold the server's texts: control characters escaped.
    static void Say(const QString& line)
    {
        std::fputs(platform::LogText(line).constData(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    std::array<platform::ListBox*, 2> boxes_;
    std::array<QString, 2> shown_;
    std::array<QString, 8> scoreShown_;
    const Client& client_;
    QString ranking_;
};

} // namespace

int main(int argc, char** argv)
{
#if defined(__GLIBC__)
    // Blocks of a mebibyte and more (decoded pictures: the jade reward's
    // sheet is 7.5 MiB) get mappings of their own, which go back to the
    // system when they are freed. Left to itself the allocator raises this
    // bound to the size of the first such block freed and serves the next
    // ones from its heap, where a freed sheet stays resident for the rest of
    // the evening.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
#endif
    // No shared OpenGL context here: the web panels' module makes it when the
    // first panel gets an address (platform::PrepareSharedOpenGLContext), so
    // a table without web content loads no OpenGL at all.
    platform::FontConfigPreload fonts;
    QApplication app(argc, argv);
    // Qt's own texts (a message box's 确定) in the player's language; without
    // the translation installed they stay English.
    platform::LoadQtChineseTexts();
    // The sound module loads on a worker thread once the table has been
    // painted (a window that never paints holds it back for two seconds).
    auto gate = std::make_shared<PaintGate>();
    std::unique_ptr<platform::SoundDevice> sound = platform::CreateSoundDevice(
        QApplication::applicationDirPath(), [gate] { gate->Wait(std::chrono::seconds(2)); });
    QApplication::setApplicationName(QStringLiteral("mjclient"));

    platform::SystemClock clock;
    platform::SystemProcess process;
    platform::WidgetDialogs dialogs;
    platform::QtTcpLink tcp;
    platform::LocalLobbyLink lobby;
    platform::InstanceLock instance;
    platform::ModuleWebPanels web(platform::WebEngineModulePath(QApplication::applicationDirPath()));
    platform::DesktopShell shell;
    platform::QtUdpLink udp;
    platform::LibraryPropPluginLoader plugins;
    // The transfer is the match-info document's: it stops at that document's cap.
    platform::QtHttpGet http(match::kMaxDocumentBytes);
    fonts.Wait();
    Client client({clock, process, dialogs, tcp, lobby, instance, *sound, web, shell, udp, plugins, &http});
    client.core.AppPath = QApplication::applicationDirPath();
    client.core.DataPath = platform::DataFolder();

    // The lobby passes one command line; its arguments are joined back. The
    // bytes are kept as passed (after Qt took its own options) so that start-up
    // can refuse a field that is not valid text instead of reading "?" for it.
    QByteArray commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            commandLine += ' ';
        commandLine += argv[i];
    }
    // The screen the table is fitted to; MJCLIENT_SCREEN=WxH overrides it
    // (virtual displays report sizes no player has).
    QSize screen = QApplication::primaryScreen() ? QApplication::primaryScreen()->size() : QSize(1024, 768);
    const QStringList forced = qEnvironmentVariable("MJCLIENT_SCREEN").split(QLatin1Char('x'));
    if (forced.size() == 2 && forced[0].toInt() > 0 && forced[1].toInt() > 0)
        screen = QSize(forced[0].toInt(), forced[1].toInt());
    FirstPaint firstPaint(gate);
    client.MainForm->installEventFilter(&firstPaint);
    std::unique_ptr<ShownTextTrace> trace;
    if (qEnvironmentVariableIsSet("MJCLIENT_TRACE_SHOWN")) {
        trace = std::make_unique<ShownTextTrace>(client.MainForm->Sysmsg, client);
        app.installEventFilter(trace.get());
    }
    if (!session::Form_Load(client, commandLine, screen))
        return session::kStartupFailedExit;
    return QApplication::exec();
}
