// The settings window: its loading, each switch and its undoing by cancel,
// the plug-in told of the sound switch, pictures that follow the real sound
// state, driven by mouse clicks on the window.
#include "window/settings_form.h"

#include "support/test_client.h"
#include "support/wave_file.h"
#include "window/main_form.h"
#include "window/sound.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Built fresh in each test: tune playing, every switch on, the settings window shown over a table
// of known size.
struct Settings : TestClient {
    QTemporaryDir dir;
    window::SettingsForm& f = *client.VosSet;
    window::SoundState& s = client.window.Sound;
    // Set in the constructor before ownership moves into the rewards module.
    FakePropPlugin* plugin = nullptr;

    Settings()
    {
        // Start-up: everything on and the tune playing.
        s.SoundFiles[window::SoundMusic] = dir.filePath(QStringLiteral("tune.wav"));
        WriteWave(s.SoundFiles[window::SoundMusic]);
        // -1 is the on state here; the tests below expect 0 after switching off.
        s.MusicOn = s.EffectsOn = s.SoundOn = -1;
        window::InitDirectSound(client);
        // A last argument of 1, like -1 in the sound tests, makes the tune loop; TunesPlaying
        // counts only looping buffers.
        window::PlayWave(client, s.SoundFiles[window::SoundMusic], 1);
        auto p = std::make_unique<FakePropPlugin>();
        // The raw pointer is taken before the move, since afterwards the unique_ptr is empty.
        plugin = p.get();
        client.rewards.SetPlugin(std::move(p));
        // 1 lets the plug-in be told of the sound switch; 0 and -1 do not, as the test below
        // shows.
        client.rewards.PropPluginState = 1;
        client.MainForm->move(100, 50);
        // A 1024x700 table at a known place, from which the window's position is checked.
        client.MainForm->pic1->setGeometry(0, 0, 1024, 700);
        window::ShowSettings(client);
        QApplication::processEvents();
    }

    void Click(platform::GraphicControl& control)
    {
        // Clicks the centre of the control's paint area, so each press goes through the form's own
        // mouse handling.
        const QRectF r = control.PaintRect();
        QTest::mouseClick(&f, Qt::LeftButton, {}, r.center().toPoint());
    }
    // Switch 0 is music, 1 effects, 2 all sound and 3 the dialect; Command1 holds OK (0) and
    // Cancel (1).
    void Switch(int k) { Click(f.Command2[k]); }
    void Ok() { Click(f.Command1[0]); }
    void Cancel() { Click(f.Command1[1]); }

    int Pic(int entry) const { return client.game.PicIds.DialogPicIds[static_cast<std::size_t>(entry)].toInt(); }
    // Any index from 2 up returns SoundOn.
    int16_t& State(int k) { return k == 0 ? s.MusicOn : k == 1 ? s.EffectsOn : s.SoundOn; }

    // The tune's buffers that play now.
    int TunesPlaying() const
    {
        int n = 0;
        // Counts only looping buffers of the tune, so an effect on the same path would not count.
        for (const auto& b : sound.Playing())
            n += b->path == s.SoundFiles[window::SoundMusic] && b->looping ? 1 : 0;
        return n;
    }
};

TEST(SettingsWindow, LoadsItsControlsAndPlacesItOverTheTablesLowerRight)
{
    Settings t;
    EXPECT_TRUE(t.f.isVisible());
    EXPECT_EQ(t.f.size(), QSize(220, 330));
    EXPECT_EQ(t.f.windowTitle(), QStringLiteral("音效设置"));
    EXPECT_EQ(t.f.BackPicture.resourceId, window::kSettingsBackground);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(t.f.Image1[k].PictureId(), window::kSettingsCaptionFirst + k);
        EXPECT_TRUE(t.f.Command2[k].Visible);
        // The switch column sits at 16 + 91 + 20 = 127.
        EXPECT_FLOAT_EQ(t.f.Command2[k].Left, 16 + 91 + 20);
        EXPECT_FLOAT_EQ(t.f.Command2[k].Top, t.f.Image1[k].Top + 3);
        EXPECT_FLOAT_EQ(t.f.Command2[k].Width, 65);
        // The dialect switch always shows its own picture; the others show the turn-off picture,
        // since every sound is on.
        EXPECT_EQ(t.f.Command2[k].PictureId(), t.Pic(k == 3 ? window::kPicDialect : window::kPicTurnOff)) << k;
    }
    EXPECT_EQ(t.f.Command1[0].PictureId(), t.Pic(0));
    EXPECT_EQ(t.f.Command1[1].PictureId(), t.Pic(2));
    // Cancel sits 28 plus 1.4 times OK's width from the left.
    EXPECT_FLOAT_EQ(t.f.Command1[1].Left, 28 + 1.4f * t.f.Command1[0].Width);
    const QPoint table = t.client.MainForm->pic1->mapToGlobal(QPoint(0, 0));
    // Offset from the table's top-left by 1024 - 242 = 782 across and 700 - 445 = 255 down.
    EXPECT_EQ(t.f.pos(), QPoint(table.x() + 1024 - 242, table.y() + 700 - 445));
}

TEST(SettingsWindow, EachSwitchActsAtOnceAndCancelUndoesIt)
{
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        // A fresh fixture per switch, so each switch starts with every state on and the tune
        // looping.
        Settings t;
        t.plugin->calls.clear();
        t.Switch(k);
        // Switching acts at once, before OK or Cancel.
        EXPECT_EQ(t.State(k), 0);
        EXPECT_EQ(t.f.Command2[k].PictureId(), t.Pic(window::kPicTurnOn));
        for (int other = 0; other < 3; ++other) {
            if (other != k) {
                EXPECT_EQ(t.State(other), -1) << other;
            }
        }
        // Only the music switch stops the tune.
        EXPECT_EQ(t.TunesPlaying(), k == 0 ? 0 : 1);
        t.Cancel();
        EXPECT_FALSE(t.f.isVisible());
        EXPECT_EQ(t.State(k), -1);
        EXPECT_EQ(t.f.Command2[k].PictureId(), t.Pic(window::kPicTurnOff));
        // Cancel restores the state, its picture and a looping tune.
        EXPECT_EQ(t.TunesPlaying(), 1);
        // The plug-in hears the sound switch and its undoing, nothing else.
        const QStringList told = k == 2 ? QStringList{QStringLiteral("rec_state(1, false, 0)"),
                                                      QStringLiteral("rec_state(1, true, 0)")}
                                        : QStringList{};
        // Only switch 2 reaches the plug-in, as switching off and then back on.
        EXPECT_EQ(t.plugin->calls, told);
    }
}

TEST(SettingsWindow, CancelRestartsTheTuneFromItsStart)
{
    Settings t;
    const std::size_t before = t.sound.buffers.size();
    t.Switch(0);
    EXPECT_EQ(t.TunesPlaying(), 0);
    t.Cancel();
    // Cancel makes a new buffer rather than resuming the stopped one.
    ASSERT_EQ(t.sound.buffers.size(), before + 1);
    const auto& tune = t.sound.buffers.back();
    EXPECT_TRUE(tune->playing);
    EXPECT_TRUE(tune->looping);
    EXPECT_EQ(tune->volume, 0); // SetWaveVolume(3000): full volume
}

TEST(SettingsWindow, SoundSwitchedTwiceThenCancelChangesNothing)
{
    Settings t;
    t.plugin->calls.clear();
    t.Switch(2);
    // The second switch restores on; the plug-in hears both switches, and Cancel adds nothing
    // because there is nothing left to undo.
    t.Switch(2);
    t.Cancel();
    EXPECT_EQ(t.s.SoundOn, -1);
    EXPECT_EQ(t.plugin->calls,
              (QStringList{QStringLiteral("rec_state(1, false, 0)"), QStringLiteral("rec_state(1, true, 0)")}));
}

TEST(SettingsWindow, OkKeepsTheSwitchesAndALaterCancelKeepsThemToo)
{
    Settings t;
    t.Switch(0);
    t.Switch(1);
    // OK commits the switches; a later Cancel must not restore them.
    t.Ok();
    EXPECT_FALSE(t.f.isVisible());
    EXPECT_EQ(t.s.MusicOn, 0);
    EXPECT_EQ(t.s.EffectsOn, 0);
    window::ShowSettings(t.client);
    // Reopened, the music switch shows the turn-on picture for music that is off.
    EXPECT_EQ(t.f.Command2[0].PictureId(), t.Pic(window::kPicTurnOn));
    t.Cancel();
    EXPECT_EQ(t.s.MusicOn, 0);
    EXPECT_EQ(t.s.EffectsOn, 0);
    EXPECT_EQ(t.TunesPlaying(), 0);
}

TEST(SettingsWindow, HiddenAnotherWayTheSwitchesStayPendingForCancel)
{
    Settings t;
    t.Switch(1);
    // Hiding without OK or Cancel keeps the switch pending, so the next Cancel still undoes it.
    t.f.Hide(); // a click on the table hides it
    window::ShowSettings(t.client);
    t.Cancel();
    EXPECT_EQ(t.s.EffectsOn, -1);
}

TEST(SettingsWindow, APluginNotRunningIsNotTold)
{
    for (int16_t state : {int16_t{0}, int16_t{-1}}) {
        Settings t;
        // Neither 0 nor -1 counts as running, yet Cancel still restores the sound state.
        t.client.rewards.PropPluginState = state;
        t.plugin->calls.clear();
        t.Switch(2);
        t.Cancel();
        EXPECT_TRUE(t.plugin->calls.isEmpty()) << state;
        EXPECT_EQ(t.s.SoundOn, -1);
    }
}

TEST(SettingsWindow, PicturesFollowTheRealSoundState)
{
    // The sound failed before the window opened: its switch offers "on".
    {
        Settings t;
        t.f.Hide();
        // Set while hidden; reopening reads the state, so the switch offers turning on.
        t.s.SoundOn = 0;
        window::ShowSettings(t.client);
        EXPECT_EQ(t.f.Command2[2].PictureId(), t.Pic(window::kPicTurnOn));
        t.Switch(2);
        EXPECT_EQ(t.s.SoundOn, -1);
        EXPECT_EQ(t.f.Command2[2].PictureId(), t.Pic(window::kPicTurnOff));
    }
    // Stopping the tune fails: the sound module turns all sound off, and the
    // sound switch shows it at once.
    {
        Settings t;
        // Stopping the tune fails, which turns all sound off along with the music.
        t.sound.stopWorks = false;
        t.Switch(0);
        EXPECT_EQ(t.s.MusicOn, 0);
        EXPECT_EQ(t.s.SoundOn, 0);
        EXPECT_EQ(t.f.Command2[0].PictureId(), t.Pic(window::kPicTurnOn));
        EXPECT_EQ(t.f.Command2[2].PictureId(), t.Pic(window::kPicTurnOn));
    }
    // The window first opened after a failure: no switch assumed on.
    {
        // No fixture: the window is shown here for the first time, with music and effects on but
        // sound off.
        TestClient t;
        t.client.window.Sound.MusicOn = -1;
        t.client.window.Sound.EffectsOn = -1;
        t.client.window.Sound.SoundOn = 0;
        window::ShowSettings(t.client);
        const auto pic = [&t](int entry) { return t.client.game.PicIds.DialogPicIds[entry].toInt(); };
        EXPECT_EQ(t.client.VosSet->Command2[0].PictureId(), pic(window::kPicTurnOff));
        EXPECT_EQ(t.client.VosSet->Command2[2].PictureId(), pic(window::kPicTurnOn));
    }
}

TEST(SettingsWindow, DialectChoiceIsNotUndoneByCancel)
{
    Settings t;
    for (int v = 0; v < 4; ++v) {
        state::UserInfo& u = t.client.game.UserInfos[v];
        u.Voice1 = QStringLiteral("1");
        u.Voice2 = QStringLiteral("now%1").arg(v);
        // Odd seats get Sex 1; below, their Voice2 becomes the seat's folder, while even seats
        // keep their own.
        u.Sex = v % 2 ? 1 : 0;
        t.client.chat.SeatVoiceFolders[v] = QStringLiteral("kept%1").arg(v);
    }
    // The dialect switch sets Voice1 to "27" on every seat at once.
    t.Switch(3);
    EXPECT_EQ(t.f.Command2[3].PictureId(), t.Pic(window::kPicDialect));
    // Cancel does not undo the dialect choice.
    t.Cancel();
    for (int v = 0; v < 4; ++v) {
        const state::UserInfo& u = t.client.game.UserInfos[v];
        EXPECT_EQ(u.Voice1, QStringLiteral("27")) << v;
        EXPECT_EQ(u.Voice2, (v % 2 ? QStringLiteral("kept%1") : QStringLiteral("now%1")).arg(v)) << v;
    }
}

} // namespace
