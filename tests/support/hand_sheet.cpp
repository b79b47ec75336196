/*
 * Reads a hand archive held as bytes and builds a HandSheet to compare with the one a test
 * expects. Lines splits the file on LF and drops any trailing CR. ArchivedSections keeps the
 * bracketed lines. ArchivedSheet gathers the GBK-decoded key=value pairs of one "[juNum:N]"
 * section into a hash, then looks up the sheet's fixed keys there. WithPropResult edits an
 * expected sheet, and PrintTo lets gtest show sheets in failure messages.
 */
#include "support/hand_sheet.h"

#include "platform/gbk.h"

#include <QHash>
#include <QRegularExpression>

namespace testing_support {

// Each name is printed with its picture in parentheses, then every list joined by " | ", then the
// colours.
void PrintTo(const HandSheet& s, std::ostream* os)
{
    for (std::size_t i = 0; i < s.names.size(); ++i)
        *os << "\n  name " << i << ": " << s.names[i].toStdString() << " (" << s.pictures[i].toStdString() << ")";
    for (std::size_t j = 0; j < s.lists.size(); ++j)
        *os << "\n  list " << j << ": " << s.lists[j].join(QStringLiteral(" | ")).toStdString();
    for (std::size_t k = 0; k < s.colours.size(); ++k)
        *os << "\n  colour " << k << ": " << s.colours[k].toStdString();
}

namespace {

// The lines of an archive, without their line ends.
QList<QByteArray> Lines(const QByteArray& file)
{
    QList<QByteArray> out;
    for (QByteArray line : file.split('\n')) {
        // Chopping the CR makes CR LF and LF files give the same lines; a final line end leaves
        // one empty last line, which no caller matches.
        if (line.endsWith('\r'))
            line.chop(1);
        out << line;
    }
    return out;
}

} // namespace

QStringList ArchivedSections(const QByteArray& file)
{
    QStringList out;
    for (const QByteArray& line : Lines(file))
        if (line.startsWith('[') && line.endsWith(']'))
            out << platform::gbk::Decode(line.mid(1, line.size() - 2));
    return out;
}

HandSheet ArchivedSheet(const QByteArray& file, int hand)
{
    // For hand 2 this is "[juNum:2]"; the section name is compared as raw bytes, not decoded.
    const QByteArray header = "[juNum:" + QByteArray::number(hand) + ']';
    QHash<QString, QString> keys;
    bool inside = false;
    for (const QByteArray& line : Lines(file)) {
        if (line.startsWith('[')) {
            // Every bracketed line resets the flag, so only the lines up to the next section
            // count; a repeated header adds its keys again, and the later value replaces the
            // earlier in the hash.
            inside = line == header;
            continue;
        }
        // Keys split at the first '=', so a value may hold '='; eq > 0 skips lines without '=' or
        // with an empty key.
        const qsizetype eq = line.indexOf('=');
        if (inside && eq > 0)
            keys.insert(platform::gbk::Decode(line.left(eq)), platform::gbk::Decode(line.mid(eq + 1)));
    }
    HandSheet s;
    for (int i = 0; i < 4; ++i) {
        // A missing key gives an empty string, which is why an archive without the section yields
        // an empty sheet.
        s.names[static_cast<std::size_t>(i)] = keys.value(QStringLiteral("name( %1 )").arg(i));
        s.pictures[static_cast<std::size_t>(i)] = keys.value(QStringLiteral("PicIndex( %1 )").arg(i));
        s.colours[static_cast<std::size_t>(i)] = keys.value(QStringLiteral("count( %1 ) ForeColor").arg(i));
    }
    for (int j = 0; j < 8; ++j) {
        // "count( j )" holds the list's length: with "count( 2 )=3" the keys "count( 2 )( 0 )" to
        // "count( 2 )( 2 )" are read; a missing or non-numeric count gives 0 and an empty list.
        const int count = keys.value(QStringLiteral("count( %1 )").arg(j)).toInt();
        for (int k = 0; k < count; ++k)
            s.lists[static_cast<std::size_t>(j)] << keys.value(QStringLiteral("count( %1 )( %2 )").arg(j).arg(k));
    }
    return s;
}

HandSheet WithPropResult(HandSheet s)
{
    s.lists[0] << QString() << QStringLiteral("使用道具") << QStringLiteral("+30金币") << QString();
    static const QRegularExpression kFinal(QStringLiteral("^最终分：(-?\\d+)金币$"));
    QStringList& final = s.lists[4];
    // value(0) is empty on an empty list, so the score changes only when the first line matches:
    // "-10" becomes "20".
    if (const auto m = kFinal.match(final.value(0)); m.hasMatch())
        final[0] = QStringLiteral("最终分：%1金币").arg(m.captured(1).toInt() + 30);
    return s;
}

} // namespace testing_support
