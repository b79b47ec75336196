// The score sheet the table opens by itself at a hand's end, on a real X
// server: a question the player has open (the exit dialog, the report
// dialog, the notice with its two buttons, the proxy's failure box with its
// OK) stays the topmost window where its buttons are, so the player's click
// reaches it; without a question, or with a window open that asks nothing
// (the chat window, the rules), the sheet comes up on top as before.
#include "xdisplay.h"

#include "chat/talk_form.h"
#include "core/exit_windows.h"
#include "core/proxy.h"
#include "input/main_buttons.h"
#include "results/result_forms.h"
#include "rewards/reward_ticks.h"
#include "services/impeach.h"
#include "support/message_boxes.h"
#include "support/processes.h"
#include "support/table_fixture.h"
#include "window/notice_forms.h"
#include "session/leaving.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace testing_support;

namespace {

struct QuestionCase {
    const char* name;
    // Opens the window as the player (or the server) does; null: none.
    std::function<QWidget*(Client&)> open;
    bool asks = true; // the window asks the player something
};

// The window on top at a point of the screen, as the X server stacks them.
QWidget* TopAt(QPoint global) { return QApplication::topLevelAt(global); }

} // namespace

TEST(ScoreBehindQuestion, AQuestionOpenWhenTheSheetComesStaysOnTopWhereItsButtonsAre)
{
    if (!OnXDisplay())
        GTEST_SKIP() << "Xvfb could not start";
    const std::vector<QuestionCase> cases = {
        {"exit dialog",
         [](Client& c) -> platform::Form* {
             session::OpenExitWindow(c);
             return c.frmExit.get();
         }},
        {"report dialog",
         [](Client& c) -> platform::Form* {
             c.game.ImpeachOffered = -1;
             c.game.ImpeachAllowed = -1;
             c.game.ImpeachFee = 1000;
             services::cmdImpeach_Click(c);
             return c.services.Frmimpeach;
         }},
        {"notice of the server",
         [](Client& c) -> platform::Form* {
             session::ShowOtherExit(c, QStringLiteral("您的金币不够，请更换房间或充值后继续游戏！"));
             return c.frmOtherExit.get();
         }},
        {"proxy's failure box",
         [](Client& c) -> QWidget* {
             // A proxy that never answers, with the table window up.
             c.core.ProxyHost = QStringLiteral("127.0.0.1");
             core::ProxyConnect(c);
             const std::vector<QMessageBox*> boxes = testing_support::ShownMessageBoxes();
             return boxes.empty() ? nullptr : boxes.front();
         }},
        {"chat window",
         [](Client& c) -> platform::Form* {
             input::AnNiu_Click(c, input::AnNiuChat);
             return c.Talk.IfMade();
         },
         false},
        {"rules",
         [](Client& c) -> platform::Form* {
             input::AnNiu_Click(c, input::AnNiuRules);
             return c.FrmRule.IfMade();
         },
         false},
        {"no question", [](Client&) -> platform::Form* { return nullptr; }, false},
    };
    for (const QuestionCase& k : cases) {
        SCOPED_TRACE(k.name);
        TableClient table;
        Client& c = table.c;
        table.f.setGeometry(0, 0, 1024, 768);
        table.f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&table.f));
        QWidget* opened = k.open(c);
        ASSERT_TRUE(opened || !k.asks) << "the question did not open";
        if (opened) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(opened));
        }
        QWidget* question = k.asks ? opened : nullptr;

        // The sheet comes as the reward sequence shows it.
        rewards::ShowScoreWindow(c);
        results::ScoreForm& score = *c.Score;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&score));
        EXPECT_FALSE(score.testAttribute(Qt::WA_ShowWithoutActivating)) << "left shown without activation";

        if (!question) {
            // On top at its middle, and over the window that asks nothing.
            std::vector<QPoint> onTop{score.mapToGlobal(score.rect().center())};
            if (opened) {
                const QRect over = opened->geometry() & score.geometry();
                ASSERT_FALSE(over.isEmpty()) << "the sheet does not reach the window";
                onTop.push_back(over.center());
            }
            for (const QPoint at : onTop)
                EXPECT_TRUE(WaitFor([&] { return TopAt(at) == &score; }, 5000)) << at.x() << "," << at.y();
        } else {
            // Where the question's buttons are, the question is on top; the
            // sheet lies under it.
            const QRect over = question->geometry() & score.geometry();
            ASSERT_FALSE(over.isEmpty()) << "the sheet does not reach the question";
            // Its middle, and where its left button lies.
            const QPoint button = question->mapToGlobal(QPoint(question->width() / 4, question->height() - 30));
            for (const QPoint at : {question->geometry().center(), button})
                EXPECT_TRUE(WaitFor([&] { return TopAt(at) == question; }, 5000)) << at.x() << "," << at.y();
            const QPoint sheetOnly = score.mapToGlobal(QPoint(20, 20));
            EXPECT_EQ(TopAt(sheetOnly), &score);
        }
        score.hide();
        if (opened)
            opened->hide();
        table.f.hide();
    }
}
