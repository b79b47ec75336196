// Painters of every role of the art table except the tiles.
#include "painters.h"

#include "design.h"

#include "paint_util.h"
#include "tiles.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>
#include <cmath>
#include <stdexcept>

namespace resgen {

namespace {

// ---- colours and shared pieces --------------------------------------------

struct Scheme {
    // Gradient ends top and bottom, rim colour and caption colour of one button state.
    QColor top, bottom, border, text;
};

// States: 0 normal, 1 hover, 2 pressed, 3 disabled (grey).
Scheme ButtonScheme(int state, QColor base)
{
    // Hover lightens the whole gradient, pressed swaps it to dark on top for a sunken look, and
    // grey ignores the base. State 0 and any value outside 1 to 3 give the normal look; with the
    // red base, normal runs from lighter(115) to darker(161).
    switch (state) {
    case 1: return {Shade(base, 1.45), Shade(base, 0.95), QColor(255, 240, 160), Qt::white};
    case 2: return {Shade(base, 0.6), Shade(base, 1.05), QColor(200, 160, 60), QColor(255, 225, 140)};
    case 3: return {QColor(190, 190, 190), QColor(130, 130, 130), QColor(100, 100, 100), QColor(235, 235, 235)};
    default: return {Shade(base, 1.15), Shade(base, 0.62), QColor(232, 190, 80), QColor(255, 236, 170)};
    }
}

// Base colours handed to ButtonScheme; each role picks one, and the scheme derives every shade
// from it.
const QColor kRedBase(176, 44, 30);
const QColor kGreenBase(30, 120, 70);
const QColor kBlueBase(36, 84, 150);
const QColor kGoldBase(190, 130, 30);
const QColor kPurpleBase(110, 60, 140);

// The gloss shared by every scheme button: alpha 110 at the top, fading to 10 at mid-height.
void Pill(QPainter& p, const QRectF& r, const Scheme& s, double radius)
{
    LitPill(p, r, s.top, s.bottom, s.border, radius, 110, 10);
}

QImage CaptionButton(int w, int h, const QString& caption, int state, QColor base)
{
    QImage image = Canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const Scheme s = ButtonScheme(state, base);
    // The corner radius is 28% of the shorter side, so a 100 x 30 button gets 8.4.
    Pill(p, QRectF(0, 0, w, h), s, qMin(w, h) * 0.28);
    // Pressed buttons nudge the caption one pixel right and down.
    const double shift = state == 2 ? 1 : 0;
    // The 0.6h font is only a starting size; DrawFittedText shrinks the caption into the inner 80%
    // x 68% box, and the outline is a darker shade of the gradient's bottom.
    DrawFittedText(p, QRectF(w * 0.1 + shift, h * 0.16 + shift, w * 0.8, h * 0.68), caption, HeiFont(h * 0.6), s.text,
                   Shade(s.bottom, 0.6), 2.0);
    return image;
}

void Triangle(QPainter& p, QPointF c, double size, bool pointsRight, QColor colour)
{
    QPainterPath t;
    // d mirrors the shape. The tip lies 0.55 size ahead of c along x and the base 0.45 behind it,
    // and the triangle is 1.1 size tall.
    const double d = pointsRight ? 1 : -1;
    t.moveTo(c.x() + d * size * 0.55, c.y());
    t.lineTo(c.x() - d * size * 0.45, c.y() - size * 0.55);
    t.lineTo(c.x() - d * size * 0.45, c.y() + size * 0.55);
    t.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(t);
}

// ---- table window pictures -------------------------------------------------

QImage Compass(int w, int h, int seatIndex)
{
    QImage image = Canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(w / 2.0, h / 2.0);
    // The radius comes from the width alone, set one pixel in so the 1.5 rim pen stays on the
    // canvas.
    const double r = w / 2.0 - 1;
    // A light face with a dark rim; the winds stand on the light face only,
    // so that they keep clear of the rim when the compass is drawn smaller.
    QRadialGradient wood(c, r);
    wood.setColorAt(0, QColor(250, 232, 180));
    wood.setColorAt(0.86, QColor(220, 180, 104));
    wood.setColorAt(1, QColor(120, 72, 24));
    p.setPen(QPen(QColor(90, 52, 14), 1.5));
    p.setBrush(wood);
    p.drawEllipse(c, r, r);
    p.setPen(QPen(QColor(150, 100, 40), 1));
    p.setBrush(Qt::NoBrush);
    // The inner ring lies at 34% of the radius; the needle's longest point, at 30%, stays inside
    // it.
    p.drawEllipse(c, r * 0.34, r * 0.34);
    // Seat index 0-3 sits in North, West, South, East; the own seat is at the
    // bottom, the seat before it on the left, and so on round the table.
    // Bold glyphs with an outline of their own colour: their strokes are two
    // pixels or more, so none is lost when the picture is shrunk.
    static const char16_t wind[] = u"北西南東";
    // The winds stand at 60% of the radius, between the inner ring and the rim.
    const double at = r * 0.6;
    // Screen places by view: 0 bottom, 1 left, 2 top, 3 right.
    const QPointF places[] = {{c.x(), c.y() + at}, {c.x() - at, c.y()}, {c.x(), c.y() - at}, {c.x() + at, c.y()}};
    for (int view = 0; view < 4; ++view) {
        // Adding 4 before the second modulo keeps a negative difference in 0-3: seatIndex 1 at
        // view 2 gives ((-1 % 4) + 4) % 4 = 3.
        const int seat = ((seatIndex - view) % 4 + 4) % 4;
        // Only the own seat, at view 0, is drawn red.
        const QColor colour = view == 0 ? QColor(200, 20, 30) : QColor(40, 30, 20);
        const double box = r * 0.42;
        // The 40-pixel size is only a start; each glyph is scaled into a square 0.42 r wide
        // centred on its place.
        DrawFittedText(p, QRectF(places[view].x() - box / 2, places[view].y() - box / 2, box, box),
                       QString(QChar(wind[seat])), HeiFont(40), colour, colour, 0.6);
    }
    // A needle pointing at the own seat, inside the ring.
    QPainterPath needle;
    // A diamond whose lower point, 0.3 r, is longer than its upper point, 0.22 r, so it points
    // down at the own seat.
    needle.moveTo(c.x(), c.y() + r * 0.3);
    needle.lineTo(c.x() - r * 0.1, c.y());
    needle.lineTo(c.x(), c.y() - r * 0.22);
    needle.lineTo(c.x() + r * 0.1, c.y());
    needle.closeSubpath();
    p.setPen(QPen(QColor(90, 20, 10), 0.8));
    p.setBrush(QColor(200, 40, 30));
    p.drawPath(needle);
    // A hub is drawn after the needle so it sits on top; the needle's pen is still set and gives
    // the hub a rim.
    p.setBrush(QColor(240, 210, 120));
    p.drawEllipse(c, r * 0.06, r * 0.06);
    return image;
}

QImage ClaimButton(int w, int h, const QString& caption, int state)
{
    QImage image = Canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // State 0 is grey, 1 gold and any other value red.
    QColor base = state == 0 ? QColor(150, 150, 150) : state == 1 ? QColor(214, 160, 40) : QColor(205, 40, 32);
    const QRectF plaque(1, 1, w - 2, h - 2);
    QLinearGradient g(plaque.topLeft(), plaque.bottomLeft());
    g.setColorAt(0, Shade(base, 1.35));
    g.setColorAt(1, Shade(base, 0.55));
    // The rim is dark when grey and light when lit; state 2 also gets the thicker 2-pixel rim.
    p.setPen(QPen(state == 0 ? QColor(90, 90, 90) : QColor(255, 236, 150), state == 2 ? 2.0 : 1.2));
    p.setBrush(g);
    p.drawRoundedRect(plaque, 9, 9);
    const QPointF c(w / 2.0, h * 0.44);
    const double r = w * 0.4;
    // The gradient centre is pulled up and left of the disc's centre, giving a lit highlight.
    QRadialGradient disc(c - QPointF(r * 0.3, r * 0.3), r * 1.3);
    disc.setColorAt(0, state == 0 ? QColor(245, 245, 245) : QColor(255, 250, 225));
    disc.setColorAt(1, state == 0 ? QColor(185, 185, 185) : QColor(240, 205, 120));
    p.setPen(QPen(Shade(base, 0.5), 1));
    p.setBrush(disc);
    p.drawEllipse(c, r, r);
    const QColor ink = state == 0 ? QColor(110, 110, 110) : state == 1 ? QColor(170, 20, 20) : QColor(200, 10, 10);
    // The caption box is the square of side 1.44 r inside the disc.
    DrawFittedText(p, QRectF(c.x() - r * 0.72, c.y() - r * 0.72, r * 1.44, r * 1.44), caption, KaiFont(40), ink);
    // A little bar under the disc.
    p.setPen(Qt::NoPen);
    // The bar is more opaque when the button is lit, and it spans the middle 56% of the width near
    // the bottom.
    p.setBrush(QColor(255, 255, 255, state == 0 ? 90 : 140));
    p.drawRoundedRect(QRectF(w * 0.22, h * 0.82, w * 0.56, h * 0.06), 2, 2);
    return image;
}

// Pip positions of a die face in a unit square.
std::vector<QPointF> Pips(int face)
{
    // Fractions of the face side: 0.5 is the centre, and 0.25 and 0.75 are the inner corners.
    const double a = 0.25, m = 0.5, b = 0.75;
    switch (face) {
    case 1: return {{m, m}};
    case 2: return {{a, a}, {b, b}};
    case 3: return {{a, a}, {m, m}, {b, b}};
    case 4: return {{a, a}, {b, a}, {a, b}, {b, b}};
    case 5: return {{a, a}, {b, a}, {m, m}, {a, b}, {b, b}};
    // Six pips, which any face outside 1-5 also gets.
    default: return {{a, a}, {b, a}, {a, m}, {b, m}, {a, b}, {b, b}};
    }
}

void DieFaceSquare(QPainter& p, const QRectF& r, int face, QColor body)
{
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, Shade(body, 1.05));
    g.setColorAt(1, Shade(body, 0.86));
    p.setPen(QPen(QColor(120, 110, 100), 1));
    p.setBrush(g);
    // The corner radius is 18% of the side.
    p.drawRoundedRect(r, r.width() * 0.18, r.width() * 0.18);
    // Ones and fours have red pips.
    const QColor pip = (face == 1 || face == 4) ? QColor(205, 20, 30) : QColor(25, 25, 40);
    // A lone pip is drawn larger: 0.15 of the side against 0.085.
    const double pr = r.width() * (face == 1 ? 0.15 : 0.085);
    p.setPen(Qt::NoPen);
    p.setBrush(pip);
    // Pip centres are mapped from the unit square into r.
    for (const QPointF& q : Pips(face))
        p.drawEllipse(QPointF(r.left() + q.x() * r.width(), r.top() + q.y() * r.height()), pr, pr);
}

QImage DieFace(int w, int h, int face)
{
    QImage image = Canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The top of the die, then its front face.
    const double top = h - w + 2;
    QPainterPath lid;
    // The lid is a trapezoid whose top edge is narrower than its bottom and shifted right of it.
    lid.moveTo(4, top);
    lid.lineTo(10, 1);
    lid.lineTo(w - 2, 1);
    lid.lineTo(w - 4, top);
    lid.closeSubpath();
    p.setPen(QPen(QColor(150, 140, 130), 1));
    p.setBrush(QColor(226, 222, 214));
    p.drawPath(lid);
    DieFaceSquare(p, QRectF(1, top - 1, w - 3, w - 3), face, QColor(250, 248, 242));
    return image;
}

QImage DieTumble(int w, int h, int step)
{
    QImage image = Canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The side is the shorter canvas side divided by 1.5, leaving room for the rotated pair.
    const double side = qMin(w, h) / 1.5;
    p.translate(w / 2.0, h / 2.0);
    // Each step adds 37 degrees to a 17-degree start, so step 2 turns by 91.
    p.rotate(17 + step * 37);
    // Two faces seen at once, the die half turned.
    p.save();
    // The front face is sheared and drawn 0.9 of a side wide.
    p.shear(0.35, 0);
    // The two faces differ by three, so they are never the same: step 0 shows 1 and 4, and step 4
    // shows 5 and 2.
    DieFaceSquare(p, QRectF(-side / 2, -side / 2, side * 0.9, side), (step % 6) + 1, QColor(240, 238, 232));
    p.restore();
    p.save();
    // The side face is moved half a side right and squashed to 45% of its width, in a darker body
    // colour.
    p.translate(side * 0.5, 0);
    p.scale(0.45, 1);
    DieFaceSquare(p, QRectF(-side / 2, -side / 2, side, side), ((step + 3) % 6) + 1, QColor(205, 200, 192));
    p.restore();
    return image;
}

QImage SmallDie(int w, int h, int face)
{
    QImage image = Canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    DieFaceSquare(p, QRectF(1, 1, w - 2, h - 2), face, QColor(250, 248, 242));
    return image;
}

QImage Avatar(int w, int h, int index)
{
    QImage image = Canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Indices 10 and up draw women; k, the index modulo 10, picks colours and features for both.
    const bool woman = index >= 10;
    const int k = index % 10;
    static const QColor backs[] = {{86, 140, 200}, {120, 180, 120}, {220, 160, 90}, {170, 120, 190}, {90, 170, 170},
                                   {210, 110, 110}, {150, 150, 90},  {100, 120, 170}, {200, 140, 170}, {120, 160, 210}};
    static const QColor skins[] = {{250, 220, 190}, {240, 200, 160}, {225, 180, 140}, {250, 210, 180}, {235, 195, 150}};
    static const QColor hairs[] = {{30, 25, 20}, {70, 45, 25}, {20, 20, 30}, {110, 70, 40}, {50, 35, 30}};
    static const QColor shirts[] = {{200, 50, 50}, {40, 90, 170}, {50, 140, 80}, {220, 170, 40}, {120, 60, 150},
                                    {230, 120, 50}, {60, 60, 70},  {30, 150, 160}, {200, 80, 140}, {100, 100, 200}};
    // Skin cycles every five values of k, and hair uses 3k mod 5, so k 2 gets skin 2 and hair 1.
    const QColor skin = skins[k % 5];
    const QColor hair = hairs[(k * 3) % 5];
    QLinearGradient bg(0, 0, 0, h);
    bg.setColorAt(0, Shade(backs[k], 1.3));
    bg.setColorAt(1, Shade(backs[k], 0.8));
    p.setPen(QPen(QColor(255, 255, 255, 200), 2));
    p.setBrush(bg);
    p.drawRoundedRect(QRectF(1, 1, w - 2, h - 2), 8, 8);
    // Only horizontal positions follow the width. The head and hair sit at fixed pixel heights,
    // and the shoulders run off the bottom edge.
    const double cx = w / 2.0;
    // Long hair behind the head.
    if (woman) {
        p.setPen(Qt::NoPen);
        p.setBrush(hair);
        // Drawn before the head so the head covers it; its length grows by 6 pixels with each step
        // of k mod 3.
        p.drawRoundedRect(QRectF(cx - 25, 18, 50, 52 + (k % 3) * 6), 20, 20);
    }
    // Shoulders and shirt.
    p.setPen(Qt::NoPen);
    // Women read the shirt list backwards, so for them k 0 gets the last colour.
    p.setBrush(shirts[woman ? 9 - k : k]);
    p.drawRoundedRect(QRectF(cx - 34, h - 26, 68, 40), 18, 18);
    p.setBrush(skin);
    // A neck between the shoulders and the head; the head, drawn next, overlaps its top.
    p.drawRect(QRectF(cx - 6, h - 34, 12, 10));
    // Head.
    p.setBrush(skin);
    p.drawEllipse(QPointF(cx, 44), 20, 23);
    // Hair on top.
    p.setBrush(hair);
    QPainterPath top;
    top.moveTo(cx - 21, 44);
    // The hair on top is one curve over the head and a second curve back along the hairline; the
    // fringe rises 4 pixels for odd k.
    top.cubicTo(cx - 24, 14, cx + 24, 14, cx + 21, 44);
    top.cubicTo(cx + 14, 30 - (k % 2) * 4, cx - 8, 28, cx - 21, 44);
    p.drawPath(top);
    // Women with k mod 3 equal to 2 get a bun, those with 1 get a flower, and those with 0 get
    // neither.
    if (woman && k % 3 == 2) {
        // A bun on top.
        p.setBrush(hair);
        p.drawEllipse(QPointF(cx, 17), 10, 8);
    }
    if (woman && k % 3 == 1) {
        // A flower in the hair.
        p.setBrush(QColor(240, 90, 120));
        // 1.256 radians is about a fifth of a turn, which spaces five petals evenly round the
        // flower's centre.
        for (int i = 0; i < 5; ++i)
            p.drawEllipse(QPointF(cx + 15 + 4 * std::cos(i * 1.256), 26 + 4 * std::sin(i * 1.256)), 2.6, 2.6);
        p.setBrush(QColor(255, 220, 80));
        p.drawEllipse(QPointF(cx + 15, 26), 2, 2);
    }
    // Eyes, brows, mouth, cheeks.
    p.setBrush(QColor(30, 30, 40));
    // Women's eyes are taller ovals.
    p.drawEllipse(QPointF(cx - 7.5, 46), 2.4, woman ? 3.0 : 2.4);
    p.drawEllipse(QPointF(cx + 7.5, 46), 2.4, woman ? 3.0 : 2.4);
    p.setPen(QPen(Shade(hair, 1.2), 1.6, Qt::SolidLine, Qt::RoundCap));
    // The brows rise by 0.6 pixels per step of k mod 3, which changes the expression.
    const double lift = (k % 3) * 0.6;
    p.drawLine(QPointF(cx - 11, 40), QPointF(cx - 4, 38.5 - lift));
    p.drawLine(QPointF(cx + 4, 38.5 - lift), QPointF(cx + 11, 40));
    p.setPen(QPen(QColor(170, 60, 60), 1.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree: a 140-degree arc starting at 200 degrees runs along
    // the bottom of the box, a smile.
    p.drawArc(QRectF(cx - 6, 50, 12, 8), 200 * 16, 140 * 16);
    if (woman) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(240, 140, 140, 110));
        p.drawEllipse(QPointF(cx - 12, 54), 3.5, 2.2);
        p.drawEllipse(QPointF(cx + 12, 54), 3.5, 2.2);
    }
    // Men with k 2 or 6 wear glasses.
    if (!woman && k % 4 == 2) {
        // Glasses.
        p.setPen(QPen(QColor(40, 40, 40), 1.3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(cx - 7.5, 46), 5, 4.5);
        p.drawEllipse(QPointF(cx + 7.5, 46), 5, 4.5);
        p.drawLine(QPointF(cx - 2.5, 46), QPointF(cx + 2.5, 46));
    }
    // Only k 4 and 9 give k mod 5 equal to 4, so two men wear a cap; its colour is another entry
    // of the shirt list.
    if (!woman && k % 5 == 4) {
        // A cap.
        p.setPen(Qt::NoPen);
        p.setBrush(shirts[(k + 3) % 10]);
        p.drawChord(QRectF(cx - 22, 14, 44, 36), 0, 180 * 16);
        // The brim sticks out to the right of the head.
        p.drawRoundedRect(QRectF(cx - 4, 29, 30, 5), 2, 2);
    }
    return image;
}

QImage Speech(int w, int h, int view, const QString& caption)
{
    QImage image = Canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRectF body;
    QPainterPath tail;
    // Room kept for the tail on the side it points out of.
    const double t = 13;
    // View 2 puts the tail on top, view 1 on the left and any other view on the right; the body
    // gives up t pixels on that side.
    if (view == 2) {
        body = QRectF(2, t, w - 4, h - t - 2);
        tail.moveTo(w * 0.38, t + 2);
        tail.lineTo(w * 0.3, 1);
        tail.lineTo(w * 0.56, t + 2);
    } else if (view == 1) {
        body = QRectF(t, 2, w - t - 2, h - 4);
        tail.moveTo(t + 2, h * 0.45);
        tail.lineTo(1, h * 0.3);
        tail.lineTo(t + 2, h * 0.66);
    } else {
        body = QRectF(2, 2, w - t - 2, h - 4);
        tail.moveTo(w - t - 2, h * 0.45);
        tail.lineTo(w - 1, h * 0.3);
        tail.lineTo(w - t - 2, h * 0.66);
    }
    QPainterPath bubble;
    bubble.addRoundedRect(body, 14, 14);
    // Uniting the tail with the body makes one outline, so the rim pen draws no seam across the
    // tail's root.
    bubble = bubble.united(tail);
    QLinearGradient g(body.topLeft(), body.bottomLeft());
    g.setColorAt(0, QColor(255, 253, 240));
    g.setColorAt(1, QColor(250, 228, 170));
    p.setPen(QPen(QColor(190, 40, 30), 2.2));
    p.setBrush(g);
    p.drawPath(bubble);
    // Captions longer than two characters get a narrower side margin, which leaves them more
    // width.
    const double margin = caption.size() > 2 ? 7 : 12;
    DrawFittedText(p, body.adjusted(margin, 8, -margin, -8), caption, HeiFont(40), QColor(205, 25, 20),
                   QColor(255, 230, 120), 3.0);
    return image;
}

std::vector<Frame> StreakAnimation(int w, int h, const QString& caption, int frames)
{
    std::vector<Frame> out;
    const QPointF c(w / 2.0, h / 2.0);
    for (int f = 0; f < frames; ++f) {
        QImage image = Canvas(w, h);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // phase runs from 0 up to, but not including, 1 across the frames; with frames at 0 the
        // result is empty.
        const double phase = double(f) / frames;
        // Turning rays.
        p.save();
        p.translate(c);
        // Over a loop the rays turn 60 degrees. With twelve rays in two alternating colours, the
        // pattern repeats every 60 degrees, so the last frame leads back into the first.
        p.rotate(phase * 60);
        for (int i = 0; i < 12; ++i) {
            // The rotation accumulates, so each ray lies 30 degrees past the one before.
            p.rotate(30);
            QPainterPath ray;
            ray.moveTo(0, -18);
            ray.lineTo(-7, -70);
            ray.lineTo(7, -70);
            ray.closeSubpath();
            p.setPen(Qt::NoPen);
            p.setBrush(i % 2 ? QColor(255, 210, 60, 200) : QColor(255, 120, 40, 200));
            p.drawPath(ray);
        }
        p.restore();
        // The caption swells and settles.
        const double grow = 0.7 + 0.45 * std::sin(std::min(1.0, phase * 1.6) * M_PI * 0.5) - 0.1 * std::max(0.0, phase - 0.6);
        const double bw = w * 0.8 * grow;
        const double bh = h * 0.42 * grow;
        // The 60-pixel font only sets the shape. The text is scaled into the growing box, but
        // never above its natural size.
        DrawFittedText(p, QRectF(c.x() - bw / 2, c.y() - bh / 2, bw, bh), caption, HeiFont(60), QColor(230, 30, 20),
                       QColor(255, 240, 150), 5.0);
        // Every frame is paired with 8, where a still gets 0.
        out.push_back({image, 8});
    }
    return out;
}

QImage StreakBackdrop(int w, int h)
{
    QImage image = Canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(w / 2.0, h / 2.0);
    // The rings are inset from w/2 - 1 so the 4-pixel gold pen stays on the canvas.
    const double r = w / 2.0 - 1;
    QRadialGradient g(c, r);
    g.setColorAt(0, QColor(120, 20, 20));
    g.setColorAt(0.85, QColor(50, 8, 8));
    g.setColorAt(1, QColor(30, 5, 5));
    p.setPen(QPen(QColor(230, 180, 60), 4));
    p.setBrush(g);
    p.drawEllipse(c, r - 2, r - 2);
    // A thinner, translucent gold ring 7 pixels inside the first.
    p.setPen(QPen(QColor(230, 180, 60, 160), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r - 9, r - 9);
    return image;
}

// ---- panels and buttons of the other windows -------------------------------

QImage Tab(int w, int h, int state, const QString& caption)
{
    QImage image = Canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // State 2 marks the chosen tab. It is drawn with the normal scheme of a brighter base, not
    // with the pressed look.
    const QColor base = state == 2 ? QColor(200, 120, 30) : QColor(120, 70, 30);
    Scheme s = ButtonScheme(state == 2 ? 0 : state, base);
    QPainterPath tab;
    // The top corner radius is 40% of the height, at most 8.
    const double r = qMin(h * 0.4, 8.0);
    // The path sits on half-pixel lines so the 1-pixel pen is crisp; its bottom edge is straight
    // and unrounded.
    tab.moveTo(0.5, h - 0.5);
    tab.lineTo(0.5, r);
    tab.quadTo(0.5, 0.5, r, 0.5);
    tab.lineTo(w - r, 0.5);
    tab.quadTo(w - 0.5, 0.5, w - 0.5, r);
    tab.lineTo(w - 0.5, h - 0.5);
    tab.closeSubpath();
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, s.top);
    g.setColorAt(1, s.bottom);
    p.setPen(QPen(s.border, 1));
    p.setBrush(g);
    p.drawPath(tab);
    // An empty caption leaves a bare tab.
    if (!caption.isEmpty())
        DrawFittedText(p, QRectF(w * 0.1, h * 0.18, w * 0.8, h * 0.64), caption, HeiFont(h * 0.6), s.text);
    return image;
}

// The ranking button: its control stretches the picture over 57 x 65, so the
// picture is drawn for that size and squeezed into w x h, and the stretch
// gives the podium and the caption their shape back.
QImage RankingTab(int w, int h, int state, const QString& caption)
{
    constexpr double kShownW = 57;
    constexpr double kShownH = 65;
    QImage image = Canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Everything after this is drawn in 57 x 65 units.
    p.scale(w / kShownW, h / kShownH);
    const Scheme s = ButtonScheme(state, QColor(120, 70, 30));
    Pill(p, QRectF(0, 0, kShownW, kShownH), s, 7);
    // A podium: second, first and third place.
    const QColor gold = state == 1 ? QColor(255, 236, 150) : QColor(250, 205, 90);
    const double base = 29;
    // Bars 11 units wide at x 11, 23 and 35 stand on the line at 29, with the tallest in the
    // middle.
    const double bars[3][2] = {{11, 9}, {23, 15}, {35, 6}}; // left, height
    p.setPen(QPen(Shade(gold, 0.55), 1));
    // All bars are filled before any is outlined, so no fill covers an outline.
    for (const auto& bar : bars)
        p.fillRect(QRectF(bar[0], base - bar[1], 11, bar[1]), gold);
    for (const auto& bar : bars)
        p.drawRect(QRectF(bar[0], base - bar[1], 11, bar[1]));
    p.drawLine(QPointF(8, base), QPointF(kShownW - 8, base));
    DrawFittedText(p, QRectF(4, 33, kShownW - 8, 28), caption, HeiFont(26, true), s.text, QColor(60, 25, 5), 2.5);
    return image;
}

QImage RowBar(int w, int h, int state)
{
    QImage image = Canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, h);
    // Any nonzero state draws the brighter row with a thicker gold rim.
    g.setColorAt(0, state ? QColor(120, 80, 40) : QColor(82, 52, 28));
    g.setColorAt(1, state ? QColor(70, 40, 18) : QColor(48, 28, 12));
    p.setPen(QPen(state ? QColor(255, 210, 100) : QColor(160, 110, 50), state ? 2 : 1));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1, 1, w - 2, h - 2), 8, 8);
    p.setPen(QPen(QColor(255, 255, 255, 40), 1));
    // A faint line along the middle.
    p.drawLine(QPointF(10, h / 2.0), QPointF(w - 10, h / 2.0));
    return image;
}

QImage CloseMark(int w, int h, int state)
{
    QImage image = Canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(w / 2.0, h / 2.0);
    // The radius fits the shorter side, one pixel in.
    const double r = qMin(w, h) / 2.0 - 1;
    p.setPen(QPen(QColor(255, 230, 200), 1));
    p.setBrush(state ? QColor(230, 70, 50) : QColor(170, 40, 30));
    p.drawEllipse(c, r, r);
    // The cross pen is 22% of the radius and never under 1.5 pixels; its arms end 0.42 r from the
    // centre.
    p.setPen(QPen(Qt::white, qMax(1.5, r * 0.22), Qt::SolidLine, Qt::RoundCap));
    const double d = r * 0.42;
    p.drawLine(c + QPointF(-d, -d), c + QPointF(d, d));
    p.drawLine(c + QPointF(-d, d), c + QPointF(d, -d));
    return image;
}

// param: tens digit 0 previous, 1 next; units digit the state.
QImage Arrow(int w, int h, int param)
{
    QImage image = Canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Param 12 is the next arrow, pressed.
    const bool next = param >= 10;
    const int state = param % 10;
    const Scheme s = ButtonScheme(state, kBlueBase);
    // Pictures wider than 16 pixels get a pill with a triangle half its height in the caption
    // colour. Narrower ones get a bare triangle filling the picture, coloured by state: grey,
    // bright gold or gold.
    if (w > 16)
        Pill(p, QRectF(0, 0, w, h), s, h * 0.35);
    const double size = w > 16 ? h * 0.5 : qMin(w, h) - 2;
    Triangle(p, QPointF(w / 2.0, h / 2.0), size, next, w > 16 ? s.text : (state == 3 ? QColor(140, 140, 140) : state ? QColor(255, 200, 60) : QColor(220, 160, 40)));
    return image;
}

QImage FoldTab(int w, int h, int param)
{
    QImage image = Canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A tens digit of 1 means shown, and the triangle then points left; otherwise it points right.
    const bool shown = param >= 10;
    const Scheme s = ButtonScheme(param % 10, kRedBase);
    Pill(p, QRectF(0, 0, w, h), s, 5);
    Triangle(p, QPointF(w / 2.0, h / 2.0), w * 0.45, !shown, s.text);
    return image;
}

QImage Stamp(int w, int h, const QString& caption, int kind)
{
    QImage image = Canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Kind 0 is green, 1 orange, anything else grey.
    const QColor ink = kind == 0 ? QColor(30, 140, 60) : kind == 1 ? QColor(220, 110, 20) : QColor(130, 130, 130);
    p.translate(w / 2.0, h / 2.0);
    // The origin moves to the centre so the stamp tilts 6 degrees about it; r is given in those
    // centred units.
    p.rotate(-6);
    const QRectF r(-w / 2.0 + 3, -h / 2.0 + 3, w - 6, h - 6);
    p.setPen(QPen(ink, 2));
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawRoundedRect(r, 5, 5);
    p.setPen(QPen(ink, 0.8));
    p.drawRoundedRect(r.adjusted(2.5, 2.5, -2.5, -2.5), 3, 3);
    // The font starts at the full height and is shrunk into the inner box.
    DrawFittedText(p, r.adjusted(6, 4, -6, -4), caption, HeiFont(h), ink);
    return image;
}

QImage VipPanel(int w, int h, int level)
{
    QImage image = Canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, QColor(90, 40, 120));
    g.setColorAt(1, QColor(30, 10, 50));
    p.setPen(QPen(QColor(240, 200, 90), 3));
    p.setBrush(g);
    // Square corners: the window is a plain rectangle, and rounded ones
    // would leave its bare corners showing.
    p.setPen(QPen(QColor(240, 200, 90), 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawRect(QRectF(1.5, 1.5, w - 3, h - 3));
    DrawFittedText(p, QRectF(20, 14, w - 70, 34), QStringLiteral("会员特权"), HeiFont(30), QColor(255, 220, 120));
    // Level 0 gets its own title instead of the VIP number.
    const QString title = level == 0 ? QStringLiteral("普通玩家") : QStringLiteral("VIP %1").arg(level);
    DrawFittedText(p, QRectF(40, 60, w - 80, 70), title, HeiFont(60), QColor(255, 240, 170), QColor(150, 80, 10), 4);
    // The second line's multiplier is level + 1, so level 0 shows 1 and level 3 shows 4.
    const QStringList lines = {QStringLiteral("专属头像标识"), QStringLiteral("每日登录奖励 ×%1").arg(level + 1),
                               QStringLiteral("兑换折扣优惠")};
    // Rows start at y 142, 28 pixels apart; every position in this panel is in fixed pixels.
    for (int i = 0; i < lines.size(); ++i)
        DrawFittedText(p, QRectF(50, 142 + i * 28, w - 100, 22), lines[i], HeiFont(18, false), QColor(235, 225, 255));
    return image;
}

QImage VipBadge(int w, int h, int id)
{
    // Ids count from 900, four per level: id 905 gives level 2 and frame 1.
    const int level = (id - 900) / 4 + 1;
    const int frame = (id - 900) % 4;
    QImage image = Canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    static const QColor colours[] = {{150, 150, 160}, {60, 160, 90}, {50, 120, 210}, {150, 70, 200}, {230, 140, 30}, {220, 40, 40}};
    // Six colours cover levels 1 to 6, that is, ids 900 to 923.
    const QColor c = colours[level - 1];
    // A crown over a plate with the level.
    QPainterPath crown;
    // The crown's points are fixed pixels spanning x 6 to 35, above the plate that starts at y 14.
    crown.moveTo(6, 16);
    crown.lineTo(10, 4);
    crown.lineTo(15, 11);
    crown.lineTo(20.5, 2);
    crown.lineTo(26, 11);
    crown.lineTo(31, 4);
    crown.lineTo(35, 16);
    crown.closeSubpath();
    p.setPen(QPen(QColor(140, 90, 10), 1));
    p.setBrush(QColor(250, 200, 50));
    p.drawPath(crown);
    QLinearGradient g(0, 14, 0, h);
    g.setColorAt(0, Shade(c, 1.4));
    g.setColorAt(1, Shade(c, 0.7));
    p.setBrush(g);
    p.setPen(QPen(QColor(255, 240, 180), 1));
    p.drawRoundedRect(QRectF(2, 14, w - 4, h - 15), 6, 6);
    DrawFittedText(p, QRectF(5, 16, w - 10, h - 19), QStringLiteral("V%1").arg(level), HeiFont(18), Qt::white,
                   Shade(c, 0.5), 2);
    // A glint that moves along the plate from picture to picture.
    const QPointF glint(8 + frame * 8.5, 18 + (frame % 2) * 10);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 230));
    // A four-pointed star with long points 5 pixels out and a narrow waist 1.2 pixels in.
    QPainterPath star;
    star.moveTo(glint + QPointF(0, -5));
    star.lineTo(glint + QPointF(1.2, -1.2));
    star.lineTo(glint + QPointF(5, 0));
    star.lineTo(glint + QPointF(1.2, 1.2));
    star.lineTo(glint + QPointF(0, 5));
    star.lineTo(glint + QPointF(-1.2, 1.2));
    star.lineTo(glint + QPointF(-5, 0));
    star.lineTo(glint + QPointF(-1.2, -1.2));
    star.closeSubpath();
    p.drawPath(star);
    return image;
}

// Goods pictures stand on pure red, which their tile control treats as
// see-through.
QImage Goods(int w, int h, int goodsId, const QString& caption)
{
    // There is no transparent canvas here: the whole picture starts pure red, and antialiased
    // edges blend into that red.
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(255, 0, 0));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    static const QColor colours[] = {{60, 130, 200}, {200, 90, 60}, {80, 160, 90}, {170, 100, 180}, {220, 170, 50}, {70, 170, 170}};
    // qAbs keeps the index in 0-5 for negative ids.
    const QColor c = colours[qAbs(goodsId) % 6];
    const QRectF box(4, 4, w - 8, h - 8);
    // Id 3 gets its own picture and returns early; all other ids get a gift box.
    if (goodsId == 3) {
        // Cigarettes: a pack with three sticks out of it.
        p.setPen(QPen(QColor(60, 30, 10), 1));
        for (int i = 0; i < 3; ++i) {
            p.setBrush(QColor(245, 240, 225));
            p.drawRect(QRectF(w * 0.3 + i * 7, 6 + i * 2, 5, 16));
            p.setBrush(QColor(220, 140, 60));
            p.drawRect(QRectF(w * 0.3 + i * 7, 6 + i * 2, 5, 5));
        }
        p.setBrush(QColor(180, 30, 30));
        p.drawRoundedRect(QRectF(w * 0.18, h * 0.36, w * 0.64, h * 0.56), 4, 4);
        DrawFittedText(p, QRectF(w * 0.24, h * 0.48, w * 0.52, h * 0.32), QStringLiteral("烟"), KaiFont(30), QColor(255, 220, 120));
        return image;
    }
    // A gift box with a ribbon and the goods number.
    QLinearGradient g(box.topLeft(), box.bottomLeft());
    g.setColorAt(0, Shade(c, 1.3));
    g.setColorAt(1, Shade(c, 0.75));
    p.setPen(QPen(Shade(c, 0.5), 1));
    p.setBrush(g);
    // A body below and a wider lid band above, both using the same gradient.
    p.drawRoundedRect(QRectF(box.left(), box.top() + h * 0.22, box.width(), box.height() - h * 0.22), 4, 4);
    p.drawRoundedRect(QRectF(box.left() - 1, box.top() + h * 0.12, box.width() + 2, h * 0.16), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 215, 70));
    // A ribbon down the middle and two bow loops above the lid.
    p.drawRect(QRectF(w / 2.0 - 3, box.top() + h * 0.12, 6, box.height() - h * 0.12));
    p.drawEllipse(QPointF(w / 2.0 - 6, box.top() + h * 0.08), 6, 4);
    p.drawEllipse(QPointF(w / 2.0 + 6, box.top() + h * 0.08), 6, 4);
    // The caption fills the left half of the box, beside the ribbon.
    DrawFittedText(p, QRectF(box.left() + 3, box.top() + h * 0.4, box.width() / 2 - 6, h * 0.34), caption, HeiFont(20),
                   Qt::white, Shade(c, 0.5), 2);
    return image;
}

QImage Prize(int w, int h, int index, const QString& name)
{
    QImage image = Canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    static const QColor colours[] = {{40, 120, 200}, {200, 80, 50}, {60, 150, 90}, {160, 90, 170}, {210, 150, 40}};
    // Colours repeat every five prizes, and the medal shows index + 1.
    const QColor c = colours[index % 5];
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, QColor(255, 252, 240));
    g.setColorAt(1, QColor(235, 225, 200));
    p.setPen(QPen(Shade(c, 0.8), 2));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1, 1, w - 2, h - 2), 8, 8);
    // A medal with the prize number over the kind of prize.
    p.setPen(QPen(Shade(c, 0.6), 1));
    p.setBrush(c);
    // The medal radius and its number box follow the height only.
    p.drawEllipse(QPointF(w / 2.0, h * 0.3), h * 0.2, h * 0.2);
    DrawFittedText(p, QRectF(w / 2.0 - h * 0.13, h * 0.17, h * 0.26, h * 0.26), QString::number(index + 1), HeiFont(20),
                   Qt::white);
    DrawFittedText(p, QRectF(8, h * 0.6, w - 16, h * 0.28), name, HeiFont(22), Shade(c, 0.7));
    return image;
}

QImage CigaretteIcon(int w, int h, int state)
{
    QImage image = Canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A nonzero state lightens the rim and the disc.
    p.setPen(QPen(state ? QColor(255, 220, 120) : QColor(120, 80, 40), 1.2));
    p.setBrush(state ? QColor(120, 60, 30) : QColor(80, 40, 20));
    p.drawEllipse(QPointF(w / 2.0, h / 2.0), w / 2.0 - 1, h / 2.0 - 1);
    p.save();
    p.translate(w / 2.0, h / 2.0);
    // Tilted 35 degrees about the centre. Along x come a red tip, a white body and an orange end;
    // the red is drawn last, over the white's left end.
    p.rotate(-35);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 248, 240));
    p.drawRect(QRectF(-w * 0.36, -2.5, w * 0.5, 5));
    p.setBrush(QColor(220, 140, 60));
    p.drawRect(QRectF(w * 0.14, -2.5, w * 0.16, 5));
    p.setBrush(QColor(255, 90, 40));
    p.drawRect(QRectF(-w * 0.4, -2.5, w * 0.05, 5));
    p.restore();
    return image;
}

void Smiley(QPainter& p, QPointF c, double r, int mood, double blink)
{
    // The highlight centre sits up and left of the face's centre.
    QRadialGradient g(c - QPointF(r * 0.3, r * 0.4), r * 1.4);
    g.setColorAt(0, QColor(255, 240, 120));
    g.setColorAt(1, QColor(240, 170, 20));
    // The rim pen is 5% of the radius, at least 1 pixel.
    p.setPen(QPen(QColor(170, 100, 0), qMax(1.0, r * 0.05)));
    p.setBrush(g);
    p.drawEllipse(c, r, r);
    const QColor ink(70, 40, 10);
    const double ex = r * 0.36, ey = r * 0.18;
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // Moods 5 and 11 close the eyes as upward arcs; other moods draw ovals whose height shrinks
    // with blink.
    if (mood == 5 || mood == 11) {
        // Closed, smiling eyes.
        p.setPen(QPen(ink, r * 0.09, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(c.x() - ex - r * 0.15, c.y() - ey - r * 0.1, r * 0.3, r * 0.25), 0, 180 * 16);
        p.drawArc(QRectF(c.x() + ex - r * 0.15, c.y() - ey - r * 0.1, r * 0.3, r * 0.25), 0, 180 * 16);
    } else {
        // The eyes never close fully: at blink 1 they keep 8% of their height.
        const double open = qMax(0.08, 1.0 - blink);
        p.drawEllipse(QPointF(c.x() - ex, c.y() - ey), r * 0.1, r * 0.15 * open);
        p.drawEllipse(QPointF(c.x() + ex, c.y() - ey), r * 0.1, r * 0.15 * open);
    }
    p.setPen(QPen(ink, r * 0.09, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const QRectF mouth(c.x() - r * 0.45, c.y() - r * 0.05, r * 0.9, r * 0.6);
    // Mouths by mood mod 6: 0 and 5 smile, 1 is an open laugh filled red, 2 a frown moved down, 3
    // a straight line and 4 a small round mouth.
    switch (mood % 6) {
    case 0: p.drawArc(mouth, 200 * 16, 140 * 16); break;                             // smile
    case 1: p.setBrush(QColor(160, 30, 30)); p.drawChord(mouth, 180 * 16, 180 * 16); break; // laugh
    case 2: p.drawArc(mouth.translated(0, r * 0.35), 20 * 16, 140 * 16); break;      // sad
    case 3: p.drawLine(QPointF(c.x() - r * 0.3, c.y() + r * 0.35), QPointF(c.x() + r * 0.3, c.y() + r * 0.35)); break;
    case 4: p.drawEllipse(QPointF(c.x(), c.y() + r * 0.38), r * 0.14, r * 0.18); break; // surprised
    default: p.drawArc(mouth, 200 * 16, 140 * 16); break;
    }
}

std::vector<Frame> Emoticon(int w, int h, int n, int frames)
{
    std::vector<Frame> out;
    // Emoticons 1-6 bounce, 7-12 sway and 13 up blink; within each group the face cycles through
    // six moods, so n 8 gives a laughing, swaying face.
    const int mood = (n - 1) % 6;
    for (int f = 0; f < frames; ++f) {
        QImage image = Canvas(w, h);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // phase covers a full turn per loop, so bounce and sway end where they began.
        const double phase = 2 * M_PI * f / frames;
        const double r = w * 0.36;
        QPointF c(w / 2.0, h / 2.0 + 2);
        double blink = 0;
        switch ((n - 1) / 6) {
        // The absolute value keeps the bounce upward only, at most 8% of the height.
        case 0: c.ry() += -std::abs(std::sin(phase)) * h * 0.08; break;    // bouncing
        case 1: c.rx() += std::sin(phase) * w * 0.06; break;               // swaying
        // Only the middle frame blinks: with 10 frames, that is frame 5.
        default: blink = f == frames / 2 ? 1.0 : 0.0; break;              // blinking
        }
        p.save();
        // Swaying faces also tilt up to 10 degrees about their own centre; save and restore keep
        // the tilt off the extras.
        if ((n - 1) / 6 == 1) {
            p.translate(c);
            p.rotate(std::sin(phase) * 10);
            p.translate(-c);
        }
        Smiley(p, c, r, mood, blink);
        p.restore();
        // Extras by emoticon: tears, hearts, sweat, anger marks, stars, zzz.
        p.setPen(Qt::NoPen);
        const double t = double(f) / frames;
        // Extras follow n mod 6, one step off the mood: n 1 is a smile with a heart, and n 5 a
        // round-mouthed face with a z.
        switch (n % 6) {
        case 0:
            p.setBrush(QColor(80, 160, 255));
            // The tear slides down 0.8 r over the loop as t grows linearly from 0.
            p.drawEllipse(QPointF(c.x() - r * 0.4, c.y() + r * 0.1 + t * r * 0.8), r * 0.08, r * 0.13);
            break;
        case 1: {
            p.setBrush(QColor(240, 50, 90));
            // The heart rises by a tenth of the height and pulses by 5% of r in size.
            const QPointF hc(w * 0.82, h * 0.2 - t * h * 0.1);
            const double s = r * (0.18 + 0.05 * std::sin(phase));
            QPainterPath heart;
            heart.moveTo(hc + QPointF(0, s));
            heart.cubicTo(hc + QPointF(-2 * s, -0.2 * s), hc + QPointF(-s, -1.5 * s), hc + QPointF(0, -0.5 * s));
            heart.cubicTo(hc + QPointF(s, -1.5 * s), hc + QPointF(2 * s, -0.2 * s), hc + QPointF(0, s));
            p.drawPath(heart);
            break;
        }
        case 2:
            p.setBrush(QColor(150, 210, 255));
            p.drawEllipse(QPointF(c.x() + r * 0.85, c.y() - r * 0.5 + t * r * 0.4), r * 0.1, r * 0.16);
            break;
        case 3:
            p.setPen(QPen(QColor(220, 30, 30), r * 0.08));
            p.drawLine(QPointF(w * 0.78, h * 0.12), QPointF(w * 0.9, h * 0.24 + std::sin(phase) * 2));
            p.drawLine(QPointF(w * 0.9, h * 0.12), QPointF(w * 0.78, h * 0.24 + std::sin(phase) * 2));
            break;
        case 4:
            p.setBrush(QColor(255, 230, 60));
            // A star orbits the face at 1.1 r, once per loop.
            p.drawEllipse(QPointF(w * 0.5 + std::cos(phase) * r * 1.1, h * 0.5 + std::sin(phase) * r * 1.1), r * 0.1, r * 0.1);
            break;
        default:
            // A z drifts down 4 pixels over the loop.
            DrawFittedText(p, QRectF(w * 0.7, h * 0.05 + t * 4, w * 0.25, h * 0.2), QStringLiteral("z"), HeiFont(20),
                           QColor(80, 80, 200));
            break;
        }
        // Each frame is paired with 10.
        out.push_back({image, 10});
    }
    return out;
}

QImage EmoticonButton(int w, int h, int state)
{
    QImage image = Canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // State 0 draws the face one pixel smaller, so hover and pressed look larger.
    Smiley(p, QPointF(w / 2.0, h / 2.0), qMin(w, h) / 2.0 - 1 - (state ? 0 : 1), 0, 0);
    return image;
}

QImage PhraseButton(int w, int h, int state)
{
    QImage image = Canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath bubble;
    // The body leaves 6 pixels under it for the tail at its lower left; once united, the two take
    // one outline.
    bubble.addRoundedRect(QRectF(1, 1, w - 2, h - 7), 6, 6);
    QPainterPath tail;
    tail.moveTo(6, h - 7);
    tail.lineTo(5, h - 1);
    tail.lineTo(12, h - 7);
    bubble = bubble.united(tail);
    p.setPen(QPen(state ? QColor(255, 230, 120) : QColor(60, 90, 140), 1.2));
    p.setBrush(state ? QColor(90, 150, 230) : QColor(70, 120, 200));
    p.drawPath(bubble);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // Three dots at 30%, 50% and 70% of the width, centred on the body.
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(w * 0.3 + i * w * 0.2, (h - 6) / 2.0), 1.8, 1.8);
    return image;
}

QImage DigitSheet(int w, int h, int style)
{
    QImage image = Canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Ten equal cells are stacked top to bottom, with digit d in row d. Each digit starts at the
    // cell height and is fitted into its cell, less a pixel on each side.
    const double cell = h / 10.0;
    const QColor fill = style == 0 ? QColor(255, 210, 60) : QColor(120, 230, 160);
    const QColor edge = style == 0 ? QColor(140, 60, 0) : QColor(10, 90, 50);
    for (int d = 0; d < 10; ++d)
        DrawFittedText(p, QRectF(1, d * cell + 1, w - 2, cell - 2), QString::number(d), HeiFont(cell), fill, edge, 2.5);
    return image;
}

QImage BannerSheet(int w, int h)
{
    QImage image = Canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Three equal rows, one frame each.
    const double cell = h / 3.0;
    // Three frames of one banner: the player won a prize, so every frame
    // says so; only the lights along its edges move on. The caption keeps
    // left of the digits, which the table lays from 140 pixels on.
    for (int i = 0; i < 3; ++i) {
        const QRectF r(6, i * cell + 8, w - 12, cell - 16);
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, QColor(220, 50, 40));
        g.setColorAt(1, QColor(130, 15, 10));
        p.setPen(QPen(QColor(250, 210, 90), 3));
        p.setBrush(g);
        p.drawRoundedRect(r, 20, 20);
        // The caption box runs from x 20 to 132 when r.left is 6, clear of the digits at 140.
        DrawFittedText(p, QRectF(r.left() + 14, r.top() + 14, 112, r.height() - 28), QStringLiteral("恭喜中奖"),
                       HeiFont(40), QColor(255, 230, 140), QColor(120, 40, 0), 3);
        p.setPen(Qt::NoPen);
        for (int k = 0; k < 24; ++k) {
            // Every third light is lit, and the lit set shifts by one per frame, so the lights
            // chase along the edges.
            const bool lit = k % 3 == i;
            p.setBrush(lit ? QColor(255, 250, 190) : QColor(190, 120, 40));
            // 24 lights spread evenly from 24 pixels inside each end, with 23 gaps sharing the
            // width less 48.
            const double x = r.left() + 24 + k * (r.width() - 48) / 23.0;
            // Lit lights have a radius of 3.5 pixels against 2.5, on both the top and the bottom
            // edge.
            p.drawEllipse(QPointF(x, r.top() + 5), lit ? 3.5 : 2.5, lit ? 3.5 : 2.5);
            p.drawEllipse(QPointF(x, r.bottom() - 5), lit ? 3.5 : 2.5, lit ? 3.5 : 2.5);
        }
    }
    return image;
}

QImage JadeSheet(int w, int h)
{
    QImage image = Canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A 4 x 4 grid of frames, read row by row: frame 5 sits in column 1, row 1.
    const double cw = w / 4.0, ch = h / 4.0;
    for (int f = 0; f < 16; ++f) {
        const QPointF c((f % 4) * cw + cw / 2, (f / 4) * ch + ch / 2);
        // t runs from 0 to 1 over the sixteen frames; the radius grows from 22% to 40% of the cell
        // width.
        const double t = f / 15.0;
        const double r = cw * (0.22 + 0.18 * t);
        // A jade disc that grows, turns and shines.
        p.setPen(QPen(QColor(200, 255, 215, int(60 + 150 * t)), 3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, r * 1.25, r * 1.25);
        QRadialGradient jade(c - QPointF(r * 0.3, r * 0.3), r * 1.2);
        jade.setColorAt(0, QColor(170, 240, 190));
        jade.setColorAt(1, QColor(20, 130, 70));
        QPainterPath ring;
        ring.addEllipse(c, r, r);
        QPainterPath hole;
        hole.addEllipse(c, r * 0.35, r * 0.35);
        p.setBrush(jade);
        p.setPen(QPen(QColor(10, 80, 40), 2));
        // Subtracting the hole leaves it transparent instead of painted over.
        p.drawPath(ring.subtracted(hole));
        p.save();
        p.translate(c);
        // The shine turns 22.5 degrees per frame, a full turn over sixteen frames.
        p.rotate(f * 22.5);
        p.setPen(QPen(QColor(255, 255, 255, 150), 3, Qt::SolidLine, Qt::RoundCap));
        // The arc spans 60 degrees from 30, at 75% of the radius.
        p.drawArc(QRectF(-r * 0.75, -r * 0.75, r * 1.5, r * 1.5), 30 * 16, 60 * 16);
        p.restore();
    }
    return image;
}

QImage FrameSheet(int w, int h)
{
    QImage image = Canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, QColor(40, 90, 60, 230));
    g.setColorAt(1, QColor(10, 40, 25, 230));
    p.setPen(QPen(QColor(230, 190, 90), 3));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(2, 2, w - 4, h - 4), 18, 18);
    p.setPen(QPen(QColor(230, 190, 90, 150), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(8, 8, w - 16, h - 16), 13, 13);
    // The caption stands at a fixed spot on the frame's left.
    DrawFittedText(p, QRectF(20, 20, 100, h - 40), QStringLiteral("翡翠"), HeiFont(40), QColor(160, 240, 180));
    return image;
}

QImage TableBackground(int w, int h)
{
    // No alpha channel; the gradient fill covers every pixel.
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient felt(QPointF(w / 2.0, h / 2.0), w * 0.7);
    felt.setColorAt(0, QColor(40, 120, 90));
    felt.setColorAt(1, QColor(12, 60, 45));
    p.fillRect(image.rect(), felt);
    // A faint lattice and a frame.
    p.setPen(QPen(QColor(255, 255, 255, 12), 1));
    // A lattice every 32 pixels, nearly invisible at alpha 12.
    for (int x = 0; x < w; x += 32)
        p.drawLine(x, 0, x, h);
    for (int y = 0; y < h; y += 32)
        p.drawLine(0, y, w, y);
    p.setPen(QPen(QColor(200, 160, 70), 6));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(3, 3, w - 6, h - 6));
    // A faint watermark at alpha 28, fitted into a box 30% wide and 20% tall near the middle.
    DrawFittedText(p, QRectF(w * 0.35, h * 0.4, w * 0.3, h * 0.2), QStringLiteral("比赛"), KaiFont(160),
                   QColor(255, 255, 255, 28));
    return image;
}

// The window frame: a 20-pixel title bar and 8-pixel borders in dark
// lacquer with a gold line towards the table. The window stretches the
// strips x 8-15 (top and bottom) and y 20-211 (sides), so each strip is
// uniform along its length; x 38-45 is the right-hand column.
QImage WindowSkin(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    // The green fill is what shows inside the borders, where nothing else is painted.
    image.fill(QColor(16, 70, 52));
    QPainter p(&image);
    const int bar = 20;
    const int side = 8;
    const QColor lacquer(96, 22, 16);
    const QColor gold(214, 170, 78);
    // Title bar across the whole width.
    QLinearGradient top(0, 0, 0, bar);
    // The title bar darkens from top to bottom in three stops.
    top.setColorAt(0, Shade(lacquer, 1.7));
    top.setColorAt(0.45, Shade(lacquer, 1.15));
    top.setColorAt(1, Shade(lacquer, 0.7));
    p.fillRect(QRect(0, 0, w, bar), top);
    // The gold line is the title bar's last row.
    p.fillRect(QRect(0, bar - 1, w, 1), gold);
    // Side borders: dark outside, lighter towards the table.
    QLinearGradient left(0, 0, side, 0);
    // The left border lightens towards the table; the right border mirrors it.
    left.setColorAt(0, Shade(lacquer, 0.55));
    left.setColorAt(1, Shade(lacquer, 1.2));
    p.fillRect(QRect(0, bar, side, h - bar), left);
    QLinearGradient right(w - side, 0, w, 0);
    right.setColorAt(0, Shade(lacquer, 1.2));
    right.setColorAt(1, Shade(lacquer, 0.55));
    p.fillRect(QRect(w - side, bar, side, h - bar), right);
    // The gold lines sit on each border's inner column and stop at the bottom border, where its
    // gold row meets them.
    p.fillRect(QRect(side - 1, bar, 1, h - bar - side), gold);
    p.fillRect(QRect(w - side, bar, 1, h - bar - side), gold);
    // Bottom border.
    QLinearGradient bottom(0, h - side, 0, h);
    // The bottom border lightens upward, towards the table.
    bottom.setColorAt(0, Shade(lacquer, 1.2));
    bottom.setColorAt(1, Shade(lacquer, 0.55));
    p.fillRect(QRect(0, h - side, w, side), bottom);
    // Runs from the left gold column to the right one inclusive: x side - 1 to w - side.
    p.fillRect(QRect(side - 1, h - side, w - 2 * side + 2, 1), gold);
    // A dark outline round the outer edge.
    p.setPen(QColor(40, 8, 6));
    p.drawLine(0, 0, w - 1, 0);
    p.drawLine(0, 0, 0, h - 1);
    p.drawLine(w - 1, 0, w - 1, h - 1);
    p.drawLine(0, h - 1, w - 1, h - 1);
    return image;
}

// param: tens digit 0 close, 1 minimise; units digit 0 normal, 1 hover,
// 2 pressed.
QImage WindowButton(int w, int h, int param)
{
    QImage image = Canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const bool minimise = param >= 10;
    // Minimise is blue and close is red.
    const Scheme s = ButtonScheme(param % 10, minimise ? kBlueBase : kRedBase);
    Pill(p, QRectF(0, 0, w, h), s, 4);
    // Pressed shifts the mark half a pixel right and down.
    const QPointF c(w / 2.0 + (param % 10 == 2 ? 0.5 : 0), h / 2.0 + (param % 10 == 2 ? 0.5 : 0));
    // d is 22% of the height. The cross spans d each way from the centre, and the minimise dash,
    // 2.6 d wide, lies d below the centre.
    const double d = h * 0.22;
    p.setPen(QPen(s.text, 1.8, Qt::SolidLine, Qt::RoundCap));
    if (minimise) {
        p.drawLine(c + QPointF(-d * 1.3, d), c + QPointF(d * 1.3, d));
    } else {
        p.drawLine(c + QPointF(-d, -d), c + QPointF(d, d));
        p.drawLine(c + QPointF(-d, d), c + QPointF(d, -d));
    }
    return image;
}

// A small ivory tile with a character on the table's green.
QImage WindowIcon(int w, int h, const QString& caption)
{
    QImage image = Canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(20, 70, 50), 1));
    p.setBrush(QColor(30, 110, 80));
    // Corner radii scale with the width: 18% for the plate and 8% for the tile.
    p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), w * 0.18, w * 0.18);
    const QRectF tile(w * 0.2, h * 0.12, w * 0.6, h * 0.76);
    QLinearGradient ivory(tile.topLeft(), tile.bottomLeft());
    ivory.setColorAt(0, QColor(255, 252, 236));
    ivory.setColorAt(1, QColor(226, 214, 180));
    p.setPen(QPen(QColor(150, 120, 70), 1));
    p.setBrush(ivory);
    p.drawRoundedRect(tile, w * 0.08, w * 0.08);
    // The font starts at half the height and is fitted into the tile, less a small margin.
    DrawFittedText(p, tile.adjusted(w * 0.04, h * 0.06, -w * 0.04, -h * 0.06), caption, KaiFont(h * 0.5),
                   QColor(180, 30, 30));
    return image;
}

// A result window's background: a lacquer frame with a gold line round the
// table's felt green, the caption in the top left corner, sunken panels
// where the window's lists and labels lie, and the minimise and close marks
// at the top right. kind: 0 score sheet, 1 hand history, 2 player card.
void SunkenPanel(QPainter& p, const QRectF& r)
{
    // A gold rim at alpha 150 and a dark fill at alpha 170, so the felt under the panel still
    // shows faintly.
    p.setPen(QPen(QColor(214, 170, 78, 150), 1));
    p.setBrush(QColor(8, 44, 32, 170));
    p.drawRoundedRect(r, 4, 4);
}

// A light plate for text the window writes in red.
void LightPanel(QPainter& p, const QRectF& r)
{
    p.setPen(QPen(QColor(214, 170, 78), 1));
    // Opaque, unlike SunkenPanel.
    p.setBrush(QColor(250, 238, 205));
    p.drawRoundedRect(r, 4, 4);
}

void WindowMark(QPainter& p, const QRectF& r, bool close)
{
    // Always the normal state, since these marks are painted into a background.
    const Scheme s = ButtonScheme(0, close ? kRedBase : kBlueBase);
    Pill(p, r, s, 4);
    const QPointF c = r.center();
    // Marks are sized from the shorter side of r.
    const double d = qMin(r.width(), r.height()) * 0.22;
    p.setPen(QPen(s.text, 1.8, Qt::SolidLine, Qt::RoundCap));
    if (close) {
        p.drawLine(c + QPointF(-d, -d), c + QPointF(d, d));
        p.drawLine(c + QPointF(-d, d), c + QPointF(d, -d));
    } else {
        p.drawLine(c + QPointF(-d * 1.3, d), c + QPointF(d * 1.3, d));
    }
}

QImage ResultPanel(int w, int h, int kind, const QString& caption)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor lacquer(96, 22, 16);
    const QColor gold(214, 170, 78);
    // This fill sets every pixel, so the image needs no separate clear; it shows as the frame
    // outside the felt.
    p.fillRect(image.rect(), Shade(lacquer, 0.8));
    QRadialGradient felt(QPointF(w / 2.0, h / 2.0), qMax(w, h) * 0.7);
    felt.setColorAt(0, QColor(40, 120, 90));
    felt.setColorAt(1, QColor(14, 66, 48));
    // The felt sits 6 pixels in, leaving the lacquer as a frame.
    const QRectF inner(6, 6, w - 12, h - 12);
    p.setPen(QPen(gold, 2));
    p.setBrush(felt);
    p.drawRoundedRect(inner, 8, 8);
    p.setPen(QPen(QColor(40, 8, 6), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));

    // The panel positions below are fixed pixels matching each window's layout; they do not scale
    // with w and h.
    switch (kind) {
    case 0: {
        DrawFittedText(p, QRectF(14, 8, 90, 20), caption, KaiFont(20), QColor(255, 226, 140));
        for (int i = 0; i < 4; ++i) {
            // Four player columns 158 wide, each with a header, a tall sheet and a score panel.
            const double x = i == 0 ? 4 : i == 1 ? 164 : i == 2 ? 320 : 476;
            SunkenPanel(p, QRectF(x, 30, 158, 50));   // header: avatar and name
            SunkenPanel(p, QRectF(x, 84, 158, 330));  // the sheet column
            SunkenPanel(p, QRectF(x, 418, 158, 56));  // the final score
        }
        WindowMark(p, QRectF(598, 8, 19, 21), false);
        WindowMark(p, QRectF(618, 8, 21, 21), true);
        break;
    }
    case 1: {
        DrawFittedText(p, QRectF(14, 8, 90, 20), caption, KaiFont(20), QColor(255, 226, 140));
        // The header of the hand numbers starts below the title (its
        // caption 点击查看明细 stands at 32), so the title stays whole.
        SunkenPanel(p, QRectF(3, 30, 129, 42));
        SunkenPanel(p, QRectF(3, 73, 129, 316));
        for (int i = 0; i < 4; ++i) {
            // Four columns, the last one 2 pixels narrower.
            const double x = i == 0 ? 132 : i == 1 ? 260 : i == 2 ? 390 : 526;
            const double width = i == 3 ? 126 : 128;
            SunkenPanel(p, QRectF(x, 20, width, 50));
            SunkenPanel(p, QRectF(x, 73, width, 316));
            // The totals are written in red: on a light plate, not the felt.
            LightPanel(p, QRectF(x, 402, width, 36));
        }
        LightPanel(p, QRectF(22, 402, 106, 36)); // under the caption of the totals
        WindowMark(p, QRectF(608, 8, 21, 17), false);
        WindowMark(p, QRectF(630, 8, 19, 17), true);
        break;
    }
    default: {
        // Any kind other than 0 and 1 is the player card: a full-width caption and nine rows 32
        // pixels apart.
        DrawFittedText(p, QRectF(14, 10, w - 28, 22), caption, KaiFont(20), QColor(255, 226, 140));
        for (int k = 0; k < 9; ++k)
            SunkenPanel(p, QRectF(16, 36 + 32 * k, w - 32, 28));
        break;
    }
    }
    return image;
}

// The pointer over a hand tile: a gold arrow with a dark rim whose tip is
// the hot spot, and a small tile at its tail.
QImage Pointer(int w, int h)
{
    QImage image = Canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn on a 32-unit grid scaled by w; at w 32 one unit is one pixel and the tip lies at (2,
    // 2).
    const double u = w / 32.0;
    const QPointF tip(2 * u, 2 * u);
    QPolygonF arrow;
    // The points run from the tip down the left edge, out along the tail and back to the right
    // barb.
    arrow << tip << QPointF(2 * u, 22 * u) << QPointF(7.5 * u, 17 * u) << QPointF(11.5 * u, 26 * u)
          << QPointF(15 * u, 24.5 * u) << QPointF(11 * u, 15.5 * u) << QPointF(18 * u, 15.5 * u);
    QLinearGradient gold(tip, QPointF(14 * u, 24 * u));
    gold.setColorAt(0, QColor(255, 236, 150));
    gold.setColorAt(1, QColor(214, 150, 30));
    // A rim 1.4 units wide with round joins and caps.
    p.setPen(QPen(QColor(60, 30, 10), 1.4 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(gold);
    p.drawPolygon(arrow);
    // The small tile overlaps the arrow's tail and is drawn after it.
    const QRectF tile(19 * u, 17 * u, 10 * u, 13 * u);
    QLinearGradient ivory(tile.topLeft(), tile.bottomLeft());
    ivory.setColorAt(0, QColor(255, 252, 236));
    ivory.setColorAt(1, QColor(226, 214, 180));
    p.setPen(QPen(QColor(60, 30, 10), 1.0 * u));
    p.setBrush(ivory);
    p.drawRoundedRect(tile, 2 * u, 2 * u);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(180, 30, 30));
    p.drawEllipse(tile.center(), 2.2 * u, 2.2 * u);
    return image;
}

// Backgrounds of the match panels: a dark lacquer board with a gold rim.
// 0 the match list (row well at the left, detail well at the right, page
// strip under the rows), 1 the ranking (list well at the left, the captions
// of the player's place, points and gap, the rules well), 2 the status card
// of a finished match (its captions on the left of the four lines).
QImage MatchPanel(int w, int h, int kind)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor gold(214, 170, 78);
    const QColor caption(255, 226, 140);
    QLinearGradient lacquer(QPointF(0, 0), QPointF(0, h));
    lacquer.setColorAt(0, QColor(78, 40, 20));
    lacquer.setColorAt(1, QColor(36, 16, 6));
    // The lacquer covers every pixel, so the image needs no clear.
    p.fillRect(image.rect(), lacquer);
    p.setPen(QPen(gold, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(3, 3, w - 6, h - 6), 8, 8);
    // Kind 2 returns early, with a separator under the row's lines and four captions 27 pixels
    // apart.
    if (kind == 2) {
        // The card lies over a row: the upper lines are the row's own texts.
        p.setPen(QPen(QColor(160, 110, 50), 1));
        p.drawLine(QPointF(12, 54), QPointF(w - 12, 54));
        const char* const names[] = {"名次：", "奖励：", "冠军：", "奖品："};
        for (int k = 0; k < 4; ++k)
            DrawFittedText(p, QRectF(20, 60 + 27 * k, 72, 22), QString::fromUtf8(names[k]), HeiFont(14),
                           QColor(217, 144, 78));
        return image;
    }
    // The title strip the panel's title button and clock sit on.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 80));
    p.drawRoundedRect(QRectF(8, 8, w - 16, 40), 6, 6);
    // Kind 0 adds its three wells and returns; any kind other than 0 and 2 gets the ranking layout
    // below.
    if (kind == 0) {
        SunkenPanel(p, QRectF(10, 50, 334, 318));
        SunkenPanel(p, QRectF(350, 16, 262, 376));
        SunkenPanel(p, QRectF(160, 368, 180, 30));
        return image;
    }
    // A caption in the title strip.
    DrawFittedText(p, QRectF(240, 16, 100, 24), QStringLiteral("比赛时间"), HeiFont(14), caption);
    SunkenPanel(p, QRectF(18, 62, 310, 330));
    SunkenPanel(p, QRectF(350, 62, 262, 176));
    const char* const names[] = {"我的名次", "我的积分", "落后第一"};
    // Tops of the three captions inside the upper right well.
    const int tops[] = {80, 130, 185};
    for (int k = 0; k < 3; ++k)
        DrawFittedText(p, QRectF(370, tops[k], 100, 22), QString::fromUtf8(names[k]), HeiFont(14), caption);
    SunkenPanel(p, QRectF(350, 240, 262, 104));
    return image;
}

// Backgrounds of the small table dialogs: 0 the settings panel with its
// title, 1 the false-win banner, 2 the rules parchment, 3 the exit dialog and
// 4 the table notice (a lacquer board with a title strip and a button tray).
QImage DialogPanel(int w, int h, int kind, const QString& caption)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor gold(214, 170, 78);
    // Kind 2, and any value outside 0-4, falls to the parchment.
    switch (kind) {
    case 0: {
        // A lacquer frame around a felt board, with the caption above four row wells 56 pixels
        // apart.
        p.fillRect(image.rect(), QColor(70, 18, 14));
        QLinearGradient felt(QPointF(0, 0), QPointF(0, h));
        felt.setColorAt(0, QColor(44, 126, 96));
        felt.setColorAt(1, QColor(16, 70, 52));
        p.setPen(QPen(gold, 2));
        p.setBrush(felt);
        p.drawRoundedRect(QRectF(5, 5, w - 10, h - 10), 8, 8);
        DrawFittedText(p, QRectF(14, 8, w - 28, 24), caption, KaiFont(20), QColor(255, 226, 140));
        for (int k = 0; k < 4; ++k)
            SunkenPanel(p, QRectF(10, 36 + 56 * k, w - 20, 46));
        break;
    }
    case 1: {
        QLinearGradient band(QPointF(0, 0), QPointF(0, h));
        band.setColorAt(0, QColor(150, 30, 24));
        band.setColorAt(1, QColor(82, 12, 10));
        p.fillRect(image.rect(), band);
        p.setPen(QPen(gold, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(2, 2, w - 4, h - 4));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 210, 90));
        // A gold disc on the left, with a bar and a dot in dark red.
        p.drawEllipse(QPointF(40, h / 2.0), 16, 16);
        p.setPen(QPen(QColor(120, 20, 10), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(40, h / 2.0 - 9), QPointF(40, h / 2.0 + 2));
        p.drawPoint(QPointF(40, h / 2.0 + 8));
        break;
    }
    case 3:
    case 4: {
        QLinearGradient lacquer(QPointF(0, 0), QPointF(0, h));
        // Red lacquer for kind 3 and blue for kind 4; everything else is shared.
        lacquer.setColorAt(0, kind == 3 ? QColor(92, 24, 18) : QColor(30, 58, 92));
        lacquer.setColorAt(1, kind == 3 ? QColor(48, 10, 8) : QColor(14, 28, 52));
        p.fillRect(image.rect(), lacquer);
        p.setPen(QPen(gold, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(3, 3, w - 6, h - 6), 6, 6);
        // The title strip with the caption at its left.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 70));
        p.drawRect(QRectF(6, 6, w - 12, 14));
        DrawFittedText(p, QRectF(10, 5, 60, 16), caption, HeiFont(12), QColor(255, 226, 140));
        // The tray under the two buttons.
        SunkenPanel(p, QRectF(12, h - 56, w - 24, 44));
        break;
    }
    default: {
        QLinearGradient paper(QPointF(0, 0), QPointF(w, h));
        paper.setColorAt(0, QColor(246, 232, 196));
        paper.setColorAt(1, QColor(222, 198, 150));
        // The brown fill shows only at the corners, outside the rounded paper.
        p.fillRect(image.rect(), QColor(120, 70, 30));
        p.setPen(QPen(QColor(140, 90, 40), 2));
        p.setBrush(paper);
        p.drawRoundedRect(QRectF(4, 4, w - 8, h - 8), 10, 10);
        p.setPen(QPen(QColor(150, 40, 30), 1));
        p.setBrush(Qt::NoBrush);
        // A red rule box below the top 56 pixels.
        p.drawRect(QRectF(12, 56, w - 24, h - 70));
        break;
    }
    }
    return image;
}

// A caption on a dark rounded plate.
QImage OptionCaption(int w, int h, const QString& caption)
{
    QImage image = Canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(214, 170, 78), 1));
    p.setBrush(QColor(30, 50, 40, 220));
    // A half-pixel rect keeps the 1-pixel rim crisp.
    p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 6, 6);
    DrawFittedText(p, QRectF(4, 4, w - 8, h - 8), caption, HeiFont(15), QColor(255, 236, 170));
    return image;
}

QImage Placeholder(int w, int h, int id)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(200, 200, 200));
    QPainter p(&image);
    p.setPen(QPen(QColor(170, 170, 170), 1));
    // Diagonal hatching every 6 pixels; starting at -h lets the lines also cover the lower left
    // corner.
    for (int d = -h; d < w; d += 6)
        p.drawLine(d, h, d + h, 0);
    p.setPen(QPen(QColor(120, 120, 120), 1));
    p.drawRect(0, 0, w - 1, h - 1);
    // The id is written across the middle, fitted into 40% of the height.
    DrawFittedText(p, QRectF(4, h * 0.3, w - 8, h * 0.4), QString::number(id), HeiFont(h * 0.4), QColor(90, 90, 90));
    return image;
}

// A picture with no animation: a single frame paired with 0.
std::vector<Frame> Still(QImage image) { return {{std::move(image), 0}}; }

} // namespace

std::vector<Frame> PaintArt(const Art& a)
{
    // Each role maps to one painter. param stands for a state, an index, a kind or a face,
    // depending on the role, and only the two animated roles can return more than one frame.
    switch (a.role) {
    case Role::MainButton: return Still(CaptionButton(a.w, a.h, a.caption, a.param, kRedBase));
    case Role::DialogButton: return Still(CaptionButton(a.w, a.h, a.caption, a.param, kGreenBase));
    case Role::ToggleCaption: {
        static const QColor bases[] = {kRedBase, kGreenBase, kBlueBase, kPurpleBase};
        // Toggle captions always use the normal state; param picks the base colour, cycling every
        // four.
        return Still(CaptionButton(a.w, a.h, a.caption, 0, bases[a.param % 4]));
    }
    case Role::Compass: return Still(Compass(a.w, a.h, a.param));
    case Role::ClaimButton: return Still(ClaimButton(a.w, a.h, a.caption, a.param));
    case Role::ReportButton:
        // Param 0 is grey, 1 gold and 2 red drawn in the hover state; any other value is red in
        // the normal state.
        return Still(CaptionButton(a.w, a.h, a.caption, a.param == 2 ? 1 : 0,
                                   a.param == 0 ? QColor(140, 140, 140) : a.param == 1 ? kGoldBase : kRedBase));
    case Role::DieFace: return Still(DieFace(a.w, a.h, a.param));
    case Role::DieTumble: return Still(DieTumble(a.w, a.h, a.param));
    case Role::SmallDie: return Still(SmallDie(a.w, a.h, a.param));
    case Role::Avatar: return Still(Avatar(a.w, a.h, a.param));
    // Tile ids start at 201, and PaintTile gets the offset from there.
    case Role::Tile: return Still(PaintTile(a.id - 201, a.w, a.h));
    case Role::Speech: return Still(Speech(a.w, a.h, a.param, a.caption));
    case Role::StreakAnimation: return StreakAnimation(a.w, a.h, a.caption, a.frames);
    case Role::StreakBackdrop: return Still(StreakBackdrop(a.w, a.h));
    case Role::Button: return Still(CaptionButton(a.w, a.h, a.caption, a.param, kGoldBase));
    case Role::Tab: return Still(Tab(a.w, a.h, a.param, QString()));
    case Role::CaptionTab: return Still(Tab(a.w, a.h, a.param, a.caption));
    case Role::RankingTab: return Still(RankingTab(a.w, a.h, a.param, a.caption));
    case Role::RowBar: return Still(RowBar(a.w, a.h, a.param));
    case Role::CloseMark: return Still(CloseMark(a.w, a.h, a.param));
    case Role::Arrow: return Still(Arrow(a.w, a.h, a.param));
    case Role::FoldTab: return Still(FoldTab(a.w, a.h, a.param));
    case Role::Stamp: return Still(Stamp(a.w, a.h, a.caption, a.param));
    case Role::VipPanel: return Still(VipPanel(a.w, a.h, a.param));
    // The badge reads its level and frame from the art id, not from param.
    case Role::VipBadge: return Still(VipBadge(a.w, a.h, a.id));
    case Role::Goods: return Still(Goods(a.w, a.h, a.param, a.caption));
    case Role::Prize: return Still(Prize(a.w, a.h, a.param, a.caption));
    case Role::CigaretteIcon: return Still(CigaretteIcon(a.w, a.h, a.param));
    case Role::EmoticonButton: return Still(EmoticonButton(a.w, a.h, a.param));
    case Role::PhraseButton: return Still(PhraseButton(a.w, a.h, a.param));
    case Role::Emoticon: return Emoticon(a.w, a.h, a.param, a.frames);
    case Role::DigitSheet: return Still(DigitSheet(a.w, a.h, a.param));
    case Role::BannerSheet: return Still(BannerSheet(a.w, a.h));
    case Role::JadeSheet: return Still(JadeSheet(a.w, a.h));
    case Role::FrameSheet: return Still(FrameSheet(a.w, a.h));
    case Role::TableBackground: return Still(TableBackground(a.w, a.h));
    case Role::WindowSkin: return Still(WindowSkin(a.w, a.h));
    case Role::WindowButton: return Still(WindowButton(a.w, a.h, a.param));
    case Role::WindowIcon: return Still(WindowIcon(a.w, a.h, a.caption));
    case Role::ResultPanel: return Still(ResultPanel(a.w, a.h, a.param, a.caption));
    case Role::Pointer: return Still(Pointer(a.w, a.h));
    case Role::DialogPanel: return Still(DialogPanel(a.w, a.h, a.param, a.caption));
    case Role::MatchPanel: return Still(MatchPanel(a.w, a.h, a.param));
    // Only param is passed; w and h are not used for this role.
    case Role::DesignPicture: return Still(DesignPicture(a.param));
    case Role::OptionCaption: return Still(OptionCaption(a.w, a.h, a.caption));
    case Role::Placeholder: return Still(Placeholder(a.w, a.h, a.id));
    }
    // Reached only for a role value that no case handles.
    throw std::logic_error("unknown role");
}

} // namespace resgen
