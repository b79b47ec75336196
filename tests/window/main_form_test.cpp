// The table window built under the offscreen platform: a hand dealt into it
// shows in the members of its controls.
#include "window/main_form.h"

#include "session/table_reset.h"
#include "support/test_client.h"
#include "table/tiles.h"

#include <gtest/gtest.h>

using namespace table;
using testing_support::TestClient;

// Each control is looked up by its designer name, and each control array reports its element count
// together with the name and index carried by its last element.
TEST(MainForm, ControlsCarryTheirNames)
{
    TestClient t;
    window::MainForm& f = *t.client.MainForm;
    EXPECT_EQ(f.objectName(), QStringLiteral("MainForm"));
    EXPECT_EQ(f.pic1->objectName(), QStringLiteral("pic1"));
    // The tile images form one array of 136, so the last valid index is 135.
    EXPECT_EQ(f.MJ_Image.Count(), 136);
    EXPECT_EQ(f.MJ_Image[135].Name, QStringLiteral("MJ_Image"));
    EXPECT_EQ(f.MJ_Image[135].Index, 135);
    EXPECT_EQ(f.Operation.Count(), 5);
    EXPECT_EQ(f.Chi.Count(), 6);
    EXPECT_EQ(f.Gang.Count(), 5);
    EXPECT_EQ(f.Speak.Count(), 3);
    EXPECT_EQ(f.AnNiu.Count(), 9);
    EXPECT_EQ(f.Sysmsg[1]->objectName(), QStringLiteral("Sysmsg"));
    EXPECT_EQ(f.ZhiNan.Name, QStringLiteral("ZhiNan"));
    EXPECT_EQ(f.TimerBong->interval(), 50);
    EXPECT_EQ(f.findChild<platform::TextBox*>(QStringLiteral("Chat")), f.Chat);
}

TEST(MainForm, DealtHandShowsOnTheTileImages)
{
    TestClient t;
    Client& c = t.client;
    // The three resets clear tiles, display and player state before dealing, so the slots and
    // images written below start from a known layout.
    session::ClearTableTiles(c);
    session::ResetTableDisplay(c);
    session::ResetPlayerState(c);
    PlayerRecord& p = c.game.Players[0];
    const int16_t hand[] = {0x81, 0x15, 0x47, 0x22, 0x11};
    for (int i = 0; i < 5; ++i) {
        // The checks below read slots 4 to 8, so this test relies on HandFirst being 4 after the
        // resets.
        TileSlot& s = p.Slots[static_cast<std::size_t>(p.HandFirst + i)];
        s = {1, hand[i], static_cast<int16_t>(i)};
        // Each image sits 48 units right of the previous one from the hand origin, so image 2
        // starts at HandX + 96.
        c.MainForm->MJ_Image[i].Move(static_cast<float>(p.HandX + 48 * i), p.HandY, 48, 78);
    }
    p.HandCount = 5;
    // ArrangeHand reorders the five dealt slots; the expected order differs from the dealt one
    // only in its first two codes.
    ArrangeHand(c.Table(), 0, 5);

    auto& img = c.MainForm->MJ_Image;
    const int16_t want[] = {0x15, 0x81, 0x47, 0x22, 0x11};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(p.Slots[static_cast<std::size_t>(4 + i)].TileCode, want[i]);
        EXPECT_TRUE(img[i].Visible);
        // A picture id is 201 plus the tile's picture index for seat 4.
        EXPECT_EQ(img[i].PictureId(), 201 + TilePicIndex(4, want[i]));
        // With a 48 pitch this expects HandX to be 19, so image 3 is at 19 + 144 = 163.
        EXPECT_FLOAT_EQ(img[i].Left, 19.0f + 48 * i);
        EXPECT_FLOAT_EQ(img[i].Top, 564.0f);
    }
    // The wall images the hand did not take stay hidden, laid out as wall.
    EXPECT_FALSE(img[10].Visible);
    // The 36 width belongs to the wall layout, not the 48 width used for hand images.
    EXPECT_EQ(img[10].Width, 36);
}
