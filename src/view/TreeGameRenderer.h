#pragma once
// Draws the world once per drawn frame. This first version paints the sky over the whole view and
// runs the overlay queue (floating texts and marks that entities queue for drawing over the world);
// the layers of the world itself come with the world view.
#include <string>

struct ImDrawList;

namespace Process {

struct TreeGameState;

class TreeGameRenderer {
  public:
    // Set when the renderer could not be built; the game object then refuses to start.
    std::string error;

    TreeGameRenderer() = default;
    TreeGameRenderer(const TreeGameRenderer&) = delete;
    TreeGameRenderer& operator=(const TreeGameRenderer&) = delete;

    // Draws into the GUI's background draw list; needs a GUI frame.
    void render(TreeGameState& state);
};

// Calls every queued overlay once with the state; an entry that reports it is done is removed (the
// last entry takes its place and is called in the same pass).
void RunOverlayQueue(TreeGameState& state);

} // namespace Process
