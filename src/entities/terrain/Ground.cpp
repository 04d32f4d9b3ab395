#include "entities/terrain/Ground.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "TreeGameState.h"
#include "base/Assert.h"
#include "base/Log.h"
#include "entities/terrain/WaterBody.h"
#include "serialization/EntityJson.h"
#include "serialization/EntityNames.h"
#include "serialization/JsonValues.h"
#include "serialization/RecordDescription.h"

namespace Process {

// ---------------------------------------------------------------------------------------------
// Terrain queries
// ---------------------------------------------------------------------------------------------

int Ground::keyFrameIndexAt(float x) const {
    const std::vector<KeyFrame>& keys = path.getKeyFrames();
    if (keys.size() < 2) {
        return 0;
    }
    const float x0 = keys[0].value.x;
    return static_cast<int>(std::floor((x - x0) / (keys[1].value.x - x0)));
}

bool Ground::isSteepAt(float x) const {
    const std::vector<KeyFrame>& keys = path.getKeyFrames();
    if (keys.size() < 2) {
        return false;
    }
    // keyFrameIndexAt's quotient, asked only whether its floor names a key frame with one after it:
    // the floor lies in [0, n - 1) exactly when the quotient does (n - 1 is whole), and there the floor
    // is the truncation. A quotient that is not a number lies nowhere. Walkers ask at every step.
    const float x0 = keys[0].value.x;
    const float q = (x - x0) / (keys[1].value.x - x0);
    if (!(q >= 0.0f && q < static_cast<float>(keys.size() - 1))) {
        return false;
    }
    const auto i = static_cast<std::size_t>(q);
    return std::abs(keys[i + 1].value.y - keys[i].value.y) >= kCliffHeight;
}

float Ground::burntAmountAtPositionX(float x) const {
    const std::vector<KeyFrame>& keys = path.getKeyFrames();
    GAME_ASSERT_IN(burntAmounts.size() == keys.size(), "Process::Ground::burntAmountAtPositionX");
    if (keys.size() < 2) {
        return 0.0f;
    }
    const int i = keyFrameIndexAt(x);
    if (i < 0 || i >= static_cast<int>(keys.size()) - 1) {
        return 0.0f;
    }
    const float x0 = keys[i].value.x;
    const float t = (x - x0) / (keys[i + 1].value.x - x0);
    return burntAmounts[i] + (burntAmounts[i + 1] - burntAmounts[i]) * t;
}

float Ground::surfaceHeightAt(const TreeGameState& state, float x) const {
    if (const WaterBody* water = WaterBodyAtX(state, x)) {
        return water->surfaceY;
    }
    return path.pointAtX(x).y;
}

vec2 Ground::walkableRangeAt(const TreeGameState& state, float x) const {
    vec2 range(x, x);
    const std::vector<KeyFrame>& keys = path.getKeyFrames();
    const int n = static_cast<int>(keys.size());
    if (n < 2) {
        return range;
    }
    const int last = n - 2;
    const int i = keyFrameIndexAt(x);
    const float chunkWidth = state.parameters.game.chunkWidth;
    const float westEdge = -static_cast<float>(state.world.unlockedChunksWest) * chunkWidth;
    const float eastEdge = static_cast<float>(state.world.unlockedChunksEast) * chunkWidth;
    if (i < 0 || i > last) {
        return range;
    }

    auto isCliff = [&](int k, const WaterBody* a, const WaterBody* b) {
        return (a == nullptr || b == nullptr) &&
               std::abs(keys[k + 1].value.y - keys[k].value.y) >= kCliffHeight;
    };

    // West: a cliff between key frames k and k + 1 ends the walk unless both lie in water.
    const WaterBody* p = WaterBodyAtX(state, keys[std::min(i + 1, last)].value.x);
    for (int k = i; k >= 0; --k) {
        const WaterBody* q = WaterBodyAtX(state, keys[k].value.x);
        if (isCliff(k, q, p)) {
            break;
        }
        range.x = keys[k].value.x;
        if (range.x < westEdge) {
            range.x = westEdge;
            break;
        }
        p = q;
    }

    const WaterBody* q = WaterBodyAtX(state, keys[i].value.x);
    for (int k = i; k <= last; ++k) {
        const WaterBody* r = WaterBodyAtX(state, keys[k + 1].value.x);
        if (isCliff(k, r, q)) {
            break;
        }
        range.y = keys[k + 1].value.x;
        if (range.y > eastEdge) {
            range.y = eastEdge;
            break;
        }
        q = r;
    }
    return range;
}

// ---------------------------------------------------------------------------------------------
// Update
// ---------------------------------------------------------------------------------------------

void Ground::update(TreeGameState& state) {
    if (!state.newYearStarted) {
        return;
    }
    for (float& burnt : burntAmounts) {
        burnt = std::max(burnt - kYearlyBurnRecovery, 0.0f);
    }
}

// ---------------------------------------------------------------------------------------------
// Save record
// ---------------------------------------------------------------------------------------------

namespace {

const RecordDescription<SoilRange>& SoilRangeRecord() {
    static const auto record =
        RecordDescription<SoilRange>()
            .names("fertilizers", &SoilRange::fertilizers, EntityTypeToString, EntityTypeFromString,
                   kOmitWhenEmpty)
            .name("type", &SoilRange::type, SoilNutrientLevelToString, SoilNutrientLevelFromString)
            .value("start", &SoilRange::start)
            .value("end", &SoilRange::end);
    return record;
}

// The ground's key frames run from west to east, at least a unit apart: every query finds a key frame
// by dividing by their spacing. A profile that turns back on itself is damage.
std::string CheckGroundProfile(const char* key, const JSONValue& path) {
    const JSONValue* keys = FindMember(path, "_keyFrames");
    if (!keys || !keys->IsArray()) return {};
    float previous = -std::numeric_limits<float>::infinity();
    for (const JSONValue& frame : keys->GetArray()) {
        vec2 value(previous + 1.0f, 0.0f);
        if (!ReadVec2(frame, "value", value)) continue;
        if (!(value.x >= previous + 1.0f))
            return fmt::format("the key frames of \"{}\" do not run from west to east", key);
        previous = value.x;
    }
    return {};
}

// A hand-edited or damaged record may disagree with its profile; every burn query relies on one
// entry per key frame, so repair the list instead of failing later.
void RepairBurntAmounts(Ground& ground) {
    const std::size_t keys = ground.path.getKeyFrames().size();
    if (ground.burntAmounts.size() == keys) return;
    LOG_ERROR("Ground record has {} burnt amounts for {} key frames; resizing", ground.burntAmounts.size(),
              keys);
    ground.burntAmounts.resize(keys, 0.0f);
}

const RecordDescription<Ground>& GroundRecord() {
    static const auto record =
        RecordDescription<Ground>(EntityRecord())
            .object("path", &Ground::path)
            .alsoCheck(CheckGroundProfile)
            .list("burntAmounts", &Ground::burntAmounts, kOmitWhenEmpty)
            .custom(
                "soil",
                [](const Ground& ground, JSONAllocator& allocator) {
                    return SoilToJSON(ground.soil, allocator);
                },
                [](const JSONValue& value, Ground& ground) { SoilFromJSON(ground.soil, value); },
                [](const char* key, const JSONValue& value) -> std::string {
                    if (!value.IsObject()) return RecordKindError(key, "an object");
                    const JSONValue* ranges = FindMember(value, "ranges");
                    return ranges ? SoilRangeRecord().checkList("ranges", *ranges) : std::string();
                })
            .value("noiseOffset", &Ground::noiseOffset)
            .afterReading(RepairBurntAmounts);
    return record;
}

} // namespace

JSONValue SoilToJSON(const std::vector<SoilRange>& soil, JSONAllocator& allocator) {
    JSONValue object(rapidjson::kObjectType);
    if (!soil.empty()) AddMember(object, "ranges", SoilRangeRecord().writeList(soil, allocator), allocator);
    return object;
}

void SoilFromJSON(std::vector<SoilRange>& soil, const JSONValue& value) {
    if (const JSONValue* ranges = FindMember(value, "ranges")) SoilRangeRecord().readList(*ranges, soil);
}

WILDMERE_ENTITY_RECORD(Ground, GroundRecord)

void FitGroundAfterLoading(TreeGameState& state) {
    // Worlds whose ground container holds another class (tests of the save code) have no profile.
    EntityVectorV2& grounds = state.world.untypedContainer(EntityType::Ground);
    if (!grounds.holdsClass<Ground>() || grounds.empty()) return;
    Ground& ground = state.world.ground();
    ground.burntAmounts.resize(ground.path.getKeyFrames().size(), 0.0f);
}

} // namespace Process
