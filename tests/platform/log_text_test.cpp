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
