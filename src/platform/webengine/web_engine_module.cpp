// The browser-engine module: the web panels' view over Qt WebEngine, in a
// library of its own that a panel loads with its first page (see
// platform/web_panel_engine.h), so that a table without web content never
// loads the engine.
#include "platform/log_text.h"
#include "platform/web_panel.h"
#include "platform/web_panel_engine.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QPointer>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <QUuid>
#include <unistd.h>

namespace {

// What one page may write to the log: its first lines are written, the
// rest only counted, and the count written when the page goes. Each text of
// the page in a line (its message, the script's address, the page's
// address) is cut to its first characters, so that a line is short however
// much the page gives.
constexpr int kPageLogLines = 20;
constexpr qsizetype kPageTextLength = 500;
// What a page the table sends the panel to and every page it makes itself
// after it (a reload, an address it goes to, a javascript: address) may
// write together, counts included, before the table sends the panel on: a
// page that makes new pages without end then writes no more than this.
constexpr int kLoadLogLines = 100;

// A text of the page as the log writes it.
QByteArray PageText(const QString& text) { return platform::LogTextCut(text, kPageTextLength); }

// The permissions a page may ask for, as the log names them.
const char* PermissionName(QWebEnginePage::Feature feature)
{
    switch (feature) {
    case QWebEnginePage::Notifications: return "notifications";
    case QWebEnginePage::Geolocation: return "location";
    case QWebEnginePage::MediaAudioCapture: return "microphone";
    case QWebEnginePage::MediaVideoCapture: return "camera";
    case QWebEnginePage::MediaAudioVideoCapture: return "camera and microphone";
    case QWebEnginePage::MouseLock: return "mouse lock";
    case QWebEnginePage::DesktopVideoCapture: return "screen";
    case QWebEnginePage::DesktopAudioVideoCapture: return "screen and sound";
    }
    return "other";
}

// What a page carries itself: data: and blob: addresses.
bool CarriedByThePage(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("data") || scheme == QLatin1String("blob");
}

// What a page may load as a part of itself (a picture, a script, a style, a
// frame, a request of its script): web addresses, and what it carries
// itself; not the program's own resources (qrc:) or local files.
class WebPartsOnly : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        const QUrl url = info.requestUrl();
        if (!platform::WebPanel::IsWebAddress(url) && !CarriedByThePage(url))
            info.block(true);
    }
};

// A page of a panel. It follows only http and https addresses in its main
// frame, so a page cannot lead the panel to local files or other schemes;
// a frame inside it may also show what the page carries itself. It opens
// no window of its own: the script's boxes are answered without one (an
// alert is noted in the log, a confirm or a prompt is declined), and a file
// chooser, a colour picker, full screen and every permission are refused
// and noted. What a page writes to the log is bounded (kPageLogLines,
// kPageTextLength), for each page shown: a page the panel or the page
// itself moves to has a bound of its own, and the pages the page makes
// itself share one more bound with the table's page (kLoadLogLines).
//
// It counts the engine's calls into it under way (EngineCall): a panel may
// let its view go from inside one (the end of a page that the table
// handles, or a wait there that lets a leave of the table run); the view
// then goes only once the engine has returned from the outermost call.
class PanelPage : public QWebEnginePage {
public:
    PanelPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent)
    {
        profile->setUrlRequestInterceptor(new WebPartsOnly(profile));
        settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
        MarkNewPages();
        connect(this, &QWebEnginePage::featurePermissionRequested, this, [this](const QUrl& origin, Feature feature) {
            const EngineCall call(*this);
            setFeaturePermission(origin, feature, PermissionDeniedByUser);
            Note(QByteArray("permission refused: ") + PermissionName(feature));
        });
        connect(this, &QWebEnginePage::fullScreenRequested, this, [this](QWebEngineFullScreenRequest request) {
            const EngineCall call(*this);
            if (!request.toggleOn()) {
                request.accept();
                return;
            }
            request.reject();
            Note("full screen refused");
        });
        connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
                [this](QWebEngineRegisterProtocolHandlerRequest request) {
                    const EngineCall call(*this);
                    request.reject();
                    Note("protocol handler refused");
                });
        connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
                [this](QWebEngineFileSystemAccessRequest request) {
                    const EngineCall call(*this);
                    request.reject();
                    Note("file access refused");
                });
    }
    ~PanelPage() override { EndOfPageLog(); }

    // The page the panel is sent to next starts a log bound of its own, and
    // so do the pages it makes itself, together within kLoadLogLines.
    void NextPage()
    {
        EndOfPageLog();
        written_ = 0;
        loadWritten_ = 0;
    }
    // A dialog the view would open (its colour picker): refused.
    void DialogRefused(const QWidget& dialog)
    {
        Note(dialog.inherits("QColorDialog") ? "colour picker refused" : "dialog refused");
    }

    // One call of the engine into the page, under way while it lives.
    class EngineCall {
    public:
        explicit EngineCall(PanelPage& page) : page_(page) { ++page_.calls_; }
        ~EngineCall()
        {
            if (--page_.calls_ == 0 && page_.letGo_)
                page_.DeleteViewLater();
        }
        EngineCall(const EngineCall&) = delete;
        EngineCall& operator=(const EngineCall&) = delete;

    private:
        PanelPage& page_;
    };

    // The panel lets the view (this page's parent) and its profile go.
    // Inside a call of the engine they go once the engine has returned from
    // the outermost one; meanwhile the page stops, reports nothing more and
    // is not shown, and the view leaves its panel, so that nothing else
    // deletes it under the engine (the panel itself may go before the
    // engine returns).
    void LetGo(QWidget* view)
    {
        disconnect(this, &QWebEnginePage::loadingChanged, nullptr, nullptr);
        if (calls_ == 0) {
            QWebEngineProfile* profile = this->profile();
            delete view;
            delete profile;
            return;
        }
        letGo_ = true;
        triggerAction(Stop);
        view->hide();
        view->setParent(nullptr);
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        const EngineCall call(*this);
        return platform::WebPanel::IsWebAddress(url) || (!isMainFrame && IsCarried(url));
    }
    // A page's warnings and errors go to the log as the engine would write
    // them, with the page's control characters escaped.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                  const QString& source) override
    {
        const EngineCall call(*this);
        if (level == InfoMessageLevel) {
            if (message == newPageMark_)
                PageOfThePages();
            return;
        }
        if (TakeLine())
            Log(PageText(source) + ':' + QByteArray::number(line), PageText(message));
    }
    void javaScriptAlert(const QUrl&, const QString& message) override
    {
        const EngineCall call(*this);
        Note("alert: ", message);
    }
    bool javaScriptConfirm(const QUrl&, const QString& message) override
    {
        const EngineCall call(*this);
        // The engine asks through a confirm whether a page that asks to
        // stay may be left: it may, so that no page holds the panel.
        if (message == LeaveQuestion()) {
            Note("asked to stay, left");
            return true;
        }
        Note("confirm, answered no: ", message);
        return false;
    }
    bool javaScriptPrompt(const QUrl&, const QString& message, const QString&, QString*) override
    {
        const EngineCall call(*this);
        Note("prompt, answered no: ", message);
        return false;
    }
    QStringList chooseFiles(FileSelectionMode, const QStringList&, const QStringList&) override
    {
        const EngineCall call(*this);
        Note("file chooser refused");
        return {};
    }
    QWebEnginePage* createWindow(WebWindowType) override
    {
        const EngineCall call(*this);
        Note("new window refused");
        return nullptr;
    }

private:
    // What a frame inside a page may show besides the web: what the page
    // carries, and the empty frame.
    static bool IsCarried(const QUrl& url)
    {
        return CarriedByThePage(url) || url.scheme().toLower() == QLatin1String("about");
    }
    // The question the engine puts to leave a page that asks to stay.
    static QString LeaveQuestion()
    {
        return QCoreApplication::translate(
            "QWebEnginePage", "Are you sure you want to leave this page? Changes that you made may not be saved.");
    }
    // Each new page of the main frame (also one the page's own script goes
    // to, or a reload) first writes a mark to its console, from a script of
    // the panel's that runs before the page's own and apart from them: the
    // page cannot see the mark, so it cannot write it to gain lines.
    void MarkNewPages()
    {
        newPageMark_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
        QWebEngineScript mark;
        mark.setName(QStringLiteral("new page"));
        mark.setInjectionPoint(QWebEngineScript::DocumentCreation);
        mark.setWorldId(QWebEngineScript::ApplicationWorld);
        mark.setRunsOnSubFrames(false);
        mark.setSourceCode(QStringLiteral("console.log('%1');").arg(newPageMark_));
        scripts().insert(mark);
    }
    // A new page of the main frame that the page made itself (or the first
    // page of the table's): a bound of its own while the pages since the
    // table's have written less than kLoadLogLines; after that its lines
    // are counted with those of the pages before it.
    void PageOfThePages()
    {
        if (loadWritten_ >= kLoadLogLines)
            return;
        EndOfPageLog();
        written_ = 0;
    }
    // A line of the page about what it asked for: the page's address, what
    // it asked and the text it gave, if any.
    void Note(const QByteArray& what, const QString& text = QString())
    {
        if (TakeLine())
            Log(PageText(url().toString()), what + PageText(text));
    }
    // Takes the page's next line: true when it is written, false when it is
    // only counted (then nothing of it is looked at, however long).
    bool TakeLine()
    {
        if (written_ < kPageLogLines && loadWritten_ < kLoadLogLines) {
            ++written_;
            return true;
        }
        if (counted_++ == 0) {
            countedPage_ = PageText(url().toString());
            Log(countedPage_, "more lines of this page are only counted");
        }
        return false;
    }
    // Writes a line of the page's, counted in what the pages since the
    // table's have written.
    void Log(const QByteArray& where, const QByteArray& text)
    {
        ++loadWritten_;
        qWarning("web page %s: %s", where.constData(), text.constData());
    }
    void EndOfPageLog()
    {
        if (counted_ > 0)
            Log(countedPage_, QByteArray::number(counted_) + " lines not shown");
        counted_ = 0;
    }
    void DeleteViewLater()
    {
        // Handled in the order posted: the view goes with this page before
        // the profile.
        parent()->deleteLater();
        profile()->deleteLater();
    }

    QString newPageMark_;
    // The lines written of the page shown, and of the pages since the
    // table's, counts included.
    int written_ = 0;
    int loadWritten_ = 0;
    int counted_ = 0;
    QByteArray countedPage_;
    int calls_ = 0;
    bool letGo_ = false;
};

// The browser engine ends the whole process when it starts as root with its
// sandbox on; a panel then fails its pages instead.
bool EngineCanStart()
{
    if (geteuid() != 0)
        return true;
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (flags.contains("--no-sandbox"))
        return true;
    static bool warned = false;
    if (!warned)
        qWarning("web panels stay empty: running as root needs QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox");
    warned = true;
    return false;
}

// The engine, loaded after the application exists, looks for the
// application's shared OpenGL context and fails hard without it: the panel
// makes that context before it loads this module
// (platform::PrepareSharedOpenGLContext).
bool SharedContextReady()
{
    if (QOpenGLContext::globalShareContext())
        return true;
    static bool warned = false;
    if (!warned)
        qWarning("web panels stay empty: no shared OpenGL context was made before the engine was loaded");
    warned = true;
    return false;
}

// The engine's view draws through Qt Quick. With Qt Quick's usual
// renderer it is a widget that draws into a texture, and Qt composes every
// window holding such a widget through OpenGL: at each repaint of any part of
// the table window the whole window would be drawn again through OpenGL (on
// a software renderer, by the processor), and so it would go on for the
// window's life, also after the view is gone. With Qt Quick's software
// renderer the view paints as any other widget does, and the table window
// stays a window that Qt only copies to the screen. Chosen once, before the
// engine's first view (the engine then composes its pages in software too).
void DrawViewsInSoftware()
{
    static const bool chosen = [] {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        return true;
    }();
    (void)chosen;
}

// As it starts, the engine writes about twenty lines about its set-up
// (category qt.webenginecontext) to the log: they are left out, unless the
// logging rules of the environment name that category. Set once, before the
// engine's first view; the filter before it still runs for every category.
QLoggingCategory::CategoryFilter g_previousFilter = nullptr;

void LeaveOutTheEnginesSetUp(QLoggingCategory* category)
{
    if (g_previousFilter)
        g_previousFilter(category);
    if (qstrcmp(category->categoryName(), "qt.webenginecontext") == 0)
        category->setEnabled(QtInfoMsg, false);
}

void QuietEngineStart()
{
    static const bool quiet = [] {
        if (qgetenv("QT_LOGGING_RULES").contains("qt.webenginecontext"))
            return false;
        g_previousFilter = QLoggingCategory::installFilter(LeaveOutTheEnginesSetUp);
        return true;
    }();
    (void)quiet;
}

// One panel's view. Each view keeps its pages in memory only, in a profile
// of its own.
class WebEngineView final : public platform::EngineView {
public:
    WebEngineView(QWidget* parent, const platform::EngineViewEvents& events)
        : view_(new QWebEngineView(parent)), profile_(new QWebEngineProfile), page_(new PanelPage(profile_, view_))
    {
        view_->setContextMenuPolicy(Qt::NoContextMenu);
        view_->setPage(page_);
        view_->installEventFilter(&dialogs_);
        QObject::connect(page_, &QWebEnginePage::loadingChanged, view_,
                         [page = page_, events](const QWebEngineLoadingInfo& info) {
                             const PanelPage::EngineCall call(*page);
                             const QString url = info.url().toString();
                             switch (info.status()) {
                             case QWebEngineLoadingInfo::LoadSucceededStatus:
                                 if (events.documentComplete)
                                     events.documentComplete(url);
                                 break;
                             case QWebEngineLoadingInfo::LoadFailedStatus:
                                 if (events.navigateError)
                                     events.navigateError(url, info.errorCode() != 0 ? info.errorCode() : -1);
                                 break;
                             default: break;
                             }
                         });
    }
    ~WebEngineView() override
    {
        if (view_)
            page_->LetGo(view_);
        else
            delete profile_;
    }

    QWidget* Widget() override { return view_; }
    void Load(const QUrl& url) override
    {
        page_->NextPage();
        view_->load(url);
    }
    QUrl Url() const override { return view_ ? view_->url() : QUrl(); }
    bool Loading() const override { return view_ && page_->isLoading(); }

private:
    // The view opens its colour picker as a dialog of its own, window-modal
    // over the table: a dialog of the view is refused as it is polished to
    // be shown, before it is: it is shown off the screen, modal to nothing,
    // and answered no from the event loop.
    class RefuseDialogs : public QObject {
    public:
        explicit RefuseDialogs(WebEngineView& owner) : owner_(owner) {}
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::ChildPolished) {
                auto* dialog = qobject_cast<QDialog*>(static_cast<QChildEvent*>(event)->child());
                if (dialog && dialog->isWindow()) {
                    const PanelPage::EngineCall call(*owner_.page_);
                    dialog->setWindowModality(Qt::NonModal);
                    dialog->setAttribute(Qt::WA_DontShowOnScreen);
                    QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
                    owner_.page_->DialogRefused(*dialog);
                }
            }
            return QObject::eventFilter(watched, event);
        }

    private:
        WebEngineView& owner_;
    };

    QPointer<QWebEngineView> view_;
    QWebEngineProfile* profile_;
    // A child of the view, which goes with it.
    PanelPage* page_;
    RefuseDialogs dialogs_{*this};
};

} // namespace

extern "C" Q_DECL_EXPORT platform::EngineView* mj_create_web_engine_view(int interfaceVersion, QWidget* parent,
                                                                        const platform::EngineViewEvents* events)
{
    if (interfaceVersion != platform::kWebEngineInterfaceVersion || !parent || !events || !SharedContextReady() ||
        !EngineCanStart())
        return nullptr;
    DrawViewsInSoftware();
    QuietEngineStart();
    return new WebEngineView(parent, *events);
}
