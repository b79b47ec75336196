#include "window/chrome.h"

#include "window/context.h"
#include "window/main_form.h"

#include <QRect>
#include <array>

namespace window {

namespace {

// The frame's measures are twips, 15 to a pixel.
constexpr float Tw(float twips) { return twips / 15.0f; }
constexpr int TwPx(int twips) { return twips / 15; }

// The eight pieces of the skin: where each goes on a window of w x h and
// where it is taken from in the skin picture, all in twips. The edges are
// stretched from their 120-twip strips.
struct SkinPiece {
    QRect target;
    QRect source;
};

std::array<SkinPiece, 8> SkinPieces(int w, int h)
{
    return {{
        {{0, 0, 120, 300}, {0, 0, 120, 300}},                     // top-left corner
        {{120, 0, w - 240, 300}, {120, 0, 120, 300}},             // top edge
        {{w - 120, 0, 120, 300}, {570, 0, 120, 300}},             // top-right corner
        {{0, 300, 120, h - 420}, {0, 300, 120, 2880}},            // left edge
        {{w - 120, 300, 120, h - 420}, {570, 300, 120, 2880}},    // right edge
        {{0, h - 120, 120, 120}, {0, 3180, 120, 120}},            // bottom-left corner
        {{120, h - 120, w - 240, 120}, {120, 3180, 120, 120}},    // bottom edge
        {{w - 120, h - 120, 120, 120}, {570, 3180, 120, 120}},    // bottom-right corner
    }};
}

QRect PixelsOf(const QRect& twips)
{
    return QRect(TwPx(twips.x()), TwPx(twips.y()), TwPx(twips.width()), TwPx(twips.height()));
}

} // namespace

void ShowChromePicture(platform::ControlArray<platform::Image>& button, int which)
{
    button[0].SetPicture(button[which].GetPicture());
}

void DrawWindowFrame(Context& c)
{
    window::MainForm& f = *c.MainForm;
    c.window.WindowFramed = true;
    const int w = f.width() * 15;
    const int h = f.height() * 15;

    // The pieces are controls of the window rather than one window-sized
    // picture: nothing as large as the window is made or filled.
    const QImage& skin = f.Skin.GetPicture().image;
    if (!skin.isNull()) {
        const std::array<SkinPiece, 8> pieces = SkinPieces(w, h);
        for (int k = 0; k < f.FrameSkin.Count(); ++k) {
            platform::Image& piece = f.FrameSkin[k];
            const QRect target = PixelsOf(pieces[static_cast<std::size_t>(k)].target);
            piece.SetPicture(platform::Picture{0, skin.copy(PixelsOf(pieces[static_cast<std::size_t>(k)].source))});
            piece.Move(static_cast<float>(target.x()), static_cast<float>(target.y()),
                       static_cast<float>(target.width()), static_cast<float>(target.height()));
            piece.SetVisible(true);
        }
    }

    if (!f.windowIcon().isNull()) {
        f.ImgIcon.SetPicture(platform::Picture{0, f.windowIcon().pixmap(32, 32).toImage()});
        f.ImgIcon.Move(Tw(50), Tw(50), Tw(240), Tw(240));
        f.ImgIcon.SetVisible(true);
    }

    platform::Image& close = f.Imgclose[0];
    ShowChromePicture(f.Imgclose, ChromeNormalPicture);
    close.Move(static_cast<float>(f.width()) - close.Width - Tw(70), Tw(25));
    close.SetVisible(true);
    close.ZOrder(0);

    platform::Image& minimise = f.ImgMin[0];
    ShowChromePicture(f.ImgMin, ChromeNormalPicture);
    minimise.Move(close.Left - minimise.Width - Tw(30), Tw(25));
    minimise.SetVisible(true);
    minimise.ZOrder(0);

    f.LbMove.Move(Tw(290), 0, minimise.Left - Tw(290), close.Height + Tw(50));
    f.LbMove.SetVisible(true);

    f.lcaption.Move(Tw(300), Tw(25));
    f.lcaption.ForeColor = 0xFFFFFF;
    f.lcaption.SetVisible(true);
}

} // namespace window
