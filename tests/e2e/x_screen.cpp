#include "x_screen.h"

#include <QProcessEnvironment>
#include <QRegularExpression>

// The X headers last: they define macros (None, Bool, KeyPress ...) that
// other headers use as names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace testing_support {

namespace {

Display* Dpy(void* d) { return static_cast<Display*>(d); }

} // namespace

XScreen::~XScreen()
{
    if (display_)
        XCloseDisplay(Dpy(display_));
}

bool XScreen::Start(QSize size, int timeoutMs)
{
    // The server picks a free display number and writes it to its output.
    server_ = std::make_unique<Program>(
        QStringLiteral("Xvfb"),
        QStringList{QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height()), QStringLiteral("-nolisten"),
                    QStringLiteral("tcp")},
        QProcessEnvironment::systemEnvironment());
    static const QRegularExpression kNumber(QStringLiteral("^\\d+$"));
    const bool named = WaitFor(
        [&] {
            for (const QString& line : server_->Lines())
                if (kNumber.match(line.trimmed()).hasMatch()) {
                    name_ = QLatin1Char(':') + line.trimmed();
                    return true;
                }
            return false;
        },
        timeoutMs);
    if (!named)
        return false;
    display_ = XOpenDisplay(name_.toLatin1().constData());
    int event = 0, error = 0, major = 0, minor = 0;
    return display_ && XTestQueryExtension(Dpy(display_), &event, &error, &major, &minor);
}

std::string XScreen::Lines() const { return server_ ? server_->Lines().join('\n').toStdString() : std::string(); }

void XScreen::Click(QPoint at)
{
    Display* d = Dpy(display_);
    XTestFakeMotionEvent(d, -1, at.x(), at.y(), CurrentTime);
    Pause();
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    Pause();
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    Pause();
}

void XScreen::Key(unsigned long keysym)
{
    Display* d = Dpy(display_);
    const unsigned int code = XKeysymToKeycode(d, keysym);
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    Pause();
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    Pause();
}

// The events leave at once; the client gets a moment to take each.
void XScreen::Pause()
{
    XSync(Dpy(display_), False);
    WaitFor([] { return false; }, 80);
}

} // namespace testing_support
