/*
 * Small painting helpers shared by the resource painters. They provide a cleared transparent
 * canvas, two CJK-capable fonts chosen once from the installed families, text drawn as a path and
 * scaled down to fit a box, a gradient pill with a gloss, and a lighter or darker shade of a
 * colour.
 */
#include "paint_util.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>

namespace resgen {

QImage Canvas(int w, int h)
{
    // The constructor leaves the pixel data unset, so the transparent fill is needed before any
    // painting.
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

namespace {

// Returns the first wanted name that is installed, trying them in the order given, or an empty
// string when none is.
QString FirstFamily(std::initializer_list<const char*> wanted)
{
    const QStringList families = QFontDatabase::families();
    for (const char* name : wanted)
        if (families.contains(QLatin1String(name)))
            return QLatin1String(name);
    return QString();
}

} // namespace

QFont KaiFont(double px)
{
    // The family is looked up once, on the first call. The pixel size is rounded and kept at one
    // or more, so 0.4 gives 1.
    static const QString family = FirstFamily({"AR PL UKai TW", "AR PL UKai CN", "WenQuanYi Micro Hei"});
    QFont f(family);
    f.setPixelSize(qMax(1, qRound(px)));
    return f;
}

QFont HeiFont(double px, bool bold)
{
    static const QString family = FirstFamily({"WenQuanYi Micro Hei", "AR PL UKai CN"});
    QFont f(family);
    f.setPixelSize(qMax(1, qRound(px)));
    f.setBold(bold);
    return f;
}

void DrawFittedText(QPainter& p, const QRectF& box, const QString& text, const QFont& font, QColor fill,
                    QColor outline, double outlineWidth)
{
    QPainterPath path;
    path.addText(0, 0, font, text);
    const QRectF r = path.boundingRect();
    if (r.isEmpty())
        return;
    // The text is only ever shrunk: a path 200 wide in a 100-wide box gives 0.5, and one that
    // already fits keeps 1.
    const double scale = qMin(1.0, qMin(box.width() / r.width(), box.height() / r.height()));
    p.save();
    p.translate(box.center());
    p.scale(scale, scale);
    p.translate(-r.center());
    // The outline is stroked first and the fill laid over it, so only its outer half shows. Its
    // width is divided by the scale so that it stays outlineWidth in box units.
    if (outline.alpha() > 0 && outlineWidth > 0) {
        p.setPen(QPen(outline, outlineWidth / scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(path);
    p.restore();
}

QColor Shade(QColor c, double factor)
{
    // A factor of 1.45 gives lighter(145); 0.6 gives darker(167), from 100/0.6 rounded.
    if (factor >= 1.0)
        return c.lighter(qRound(factor * 100));
    return c.darker(qRound(100 / factor));
}

void LitPill(QPainter& p, const QRectF& r, QColor top, QColor bottom, QColor rim, double radius, int glossTop,
             int glossBottom)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(QPen(rim, 1.2));
    p.setBrush(g);
    // Inset by half of the 1.2 pen, so the rim stays inside r.
    p.drawRoundedRect(r.adjusted(0.6, 0.6, -0.6, -0.6), radius, radius);
    QLinearGradient gloss(r.topLeft(), QPointF(r.left(), r.center().y()));
    gloss.setColorAt(0, QColor(255, 255, 255, glossTop));
    gloss.setColorAt(1, QColor(255, 255, 255, glossBottom));
    p.setPen(Qt::NoPen);
    p.setBrush(gloss);
    p.drawRoundedRect(QRectF(r.left() + 2, r.top() + 1.5, r.width() - 4, r.height() / 2 - 1), radius * 0.7,
                      radius * 0.7);
}

} // namespace resgen
