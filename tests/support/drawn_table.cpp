#include "support/drawn_table.h"

#include "support/fakes.h"
#include "app/client.h"
#include "match/match_results.h"
#include "platform/controls.h"
#include "platform/http_get.h"
#include "platform/web_panel.h"
#include "widgets/ani_gif_control.h"
#include "widgets/image_button.h"
#include "widgets/marquee.h"
#include "widgets/sprite_sheet.h"
#include "window/main_form.h"
#include "window/sound.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCryptographicHash>
#include <QLineEdit>
#include <QListWidget>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <map>
#include <set>
#include <sstream>

namespace testing_support {

namespace {

class Lines {
public:
    explicit Lines(std::vector<std::string>& out) : out_(out) {}

    template <class... T>
    void Add(const T&... parts)
    {
        std::ostringstream s;
        (Put(s, parts), ...);
        out_.push_back(s.str());
    }

private:
    static void Put(std::ostringstream& s, const QString& text) { s << text.toStdString(); }
    static void Put(std::ostringstream& s, const QByteArray& bytes) { s << bytes.toHex().toStdString(); }
    static void Put(std::ostringstream& s, int8_t v) { s << static_cast<int>(v); }
    static void Put(std::ostringstream& s, uint8_t v) { s << static_cast<int>(v); }
    template <class T, std::size_t N>
    static void Put(std::ostringstream& s, const std::array<T, N>& values)
    {
        for (const T& v : values) {
            Put(s, v);
            s << ' ';
        }
    }
    template <class T>
    static void Put(std::ostringstream& s, const T& v)
    {
        s << v;
    }

    std::vector<std::string>& out_;
};

QString SurfaceName(const QWidget* w)
{
    QString name = w->objectName();
    if (name.isEmpty())
        name = QString::fromLatin1(w->metaObject()->className());
    return name;
}

// The texts a print layer holds, in the order printed.
QString PrintedLines(const match::PrintLayer& print)
{
    QStringList lines;
    for (const match::PrintedText& t : print.Lines)
        lines << QStringLiteral("%1,%2 %3").arg(t.x).arg(t.y).arg(t.text);
    return lines.join(QStringLiteral("|"));
}

// A control draws when it is shown and has an area.
bool Drawn(const platform::GraphicControl& g) { return g.Visible && g.Width > 0 && g.Height > 0; }

// The controls of one surface: each drawn one with what it draws and
// whether it takes clicks, the others as hidden, and, for every two drawn
// controls that overlap, which lies in front. (What a hidden control would
// show is set when it is shown; what is due to show without that, such as
// a blinking discard, stands in the table's state.)
void Controls(Lines& out, const platform::GraphicSurface& s)
{
    const QString surface = SurfaceName(&s);
    std::vector<const platform::GraphicControl*> drawn;
    for (const platform::GraphicControl* g : s.ZOrderList()) {
        if (!Drawn(*g)) {
            out.Add("control ", surface, ' ', g->Name, '[', g->Index, "] hidden");
            continue;
        }
        QString look;
        if (const auto* img = dynamic_cast<const platform::Image*>(g))
            look = QStringLiteral(" picture %1").arg(img->PictureId());
        else if (const auto* label = dynamic_cast<const platform::Label*>(g))
            look = QStringLiteral(" caption \"%1\" size %2").arg(label->Caption).arg(label->FontSize);
        if (const auto* button = dynamic_cast<const widgets::InodePic*>(g))
            look += QStringLiteral(" caption \"%1\"").arg(button->iCaption());
        out.Add("control ", surface, ' ', g->Name, '[', g->Index, "] shown at ", g->Left, ',', g->Top, " size ",
                g->Width, 'x', g->Height, g->Enabled ? "" : " disabled", " tag \"", g->Tag, '"', look);
        drawn.push_back(g);
    }
    // Back to front: a later one lies in front of an earlier one.
    for (std::size_t i = 0; i < drawn.size(); ++i)
        for (std::size_t j = i + 1; j < drawn.size(); ++j)
            if (drawn[i]->PaintRect().intersects(drawn[j]->PaintRect()))
                out.Add("stacking ", surface, ' ', drawn[j]->Name, '[', drawn[j]->Index, "] in front of ",
                        drawn[i]->Name, '[', drawn[i]->Index, ']');
}

void Seats(Lines& out, const GameState& g)
{
    for (int v = 0; v < 4; ++v) {
        const table::PlayerRecord& p = g.Players[static_cast<std::size_t>(v)];
        out.Add("seat ", v, " name ", p.Name, " amount ", p.HandAmount, " bit ", p.SeatBit, " banker ", p.BankerMark,
                " next discard ", p.NextDiscardX, ',', p.NextDiscardY, " row ", p.DiscardRowX, ',', p.DiscardRowY,
                " hand at ", p.HandX, ',', p.HandY, " meld end ", p.MeldEnd, " hand ", p.HandFirst, '+', p.HandCount,
                " wild ", p.WildInHand, '/', p.WildLaid, " red ", p.RedInHand, '/', p.RedLaid, " green ",
                p.GreenInHand, '/', p.GreenLaid);
        for (std::size_t k = 0; k < p.Slots.size(); ++k)
            out.Add("seat ", v, " slot ", k, " kind ", p.Slots[k].Kind, " tile ", p.Slots[k].TileCode, " image ",
                    p.Slots[k].Image);
    }
}

void TableOwnState(Lines& out, const Client& c, table::TableState& t)
{
    out.Add("table tile sizes ", t.TileWidth, "/ ", t.TileHeight);
    out.Add("table wild ", t.WildTile, " indicator ", t.PiZiTile, " image ", t.PiZiImage);
    out.Add("table wall ", t.WallHead, "..", t.WallTail, " from head ", t.DrawFromHead, " discard due ",
            t.DiscardDue);
    out.Add("table last discard ", t.LastDiscardTile, " image ", t.LastDiscardImage, " before ", t.PrevDiscardImage,
            " view ", t.LastDiscardView, " blink ", t.DiscardBlinkCount, " last drawn ", t.LastDrawnImage);
    out.Add("table next draw lays no discard ", t.DrawSkipsDiscardRow, " laid at ", t.SideDrawTile, ',',
            t.SideDrawSlot);
    out.Add("table old codes ", t.OldCodes);
    out.Add("table right row ", t.SideTiles, "count ", t.SideTileCount);
    out.Add("table choices ", t.ChiChoices, "kongs ", t.KongCandidates);
    // The next hidden tile another seat discards from inside its hand.
    std::minstd_rand next = t.Random;
    out.Add("table next pick ", next());
    for (int v = 0; v < 4; ++v)
        out.Add("table laid row ", v, ' ', c.game.LaidTileImages[static_cast<std::size_t>(v)]);
}

void Hand(Lines& out, const GameState& g)
{
    out.Add("hand phase ", g.GamePhase, " in game ", g.InGame, " winner ", g.WinnerView, " result frames ",
            g.ResultFrameCount, " settlement frames ", g.SettlementFrameCount, " cleared ", g.TableCleared, " started ", g.HandStartedFlag, " seated ",
            g.SeatedCount, " running ", g.GameRunning);
    for (int v = 0; v < 4; ++v)
        out.Add("hand result ", v, ' ', g.HandResult[static_cast<std::size_t>(v)], "amount ",
                g.HandAmounts[static_cast<std::size_t>(v)], " subtotal ", g.HandSubtotals[static_cast<std::size_t>(v)],
                " cap ", g.CapClass[static_cast<std::size_t>(v)], " flag ", g.SeatFlags4[static_cast<std::size_t>(v)]);
    for (int v = 1; v < 4; ++v)
        for (const GameState::RevealedTile& r : g.RevealedTiles[static_cast<std::size_t>(v)])
            out.Add("hand revealed ", v, ' ', r.Code, ' ', r.Image, ' ', r.Kind);
    out.Add("hand countdown ", g.Countdown, " kind ", g.CountdownKindFlag, " turn ", g.TurnPhase, " op sent ",
            g.OpSent, " offered ", g.OfferedOps, "allowed ", g.AllowedOps, " choice ", g.ChoiceState);
    out.Add("hand speech ", g.SpeakShown, ' ', g.SpeakIndex, " false win ", g.ZhahuShown, " hover ", g.HoverEnabled,
            " input ", g.InputEnabled, " start blocked ", g.StartBlocked, " next ready ", g.NextGameReady,
            " seat draw ", g.SeatDrawArmed, " buttons ", g.AnNiuPressed);
    out.Add("hand prop ", g.PropResultDue, ' ', g.PropRoundState, ' ', g.DrawnHandPending, ' ', g.PropRoundReset,
            " report ", g.ImpeachOffered, ' ', g.ImpeachDone, ' ', g.ImpeachSeat, ' ', g.ImpeachAllowed,
            " timeouts ", g.TimeoutCount, " F1 ", g.F1Minimized, " animation ", g.PicAniRunning);
    for (int s = 0; s < 4; ++s)
        out.Add("hand seen ", s, ' ', g.SeenTileCounts[static_cast<std::size_t>(s)]);
    out.Add("hand shown wall ", g.ShownWallTiles, g.ShownWallPos, static_cast<int>(g.ShownWallCount));
    out.Add("hand chow choices ", g.ChoiceTileA, g.ChoiceTileB, g.ChoiceKind, g.ChoiceCount, ' ', g.ChoiceSel1, ' ',
            g.ChoiceSel2);
    out.Add("hand concealed kongs ", g.ConcealedKongImages, g.ConcealedKongTiles, g.ConcealedKongViews,
            static_cast<int>(g.ConcealedKongCount));
    out.Add("hand side counts ", g.SideCountA, ' ', g.SideCountB, ' ', g.SideCountC, ' ', g.SnapshotTailTaken, ' ',
            g.SnapshotTailStart, ' ', g.SideSeatCounts);
}

// What the sound plays: the shared buffer (the tune, the effects and the
// voices of play) and the four chat-phrase channels, each with the file it
// holds, whether it plays, once or looping, and its volume, as the test's
// recording device was asked. A seat's voice counts as a voice: its folder
// is drawn from the time of day.
void Sound(Lines& out, Client& c)
{
    const auto* device = dynamic_cast<const RecordingSoundDevice*>(&c.plat.sound);
    const window::SoundState& s = c.window.Sound;
    const auto put = [&](const std::string& name, const platform::SoundBuffer* buffer) {
        const RecordingSoundDevice::BufferLog* log = device && buffer ? device->LogOf(buffer) : nullptr;
        if (!buffer)
            out.Add("sound ", name, " none");
        else if (!log)
            out.Add("sound ", name, " a buffer");
        else
            out.Add("sound ", name, ' ',
                    !s.VoicePath.isEmpty() && log->path.startsWith(s.VoicePath) ? QStringLiteral("a voice") : log->path,
                    !log->playing ? " stopped"
                    : log->looping ? " playing looping"
                                   : " playing once",
                    " volume ", log->volume ? QString::number(*log->volume) : QStringLiteral("as made"));
    };
    put("shared", s.SharedBuffer.get());
    for (std::size_t k = 0; k < s.ChannelBuffers.size(); ++k)
        put("channel " + std::to_string(k), s.ChannelBuffers[k].get());
}

void Tasks(Lines& out, Client& c)
{
    core::CoreState& s = c.core;
    const char* names[] = {"send", "receive", "login", "blink", "watch", "decision", "ready"};
    int i = 0;
    for (const core::SchedTask* t : s.SchedTasks())
        out.Add("task ", names[i++], t->On ? " on" : " off");
    out.Add("task keep-alive ", c.MainForm->TimerKeepAlive->Enabled() ? "on" : "off", " hold ", s.KeepAliveHold,
            " dispatch holds ", s.DispatchHolds);
    out.Add("task match-info transfer ", c.plat.http && c.plat.http->Busy() ? "running" : "none");
}

// The windows of the client that are open, by name; the table window with
// its state.
void Windows(Lines& out, Client& c)
{
    window::MainForm& f = *c.MainForm;
    out.Add("window table ", f.isVisible() ? "shown" : "hidden", f.isMinimized() ? " minimised" : "",
            f.pic1->testAttribute(Qt::WA_SetCursor) ? " with a pointer of its own" : "");
    std::set<std::string> open;
    for (const QWidget* w : f.findChildren<QWidget*>())
        if (w->isWindow() && w->isVisible())
            open.insert(SurfaceName(w).toStdString());
    for (const std::string& name : open)
        out.Add("window ", name, " shown");
}

// What an animated picture holds: nothing, or its frames and canvas, with a
// digest of the GIF as read (each frame's place, timing and data span, the
// colour tables), which tells one GIF from another of the same size and
// frame count. The frame on show moves on with the control's own timer, so
// it does not count.
QString AnimationHolds(const widgets::AniGifControl& a)
{
    if (a.FrameCount() == 0)
        return QStringLiteral("none");
    const widgets::GifStream& gif = a.Animation().Stream();
    QByteArray read;
    const auto put = [&read](int64_t v) { read += QByteArray::number(static_cast<qlonglong>(v)) + ' '; };
    for (std::size_t i = 0; i < gif.frames.size(); ++i) {
        const widgets::GifFrame& f = gif.frames[i];
        for (int64_t v : {int64_t{f.Left}, int64_t{f.Top}, int64_t{f.Width}, int64_t{f.Height}, int64_t{f.DelayMs},
                          int64_t{f.PaletteRow}, int64_t{f.Disposal}})
            put(v);
        if (i < gif.spans.size())
            put(static_cast<int64_t>(gif.spans[i].dataLength));
    }
    for (const widgets::GifPalette& palette : gif.palettes)
        for (int k = 0; k < palette.count; ++k)
            put(palette.colors[static_cast<std::size_t>(k)]);
    return QStringLiteral("%1 frames %2x%3 gif %4")
        .arg(a.FrameCount())
        .arg(a.ActualWidth())
        .arg(a.ActualHeight())
        .arg(QString::fromLatin1(QCryptographicHash::hash(read, QCryptographicHash::Md5).toHex().left(12)));
}

// What a windowed control holds that shows the table's content, empty when
// it holds nothing (or is of no such kind).
QString Holds(const QWidget* w)
{
    if (const auto* box = qobject_cast<const QLineEdit*>(w))
        return box->text().isEmpty() ? QString() : QStringLiteral("text \"%1\"").arg(box->text());
    if (const auto* list = qobject_cast<const QListWidget*>(w)) {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text();
        return items.isEmpty() ? QString() : QStringLiteral("items \"%1\"").arg(items.join(QStringLiteral("|")));
    }
    if (const auto* a = qobject_cast<const widgets::AniGifControl*>(w))
        return a->FrameCount() == 0 ? QString() : QStringLiteral("animation ") + AnimationHolds(*a);
    if (const auto* panel = qobject_cast<const platform::WebPanel*>(w))
        return panel->LocationURL().isEmpty() ? QString() : QStringLiteral("page \"%1\"").arg(panel->LocationURL());
    if (const auto* marquee = qobject_cast<const widgets::MoveWord*>(w)) {
        if (marquee->Current().serial == 0 && marquee->Waiting() == 0 && !marquee->StepTimer->isActive())
            return QString();
        return QStringLiteral("message %1 \"%2\" waiting %3%4")
            .arg(marquee->Current().serial)
            .arg(marquee->Current().text)
            .arg(marquee->Waiting())
            .arg(marquee->StepTimer->isActive() ? QStringLiteral(" stepping") : QString());
    }
    return QString();
}

// What a shown windowed control shows beside its place: a surface its
// picture, an animated picture what it plays (or that it holds nothing), a
// sprite its cell. (A web panel's page and a marquee's message are what
// they hold, shown or not.)
QString Shows(const QWidget* w)
{
    if (const auto* box = qobject_cast<const platform::PictureBox*>(w))
        return QStringLiteral(" picture %1").arg(box->GetPicture().resourceId);
    if (const auto* a = qobject_cast<const widgets::AniGifControl*>(w))
        return QStringLiteral(" animation ") + AnimationHolds(*a);
    if (const auto* sprite = qobject_cast<const widgets::Apng*>(w))
        return QStringLiteral(" cell %1 of %2x%3%4")
            .arg(sprite->FrameIndex())
            .arg(sprite->CountX())
            .arg(sprite->CountY())
            .arg(sprite->Running() ? QStringLiteral(" running") : QString());
    return QString();
}

// A widget that is a part of a control of its own (a list's scroll bars, a
// web panel's view): the control stands for it.
bool InsideAControl(const QWidget* w, const QWidget& window)
{
    for (const QWidget* p = w->parentWidget(); p && p != &window; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p) || qobject_cast<const QLineEdit*>(p) ||
            qobject_cast<const platform::WebPanel*>(p) || qobject_cast<const widgets::AniGifControl*>(p))
            return true;
    return false;
}

// Every windowed control of the table window, found by walking its
// children, numbered by name in the order made: a shown one with its place
// and what it shows, a hidden one as hidden; and a text box, list,
// animated picture, web panel or marquee with what it holds, shown or not,
// so that what a later showing would bring back (or a hidden page's
// requests) counts too.
void WindowedControls(Lines& out, Client& c)
{
    window::MainForm& f = *c.MainForm;
    std::map<QString, int> seen;
    for (const QWidget* w : f.findChildren<QWidget*>()) {
        if (w->window() != &f || qobject_cast<const platform::Form*>(w) || InsideAControl(w, f))
            continue;
        const QString name = QStringLiteral("%1[%2]").arg(SurfaceName(w)).arg(seen[SurfaceName(w)]++);
        const QString kind = qobject_cast<const QLineEdit*>(w)     ? QStringLiteral("text box ")
                             : qobject_cast<const QListWidget*>(w) ? QStringLiteral("list ")
                                                                    : QStringLiteral("windowed ");
        if (w->isVisibleTo(&f)) {
            const QRect r = w->geometry();
            out.Add(kind, name, " shown at ", r.x(), ',', r.y(), " size ", r.width(), 'x', r.height(),
                    w->isEnabled() ? "" : " disabled", Shows(w));
        } else {
            out.Add(kind, name, " hidden");
        }
        if (const QString holds = Holds(w); !holds.isEmpty())
            out.Add(kind, name, " holds ", holds);
    }
}

// What every print layer of the table window's panels holds, shown or not:
// a panel shows its printed texts again when it opens.
void PrintLayers(Lines& out, window::MainForm& f)
{
    for (const platform::GraphicSurface* s : f.findChildren<platform::GraphicSurface*>()) {
        if (s->window() != &f)
            continue;
        for (const platform::GraphicControl* g : s->ZOrderList())
            if (const auto* print = dynamic_cast<const match::PrintLayer*>(g); print && !print->Lines.empty())
                out.Add("print ", SurfaceName(s), ' ', g->Name, " holds \"", PrintedLines(*print), '"');
    }
}

} // namespace

std::vector<std::string> DrawnTable(Client& c)
{
    std::vector<std::string> lines;
    Lines out(lines);
    Windows(out, c);
    window::MainForm& f = *c.MainForm;
    // The table window's surfaces (the table picture and the panels on it)
    // and the windows it has open.
    Controls(out, f);
    for (const platform::GraphicSurface* s : f.findChildren<platform::GraphicSurface*>()) {
        const QWidget* w = s->window();
        if (s->isVisibleTo(w) && (w == &f || !w->isHidden()))
            Controls(out, *s);
    }
    WindowedControls(out, c);
    PrintLayers(out, f);
    Seats(out, c.game);
    TableOwnState(out, c, c.Table().state);
    Hand(out, c.game);
    Sound(out, c);
    Tasks(out, c);
    return lines;
}

std::vector<std::string> ClientWindows(Client& c)
{
    window::MainForm& table = *c.MainForm;
    std::vector<std::string> lines;
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isWindow())
            continue;
        // Owned: the table window is the window or one of its owners.
        bool own = false;
        for (const QWidget* p = w; p && !own; p = p->parentWidget())
            own = p == &table;
        if (!own && !w->isVisible())
            continue;
        lines.push_back("window " + SurfaceName(w).toStdString() + (w->isVisible() ? " shown" : " hidden") +
                        (w->isMinimized() ? " minimised" : "") + (own ? "" : " owned by no window"));
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::string Difference(const std::vector<std::string>& a, const std::vector<std::string>& b, int limit)
{
    // The lines of `from` that `other` does not hold as often.
    const auto onlyIn = [](const std::vector<std::string>& from, const std::vector<std::string>& other) {
        std::multiset<std::string> left(other.begin(), other.end());
        std::vector<std::string> only;
        for (const std::string& line : from)
            if (auto it = left.find(line); it != left.end())
                left.erase(it);
            else
                only.push_back(line);
        return only;
    };
    const std::vector<std::string> onlyA = onlyIn(a, b);
    const std::vector<std::string> onlyB = onlyIn(b, a);
    std::ostringstream s;
    int shown = 0;
    for (const std::string& line : onlyA)
        if (shown++ < limit)
            s << "- " << line << '\n';
    for (const std::string& line : onlyB)
        if (shown++ < limit)
            s << "+ " << line << '\n';
    if (shown > limit)
        s << "(" << shown - limit << " more)\n";
    return s.str();
}

} // namespace testing_support
