#pragma once
// What speed the player really gets: the world time that passed per second of the wall clock, next to
// the speed chosen and the frame-rate average whose slow-down lowers it on a struggling machine. The
// game writes one line a second to its log while a world is played, so a run at speed 18 over a big
// forest shows whether it holds.
#include <optional>

namespace Process {

// Where the main thread's wall time went, in seconds: what limits the frame rate, and with it the speed,
// shows here (the steps, the world view, the interface, or the wait for the driver to finish drawing the
// frame before).
struct FrameWorkSeconds {
    double steps = 0.0;
    double view = 0.0;
    double interface = 0.0;
    double driverWait = 0.0;
};

class EffectiveSpeedMeter {
  public:
    using FrameWork = FrameWorkSeconds;
    // One finished second (or a little more: it ends with the frame that completes it).
    struct Second {
        float chosenSpeed = 0.0f;    // the speed set at the second's last frame
        float effectiveSpeed = 0.0f; // world time stepped ÷ wall time
        float slowedSpeed = 0.0f;    // the slow-down's speed for the chosen one, averaged over the frames
        float frameRate = 0.0f;      // frames ÷ wall time
        int steps = 0;
        int frames = 0;
        FrameWork work; // summed over the second's frames
    };

    // Adds one frame: its wall time, the simulation steps it ran of `stepLength` world time each, the
    // chosen speed and the speed the slow-down let through, and where its time went. Returns the second
    // this frame completes.
    std::optional<Second> addFrame(float frameSeconds, int steps, float stepLength, float chosenSpeed,
                                   float slowedSpeed, const FrameWork& work = {});
    // Starts a fresh second (a new world, or the game paused).
    void reset() {
        _current = Second();
        _wallSeconds = 0.0;
        _worldSeconds = 0.0;
        _slowedSum = 0.0;
    }

  private:
    Second _current;
    double _wallSeconds = 0.0;
    double _worldSeconds = 0.0;
    double _slowedSum = 0.0;
};

} // namespace Process
