#include "platform/SteamManager.h"

#include "base/Log.h"

namespace Process {

SteamManager::SteamManager() : SteamManager(MakePlatformClient()) {}

SteamManager::SteamManager(std::unique_ptr<PlatformClient> client) : _client(std::move(client)) {}

SteamManager::~SteamManager() = default;

bool SteamManager::setup() {
    steamInitialized = _client && _client->init() == 0;
    LOG_INFO("steam init result: {:d}", steamInitialized ? 1 : 0);
    return steamInitialized;
}

void SteamManager::runCallbacks() {
    if (steamInitialized) _client->runCallbacks();
}

void SteamManager::setAchievement(int) {
    // Achievements are sent by the achievement client, which only exists once the platform has
    // initialised and answered with the user's statistics; without it a request is dropped.
}

void SteamManager::setCampaignLevelCompleteAchievement(const std::string& levelKey) {
    LOG_DEBUG("setCampaignLevelCompleteAchievement: {:s}", levelKey);
    LOG_DEBUG("Unable to setCampaignLevelCompleteAchievement since g_SteamAchievements not initialized");
}

} // namespace Process
