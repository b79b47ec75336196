#include "x_screen.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cstdint>
#include <vector>

// The X headers last: they define macros (None, Bool, KeyPress ...) that
// other headers use as names.
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xcomposite.h>

namespace testing_support {

namespace {

Display* Dpy(void* d) { return static_cast<Display*>(d); }

// Windows come and go while the test looks at them: a request about one that
// has just gone fails, and the lookup simply finds nothing there.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

// A text property of the window, of the type `type` (AnyPropertyType: of
// whatever type it has): as UTF-8 when it says so, otherwise as Latin-1;
// empty when it has none of that type.
QString TextProperty(Display* d, Window w, Atom property, Atom type)
{
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom actual = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* value = nullptr;
    QString text;
    if (XGetWindowProperty(d, w, property, 0, 1024, False, type, &actual, &format, &items, &after, &value) ==
            Success &&
        value) {
        const auto* bytes = reinterpret_cast<const char*>(value);
        text = actual == utf8 ? QString::fromUtf8(bytes, static_cast<int>(items))
                              : QString::fromLatin1(bytes, static_cast<int>(items));
        XFree(value);
    }
    return text;
}

// The window's own title (_NET_WM_NAME); empty when it has none.
QString OwnTitle(Display* d, Window w)
{
    return TextProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), XInternAtom(d, "UTF8_STRING", False));
}

// The window's WM_NAME, as UTF-8 when it says so, otherwise as Latin-1;
// empty when it has none.
QString OldStyleTitle(Display* d, Window w) { return TextProperty(d, w, XA_WM_NAME, AnyPropertyType); }

// The title of a window, or of the first window under it that has one;
// empty when none has.
QString TitleIn(Display* d, Window w)
{
    QString title = OwnTitle(d, w);
    if (!title.isEmpty())
        return title;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &count))
        return title;
    for (unsigned int i = 0; i < count && title.isEmpty(); ++i)
        title = TitleIn(d, children[i]);
    if (children)
        XFree(children);
    return title;
}

// The viewable windows with this title at or under `w`, added to `found`
// until it holds `most`.
void Titled(Display* d, Window w, const QString& title, bool top, std::vector<Window>& found, std::size_t most)
{
    XWindowAttributes a;
    if (!top && (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable))
        return;
    if (!top && OwnTitle(d, w) == title) {
        found.push_back(w);
        return;
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &count))
        return;
    for (unsigned int i = 0; i < count && found.size() < most; ++i)
        Titled(d, children[i], title, false, found, most);
    if (children)
        XFree(children);
}

// A viewable window with this title at or under `w`; 0 when none.
Window Titled(Display* d, Window w, const QString& title, bool top)
{
    std::vector<Window> found;
    Titled(d, w, title, top, found, 1);
    return found.empty() ? 0 : found.front();
}

} // namespace

XScreen::~XScreen()
{
    windowManager_.reset(); // before the server it runs on
    if (display_) {
        if (!server_) {
            // A server the test only opened runs on with the program's
            // other tests: it is left without a window manager's names,
            // which the ended one no longer stands behind.
            Display* d = Dpy(display_);
            XDeleteProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False));
            XDeleteProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_SUPPORTED", False));
            Sync();
        }
        XCloseDisplay(Dpy(display_));
    }
}

bool XScreen::StartWindowManager(int timeoutMs)
{
    if (QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty())
        return false;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), name_);
    windowManager_ =
        std::make_unique<Program>(QStringLiteral("openbox"), QStringList{QStringLiteral("--sm-disable")}, env);
    // A window manager that has taken the screen names its own window on
    // the root window (_NET_SUPPORTING_WM_CHECK).
    Display* d = Dpy(display_);
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    const bool named = WaitFor(
        [&] {
            Atom type = 0;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* value = nullptr;
            const bool set = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, AnyPropertyType, &type,
                                                &format, &items, &after, &value) == Success &&
                             value && items == 1;
            if (value)
                XFree(value);
            return set;
        },
        timeoutMs);
    // It names itself before it takes requests: a window shown before then
    // could go unmanaged.
    return named && WindowManagerCaughtUp(timeoutMs);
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
    XSetErrorHandler(IgnoreErrors);
    display_ = XOpenDisplay(name_.toLatin1().constData());
    int event = 0, error = 0, major = 0, minor = 0;
    return display_ && XTestQueryExtension(Dpy(display_), &event, &error, &major, &minor);
}

bool XScreen::Open(const QString& name)
{
    name_ = name;
    XSetErrorHandler(IgnoreErrors);
    display_ = XOpenDisplay(name_.toLatin1().constData());
    int event = 0, error = 0, major = 0, minor = 0;
    return display_ && XTestQueryExtension(Dpy(display_), &event, &error, &major, &minor);
}

QProcessEnvironment XScreen::OnThisScreen(QProcessEnvironment env) const
{
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), name_);
    return env;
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

void XScreen::Press(QPoint at, unsigned button)
{
    Display* d = Dpy(display_);
    XTestFakeMotionEvent(d, -1, at.x(), at.y(), CurrentTime);
    XTestFakeButtonEvent(d, button, True, CurrentTime);
    Sync();
}

void XScreen::Release(unsigned button)
{
    XTestFakeButtonEvent(Dpy(display_), button, False, CurrentTime);
    Sync();
}

void XScreen::MoveTo(QPoint at)
{
    XTestFakeMotionEvent(Dpy(display_), -1, at.x(), at.y(), CurrentTime);
    Sync();
}

namespace {

// The pixels of `width` x `height` of a drawable from its corner; a null
// image when the server did not answer.
QImage DrawablePicture(Display* d, Drawable from, int width, int height)
{
    XImage* x = XGetImage(d, from, 0, 0, static_cast<unsigned int>(width), static_cast<unsigned int>(height),
                          AllPlanes, ZPixmap);
    if (!x)
        return {};
    // An image of a pixmap names no colour masks: the screen's visual's hold.
    if (x->red_mask == 0 && x->green_mask == 0 && x->blue_mask == 0) {
        const Visual* v = DefaultVisual(d, DefaultScreen(d));
        x->red_mask = v->red_mask;
        x->green_mask = v->green_mask;
        x->blue_mask = v->blue_mask;
    }
    QImage picture(width, height, QImage::Format_RGB32);
    const bool plain = x->bits_per_pixel == 32 && x->red_mask == 0xFF0000 && x->green_mask == 0xFF00 &&
                       x->blue_mask == 0xFF && x->byte_order == LSBFirst;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        if (plain) {
            const char* line = x->data + static_cast<std::ptrdiff_t>(y) * x->bytes_per_line;
            const auto* px = reinterpret_cast<const uint32_t*>(line);
            for (int i = 0; i < width; ++i)
                row[i] = 0xFF000000u | px[i];
            continue;
        }
        for (int i = 0; i < width; ++i) {
            const unsigned long p = XGetPixel(x, i, y);
            row[i] = qRgb(static_cast<int>((p & x->red_mask) * 255 / x->red_mask),
                          static_cast<int>((p & x->green_mask) * 255 / x->green_mask),
                          static_cast<int>((p & x->blue_mask) * 255 / x->blue_mask));
        }
    }
    XDestroyImage(x);
    return picture;
}

} // namespace

QImage XScreen::Picture()
{
    Display* d = Dpy(display_);
    const Window root = DefaultRootWindow(d);
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, root, &a))
        return {};
    return DrawablePicture(d, root, a.width, a.height);
}

bool XScreen::KeepWindowContents()
{
    Display* d = Dpy(display_);
    int event = 0, error = 0, major = 0, minor = 2;
    if (!XCompositeQueryExtension(d, &event, &error) || !XCompositeQueryVersion(d, &major, &minor) ||
        (major == 0 && minor < 2))
        return false;
    XCompositeRedirectSubwindows(d, DefaultRootWindow(d), CompositeRedirectAutomatic);
    Sync();
    return true;
}

std::optional<QImage> XScreen::WindowPicture(const QString& title)
{
    Display* d = Dpy(display_);
    const Window w = Titled(d, DefaultRootWindow(d), title, true);
    XWindowAttributes a;
    if (!w || !XGetWindowAttributes(d, w, &a))
        return std::nullopt;
    // The window's own pixmap, which the redirection keeps whole; a window
    // inside a window manager's frame is read through the frame's.
    Window top = w, parent = 0, root = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    while (XQueryTree(d, top, &root, &parent, &children, &count) && parent != root) {
        if (children)
            XFree(children);
        children = nullptr;
        top = parent;
    }
    if (children)
        XFree(children);
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(d, w, top, 0, 0, &x, &y, &child);
    XWindowAttributes t;
    if (!XGetWindowAttributes(d, top, &t))
        return std::nullopt;
    const Pixmap pixmap = XCompositeNameWindowPixmap(d, top);
    Sync();
    QImage whole = DrawablePicture(d, pixmap, t.width, t.height);
    XFreePixmap(d, pixmap);
    Sync();
    if (whole.isNull())
        return std::nullopt;
    return whole.copy(x, y, a.width, a.height);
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
    const Window w = Titled(d, root, title, true);
    XWindowAttributes a;
    if (!w || !XGetWindowAttributes(d, w, &a))
        return std::nullopt;
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(d, w, root, 0, 0, &x, &y, &child);
    return QRect(x, y, a.width, a.height);
}

int XScreen::MappedWindows(const QString& title)
{
    Display* d = Dpy(display_);
    std::vector<Window> found;
    Titled(d, DefaultRootWindow(d), title, true, found, SIZE_MAX);
    return static_cast<int>(found.size());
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

QString XScreen::TopWindowTitleAt(QPoint at)
{
    const unsigned long top = TopWindowAt(at);
    return top ? TitleIn(Dpy(display_), top) : QString();
}

std::pair<QString, QString> XScreen::Titles(unsigned long window)
{
    Display* d = Dpy(display_);
    return {OwnTitle(d, window), OldStyleTitle(d, window)};
}

bool XScreen::WindowManagerCaughtUp(int timeoutMs)
{
    Display* d = Dpy(display_);
    const Window root = DefaultRootWindow(d);
    // A window of the test's own, never shown, whose frame sizes the window
    // manager is asked for (_NET_REQUEST_FRAME_EXTENTS): it sets them once
    // it has come to the request, after what it was sent before.
    const Window probe = XCreateSimpleWindow(d, root, 0, 0, 1, 1, 0, 0, 0);
    const Atom extents = XInternAtom(d, "_NET_FRAME_EXTENTS", False);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = probe;
    request.xclient.message_type = XInternAtom(d, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    // A window manager that has only just named itself may not take
    // requests yet: those sent meanwhile are lost, so the request goes
    // again now and then. An answer to any of them comes after all that
    // was sent before the first.
    QElapsedTimer sent;
    const auto ask = [&] {
        XSendEvent(d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
        Sync();
        sent.start();
    };
    ask();
    const bool answered = WaitFor(
        [&] {
            if (sent.elapsed() > 200)
                ask();
            Atom type = 0;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* value = nullptr;
            const bool set = XGetWindowProperty(d, probe, extents, 0, 4, False, AnyPropertyType, &type, &format,
                                                &items, &after, &value) == Success &&
                             value && items == 4;
            if (value)
                XFree(value);
            return set;
        },
        timeoutMs);
    XDestroyWindow(d, probe);
    Sync();
    return answered;
}

bool XScreen::PointerGrabbed()
{
    Display* d = Dpy(display_);
    const int result = XGrabPointer(d, DefaultRootWindow(d), False, 0, GrabModeAsync, GrabModeAsync, None, None,
                                    CurrentTime);
    if (result == GrabSuccess)
        XUngrabPointer(d, CurrentTime);
    Sync();
    return result == AlreadyGrabbed;
}

void XScreen::WatchMoveRequests()
{
    // The requests go to the root window for the clients that watch its
    // children's changes, as the window manager does.
    Display* d = Dpy(display_);
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    MoveRequests();
    moveRequests_ = 0;
}

int XScreen::MoveRequests()
{
    Display* d = Dpy(display_);
    Sync();
    const Atom moveResize = XInternAtom(d, "_NET_WM_MOVERESIZE", False);
    while (XPending(d) > 0) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == ClientMessage && e.xclient.message_type == moveResize)
            ++moveRequests_;
    }
    return moveRequests_;
}

void XScreen::Sync() { XSync(Dpy(display_), False); }

QImage PaintedOver(const QImage& picture, const std::vector<QRect>& over)
{
    QImage out = picture.convertToFormat(QImage::Format_RGB32);
    QPainter p(&out);
    for (const QRect& r : over)
        p.fillRect(r, QColor(255, 0, 255));
    return out;
}

QString SavePicture(const QString& folder, const QString& name, const QImage& picture)
{
    const QString path = QStringLiteral("%1/%2.png").arg(folder, name);
    picture.save(path);
    return path;
}

} // namespace testing_support
