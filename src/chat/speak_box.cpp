/*
 * Speech bubbles for the four views, each a frameless window cut to the shape of a picture drawn
 * here and masked by every pixel that differs from the picture's corner colour. CreateSpeakBox
 * builds one bubble per view, shapes it and parks it off screen at alpha 0, then keeps it in the
 * context's list, where FindSpeakBox finds it by its tag. showMe moves a bubble beside its seat
 * and starts a timer whose ticks raise the opacity, hold it, lower it and then hide the window.
 * The remaining functions hide, reset or release all bubbles together.
 */
#include "chat/speak_box.h"

#include "chat/context.h"
#include "window/main_form.h"

#include <QPainter>
#include <QPainterPath>
#include <array>

namespace chat {

namespace {

// At 15 twips per pixel, 1500 twips is 100 pixels at scale 1.
constexpr double kTwipsPerPixel = 15.0;

struct BubbleSize {
    int w, h;
};
constexpr std::array<BubbleSize, 4> kBubbleSizes{{{174, 92}, {198, 92}, {208, 104}, {208, 104}}};

// Where the bubble of a view stands beside its seat, in twips from the
// table window's corner (times the layout scale).
struct TwipsPoint {
    double left, top;
};
constexpr std::array<TwipsPoint, 4> kBubblePlaces{{{1500, 8550}, {1050, 3000}, {6150, 1050}, {11400, 3000}}};
// Where the phrase lies inside the bubble, in twips (times the scale).
constexpr std::array<TwipsPoint, 4> kPhrasePlaces{{{260, 180}, {570, 350}, {450, 620}, {270, 470}}};

constexpr QRgb kBackground = 0xFFFF00FF; // never part of a bubble

// Rounds to the nearest pixel: 8550 twips at scale 0.8 gives 8550 * 0.8 / 15 = 456 pixels.
int Pixels(double twips, float scale) { return static_cast<int>(std::lround(twips * scale / kTwipsPerPixel)); }

} // namespace

QImage SpeakBoxPicture(int view)
{
    // Only the low two bits choose the picture, so view 5 draws view 1's bubble.
    const BubbleSize size = kBubbleSizes[static_cast<std::size_t>(view & 3)];
    QImage img(size.w, size.h, QImage::Format_RGB32);
    img.fill(kBackground);
    QPainter p(&img);
    // Without antialiasing each pixel is either the background or a bubble colour, so the mask cut
    // by exact colour gets no fringe of blended pixels.
    p.setRenderHint(QPainter::Antialiasing, false);
    // The body, and a tail pointing to the seat: down-left for the local
    // seat, left, up and right for the others.
    const int tail = 16;
    // Inset so the 2-pixel pen stays inside the picture; one side then gives 16 pixels to the
    // tail. For view 0 (174 x 92) the body runs from y 2 to 89, and its bottom is cut to 73.
    QRectF body(2, 2, size.w - 5, size.h - 5);
    QPolygonF tip;
    switch (view & 3) {
    case 0:
        body.setBottom(body.bottom() - tail);
        // The tip's base lies one pixel inside the body, so the union below joins them.
        tip << QPointF(24, body.bottom() - 1) << QPointF(12, size.h - 3) << QPointF(44, body.bottom() - 1);
        break;
    case 1:
        body.setLeft(body.left() + tail);
        tip << QPointF(body.left() + 1, 20) << QPointF(3, 14) << QPointF(body.left() + 1, 38);
        break;
    case 2:
        body.setTop(body.top() + tail);
        tip << QPointF(size.w / 2.0 - 12, body.top() + 1) << QPointF(size.w / 2.0, 3)
            << QPointF(size.w / 2.0 + 12, body.top() + 1);
        break;
    default:
        body.setRight(body.right() - tail);
        tip << QPointF(body.right() - 1, 20) << QPointF(size.w - 4, 14) << QPointF(body.right() - 1, 38);
        break;
    }
    QPainterPath path;
    path.addRoundedRect(body, 14, 14);
    QPainterPath tipPath;
    tipPath.addPolygon(tip);
    tipPath.closeSubpath();
    // Outlining the union draws body and tail as one shape, with no line across the tail's base.
    path = path.united(tipPath);
    p.setPen(QPen(QColor(0x5A, 0x3C, 0x1E), 2));
    p.setBrush(QColor(0xFF, 0xFB, 0xE8));
    p.drawPath(path);
    return img;
}

QRegion SpeakBoxRegion(const QImage& picture, QRgb transparent)
{
    QRegion region;
    const int rows = picture.height() - 1;
    const int cols = picture.width() - 1;
    // Each row is scanned for runs of non-transparent pixels; a run ends at the first clear pixel,
    // so opaque pixels 5 to 9 followed by a clear 10 add QRect(5, y, 5, 1). An empty picture gives
    // an empty region.
    for (int y = 0; y <= rows; ++y) {
        int start = -1;
        for (int x = 0; x <= cols; ++x) {
            const bool clear = picture.pixel(x, y) == transparent;
            if (!clear && start < 0)
                start = x;
            if (start >= 0 && (x == cols || clear)) {
                region += QRect(start, y, x - start, 1);
                start = -1;
            }
        }
    }
    return region;
}

bool SetWindowAlpha(SpeakBoxForm& window, int alpha)
{
    // An out-of-range value leaves both the opacity and Alpha() as they were; 128 gives about
    // 0.50.
    if (alpha < 0 || alpha > 255)
        return false;
    window.setWindowOpacity(alpha / 255.0);
    window.SetAlpha(alpha);
    return true;
}

void SetTopMost(QWidget& window, int on)
{
    const bool visible = window.isVisible();
    // -1 turns the flag on; 0, 1 or any other value turns it off.
    window.setWindowFlag(Qt::WindowStaysOnTopHint, on == -1);
    // Changing a window's flags hides it; keep it as it was.
    if (visible)
        window.show();
}

SpeakBoxForm::SpeakBoxForm(Context& c, int view)
    : platform::Form(QStringLiteral("frmSpeakBox"), nullptr), tmrFadeIn(new platform::Timer(this, QStringLiteral("tmrFadeIn"))),
      c_(c)
{
    setWindowTitle(QStringLiteral("speakbox"));
    // Frameless tool window that takes no focus, so a bubble appearing never takes the keyboard
    // from the table window.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    Add(&labPhrase);
    labPhrase.FontSize = 10.5f;
    labPhrase.Width = 140;
    labPhrase.Height = 50;
    tmrFadeIn->SetInterval(kFadeStepMs);
    QObject::connect(tmrFadeIn, &QTimer::timeout, this, [this] { tmrFadeIn_Timer(); });
    Tag = QString::number(view) + QStringLiteral("speak");
}

void SpeakBoxForm::showMe(int view, const QString& phrase, int peak, int fadeIn, int fadeOut, int hold)
{
    if (view >= 0 && view <= 3) {
        const TwipsPoint at = kBubblePlaces[static_cast<std::size_t>(view)];
        const window::MainForm& table = *c_.MainForm;
        // The table window's corner plus the view's twips at the layout scale: view 2 at scale 1
        // lands 410 px right and 70 px down.
        move(table.x() + Pixels(at.left, c_.game.ScaleX), table.y() + Pixels(at.top, c_.game.ScaleY));
    }
    FadePeak = peak;
    FadeInStep = fadeIn;
    FadeOutStep = fadeOut;
    FadeHold = hold;
    labPhrase.SetCaption(phrase);
    // Calling this mid-fade restarts the fade from counter 0; the first tick comes later from the
    // event loop.
    tmrFadeIn->SetEnabled(true);
    FadeCounter = 0;
}

void SpeakBoxForm::tmrFadeIn_Timer()
{
    // With peak 200, steps 10 and 5 and hold 100, alpha goes 10 to 190, holds until the counter
    // reaches 310, then goes 195, 190, down to 0 and the window is put away.
    FadeCounter += FadeInStep;
    if (FadeCounter < FadePeak)
        SetWindowAlpha(*this, FadeCounter);
    if (FadeCounter > FadePeak + FadeHold) {
        // FadePeak is used up here, so each fade needs a fresh showMe.
        FadePeak -= FadeOutStep;
        SetWindowAlpha(*this, FadePeak);
        // A peak stepped below 0 is refused by SetWindowAlpha and the last opacity stays, but the
        // window is still put away.
        if (FadePeak <= 1) {
            tmrFadeIn->SetEnabled(false);
            labPhrase.SetCaption(QString());
            move(-2 * width(), y());
            // Unmapped as well: a window manager may keep part of a window
            // on the screen however far left it is moved, and a window
            // system without translucency shows it at any alpha.
            hide();
        }
    }
}

SpeakBoxForm* FindSpeakBox(Context& c, int view)
{
    const QString tag = QString::number(view) + QStringLiteral("speak");
    for (const auto& box : c.chat.SpeakBoxes)
        if (box && box->Tag == tag)
            return box.get();
    return nullptr;
}

void CreateSpeakBox(Context& c, int view)
{
    if (view < 0 || view > 3 || FindSpeakBox(c, view))
        return;
    auto box = std::make_unique<SpeakBoxForm>(c, view);
    const QImage picture = SpeakBoxPicture(view);
    box->BackPicture.image = picture;
    box->resize(picture.size());
    // The corner pixel is background for every view, since the body starts at 2, 2 and no tail
    // reaches the corner.
    box->setMask(SpeakBoxRegion(picture, picture.pixel(0, 0)));
    box->labPhrase.SetCaption(QStringLiteral("  "));
    // Out of sight until the first phrase; it fades in from nothing.
    const window::MainForm& table = *c.MainForm;
    const float sx = c.game.ScaleX;
    const float sy = c.game.ScaleY;
    const int w = box->width();
    const int h = box->height();
    // Parked just past the screen edge nearest its seat; view 2 at scale 1 ends at y 3 - 104 =
    // -101.
    switch (view) {
    case 0: box->move(-w, table.y() + Pixels(8550, sy)); break;
    case 1: box->move(-w, table.y() + Pixels(3000, sy)); break;
    case 2: box->move(table.x() + Pixels(6150, sx), Pixels(40, sy) - h); break;
    default: box->move(table.x() + Pixels(11400, sx), -h); break;
    }
    const TwipsPoint label = kPhrasePlaces[static_cast<std::size_t>(view)];
    // Unlike Pixels this keeps fractions: view 0's phrase at scale 1 sits at 17.33, 12.
    box->labPhrase.Move(static_cast<float>(label.left * sx / kTwipsPerPixel),
                        static_cast<float>(label.top * sy / kTwipsPerPixel));
    SetWindowAlpha(*box, 0);
    // Before show(): SetTopMost re-shows only a window that is already visible.
    SetTopMost(*box, -1);
    box->show();
    c.chat.SpeakBoxes.push_back(std::move(box));
}

void UnloadSpeakBoxes(Context& c)
{
    // Closed from the event loop: a bubble may be in the middle of its own
    // fade step.
    for (auto& box : c.chat.SpeakBoxes)
        box.release()->deleteLater();
    c.chat.SpeakBoxes.clear();
}

void HideSpeakBoxes(Context& c)
{
    for (auto& box : c.chat.SpeakBoxes)
        box->hide();
}

void ResetSpeakBoxesAfterRestore(Context& c)
{
    for (auto& box : c.chat.SpeakBoxes) {
        // The timer stops first so no tick raises the alpha again; hide() comes before SetTopMost,
        // which leaves a hidden window hidden.
        box->tmrFadeIn->SetEnabled(false);
        SetWindowAlpha(*box, 0);
        box->hide();
        SetTopMost(*box, -1);
    }
}

} // namespace chat
