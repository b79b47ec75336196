// Text from outside goes into the log with its control characters escaped.
#include "platform/log_text.h"

#include <gtest/gtest.h>

TEST(LogText, EscapesControlCharactersAndKeepsEveryOtherCharacter)
{
    const struct {
        QString text;
        QByteArray logged;
    } cases[] = {
        {QStringLiteral("http://h/m.xml"), "http://h/m.xml"},
        {QStringLiteral("比赛 m.xml"), "比赛 m.xml"},
        {QStringLiteral("a\tb\r\nc"), "a\\x09b\\x0d\\x0ac"},
        {QStringLiteral("\x1b[2J\x1b]0;title\x07"), "\\x1b[2J\\x1b]0;title\\x07"},
        {QString(QChar(0)) + QStringLiteral("x"), "\\x00x"},
        {QStringLiteral("\x1f ~"), "\\x1f ~"},                  // the last of C0, then none
        {QStringLiteral("del\x7f"), "del\\x7f"},
        {QString(QChar(0x9B)) + QStringLiteral("31m") + QChar(0x85), "\\u009b31m\\u0085"},
        {QString(QChar(0x80)) + QChar(0x9F), "\\u0080\\u009f"}, // the first and last of C1
        {QStringLiteral("C:\\dir\\x1b"), "C:\\\\dir\\\\x1b"}, // a backslash cannot pass for an escape
        {QString(QChar(0xA0)), "\xC2\xA0"},                  // no control character
        // What breaks a line or turns round what follows for a reader that
        // honours it.
        {QStringLiteral("a") + QChar(0x2028) + QStringLiteral("b") + QChar(0x2029), "a\\u2028b\\u2029"},
        {QStringLiteral("abc") + QChar(0x202E) + QStringLiteral("fed") + QChar(0x202C), "abc\\u202efed\\u202c"},
        {QStringLiteral("x") + QChar(0xFEFF) + QStringLiteral("y"), "x\\ufeffy"},
        {QString(QChar(0x061C)) + QChar(0x200E) + QChar(0x200F) + QChar(0x202A) + QChar(0x2066) + QChar(0x2069),
         "\\u061c\\u200e\\u200f\\u202a\\u2066\\u2069"},
        // Their neighbours, and the joiner that emoji need, pass.
        {QString(QChar(0x2027)) + QChar(0x202F) + QChar(0x200D) + QChar(0x2065) + QChar(0x206A) + QChar(0xFEFE),
         (QString(QChar(0x2027)) + QChar(0x202F) + QChar(0x200D) + QChar(0x2065) + QChar(0x206A) + QChar(0xFEFE))
             .toUtf8()},
        {QString(), ""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.logged.toStdString());
        EXPECT_EQ(platform::LogText(k.text), k.logged);
        if (!k.text.contains(QChar(0))) {
            EXPECT_EQ(platform::LogText(k.text.toUtf8().constData()), k.logged);
        }
    }
}

TEST(LogText, BytesThatAreNotUtf8BecomeReplacementCharacters)
{
    EXPECT_EQ(platform::LogText("a\xFF\x1b"), "a\xEF\xBF\xBD\\x1b");
}

// A long text is cut before it is escaped, and the log says how many bytes
// were left out.
TEST(LogTextCut, KeepsTheFirstCharactersAndCountsTheBytesLeftOut)
{
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character of two UTF-16 units
    const struct {
        const char* name;
        QString text;
        qsizetype limit;
        QByteArray logged;
    } cases[] = {
        {"shorter", QStringLiteral("ab"), 3, "ab"},
        {"as long as the limit", QStringLiteral("abc"), 3, "abc"},
        {"longer", QStringLiteral("abcdef"), 3, "abc\xE2\x80\xA6 (3 more bytes)"},
        {"one byte left out", QStringLiteral("abcd"), 3, "abc\xE2\x80\xA6 (1 more byte)"},
        {"characters of three bytes", QStringLiteral("比赛比赛"), 1, "比\xE2\x80\xA6 (9 more bytes)"},
        {"the last character of two bytes and the first of three", QStringLiteral("a") + QChar(0x07FF) + QChar(0x0800),
         1, "a\xE2\x80\xA6 (5 more bytes)"},
        {"control characters escaped after the cut", QStringLiteral("\n\n\n"), 2, "\\x0a\\x0a\xE2\x80\xA6 (1 more byte)"},
        {"a pair of surrogates is not split", QStringLiteral("a") + smile + smile, 2, "a\xE2\x80\xA6 (8 more bytes)"},
        {"a pair of surrogates kept whole", QStringLiteral("a") + smile + smile, 3,
         "a\xF0\x9F\x98\x80\xE2\x80\xA6 (4 more bytes)"},
        {"an unpaired surrogate left out", QStringLiteral("ab") + QChar(0xD800), 2, "ab\xE2\x80\xA6 (1 more byte)"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(platform::LogTextCut(k.text, k.limit), k.logged);
    }
}

TEST(LogTextCut, BoundsTheLogOfAnyText)
{
    // 5 MB of control characters, each escaped to four bytes.
    const QString text(5'000'000, QChar(0x1b));
    const QByteArray logged = platform::LogTextCut(text, 500);
    EXPECT_EQ(logged, QByteArray("\\x1b").repeated(500) + "\xE2\x80\xA6 (4999500 more bytes)");
}

TEST(LogTextCut, CountsUtf8AsTheTextWouldBeWritten)
{
    const QString mixed = QStringLiteral("a\xE9比") + QString::fromUtf8("\xF0\x9F\x98\x80") + QChar(0xDC00) +
                          QChar(0xD800) + QStringLiteral("z");
    EXPECT_EQ(platform::Utf8Size(mixed), mixed.toUtf8().size());
    EXPECT_EQ(platform::Utf8Size(QString()), 0);
}
