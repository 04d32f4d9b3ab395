#pragma once
// The achievement table the platform knows: for every Achievement value its platform identifier and a
// default display name (the platform's own name and description replace them once its statistics
// arrive).
namespace Process {

inline constexpr int kAchievementCount = 57;

struct AchievementRow {
    int id;
    const char* apiName;
    const char* defaultName;
};

// No range check: callers pass Achievement values below ACH_COUNT.
const AchievementRow& AchievementRowAt(int index);

} // namespace Process
