#include "session/startup.h"

#include "session/context.h"
#include "session/leaving.h"
#include "session/table_reset.h"
#include "chat/talk_form.h"
#include "core/lobby.h"
#include "core/exit_windows.h"
#include "core/login_watch.h"
#include "core/proxy.h"
#include "core/reconnect.h"
#include "core/scheduler.h"
#include "match/match.h"
#include "results/hand_archive.h"
#include "results/result_forms.h"
#include "rewards/chip_panel.h"
#include "rewards/jade.h"
#include "platform/dialogs.h"
#include "platform/gbk.h"
#include "platform/instance_lock.h"
#include "platform/lobby_link.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "platform/tcp_link.h"
#include "window/web_panels.h"
#include "protocol/kinds.h"
#include "window/layout.h"
#include "window/chrome.h"
#include "window/main_form.h"
#include "window/pictures.h"
#include "window/sound.h"
#include "platform/log_text.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace session {

namespace {

const QString kWarning = QStringLiteral("警告");
const QString kMainLobbyTitle = QStringLiteral("Olvenhall");
// At most this many characters of a field are shown in a start-up message.
constexpr qsizetype kQuotedChars = 80;
// The location label holds at most this many characters.
constexpr qsizetype kLocationChars = 64;
const char* const kFieldNames[15] = {"account name",   "account key",        "server address", "server port",
                                     "location",       "connection mode",    "proxy address",  "proxy port",
                                     "proxy user",     "proxy password",     "hosted play",    "lobby title",
                                     "window caption", "prop plug-in switch", "prop plug-in number"};

// Blanks at both ends removed (spaces only, as the lobby writes them).
template <typename Text>
Text TrimBlanks(const Text& s)
{
    const auto blank = typename Text::value_type(u' ');
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s[b] == blank)
        ++b;
    while (e > b && s[e - 1] == blank)
        --e;
    return s.mid(b, e - b);
}

// Characters of a text, a surrogate pair counting as one.
qsizetype CharCount(QStringView text)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!(text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate()))
            ++n;
    return n;
}

// A field as a start-up message shows it: quoted, cut after 80 characters
// with an ellipsis, control characters as "?" so the message stays one line.
std::string Quoted(QStringView field)
{
    QString out = QStringLiteral("\"");
    qsizetype i = 0;
    for (qsizetype chars = 0; i < field.size() && chars < kQuotedChars; ++chars) {
        const bool pair = field[i].isHighSurrogate() && i + 1 < field.size() && field[i + 1].isLowSurrogate();
        if (platform::IsControlCharacter(field[i]))
            out += QLatin1Char('?');
        else
            out += field.mid(i, pair ? 2 : 1);
        i += pair ? 2 : 1;
    }
    if (i < field.size())
        out += QChar(0x2026);
    out += QLatin1Char('"');
    return out.toStdString();
}

// Bytes as text in the locale's encoding, all of them: a field that ends in
// the middle of a character (a Latin-1 or GBK name on a UTF-8 system) is no
// valid text either. A decoder that keeps state would hold such an end back
// for the next call and give a shorter text without an error.
std::optional<QString> WholeText(QByteArrayView bytes, QString* text = nullptr)
{
    QStringDecoder decode(QStringDecoder::System, QStringDecoder::Flag::Stateless);
    QString t = decode.decode(bytes);
    if (text)
        *text = t;
    if (decode.hasError())
        return std::nullopt;
    return t;
}

// True when the text holds a control character (a line break, a tab, an
// escape, DEL, a C1 character): no field of the lobby's line holds one.
bool HasControlCharacter(QStringView text)
{
    return std::any_of(text.begin(), text.end(), platform::IsControlCharacter);
}

// Bytes of the command line as text in the locale's encoding; bytes that are
// not valid text there, and control characters, are refused, not turned
// into replacement characters or passed on.
QString Decoded(QByteArrayView bytes)
{
    QString shown;
    std::optional<QString> text = WholeText(bytes, &shown);
    if (!text || HasControlCharacter(*text))
        throw StartupFailure("not valid text: " + Quoted(shown));
    return *text;
}

// A number field: the whole text (blanks around it allowed) is one number.
std::optional<double> WholeNumber(const QString& field)
{
    bool ok = false;
    const double v = TrimBlanks(field).toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

bool HasLeadByte(const QByteArray& gbk)
{
    return std::any_of(gbk.begin(), gbk.end(),
                       [](char b) { return static_cast<uint8_t>(b) >= 0x81 && static_cast<uint8_t>(b) <= 0xFE; });
}

// GBK text whose every character takes one byte (no lead bytes).
const QByteArray& SingleByteText(const QByteArray& gbk, const char* what)
{
    if (HasLeadByte(gbk))
        throw StartupFailure(std::string(what) + " holds a double-byte character");
    return gbk;
}

// The account name or key as the login frame takes it: one byte per
// character, within `maxBytes`. Checked with the field, so that the refusal
// names and quotes it as every other field's does.
QByteArray LoginText(const QString& field, qsizetype maxBytes)
{
    const QByteArray gbk = platform::gbk::Encode(field);
    if (HasLeadByte(gbk))
        throw StartupFailure("holds a double-byte character: " + Quoted(field));
    if (gbk.size() > maxBytes)
        throw StartupFailure("longer than " + std::to_string(maxBytes) + " bytes: " + Quoted(field));
    return gbk;
}

// The key runs from its place in the login frame up to the echo token.
constexpr qsizetype kKeyBytes = protocol::frame_byte::EchoToken - protocol::login_byte::Key;

} // namespace

int16_t ToInt16(const QString& field)
{
    const std::optional<double> v = WholeNumber(field);
    if (!v)
        throw StartupFailure("not a number: " + Quoted(field));
    const double r = std::nearbyint(*v);
    if (r < -32768 || r > 32767)
        throw StartupFailure("out of range: " + Quoted(field));
    return static_cast<int16_t>(r);
}

int32_t ToPort(const QString& field, bool zeroAllowed)
{
    // Plain decimal digits only: "39301.4" or "3.9301e4" is no port a lobby
    // means, and rounding it would connect somewhere else.
    const QString t = TrimBlanks(field);
    const bool digits =
        !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar ch) { return ch >= u'0' && ch <= u'9'; });
    if (!digits) {
        if (WholeNumber(field))
            throw StartupFailure("port is not a whole number in digits: " + Quoted(field));
        throw StartupFailure("port is not a number: " + Quoted(field));
    }
    qsizetype zeros = 0;
    while (zeros < t.size() && t[zeros] == u'0')
        ++zeros;
    const int32_t value = t.size() - zeros > 5 ? 65536 : t.toInt();
    if (value < (zeroAllowed ? 0 : 1) || value > 65535)
        throw StartupFailure("port out of range: " + Quoted(field));
    return value;
}

namespace {

// Stores field n (1-15) of the command line.
void StoreField(Context& c, int n, const QString& field)
{
    core::CoreState& s = c.core;
    GameState& g = c.game;
    window::MainForm& f = *c.MainForm;
    switch (n) {
    case 1: {
        const QByteArray name = LoginText(field, protocol::kNameBytes);
        g.Players[0].Name = name;
        s.UserName = name;
        c.services.GmUserName = name;
        c.services.GmAccount = name;
        break;
    }
    case 2: s.UserKey = LoginText(field, kKeyBytes); break;
    case 3: s.ServerHost = field; break;
    case 4: s.ServerPort = ToPort(field, false); break;
    case 5:
        if (CharCount(field) > kLocationChars)
            throw StartupFailure("longer than 64 characters: " + Quoted(field));
        if (g.ScaleX < 1.0f)
            f.Location.FontSize = 10;
        if (field.size() > 10)
            f.Location.FontSize -= 2;
        f.Location.SetCaption(field);
        break;
    case 6: s.ConnectMode = ToInt16(field); break;
    case 7: s.ProxyHost = field; break;
    case 8: s.ProxyPort = ToPort(field, true); break;
    case 9:
    case 10: {
        const QByteArray bytes = platform::gbk::Encode(field);
        if (bytes.size() > 255)
            throw StartupFailure("longer than 255 bytes: " + Quoted(field));
        (n == 9 ? s.ProxyUser : s.ProxyPassword) = bytes;
        break;
    }
    case 11:
        if (core::LeadingNumber(field) == 1.0)
            s.HostedMode = true;
        break;
    case 12: s.LobbyTitle = field; break;
    case 13: s.WindowCaption = field; break;
    case 14: s.CmdLineField14 = ToInt16(field); break;
    case 15: s.CmdLineField15 = ToInt16(field); break;
    }
}

// The watched user's id of a spectator line: all of the text after field 5
// (`after`), the line's sixth field.
void StoreWatchedId(Context& c, QByteArrayView after)
{
    QString shown;
    const std::optional<QString> text = WholeText(after, &shown);
    const std::optional<double> id = text && !HasControlCharacter(*text) ? WholeNumber(*text) : std::nullopt;
    if (!id)
        throw StartupFailure("not a number: " + Quoted(shown));
    c.game.WatchedUserId = *id;
}

} // namespace

void ReadCommandLine(Context& c, const QByteArray& line)
{
    core::CoreState& s = c.core;
    GameState& g = c.game;
    g.WatchMode = !line.endsWith('$');

    // The fields, each with the text after its "$"; fields that are absent
    // (no further "$") are not listed. "$" is one byte in every encoding the
    // lobby uses, so the line is split before it is decoded.
    std::vector<std::pair<QByteArrayView, QByteArrayView>> fields;
    QByteArrayView rest = line;
    while (fields.size() < 15) {
        const qsizetype dollar = rest.indexOf('$');
        if (dollar < 0)
            break;
        fields.emplace_back(rest.first(dollar), rest.sliced(dollar + 1));
        rest = rest.sliced(dollar + 1);
    }
    // The lobby's title is taken first, so that a failure in an earlier
    // field can still restore the lobby window.
    if (fields.size() >= 12) {
        try {
            s.LobbyTitle = Decoded(fields[11].first);
        } catch (const StartupFailure&) {
            // reported in its turn below
        }
    }

    for (int n = 1; n <= static_cast<int>(fields.size()); ++n) {
        const auto& [bytes, after] = fields[static_cast<std::size_t>(n - 1)];
        try {
            StoreField(c, n, Decoded(bytes));
        } catch (const StartupFailure& e) {
            // The account key and the proxy password are credentials: the
            // line says what is wrong with them but does not quote them.
            std::string why = e.what();
            if (n == 2 || n == 10)
                why = why.substr(0, why.find(": \""));
            throw StartupFailure("field " + std::to_string(n) + " (" + kFieldNames[n - 1] + "): " + why);
        }
        if (n == 5 && g.WatchMode) {
            try {
                StoreWatchedId(c, after);
            } catch (const StartupFailure& e) {
                throw StartupFailure(std::string("field 6 (watched user id): ") + e.what());
            }
        }
    }
    // Field 8 may be 0 (or missing) only without a proxy.
    if (s.ConnectMode == 5 && s.ProxyPort == 0)
        throw StartupFailure(std::string("field 8 (") + kFieldNames[7] + "): no port for a proxy connection: " +
                             Quoted(fields.size() >= 8 ? Decoded(fields[7].first) : QString()));
}

void SizeWindow(Context& c, QSize screen)
{
    window::MainForm& f = *c.MainForm;
    GameState& g = c.game;
    const bool tall = screen.height() > 768;
    const bool wide = screen.width() > 1024;
    const int height = tall ? 796 : screen.height();
    const int width = wide ? 1040 : screen.width();
    f.setFixedSize(width, height);
    f.move(0, 0);
    f.pic1->setGeometry(wide ? 8 : 0, tall ? 20 : 0, wide ? width - 16 : width, tall ? height - 28 : height);
    if (tall || wide)
        window::DrawWindowFrame(c);

    if (screen.height() >= 768 && screen.width() >= 1024) {
        g.ScaleX = g.ScaleY = 1.0f;
        f.Host.Move(0, f.Host.Top);
    } else {
        g.ScaleY = 600.0f / 768.0f;
        g.ScaleX = 800.0f / 1024.0f;
        f.pic1->lower();
        f.Host.Move(0, 192);
        f.Zhuang.Move(45, 192);
        for (platform::ListBox* list : f.Sysmsg) {
            QFont font = list->font();
            font.setPointSize(8);
            list->setFont(font);
        }
    }
}

void BuildLoginFrame(Context& c)
{
    core::CoreState& s = c.core;
    // One byte per character; the name has room for 16 bytes and the key
    // must end before the echo token, so longer ones are refused rather
    // than overwritten or spilled into the token.
    const QByteArray& name = SingleByteText(s.UserName, "account name");
    const QByteArray& key = SingleByteText(s.UserKey, "account key");
    if (name.size() > protocol::kNameBytes)
        throw StartupFailure("account name longer than 16 bytes");
    if (protocol::login_byte::Key + key.size() > protocol::frame_byte::EchoToken)
        throw StartupFailure("account key too long for the login frame");
    s.LoginFrame.fill(0);
    s.LoginFrame[protocol::login_byte::Marker] = 1;
    s.LoginFrame[protocol::frame_byte::KindHigh] = 0;
    s.LoginFrame[protocol::frame_byte::Kind] = protocol::CmdLogin;
    std::memcpy(s.LoginFrame.data() + protocol::login_byte::Name, name.constData(),
                static_cast<std::size_t>(name.size()));
    std::memcpy(s.LoginFrame.data() + protocol::login_byte::Key, key.constData(),
                static_cast<std::size_t>(key.size()));
}

bool Form_Load(Context& c, const QString& commandLine, QSize screen)
{
    QStringEncoder encode(QStringEncoder::System);
    return Form_Load(c, QByteArray(encode.encode(commandLine)), screen);
}

bool SetUpRun(Context& c, const QByteArray& commandLine, QSize screen)
{
    core::CoreState& s = c.core;
    GameState& g = c.game;
    window::MainForm& f = *c.MainForm;
    // One client to a runtime folder and one to a data folder: a second
    // client would share (and at once delete) the running one's files.
    if (!c.plat.instance.TryAcquire(s.DataPath)) {
        c.plat.dialogs.MsgBox(QStringLiteral("Kavelin游戏已经运行！"), kWarning, platform::Dialogs::Warning);
        core::RestoreLobbyWindow(c);
        c.plat.process.endNow(kStartupFailedExit);
        return false;
    }
    // A hand archive left by an earlier run would answer for this run's
    // hands, whose numbers start again at 1.
    results::DeleteHandArchive(c);
    // Saves of an earlier run killed in their last step leave their whole
    // new text beside the file; no client of this folder saves now.
    platform::profile::RemoveLeftoverSaves(s.DataPath, {QStringLiteral("info.zq"), QStringLiteral("userinfo.ini")});
    window::HideWebPanel(c, 2);
    c.window.ChromeNormal = -1;
    SizeWindow(c, screen);

    window::SoundState& snd = c.window.Sound;
    snd.MusicOn = snd.EffectsOn = snd.SoundOn = -1;
    window::InitSoundPaths(c);
    if (snd.SoundOn)
        window::InitDirectSound(c);
    window::StartTableTune(c);

    f.TimerShuffle->SetEnabled(false);
    f.LblShuffle.SetVisible(false);
    f.ImgShuffle.SetVisible(false);
    c.window.ShuffleCaptions = {QStringLiteral("正在随机换座中.."), QStringLiteral("正在随机换座中..."),
                                QStringLiteral("正在随机换座中...."), QStringLiteral("正在随机换座中.....")};

    g.LayoutInProgress = -1;
    window::InitPicIds(c);
    window::LayoutTableControls(c);
    g.LayoutInProgress = 0;

    match::InitMatch(c);
    rewards::InitChipPanel(c);

    const QByteArray line = TrimBlanks(commandLine);
    if (line.isEmpty()) {
        c.plat.dialogs.MsgBox(QStringLiteral("本游戏需从游戏大厅中启动！"), kWarning, platform::Dialogs::Warning);
        c.plat.process.endNow(kStartupFailedExit);
        return false;
    }
    ReadCommandLine(c, line);
    // The lobby named in field 12 started this client and is the one it
    // goes back to: with no lobby window of that title, no lobby would
    // ever send it to a table or hear it leave. Checked before the
    // connection starts, so that nothing reaches the server.
    if (!s.LobbyTitle.trimmed().isEmpty() && !c.plat.lobby.FindWindow(s.LobbyTitle))
        throw StartupFailure(std::string("field 12 (") + kFieldNames[11] +
                             "): no lobby window has this title: " + Quoted(s.LobbyTitle));
    return true;
}

bool Form_Load(Context& c, const QByteArray& commandLine, QSize screen)
{
    core::CoreState& s = c.core;
    window::MainForm& f = *c.MainForm;
    try {
        if (!SetUpRun(c, commandLine, screen))
            return false;
        // The table's state as every table starts: the login frame, the
        // hosted play and the rest the command line gives it.
        MakeTableStateNew(c);
        match::ShowMainFormByMatchType(c);

        f.Sysmsg[0]->Clear();
        f.Sysmsg[0]->AddItem(QStringLiteral("正在连接服务器..."));
        f.TimerBong->SetEnabled(false);

        if (s.ConnectMode == 0) {
            c.plat.tcp.Connect(s.ServerHost, s.ServerPort);
            f.TimerBong->SetEnabled(true);
            s.SchedLogin.Start();
            core::StartLoginWatch(c);
        } else if (s.ConnectMode == 5) {
            core::ProxyConnect(c);
        }

        core::RestoreLobbyWindow(c);
        f.show();
        // A hosted table is captioned by the lobby (field 13); a blank
        // caption keeps the title strip's.
        if (s.HostedMode && !TrimBlanks(s.WindowCaption).isEmpty())
            f.setWindowTitle(s.WindowCaption);
        if (!s.HostedMode)
            s.LobbyTitle = kMainLobbyTitle;
        window::LayoutPlayControls(c);
        rewards::InitJadeTask(c);

        // Open the link now, so that the lobby can reach the table window.
        c.plat.lobby.FindWindow(s.LobbyTitle);
        // Messages that are not the lobby's own go to the window's default
        // handling: a close request closes the table window as the user's
        // close does.
        c.plat.lobby.SetMessageHandler([&c](uint32_t msg, uint32_t w, uint32_t l) {
            if (!MainWndProc(c, msg, w, l) && msg == platform::LobbyLink::kClose)
                c.MainForm->close();
        });
    } catch (const std::exception& e) {
        // One line on stderr; nothing is shown. The lobby window named so far
        // is restored (a lobby that is gone changes nothing: the start-up has
        // failed either way) and the process ends with a failure code.
        qWarning("start-up failed: %s", platform::LogText(e.what()).constData());
        if (!s.LobbyTitle.trimmed().isEmpty())
            c.plat.lobby.SendSysCommand(s.LobbyTitle, platform::LobbyLink::kScRestore);
        c.plat.process.endNow(kStartupFailedExit);
        return false;
    }
    // What the lobby sent meanwhile (the wait for the proxy's connection and
    // its failure box let events run, but nothing of the lobby's acts before
    // the table window is up) has waited on the link: it is acted on now, in
    // the order it came.
    c.plat.lobby.ReadArrived();
    return true;
}

void Form_Unload(Context& c)
{
    c.plat.lobby.SetMessageHandler({});
    if (c.window.Sound.MusicOn)
        window::StopMusic(c);
    if (c.window.Sound.SoundOn)
        window::StopWave(c);
    if (c.prop.PropPluginState > 0)
        rewards::ExitPropPlugin(c, 1, state::PluginFailure::Contain);
    // The plug-in object goes with the table window, whatever its state.
    c.prop.ReleasePlugin();
    c.frmExit.HideIfMade();
    c.frmOtherExit.HideIfMade();
    core::UnloadReconnectWindow(c);
    results::HideResultWindows(c);
    c.Talk.HideIfMade();
    c.plat.process.endNow();
}

} // namespace session
