// The two hands of the tests that watch the score sheet come on an X screen.
// Hand 1: the robot banker at seat 1 lets 5D go, the robot at seat 2 wins on
// it; the player at seat 0 has nothing to claim. Hand 2: the robots at seats
// 1, 2 and 3 discard a west, a north and a south wind that nobody can claim
// before the player at seat 0 draws and is prompted.
#pragma once

#include <QFile>
#include <QString>

namespace testing_support {

inline constexpr char kSheetHandsPreset[] = R"(hand
banker 1
dice 2 2 5 6
seat 0 4B 5B 6B 7B 8B 9B 2C 3C 7C 8C N W S
seat 1 5D 1B 1B 2B 3B 9B 9B 1C 4C 5C 6C 9C E 2D
seat 2 1B 2B 3B 4C 5C 6C 7D 8D 9D E E 4D 6D
seat 3 2C 3C 7C 8C 9C 1D 2D 3D S S W N Wd
indicator Wd
turn 1 discard 5D
claim 2 win 5D
claims scripted

hand
banker 1
dice 3 3 4 4
seat 0 1B 2B 3B 4C 5C 6C 7D 8D 9D E E 5B 9B
seat 1 W 1C 1C 2C 3C 7C 8C 9C 2D 3D 4D 6B 7B 8B
seat 2 N 1D 1D 2D 3D 4D 5D 6D 7B 8B 9B 3C 3C
seat 3 S 2C 3C 4C 5C 6C 7C 8C 9C 4B 5B 6B 1D
indicator Wd
draws 6C 6D 2B
turn 1 discard W
turn 2 discard N
turn 3 discard S
claims scripted
)";

// Writes the two hands to `path` as the table server's preset file; false
// when the file could not be written whole.
inline bool WriteSheetHandsPreset(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(kSheetHandsPreset) == static_cast<qint64>(sizeof kSheetHandsPreset - 1);
}

} // namespace testing_support
