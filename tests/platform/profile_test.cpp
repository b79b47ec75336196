// Several keys of one section written in one go end the file exactly as one
// write per key does.
#include "platform/profile.h"
#include "support/file_probes.h"
#include "support/full_file_system.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

namespace profile = platform::profile;

namespace {

using Pairs = QList<std::pair<QByteArray, QByteArray>>;

// One parameter set: the bytes the file starts with, the section, and the pairs in the order they
// are written, once per key and once as a batch.
struct BatchCase {
    const char* name;
    QByteArray before; // the file's bytes first; empty: no file
    QByteArray section;
    Pairs pairs;
};
// Lets gtest print a case by its name alone instead of by its raw bytes.
void PrintTo(const BatchCase& c, std::ostream* os) { *os << c.name; }

// A missing file and one that cannot be opened both give empty bytes, so the two are not told
// apart here.
QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Empty bytes write nothing, so a case whose `before` is empty starts with no file at all, as
// new_file does.
void Put(const QString& path, const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    QFile f(path);
    // An ASSERT in this helper ends only Put; the calling test goes on with the failure recorded.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class WriteStringsCase : public testing::TestWithParam<BatchCase> {};

// Both files start from the same bytes; one gets a WriteString per key, the other a single
// WriteStrings, and their bytes must match.
TEST_P(WriteStringsCase, EndsAsOneWritePerKey)
{
    QTemporaryDir dir;
    const QString one = dir.filePath(QStringLiteral("one.ini"));
    const QString batch = dir.filePath(QStringLiteral("batch.ini"));
    Put(one, GetParam().before);
    Put(batch, GetParam().before);
    // The per-key writes stop the test at the first one that reports false.
    for (const auto& [key, value] : GetParam().pairs)
        ASSERT_TRUE(profile::WriteString(GetParam().section, key, value, one));
    ASSERT_TRUE(profile::WriteStrings(GetParam().section, GetParam().pairs, batch));
    EXPECT_EQ(Bytes(batch), Bytes(one));
    // Two files that both ended empty or missing would compare equal, so emptiness is checked on
    // its own.
    EXPECT_FALSE(Bytes(batch).isEmpty());
}

// Each case is judged only against the per-key writes: a section named with spaces, a key
// differing only in case, a key given twice, mixed or missing line ends, and keys or values
// holding line breaks or a section header.
INSTANTIATE_TEST_SUITE_P(
    Profile, WriteStringsCase,
    testing::Values(
        BatchCase{"new_file", {}, "juNum:1", {{"name( 0 )", "a"}, {"count( 0 )", "2"}, {"count( 0 )( 0 )", "   x"}}},
        BatchCase{"section_between_others",
                  "; head\r\n[a]\r\nk=1\r\n\r\n\r\n[s]\r\nold=1\r\n\r\n[b]\r\nk=2\r\n",
                  " s ",
                  {{"new", "1"}, {"OLD", "2"}, {"second", ""}}},
        BatchCase{"same_key_twice", "[s]\r\nk=0\r\n", "s", {{"k", "1"}, {"other", "x"}, {"k", "2"}}},
        BatchCase{"file_without_line_ends", "[s]\nk=0\n[t]\r\nu=1", "t", {{"u", "2"}, {"v", "3"}}},
        BatchCase{"line_break_in_a_value",
                  "[s]\r\nk=0\r\n",
                  "s",
                  {{"a", "1\n[s]\r\nb=evil\n"}, {"b", "2"}, {"c", "x\r"}, {"d", "\n"}}},
        BatchCase{"line_break_in_a_key", {}, "s", {{"a\nb", "1"}, {"b", "2"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty list reports true and makes no file.
TEST(Profile, NoPairsLeaveTheFileAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.ini"));
    EXPECT_TRUE(profile::WriteStrings("s", {}, path));
    EXPECT_FALSE(QFile::exists(path));
}

// The folder "missing" does not exist, so the write fails and leaves no file.
TEST(Profile, AFileThatCannotBeWrittenReportsFalse)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing/p.ini"));
    EXPECT_FALSE(profile::WriteStrings("s", {{"k", "v"}}, path));
    EXPECT_FALSE(QFile::exists(path));
}

// A backslash before the file name still reaches dir/p.ini, and the bytes show the layout written:
// the header, then key=value lines in the given order, each ended by \r\n.
TEST(Profile, BackslashPathsReachTheSameFile)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("\\p.ini");
    ASSERT_TRUE(profile::WriteStrings("s", {{"k", "v"}, {"j", "w"}}, path));
    EXPECT_EQ(Bytes(dir.filePath(QStringLiteral("p.ini"))), QByteArray("[s]\r\nk=v\r\nj=w\r\n"));
}

// On a full disk every kind of write fails and says so, and the file keeps
// the bytes it had: nothing empty or short is put in its place, and no
// temporary file is left behind.
TEST(Profile, AFullDiskKeepsTheOldFileAndReportsFalse)
{
    // The file is put in place before the disk is filled, so each write below meets existing bytes
    // it must keep.
    testing_support::RunOnFullDisk([](testing_support::FullDisk& disk) {
        const QString path = disk.FilePath(QStringLiteral("p.ini"));
        const QByteArray before("[s]\r\nk=old\r\n");
        Put(path, before);
        disk.Fill();
        EXPECT_FALSE(profile::WriteString("s", QByteArray("k"), QByteArray("new"), path));
        EXPECT_FALSE(profile::WriteString("s", QByteArray("j"), QByteArray(20000, 'v'), path)); // past the write buffer
        EXPECT_FALSE(profile::WriteString("s", QByteArray("k"), std::nullopt, path));
        EXPECT_FALSE(profile::WriteStrings("s", {{"k", "new"}, {"j", "w"}}, path));
        // Space is freed again before the checks, so the file can be read back and listed.
        disk.Free();
        EXPECT_EQ(Bytes(path), before);
        EXPECT_EQ(disk.Files(), QStringList{QStringLiteral("p.ini")});
    });
}

// A FIFO or a symbolic link where an INI file should be: no call waits on
// the FIFO, none reads or writes through the link; reads give the default,
// writes fail and leave both as they were.
struct SpecialFileCase {
    const char* name;
    bool fifo; // else a link to a file outside the folder
    std::function<bool(const QString& path)> call; // true when the call did what a regular file allows
};
void PrintTo(const SpecialFileCase& c, std::ostream* os) { *os << c.name; }

class SpecialFile : public testing::TestWithParam<SpecialFileCase> {};

// The target lies in a second folder with known bytes; path is made a FIFO or a link to it, then
// the call runs under a check that reports a wait on the FIFO.
TEST_P(SpecialFile, IsNeitherWaitedOnNorFollowed)
{
    QTemporaryDir dir, outside;
    const QString path = dir.filePath(QStringLiteral("info.zq"));
    const QString target = outside.filePath(QStringLiteral("target.ini"));
    const QByteArray outsideBytes("[s]\r\nk=outside\r\n");
    Put(target, outsideBytes);
    if (GetParam().fifo)
        ASSERT_TRUE(testing_support::MakeFifo(path));
    else
        ASSERT_TRUE(testing_support::MakeLink(target, path));
    // Starts true, so the EXPECT_FALSE below passes only if the call ran and reported false.
    bool did = true;
    EXPECT_TRUE(testing_support::ReturnsWithoutFifoHelp({path}, [&] { did = GetParam().call(path); }))
        << "the call waited on the FIFO";
    EXPECT_FALSE(did);
    EXPECT_EQ(Bytes(target), outsideBytes);
    const QFileInfo after(path);
    // A link is still a link and a FIFO did not become one: nothing took the path's place.
    EXPECT_EQ(after.isSymLink(), !GetParam().fifo);
    // Only info.zq is in the folder, so no temporary or side file is left next to it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("info.zq")});
}

// The fallback gives back 7, the length of "default", with "default" in the buffer; any other
// answer means something was read through the path.
bool ReadsAValue(const QString& path)
{
    char buffer[64];
    return profile::GetString("s", "k", "default", buffer, sizeof buffer, path) != 7 ||
           QByteArray(buffer) != "default";
}
bool Writes(const QString& path) { return profile::WriteString("s", QByteArray("k"), QByteArray("new"), path); }
bool DeletesAKey(const QString& path) { return profile::WriteString("s", QByteArray("k"), std::nullopt, path); }
bool DeletesASection(const QString& path) { return profile::WriteString("s", std::nullopt, QByteArray(), path); }
bool WritesSeveral(const QString& path) { return profile::WriteStrings("s", {{"k", "new"}, {"j", "w"}}, path); }
bool ReadsOnceAndWrites(const QString& path)
{
    // By short-circuit, the write is tried only when the read was Refused and Get fell back to the
    // default.
    profile::Snapshot snapshot = profile::Snapshot::Read(path, 1 << 20);
    return snapshot.state() != profile::Snapshot::State::Refused || snapshot.Get("s", "k", "default") != "default" ||
           snapshot.WriteStrings("s", {{"k", "new"}});
}

// The file was missing when it was read, and the FIFO or link came before
// the write: the write still takes only a regular file's place.
bool WritesWhatCameAfterTheRead(const QString& path)
{
    // encodeName gives the path in the local 8-bit form that std::rename takes.
    const QByteArray here = QFile::encodeName(path);
    const QByteArray aside = here + ".aside";
    // A failed rename counts as true, so a case whose setup did not happen fails instead of
    // passing.
    if (std::rename(here.constData(), aside.constData()) != 0)
        return true;
    profile::Snapshot snapshot = profile::Snapshot::Read(path, 1 << 20);
    if (std::rename(aside.constData(), here.constData()) != 0)
        return true;
    // Read saw no file, so its state must be Missing; the write then meets the FIFO or link put
    // back after the read.
    return snapshot.state() != profile::Snapshot::State::Missing || snapshot.WriteStrings("s", {{"k", "new"}});
}

// Each of the six calls runs against both a FIFO and a link, and the two after-read cases cover a
// special file that appears between the read and the write.
INSTANTIATE_TEST_SUITE_P(
    Profile, SpecialFile,
    testing::Values(SpecialFileCase{"fifo_read", true, ReadsAValue}, SpecialFileCase{"fifo_write", true, Writes},
                    SpecialFileCase{"fifo_delete_key", true, DeletesAKey},
                    SpecialFileCase{"fifo_delete_section", true, DeletesASection},
                    SpecialFileCase{"fifo_write_several", true, WritesSeveral},
                    SpecialFileCase{"fifo_snapshot", true, ReadsOnceAndWrites},
                    SpecialFileCase{"link_read", false, ReadsAValue}, SpecialFileCase{"link_write", false, Writes},
                    SpecialFileCase{"link_delete_key", false, DeletesAKey},
                    SpecialFileCase{"link_delete_section", false, DeletesASection},
                    SpecialFileCase{"link_write_several", false, WritesSeveral},
                    SpecialFileCase{"link_snapshot", false, ReadsOnceAndWrites},
                    SpecialFileCase{"fifo_after_the_read", true, WritesWhatCameAfterTheRead},
                    SpecialFileCase{"link_after_the_read", false, WritesWhatCameAfterTheRead}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
