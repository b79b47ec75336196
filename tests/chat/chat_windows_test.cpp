// The chat windows: system lines, the phrase lists, the speech bubbles, the
// whisper and the player card.

#include "chat_fixture.h"

#include "chat/huifu_form.h"
#include "chat/seat_handlers.h"
#include "results/player_card.h"
#include "results/result_forms.h"
#include "chat/speak_box.h"

#include <gtest/gtest.h>

using chat_test::ChatTable;

namespace {

// ---- system lines --------------------------------------------------------------

TEST(SystemLine, FillsBoxZeroThenOneThenPushes)
{
    // Two system boxes fill in order. A third line drops the oldest and shifts the other up.
    ChatTable t;
    chat::AddSystemLine(t.c, QStringLiteral("first"));
    EXPECT_EQ(t.Box(0), QStringLiteral("first"));
    EXPECT_EQ(t.Box(1), QString());
    chat::AddSystemLine(t.c, QStringLiteral("second"));
    EXPECT_EQ(t.Box(0), QStringLiteral("first"));
    EXPECT_EQ(t.Box(1), QStringLiteral("second"));
    chat::AddSystemLine(t.c, QStringLiteral("third"));
    EXPECT_EQ(t.Box(0), QStringLiteral("second"));
    EXPECT_EQ(t.Box(1), QStringLiteral("third"));
}

// 60 characters become history lines of 44 and 16, each led by a space. The box takes the first 45
// characters without the space.
TEST(SystemLine, ALongNoticeIsWrappedAt44AndCutAt45)
{
    ChatTable t;
    chat::AddSystemLine(t.c, QString(60, QLatin1Char('n')));
    EXPECT_EQ(t.History(), (QStringList{QStringLiteral(" ") + QString(44, QLatin1Char('n')),
                                        QStringLiteral(" ") + QString(16, QLatin1Char('n'))}));
    EXPECT_EQ(t.Box(0), QString(45, QLatin1Char('n')));
}

TEST(SystemLine, ABlankNoticeIsDropped)
{
    ChatTable t;
    // Whitespace alone reaches neither the history nor the box.
    chat::AddSystemLine(t.c, QStringLiteral("   "));
    EXPECT_TRUE(t.History().isEmpty());
    EXPECT_EQ(t.f.Sysmsg[0]->ListCount(), 0);
}

// ---- the phrase lists ----------------------------------------------------------

TEST(PhraseLists, AreReadOnceFromChatIni)
{
    // The "2.6" format gives list 1 three entries. Indexes passed to QuickPhrase start at 1.
    ChatTable t;
    t.WritePhrases({QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")}, {QStringLiteral("四")},
                   QStringLiteral("2.6"));
    EXPECT_EQ(chat::QuickPhrase(t.c, 1, 3), QStringLiteral("三")); // 2.6 phrases are three
    EXPECT_EQ(chat::QuickPhrase(t.c, 2, 1), QStringLiteral("四"));
    // An index past the end of the list gives an empty string, not an error.
    EXPECT_EQ(chat::QuickPhrase(t.c, 2, 2), QString());
    // Read once: a later change of the file is not seen.
    t.WritePhrases({QStringLiteral("五")}, {});
    // The lists are cached on first use, so the rewrite above has no effect.
    EXPECT_EQ(chat::QuickPhrase(t.c, 1, 1), QStringLiteral("一"));
    // After reading, list 1 is shown in the reply form and list 2 stays hidden.
    EXPECT_TRUE(t.c.huifu->List1->isVisibleTo(t.c.huifu.get()));
    EXPECT_FALSE(t.c.huifu->List2->isVisibleTo(t.c.huifu.get()));
}

TEST(PhraseLists, NoFileGivesEmptyLists)
{
    ChatTable t;
    EXPECT_EQ(chat::QuickPhrase(t.c, 1, 1), QString());
    EXPECT_EQ(t.c.huifu->List1->ListCount(), 0);
    EXPECT_EQ(t.c.huifu->List2->ListCount(), 0);
}

// Under format "2", list 1 has two entries. The key the file lacks becomes an empty entry, so the
// list holds 2 and not 1.
TEST(PhraseLists, AMissingKeyGivesAnEmptyEntry)
{
    ChatTable t;
    t.WritePhrases({QStringLiteral("一")}, {}, QStringLiteral("2"));
    // The lists stay empty until the first QuickPhrase call fills them.
    EXPECT_EQ(t.c.huifu->List1->ListCount(), 0); // not read yet
    EXPECT_EQ(chat::QuickPhrase(t.c, 1, 2), QString());
    EXPECT_EQ(t.c.huifu->List1->ListCount(), 2);
}

// ---- speech bubbles ------------------------------------------------------------

TEST(SpeechBubble, FadesInHoldsAndFadesOut)
{
    ChatTable t;
    chat::CreateSpeakBox(t.c, 1);
    chat::SpeakBoxForm& box = *chat::FindSpeakBox(t.c, 1);
    box.showMe(1, QStringLiteral("快点吧"), 210, 8, 4, 2000);
    box.show(); // as the frame reader shows it
    // A step a frame (about 16 ms), never a timer without pause.
    EXPECT_EQ(box.tmrFadeIn->interval(), 16);
    // Placed beside the seat: 1050 and 3000 twips from the window's corner.
    EXPECT_EQ(box.pos(), t.f.pos() + QPoint(70, 200));
    struct Step {
        int tick;
        int alpha;
    };
    // Ticks add up across steps, so each step runs only the ticks since the one before. Alpha
    // climbs by 8 a tick to 208 at tick 26 and holds through tick 276. It then falls by 4 a tick,
    // from 206 at tick 277 down to 2 at tick 328. At tick 329 the timer stops and the box hides.
    int done = 0;
    for (const Step s : {Step{1, 8}, Step{26, 208}, Step{27, 208}, Step{276, 208}, Step{277, 206}, Step{328, 2},
                         Step{329, 2}}) {
        for (; done < s.tick; ++done)
            box.tmrFadeIn_Timer();
        EXPECT_EQ(box.Alpha(), s.alpha) << s.tick;
        EXPECT_EQ(box.tmrFadeIn->Enabled(), s.tick < 329) << s.tick;
        EXPECT_EQ(box.isVisible(), s.tick < 329) << s.tick;
    }
    // Out of sight, and no longer on the screen at all: a window manager
    // that keeps windows partly on the screen left a strip of it at the
    // table's left edge.
    EXPECT_EQ(box.labPhrase.Caption, QString());
    // Twice the box's width to the left puts the whole box off the screen.
    EXPECT_EQ(box.x(), -2 * box.width());
    EXPECT_FALSE(box.isVisible());
}

TEST(SpeechBubble, ANewPhraseRestartsTheFade)
{
    ChatTable t;
    chat::CreateSpeakBox(t.c, 2);
    chat::SpeakBoxForm& box = *chat::FindSpeakBox(t.c, 2);
    box.showMe(2, QStringLiteral("一"), 210, 8, 4, 2000);
    for (int i = 0; i < 300; ++i)
        box.tmrFadeIn_Timer();
    // This call comes 300 ticks in, during the fade-out. A new phrase resets the fade, so the next
    // tick gives alpha 8 again, as on the first tick.
    box.showMe(2, QStringLiteral("二"), 210, 8, 4, 2000);
    box.tmrFadeIn_Timer();
    EXPECT_EQ(box.Alpha(), 8);
    EXPECT_EQ(box.labPhrase.Caption, QStringLiteral("二"));
}

TEST(SpeechBubble, IsMadeOncePerViewOutOfSight)
{
    ChatTable t;
    chat::CreateSpeakBox(t.c, 2);
    // A second call for the same view does not add a box.
    chat::CreateSpeakBox(t.c, 2);
    ASSERT_EQ(t.c.chat.SpeakBoxes.size(), 1u);
    chat::SpeakBoxForm& box = *chat::FindSpeakBox(t.c, 2);
    EXPECT_EQ(box.size(), QSize(208, 104));
    // The box is created with only 3 pixels of its bottom edge above the screen's top.
    EXPECT_EQ(box.y(), 3 - box.height()); // above the screen
    EXPECT_EQ(box.labPhrase.Caption, QStringLiteral("  "));
    EXPECT_TRUE(box.windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST(SpeechBubble, AlphaOutsideItsRangeChangesNothing)
{
    ChatTable t;
    chat::CreateSpeakBox(t.c, 0);
    chat::SpeakBoxForm& box = *chat::FindSpeakBox(t.c, 0);
    // Valid alphas are accepted. The 256 and -1 calls return false and leave the earlier 100 in
    // place.
    ASSERT_TRUE(chat::SetWindowAlpha(box, 100));
    EXPECT_FALSE(chat::SetWindowAlpha(box, 256));
    EXPECT_FALSE(chat::SetWindowAlpha(box, -1));
    EXPECT_EQ(box.Alpha(), 100);
}

TEST(SpeechBubble, TheShapeLeavesOutTheBackgroundAndTheLastColumn)
{
    // The background is the colour of pixel (0,0). In row 0, pixels 1-2 make the shape, while
    // pixel 4 is dropped as the last column. In row 1, columns 0-3 are kept and column 4 is
    // dropped.
    QImage picture(5, 2, QImage::Format_RGB32);
    picture.fill(0xFF0000FF);
    picture.setPixel(1, 0, 0xFFFFFFFF);
    picture.setPixel(2, 0, 0xFFFFFFFF);
    picture.setPixel(4, 0, 0xFFFFFFFF);
    for (int x = 0; x < 5; ++x)
        picture.setPixel(x, 1, 0xFFFFFFFF);
    const QRegion region = chat::SpeakBoxRegion(picture, picture.pixel(0, 0));
    EXPECT_EQ(region, QRegion(QRect(1, 0, 2, 1)) + QRegion(QRect(0, 1, 4, 1)));
}

TEST(SpeechBubble, EveryPictureHasItsSizeAndABackgroundCorner)
{
    // Views 2 and 3 share one picture size. Each picture's top-left pixel is background and its
    // centre lies inside the shape.
    const QSize sizes[4] = {{174, 92}, {198, 92}, {208, 104}, {208, 104}};
    for (int v = 0; v < 4; ++v) {
        const QImage picture = chat::SpeakBoxPicture(v);
        EXPECT_EQ(picture.size(), sizes[v]);
        const QRegion shape = chat::SpeakBoxRegion(picture, picture.pixel(0, 0));
        EXPECT_FALSE(shape.contains(QPoint(0, 0)));
        EXPECT_TRUE(shape.contains(QPoint(picture.width() / 2, picture.height() / 2)));
    }
}

// ---- the whisper and the player card -------------------------------------------

TEST(Whisper, AnAvatarClickAddressesTheChatBox)
{
    ChatTable t;
    t.f.Chat->SetText(QStringLiteral("hi"));
    // View 2 is 小王, with seat bit 4. The prefix is put in front of whatever was already typed.
    chat::Tou_Click(t.c, 2);
    EXPECT_EQ(t.c.chat.WhisperPrefix, QStringLiteral("你对小王说: "));
    EXPECT_EQ(t.c.chat.WhisperSeat, 4);
    EXPECT_EQ(t.f.Chat->Text(), QStringLiteral("你对小王说: hi"));
    // Another seat replaces the prefix, the typed text stays.
    chat::Tou_Click(t.c, 3);
    EXPECT_EQ(t.f.Chat->Text(), QStringLiteral("你对小李说: hi"));
    EXPECT_EQ(t.c.chat.WhisperSeat, 2);
}

TEST(Whisper, NotForTheOwnSeatAnEmptySeatOrWithoutInput)
{
    ChatTable t;
    t.c.game.UserInfos[1].Nickname.clear();
    // View 0 is the own seat, view 1 has an empty nickname and view 4 is out of range. None of
    // them, nor a click made while input is off, sets a prefix.
    chat::Tou_Click(t.c, 0);
    chat::Tou_Click(t.c, 1);
    chat::Tou_Click(t.c, 4);
    t.c.game.InputEnabled = 0;
    chat::Tou_Click(t.c, 2);
    EXPECT_EQ(t.c.chat.WhisperPrefix, QString());
    EXPECT_EQ(t.f.Chat->Text(), QString());
}

TEST(PlayerCard, ShowsTheSeatsRecordOnce)
{
    ChatTable t;
    state::UserInfo& u = t.c.game.UserInfos[2];
    u.Sex = 1;
    u.CardText = QStringLiteral("上海");
    u.Points = 1234;
    u.MemberLevel = 4;
    u.LoginCount = 10;
    u.DropCount = 1;
    u.WinCount = 6;
    u.LossCount = 3;
    // The nine card fields are filled from the seat's record. Sex 1 shows as 男 and level 4 shows
    // as 黄金会员.
    results::Tou_MouseMove(t.c, 2, 0, 0, 0, 0);
    results::InformationForm& card = *t.c.Information;
    ASSERT_TRUE(card.Visible());
    const QStringList expected = {QStringLiteral("小王"), QStringLiteral("男"), QStringLiteral("上海"),
                                  QStringLiteral("1234"), QStringLiteral("黄金会员"), QStringLiteral("10"),
                                  QStringLiteral("1"), QStringLiteral("6"), QStringLiteral("3")};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(card.Inf[i].Caption, expected[i]) << i;
    // A second seat while the card is up neither moves nor refills it.
    const QPoint at = card.pos();
    results::Tou_MouseMove(t.c, 3, 0, 0, 0, 0);
    EXPECT_EQ(card.Inf[0].Caption, QStringLiteral("小王"));
    EXPECT_EQ(card.pos(), at);
}

TEST(PlayerCard, NothingForAnEmptySeat)
{
    ChatTable t;
    t.c.game.UserInfos[3].Nickname.clear();
    // A seat with no nickname does not open the card.
    results::Tou_MouseMove(t.c, 3, 0, 0, 0, 0);
    EXPECT_FALSE(t.c.Information->Visible());
}

} // namespace
