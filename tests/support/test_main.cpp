// Runs every test inside a QApplication on the offscreen platform, so widget
// code works without a display. MJ_TEST_QPA_PLATFORM names another platform
// for a run (the web panels' tests run once more on a virtual X server).
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    const QByteArray platform = qgetenv("MJ_TEST_QPA_PLATFORM");
    qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? QByteArray("offscreen") : platform);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
