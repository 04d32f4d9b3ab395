/*
 * Connects the game to the store platform's client for achievements and the game language.
 * SteamManager owns the client, and only a successful setup builds SteamAchievements, which
 * registers its handlers and asks for the user's statistics. The answer comes back through the
 * callbacks that runCallbacks pumps, and onUserStatsReceived then opens the way for
 * setAchievement. Achievement requests made earlier are dropped, not queued.
 */
#include "platform/SteamManager.h"

#include "base/Log.h"
#include "platform/AchievementTable.h"

#include <map>

namespace Process {

// ----- The achievement client

SteamAchievements::SteamAchievements(PlatformClient& client)
    : _client(client), _names(kAchievementCount), _descriptions(kAchievementCount),
      _achieved(kAchievementCount) {
    // Gives name() a text to return before the platform's own names arrive.
    for (int i = 0; i < kAchievementCount; ++i)
        _names[i] = AchievementRowAt(i).defaultName;
    PlatformHandlers handlers;
    handlers.userStatsReceived = [this](uint64_t gameId, int result) { onUserStatsReceived(gameId, result); };
    handlers.userStatsStored = [this](uint64_t gameId, int result) { onUserStatsStored(gameId, result); };
    handlers.achievementStored = [this](uint64_t gameId) { onAchievementStored(gameId); };
    // The handlers and _appId are set before the request, since onUserStatsReceived needs both to
    // accept the answer. The handlers capture this, so the destructor has to clear them.
    _client.setHandlers(std::move(handlers));
    _appId = _client.appId();
    // When the request fails no achievement is sent in this run.
    requestStats();
}

SteamAchievements::~SteamAchievements() {
    _client.setHandlers({});
}

bool SteamAchievements::requestStats() {
    if (!_client.loggedOn()) return false;
    return _client.requestCurrentStats();
}

// The index must lie between 0 and kAchievementCount - 1. The result is that of storeStats; how
// the storing went is reported later to onUserStatsStored.
bool SteamAchievements::setAchievement(int index) {
    if (!_statsReady) return false;
    const char* apiName = AchievementRowAt(index).apiName;
    LOG_INFO("Setting achievement: {:s}", apiName);
    _client.setAchievement(apiName);
    return _client.storeStats();
}

void SteamAchievements::onUserStatsReceived(uint64_t gameId, int result) {
    if (gameId != _appId) return;
    if (result != kPlatformResultOk) {
        LOG_ERROR("RequestStats - failed, {:d}\n", result);
        return;
    }
    LOG_INFO("Received stats and achievements from Steam");
    _statsReady = true;
    for (int i = 0; i < kAchievementCount; ++i) {
        const std::string apiName = AchievementRowAt(i).apiName;
        // A separate bool is needed because an element of a vector<bool> cannot be bound to a bool
        // reference.
        bool achieved = false;
        _client.achievement(apiName, achieved);
        _achieved[i] = achieved;
        _names[i] = _client.achievementDisplayAttribute(apiName, "name").substr(0, 127);
        _descriptions[i] = _client.achievementDisplayAttribute(apiName, "desc").substr(0, 255);
    }
}

void SteamAchievements::onUserStatsStored(uint64_t gameId, int result) {
    if (gameId != _appId) return;
    if (result == kPlatformResultOk) {
        LOG_DEBUG("Stored stats for Steam");
    } else {
        LOG_ERROR("StatsStored - failed, {:d}", result);
    }
}

void SteamAchievements::onAchievementStored(uint64_t gameId) {
    if (gameId == _appId) LOG_DEBUG("Stored Achievement for Steam");
}

// ----- The bridge

SteamManager::SteamManager() : SteamManager(MakePlatformClient()) {}

SteamManager::SteamManager(std::unique_ptr<PlatformClient> client) : _client(std::move(client)) {}

// The client goes first: it unregisters its handlers from the platform it still talks to.
SteamManager::~SteamManager() {
    g_SteamAchievements.reset();
}

bool SteamManager::setup() {
    // A null client counts as a failed start, and init reports success as 0. So a true
    // steamInitialized also means that _client is set, which runCallbacks and currentLanguage rely
    // on.
    steamInitialized = _client && _client->init() == 0;
    LOG_INFO("steam init result: {:d}", steamInitialized ? 1 : 0);
    // Call setup once: a second success would build the new SteamAchievements before destroying
    // the old one, whose destructor then clears the handlers just registered.
    if (steamInitialized) g_SteamAchievements = std::make_unique<SteamAchievements>(*_client);
    return steamInitialized;
}

void SteamManager::runCallbacks() {
    if (steamInitialized) _client->runCallbacks();
}

void SteamManager::setAchievement(int achievement) {
    if (g_SteamAchievements) g_SteamAchievements->setAchievement(achievement);
}

void SteamManager::setCampaignLevelCompleteAchievement(const std::string& levelKey) {
    LOG_DEBUG("setCampaignLevelCompleteAchievement: {:s}", levelKey);
    if (!g_SteamAchievements) {
        LOG_DEBUG("Unable to setCampaignLevelCompleteAchievement since g_SteamAchievements not initialized");
        return;
    }
    // The numbers are rows of the achievement table and must keep in step with it:
    // "level_wetlands" asks for row 4. A key that is not listed awards nothing.
    static const std::map<std::string, int> levels = {
        {"level_a_new_seed", 0},     {"level_golden_meadow", 1}, {"level_hunting_grounds", 2},
        {"level_old_grove", 3},      {"level_wetlands", 4},      {"level_the_lakes", 5},
        {"level_mountain_winds", 6}, {"level_the_fjords", 7},    {"level_ashfields", 8},
        {"level_mother_tree", 9}};
    auto it = levels.find(levelKey);
    if (it != levels.end()) g_SteamAchievements->setAchievement(it->second);
}

Language SteamManager::currentLanguage() {
    if (!steamInitialized) return Language::Count;
    const std::optional<std::string> name = _client->currentGameLanguage();
    if (!name) return Language::Count;
    LOG_INFO("Steam language id: {:s}", *name);
    // Several platform names can share one interface language: "latam" and "spanish" both give
    // Spanish. A name that is not listed gives Count, and the log line above shows which name it
    // was.
    static const std::map<std::string, Language> languages = {
        {"english", Language::English},     {"schinese", Language::ChineseSimplified},
        {"swedish", Language::Swedish},     {"japanese", Language::Japanese},
        {"french", Language::French},       {"german", Language::German},
        {"russian", Language::Russian},     {"latam", Language::Spanish},
        {"spanish", Language::Spanish},     {"portuguese", Language::Portuguese},
        {"brazilian", Language::Portuguese}};
    auto it = languages.find(*name);
    return it != languages.end() ? it->second : Language::Count;
}

} // namespace Process
