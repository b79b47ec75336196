// Qt's own texts in the player's language: the client's message boxes (the
// platform's real dialogs, the box that waits and the one that does not)
// show their button as 确定 once Qt's Chinese translation is loaded. Without
// the translation installed nothing is loaded, the button says OK, and the
// boxes work as before.
#include "platform/dialogs.h"
#include "platform/qt_texts.h"
#include "support/message_boxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The message box shown with `text`, if one is.
QMessageBox* ShownBox(const QString& text)
{
    const std::vector<QMessageBox*> boxes = testing_support::ShownMessageBoxes(text);
    return boxes.empty() ? nullptr : boxes.front();
}

QStringList ButtonTexts(const QMessageBox& box)
{
    QStringList texts;
    for (const QAbstractButton* b : box.buttons())
        texts << b->text();
    return texts;
}

struct QtTextsCase {
    const char* name;
    bool installed; // the translation is where the client looks for it
    QString button;
};

void PrintTo(const QtTextsCase& k, std::ostream* os) { *os << k.name; }

class QtTexts : public ::testing::TestWithParam<QtTextsCase> {};

} // namespace

TEST_P(QtTexts, AMessageBoxShowsItsButtonInTheLoadedLanguage)
{
    const QtTextsCase& k = GetParam();
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    const std::unique_ptr<QTranslator> texts(k.installed ? platform::LoadQtChineseTexts()
                                                         : platform::LoadQtChineseTexts(empty.path()));
    ASSERT_EQ(texts != nullptr, k.installed) << "qt6-translations-l10n is installed by scripts/setup";

    platform::WidgetDialogs dialogs;
    // The box that waits: read and closed by the player's click on its
    // button, from inside its own wait.
    QStringList waitingButtons;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        QMessageBox* box = ShownBox(QStringLiteral("本游戏需从游戏大厅中启动！"));
        if (!box || box->buttons().isEmpty())
            return;
        look.stop();
        waitingButtons = ButtonTexts(*box);
        QTest::mouseClick(box->buttons().first(), Qt::LeftButton);
    });
    look.start();
    dialogs.MsgBox(QStringLiteral("本游戏需从游戏大厅中启动！"), QStringLiteral("警告"), platform::Dialogs::Warning);
    EXPECT_EQ(waitingButtons.join(QLatin1Char('|')).toStdString(), k.button.toStdString());

    // The box that does not wait.
    dialogs.MsgBoxNoWait(QStringLiteral("重连失败，请检查您的网络！"), nullptr);
    const QPointer<QMessageBox> box = ShownBox(QStringLiteral("重连失败，请检查您的网络！"));
    ASSERT_TRUE(box);
    EXPECT_EQ(ButtonTexts(*box).join(QLatin1Char('|')).toStdString(), k.button.toStdString());
    QTest::mouseClick(box->buttons().first(), Qt::LeftButton);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(box.isNull()) << "the button closes the box";
}

INSTANTIATE_TEST_SUITE_P(QtTexts, QtTexts,
                         ::testing::Values(QtTextsCase{"installed", true, QStringLiteral("确定")},
                                           QtTextsCase{"missing", false, QStringLiteral("OK")}),
                         [](const auto& info) { return std::string(info.param.name); });
