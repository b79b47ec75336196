/*
 * Handles the mouse on the table window's own title bar (the close and minimise buttons and the
 * drag strip), the window's move and resize events, and a file-name check. The two buttons share
 * one flag, c.window.ChromeNormal. It is -1 while both show their normal pictures and 0 once one
 * shows its hover picture. A move over a button sets the hover picture only while the flag is -1,
 * and a move over the strip or the form restores both only while it is 0. Every button event goes
 * through OnChromeMouse, which ignores any element but 0.
 */
#include "input/chrome.h"
#include "window/chrome.h"

#include "input/context.h"
#include "chat/huifu_form.h"
#include "chat/speak_box.h"
#include "chat/talk_form.h"
#include "core/exit_windows.h"
#include "core/lobby.h"
#include "window/layout.h"
#include "input/main_buttons.h"
#include "window/main_form.h"
#include "window/notice_forms.h"
#include "window/settings_form.h"
#include "session/leaving.h"

#include <QDir>
#include <QFileInfo>
#include <array>

namespace input {

namespace {

// Both buttons back to their normal pictures, once per hover.
void RestoreChrome(Context& c)
{
    // At -1 both buttons already show the normal picture, so the pictures are loaded only on the
    // first move off a hovered button.
    if (c.window.ChromeNormal)
        return;
    window::ShowChromePicture(c.MainForm->Imgclose, window::ChromeNormalPicture);
    window::ShowChromePicture(c.MainForm->ImgMin, window::ChromeNormalPicture);
    c.window.ChromeNormal = -1;
}

void Hover(Context& c, platform::ControlArray<platform::Image>& button)
{
    // With the flag at 0, a move straight onto the other button leaves it normal until the mouse
    // crosses the strip or the form and the flag is back at -1.
    if (!c.window.ChromeNormal)
        return;
    window::ShowChromePicture(button, window::ChromeHoverPicture);
    c.window.ChromeNormal = 0;
}

// The mouse on a title-bar button: pressed, hovered or released; only
// element 0 reacts.
enum class ChromeMouse { Down, Move, Up };

void OnChromeMouse(Context& c, platform::ControlArray<platform::Image>& button, int16_t index, ChromeMouse event)
{
    if (index != 0)
        return;
    switch (event) {
    case ChromeMouse::Down: window::ShowChromePicture(button, window::ChromePressedPicture); break;
    case ChromeMouse::Move: Hover(c, button); break;
    // A release goes back to the hover picture and leaves the flag as it is.
    case ChromeMouse::Up: window::ShowChromePicture(button, window::ChromeHoverPicture); break;
    }
}

} // namespace

void Imgclose_MouseDown(Context& c, int16_t index) { OnChromeMouse(c, c.MainForm->Imgclose, index, ChromeMouse::Down); }
void Imgclose_MouseMove(Context& c, int16_t index) { OnChromeMouse(c, c.MainForm->Imgclose, index, ChromeMouse::Move); }
void Imgclose_MouseUp(Context& c, int16_t index) { OnChromeMouse(c, c.MainForm->Imgclose, index, ChromeMouse::Up); }

void Imgclose_Click(Context& c, int16_t index)
{
    if (index != 0)
        return;
    // The exit button: the plug-in closes its bank panel, then the exit
    // window opens (or closes when it is open).
    c.rewards.Call([](platform::PropPlugin& plugin) { plugin.setbankstate(2); }, state::PluginFailure::Contain);
    session::OpenExitWindow(c);
}

void ImgMin_MouseDown(Context& c, int16_t index) { OnChromeMouse(c, c.MainForm->ImgMin, index, ChromeMouse::Down); }
void ImgMin_MouseMove(Context& c, int16_t index) { OnChromeMouse(c, c.MainForm->ImgMin, index, ChromeMouse::Move); }
void ImgMin_MouseUp(Context& c, int16_t index) { OnChromeMouse(c, c.MainForm->ImgMin, index, ChromeMouse::Up); }

void ImgMin_Click(Context& c, int16_t index)
{
    if (index != 0)
        return;
    // The same as the minimise button (which runs the window's own F1), then
    // the window is minimised.
    AnNiu_Click(c, AnNiuMinimise);
    c.MainForm->showMinimized();
}

void LbMove_MouseDown(Context& c, int16_t button)
{
    if (button != platform::vbLeftButton)
        return;
    // The chat, reply and rules windows are hidden before the drag; each only if it was made, so
    // none is created here.
    c.Talk.HideIfMade();
    c.huifu.HideIfMade();
    if (platform::Form* rules = window::MadeRuleWindow(c))
            rules->Hide();
    c.MainForm->setCursor(Qt::SizeAllCursor);
    c.MainForm->StartWindowDrag();
}

void LbMove_MouseMove(Context& c)
{
    // The size-all cursor set when the strip is pressed goes back to the arrow on the next move
    // over the strip.
    c.MainForm->setCursor(Qt::ArrowCursor);
    RestoreChrome(c);
}

void Form_MouseMove(Context& c) { RestoreChrome(c); }

void Form_Resize(Context& c)
{
    window::MainForm& f = *c.MainForm;
    GameState& g = c.game;
    // When minimised, the false-win notice and the speak boxes are hidden and ZhahuShown is
    // cleared, so a later HideZhahu does nothing; none of the restore steps run.
    if (f.isMinimized()) {
        c.frmZhahu.HideIfMade();
        g.ZhahuShown = 0;
        chat::HideSpeakBoxes(c);
        return;
    }
    // Shown again: to the front.
    f.raise();
    f.activateWindow();
    // Coming back from an F1 minimise resets the countdown start to 8 and turns auto-play off
    // before the flag is cleared.
    if (g.F1Minimized) {
        g.CountdownStart = 8;
        g.AutoPlay = 0;
        g.F1Minimized = 0;
    }
    f.Chat->setFocus();
    core::MinimizeLobbyWindow(c);
    g.TimeoutCount = 0;
    c.rewards.Call([](platform::PropPlugin& plugin) { plugin.FixBuffPos(); }, state::PluginFailure::Contain);
    // Speak boxes are reset only once RoundNo is above 0.
    if (g.RoundNo > 0)
        chat::ResetSpeakBoxesAfterRestore(c);
}

bool Is_File_Exist(const QString& path, const QString& fileName)
{
    // An empty path or an empty name is false at once.
    if (path.isEmpty() || fileName.isEmpty())
        return false;
    const QFileInfo info(path);
    const QString pattern = info.fileName();
    QString first;
    if (pattern.isEmpty() || pattern.contains(QLatin1Char('*')) || pattern.contains(QLatin1Char('?'))) {
        // A folder or a pattern: the first plain file that matches, by name.
        const QStringList names = info.dir().entryList(
            QStringList{pattern.isEmpty() ? QStringLiteral("*") : pattern}, QDir::Files, QDir::Name);
        if (!names.isEmpty())
            first = names.front();
    } else if (info.isFile() && !info.isHidden()) {
        first = info.fileName();
    }
    return first == fileName;
}

} // namespace input
