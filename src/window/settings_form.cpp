/*
 * Builds the sound-settings dialog and handles its switches. A switch click changes SoundState at
 * once and flips that switch's Pending flag. OK keeps the changes, while cancel flips back the
 * music, effects and sound switches left pending. Each change ends in VosSet_RefreshSwitches,
 * which sets every switch picture from the current sound state. WireSettingsForm attaches the
 * handlers when the window is made, and ShowSettings loads, redraws and places the window.
 */
#include "window/settings_form.h"

#include "window/notice_forms.h"

#include "window/context.h"
#include "window/main_form.h"
#include "window/pictures.h"
#include "window/sound.h"

namespace window {

namespace {

// Switches use -1 for on and 0 for off, as SoundState does.
constexpr int16_t kOn = -1;
constexpr int16_t kOff = 0;
// The top of SetWaveVolume's 0..3000 range, which gives 0 hundredths of a decibel, or full volume.
constexpr int32_t kTuneVolume = 3000;

// entry indexes DialogPicIds. When loading fails, the switch keeps the picture it had.
void SetSwitchPicture(Context& c, int k, int entry)
{
    LoadGifResource(c.game.PicIds.DialogPicIds[static_cast<std::size_t>(entry)], QStringLiteral("GIF"),
                    c.VosSet->Command2[k]);
}

// Turns a feature's picture to the click's action: "turn off" while it is on.
int ActionPicture(int16_t on) { return on ? kPicTurnOff : kPicTurnOn; }

// The volume is set after PlayWave because SetWaveVolume acts on the buffer PlayWave just created,
// and it does nothing when there is no buffer.
void StartTune(Context& c)
{
    SoundState& s = c.window.Sound;
    PlayWave(c, s.SoundFiles[SoundMusic], 1);
    SetWaveVolume(c, kTuneVolume);
}

// Every seat to voice set "27"; the men's seats keep their voice folders.
void ChooseDialect(Context& c)
{
    // Indexed so that the same v picks the seat's folder in SeatVoiceFolders.
    for (std::size_t v = 0; v < c.game.UserInfos.size(); ++v) {
        state::UserInfo& u = c.game.UserInfos[v];
        u.Voice1 = QStringLiteral("27");
        if (u.Sex == 1)
            u.Voice2 = c.chat.SeatVoiceFolders[v];
    }
}

// Tells the prop plug-in whether sound is on (only a usable plug-in hears it).
void TellPlugin(Context& c)
{
    const bool on = c.window.Sound.SoundOn != 0;
    c.prop.Call([on](platform::PropPlugin& plugin) { plugin.rec_state(1, on, 0); }, state::PluginFailure::Contain);
}

} // namespace

// The captions sit at fixed tops 56 apart. Only the first switch is placed here, and the other
// three wait for VosSet_Form_Load.
SettingsForm::SettingsForm(QWidget* owner)
    : DialogWindow(QStringLiteral("VosSet"), owner, 220, 330, kSettingsBackground),
      Image1(this, QStringLiteral("Image1"), 4), Command2(this, QStringLiteral("Command2"), 4),
      Command1(this, QStringLiteral("Command1"), 2)
{
    setWindowTitle(QStringLiteral("音效设置"));
    static constexpr int kCaptionTops[4] = {40, 96, 152, 208};
    for (int k = 0; k < 4; ++k) {
        Image1[k].Stretch = true;
        Image1[k].Move(16, static_cast<float>(kCaptionTops[k]), 91, 35);
        Image1[k].SetPicture(LoadGifPicture(kSettingsCaptionFirst + k, QStringLiteral("GIF")));
    }
    for (int k = 0; k < 4; ++k)
        Command2[k].Stretch = true;
    Command2[0].Move(127, 43, 65, 30);
    // VosSet_Form_Load shows these and places them beside their captions.
    for (int k = 1; k < 4; ++k)
        Command2[k].Visible = false; // loaded at run time
    Command1[0].Stretch = Command1[1].Stretch = true;
    Command1[0].Move(28, 264, 70, 29);
    Command1[1].Move(126, 264, 70, 29);
}

void VosSet_Form_Load(Context& c)
{
    SettingsForm& f = *c.VosSet;
    const state::PicIdTables& ids = c.game.PicIds;
    LoadGifResource(ids.DialogPicIds[0], QStringLiteral("GIF"), f.Command1[0]);
    LoadGifResource(ids.DialogPicIds[2], QStringLiteral("GIF"), f.Command1[1]);
    f.Command1[0].Move(28, 264);
    // With OK at left 28 and width 70, cancel goes to 28 + 98 = 126, as the constructor placed it.
    f.Command1[1].Move(f.Command1[0].Left + 1.4f * f.Command1[0].Width, 264);
    for (int k = 1; k < 4; ++k)
        f.Command2[k].SetVisible(true);
    for (int k = 0; k < 4; ++k) {
        f.Pending[static_cast<std::size_t>(k)] = 0;
        // Each switch is 20 right of its caption and 3 lower. Caption 0 at 16 with width 91 gives
        // left 127 and top 43, the constructor's place for switch 0.
        f.Command2[k].Move(f.Image1[k].Left + f.Image1[k].Width + 20, f.Image1[k].Top + 3, 65, 30);
    }
    // The pictures follow the switches as they are, not as start-up left
    // them: a sound failure may have turned the sound off already.
    VosSet_RefreshSwitches(c);
}

void VosSet_RefreshSwitches(Context& c)
{
    const SoundState& s = c.window.Sound;
    SetSwitchPicture(c, 0, ActionPicture(s.MusicOn));
    SetSwitchPicture(c, 1, ActionPicture(s.EffectsOn));
    SetSwitchPicture(c, 2, ActionPicture(s.SoundOn));
    SetSwitchPicture(c, 3, kPicDialect);
}

void VosSet_Command2_Click(Context& c, int k)
{
    // Indexes outside 0-3 are ignored.
    if (k < 0 || k > 3)
        return;
    SettingsForm& f = *c.VosSet;
    SoundState& s = c.window.Sound;
    int16_t& pending = f.Pending[static_cast<std::size_t>(k)];
    // Each click flips the flag, so two clicks on one switch leave nothing for cancel to undo.
    pending = pending ? kOff : kOn;
    switch (k) {
    case 0:
        if (!s.MusicOn) {
            s.MusicOn = kOn;
            StartTune(c);
        } else {
            s.MusicOn = kOff;
            StopWave(c);
        }
        break;
    case 1:
        s.EffectsOn = s.EffectsOn ? kOff : kOn;
        break;
    case 2:
        s.SoundOn = s.SoundOn ? kOff : kOn;
        TellPlugin(c);
        break;
    case 3:
        ChooseDialect(c);
        break;
    }
    // Redrawn from the new state, so the picture shows what the next click will do.
    VosSet_RefreshSwitches(c);
}

void VosSet_Command1_Click(Context& c, int i)
{
    SettingsForm& f = *c.VosSet;
    SoundState& s = c.window.Sound;
    // Hidden first, whichever button was clicked.
    f.Hide();
    // Button 1 undoes the pending switches, and any other button keeps the current state.
    if (i == 1) {
        if (f.Pending[0]) {
            // A set flag means an odd number of clicks, so a single flip restores the state from
            // before the window opened.
            s.MusicOn = s.MusicOn ? kOff : kOn;
            if (s.MusicOn)
                StartTune(c);
            else
                StopWave(c);
        }
        if (f.Pending[1])
            s.EffectsOn = s.EffectsOn ? kOff : kOn;
        if (f.Pending[2]) {
            s.SoundOn = s.SoundOn ? kOff : kOn;
            // The plug-in heard the switch; it hears its undoing too.
            TellPlugin(c);
        }
        if (f.Pending[3])
            ChooseDialect(c);
        VosSet_RefreshSwitches(c);
    }
    // Cleared after either button, so the next opening starts with nothing pending.
    f.Pending.fill(kOff);
}

void ShowSettings(Context& c)
{
    SettingsForm& f = *c.VosSet;
    f.Load();
    // Redrawn before showing, since the sound state may have changed while the window was hidden.
    VosSet_RefreshSwitches(c);
    // Placement in pixels: the window's lower right corner inside the table.
    const platform::PictureBox& table = *c.MainForm->pic1;
    const QPoint origin = table.mapToGlobal(QPoint(0, 0));
    // For a window 220 x 330, the left edge is 242 px inside the table's right edge and the top is
    // 445 px above its bottom (1.35 x 330 = 445.5, truncated).
    f.move(origin.x() + table.width() - static_cast<int>(1.1 * f.width()),
           origin.y() + table.height() - static_cast<int>(1.35 * f.height()));
    f.Show();
}

void WireSettingsForm(Context& c)
{
    // The handlers capture c by reference, so the Context must outlive the window. Each k and i is
    // captured by value, so every control reports its own index.
    c.VosSet.OnMade([&c](SettingsForm& f) {
        f.FormLoad = [&c] { VosSet_Form_Load(c); };
        for (int k = 0; k < 4; ++k)
            f.Command2[k].Click = [&c, k] { VosSet_Command2_Click(c, k); };
        for (int i = 0; i < 2; ++i)
            f.Command1[i].Click = [&c, i] { VosSet_Command1_Click(c, i); };
    });
}

platform::Form* SettingsWindow(Context& c)
{
    // An unloaded window needs no redraw here, because VosSet_Form_Load draws the switches when it
    // loads.
    if (c.VosSet->Loaded())
        VosSet_RefreshSwitches(c);
    return c.VosSet.get();
}

platform::Form* RuleWindow(Context& c) { return c.FrmRule.get(); }

// Asks IfMade first, so a window that was never made is not created just to be hidden.
platform::Form* MadeSettingsWindow(Context& c) { return c.VosSet.IfMade() ? SettingsWindow(c) : nullptr; }

platform::Form* MadeRuleWindow(Context& c) { return c.FrmRule.IfMade(); }

} // namespace window
