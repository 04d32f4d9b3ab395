#pragma once
// Buying more forest, one chunk at a time on either side: the price rule, the purchase itself (plain
// functions the tests call) and the two buttons that float beside the edges of the open world.
#include <cstdint>

namespace Process {

struct TreeGameState;

enum class ChunkSide : uint8_t { West, East };

// The price of the next chunk: (west + east − 1) × the chunk cost, a quarter with the second level of
// the cheaper-expansion evolution, else a half with the first.
int32_t ChunkPrice(const TreeGameState& state);

// Buys up to `maxCount` chunks on the side, each at its own price, while the balance covers the next
// one; records the spending, moves the habitats that reached the old edge to the new one. On the
// mountain level the chunk that reaches the steep slopes (the third west, the second east) brings a
// notice, once per user. Returns how many were bought.
int32_t BuyChunks(TreeGameState& state, ChunkSide side, int32_t maxCount);

// The two purchase windows of the frame. Sets `pointerOverGui` from their hover.
void ShowChunkPurchase(TreeGameState& state);

} // namespace Process
