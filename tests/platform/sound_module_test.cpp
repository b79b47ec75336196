/*
 * Tests ModuleSoundDevice against a fake sound module that keeps a log of the calls it receives
 * and can be told which outputs the system reports. The device loads its module in the background;
 * LoadGate can hold that load back, and WaitUntilLoaded or WaitAudible waits for it to finish.
 * Buffers created before the load finishes must replay their state into the module once it is
 * there. The tests compare the module's log with the exact calls expected. They also check which
 * files are refused, and that the device warns about staying silent only when the module cannot be
 * loaded.
 */
#include "platform/sound_device.h"

#include "support/wave_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLibrary>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <future>
#include <gtest/gtest.h>

namespace {

using platform::ModuleSoundDevice;

// The fake module's controls, reached the way the device reaches its factory.
struct FakeModule {
    // The device loads this same library. Because a process maps a library only once, the log and
    // output switches reached here are the ones the device's calls use.
    QLibrary library{QStringLiteral(MJ_FAKE_SOUND_MODULE)};
    QStringList* log = nullptr;
    FakeModule()
    {
        EXPECT_TRUE(library.load()) << library.errorString().toStdString();
        log = reinterpret_cast<QStringList* (*)()>(library.resolve("mj_fake_sound_log"))();
        // The log survives from earlier tests in the same process, so it is cleared first.
        log->clear();
        SetOutputs(true, true);
    }
    // Restores both outputs so that the next test starts with a default output.
    ~FakeModule() { SetOutputs(true, true); }
    void SetOutputs(bool any, bool defaultOne)
    {
        reinterpret_cast<void (*)(bool, bool)>(library.resolve("mj_fake_sound_set_outputs"))(any, defaultOne);
    }
};

// dir is declared before good and bad because their initialisers call dir.filePath.
struct Waves {
    QTemporaryDir dir;
    QString good = dir.filePath(QStringLiteral("tile.wav"));
    QString bad = dir.filePath(QStringLiteral("broken.wav"));
    Waves()
    {
        testing_support::WriteWave(good);
        QFile f(bad);
        f.open(QIODevice::WriteOnly);
        // The file starts like a RIFF file but holds no wave data, so every case must refuse it.
        f.write("RIFF not a wave");
    }
};

struct OutputCase {
    const char* name;
    bool anyOutput;
    bool defaultOutput;
    bool opens;
    bool audible;
};
void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }

class SoundModuleOutputs : public ::testing::TestWithParam<OutputCase> {};

} // namespace

// Open and Audible follow the outputs the fake reports. A valid file gives a buffer exactly when
// Open succeeds, and the broken file never does.
TEST_P(SoundModuleOutputs, OpenAnswersFromTheSystemsOutputs)
{
    const OutputCase& oc = GetParam();
    FakeModule fake;
    fake.SetOutputs(oc.anyOutput, oc.defaultOutput);
    Waves waves;
    ModuleSoundDevice device{QStringLiteral(MJ_FAKE_SOUND_MODULE)};
    device.WaitUntilLoaded();
    EXPECT_EQ(device.Open(), oc.opens);
    EXPECT_EQ(device.Audible(), oc.audible);
    EXPECT_EQ(device.CreateBufferFromFile(waves.good) != nullptr, oc.opens);
    EXPECT_EQ(device.CreateBufferFromFile(waves.bad), nullptr);
}

// With no output at all, Open still succeeds but the device stays silent. With outputs but no
// default one, Open fails and no buffers are made.
INSTANTIATE_TEST_SUITE_P(
    SoundModule, SoundModuleOutputs,
    ::testing::Values(OutputCase{"DefaultOutput", true, true, true, true},
                      OutputCase{"NoOutputAtAllIsSilent", false, false, true, false},
                      OutputCase{"OutputsButNoDefaultFails", true, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SoundModule, BuffersPassPlayStopAndVolumeToTheModule)
{
    FakeModule fake;
    Waves waves;
    ModuleSoundDevice device{QStringLiteral(MJ_FAKE_SOUND_MODULE)};
    device.WaitUntilLoaded();
    ASSERT_TRUE(device.Open());
    {
        // The buffer lives only inside this block, so its destruction produces the final "free"
        // entry in the log.
        std::unique_ptr<platform::SoundBuffer> buffer = device.CreateBufferFromFile(waves.good);
        ASSERT_TRUE(buffer);
        EXPECT_TRUE(buffer->SetVolume(-2000));
        EXPECT_TRUE(buffer->Play(true));
        EXPECT_TRUE(buffer->Stop());
        EXPECT_TRUE(buffer->SetCurrentPosition(0));
        EXPECT_TRUE(buffer->Play(false));
    }
    const QString path = QDir::toNativeSeparators(waves.good);
    // The log expects -2000 to arrive as a gain of 0.100. Play(true) logs a loop, Play(false) logs
    // a play, and SetCurrentPosition(0) logs nothing.
    EXPECT_EQ(*fake.log, QStringList({"make " + path, "gain 0.100", "loop " + path, "stop " + path, "play " + path,
                                      "free " + path}));
}

TEST(SoundModule, WithoutTheModuleTheDeviceIsSilentButChecksItsFiles)
{
    Waves waves;
    // No module exists at this path. The device still opens and hands out buffers, but checks the
    // files, refusing both the broken one and a missing one.
    ModuleSoundDevice device{waves.dir.filePath(QStringLiteral("mjclient_sound.so"))};
    device.WaitUntilLoaded();
    EXPECT_TRUE(device.Open());
    EXPECT_FALSE(device.Audible());
    std::unique_ptr<platform::SoundBuffer> buffer = device.CreateBufferFromFile(waves.good);
    ASSERT_TRUE(buffer);
    EXPECT_TRUE(buffer->Play(false));
    EXPECT_EQ(device.CreateBufferFromFile(waves.bad), nullptr);
    EXPECT_EQ(device.CreateBufferFromFile(waves.dir.filePath(QStringLiteral("missing.wav"))), nullptr);
}

TEST(SoundModule, NoBufferBeforeOpen)
{
    FakeModule fake;
    Waves waves;
    ModuleSoundDevice device{QStringLiteral(MJ_FAKE_SOUND_MODULE)};
    // Without Open, no buffer is created even for a valid file.
    EXPECT_EQ(device.CreateBufferFromFile(waves.good), nullptr);
}

// Holds the device's module load back until released.
struct LoadGate {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::function<void()> Hold()
    {
        // The shared_future is captured by copy, so the function can wait on it from the loader
        // while the gate stays with the test.
        return [f = released] { f.wait(); };
    }
};

// Runs the event loop until the device has its engine or the time is up.
static bool WaitAudible(const ModuleSoundDevice& device)
{
    QElapsedTimer timer;
    timer.start();
    // The device becomes audible through a notice delivered by the event loop, so events must be
    // processed while waiting, for up to 30 seconds.
    while (!device.Audible() && timer.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return device.Audible();
}

TEST(SoundModule, OpenDoesNotWaitForTheModuleAndEarlyBuffersCatchUp)
{
    FakeModule fake;
    Waves waves;
    const QString second = waves.dir.filePath(QStringLiteral("second.wav"));
    testing_support::WriteWave(second);
    LoadGate gate;
    ModuleSoundDevice device{QStringLiteral(MJ_FAKE_SOUND_MODULE), gate.Hold()};
    ASSERT_TRUE(device.Open());
    EXPECT_FALSE(device.Audible());
    // The start-up tune: looping at a volume, before the module is there.
    std::unique_ptr<platform::SoundBuffer> tune = device.CreateBufferFromFile(waves.good);
    ASSERT_TRUE(tune);
    EXPECT_TRUE(tune->SetVolume(-2000));
    EXPECT_TRUE(tune->Play(true));
    // A sound that was stopped again before the module came stays quiet.
    std::unique_ptr<platform::SoundBuffer> stopped = device.CreateBufferFromFile(second);
    ASSERT_TRUE(stopped);
    EXPECT_TRUE(stopped->Play(false));
    EXPECT_TRUE(stopped->Stop());
    // A file the device refuses is refused while it loads too.
    EXPECT_EQ(device.CreateBufferFromFile(waves.bad), nullptr);
    // While the load is held back, nothing may reach the module.
    EXPECT_TRUE(fake.log->isEmpty());

    gate.release.set_value();
    ASSERT_TRUE(WaitAudible(device));
    const QString tunePath = QDir::toNativeSeparators(waves.good);
    const QString secondPath = QDir::toNativeSeparators(second);
    // On arrival, the tune is replayed as make, gain and loop. The buffer that was stopped again
    // is only made, with no play.
    EXPECT_EQ(*fake.log, QStringList({"make " + tunePath, "gain 0.100", "loop " + tunePath, "make " + secondPath}));
    // From now on the early buffers pass straight on.
    fake.log->clear();
    EXPECT_TRUE(tune->Stop());
    EXPECT_EQ(*fake.log, QStringList({"stop " + tunePath}));
}

// With outputs but no default one, the load finishes without an engine. The early buffer's calls
// still succeed, and new buffers are still made and checked, but none reaches the module.
TEST(SoundModule, ASystemWithoutDefaultOutputFoundAfterOpenLeavesTheDeviceSilent)
{
    FakeModule fake;
    fake.SetOutputs(true, false);
    Waves waves;
    LoadGate gate;
    ModuleSoundDevice device{QStringLiteral(MJ_FAKE_SOUND_MODULE), gate.Hold()};
    ASSERT_TRUE(device.Open());
    std::unique_ptr<platform::SoundBuffer> early = device.CreateBufferFromFile(waves.good);
    ASSERT_TRUE(early);
    EXPECT_TRUE(early->Play(true));
    gate.release.set_value();
    device.WaitUntilLoaded();
    EXPECT_FALSE(device.Audible());
    EXPECT_TRUE(early->Stop());
    EXPECT_NE(device.CreateBufferFromFile(waves.good), nullptr);
    EXPECT_EQ(device.CreateBufferFromFile(waves.bad), nullptr);
    EXPECT_FALSE(fake.log->contains("make " + QDir::toNativeSeparators(waves.good)));
}

TEST(SoundModule, TheLoadedNoticeFindsNoDeviceOnceItIsGone)
{
    FakeModule fake;
    {
        ModuleSoundDevice device{QStringLiteral(MJ_FAKE_SOUND_MODULE)};
        ASSERT_TRUE(device.Open());
    } // the loader is joined here; its notice is still queued
    // The device is destroyed before this queued notice runs, and the notice must then send
    // nothing to the module.
    QCoreApplication::processEvents();
    EXPECT_TRUE(fake.log->isEmpty());
}

static QStringList g_warnings;
// Only warnings are collected; other message types are dropped.
static void KeepWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        g_warnings << text;
}

TEST(SoundModule, TheProgramsModuleLoadsWithoutAWord)
{
    // Whatever outputs this machine has, the program's module loads and its
    // engine starts: the device says nothing about staying silent.
    g_warnings.clear();
    const QtMessageHandler before = qInstallMessageHandler(KeepWarning);
    {
        // MJ_SOUND_MODULE is the program's real module rather than the fake one.
        ModuleSoundDevice device{QStringLiteral(MJ_SOUND_MODULE)};
        device.WaitUntilLoaded();
        device.Open();
    }
    // The previous handler is restored before the check, so gtest's own output is not caught.
    qInstallMessageHandler(before);
    EXPECT_TRUE(g_warnings.filter(QStringLiteral("sounds stay silent")).isEmpty()) << g_warnings.join('\n').toStdString();

    g_warnings.clear();
    qInstallMessageHandler(KeepWarning);
    {
        // A module that cannot be loaded must produce exactly one warning about staying silent.
        ModuleSoundDevice device{QStringLiteral("/nonexistent/mjclient_sound.so")};
        device.WaitUntilLoaded();
        device.Open();
    }
    qInstallMessageHandler(before);
    EXPECT_EQ(g_warnings.filter(QStringLiteral("sounds stay silent")).size(), 1);
}
