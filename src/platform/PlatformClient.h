#pragma once
// Our bridge to the store platform's client library (achievements, statistics, the game
// language). The game talks only to this interface; a build without the platform library uses
// NoPlatformClient, whose initialisation always fails, so every call above it does nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Process {

// Result code the platform uses for success in its callbacks.
constexpr int kPlatformResultOk = 1;

struct PlatformHandlers {
    std::function<void(uint64_t gameId, int result)> userStatsReceived;
    std::function<void(uint64_t gameId, int result)> userStatsStored;
    std::function<void(uint64_t gameId)> achievementStored;
};

class PlatformClient {
  public:
    virtual ~PlatformClient() = default;

    // 0 when the library initialised; anything else means the platform is not available.
    virtual int init() = 0;
    // Dispatches pending platform answers to the registered handlers, on the calling thread.
    virtual void runCallbacks() = 0;
    // Registers the three handlers; empty handlers unregister them.
    virtual void setHandlers(PlatformHandlers handlers) = 0;

    virtual uint64_t appId() = 0;
    // The platform's game language name ("english", "schinese", …), or nothing when the apps
    // interface is unavailable.
    virtual std::optional<std::string> currentGameLanguage() = 0;
    // False also when the user or user-statistics interface is unavailable.
    virtual bool loggedOn() = 0;
    virtual bool hasUserStats() = 0;
    virtual bool requestCurrentStats() = 0;
    virtual bool achievement(const std::string& apiName, bool& achieved) = 0;
    virtual std::string achievementDisplayAttribute(const std::string& apiName, const std::string& key) = 0;
    virtual bool setAchievement(const std::string& apiName) = 0;
    virtual bool storeStats() = 0;
};

// The client of a build without the platform library: it never initialises and has no interfaces.
class NoPlatformClient final : public PlatformClient {
  public:
    int init() override;
    void runCallbacks() override {}
    void setHandlers(PlatformHandlers) override {}
    uint64_t appId() override { return 0; }
    std::optional<std::string> currentGameLanguage() override { return std::nullopt; }
    bool loggedOn() override { return false; }
    bool hasUserStats() override { return false; }
    bool requestCurrentStats() override { return false; }
    bool achievement(const std::string&, bool&) override { return false; }
    std::string achievementDisplayAttribute(const std::string&, const std::string&) override { return {}; }
    bool setAchievement(const std::string&) override { return false; }
    bool storeStats() override { return false; }
};

// The client this build talks to.
std::unique_ptr<PlatformClient> MakePlatformClient();

} // namespace Process
