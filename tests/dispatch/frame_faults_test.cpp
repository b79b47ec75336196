/*
 * Tests that malformed game frames take the failure path while odd but usable frames pass. Two
 * tables of named cases pair a set-up of hands and table fields with a frame factory.
 * Parameterised tests deliver each frame through TableClient::Deliver and check the dialog text,
 * the lobby restore command and the end of the process. A last test covers a failure inside a
 * table procedure, which ends the client without a message.
 */
#include "app/client.h"
#include "platform/lobby_link.h"
#include "support/table_fixture.h"

#include <functional>
#include <gtest/gtest.h>

using testing_support::DealFrame;
using testing_support::DiscardFrame;
using testing_support::DrawFrame;
using testing_support::FrameBuilder;
using testing_support::OperationFrame;
using testing_support::TableClient;

namespace {

// A named case: a set-up run on the fresh table, then a factory that builds the frame to deliver
// on each run.
struct FaultCase {
    const char* name;
    std::function<void(TableClient&)> setUp;
    std::function<protocol::GameFrame()> frame;
};

void NoSetUp(TableClient&) {}

// Lays the local hand from image 0.
void OwnHand(TableClient& t, std::initializer_list<int> codes) { t.GiveOwnHand(codes, 0); }

// A claimable discard on the table.
void DiscardOnTable(TableClient& t)
{
    // Image 90 holding 0x27 from view 1 is the discard that claims may take.
    t.c.table.LastDiscardImage = 90;
    t.c.table.LastDiscardTile = 0x27;
    t.c.table.LastDiscardView = 1;
}

// The local hand, and a claimable discard on the table.
std::function<void(TableClient&)> HandAndDiscard(std::vector<int> codes)
{
    // The codes are captured by value because the set-up runs long after kFaults is built.
    return [codes](TableClient& t) {
        t.GiveOwnHand(codes, 0);
        DiscardOnTable(t);
    };
}

const FaultCase kFaults[] = {
    {"DealOfFourteen", NoSetUp,
     [] { return DealFrame(14, {0x11, 0x12, 0x13, 0x14, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28}).Frame(); }},
    {"DealtRankZero", NoSetUp, [] { return DealFrame(12, {0x20, 0x12, 0x13, 0x14}).Frame(); }},
    {"DealtRankTen", NoSetUp, [] { return DealFrame(4, {0x8A, 0x12, 0x13, 0x14}).Frame(); }},
    {"DealtHonourRankEight", NoSetUp, [] { return DealFrame(4, {0x11, 0x18, 0x13, 0x14}).Frame(); }},
    {"DealtTwoSuitBits", NoSetUp, [] { return DealFrame(4, {0x11, 0x12, 0x35, 0x14}).Frame(); }},
    {"DealtSuitByteOutOfRange", NoSetUp,
     [] { return DealFrame(4, {0x11, 0x12, 0x13}).Byte(22, 5).Byte(23, 0x12).Frame(); }},
    {"DealIntoFullHands",
     [](TableClient& t) {
         // All four seats already hold 12 tiles, so the deal has no room.
         for (int v = 0; v < 4; ++v)
             t.Player(v).HandCount = 12;
     },
     [] { return DealFrame(4, {0x11, 0x12, 0x13, 0x14}).Frame(); }},
    {"DiscardedRankZero", [](TableClient& t) { t.GiveOtherHand(1, 3, 20); },
     [] { return DiscardFrame(8, 0x40).Frame(); }},
    {"DiscardedHonourRankNine", [](TableClient& t) { t.GiveOtherHand(1, 3, 20); },
     [] { return DiscardFrame(8, 0x19).Frame(); }},
    {"DiscardFromAnEmptyHand", NoSetUp, [] { return DiscardFrame(4, 0x23).Frame(); }},
    {"OwnDrawPastSlot17", [](TableClient& t) { t.Player(0).HandCount = 14; },
     [] { return DrawFrame(1, 0x23).Frame(); }},
    {"OtherDrawPastSlot17", [](TableClient& t) { t.Player(3).HandCount = 14; }, [] { return DrawFrame(2).Frame(); }},
    {"OwnDrawOfNoTile", NoSetUp, [] { return DrawFrame(1, 0x2A).Frame(); }},
    {"PongWithoutAMatchingPair", HandAndDiscard({0x27, 0x11, 0x12}),
     [] { return OperationFrame(1, 8, 0x27, 0x27, 0x27).Frame(); }},
    {"ChowOfRankZero", HandAndDiscard({0x81, 0x82, 0x12}),
     [] { return OperationFrame(1, 4, 0x81, 0x82, 0x80).Frame(); }},
    // The local seat's moves are found in its hand by their tiles, whatever
    // the claim senders left: only tiles the hand does not hold are refused.
    {"ChowOfATileNotInHand",
     [](TableClient& t) {
         OwnHand(t, {0x81, 0x12, 0x13});
         DiscardOnTable(t);
         // ChiChoices offers choices, yet the tiles the hand lacks still refuse the chow.
         t.c.table.ChiChoices = {4, 5, 0, 0, 0, 0};
     },
     [] { return OperationFrame(1, 4, 0x81, 0x82, 0x83).Frame(); }},
    // A chow takes two different tiles of the hand, however many of one it
    // holds; a pong or kong as many of its tile as it names.
    {"ChowNamingOneTileTwice", HandAndDiscard({0x81, 0x81, 0x12}),
     [] { return OperationFrame(1, 4, 0x81, 0x81, 0x82).Frame(); }},
    {"ChowNamingTwiceATileHeldOnce", HandAndDiscard({0x81, 0x12, 0x13}),
     [] { return OperationFrame(1, 4, 0x81, 0x81, 0x82).Frame(); }},
    {"ExposedKongOfTwoTiles", HandAndDiscard({0x81, 0x81, 0x12}),
     [] { return OperationFrame(1, 16, 0x81, 0x81, 0x81).Frame(); }},
    {"ConcealedKongOfThreeTiles",
     [](TableClient& t) {
         OwnHand(t, {0x81, 0x81, 0x81, 0x12});
         // A kong candidate is set, but three held tiles are one short.
         t.c.table.KongCandidates[0] = 4;
     },
     [] { return OperationFrame(1, 32, 0x81, 0x81, 0x81).Frame(); }},
    {"SingleTileKongOfATileNotInHand", [](TableClient& t) { OwnHand(t, {0x16, 0x12, 0x13}); },
     [] { return OperationFrame(1, 64, 0, 0, 0x15).Frame(); }},
    {"SingleTileKongOfNoTile", [](TableClient& t) { t.GiveOtherHand(2, 5, 20); },
     [] { return OperationFrame(4, 64, 0, 0, 0x1A).Frame(); }},
    {"ClaimWithNoDiscardToTake", [](TableClient& t) { t.GiveOtherHand(2, 13, 20); },
     [] { return OperationFrame(4, 8, 0x27, 0x27, 0x27).Frame(); }},
    {"AFifthRedDragonInARow",
     [](TableClient& t) {
         t.GiveOtherHand(1, 5, 20);
         // Four are laid already, so this kong would make a fifth.
         t.Player(1).RedLaid = 4;
     },
     [] { return OperationFrame(8, 64, 0, 0, 0x15).Frame(); }},
    {"OtherSeatsHandOutsideItsSlots",
     [](TableClient& t) {
         // A hand from slot 16 with three tiles runs to slot 18, past 17.
         t.Player(3).HandFirst = 16;
         t.Player(3).HandCount = 3;
     },
     [] { return DiscardFrame(2, 0x23).Frame(); }},
};

class FrameFaults : public testing::TestWithParam<FaultCase> {};

} // namespace

// A frame whose values cannot be used takes the failure path: the message
// with the kind, the lobby restored, the process ended.
TEST_P(FrameFaults, TakeTheFailurePath)
{
    TableClient table;
    GetParam().setUp(table);
    protocol::GameFrame frame = GetParam().frame();
    // The echo byte is set so the test shows the token taken even from a failing frame; the
    // expected text uses the kind byte, frame[3].
    frame[260] = 0x5A;
    table.Deliver(frame);
    EXPECT_EQ(table.t.dialogs.texts, QStringList{QStringLiteral("fail control%1 ").arg(frame[3])});
    EXPECT_EQ(table.t.lobby.commands, std::vector<uint32_t>{platform::LobbyLink::kScRestore});
    EXPECT_TRUE(table.t.process.ended);
    EXPECT_EQ(table.c.core.EchoToken[0], 0x5A);
}

// Case names become test names, so each must be unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(Frames, FrameFaults, testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

const FaultCase kHarmless[] = {
    {"OtherSeatsDrawCarriesNoTile", NoSetUp, [] { return DrawFrame(4, 0).Frame(); }},
    {"PassWithJunkTiles", NoSetUp, [] { return OperationFrame(2, 1, 0xFF, 0x00, 0x9A).Frame(); }},
    {"UnknownOperation", NoSetUp, [] { return OperationFrame(2, 200, 0xFF, 0, 0).Frame(); }},
    {"WinOfAnotherSeat", NoSetUp, [] { return OperationFrame(2, 128).Frame(); }},
    {"DealOfNothingWithJunk", NoSetUp, [] { return DealFrame(2, {0xFF, 0x00}).Frame(); }},
    {"OwnDiscardWithAnEmptyHand", NoSetUp, [] { return DiscardFrame(1, 0x23).Frame(); }},
    {"SeatBitsNoSeatHas", NoSetUp, [] { return DrawFrame(0x0F).Frame(); }},
    {"WatchedDiscardOfNoTile", [](TableClient& t) { t.c.game.WatchMode = true; },
     [] { return DiscardFrame(8, 0).Frame(); }},
};

class HarmlessFrames : public testing::TestWithParam<FaultCase> {};

} // namespace

TEST_P(HarmlessFrames, GoThroughWithoutFailing)
{
    TableClient table;
    GetParam().setUp(table);
    table.Deliver(GetParam().frame());
    EXPECT_TRUE(table.t.dialogs.texts.isEmpty());
    EXPECT_FALSE(table.t.process.ended);
}

INSTANTIATE_TEST_SUITE_P(Frames, HarmlessFrames, testing::ValuesIn(kHarmless),
                         [](const auto& info) { return std::string(info.param.name); });

// A failure inside a table procedure after its work has begun ends the
// client without a message, as that procedure's own handling does.
TEST(TableFailure, EndsWithoutAMessage)
{
    TableClient table;
    table.GiveOtherHand(1, 3, 20);
    // The hand of three fills slots 4 to 6; 0 as the third argument discards the drawn tile in
    // slot 6, whose image 500 has no image.
    table.Player(1).Slots[6].Image = 500; // no such tile image
    table.Deliver(DiscardFrame(8, 0x23, 0));
    // No dialog text appears, yet the lobby is restored and the process ends.
    EXPECT_TRUE(table.t.dialogs.texts.isEmpty());
    EXPECT_EQ(table.t.lobby.commands, std::vector<uint32_t>{platform::LobbyLink::kScRestore});
    EXPECT_TRUE(table.t.process.ended);
}
