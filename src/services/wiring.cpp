#include "services/wiring.h"

#include "services/context.h"
#include "services/exchange_form.h"
#include "services/gm_channel.h"
#include "services/gm_form.h"
#include "services/impeach.h"
#include "services/item_bag.h"
#include "services/web_links.h"
#include "platform/udp_link.h"
#include "window/pictures.h"

#include <QEvent>
#include <QMouseEvent>
#include <QTimer>

namespace services {

namespace {

// Mouse moves over the video-site prompt itself, the table window being
// minimised or shown again (which hides the exchange window), and its first
// paint.
class TableEvents : public QObject {
public:
    TableEvents(Context& c, QObject* parent) : QObject(parent), c_(c) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const ServicesState& s = c_.services;
        if (event->type() == QEvent::MouseMove && watched == s.Side.pic_gskh_back) {
            // Over the panel itself, not over one of its buttons.
            const QPointF at = static_cast<QMouseEvent*>(event)->position();
            if (!s.Side.pic_gskh_back->ControlAt(static_cast<float>(at.x()), static_cast<float>(at.y())))
                pic_gskh_back_MouseMove(c_);
        }
        if (event->type() == QEvent::Paint && (watched == s.Side.Window || watched == s.Side.pic1) &&
            !s.TablePainted) {
            // Once the first paint is done the service host's name is looked
            // up: a lookup starts a thread, which the first paint does not wait for.
            c_.services.TablePainted = true;
            QTimer::singleShot(0, this, [this] { c_.plat.udp.LookUpRemote(); });
        }
        if (event->type() == QEvent::WindowStateChange && watched == s.Side.Window) {
            if (s.exchangeFrm)
                s.exchangeFrm->hide();
            // Minimised (the minimise button, F1): the report window hides
            // and the customer-service window closes.
            if (s.Side.Window->isMinimized()) {
                if (s.Frmimpeach)
                    s.Frmimpeach->hide();
                if (s.FrmGmOpen)
                    FrmGm_Form_Unload(c_);
            }
        }
        return false;
    }

private:
    Context& c_;
};

} // namespace

void WireServices(Context& c)
{
    ServicesState& s = c.services;
    TableSide& t = s.Side;
    QObject* owner = t.Window;

    s.TimerGmQuery = new platform::Timer(owner, QStringLiteral("TimerGmQuery"));
    s.TimerGmFlash = new platform::Timer(owner, QStringLiteral("TimerGmFlash"));
    s.TimerClick = new platform::Timer(owner, QStringLiteral("TimerClick"));
    s.TimerGmQuery->SetInterval(kGmQueryMs);
    s.TimerGmFlash->SetInterval(kGmFlashMs);
    s.TimerClick->SetInterval(kGmClickMs);
    QObject::connect(s.TimerGmQuery, &QTimer::timeout, [&c] { TimerGmQuery_Timer(c); });
    QObject::connect(s.TimerGmFlash, &QTimer::timeout, [&c] { TimerGmFlash_Timer(c); });
    QObject::connect(s.TimerClick, &QTimer::timeout, [&c] { TimerClick_Timer(c); });

    // The service icon and its two flash pictures start hidden: decoded
    // when first drawn or read.
    window::LoadGifResourceWhenDrawn(kGmIconHighlighted, s.Img_Gm1);
    window::LoadGifResourceWhenDrawn(kGmIconNormal, s.Img_gm2);
    s.Img_Gm1.Visible = s.Img_gm2.Visible = false;
    if (t.ImgGm) {
        window::LoadGifResourceWhenDrawn(kGmIconNormal, *t.ImgGm);
        t.ImgGm->Move(t.ImgGm->Left, t.ImgGm->Top, 55, 55);
        t.ImgGm->Visible = false;
        t.ImgGm->Click = [&c] { ImgGm_Click(c); };
    }
    if (t.cmdImpeach)
        t.cmdImpeach->Click = [&c] { cmdImpeach_Click(c); };
    if (t.img_vip)
        for (int v = 0; v < t.img_vip->Count(); ++v)
            (*t.img_vip)[v].Click = [&c, v] { img_vip_Click(c, v); };
    if (t.ImgJadeExch) {
        t.ImgJadeExch->MouseMove = [&c](int16_t, int16_t, float, float) { ImgJadeExch_MouseMove(c); };
        t.ImgJadeExch->MouseUp = [&c](int16_t, int16_t, float, float) { ImgJadeExch_MouseUp(c); };
    }

    // The pay buttons wait for the purchase panel that holds them.
    for (int i = 1; i <= 2; ++i) {
        s.img_chzhi.Load(i);
        platform::Image& b = s.img_chzhi[i];
        b.Tag = QStringLiteral("0");
        // Decoded when the purchase panel is first shown.
        window::LoadGifResourceWhenDrawn(kPayButtonBase + 3 * i, b);
        b.Visible = false;
        b.Click = [&c, i] { img_chzhi_Click(c, i); };
        b.MouseMove = [&c, i](int16_t, int16_t, float, float) { img_chzhi_MouseMove(c, i); };
        b.MouseLeave = [&c] { ResetPayButtons(c); };
    }

    if (platform::PictureBox* prompt = t.pic_gskh_back) {
        prompt->Add(&s.btn_gskh_ok);
        prompt->Add(&s.btn_gskh_no);
        // The prompt starts hidden.
        window::LoadGifResourceWhenDrawn(kVideoOkNormal, s.btn_gskh_ok);
        window::LoadGifResourceWhenDrawn(kVideoNoNormal, s.btn_gskh_no);
        s.btn_gskh_ok.Tag = s.btn_gskh_no.Tag = QStringLiteral("0");
        s.btn_gskh_ok.Move(80, static_cast<float>(prompt->height() - 45), 70, 29);
        s.btn_gskh_no.Move(170, static_cast<float>(prompt->height() - 45), 70, 29);
        s.btn_gskh_ok.Click = [&c] { btn_gskh_ok_Click(c); };
        s.btn_gskh_no.Click = [&c] { btn_gskh_no_Click(c); };
        s.btn_gskh_ok.MouseMove = [&c](int16_t, int16_t, float, float) { btn_gskh_ok_MouseMove(c); };
        s.btn_gskh_no.MouseMove = [&c](int16_t, int16_t, float, float) { btn_gskh_no_MouseMove(c); };
        s.btn_gskh_ok.MouseLeave = s.btn_gskh_no.MouseLeave = [&c] { pic_gskh_back_MouseMove(c); };
        prompt->setMouseTracking(true);
    }

    if (t.Bank) {
        t.Bank->SetPicture(PictureOf(c, kBankNormal));
        t.Bank->Click = [&c] { Bank_Click(c); };
        t.Bank->MouseMove = [&c](int16_t, int16_t, float, float) { Bank_MouseMove(c); };
        t.Bank->MouseLeave = [&c] { Bank_MouseOut(c); };
    }

    auto* events = new TableEvents(c, owner);
    if (t.pic_gskh_back)
        t.pic_gskh_back->installEventFilter(events);
    if (t.Window)
        t.Window->installEventFilter(events);
    // The table picture covers the window where it has no frame.
    if (t.pic1)
        t.pic1->installEventFilter(events);
}

} // namespace services
