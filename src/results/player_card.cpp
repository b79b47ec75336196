#include "results/player_card.h"

#include "results/context.h"
#include "results/result_forms.h"
#include "window/main_form.h"

#include <QCursor>
#include <QEvent>
#include <QRect>
#include <array>
#include <cmath>

namespace results {

namespace {

const char* const kMemberLevels[] = {"非会员", "初级会员", "高级会员", "白银会员", "黄金会员", "铂金会员", "钻石会员"};

QString NumberText(double value)
{
    return value == std::floor(value) && std::abs(value) < 1e15 ? QString::number(static_cast<qint64>(value))
                                                                  : QString::number(value, 'g', 15);
}

// The controls of a seat that show its card.
std::array<platform::GraphicControl*, 6> CardControls(window::MainForm& f, int view)
{
    return {&f.Tou[view], &f.Nid[view], &f.Cash[view], &f.Level[view], &f.lbl_score[view], &f.lbl_sort[view]};
}

// The pointer leaving the card itself takes it away.
class CardLeave : public QObject {
public:
    explicit CardLeave(InformationForm& card) : QObject(&card), card_(card) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &card_ && event->type() == QEvent::Leave && card_.Visible())
            card_.Hide();
        return false;
    }

private:
    InformationForm& card_;
};

} // namespace

void Tou_MouseMove(Context& c, int16_t view, int16_t, int16_t, float, float)
{
    if (view < 0 || view > 3)
        return;
    InformationForm& card = *c.Information;
    const state::UserInfo& u = c.game.UserInfos[static_cast<std::size_t>(view)];
    if (card.Visible() || u.Nickname.isEmpty())
        return;
    const window::MainForm& f = *c.MainForm;
    const QRect table = f.pic1->geometry();
    const int left0 = f.x() + table.x();
    const int top0 = f.y() + table.y();
    if (view >= 1) {
        card.move(left0 + ((view - 1) * table.width()) / 3, top0 + static_cast<int>(table.height() * 0.11));
    } else {
        const double share = c.game.ScaleX < 1.0f ? 0.3 : 0.42;
        card.move(left0, top0 + static_cast<int>(table.height() * share));
    }
    card.Inf[0].SetCaption(u.Nickname);
    card.Inf[1].SetCaption(u.Sex != 0 ? QStringLiteral("男") : QStringLiteral("女"));
    card.Inf[2].SetCaption(u.CardText);
    card.Inf[3].SetCaption(NumberText(u.Points));
    // A level the table does not name shows no name, never the previous
    // player's.
    const bool named = u.MemberLevel >= 0 && u.MemberLevel <= 6 && u.MemberLevel == std::floor(u.MemberLevel);
    card.Inf[4].SetCaption(named ? QString::fromUtf8(kMemberLevels[static_cast<int>(u.MemberLevel)]) : QString());
    card.Inf[5].SetCaption(QString::number(u.LoginCount));
    card.Inf[6].SetCaption(QString::number(u.DropCount));
    card.Inf[7].SetCaption(QString::number(u.WinCount));
    card.Inf[8].SetCaption(QString::number(u.LossCount));
    card.Show();
}

void Tou_MouseLeave(Context& c, int16_t view)
{
    if (view < 0 || view > 3)
        return;
    InformationForm& card = *c.Information;
    if (!card.Visible())
        return;
    window::MainForm& f = *c.MainForm;
    const platform::GraphicControl* now = f.pic1->PointerControl();
    for (const platform::GraphicControl* same : CardControls(f, view))
        if (now == same)
            return;
    // At the small scale the card of a seat at the top edge reaches a pixel
    // over the seat's lowest label, so it can open under the pointer; it
    // stays while the pointer is on it.
    if (card.geometry().contains(QCursor::pos()))
        return;
    card.Hide();
}

void WirePlayerCard(Context& c)
{
    // The pointer over an avatar or a seat's name, money or level shows that
    // player's card. The score and rank labels lie over the money and level
    // labels in their places, so they show the card too.
    window::MainForm& f = *c.MainForm;
    for (int v = 0; v < 4; ++v) {
        const auto view = static_cast<int16_t>(v);
        for (platform::GraphicControl* hover : CardControls(f, v)) {
            hover->MouseMove = [&c, view](int16_t button, int16_t shift, float x, float y) {
                Tou_MouseMove(c, view, button, shift, x, y);
            };
            hover->MouseLeave = [&c, view] { Tou_MouseLeave(c, view); };
        }
    }
    c.Information.OnMade([](InformationForm& card) { card.installEventFilter(new CardLeave(card)); });
}

} // namespace results
