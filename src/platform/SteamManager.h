#pragma once
// The game's bridge to the store platform: set-up, the per-frame callback pump and achievement
// requests. Without the platform (this build), set-up logs "steam init result: 0" and every call
// does nothing.
#include "platform/PlatformClient.h"
#include "text/Language.h"

#include <memory>
#include <string>
#include <vector>

namespace Process {

// The achievement client: waits for the user's statistics, then sends and stores achievements. Lives
// only while the platform is initialised.
class SteamAchievements {
  public:
    explicit SteamAchievements(PlatformClient& client);
    ~SteamAchievements();
    SteamAchievements(const SteamAchievements&) = delete;
    SteamAchievements& operator=(const SteamAchievements&) = delete;

    // Asks for the user's statistics; false without a logged-on user or when the platform refuses.
    bool requestStats();
    // Sends and stores one achievement; false (and nothing sent) until the statistics have arrived.
    bool setAchievement(int index);

    void onUserStatsReceived(uint64_t gameId, int result);
    void onUserStatsStored(uint64_t gameId, int result);
    void onAchievementStored(uint64_t gameId);

    bool statsReady() const { return _statsReady; }
    // The platform's display name and description of an achievement once known, else our default name.
    const std::string& name(int index) const { return _names[index]; }
    const std::string& description(int index) const { return _descriptions[index]; }
    bool achieved(int index) const { return _achieved[index]; }

  private:
    PlatformClient& _client;
    uint64_t _appId = 0;
    bool _statsReady = false;
    std::vector<std::string> _names;
    std::vector<std::string> _descriptions;
    std::vector<bool> _achieved;
};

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

    // The platform's game language as an interface language, or Count (automatic) when it gives none.
    Language currentLanguage();

    bool initialized() const { return steamInitialized; }
    // Null until set-up succeeded.
    SteamAchievements* achievements() { return g_SteamAchievements.get(); }

  private:
    std::unique_ptr<PlatformClient> _client;
    std::unique_ptr<SteamAchievements> g_SteamAchievements;
    bool steamInitialized = false;
};

} // namespace Process
