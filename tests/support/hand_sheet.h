#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <ostream>

namespace testing_support {

// A hand's score sheet: the four names over the columns and the eight lists
// of the score window, or the section of the hand in the archive (which also
// holds the avatar numbers and the columns' colours).
struct HandSheet {
    std::array<QString, 4> names;
    std::array<QString, 4> pictures;
    std::array<QStringList, 8> lists;
    std::array<QString, 4> colours;
    bool operator==(const HandSheet&) const = default;
};

void PrintTo(const HandSheet& s, std::ostream* os);

// The section of hand `hand` in the bytes of a hand archive (GBK, CR LF
// lines), its values as the file holds them; an archive without it gives an
// empty sheet.
HandSheet ArchivedSheet(const QByteArray& file, int hand = 1);

// The names of the archive's sections, in the file's order, each as often
// as the file holds it.
QStringList ArchivedSections(const QByteArray& file);

// The sheet with the logging prop plug-in's result for the local seat where
// the sheet puts it: its lines ("使用道具", "+30金币") at the foot of its
// column, and 30 coins more in its final score.
HandSheet WithPropResult(HandSheet s);

} // namespace testing_support
