#include "xtest_pointer.h"

#include <QByteArray>
#include <QtGlobal>

// The X headers last: they define macros (None, Bool ...) that other headers
// use as names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace testing_support {

namespace {

// A connection of the test's own, beside the one Qt holds, open for the run.
Display* Connection()
{
    static Display* display = [] {
        const QByteArray name = qgetenv("DISPLAY");
        Display* d = name.isEmpty() ? nullptr : XOpenDisplay(name.constData());
        int event = 0, error = 0, major = 0, minor = 0;
        if (d && !XTestQueryExtension(d, &event, &error, &major, &minor)) {
            XCloseDisplay(d);
            d = nullptr;
        }
        return d;
    }();
    return display;
}

} // namespace

bool XTestPointerTo(QPoint screen)
{
    Display* d = Connection();
    if (!d)
        return false;
    XTestFakeMotionEvent(d, -1, screen.x(), screen.y(), CurrentTime);
    XSync(d, False);
    return true;
}

} // namespace testing_support
