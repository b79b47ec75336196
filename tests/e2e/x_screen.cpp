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

// Each event leaves at once, and the server queues it for the client in
// order; the client takes them whenever it comes to them.
void XScreen::Click(QPoint at)
{
    Display* d = Dpy(display_);
    XTestFakeMotionEvent(d, -1, at.x(), at.y(), CurrentTime);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    Sync();
}

void XScreen::Key(unsigned long keysym)
{
    Display* d = Dpy(display_);
    const unsigned int code = XKeysymToKeycode(d, keysym);
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    Sync();
}

std::optional<QRect> XScreen::MappedWindow(const QString& title)
{
    Display* d = Dpy(display_);
    const Window root = DefaultRootWindow(d);
    const Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Window rootBack = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(d, root, &rootBack, &parent, &children, &count))
        return std::nullopt;
    std::optional<QRect> found;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable)
            continue;
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* name = nullptr;
        if (XGetWindowProperty(d, children[i], netName, 0, 1024, False, utf8, &type, &format, &items, &after, &name)
                == Success
            && name) {
            if (QString::fromUtf8(reinterpret_cast<const char*>(name), static_cast<int>(items)) == title)
                found = QRect(a.x, a.y, a.width, a.height);
            XFree(name);
        }
    }
    if (children)
        XFree(children);
    return found;
}

unsigned long XScreen::TopWindowAt(QPoint at)
{
    Display* d = Dpy(display_);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count))
        return 0;
    unsigned long found = 0;
    // Bottom to top: the last that holds the point lies on top.
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable && at.x() >= a.x &&
            at.x() < a.x + a.width && at.y() >= a.y && at.y() < a.y + a.height)
            found = children[i];
    }
    if (children)
        XFree(children);
    return found;
}

void XScreen::Sync() { XSync(Dpy(display_), False); }

} // namespace testing_support
