#pragma once

#include <cstdint>
#include <optional>

namespace table {

struct TableModel;

// The three columns of a seat's special-kong row.
enum SpecialKongColumn { RedColumn, GreenColumn, WildColumn };

// The column a tile belongs to, or none for the fourth tile of a pong.
std::optional<SpecialKongColumn> ColumnOf(const TableModel& m, int tile);

// Lays a tile into its column of the seat's special-kong row: the image
// comes to the front at the meld size, takes the column's next place (red
// dragons, green dragons and wild tiles side by side from the seat's hand
// origin, each column growing upwards), is recorded in the seat's laid row
// and counted, shows the tile's face and is shown. Every table lays a
// seat's special tiles through this step: the player's as they are played,
// a spectator's in play, and a table drawn from a running hand's snapshot.
// A fifth tile of a column is refused.
void LayIntoColumn(TableModel& m, int view, SpecialKongColumn column, int16_t image, int16_t tile);

// Lays the tile in the seat's kong slot (the first slot of its next meld)
// into its column, when it is a red dragon, green dragon or wild tile: a
// seat's first red or first green dragon is kept in slot 0 as well. False,
// and nothing laid, for any other tile.
bool LayKongSlotTile(TableModel& m, int view, int16_t tile);

// Re-stacks the special-kong row of a side seat after its hand was raised
// (view 1) or lowered (view 3).
void RestackSideRow(TableModel& m, int view);

// Side seats' hands: the left column's lower tiles cover the upper ones, the
// right column's upper tiles lie behind the lower ones.
void StackSideHand(TableModel& m, int view);

// Lays a discarded red dragon, green dragon or wild tile, shown by `image`,
// into the special-kong row of the seat in `view`, as a single-tile kong:
// the image takes the seat's kong slot, and a side seat's hand and row are
// stacked again. The discarder's discard rows do not change.
void LaySpecialDiscard(TableModel& m, int view, int16_t tile, int16_t image);

// The player's table at the draw after such a discard: lays it as above;
// afterwards the table has no last discard to lay.
void PlaceSpecialKongTile(TableModel& m, uint8_t view, int16_t& tile, int16_t& image);

} // namespace table
