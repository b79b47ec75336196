// The sound module: file table, voice names, the shared channel and the
// four chat-phrase channels, on a device that records what it is asked.
#include "support/test_client.h"
#include "support/wave_file.h"
#include "window/sound.h"
#include "table/model.h"

#include "platform/program_folder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

using testing_support::RecordingSoundDevice;
using testing_support::TestClient;

using testing_support::WriteWave;

class SoundTest : public testing::Test {
protected:
    // Writes the four waves before the device opens, then marks every sound on.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        for (const char* name : {"tune", "effect", "voice1", "voice2"})
            WriteWave(File(name));
        window::SoundState& s = c.window.Sound;
        s.MusicOn = s.EffectsOn = s.SoundOn = -1;
        window::InitDirectSound(c);
    }
    QString File(const char* name) const { return dir.filePath(QString::fromLatin1(name) + ".wav"); }

    // Declared before the client, so the folder exists before any fixture member uses it.
    QTemporaryDir dir;
    TestClient t;
    // Declared after t, so t.client exists when the reference is bound.
    Client& c = t.client;
    RecordingSoundDevice& device = t.sound;
    window::SoundState& sound = c.window.Sound;
};

// ---- the file table -------------------------------------------------------

TEST(SoundFiles, AreBesideTheProgramsFolder)
{
    TestClient t;
    window::InitSoundPaths(t.client);
    const window::SoundState& s = t.client.window.Sound;
    const QString folder = platform::ProgramFolder();
    const std::map<int, const char*> files = {
        {1, "majiang"}, {2, "dapai"}, {3, "qupai"}, {4, "xipai"}, {5, "zhise"}, {6, "tishi"}, {8, "lianlai"}};
    // Only numbers 1 to 6 and 8 have files; 0, 7 and 9 to 100 stay empty.
    for (int i = 0; i <= 100; ++i) {
        // Paths are joined with backslashes and a ..\common step from the program's folder.
        if (files.count(i))
            EXPECT_EQ(s.SoundFiles[i], folder + "\\..\\common\\music\\" + files.at(i) + ".wav") << i;
        else
            EXPECT_TRUE(s.SoundFiles[i].isEmpty()) << i;
    }
    // The voice folder ends in a backslash, so a file name is appended directly.
    EXPECT_EQ(s.VoicePath, folder + "\\..\\common\\plenx\\");
}

TEST(SoundFiles, BackslashPathsReachTheDevice)
{
    QTemporaryDir dir;
    // Created so that the prog\.. step of the path below passes through a real folder.
    QDir(dir.path()).mkpath("prog");
    QDir(dir.path()).mkpath("common/music");
    WriteWave(dir.filePath("common/music/dapai.wav"));
    TestClient t;
    // Backslash separators and a ".." step must still reach the file.
    window::PlayWave(t.client, dir.path() + "\\prog\\..\\common\\music\\dapai.wav", 0);
    ASSERT_EQ(t.sound.Playing().size(), 1u);
}

// ---- opening the device ---------------------------------------------------

TEST(DirectSound, AFailingDeviceTurnsSoundOff)
{
    TestClient t;
    t.client.window.Sound.SoundOn = -1;
    // Opening fails, so InitDirectSound turns the sound off after one attempt.
    t.sound.openWorks = false;
    window::InitDirectSound(t.client);
    EXPECT_EQ(t.client.window.Sound.SoundOn, 0);
    // One open only: the failure is not retried.
    EXPECT_EQ(t.sound.opens, 1);
}

TEST(DirectSound, SilentDeviceOpensAndAcceptsOnlyWaveFiles)
{
    QTemporaryDir dir;
    WriteWave(dir.filePath("a.wav"));
    QFile text(dir.filePath("b.wav"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a wave file at all, just text");
    text.close();
    platform::SilentSoundDevice device;
    EXPECT_TRUE(device.Open());
    // Only the real wave gives a buffer; a text file named .wav, a missing file and an empty path
    // give none.
    EXPECT_NE(device.CreateBufferFromFile(dir.filePath("a.wav")), nullptr);
    EXPECT_EQ(device.CreateBufferFromFile(dir.filePath("b.wav")), nullptr);
    EXPECT_EQ(device.CreateBufferFromFile(dir.filePath("c.wav")), nullptr);
    EXPECT_EQ(device.CreateBufferFromFile(QString()), nullptr);
}

// A device reads a file's wave header once and keeps the answer while the
// file keeps its size and modification time; a file removed or changed is
// checked again.
TEST(DirectSound, ADeviceChecksEachFileOnceWhileItStaysAsItWas)
{
    // What happens to the file after the first check.
    enum class Then { Spoilt, SpoiltInPlace, Mended, Removed };
    struct Case {
        const char* what;
        bool goodFirst;
        Then then;
        // Counts for the same device; the fresh device further on reads the file anew.
        bool playableThen; // what the same device answers afterwards
    };
    for (const Case& k : {Case{"good, then spoilt", true, Then::Spoilt, false},
                          Case{"bad, then mended", false, Then::Mended, true},
                          Case{"good, then removed", true, Then::Removed, false},
                          // Same size and time: the header is not read again.
                          Case{"good, then spoilt in place", true, Then::SpoiltInPlace, true}}) {
        SCOPED_TRACE(k.what);
        QTemporaryDir dir;
        const QString path = dir.filePath("v.wav");
        // A file of text that does not pass the wave check.
        const auto writeJunk = [&](qint64 size) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QByteArray junk("RIFF junk, not a wave");
            if (size > 0)
                junk = junk.leftJustified(size, 'x', true);
            f.write(junk);
        };
        if (k.goodFirst)
            WriteWave(path);
        else
            writeJunk(0);
        platform::SilentSoundDevice device;
        ASSERT_TRUE(device.Open());
        // The first answer fills the device's record of the file.
        EXPECT_EQ(device.CreateBufferFromFile(path) != nullptr, k.goodFirst);

        const qint64 size = QFileInfo(path).size();
        const QDateTime modified = QFileInfo(path).lastModified();
        switch (k.then) {
        case Then::Spoilt:
            writeJunk(0);
            break;
        case Then::SpoiltInPlace: {
            // Same size, with the modification time put back, so the device's record still
            // matches.
            writeJunk(size);
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
            break;
        }
        case Then::Mended:
            // Removed and written again, so the new good wave replaces the junk.
            QFile::remove(path);
            WriteWave(path);
            break;
        case Then::Removed:
            QFile::remove(path);
            break;
        }
        // Three plays in a row must give the same answer.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(device.CreateBufferFromFile(path) != nullptr, k.playableThen) << "play " << i;
        platform::SilentSoundDevice fresh;
        ASSERT_TRUE(fresh.Open());
        // A fresh device reads the header itself, so only the mended file is playable to it.
        EXPECT_EQ(fresh.CreateBufferFromFile(path) != nullptr, k.then == Then::Mended);
    }
}

// ---- the shared channel ---------------------------------------------------

TEST_F(SoundTest, StartUpTuneLoopsAtFullVolume)
{
    // Stop, play looping, then full volume, in the order the program starts its tune.
    window::StopWave(c);
    window::PlayWave(c, File("tune"), -1);
    window::SetWaveVolume(c, 3000);
    ASSERT_EQ(device.Playing().size(), 1u);
    EXPECT_TRUE(device.Playing()[0]->looping);
    // Volume 3000 maps to 0 hundredths of a decibel, full volume.
    EXPECT_EQ(device.Playing()[0]->volume, 0);
}

TEST_F(SoundTest, AnEffectEndsTheTuneForGood)
{
    window::PlayWave(c, File("tune"), -1);
    window::PlayWave(c, File("effect"), 0);
    const auto playing = device.Playing();
    ASSERT_EQ(playing.size(), 1u);
    EXPECT_EQ(playing[0]->path, File("effect"));
    EXPECT_FALSE(playing[0]->looping);
    // The tune's buffer is stopped once and released rather than kept for later.
    EXPECT_TRUE(device.buffers[0]->released);
    EXPECT_EQ(device.buffers[0]->stops, 1);
    // A voice after the effect must not bring back a looping buffer.
    window::PlayWave(c, File("voice1"), 0);
    for (const auto& b : device.buffers)
        EXPECT_FALSE(b->looping && !b->released) << b->path.toStdString();
}

TEST_F(SoundTest, AMissingFileStopsTheOldWaveAndPlaysNothing)
{
    window::PlayWave(c, File("tune"), -1);
    // A missing file still stops the tune first and plays nothing.
    window::PlayWave(c, dir.filePath("nowhere/v27101385.wav"), 0);
    EXPECT_TRUE(device.Playing().empty());
    EXPECT_FALSE(sound.SharedBuffer);
    // A missing file does not count as a device failure, so the sound stays on.
    EXPECT_EQ(sound.SoundOn, -1);
    // Without a buffer the other calls change nothing.
    window::StopWave(c);
    window::SetWaveVolume(c, 3000);
    EXPECT_EQ(sound.SoundOn, -1);
}

TEST_F(SoundTest, AnEmptyNameOnlyStopsWhatPlays)
{
    window::PlayWave(c, File("effect"), 0);
    // An empty name stops what plays and opens nothing.
    window::PlayWave(c, QString(), 0);
    EXPECT_TRUE(device.Playing().empty());
    EXPECT_EQ(sound.SoundOn, -1);
}

TEST_F(SoundTest, StopWaveStopsAndRewinds)
{
    window::PlayWave(c, File("tune"), -1);
    window::StopWave(c);
    EXPECT_TRUE(device.Playing().empty());
    // Rewound to 0 and kept, so a later play starts from the beginning.
    EXPECT_EQ(device.buffers[0]->position, 0);
    EXPECT_FALSE(device.buffers[0]->released) << "the buffer stays for the next play";
}

struct VolumeCase {
    int32_t v;
    // The volume the buffer must end with; nullopt means the call left it unset.
    std::optional<int> hundredthsDb;
};

void PrintTo(const VolumeCase& c, std::ostream* os) { *os << "v=" << c.v; }

class SoundVolume : public SoundTest, public testing::WithParamInterface<VolumeCase> {};

TEST_P(SoundVolume, MapsZeroToThreeThousandAndIgnoresTheRest)
{
    window::PlayWave(c, File("effect"), 0);
    // Values from 0 to 3000 map to v - 3000: 1234 gives -1766; values outside are ignored.
    window::SetWaveVolume(c, GetParam().v);
    EXPECT_EQ(device.buffers[0]->volume, GetParam().hundredthsDb);
    // An ignored value is not a failure, so the sound stays on.
    EXPECT_EQ(sound.SoundOn, -1);
}

INSTANTIATE_TEST_SUITE_P(Range, SoundVolume,
                         testing::Values(VolumeCase{3000, 0}, VolumeCase{0, -3000}, VolumeCase{1234, -1766},
                                         VolumeCase{3001, std::nullopt}, VolumeCase{-1, std::nullopt},
                                         VolumeCase{100000, std::nullopt}));

// Which failures of the device switch all sound off.
enum class Failure { Stop, Position, Volume };

void PrintTo(Failure f, std::ostream* os)
{
    *os << (f == Failure::Stop ? "stop" : f == Failure::Position ? "rewind" : "volume");
}

class SoundFailure : public SoundTest, public testing::WithParamInterface<Failure> {};

// Each failure is set up after the tune plays, so it hits the shared buffer.
TEST_P(SoundFailure, OnTheSharedBufferTurnsSoundOff)
{
    window::PlayWave(c, File("tune"), -1);
    switch (GetParam()) {
    case Failure::Stop:
        device.stopWorks = false;
        window::PlayWave(c, File("effect"), 0);
        // The stop fails, so PlayWave returns before creating the effect's buffer.
        EXPECT_EQ(device.buffers.size(), 1u) << "the call ends before a new buffer";
        break;
    case Failure::Position:
        device.positionWorks = false;
        window::StopWave(c);
        break;
    case Failure::Volume:
        device.volumeWorks = false;
        window::SetWaveVolume(c, 3000);
        break;
    }
    // In each case all sound is switched off.
    EXPECT_EQ(sound.SoundOn, 0);
}

INSTANTIATE_TEST_SUITE_P(Device, SoundFailure, testing::Values(Failure::Stop, Failure::Position, Failure::Volume));

// The table's own effects (a tile drawn, the shuffle, the dice) play once at
// full volume while the sound is on, like the dispatcher's; with the sound
// off nothing plays.
TEST_F(SoundTest, TableEffectsPlayOnceAtFullVolumeWhileTheSoundIsOn)
{
    // The three table effects share one test wave.
    for (int file : {window::SoundTileDrawn, window::SoundShuffle, window::SoundDice})
        sound.SoundFiles[static_cast<std::size_t>(file)] = File("effect");
    for (table::TableEffect effect :
         {table::TableEffect::TileDrawn, table::TableEffect::Shuffle, table::TableEffect::Dice}) {
        SCOPED_TRACE(static_cast<int>(effect));
        // Set on each pass, since the end of the previous pass turned the sound off.
        sound.SoundOn = -1;
        c.Table().hooks.PlayEffect(effect);
        const auto playing = device.Playing();
        ASSERT_EQ(playing.size(), 1u);
        EXPECT_EQ(playing[0]->path, File("effect"));
        EXPECT_FALSE(playing[0]->looping);
        // Played once, with no loop, at full volume.
        EXPECT_EQ(playing[0]->volume, 0);
        window::StopWave(c);
        sound.SoundOn = 0;
        // With the sound off the table's effect plays nothing.
        c.Table().hooks.PlayEffect(effect);
        EXPECT_TRUE(device.Playing().empty());
    }
}

TEST_F(SoundTest, StopMusicLeavesTheTunePlaying)
{
    window::PlayWave(c, File("tune"), -1);
    // StopMusic leaves the looping shared channel alone.
    window::StopMusic(c);
    EXPECT_EQ(device.Playing().size(), 1u);
}

// ---- the chat-phrase channels ---------------------------------------------

TEST_F(SoundTest, SeatChannelsPlayTogetherAtMinusEightDecibels)
{
    window::PlaySeatWave(c, File("voice1"), 0);
    window::PlaySeatWave(c, File("voice2"), 2);
    const auto playing = device.Playing();
    ASSERT_EQ(playing.size(), 2u);
    for (const auto& b : playing) {
        EXPECT_FALSE(b->looping);
        // -800 hundredths, that is -8 dB, on each seat channel.
        EXPECT_EQ(b->volume, -800);
    }
}

TEST_F(SoundTest, SameSeatChannelCutsTheFirstVoice)
{
    window::PlaySeatWave(c, File("voice1"), 3);
    window::PlaySeatWave(c, File("voice2"), 3);
    const auto playing = device.Playing();
    ASSERT_EQ(playing.size(), 1u);
    EXPECT_EQ(playing[0]->path, File("voice2"));
    // The first voice's buffer is released when its channel plays again.
    EXPECT_TRUE(device.buffers[0]->released);
}

TEST_F(SoundTest, SeatChannelsAndTheSharedChannelAreApart)
{
    window::PlayWave(c, File("tune"), -1);
    window::PlaySeatWave(c, File("voice1"), 1);
    // The effect replaces the tune on the shared channel but leaves the seat channel playing.
    window::PlayWave(c, File("effect"), 0);
    EXPECT_EQ(device.Playing().size(), 2u);
    // StopWave touches only the shared channel.
    window::StopWave(c);
    ASSERT_EQ(device.Playing().size(), 1u);
    EXPECT_EQ(device.Playing()[0]->path, File("voice1"));
}

TEST_F(SoundTest, ChannelsOutsideZeroToThreePlayNothing)
{
    for (int channel : {4, -1, 100})
        window::PlaySeatWave(c, File("voice1"), channel);
    // No buffer is even requested for a channel outside 0 to 3.
    EXPECT_EQ(device.createRequests, 0);
}

TEST_F(SoundTest, SeatChannelFailuresChangeNoState)
{
    window::PlaySeatWave(c, File("voice1"), 0);
    device.stopWorks = false;
    device.volumeWorks = false;
    // Stop and volume failures on a seat channel leave the sound on, unlike the shared channel.
    window::PlaySeatWave(c, File("voice2"), 0);
    // A missing file on a seat channel also leaves the sound on.
    window::PlaySeatWave(c, dir.filePath("missing.wav"), 1);
    EXPECT_EQ(sound.SoundOn, -1);
}

// ---- voice names ----------------------------------------------------------

struct VoiceCase {
    window::SeatVoice voice;
    QString code;
    // An empty name means VoiceFileName must return an empty string.
    const char* name; // after VoicePath; empty: no voice
};

void PrintTo(const VoiceCase& c, std::ostream* os) { *os << (*c.name ? c.name : "no voice"); }

class VoiceName : public testing::TestWithParam<VoiceCase> {};

TEST_P(VoiceName, FollowsTheRule)
{
    TestClient t;
    // A fixed backslash folder; each expected name is appended to it.
    t.client.window.Sound.VoicePath = QStringLiteral("C:\\prog\\..\\common\\plenx\\");
    const VoiceCase& vc = GetParam();
    const QString name = window::VoiceFileName(t.client, vc.voice, vc.code);
    if (*vc.name == '\0')
        EXPECT_TRUE(name.isEmpty()) << name.toStdString();
    else
        EXPECT_EQ(name, t.client.window.Sound.VoicePath + QString::fromLatin1(vc.name));
}

// A name is "v", both texts, then both numbers in decimal, then the code: 27, 10, 1 and 3 with
// code "85.wav" give v27101385.wav.
const window::SeatVoice kMan{QStringLiteral("27"), QStringLiteral("10"), 1, 3};
const window::SeatVoice kWoman{QStringLiteral("27"), QStringLiteral("20"), 0, 2};

// Tile codes turn the high digit 4 into 8 and 8 into 4, keeping 1 and 2 and the rank: 0x45 gives
// 85. Phrase codes are "00", the list, "0", then the index: list 1, index 3 gives 00103.
INSTANTIATE_TEST_SUITE_P(
    Codes, VoiceName,
    testing::Values(
        // Discarded tiles: honours 1, bamboo 2, dots 4, characters 8, then the rank.
        VoiceCase{kMan, window::TileVoiceCode(0x45), "v27101385.wav"},
        VoiceCase{kMan, window::TileVoiceCode(0x85), "v27101345.wav"},
        VoiceCase{kMan, window::TileVoiceCode(0x15), "v27101315.wav"},
        VoiceCase{kWoman, window::TileVoiceCode(0x11), "v27200211.wav"},
        VoiceCase{kWoman, window::TileVoiceCode(0x29), "v27200229.wav"},
        VoiceCase{kWoman, window::TileVoiceCode(0x43), "v27200283.wav"},
        VoiceCase{kWoman, window::TileVoiceCode(0x17), "v27200217.wav"},
        // Claims.
        VoiceCase{kMan, QString::fromLatin1(window::kVoiceChow), "v27101301.wav"},
        VoiceCase{kMan, QString::fromLatin1(window::kVoicePong), "v27101302.wav"},
        VoiceCase{kMan, QString::fromLatin1(window::kVoiceKong), "v27101303.wav"},
        VoiceCase{kMan, QString::fromLatin1(window::kVoiceRedDragonKong), "v27101304.wav"},
        VoiceCase{kMan, QString::fromLatin1(window::kVoiceWildKong), "v27101305.wav"},
        VoiceCase{kWoman, QString::fromLatin1(window::kVoiceWin), "v27200209.wav"},
        // Quick phrases of list 1 and list 2.
        VoiceCase{kWoman, window::PhraseVoiceCode(1, 3), "v2720020010" "3.wav"},
        VoiceCase{kMan, window::PhraseVoiceCode(2, 12), "v2710130020" "12.wav"},
        // Numbers in decimal without padding; empty voice texts are allowed.
        VoiceCase{{QString(), QString(), 255, 0}, window::TileVoiceCode(0x21), "v255021.wav"},
        VoiceCase{{QStringLiteral("Ab9"), QStringLiteral("zZ0"), 1, 3}, QStringLiteral("01.wav"), "vAb9zZ01301.wav"},
        // Voice texts come from the server: anything but letters and digits
        // names no file.
        VoiceCase{{QStringLiteral(".."), QStringLiteral("10"), 1, 3}, QStringLiteral("01.wav"), ""},
        VoiceCase{{QStringLiteral("27"), QStringLiteral("..\\..\\x"), 1, 3}, QStringLiteral("01.wav"), ""},
        VoiceCase{{QStringLiteral("27/"), QStringLiteral("10"), 1, 3}, QStringLiteral("01.wav"), ""},
        VoiceCase{{QStringLiteral("27"), QStringLiteral("1 0"), 1, 3}, QStringLiteral("01.wav"), ""},
        VoiceCase{{QStringLiteral("2\u4e2d"), QStringLiteral("10"), 1, 3}, QStringLiteral("01.wav"), ""}));

TEST_F(SoundTest, WithoutTheVoiceFolderNoVoicePlaysAndSoundStaysOn)
{
    // The voice folder points at a folder that does not exist.
    sound.VoicePath = dir.filePath("plenx") + "\\";
    window::PlayWave(c, File("tune"), -1);
    // The voice's file is missing, so the tune stops and nothing plays.
    window::PlayWave(c, window::VoiceFileName(c, kMan, window::TileVoiceCode(0x45)), 0);
    window::SetWaveVolume(c, 3000);
    EXPECT_TRUE(device.Playing().empty());
    // A missing voice is not a device failure, so the sound stays on.
    EXPECT_EQ(sound.SoundOn, -1);
}

TEST_F(SoundTest, AVoiceFromTheVoiceFolderPlays)
{
    QDir(dir.path()).mkpath("plenx");
    WriteWave(dir.filePath("plenx/v27101302.wav"));
    // The voice folder is given with backslashes, as the program builds it.
    sound.VoicePath = dir.path() + "\\plenx\\";
    window::PlayWave(c, window::VoiceFileName(c, kMan, QString::fromLatin1(window::kVoicePong)), 0);
    ASSERT_EQ(device.Playing().size(), 1u);
}

// ---- the platform's wave check and volume ---------------------------------

TEST(WaveFiles, OnlyPcmWavesWithDataAreAccepted)
{
    QTemporaryDir dir;
    WriteWave(dir.filePath("good.wav"));
    // A wave with no data, which must be refused.
    WriteWave(dir.filePath("empty.wav"), 0);
    QFile good(dir.filePath("good.wav"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    QByteArray bytes = good.readAll();
    auto write = [&dir](const char* name, const QByteArray& b) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b);
    };
    QByteArray floatWave = bytes;
    // Byte 20 is the format tag of a canonical header; 1 is PCM and 3 float.
    floatWave[20] = 3; // IEEE float format tag
    write("float.wav", floatWave);
    // Cut to 30 bytes, inside the header.
    write("short.wav", bytes.left(30));
    // Anything but "RIFF" in the first four bytes is refused.
    write("riff.wav", QByteArray("RIFX") + bytes.mid(4));
    EXPECT_TRUE(platform::IsPlayableWaveFile(dir.filePath("good.wav")));
    EXPECT_TRUE(platform::IsPlayableWaveFile(dir.path() + "\\good.wav")) << "backslashes as separators";
    for (const char* bad : {"empty.wav", "float.wav", "short.wav", "riff.wav", "none.wav"})
        EXPECT_FALSE(platform::IsPlayableWaveFile(dir.filePath(bad))) << bad;
}

TEST(WaveFiles, HundredthsOfADecibelBecomeLinearGain)
{
    // The gain is 10 to the power of the hundredths over 2000, so -2000 gives 0.1 and -800 about
    // 0.398.
    EXPECT_DOUBLE_EQ(platform::GainOfHundredthsDb(0), 1.0);
    EXPECT_NEAR(platform::GainOfHundredthsDb(-2000), 0.1, 1e-12);
    EXPECT_NEAR(platform::GainOfHundredthsDb(-800), 0.398, 1e-3);
    // -10000 gives exact silence rather than 10 to the -5.
    EXPECT_DOUBLE_EQ(platform::GainOfHundredthsDb(-10000), 0.0);
    // Positive values are held at a gain of 1.
    EXPECT_DOUBLE_EQ(platform::GainOfHundredthsDb(500), 1.0);
}

} // namespace
