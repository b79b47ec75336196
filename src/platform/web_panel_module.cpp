#include "platform/web_panel_module.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibrary>
#include <QOpenGLContext>
#include <QResizeEvent>
#include <QTimer>
#include <cstdio>

// Qt's own setter of the application-wide shared OpenGL context, exported by
// QtGui (its header is not installed). The application calls it at start-up
// when Qt::AA_ShareOpenGLContexts is set; here it is called only once the
// browser engine is wanted.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace platform {

void PrepareSharedOpenGLContext()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) || QOpenGLContext::globalShareContext())
        return;
    // What the application does at start-up with the attribute set: one
    // context that every later context shares with, kept for the rest of the
    // run (also when it cannot be made, as there). Making it loads the
    // window system's OpenGL integration and driver, which a table without
    // web content never needs.
    // The attribute still matters after start-up (the engine's view keeps
    // its scene across a change of window only with it); this Qt build
    // warns that it comes late, which here is on purpose: that one line is
    // left out of the log.
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& where, const QString& text) {
        if (text.contains(QLatin1String("must be set before QCoreApplication is created")))
            return;
        if (previous)
            previous(type, where, text);
        else
            std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, where, text)));
    });
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qInstallMessageHandler(previous);
    auto* context = new QOpenGLContext(QCoreApplication::instance());
    context->create();
    qt_gl_set_global_share_context(context);
}

QString WebEngineModulePath(const QString& programFolder)
{
    return QDir(programFolder).absoluteFilePath(QStringLiteral("mjclient_webengine.so"));
}

WebEngineFactory WebEngineModule::Factory()
{
    if (tried_)
        return factory_;
    tried_ = true;
    // Only the exact file is loaded, never a library found on a search path.
    if (!QFileInfo(path_).isFile()) {
        qWarning("web panels stay empty: no browser engine module at %s", qPrintable(path_));
        return nullptr;
    }
    // The engine checks for the shared context as its library is loaded.
    PrepareSharedOpenGLContext();
    QLibrary library(path_);
    if (!library.load()) {
        qWarning("web panels stay empty: %s", qPrintable(library.errorString()));
        return nullptr;
    }
    factory_ = reinterpret_cast<WebEngineFactory>(library.resolve(kWebEngineFactory));
    if (!factory_)
        qWarning("web panels stay empty: %s has no %s", qPrintable(path_), kWebEngineFactory);
    return factory_;
}

ModuleWebPanel::ModuleWebPanel(WebEngineModule& module, QWidget* parent, const QString& name)
    : WebPanel(parent, name), module_(module)
{
}

// The view goes first, while the panel it reports to is still whole.
ModuleWebPanel::~ModuleWebPanel() { view_.reset(); }

QString ModuleWebPanel::LocationURL() const
{
    if (view_ && !view_->Url().isEmpty())
        return view_->Url().toString();
    return requested_.toString();
}

void ModuleWebPanel::Empty()
{
    // A page can go on by itself (a reload, a script's requests) and would
    // report its end late: the view, which holds it, is let go. The next page
    // makes a new view.
    view_.reset();
    requested_ = QUrl();
}

bool ModuleWebPanel::MakeView()
{
    if (view_)
        return true;
    const WebEngineFactory factory = module_.Factory();
    if (!factory)
        return false;
    EngineViewEvents events;
    events.documentComplete = [this](const QString& url) { emit DocumentComplete(url); };
    events.navigateError = [this](const QString& url, int status) { emit NavigateError(url, status); };
    view_.reset(factory(kWebEngineInterfaceVersion, this, &events));
    if (!view_)
        return false;
    view_->Widget()->setGeometry(rect());
    view_->Widget()->show();
    return true;
}

void ModuleWebPanel::Load(const QUrl& url)
{
    // A page asked for while another one still loads gets a view of its
    // own: the engine would tell neither its start nor its end, and would
    // go on showing what the page it leaves has shown (a failed page's
    // body, whose failure it then never tells).
    if (view_ && view_->Loading())
        view_.reset();
    requested_ = url;
    if (!MakeView()) {
        const QString address = url.toString();
        QTimer::singleShot(0, this, [this, address] { emit NavigateError(address, -1); });
        return;
    }
    view_->Load(url);
}

void ModuleWebPanel::resizeEvent(QResizeEvent* event)
{
    WebPanel::resizeEvent(event);
    if (view_)
        view_->Widget()->setGeometry(rect());
}

} // namespace platform
