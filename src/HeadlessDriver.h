#pragma once
// A game without a window, for tests and benchmarks: the same game object and the same frame update
// as the real frame callback, fed with made-up frames. The frame rate the speed rule sees is averaged
// over the previous made-up frames, as the runner averages real ones.
#include "app/AppRunner.h"
#include "app/FrameContext.h"
#include "TreeGame.h"
#include "audio/AudioManager.h"

#include <functional>
#include <string>

namespace Process {

struct TreeGameState;
class GameWorld;

struct HeadlessOptions {
    // The tunables: a parameter document on disk, or (empty) every tunable at its built-in value.
    std::string parameterDocumentPath;
    // Runs after the registration on every world set up, to bind further classes (test entities).
    std::function<void(TreeGameState&, GameWorld&)> bindMore;
    // Nobody listens to a headless game: its sounds are loaded, started and eased as the game's, but
    // mixed only when asked. The game's own output (a sound card, else a silent output that mixes as
    // the frame clock moves) mixed a quarter of a second of silence and decoded the music on for every
    // long made-up frame, more than half of what a year of an empty world costs a test.
    AudioOutput audioOutput = AudioOutput::Loopback;
    // No sound at all: no output is opened and no sound decoded, and every player does nothing, as when
    // a machine has no output of any kind. For runs that hear nothing and read no sound file (the
    // replays of outside files): opening even the loopback output first sets up the sound library,
    // whose cost depends on the machine (the playback back ends it finds and tries).
    bool silent = false;
};

class HeadlessGame {
  public:
    // Sets the game up and starts a fresh free-play world. A document that cannot be read or holds no
    // node leaves the built-in values, with the reason in `documentError`.
    explicit HeadlessGame(HeadlessOptions options = {});

    TreeGame game;
    // Holds the parameter document.
    FrameContext frameContext;
    std::string documentError;

    TreeGameState& state();

    // One frame of the given length: the game's update, then the frame clock moves on. Returns the
    // number of simulation steps it ran.
    int runFrame(float deltaTime);
    // Frames of one step's length at the current speed until at least `steps` steps have run (one per
    // frame at speed 1). Returns the number of steps run: none while the game is paused.
    int runSteps(int steps);

  private:
    FrameRateMeter _frameRate;
};

} // namespace Process
