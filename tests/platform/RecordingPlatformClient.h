#pragma once
// A stand-in for the store platform's client: it records every call it receives, answers with
// values the test chooses, and delivers queued platform answers when callbacks are run.
#include "platform/PlatformClient.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace Process::Testing {

class RecordingPlatformClient final : public PlatformClient {
  public:
    // What the platform answers.
    int initResult = 0;
    uint64_t gameAppId = 480;
    std::optional<std::string> language = std::string("english");
    bool userLoggedOn = true;
    bool userStatsAvailable = true;
    bool requestAccepted = true;
    std::map<std::string, bool> achieved;

    // What it was sent, in order ("init", "runCallbacks", "setAchievement ACH_TREE_HEIGHT_20", …).
    std::vector<std::string> calls;
    PlatformHandlers handlers;
    // Answers delivered by the next runCallbacks().
    std::deque<std::function<void(PlatformHandlers&)>> pendingAnswers;

    int init() override {
        calls.push_back("init");
        return initResult;
    }
    void runCallbacks() override {
        calls.push_back("runCallbacks");
        while (!pendingAnswers.empty()) {
            auto answer = std::move(pendingAnswers.front());
            pendingAnswers.pop_front();
            answer(handlers);
        }
    }
    void setHandlers(PlatformHandlers h) override {
        calls.push_back(h.userStatsReceived ? "setHandlers" : "clearHandlers");
        handlers = std::move(h);
    }
    uint64_t appId() override { return gameAppId; }
    std::optional<std::string> currentGameLanguage() override {
        calls.push_back("currentGameLanguage");
        return language;
    }
    bool loggedOn() override { return userLoggedOn; }
    bool hasUserStats() override { return userStatsAvailable; }
    bool requestCurrentStats() override {
        calls.push_back("requestCurrentStats");
        return requestAccepted;
    }
    bool achievement(const std::string& apiName, bool& isAchieved) override {
        isAchieved = achieved[apiName];
        return true;
    }
    std::string achievementDisplayAttribute(const std::string& apiName, const std::string& key) override {
        return key + " of " + apiName;
    }
    bool setAchievement(const std::string& apiName) override {
        calls.push_back("setAchievement " + apiName);
        return true;
    }
    bool storeStats() override {
        calls.push_back("storeStats");
        return true;
    }
};

} // namespace Process::Testing
