#pragma once
// Buying more forest, one chunk at a time on either side: the price rule, the purchase itself (plain
// functions the tests call) and the two buttons that float beside the edges of the open world.
#include "base/MathTypes.h"

#include <cstdint>

namespace Process {

struct TreeGameState;

enum class ChunkSide : uint8_t { West, East };

// The price of the next chunk: (west + east − 1) × the chunk cost, a quarter with the second level of
// the cheaper-expansion evolution, else a half with the first.
int32_t ChunkPrice(const TreeGameState& state);

// The most chunks a side of the forest is bought to: its edge stays a tenth of the saved range inside
// the farthest point a save holds (Path::kLargestCoordinate), leaving room for what grows and walks
// beyond the edge, so that nothing the game places can lie where its save would be refused.
int32_t MostChunksPerSide(const TreeGameState& state);

// Buys up to `maxCount` chunks on the side, each at its own price, while the balance covers the next
// one and the side holds fewer than MostChunksPerSide; records the spending, moves the habitats that
// reached the old edge to the new one. On the mountain level the chunk that reaches the steep slopes
// (the third west, the second east) brings a notice, once per user. Returns how many were bought.
int32_t BuyChunks(TreeGameState& state, ChunkSide side, int32_t maxCount);

// Where a side's purchase window stands (screen pixels) and whether it is drawn: beside the edge of the
// open world, a little above the ground there, kept 100 units from the view's top and bottom. The west
// window stays clear of the column of panel buttons at the bottom left: over it, it rises above it.
struct ChunkButtonPlace {
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    bool shown = false;
};
ChunkButtonPlace PlaceChunkButton(const TreeGameState& state, ChunkSide side, vec2 edgeOnScreen);

// The two purchase windows of the frame. Sets `pointerOverGui` from their hover.
void ShowChunkPurchase(TreeGameState& state);

} // namespace Process
