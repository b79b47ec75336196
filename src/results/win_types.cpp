/*
 * Builds the lines that explain one seat's result in a score list, reading only the low byte of
 * each settlement row. Row 0 picks the heading: server-sent text for type 8, a fixed text plus the
 * list's fan figure for a listed type, or nothing otherwise. Rows 1-10 each add a line when their
 * count is above zero. AddWinTypeLines appends the built lines, in order, to the list's box.
 */
#include "results/win_types.h"

#include "results/context.h"
#include "results/result_forms.h"

#include <stdexcept>

namespace results {
namespace {

// Type 8 takes its heading from WinText instead of the table below.
constexpr int kWinTextType = 8;
constexpr int kPlainWin = 1;

// The text of a win type, without the fan figure; empty when the type names
// no win. Type 8 is the server's own text.
QString WinTypeText(int t)
{
    // Unlisted types, 0 and 24 among them, give an empty string and so no heading line.
    switch (t) {
    case 1: return QStringLiteral("   屁胡：   ");
    case 2: return QStringLiteral("   碰碰胡： ");
    case 3: return QStringLiteral("   清一色： ");
    case 4: return QStringLiteral("   风一色： ");
    case 5: return QStringLiteral("   将一色： ");
    case 6: return QStringLiteral("   清一色碰碰胡： ");
    case 7: return QStringLiteral("   风一色碰碰胡： ");
    case 9: return QStringLiteral("   将一色碰碰胡： ");
    case 17: return QStringLiteral("   杠开：   ");
    case 18: return QStringLiteral("   杠开碰碰胡： ");
    case 19: return QStringLiteral("   杠开清一色： ");
    case 20: return QStringLiteral("   杠开风一色： ");
    case 21: return QStringLiteral("   杠开将一色： ");
    case 22: return QStringLiteral("   杠开清一色碰碰胡：");
    case 23: return QStringLiteral("   杠开风一色碰碰胡：");
    case 25: return QStringLiteral("   杠开将一色碰碰胡：");
    case 33: return QStringLiteral("   海捞：   ");
    case 34: return QStringLiteral("   海捞碰碰胡：");
    case 35: return QStringLiteral("   海捞清一色：");
    case 36: return QStringLiteral("   海捞风一色：");
    case 37: return QStringLiteral("   海捞将一色：");
    case 38: return QStringLiteral("   海捞清一色碰碰胡：");
    case 39: return QStringLiteral("   海捞风一色碰碰胡：");
    case 41: return QStringLiteral("   海捞将一色碰碰胡：");
    case 49: return QStringLiteral("   全求人： ");
    case 50: return QStringLiteral("   全求人碰碰胡：");
    case 51: return QStringLiteral("   全求人清一色：");
    case 52: return QStringLiteral("   全求人风一色：");
    case 53: return QStringLiteral("   全求人将一色：");
    case 54: return QStringLiteral("   全求人清一色碰碰胡：");
    case 55: return QStringLiteral("   全求人风一色碰碰胡：");
    case 57: return QStringLiteral("   全求人将一色碰碰胡：");
    case 64: return QStringLiteral("   抢杠：");
    case 65: return QStringLiteral("   抢杠屁胡：");
    case 66: return QStringLiteral("   抢杠碰碰胡：");
    case 67: return QStringLiteral("   抢杠清一色：");
    case 68: return QStringLiteral("   抢杠风一色：");
    case 69: return QStringLiteral("   抢杠将一色：");
    case 70: return QStringLiteral("   抢杠清一色碰碰胡：");
    case 71: return QStringLiteral("   抢杠风一色碰碰胡：");
    case 73: return QStringLiteral("   抢杠将一色碰碰胡：");
    default: return QString();
    }
}

// The high byte is ignored. For example, 0x0203 reads as 3.
int LowByte(int16_t row) { return row & 0xFF; }

} // namespace

QStringList WinTypeLines(const WinTypeInput& in, int list, int seat)
{
    // The check comes before the list and seat index FanValues and HandResult.
    if (list < 0 || list > 3 || seat < 0 || seat > 3)
        throw std::out_of_range("score list or seat outside 0-3");
    const auto& rows = in.HandResult[static_cast<std::size_t>(seat)];
    QStringList lines;

    const int t = LowByte(rows[0]);
    if (t == kWinTextType) {
        // The server's text is used as it stands, with no fan figure, followed by an empty spacer
        // line.
        lines << in.WinText << QString();
    } else if (const QString text = WinTypeText(t); !text.isEmpty()) {
        // The fan figure comes from the list's view, not from the seat being explained.
        lines << text + QString::number(in.FanValues[static_cast<std::size_t>(list)]) << QString();
    }

    // countLine appends the count and the fan unit. flagLine below appends fixed text only.
    const auto countLine = [&lines](int n, const QString& text) {
        if (n > 0)
            lines << text + QString::number(n) + QStringLiteral(" 番");
    };
    const auto flagLine = [&lines](int n, const QString& text) {
        if (n > 0)
            lines << text;
    };
    // Row 1 packs two counts into nibbles. For example, a low byte of 0x21 gives 1 for the first
    // line and 2 for the second.
    countLine(LowByte(rows[1]) & 0x0F, QStringLiteral("   红中杠： "));
    countLine(LowByte(rows[1]) >> 4, QStringLiteral("   发财杠： "));
    countLine(LowByte(rows[2]), QStringLiteral("   赖子杠： "));
    countLine(LowByte(rows[3]), QStringLiteral("   明杠：   "));
    countLine(LowByte(rows[4]), QStringLiteral("   暗杠：   "));
    flagLine(LowByte(rows[5]), QStringLiteral("   硬胡：   1 番"));
    if (LowByte(rows[6]) > 0) {
        // A WinnerView outside 0-3, such as -1 for no winner, gives the bare line, as does a
        // winner whose type is not the plain win.
        const bool plainWin = in.WinnerView >= 0 && in.WinnerView <= 3 &&
                              LowByte(in.HandResult[static_cast<std::size_t>(in.WinnerView)][0]) == kPlainWin;
        lines << (plainWin ? QStringLiteral("   点炮：   1 番") : QStringLiteral("   点炮"));
    }
    countLine(LowByte(rows[7]), QStringLiteral("   开口：   "));
    flagLine(LowByte(rows[8]), QStringLiteral("   包胡"));
    flagLine(LowByte(rows[9]), QStringLiteral("   庄家：   1 番"));
    flagLine(LowByte(rows[10]), QStringLiteral("   自摸：   1 番"));
    return lines;
}

void AddWinTypeLines(Context& c, const WinTypeInput& in, int list, int seat)
{
    const QStringList lines = WinTypeLines(in, list, seat);
    // The target box is the score form's State entry at the list's index.
    platform::ListBox& box = *c.Score->State[static_cast<std::size_t>(list)];
    for (const QString& line : lines)
        box.AddItem(line);
}

} // namespace results
