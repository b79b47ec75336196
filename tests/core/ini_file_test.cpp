/*
 * Tests classIniFile, which reads, writes and deletes single keys of an INI file given by path,
 * and IniFileSnapshot, which answers key lookups from a file read once. The fixture points
 * classIniFile at test.ini in a temporary folder and inspects or writes its raw bytes with QFile.
 * The expectations: lines end in CRLF, section and key names ignore case and surrounding spaces,
 * values longer than 1023 are cut, non-ASCII names and values are stored as GBK, and a file that
 * cannot be written fails with no error and reads back empty.
 */
#include "core/ini_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using core::classIniFile;

namespace {

struct IniFixture : ::testing::Test {
    QTemporaryDir dir;
    classIniFile ini;
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The class gets a backslash path while Path uses a forward slash; the raw reads and
        // writes expect both to reach the same file.
        ini.setINIFileName(dir.path() + QStringLiteral("\\test.ini"));
    }
    QString Path() const { return dir.path() + QStringLiteral("/test.ini"); }
    void WriteRaw(const QByteArray& content)
    {
        QFile f(Path());
        // An ASSERT in a void helper ends only the helper, not the test.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QByteArray ReadRaw()
    {
        QFile f(Path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(IniFixture, MissingFileSectionOrKeyReadsEmpty)
{
    EXPECT_EQ(ini.GetIniKey(QStringLiteral("s"), QStringLiteral("k")), QString());
    // Reading a missing file must not create it.
    EXPECT_FALSE(QFile::exists(Path()));
    // After this write the file and section exist, so the two reads below test a missing key and a
    // missing section on their own.
    ini.WriteIniKey(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_EQ(ini.GetIniKey(QStringLiteral("s"), QStringLiteral("other")), QString());
    EXPECT_EQ(ini.GetIniKey(QStringLiteral("other"), QStringLiteral("k")), QString());
}

TEST_F(IniFixture, WriteCreatesFileAndReadsBack)
{
    ini.WriteIniKey(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("abc"));
    EXPECT_EQ(ini.GetIniKey(QStringLiteral("s"), QStringLiteral("k")), QStringLiteral("abc"));
    EXPECT_EQ(ReadRaw(), QByteArray("[s]\r\nk=abc\r\n"));
}

TEST_F(IniFixture, OverwriteAndNewKeysStayInTheirSection)
{
    ini.WriteIniKey(QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("1"));
    ini.WriteIniKey(QStringLiteral("b"), QStringLiteral("y"), QStringLiteral("2"));
    ini.WriteIniKey(QStringLiteral("a"), QStringLiteral("z"), QStringLiteral("3"));
    // Writing A/X updates the existing line of x in [a] and takes the new spelling X; the new key
    // z was added at the end of [a], before [b].
    ini.WriteIniKey(QStringLiteral("A"), QStringLiteral("X"), QStringLiteral("4")); // names ignore case
    EXPECT_EQ(ReadRaw(), QByteArray("[a]\r\nX=4\r\nz=3\r\n[b]\r\ny=2\r\n"));
    EXPECT_EQ(ini.GetIniKey(QStringLiteral("b"), QStringLiteral("Y")), QStringLiteral("2"));
}

TEST_F(IniFixture, ValueLongerThan1023BytesIsCut)
{
    const QString longValue(1500, QLatin1Char('q'));
    ini.WriteIniKey(QStringLiteral("s"), QStringLiteral("k"), longValue);
    // 1500 characters are stored as the first 1023, and both readers return the same cut value.
    EXPECT_EQ(ini.GetIniKey(QStringLiteral("s"), QStringLiteral("k")), longValue.left(1023));
    EXPECT_EQ(core::IniFileSnapshot(Path(), 1 << 20).GetIniKey(QStringLiteral("s"), QStringLiteral("k")),
              longValue.left(1023));
}

struct ReadCase {
    const char* name;
    const char* line;
    const char* expected;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class IniReadTest : public IniFixture, public ::testing::WithParamInterface<ReadCase> {};

// The same value key by key and from the file read once.
TEST_P(IniReadTest, ValueAsStored)
{
    // The row's line sits in a section written as "[ sec ]" after a comment line, and a later
    // [next] holds k=other, so a lookup that ran past the section would return "other".
    WriteRaw(QByteArray("; comment\r\n[ sec ]\r\n") + GetParam().line + "\r\n[next]\r\nk=other\r\n");
    EXPECT_EQ(ini.GetIniKey(QStringLiteral("sec"), QStringLiteral("k")), QString::fromUtf8(GetParam().expected));
    // The snapshot is asked with "SEC " and " k", so its names must ignore case and surrounding
    // spaces too.
    EXPECT_EQ(core::IniFileSnapshot(Path(), 1 << 20).GetIniKey(QStringLiteral("SEC "), QStringLiteral(" k")),
              QString::fromUtf8(GetParam().expected));
}

// Among the rows, a lone quote stays part of the value, an empty value reads as empty like a
// missing key, and of two keys of one name the first wins.
INSTANTIATE_TEST_SUITE_P(
    Ini, IniReadTest,
    ::testing::Values(ReadCase{"plain", "k=abc", "abc"}, ReadCase{"spaces_around", "  k  =   abc   ", "abc"},
                      // Quotes go; leading spaces inside them are trimmed,
                      // trailing ones stay.
                      ReadCase{"quoted", "k=\"  abc  \"", "abc  "}, ReadCase{"single_quoted", "k='x y'", "x y"},
                      ReadCase{"unbalanced_quote", "k=\"abc", "\"abc"}, ReadCase{"empty", "k=", ""},
                      ReadCase{"key_case", "K=upper", "upper"},
                      ReadCase{"gbk", "k=\xD6\xD0\xCE\xC4", "中文"},
                      ReadCase{"equals_in_value", "k=a=b", "a=b"},
                      ReadCase{"first_of_two_keys", "k=first\r\nK=second", "first"},
                      // Only the first section of a name is looked in.
                      ReadCase{"later_section_of_the_name", "j=1\r\n[SEC]\r\nk=late", ""},
                      ReadCase{"comment_is_no_key", ";k=no", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IniFixture, GbkNamesAndValuesRoundTrip)
{
    ini.WriteIniKey(QStringLiteral("用户"), QStringLiteral("张三"), QStringLiteral("下注100"));
    EXPECT_EQ(ini.GetIniKey(QStringLiteral("用户"), QStringLiteral("张三")), QStringLiteral("下注100"));
    // The section name must reach the file as GBK bytes, not UTF-8.
    EXPECT_TRUE(ReadRaw().contains(QByteArray("[\xD3\xC3\xBB\xA7]")));
}

TEST_F(IniFixture, DeleteKeyAndSection)
{
    ini.WriteIniKey(QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("1"));
    ini.WriteIniKey(QStringLiteral("a"), QStringLiteral("y"), QStringLiteral("2"));
    ini.WriteIniKey(QStringLiteral("b"), QStringLiteral("z"), QStringLiteral("3"));

    ini.DelIniKey(QStringLiteral("a"), QStringLiteral("x"));
    EXPECT_EQ(ini.GetIniKey(QStringLiteral("a"), QStringLiteral("x")), QString());
    EXPECT_EQ(ini.GetIniKey(QStringLiteral("a"), QStringLiteral("y")), QStringLiteral("2"));

    ini.DelIniSec(QStringLiteral("a"));
    EXPECT_EQ(ini.GetIniKey(QStringLiteral("a"), QStringLiteral("y")), QString());
    EXPECT_EQ(ini.GetIniKey(QStringLiteral("b"), QStringLiteral("z")), QStringLiteral("3"));
    // Deleting section a removes its header with all its keys, leaving only [b].
    EXPECT_EQ(ReadRaw(), QByteArray("[b]\r\nz=3\r\n"));

    // Deleting what is not there changes nothing and creates no file.
    ini.setINIFileName(dir.path() + QStringLiteral("\\absent.ini"));
    ini.DelIniKey(QStringLiteral("a"), QStringLiteral("x"));
    ini.DelIniSec(QStringLiteral("a"));
    EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/absent.ini")));
}

TEST_F(IniFixture, UnwritableFileFailsSilently)
{
    // The folder does not exist, so the write cannot create the file and the read then finds
    // nothing.
    ini.setINIFileName(dir.path() + QStringLiteral("\\no\\such\\folder\\x.ini"));
    ini.WriteIniKey(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_EQ(ini.GetIniKey(QStringLiteral("s"), QStringLiteral("k")), QString());
}

TEST(IniJoinPath, ExactlyOneBackslash)
{
    const QString want = QStringLiteral("C:\\game\\chat.ini");
    // Doubled backslashes on both sides of the join collapse to one, and one is added when neither
    // side has it.
    EXPECT_EQ(classIniFile::JoinPath(QStringLiteral("C:\\game\\\\"), QStringLiteral("\\\\chat.ini")), want);
    EXPECT_EQ(classIniFile::JoinPath(QStringLiteral("C:\\game"), QStringLiteral("chat.ini")), want);
}
