/*
 * IPic shows a background picture with optional white bold text in its bottom-right corner, and
 * lets the key colour show through. It draws into surface_, an RGB32 image that Clear fills with
 * red, and then passes surface_ and mask_ through SeeThrough to get shown_. Show rebuilds shown_,
 * shapes the widget to the opaque region of shown_ and schedules a paint; paintEvent only draws
 * shown_. Text and font changes go through Repaint. Mouse moves reach the MouseMove callback while
 * the widget is enabled.
 */
#include "widgets/picture_tile.h"

#include "platform/controls.h"
#include "widgets/see_through.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace widgets {

namespace {

constexpr int32_t kSeeThroughRed = 0x0000FF;

} // namespace

IPic::IPic(QWidget* parent, const QString& name) : QWidget(parent), font_(QStringLiteral("宋体"))
{
    setObjectName(name);
    setMouseTracking(true);
    // Without a picture nothing shows; the text is drawn crisp so that its
    // edges do not take the see-through colour.
    font_.setPointSizeF(9);
    font_.setStyleStrategy(QFont::NoAntialias);
    Clear();
    Show();
}

int16_t IPic::FontSize() const { return static_cast<int16_t>(std::nearbyint(font_.pointSizeF())); }

void IPic::SetFontSize(int16_t points)
{
    // Out-of-range sizes are pulled to the nearest bound: 14 becomes 12 and 5 becomes 8.
    font_.setPointSizeF(std::clamp<int16_t>(points, 8, 12));
    Repaint();
}

void IPic::SetText(const QString& text)
{
    text_ = text;
    Repaint();
}

void IPic::SetBackPic(const platform::Picture& picture)
{
    back_ = picture;
    // A null picture is still stored, so a later Repaint shows only the cleared surface; this call
    // leaves the size, mask and display unchanged.
    if (picture.isNull())
        return;
    mask_ = picture.image;
    resize(picture.image.size());
    // Called directly so the surface already has the new size before the picture is drawn into it;
    // it returns at once if it already fits.
    FitSurface();
    {
        QPainter p(&surface_);
        p.drawImage(QRect(QPoint(0, 0), surface_.size()), picture.image);
    }
    Show();
}

void IPic::Clear()
{
    surface_ = QImage(size(), QImage::Format_RGB32);
    surface_.fill(QColor(255, 0, 0));
}

void IPic::Repaint()
{
    Clear();
    if (back_.isNull() || surface_.isNull()) {
        Show();
        return;
    }
    QPainter p(&surface_);
    p.drawImage(QRect(QPoint(0, 0), surface_.size()), back_.image);
    if (text_.isEmpty()) {
        p.end();
        mask_ = back_.image;
        Show();
        return;
    }
    // The first text drawn makes the font bold for good.
    font_.setBold(true);
    p.setFont(font_);
    p.setPen(Qt::white);
    const QFontMetricsF metrics(font_, &surface_);
    const qreal w = metrics.horizontalAdvance(text_);
    const qreal h = metrics.height();
    // The text's line box ends at the bottom-right corner. For a 100x40 surface, a 30-pixel-wide
    // text and a 12-pixel line with ascent 10, drawing starts at x 70 with the baseline at y 38.
    p.drawText(QPointF(surface_.width() - w, surface_.height() - h + metrics.ascent()), text_);
    p.end();
    // The mask now includes the text, so its pixels stay opaque.
    mask_ = surface_;
    Show();
}

void IPic::Show()
{
    shown_ = SeeThrough(surface_, mask_, kSeeThroughRed);
    ShapeWidget(*this, OpaqueRegion(shown_));
    update();
}

// A point outside shown_, or on a fully transparent pixel, gives false.
bool IPic::ShowsAt(QPoint at) const { return shown_.valid(at) && qAlpha(shown_.pixel(at)) != 0; }

void IPic::paintEvent(QPaintEvent*)
{
    if (shown_.isNull())
        return;
    QPainter p(this);
    p.drawImage(QPoint(0, 0), shown_);
}

void IPic::mouseMoveEvent(QMouseEvent* e)
{
    if (isEnabled() && MouseMove)
        MouseMove(platform::ButtonOf(e->buttons()), platform::ShiftOf(e->modifiers()), static_cast<float>(e->position().x()),
                  static_cast<float>(e->position().y()));
}

void IPic::resizeEvent(QResizeEvent*) { FitSurface(); }

// The surface follows the tile's size: what it held stays at the top left,
// new parts are cleared.
void IPic::FitSurface()
{
    if (surface_.size() == size())
        return;
    const QImage before = surface_;
    Clear();
    if (!before.isNull() && !surface_.isNull()) {
        QPainter p(&surface_);
        p.drawImage(QPoint(0, 0), before);
    }
    // Unlike Show, this does not schedule a paint.
    shown_ = SeeThrough(surface_, mask_, kSeeThroughRed);
    ShapeWidget(*this, OpaqueRegion(shown_));
}

} // namespace widgets
