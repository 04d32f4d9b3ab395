#pragma once
// The game's sound: effects, ambience eased to the weather and to what is on screen, and the music
// playlist. This is the silent first version: it opens no device, loads no file and plays nothing,
// so the game runs the same on machines with and without a sound card. The game object builds it
// with no arguments and the game state keeps a plain pointer to it.
#include "parameters/Random.h"

#include <string>
#include <vector>

namespace Process {

struct TreeGameState;
struct UserSettings;

class AudioManager {
  public:
    // Set when set-up fails; the game object then refuses to start.
    std::string error;
    Random random;
    float musicVolume = 1.0f;
    float soundVolume = 1.0f;
    // Display names of the music tracks in playlist order ("young_roots.ogg" shows as "Young Roots").
    std::vector<std::string> songNames;

    AudioManager() = default;
    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;

    // Opens the audio output and loads the sounds. With no playlist, the settings' track stays as it is.
    void setup(TreeGameState& state);
    // Once per frame, before input and the steps.
    void update(TreeGameState& state);

    // The display name of the settings' current track; empty when it names no track of the playlist.
    const char* songName(const UserSettings& settings) const;
};

} // namespace Process
