#pragma once
// The campaign: a fixed chain of ten levels, each with the terrain and settings of the world it starts,
// its goals, the plants, animals and tools it offers, the levels to complete first, and its marker on
// the campaign map. The table is code, rebuilt with every game state; only the completion flags, the
// goals' progress, the map curves and the terrain of a level being started change afterwards.
#include "GameWorldSettings.h"
#include "base/MathTypes.h"
#include "model/EntityInfo.h"
#include "model/EntityType.h"
#include "parameters/Path.h"

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace Process {

struct TreeGameState;
class Campaign;

using EntityTypeSet = std::unordered_set<EntityType>;

struct CampaignLevel {
    // The settings a fresh world of the level starts with; starting it fresh replaces `groundNoise` by
    // the one of the level's terrain file.
    GameWorldSettings settings;
    // Unique within the campaign: names the save file and the user's progress entry, and is the text
    // key of the level's title.
    std::string key;
    // Only `info.requirements` is used: the level's goals, in the order of the table.
    EntityInfo info;
    std::vector<std::string> prerequisites;
    // One curve per prerequisite, built by the main menu when it first draws the map.
    std::vector<Path> mapPaths;
    vec2 mapPosition{0.0f, 0.0f};
    bool completed = false;
    bool started = false; // a save of the level exists
    bool isFreeplay = false;
    // The level's terrain, under "ground_noise/".
    std::string fileName;
    EntityTypeSet availablePlants;
    EntityTypeSet availableAnimals;
    EntityTypeSet availableTools;
    // Every type offered in this level or anywhere along its prerequisite chain.
    EntityTypeSet experiencedEntityTypes;
    const char* icon = "\uEDED"; // one glyph of the icon font, UTF-8
    // The types this level offers first along its chains, ascending; empty for the first level.
    std::vector<EntityType> newPlantsAndAnimals;

    // Whether every prerequisite that names a level of `campaign` is completed. The state is not
    // needed by the rule; the main menu passes it with every call.
    bool isUnlocked(const TreeGameState& state, const Campaign& campaign) const;
    bool isUnlocked(const Campaign& campaign) const;
};

class Campaign {
  public:
    // The map keeps this margin around the outermost markers.
    static constexpr float kMapMargin = 25.0f;

    std::vector<CampaignLevel> levels; // filled once; a level's address stays valid
    vec2 mapSize{0.0f, 0.0f};

    Campaign();

    // The first campaign level whose key equals `key` exactly, or null. A free-play forest is never
    // answered, whatever its name: TreeGameState::currentLevel knows which world is played.
    CampaignLevel* levelByKey(std::string_view key);
    const CampaignLevel* levelByKey(std::string_view key) const;

    // Fills the level's experienced types from its prerequisites' and lists the types it offers first.
    // The prerequisites must be final already (they are earlier rows of the table).
    void setupNewPlantsAndAnimalsExperiencedEntityTypes(CampaignLevel& level);
};

// Whether `key` names a level of the campaign's table (no campaign object needed).
bool IsCampaignLevelKey(std::string_view key);

} // namespace Process
