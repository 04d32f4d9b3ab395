#include "audio/AudioManager.h"

#include "UserSettings.h"

namespace Process {

void AudioManager::setup(TreeGameState&) {}

void AudioManager::update(TreeGameState&) {}

const char* AudioManager::songName(const UserSettings& settings) const {
    const int32_t index = settings.currentSongIndex;
    if (index < 0 || index >= static_cast<int32_t>(songNames.size())) return "";
    return songNames[index].c_str();
}

} // namespace Process
