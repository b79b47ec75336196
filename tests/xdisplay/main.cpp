// Runs the tests of this folder inside a QApplication on a real X server: a
// private Xvfb display started here, so the window system itself delivers
// the pointer's moves and shows the windows the tests look for.
#include "xdisplay.h"

#include <QApplication>
#include <QByteArray>
#include <gtest/gtest.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

pid_t xvfb = -1;

// Starts Xvfb on a free display; the number it chose, or -1.
int StartXvfb()
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    xvfb = fork();
    if (xvfb < 0)
        return -1;
    if (xvfb == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    char ch = 0;
    while (read(fds[0], &ch, 1) == 1 && ch != '\n')
        number += ch;
    close(fds[0]);
    if (number.empty()) {
        waitpid(xvfb, nullptr, 0);
        xvfb = -1;
        return -1;
    }
    return std::atoi(number.c_str());
}

void StopXvfb()
{
    if (xvfb > 0) {
        kill(xvfb, SIGTERM);
        waitpid(xvfb, nullptr, 0);
        xvfb = -1;
    }
}

} // namespace

namespace testing_support {
bool OnXDisplay() { return xvfb > 0; }
} // namespace testing_support

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no display.
    const bool listing = ::testing::GTEST_FLAG(list_tests);
    const int display = listing ? -1 : StartXvfb();
    if (display >= 0) {
        qputenv("DISPLAY", QByteArray(":") + QByteArray::number(display));
        qputenv("QT_QPA_PLATFORM", "xcb");
    } else {
        if (!listing)
            std::fprintf(stderr, "Xvfb could not start: the tests of the real display are skipped\n");
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int rc = 0;
    {
        QApplication app(argc, argv);
        rc = RUN_ALL_TESTS();
    }
    StopXvfb();
    return rc;
}
