#pragma once

#include <cstdint>

// Helpers of the table snapshot that draws a running hand from scratch for
// a spectator who joins it.
struct GameState;

namespace autoplay {

struct Context;

// Sorts the first `count` tile codes in place: dots, characters, bamboo,
// honours, each by rising rank.
void SortTiles(int16_t* tiles, uint8_t count);

// Shows the indicator tile face up on tile image `image`, on top of the
// stack at the wall tail, sized and turned for that side of the wall.
void ShowSnapshotPiZiTile(Context& c, int16_t& image);

// Lays every seat's discards so far face down into its discard rows, the
// images taken as TakeSnapshotImage gives them; stops when the snapshot's
// images run out. The last discard laid becomes the table's last discard,
// in the view it was laid for.
void SnapshotLayWall(Context& c);

// How many tiles the running hand has drawn from the wall's tail, by the
// snapshot's tail figure (135 less those draws), at most all it took.
int SnapshotTailDraws(const GameState& g);

// The wall image the snapshot lays its next tile on, counted as taken. The
// images are those the player's table took for the same tiles: one from the
// wall's head for every draw from the head, and the places of the draws
// from the tail, from where the tail began, for as many tiles as the hand
// drew there. `fromTail` says the tile may take a tail place while any is
// left (a hand tile, the indicator, a discard); the exposed tiles of a seat
// always take the head's, one after the other.
int16_t TakeSnapshotImage(Context& c, bool fromTail);

} // namespace autoplay
