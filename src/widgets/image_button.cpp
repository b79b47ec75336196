#include "widgets/image_button.h"

#include "widgets/see_through.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace widgets {

namespace {

constexpr int32_t kWhite = 0xFFFFFF; // the surface's background and mask colour
// A caption keeps this many pixels from the button's sides.
constexpr qreal kCaptionMargin = 1;
// The smallest size, in points, a caption is drawn at.
constexpr qreal kSmallest = 5;

} // namespace

InodePic::InodePic(QString name, int index) : platform::Image(std::move(name), index)
{
    Stretch = true;
    // The window's own pointer handlers of the graphic layer lead to the
    // button's events and state changes.
    platform::GraphicControl::MouseMove = [this](int16_t button, int16_t shift, float x, float y) {
        if (!Enabled)
            return;
        if (MouseMove)
            MouseMove(button, shift, x, y);
        MouseIn();
    };
    platform::GraphicControl::MouseDown = [this](int16_t button, int16_t shift, float x, float y) {
        if (!Enabled)
            return;
        if (MouseDown)
            MouseDown(button, shift, x, y);
        SelectItem();
    };
    platform::GraphicControl::MouseLeave = [this] { MouseOut(); };
    // What the window's layout gives a button it stores nothing for.
    color_ = kWhite;
    fontSize_ = 10;
    SetiCaption(QStringLiteral("1"));
}

bool InodePic::Setistyle(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return false;
    const double rounded = std::nearbyint(value);
    if (rounded < 0 || rounded > 255)
        return false;
    style_ = static_cast<uint8_t>(rounded);
    return true;
}

void InodePic::SetiState(uint8_t state)
{
    state_ = state;
    Repaint();
}

void InodePic::SetEnabled(bool enabled)
{
    Enabled = enabled;
    Repaint();
}

void InodePic::SetiCaption(const QString& caption)
{
    caption_ = caption;
    Repaint();
}

void InodePic::SetMouseOriPic(const platform::Picture& picture)
{
    normal_ = picture;
    if (picture.isNull())
        return;
    Sync();
    PaintFace(picture);
    drawn_.reset();
    Show();
}

void InodePic::SetMouseOriPicRef(const platform::Picture& picture)
{
    normal_ = picture;
    if (picture.isNull())
        return;
    const QSize own = picture.image.size();
    if (own != SurfaceSize()) {
        Move(Left, Top, static_cast<float>(own.width()), static_cast<float>(own.height()));
        Repaint(); // the resize repaints the button first
    } else {
        Sync();
    }
    PaintFace(picture);
    drawn_.reset();
    Show();
}

void InodePic::init()
{
    Enabled = true;
    surface_ = QImage(SurfaceSize(), QImage::Format_RGB32);
    surface_.fill(Qt::white);
    paintedEnabled_ = true;
    drawn_.reset();
    caption_.clear();
    fontName_ = QStringLiteral("宋体");
    fontSize_ = 10;
    color_ = 0;
    style_ = 1;
    normal_ = hover_ = selected_ = icon_ = platform::Picture{};
    Show(); // the cleared surface, under the mask it had
}

void InodePic::MouseIn()
{
    if (Enabled && state_ == 0 && !hover_.isNull()) {
        state_ = 1;
        Repaint();
    }
}

void InodePic::SelectItem()
{
    if (!Enabled)
        return;
    if (state_ != 2 && !selected_.isNull()) {
        state_ = 2;
        Repaint();
    }
    if (ItemSelected)
        ItemSelected();
}

void InodePic::MouseOut()
{
    if (Enabled && state_ == 1 && !normal_.isNull()) {
        state_ = 0;
        Repaint();
    }
}

QSize InodePic::SurfaceSize() const
{
    const auto w = std::lrint(std::max(0.0f, Width));
    const auto h = std::lrint(std::max(0.0f, Height));
    return QSize(static_cast<int>(w), static_cast<int>(h));
}

const platform::Picture* InodePic::Face() const
{
    if (!Enabled)
        return &disabled_;
    if (state_ == 0)
        return &normal_;
    if (state_ == 1)
        return &hover_;
    if (state_ == 2)
        return &selected_;
    return nullptr;
}

InodePic::Look InodePic::CurrentLook() const
{
    const platform::Picture* face = Face();
    return {caption_, fontName_, fontSize_, color_, style_, state_, Enabled, SurfaceSize(),
            face && !face->isNull() ? face->image.cacheKey() : 0};
}

void InodePic::Repaint()
{
    // A caption set again, or a refresh with nothing changed, leaves the
    // face as it stands: the match clock sets its button's caption and then
    // refreshes it, and idle seconds should draw nothing.
    if (drawn_ && *drawn_ == CurrentLook())
        return;
    Redraw();
    Show();
}

void InodePic::Redraw() const
{
    surface_ = QImage(SurfaceSize(), QImage::Format_RGB32);
    surface_.fill(Qt::white);
    paintedEnabled_ = Enabled;
    drawn_ = CurrentLook();

    const platform::Picture* face = Face();
    if (face && !face->isNull())
        PaintFace(*face);

    if (fontName_.isEmpty() || caption_.isEmpty() || fontSize_ <= 0 || surface_.isNull())
        return;
    DrawCaption();
}

const InodePic::CaptionFit& InodePic::FitCaption() const
{
    const QSize size = surface_.size();
    for (const CaptionFit& fit : fits_)
        if (fit.caption == caption_ && fit.fontName == fontName_ && fit.fontSize == fontSize_ && fit.size == size)
            return fit;

    const qreal room = size.width() - 2 * kCaptionMargin;
    const qreal height = size.height();
    QFont own(fontName_);
    own.setPointSizeF(fontSize_);
    const QFontMetricsF ownMetrics(own, &surface_);
    const auto fitsAt = [&](qreal points, const QStringList& lines) {
        QFont font(fontName_);
        font.setPointSizeF(points);
        const QFontMetricsF metrics(font, &surface_);
        if (metrics.height() * static_cast<qreal>(lines.size()) > height)
            return false;
        for (const QString& line : lines)
            if (metrics.horizontalAdvance(line) > room)
                return false;
        return true;
    };
    // The largest size, from the caption's own down in half points, at which
    // the given lines fit the button; kSmallest when none does. Widths and
    // heights grow with the size, so the search starts where the widths at
    // the caption's own size point to and steps from there: a few sizes
    // measured instead of every one.
    const auto largest = [&](const QStringList& lines) {
        const qreal top = fontSize_;
        if (top <= kSmallest)
            return kSmallest;
        qreal scale = height / (ownMetrics.height() * static_cast<qreal>(lines.size()));
        for (const QString& line : lines) {
            const qreal w = ownMetrics.horizontalAdvance(line);
            if (w > 0)
                scale = std::min(scale, room / w);
        }
        if (!std::isfinite(scale)) // a font without height: search from the top
            scale = 1;
        qreal points = std::clamp(std::floor(top * scale * 2) / 2, kSmallest, top);
        if (fitsAt(points, lines)) {
            while (points + 0.5 <= top && fitsAt(points + 0.5, lines))
                points += 0.5;
            return points;
        }
        for (points -= 0.5; points > kSmallest; points -= 0.5)
            if (fitsAt(points, lines))
                return points;
        return kSmallest;
    };
    // One line where it fits; two, broken where both halves are the most
    // alike in width, where they stand larger than one line would.
    CaptionFit fit{caption_, fontName_, fontSize_, size, QStringList{caption_}, largest({caption_})};
    if (fit.points < fontSize_ && caption_.size() > 1) {
        qsizetype split = 1;
        qreal best = -1;
        for (qsizetype i = 1; i < caption_.size(); ++i) {
            if (caption_.at(i).isLowSurrogate())
                continue;
            const qreal wider = std::max(ownMetrics.horizontalAdvance(caption_.left(i)),
                                         ownMetrics.horizontalAdvance(caption_.mid(i)));
            if (best < 0 || wider < best) {
                best = wider;
                split = i;
            }
        }
        const QStringList two{caption_.left(split), caption_.mid(split)};
        const qreal twoLines = largest(two);
        if (twoLines > fit.points) {
            fit.lines = two;
            fit.points = twoLines;
        }
    }
    // The few captions a button takes turns with, and no more.
    constexpr std::size_t kKept = 8;
    if (fits_.size() >= kKept)
        fits_.erase(fits_.begin());
    fits_.push_back(std::move(fit));
    return fits_.back();
}

void InodePic::DrawCaption() const
{
    const CaptionFit& fit = FitCaption();
    QFont font(fontName_);
    font.setPointSizeF(fit.points);
    const QFontMetricsF metrics(font, &surface_);
    QPainter p(&surface_);
    p.setFont(font);
    p.setPen(platform::ColorFromBgr(color_));
    const qreal lineHeight = metrics.height();
    const qreal top = (surface_.height() - lineHeight * static_cast<qreal>(fit.lines.size())) / 2;
    for (qsizetype k = 0; k < fit.lines.size(); ++k) {
        const qreal w = metrics.horizontalAdvance(fit.lines[k]);
        const qreal left = style_ == 1 ? (surface_.width() - w) / 2 : 0;
        p.drawText(QPointF(left, top + static_cast<qreal>(k) * lineHeight + metrics.ascent()), fit.lines[k]);
    }
}

void InodePic::PaintFace(const platform::Picture& picture) const
{
    mask_ = picture.image;
    if (surface_.isNull())
        return;
    QPainter p(&surface_);
    p.drawImage(QRect(QPoint(0, 0), surface_.size()), picture.image);
}

void InodePic::Show()
{
    shown_ = SeeThrough(surface_, mask_, kWhite);
    RefreshIfShown();
}

void InodePic::Sync() const
{
    if (surface_.size() == SurfaceSize() && paintedEnabled_ == Enabled)
        return;
    Redraw();
    shown_ = SeeThrough(surface_, mask_, kWhite);
}

const QImage& InodePic::SurfaceImage() const
{
    Sync();
    return surface_;
}

bool InodePic::ShowsAt(int x, int y) const
{
    Sync();
    return shown_.valid(x, y) && qAlpha(shown_.pixel(x, y)) != 0;
}

void InodePic::Paint(QPainter& painter) const
{
    Sync();
    if (shown_.isNull())
        return;
    painter.drawImage(PaintRect(), shown_);
}

} // namespace widgets
