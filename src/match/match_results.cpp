/*
 * Keeps the ranking board's texts as a layer drawn over a picture box and prints one ranking page
 * onto it. Print only queues a text in Lines and Paint draws every queued text on each repaint, so
 * a page is Cls, then Prints, then one Refresh. DrawSortList works out the page from `first`,
 * prints the header and up to ten rows, and its Context overload first attaches the layer to
 * Pic_sortDetail.
 */
#include "match/match_results.h"

#include "match/context.h"
#include "match/match.h"
#include "window/main_form.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

namespace match {

QFont SortBoardFont(int pointSize)
{
    QFont font(QStringLiteral("宋体"));
    // The family list gives fallbacks, so Chinese glyphs still render where the first family is
    // not installed.
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("WenQuanYi Zen Hei")});
    font.setPointSize(pointSize);
    return font;
}

void PrintLayer::AttachTo(platform::PictureBox& box)
{
    // Adding only when the layer is not already on this box avoids adding it twice; the Move runs
    // on every call so the layer follows the box's current size.
    if (Surface() != &box) {
        box.Add(this);
        ZOrder(1);
    }
    Move(0, 0, static_cast<float>(box.width()), static_cast<float>(box.height()));
}

void PrintLayer::Cls()
{
    Lines.clear();
    Refresh();
}

void PrintLayer::Print(float x, float y, const QString& text, uint32_t color, int pointSize)
{
    Lines.push_back(PrintedText{x, y, text, color, pointSize});
}

double PrintLayer::TextHeight(int pointSize) { return QFontMetricsF(SortBoardFont(pointSize)).height(); }

void PrintLayer::Paint(QPainter& painter) const
{
    for (const PrintedText& t : Lines) {
        const QFont font = SortBoardFont(t.pointSize);
        painter.setFont(font);
        painter.setPen(platform::ColorFromBgr(static_cast<int32_t>(t.color)));
        // drawText places text by its baseline, so adding the ascent makes y the top of the text,
        // as PrintedText says.
        painter.drawText(QPointF(Left + t.x, Top + t.y + QFontMetricsF(font).ascent()), t.text);
    }
}

bool DrawSortList(const MatchState& m, PrintLayer& pic, const std::vector<SortEntry>& rows, QString& current,
                  QString& pages, QString& label, int16_t& first)
{
    const int u = rows.empty() ? 0 : static_cast<int>(rows.size()) - 1;
    if (u <= 0) {
        pic.Cls();
        return false;
    }
    // For example, u = 25 gives 2 + 1 = 3 pages, and lastPageFirst = 21.
    const int pageCount = u / 10 + (u % 10 != 0 ? 1 : 0);
    pages = QString::number(pageCount);
    // Rows of other players may lie past place 32767: the page is worked out
    // in full and handed back only as far as 16 bits hold it.
    const int lastPageFirst = (pageCount - 1) * 10 + 1;
    int from = first;
    if (from >= u)
        from = lastPageFirst;
    // A place that does not start a page (1, 11, 21, …) jumps to the last page: first = 5 or first
    // = 25 with u = 25 both become 21.
    if ((from - 1) % 10 != 0)
        from = lastPageFirst;
    first = static_cast<int16_t>(std::min(from, 32767));
    const int page = (from - 1) / 10 + 1;
    current = QString::number(page);
    label = current + QLatin1Char('/') + pages;
    const bool result = pageCount > 1;

    pic.Cls();
    double h = PrintLayer::TextHeight(12);
    const float x0 = m.SortLeft;
    const float x1 = x0 + static_cast<float>(m.SortColumnWidths[0]);
    const float x2 = x1 + static_cast<float>(m.SortColumnWidths[1]);
    // The header is centred in the first row band; each data row i sits in band i + 1, 3 pixels
    // lower.
    const float headerY = static_cast<float>(m.SortTop + (m.SortRowHeight - h) / 2);
    pic.Print(x0, headerY, QStringLiteral("名次"), m.SortHeaderColor, 12);
    pic.Print(x1, headerY, QStringLiteral("昵称"), m.SortHeaderColor, 12);
    pic.Print(x2, headerY, QStringLiteral("积分"), m.SortHeaderColor, 12);
    h = PrintLayer::TextHeight(11);
    for (int i = 0; i <= 9; ++i) {
        const int p = from + i;
        if (p > u)
            break; // a first place at or past the last row prints no further
        // Places 1-3 take colours 0-2; every other place takes colour 3.
        const uint32_t color = p >= 1 && p <= 3 ? m.SortPlaceColors[static_cast<std::size_t>(p - 1)] : m.SortPlaceColors[3];
        const float y = static_cast<float>(m.SortTop + (i + 1) * m.SortRowHeight + (m.SortRowHeight - h) / 2 + 3);
        const SortEntry& row = rows[static_cast<std::size_t>(p)];
        pic.Print(x0, y, QString::number(p), color, 11);
        pic.Print(x1, y, row.nickname, color, 11);
        pic.Print(x2, y, QString::number(row.points), color, 11);
        if (p == u)
            break;
    }
    pic.Refresh();
    return result;
}

bool DrawSortList(Context& c, const std::vector<SortEntry>& rows, QString& current, QString& pages, QString& label,
                  int16_t& first)
{
    // The layer is attached before drawing so it covers the panel at its present size.
    c.match.SortPrint.AttachTo(*c.MainForm->Pic_sortDetail);
    return DrawSortList(c.match, c.match.SortPrint, rows, current, pages, label, first);
}

} // namespace match
