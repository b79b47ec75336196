#include "app/client.h"

#include "chat/chat.h"
#include "chat/emoticons.h"
#include "chat/chat_box.h"
#include "chat/emoticon_picker.h"
#include "chat/huifu_form.h"
#include "chat/speak_box.h"
#include "chat/seat_handlers.h"
#include "chat/talk_form.h"
#include "core/messages.h"
#include "protocol/kinds.h"
#include "core/countdowns.h"
#include "core/exit_windows.h"
#include "core/lobby.h"
#include "core/reconnect.h"
#include "core/rings.h"
#include "core/scheduler.h"
#include "session/startup.h"
#include "session/table_reset.h"
#include "results/result_forms.h"
#include "results/hand_archive.h"
#include "autoplay/autoplay.h"
#include "rewards/prize_lists.h"
#include "dispatch/dispatcher.h"
#include "match/match.h"
#include "match/match_clock.h"
#include "match/match_panel.h"
#include "rewards/bets.h"
#include "rewards/chip_panel.h"
#include "rewards/jade.h"
#include "rewards/prop_pump.h"
#include "rewards/prop_round.h"
#include "rewards/reward_ticks.h"
#include "rewards/vip_badges.h"
#include "input/claim_input.h"
#include "input/hot_keys.h"
#include "input/main_buttons.h"
#include "window/main_form.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "platform/tcp_link.h"
#include "platform/udp_link.h"
#include "platform/web_panel.h"
#include "services/gm_channel.h"
#include "services/wiring.h"
#include "input/chrome.h"
#include "window/pictures.h"
#include "window/settings_form.h"
#include "window/sound.h"
#include "window/web_panels.h"
#include "session/countdown_ends.h"
#include "session/leaving.h"

namespace {

int EffectFile(table::TableEffect effect)
{
    switch (effect) {
    case table::TableEffect::TileDrawn:
        return window::SoundTileDrawn;
    case table::TableEffect::Shuffle:
        return window::SoundShuffle;
    case table::TableEffect::Dice:
        return window::SoundDice;
    }
    return 0;
}

// The table's pictures, sounds, frames, countdown and failure path.
table::TableHooks TableHooksOf(Client& c)
{
    table::TableHooks h;
    h.LoadTilePicture = [&c](int picture, platform::HasPicture& control) {
        return window::LoadGifResource(c.game.PicIds.TilePicIds[static_cast<std::size_t>(picture)],
                                       QStringLiteral("GIF"), control);
    };
    h.LoadDiePicture = [&c](int picture, platform::HasPicture& control) {
        return window::LoadGifResource(c.game.PicIds.DiceRollPicIds[static_cast<std::size_t>(picture)],
                                       QStringLiteral("GIF"), control);
    };
    h.LoadCompassPicture = [&c](int seatIndex, platform::HasPicture& control) {
        return window::LoadGifResource(c.game.PicIds.CompassPicIds[static_cast<std::size_t>(seatIndex)],
                                       QStringLiteral("GIF"), control);
    };
    h.PlayEffect = [&c](table::TableEffect effect) { window::PlayEffect(c, EffectFile(effect)); };
    h.SpeakTile = [&c](int view, int16_t tile) {
        if (c.window.Sound.SoundOn == 0)
            return;
        try {
            const state::UserInfo& u = c.game.UserInfos[static_cast<std::size_t>(view)];
            const window::SeatVoice voice{u.Voice1, u.Voice2, u.Sex, u.VoiceKind};
            window::PlayWave(c, window::VoiceFileName(c, voice, window::TileVoiceCode(tile)), 0);
        } catch (const std::exception&) {
            // A voice that cannot be played is left out; the discard goes on.
        }
    };
    h.SendOperation = [&c](int16_t op, int16_t t1, int16_t t2, int16_t t3) {
        protocol::GameCmd cmd;
        cmd.Kind = protocol::CmdOperation;
        cmd.Seat = c.game.Players[0].SeatBit;
        cmd.Data = {op, t1, t2, t3};
        core::SendMsg(c, cmd);
    };
    h.RunDecisionCountdown = [&c](bool on) {
        if (on)
            c.core.SchedDecision.Start();
        else
            c.core.SchedDecision.Stop();
    };
    h.DealStarted = [&c] { session::OnDealStarted(c); };
    h.EndClient = [&c] {
        core::RestoreLobbyWindow(c);
        c.plat.process.endNow();
    };
    return h;
}

// What core asks of the subsystems above it: the 50 ms tick's steps of the
// match clock, rewards, chat and plug-in pump, in the order the tick runs
// them, the dispatcher, the chat frame's read and the countdowns' ends.
core::UpperHooks UpperHooksOf(Client& c)
{
    core::UpperHooks h;
    h.TickStart.push_back([&c] { match::MatchTimerTick(c); });
    h.TickStart.push_back([&c] {
        rewards::RewardsState& r = c.rewards;
        if (r.MyPrizeRolling)
            rewards::RollMyPrize(c);
        if (r.JadeRewardActive)
            rewards::JadeRewardTimer(c);
        if (c.results.ScorePending)
            rewards::RewardSequenceTimer(c);
        if (r.FinishPending)
            rewards::FinishRewardSequence(c);
    });
    h.TickStart.push_back([&c] { ++c.chat.DBQS_Num; });
    h.TickStart.push_back([&c] {
        if (c.rewards.PoolRolling)
            rewards::RollPrizePool(c);
    });
    // The plug-in pump ends the tick early when the plug-in stopped under it.
    h.TickEnd.push_back([&c] {
        if (rewards::SchedPropPump(c)) {
            chat::SchedEmoticonEnd(c);
            if (c.rewards.PropAniOn)
                rewards::SchedVipBadges(c);
        }
    });
    // Last: a connect message of the lobby kept while a frame's handling let
    // events run is acted on once the frame is done.
    h.TickEnd.push_back([&c] { session::ConnectIfKept(c, session::KeptAt::TickEnd); });
    h.Dispatch = [&c](const protocol::GameCmd& msg) { dispatch::DispatchServerMsg(c, msg); };
    h.ChatFrameRead = [&c] { chat::OnChatFrame(c); };
    h.CountdownEnded = [&c](core::Countdown which) {
        if (which == core::Countdown::Decision)
            session::DecisionTimedOut(c);
        else
            session::ReadyCountdownEnded(c);
    };
    return h;
}

// Makes a window that starts hidden, owned by the table window, when it is
// first reached.
template <class T>
typename platform::LazyWindow<T>::Maker ChildOfTable(window::MainForm& table)
{
    return [&table] { return std::make_unique<T>(&table); };
}

} // namespace

Client::Client(platform::Services services)
    : plat(services), MainForm(std::make_unique<window::MainForm>()),
      Score(ChildOfTable<results::ScoreForm>(*MainForm)), Hero(ChildOfTable<results::HeroForm>(*MainForm)),
      Talk(ChildOfTable<chat::TalkForm>(*MainForm)), frmReconnect(ChildOfTable<core::ReconnectForm>(*MainForm)),
      frmExit(ChildOfTable<core::ExitForm>(*MainForm)), frmOtherExit(ChildOfTable<core::OtherExitForm>(*MainForm)),
      frmZhahu(ChildOfTable<window::ZhahuForm>(*MainForm)), huifu(ChildOfTable<chat::HuifuForm>(*MainForm)),
      frmBiaoqing(ChildOfTable<chat::BiaoqingForm>(*MainForm)),
      Information(ChildOfTable<results::InformationForm>(*MainForm)),
      VosSet(ChildOfTable<window::SettingsForm>(*MainForm)), FrmRule(ChildOfTable<window::RuleForm>(*MainForm))
{
    core.Hooks = UpperHooksOf(*this);
    GameState& g = game;
    tableModel_ = std::make_unique<table::TableModel>(table::TableModel{
        table, *MainForm, g.Players, g.LaidTileImages, g.ScaleX, g.ScaleY,
        table::Decision{g.OpSent, g.AllowedOps, g.Countdown, g.CountdownStart, g.TurnPhase}, plat.clock,
        TableHooksOf(*this)});
    MakeContexts();
    // What the subsystems ask of those above them.
    windowCx_->InitUdpChannel = [this] { services::InitUdpChannel(*this); };
    resultsCx_->ExitPropPlugin = [this](int16_t flag) {
        rewards::ExitPropPlugin(*this, flag, state::PluginFailure::Contain);
    };
    resultsCx_->HideJadeTask = [this] { rewards::HideJadeTask(*this); };
    rewardsCx_->KeyDown = [this](int16_t keyCode, int16_t shift) { input::keys::pic1_KeyDown(*this, keyCode, shift); };
    // Every wait that lets events run ends in one place: what the lobby's
    // messages left kept meanwhile is acted on.
    plat.clock.SetAfterWaits([this] { session::AfterWaits(*this); });
    WireConnection();
    WireTableWindow();
    WireServicesSide();
    WireSubsystems();
}

// The connection's signals and timers, the reconnect, exit and notice
// windows, and the table window's unload.
void Client::WireConnection()
{
    QObject::connect(&plat.tcp, &platform::TcpLink::DataArrival, &wiring_,
                     [this](qint64) { core::Winsock1_DataArrival(*this); });
    QObject::connect(&plat.tcp, &platform::TcpLink::CloseEvent, &wiring_, [this] { core::Winsock1_Close(*this); });
    QObject::connect(MainForm->TimerBong, &QTimer::timeout, &wiring_, [this] { core::TimerBong_Timer(*this); });
    QObject::connect(MainForm->TimerKeepAlive, &QTimer::timeout, &wiring_,
                     [this] { core::TimerKeepAlive_Timer(*this); });
    QObject::connect(MainForm->TimerProp, &QTimer::timeout, &wiring_, [this] { rewards::TimerProp_Timer(*this); });
    MainForm->TimerKeepAlive->SetInterval(core::kKeepAliveMs);
    frmReconnect.OnMade([this](core::ReconnectForm& f) {
        QObject::connect(f.TimerReconnect, &QTimer::timeout, &wiring_, [this] { core::TimerReconnect_Timer(*this); });
        QObject::connect(f.TimerCount, &QTimer::timeout, &wiring_, [this] { core::TimerCount_Timer(*this); });
    });
    frmExit.OnMade([this](core::ExitForm& f) {
        f.pbCloseMe.Click = [this] { session::frmExit_pbCloseMe_Click(*this); };
        f.pbCancel.Click = [this] { core::frmExit_pbCancel_Click(*this); };
    });
    frmOtherExit.OnMade([this](core::OtherExitForm& f) {
        f.imgOK.Click = [this] { session::frmOtherExit_imgOK_Click(*this); };
        f.imgCancel.Click = [this] { session::frmOtherExit_imgCancel_Click(*this); };
    });
    QObject::connect(MainForm.get(), &window::MainForm::Unload, &wiring_, [this] { session::Form_Unload(*this); });
}

// The table window's frame, title bar, web panels and UDP socket.
void Client::WireTableWindow()
{
    window::MainForm& f = *MainForm;
    QObject::connect(&f, &window::MainForm::Resize, &wiring_, [this] { input::Form_Resize(*this); });
    for (int i = 0; i < f.Imgclose.Count(); ++i) {
        const auto index = static_cast<int16_t>(i);
        f.Imgclose[i].MouseDown = [this, index](int16_t, int16_t, float, float) { input::Imgclose_MouseDown(*this, index); };
        f.Imgclose[i].MouseMove = [this, index](int16_t, int16_t, float, float) { input::Imgclose_MouseMove(*this, index); };
        f.Imgclose[i].MouseUp = [this, index](int16_t, int16_t, float, float) { input::Imgclose_MouseUp(*this, index); };
        f.Imgclose[i].Click = [this, index] { input::Imgclose_Click(*this, index); };
        // Leaving the button for anything puts the chrome's normal pictures back.
        f.Imgclose[i].MouseLeave = [this] { input::Form_MouseMove(*this); };
    }
    for (int i = 0; i < f.ImgMin.Count(); ++i) {
        const auto index = static_cast<int16_t>(i);
        f.ImgMin[i].MouseDown = [this, index](int16_t, int16_t, float, float) { input::ImgMin_MouseDown(*this, index); };
        f.ImgMin[i].MouseMove = [this, index](int16_t, int16_t, float, float) { input::ImgMin_MouseMove(*this, index); };
        f.ImgMin[i].MouseUp = [this, index](int16_t, int16_t, float, float) { input::ImgMin_MouseUp(*this, index); };
        f.ImgMin[i].Click = [this, index] { input::ImgMin_Click(*this, index); };
        f.ImgMin[i].MouseLeave = [this] { input::Form_MouseMove(*this); };
    }
    f.LbMove.MouseDown = [this](int16_t button, int16_t, float, float) { input::LbMove_MouseDown(*this, button); };
    f.LbMove.MouseMove = [this](int16_t, int16_t, float, float) { input::LbMove_MouseMove(*this); };
    f.FormMouseMove = [this](int16_t, int16_t, float, float) { input::Form_MouseMove(*this); };
    f.Proponeself.MouseMove = [this](int16_t, int16_t, float x, float y) { rewards::Proponeself_MouseMove(*this, x, y); };
    f.WebBrowser1 = plat.web.Create(f.pic1, QStringLiteral("WebBrowser1"));
    f.WebBrowser2 = plat.web.Create(f.pic1, QStringLiteral("WebBrowser2"));
    QObject::connect(f.WebBrowser1, &platform::WebPanel::DocumentComplete, &wiring_,
                     [this] { window::WebBrowser1_DocumentComplete(*this); });
    QObject::connect(f.WebBrowser1, &platform::WebPanel::NavigateError, &wiring_,
                     [this] { window::WebBrowser1_NavigateError(*this); });
    QObject::connect(f.WebBrowser2, &platform::WebPanel::NavigateError, &wiring_,
                     [this] { window::WebBrowser2_NavigateError(*this); });
    QObject::connect(&plat.udp, &platform::UdpLink::DataArrival, &wiring_,
                     [this](qint64 bytes) { services::WinsckUdp_DataArrival(*this, bytes); });
}

// Customer service, the report of a cheater, the membership and web links
// and the prize exchange: the controls of the table window they drive and
// what they ask of the layers above them.
void Client::WireServicesSide()
{
    window::MainForm& f = *MainForm;
    services::TableSide& side = this->services.Side;
    side.Window = &f;
    side.pic1 = f.pic1;
    side.imgLocation = &f.imgLocation;
    side.ImgGm = &f.ImgGm;
    side.cmdImpeach = &f.cmdImpeach;
    side.ImgJadeExch = &f.ImgJadeExch;
    side.img_vip = &f.img_vip;
    side.pic_gskh_back = f.pic_gskh_back;
    side.Bank = &f.Bank;
    this->services.Hooks.GoodsInfoIndex = [this](int32_t goodsId) -> int16_t {
        const std::vector<match::GoodsItem>& goods = match.tables.GoodsInfo;
        for (std::size_t j = 1; j < goods.size(); ++j)
            if (goods[j].id == goodsId)
                return static_cast<int16_t>(j);
        return 0;
    };
    this->services.Hooks.GoodsLook = [this](int16_t index) -> std::pair<int16_t, QString> {
        const std::vector<match::GoodsItem>& goods = match.tables.GoodsInfo;
        if (index <= 0 || static_cast<std::size_t>(index) >= goods.size())
            return {};
        return {goods[static_cast<std::size_t>(index)].PicId, goods[static_cast<std::size_t>(index)].des};
    };
    services::WireServices(*this);
}

// Each subsystem's own controls.
void Client::WireSubsystems()
{
    window::MainForm& f = *MainForm;
    input::WireClaimInput(*this);
    results::WireResultForms(*this);
    window::WireSettingsForm(*this);
    window::WireNoticeForms(*this);

    // The nine main buttons and the keys; the title bar's close picture acts
    // as the exit button (the minimise picture's own handler runs the
    // minimise button).
    input::WireMainButtons(*this);
    input::keys::WireHotKeys(*this);
    chat::WireChat(*this);
    match::WireMatchPanel(*this);
    // The betting strip and its panels; the chat bar's hover also gives the
    // bag button its normal picture back.
    rewards::WireBets(*this);
    if (platform::MouseHandler chatBar = f.imgLocation.MouseMove)
        f.imgLocation.MouseMove = [this, chatBar](int16_t b, int16_t s, float x, float y) {
            chatBar(b, s, x, y);
            services::Bank_MouseOut(*this);
        };
    f.Imgclose[0].Click = [this] { input::AnNiu_Click(*this, input::AnNiuExit); };
}

Client::~Client()
{
    // Waits of the windows' teardown end without the client.
    plat.clock.SetAfterWaits({});
}
