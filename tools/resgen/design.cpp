// The table window's design pictures: the wild-tile panel, the banker mark,
// the countdown clock, the ready mark, the chat bar, the mascot, the caption
// buttons and the seat-change show's strip, drawn here at build time so that
// the client only copies their pixels.
#include "design.h"

#include "paint_util.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>
#include <stdexcept>
#include <string>

namespace resgen {

namespace {

enum DesignKind {
    kWildPanel,
    kStreakPanel,
    kBankerMark,
    kClock,
    kReadyMark,
    kItemBag,
    kReport,
    kMascot,
    kChatBar,
    kMultiplier,
    kWealth,
    kSeatChange,
};

const QColor kGold(226, 184, 84);
const QColor kLacquer(112, 26, 18);

// Centred text with a dark edge so that it reads on any background.
void Caption(QPainter& p, const QRectF& r, const QString& text, const QFont& font, QColor colour,
             QColor edge = QColor(0, 0, 0, 150))
{
    p.setFont(font);
    p.setPen(edge);
    p.drawText(r.translated(1, 1), Qt::AlignCenter, text);
    p.setPen(colour);
    p.drawText(r, Qt::AlignCenter, text);
}

// A rounded, lit pill with a gold rim.
void GoldPill(QPainter& p, const QRectF& r, QColor base, double radius)
{
    LitPill(p, r, base.lighter(150), base.darker(160), kGold, radius, 100, 8);
}

// A plaque over the whole w x h picture: shaded from top to bottom, with a
// gold rim of the given width and rounded corners.
void GoldRimmedPlaque(QPainter& p, int w, int h, QColor top, QColor bottom, double rim, double radius)
{
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(QPen(kGold, rim));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1, 1, w - 2, h - 2), radius, radius);
}

QImage GoldRimButton(int w, int h, const QString& text, QColor base, double px)
{
    QImage image = Canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    GoldPill(p, QRectF(0, 0, w, h), base, qMin(w, h) * 0.3);
    Caption(p, QRectF(0, 0, w, h), text, HeiFont(px), QColor(255, 238, 180));
    return image;
}

// The wild-tile panel: a lacquered plaque with its title on top and a
// recessed well where the wild tile and the two dragon faces stand.
QImage WildPanel(const QString& title, QColor top, QColor bottom)
{
    const int w = 124, h = 107;
    QImage image = Canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    GoldRimmedPlaque(p, w, h, top, bottom, 2, 10);
    p.setPen(QPen(QColor(255, 230, 150, 120), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(4.5, 4.5, w - 9, h - 9), 7, 7);
    Caption(p, QRectF(0, 6, w, 34), title, HeiFont(22), QColor(255, 226, 120));
    // The well under the three tiles (they stand at x 12-116, y 46-95).
    p.setPen(QPen(QColor(0, 0, 0, 120), 1));
    p.setBrush(QColor(20, 40, 28, 170));
    p.drawRoundedRect(QRectF(8.5, 42.5, w - 17, 57), 5, 5);
    return image;
}

// The banker mark: "庄家" on the left; the wind label stands on the plain
// ribbon to its right.
QImage BankerMark()
{
    const int w = 70, h = 25;
    QImage image = Canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    GoldPill(p, QRectF(0, 0, w, h), QColor(170, 36, 24), 8);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 236, 176, 230));
    p.drawRoundedRect(QRectF(34, 2.5, w - 36.5, h - 5), 7, 7);
    Caption(p, QRectF(1, 0, 33, h), QStringLiteral("庄"), HeiFont(16), QColor(255, 236, 160));
    return image;
}

// The countdown clock: a small alarm clock on the left and a dark window on
// the right where the seconds are written.
QImage Clock()
{
    const int w = 81, h = 38;
    QImage image = Canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    GoldPill(p, QRectF(0, 0, w, h), QColor(60, 40, 24), 9);
    const QPointF c(22, 20.5);
    // Bells and feet.
    p.setPen(Qt::NoPen);
    p.setBrush(kGold);
    p.drawEllipse(QPointF(13, 8), 5, 4);
    p.drawEllipse(QPointF(31, 8), 5, 4);
    p.setPen(QPen(kGold, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(15, 30), QPointF(12, 34));
    p.drawLine(QPointF(29, 30), QPointF(32, 34));
    // Face.
    QRadialGradient face(c, 12);
    face.setColorAt(0, QColor(255, 252, 236));
    face.setColorAt(1, QColor(228, 214, 176));
    p.setPen(QPen(QColor(190, 40, 30), 2.4));
    p.setBrush(face);
    p.drawEllipse(c, 11.5, 11.5);
    p.setPen(QPen(QColor(40, 30, 20), 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c, c + QPointF(0, -7.5));
    p.drawLine(c, c + QPointF(5.5, 2));
    p.setPen(QPen(QColor(40, 30, 20), 1));
    for (int i = 0; i < 12; ++i) {
        const double a = i * M_PI / 6;
        p.drawPoint(c + QPointF(9 * std::sin(a), -9 * std::cos(a)));
    }
    // The window of the digits (they are written at x 48-72, y 5-29).
    p.setPen(QPen(QColor(0, 0, 0, 140), 1));
    p.setBrush(QColor(12, 24, 16));
    p.drawRoundedRect(QRectF(44.5, 4.5, 32, 29), 5, 5);
    return image;
}

QImage ReadyMark()
{
    const int w = 70, h = 29;
    QImage image = Canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    GoldPill(p, QRectF(0, 0, w, h), QColor(28, 130, 64), 9);
    Caption(p, QRectF(0, 0, w, h), QStringLiteral("准备"), HeiFont(17), QColor(255, 250, 210));
    return image;
}

// The mascot: a round little sparrow.
QImage Mascot()
{
    const int w = 82, h = 80;
    QImage image = Canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Shadow on the cloth.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawEllipse(QPointF(41, 73), 26, 5);
    // Tail.
    QPainterPath tail;
    tail.moveTo(14, 46);
    tail.lineTo(2, 36);
    tail.lineTo(6, 52);
    tail.closeSubpath();
    p.setBrush(QColor(96, 60, 34));
    p.drawPath(tail);
    // Body and belly.
    QRadialGradient body(QPointF(36, 34), 34);
    body.setColorAt(0, QColor(196, 132, 76));
    body.setColorAt(1, QColor(120, 72, 36));
    p.setPen(QPen(QColor(70, 40, 20), 1.5));
    p.setBrush(body);
    p.drawEllipse(QPointF(40, 42), 28, 26);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 236, 210));
    p.drawEllipse(QPointF(47, 52), 16, 13);
    // Cap and cheek.
    p.setBrush(QColor(120, 58, 30));
    p.drawChord(QRectF(26, 14, 34, 26), 20 * 16, 140 * 16);
    p.setBrush(QColor(255, 255, 255));
    p.drawEllipse(QPointF(52, 33), 8, 6);
    p.setBrush(QColor(30, 20, 16));
    p.drawEllipse(QPointF(54, 36), 2.5, 2.5);
    // Eye and beak.
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(50, 26), 5, 5);
    p.setBrush(QColor(20, 16, 12));
    p.drawEllipse(QPointF(51.5, 26), 2.8, 2.8);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(52.5, 25), 1, 1);
    // A short, blunt beak, its tip well inside the picture: a thin point
    // would vanish when the mascot is drawn smaller.
    QPainterPath beak;
    beak.moveTo(63, 26.5);
    beak.quadTo(72, 28.5, 73, 31.5);
    beak.quadTo(72, 34.5, 63, 36.5);
    beak.closeSubpath();
    p.setPen(QPen(QColor(150, 90, 20), 1));
    p.setBrush(QColor(240, 170, 40));
    p.drawPath(beak);
    p.setPen(Qt::NoPen);
    // Wing.
    p.setPen(QPen(QColor(60, 34, 16), 1.2));
    p.setBrush(QColor(140, 88, 44));
    QPainterPath wing;
    wing.moveTo(22, 40);
    wing.cubicTo(30, 32, 44, 40, 40, 56);
    wing.cubicTo(32, 58, 22, 52, 22, 40);
    p.drawPath(wing);
    // Feet.
    p.setPen(QPen(QColor(230, 150, 40), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(36, 67), QPointF(34, 73));
    p.drawLine(QPointF(46, 67), QPointF(48, 73));
    return image;
}

// The chat bar: a dark translucent strip with a gold rim, from its left
// edge to the table's right edge.
QImage ChatBar()
{
    const int w = 392, h = 39;
    QImage image = Canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    GoldRimmedPlaque(p, w, h, QColor(70, 30, 18, 220), QColor(30, 12, 8, 220), 1.5, 9);
    return image;
}

// The seat-change show's strip: a dark lacquered band with a gold rim, its
// caption (the label laid over it) in the middle, and two curved arrows
// chasing each other at either end.
QImage SeatChange()
{
    const int w = 240, h = 40;
    QImage image = Canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    GoldRimmedPlaque(p, w, h, QColor(120, 34, 22, 235), QColor(48, 12, 8, 235), 1.5, 10);
    // Two arrows around a circle at each end: the seats changing places.
    p.setPen(QPen(kGold, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    for (const double cx : {20.0, w - 20.0}) {
        const QRectF ring(cx - 9, h / 2.0 - 9, 18, 18);
        p.drawArc(ring, 30 * 16, 120 * 16);
        p.drawArc(ring, 210 * 16, 120 * 16);
        for (const double a : {30.0, 210.0}) {
            const double r = qDegreesToRadians(a);
            const QPointF tip(cx + 9 * std::cos(r), h / 2.0 - 9 * std::sin(r));
            const QPointF back(std::cos(r + M_PI / 2), -std::sin(r + M_PI / 2));
            const QPointF out(std::cos(r), -std::sin(r));
            p.drawLine(tip, tip + 4.5 * back + 3.0 * out);
            p.drawLine(tip, tip + 4.5 * back - 3.0 * out);
        }
    }
    return image;
}

} // namespace

QImage DesignPicture(int kind)
{
    switch (kind) {
    case kWildPanel:
        return WildPanel(QStringLiteral("赖 子"), kLacquer.lighter(125), QColor(54, 14, 10));
    case kStreakPanel:
        return WildPanel(QStringLiteral("连 赖"), QColor(214, 96, 20), QColor(120, 20, 12));
    case kBankerMark: return BankerMark();
    case kClock: return Clock();
    case kReadyMark: return ReadyMark();
    case kItemBag: return GoldRimButton(54, 31, QStringLiteral("道具"), QColor(110, 60, 140), 15);
    case kReport: return GoldRimButton(57, 51, QStringLiteral("举报"), QColor(176, 44, 30), 17);
    case kMascot: return Mascot();
    case kChatBar: return ChatBar();
    case kMultiplier: return GoldRimButton(48, 28, QStringLiteral("倍数"), QColor(190, 130, 30), 14);
    case kWealth: return GoldRimButton(48, 28, QStringLiteral("财富"), QColor(30, 120, 70), 14);
    case kSeatChange: return SeatChange();
    }
    throw std::runtime_error("no design picture " + std::to_string(kind));
}

} // namespace resgen
