#pragma once
// The game's bridge to the store platform: set-up, the per-frame callback pump and achievement
// requests. Without the platform (this build), set-up logs "steam init result: 0" and every call
// does nothing.
#include "platform/PlatformClient.h"

#include <memory>
#include <string>

namespace Process {

class SteamManager {
  public:
    SteamManager();
    explicit SteamManager(std::unique_ptr<PlatformClient> client);
    ~SteamManager();
    SteamManager(const SteamManager&) = delete;
    SteamManager& operator=(const SteamManager&) = delete;

    // Initialises the platform library once, after logging exists; logs "steam init result: {:d}".
    bool setup();
    // Pumps the platform's callbacks; the frame callback calls it first thing every frame.
    void runCallbacks();
    // Asks the platform to award an achievement (an index into the achievement table).
    void setAchievement(int achievement);
    // Awards the achievement of a completed campaign level, by the level's key.
    void setCampaignLevelCompleteAchievement(const std::string& levelKey);

    bool initialized() const { return steamInitialized; }

  private:
    std::unique_ptr<PlatformClient> _client;
    bool steamInitialized = false;
};

} // namespace Process
