// The right seat's special-kong row at the table's right edge: four red
// dragons, four green dragons and four wild tiles, laid as the server
// reports them, stand clear of the customer-service and report buttons
// there, on the full-size and the small table, at the player's own table, at
// a watched one and in a table snapshot.
#include "table_fixture.h"

#include "session/startup.h"
#include "session/table_reset.h"
#include "protocol/operations.h"
#include "support/case_name.h"
#include "support/frame_builder.h"
#include "window/layout.h"
#include "window/main_form.h"

#include <QRectF>
#include <gtest/gtest.h>
#include <vector>

using namespace testing_support;
using dispatch_test::Table;

namespace {

constexpr int kRed = 0x15;
constexpr int kGreen = 0x16;
constexpr int kWild = 0x25;
const std::initializer_list<int> kKongDealt{0x11, 0x12, 0x13, 0x14, 0x21, 0x22, 0x23, 0x24, 0x81, 0x82, 0x83, 0x84};

struct RowCase {
    const char* name;
    float scale;
    bool watch;
    bool snapshot; // laid by the seat frame of a table snapshot, not as played
};
void PrintTo(const RowCase& k, std::ostream* os) { *os << k.name; }

class RightKongRow : public testing::TestWithParam<RowCase> {};

// The seat bit of a view, the local player (or the watched one) at seat 0.
int Bit(int view) { return 1 << ((4 - view) & 3); }

QRectF RectOf(const platform::GraphicControl& c) { return QRectF(c.Left, c.Top, c.Width, c.Height); }

TEST_P(RightKongRow, StandsClearOfTheButtonsAtTheRightEdge)
{
    const RowCase& k = GetParam();
    Table t;
    Client& c = t.client;
    window::MainForm& f = *c.MainForm;
    c.game.ScaleX = c.game.ScaleY = k.scale;
    session::SizeWindow(c, k.scale < 1.0f ? QSize(800, 600) : QSize(1024, 768));
    window::LayoutTableControls(c);
    window::LayoutPlayControls(c);
    c.game.WatchMode = k.watch;
    for (int v = 0; v < 4; ++v)
        c.game.Players[static_cast<std::size_t>(v)].SeatBit = static_cast<uint8_t>(Bit(v));
    session::ClearTableTiles(c);
    session::ResetTableDisplay(c);
    session::ResetPlayerState(c);
    c.table.WallHead = 0;
    c.table.WallTail = 134;
    const std::vector<int> row{kRed, kRed, kRed, kRed, kGreen, kGreen, kGreen, kGreen, kWild, kWild, kWild, kWild};
    if (k.snapshot) {
        t.Deliver(dispatch_test::HeaderFrame(Bit(0), 3, 5, kWild, 0x24));
        t.Deliver(dispatch_test::SeatFrame(Bit(3), 0, 30, 5, row, {}));
        ASSERT_FALSE(t.Failed()) << k.name;
    } else {
        t.Deliver(DealFrame(12, kKongDealt));
        c.table.WildTile = kWild;
        for (int tile : row) {
            t.Deliver(OperationFrame(Bit(3), protocol::OpSpecialKong, 0, 0, tile));
            t.Deliver(DrawFrame(Bit(3)));
            ASSERT_FALSE(t.process.ended) << k.name;
        }
    }
    const table::PlayerRecord& p = c.game.Players[3];
    ASSERT_EQ(p.RedLaid, 4) << k.name;
    ASSERT_EQ(p.GreenLaid, 4) << k.name;
    ASSERT_EQ(p.WildLaid, 4) << k.name;

    const QRectF service = RectOf(f.ImgGm);
    const QRectF report = RectOf(f.cmdImpeach);
    ASSERT_GT(service.width(), 0);
    ASSERT_GT(report.width(), 0);
    for (int entry = 0; entry < 12; ++entry) {
        const platform::Image& tile = f.MJ_Image[c.game.LaidTileImages[3][static_cast<std::size_t>(entry)]];
        EXPECT_TRUE(tile.Visible) << k.name << ", entry " << entry;
        EXPECT_FALSE(RectOf(tile).intersects(service)) << k.name << ", entry " << entry << " under 客服";
        EXPECT_FALSE(RectOf(tile).intersects(report)) << k.name << ", entry " << entry << " under 举报";
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, RightKongRow,
                         testing::Values(RowCase{"full-size table", 1.0f, false, false},
                                         RowCase{"small table", 0.78125f, false, false},
                                         RowCase{"full-size watched table", 1.0f, true, false},
                                         RowCase{"small watched table", 0.78125f, true, false},
                                         RowCase{"full-size table snapshot", 1.0f, true, true},
                                         RowCase{"small table snapshot", 0.78125f, true, true}),
                         testing_support::CaseName{});

} // namespace
