/*
 * The cheat-report window. ImpeachWindow makes it once, taking its two button pictures from the
 * game's dialog picture ids. The report button writes the question for this seat's fee into the
 * label, sizes the label to its text, places it and toggles the window. Confirming sends the
 * report command under the same rule as the question and then hides the window, as Cancel does.
 */
#include "services/impeach.h"

#include "services/context.h"
#include "core/messages.h"

#include <QFontMetricsF>
#include <cmath>

namespace services {

namespace {

// The id is text: " 12 " gives picture 12, and anything that is not a number gives an empty
// picture.
platform::Picture PictureOf(Context&, const QString& id)
{
    bool ok = false;
    const int n = id.trimmed().toInt(&ok);
    return ok ? ResourcePicture(n) : platform::Picture{};
}

} // namespace

ImpeachForm::ImpeachForm(QWidget* owner, const platform::Picture& background)
    : ServiceWindow(QStringLiteral("Frmimpeach"), owner, kImpeachWidth, kImpeachHeight, background)
{
    setWindowTitle(QStringLiteral("举报"));
    AsksPlayer = true;
    for (platform::GraphicControl* control : std::initializer_list<platform::GraphicControl*>{(&Lbl_imp), &pbCloseMe, &pbCancel})
        Add(control);
    pbCloseMe.Move(70, kImpeachHeight - 48, 65, 30);
    pbCancel.Move(kImpeachWidth - 135, kImpeachHeight - 48, 65, 30);
    Lbl_imp.ForeColor = 0x8CE2FF;
    Lbl_imp.Alignment = platform::Label::Center;
}

// Only the kind and the seat are set; every other field keeps GameCmd's defaults.
protocol::GameCmd ImpeachCmd(uint8_t ownSeatBit)
{
    protocol::GameCmd cmd;
    cmd.Kind = kCmdImpeach;
    cmd.Seat = ownSeatBit;
    return cmd;
}

QString ImpeachQuestion(bool allowed, double fee)
{
    // No decimals: a fee of 1500.4 reads "1500".
    const QString amount = QString::number(fee, 'f', 0);
    // Allowed: the fee and a yes-or-no question. Otherwise only a statement of the fee, with
    // nothing to confirm.
    if (allowed)
        return QStringLiteral("举报作弊提交核查需扣除") + amount + QStringLiteral("\r\n") + QStringLiteral("金币,") +
               QStringLiteral("查实后中心将进行奖励，") + QStringLiteral("\r\n") + QStringLiteral("您是否举报:");
    return QStringLiteral("您的金币不够提交核查的") + QStringLiteral("\r\n") + QStringLiteral("费用（") + amount +
           QStringLiteral("）");
}

ImpeachForm& ImpeachWindow(Context& c)
{
    ServicesState& s = c.services;
    if (!s.Frmimpeach) {
        s.Frmimpeach = new ImpeachForm(s.Side.Window, ResourcePicture(kImpeachBackground));
        ImpeachForm& f = *s.Frmimpeach;
        f.pbCloseMe.SetPicture(PictureOf(c, c.game.PicIds.DialogPicIds[0]));
        f.pbCancel.SetPicture(PictureOf(c, c.game.PicIds.DialogPicIds[2]));
        // Both buttons are kept at 65 by 30 whatever picture they carry.
        f.pbCloseMe.Move(f.pbCloseMe.Left, f.pbCloseMe.Top, 65, 30);
        f.pbCancel.Move(f.pbCancel.Left, f.pbCancel.Top, 65, 30);
        f.pbCloseMe.Click = [&c] { Frmimpeach_pbCloseMe_Click(c); };
        f.pbCancel.Click = [&c] { Frmimpeach_pbCancel_Click(c); };
    }
    return *s.Frmimpeach;
}

void cmdImpeach_Click(Context& c)
{
    const GameState& g = c.game;
    ImpeachForm& f = ImpeachWindow(c);
    f.Lbl_imp.FontSize = 14;
    f.Lbl_imp.SetCaption(ImpeachQuestion(g.ImpeachAllowed != 0, g.ImpeachFee));
    // The label takes the size of its text and stands centred above the
    // buttons, clear of the window's title.
    QFont font = f.font();
    font.setPointSizeF(f.Lbl_imp.FontSize);
    // The caption holds CR LF breaks; measuring with LF makes each one count as a single line
    // break.
    const QString text = QString(f.Lbl_imp.Caption).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // A 10000-square bound and left alignment measure the text's natural size without wrapping.
    const QSizeF size = QFontMetricsF(font, &f).boundingRect(QRectF(0, 0, 10000, 10000), Qt::AlignLeft, text).size();
    // Rounded up with 2 pixels to spare: a width of 181.3 becomes 184.
    const auto width = static_cast<float>(std::ceil(size.width()) + 2);
    const auto height = static_cast<float>(std::ceil(size.height()));
    // Centred across the window and in the space above the buttons. The buttons stand at 190 - 48
    // = 142, so a 40-high label starts at (142 - 40) / 2 = 51.
    f.Lbl_imp.Move((static_cast<float>(f.width()) - width) / 2, (f.pbCloseMe.Top - height) / 2, width, height);
    f.Lbl_imp.SetVisible(true);
    f.Lbl_imp.ZOrder(0);
    // The label is refilled first, but a shown window is only hidden.
    if (f.isVisible()) {
        f.hide();
        return;
    }
    // Centred over the table window each time it opens.
    CentreOver(f, c.services.Side.Window);
    f.show();
    f.raise();
}

void Frmimpeach_pbCloseMe_Click(Context& c)
{
    // A spectator's report would go out, and be paid, in the watched
    // player's name.
    if (c.game.ImpeachAllowed && !c.game.WatchMode)
        core::SendMsg(c, ImpeachCmd(c.game.Players[0].SeatBit));
    Frmimpeach_pbCancel_Click(c);
}

void Frmimpeach_pbCancel_Click(Context& c)
{
    // Nothing to hide before the window is made.
    if (c.services.Frmimpeach)
        c.services.Frmimpeach->hide();
}

} // namespace services
