// The false-win notice and the rules window: their text, hiding by a click
// anywhere on them, and rule.ini decoded whole whatever its bytes.
#include "window/notice_forms.h"

#include "platform/gbk.h"
#include "support/test_client.h"
#include "window/main_form.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Events are processed after the click so that any hide the click queues takes effect before the
// caller checks visibility.
void ClickAt(QWidget& w, QPoint at)
{
    QTest::mouseClick(&w, Qt::LeftButton, {}, at);
    QApplication::processEvents();
}

// Clicks aimed at a painted control land at the centre of its paint rectangle.
QPoint CentreOf(const platform::GraphicControl& control) { return control.PaintRect().center().toPoint(); }

// ---- the false-win notice ----

TEST(FalseWinNotice, ShowsItsTextOnItsBanner)
{
    TestClient t;
    window::ZhahuForm& z = *t.client.frmZhahu;
    z.show(); // the background is made when the window first shows
    // The form takes its fixed size from its background picture.
    EXPECT_EQ(z.size(), QSize(348, 63));
    EXPECT_EQ(z.BackPicture.resourceId, window::kZhahuBackground);
    EXPECT_EQ(z.Label1.Caption, QStringLiteral("当前番数不够！不能胡牌！"));
    EXPECT_EQ(z.Label1.ForeColor, 0x00FFFF);
    EXPECT_EQ(z.Label1.PaintRect(), QRectF(76, 24, 204, 16));
    EXPECT_EQ(z.Image1.PictureId(), window::kZhahuClose);
    EXPECT_EQ(z.Image1.PaintRect(), QRectF(332, 0, 16, 16));
}

TEST(FalseWinNotice, AClickAnywhereHidesItAndClearsItsFlag)
{
    // The probe client is used only to read where the controls sit; each place then gets a fresh
    // client so one hidden form cannot affect the next check.
    TestClient probe;
    const window::ZhahuForm& shape = *probe.client.frmZhahu;
    const std::vector<std::pair<const char*, QPoint>> places = {
        {"banner", QPoint(20, 50)},
        {"text", CentreOf(shape.Label1)},
        {"close picture", CentreOf(shape.Image1)},
    };
    for (const auto& [name, at] : places) {
        TestClient t;
        window::ZhahuForm& z = *t.client.frmZhahu;
        // Starting from -1 shows that the click itself sets the flag to 0.
        t.client.game.ZhahuShown = -1;
        z.Show();
        QApplication::processEvents();
        ClickAt(z, at);
        EXPECT_FALSE(z.isVisible()) << name;
        EXPECT_EQ(t.client.game.ZhahuShown, 0) << name;
    }
}

// ---- the rules window ----

struct Rules : TestClient {
    // Serving as the program folder, the temporary directory lets each test write its own
    // rule.ini, and it is removed along with the fixture.
    QTemporaryDir dir;
    window::RuleForm& f = *client.FrmRule;

    Rules()
    {
        client.core.AppPath = dir.path();
        // A fixed main-form geometry makes the expected centred position of the rules window
        // predictable.
        client.MainForm->setGeometry(100, 40, 1024, 768);
    }
    void Write(const QByteArray& bytes)
    {
        QFile file(dir.filePath(QStringLiteral("rule.ini")));
        // An ASSERT failing inside this void member returns from Write only, while the test still
        // records the failure.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    void Open()
    {
        // Events are processed so that showing and positioning finish before the checks run.
        window::ShowRules(client);
        QApplication::processEvents();
    }
};

TEST(RulesWindow, ShowsTheFileDecodedWhole)
{
    const QString fffd(QChar(0xFFFD));
    const QByteArray rules = platform::gbk::Encode(QStringLiteral("一、胡牌\r\n二、杠牌\n"));
    // Twenty thousand two-byte characters plus three ASCII bytes give 40003 bytes, more than
    // 32767, so the whole file must be read and not only a short prefix.
    const QByteArray big = platform::gbk::Encode(QStringLiteral("长")).repeated(20000) + "end";
    struct Case {
        const char* name;
        QByteArray bytes;
        QString text;
    };
    // Each malformed case expects one replacement character for the bad sequence, and the bytes
    // that follow, such as a line break, are kept.
    const std::vector<Case> cases = {
        {"GBK text ending in a line break", rules, QStringLiteral("一、胡牌\r\n二、杠牌\n")},
        {"empty file", QByteArray(), QString()},
        {"lead byte cut off at the end", QByteArray("ab\xD6", 3), QStringLiteral("ab") + fffd},
        {"only a lead byte", QByteArray("\xB9", 1), fffd},
        {"lead byte before a line break", QByteArray("\xD6\nx", 3), fffd + QStringLiteral("\nx")},
        {"pair the code page lacks", QByteArray("\xA2\xA0z", 3), fffd + QStringLiteral("z")},
        {"bytes that lead nothing", QByteArray("\x80" "a\xFF", 3), fffd + QStringLiteral("a") + fffd},
        {"longer than 32767 bytes", big, QStringLiteral("长").repeated(20000) + QStringLiteral("end")},
    };
    for (const Case& c : cases) {
        // A fresh fixture is built for each case because the window keeps the text from its first
        // read.
        Rules t;
        t.Write(c.bytes);
        t.Open();
        // With a readable file the title changes from the design title to this one.
        EXPECT_EQ(t.f.Label1.Caption, QStringLiteral("Kavelin规则")) << c.name;
        EXPECT_EQ(t.f.LblInfo.Caption, c.text) << c.name;
    }
}

TEST(RulesWindow, WithoutTheFileItIsEmptyUnderItsDesignTitle)
{
    Rules t;
    t.Open();
    EXPECT_TRUE(t.f.isVisible());
    EXPECT_EQ(t.f.Label1.Caption, QStringLiteral("规则"));
    EXPECT_TRUE(t.f.LblInfo.Caption.isEmpty());
}

TEST(RulesWindow, ReadsTheFileOnceAndOpensCentredOverTheTable)
{
    Rules t;
    t.Write("first");
    t.Open();
    // With a 1024-wide frame at x 100, the left edge is 100 + (1024 - 337) / 2 = 443 under integer
    // division.
    EXPECT_EQ(t.f.size(), QSize(337, 534));
    EXPECT_EQ(t.f.BackPicture.resourceId, window::kRuleBackground);
    const QRect main = t.client.MainForm->frameGeometry();
    EXPECT_EQ(t.f.pos(), QPoint(main.left() + (main.width() - 337) / 2, main.top() + (main.height() - 534) / 2));
    // The rewritten file is not read again: the second Open shows the window with the first text.
    t.Write("second");
    t.Open();
    EXPECT_TRUE(t.f.isVisible());
    EXPECT_EQ(t.f.LblInfo.Caption, QStringLiteral("first"));
}

TEST(RulesWindow, AClickOnTheTextOrTheWindowHidesIt)
{
    for (const bool onText : {true, false}) {
        Rules t;
        t.Write("rules");
        t.Open();
        // A point near the top-left corner is outside the label, so it tests a click on the window
        // itself.
        ClickAt(t.f, onText ? CentreOf(t.f.LblInfo) : QPoint(5, 5));
        EXPECT_FALSE(t.f.isVisible()) << onText;
    }
}

TEST(RulesWindow, TheRulesThatComeWithTheProgramShowWholeInTheirLabel)
{
    // The rule text that ships with the program is read as UTF-8 and must match what the window
    // decodes from the rule.ini in the program folder.
    QFile source(QStringLiteral(MJ_RULE_SOURCE));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(source.readAll());
    ASSERT_FALSE(text.isEmpty());

    TestClient t;
    t.client.core.AppPath = QStringLiteral(MJ_PROGRAM_FOLDER);
    window::ShowRules(t.client);
    QApplication::processEvents();
    window::RuleForm& f = *t.client.FrmRule;
    EXPECT_EQ(f.Label1.Caption, QStringLiteral("Kavelin规则"));
    EXPECT_EQ(f.LblInfo.Caption, text);
    // The label neither scrolls nor grows: every line must fit its height.
    QFont font = f.font();
    font.setPointSizeF(f.LblInfo.FontSize);
    const QFontMetrics metrics(font, &f);
    // The very tall box leaves only the label width to limit the text, so the result is the height
    // the wrapped text needs.
    const QRect needed = metrics.boundingRect(QRect(0, 0, static_cast<int>(f.LblInfo.Width), 100000),
                                              Qt::AlignTop | Qt::TextWordWrap, text);
    EXPECT_LE(needed.height(), static_cast<int>(f.LblInfo.Height));
}

} // namespace
