#pragma once
// The registration of every entity type, run on each world as it is set up (through the game state's
// world-setup hook): it binds the containers to their classes, fills one record per EntityType value
// and puts the world's first entities in place. The two passes always run together, in this order.

namespace Process {

struct TreeGameState;
class GameWorld;

void RegisterEntityTypes(TreeGameState& state, GameWorld& world);
void RegisterExtraEntityTypes(TreeGameState& state, GameWorld& world);

// The hook the game installs: both passes, in order.
void RegisterAllEntityTypes(TreeGameState& state, GameWorld& world);

} // namespace Process
