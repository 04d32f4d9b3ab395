#include "entities/terrain/Ground.h"

#include <algorithm>
#include <cmath>

#include "base/Assert.h"
#include "base/Log.h"
#include "TreeGameState.h"
#include "entities/terrain/WaterBody.h"
#include "serialization/EntityNames.h"
#include "serialization/JsonValues.h"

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
    const int i = keyFrameIndexAt(x);
    if (i < 0 || i >= static_cast<int>(keys.size()) - 1) {
        return false;
    }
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

JSONValue SoilToJSON(const std::vector<SoilRange>& soil, JSONAllocator& allocator) {
    JSONValue object(rapidjson::kObjectType);
    if (soil.empty()) {
        return object;
    }
    JSONValue ranges(rapidjson::kArrayType);
    for (const SoilRange& range : soil) {
        JSONValue record(rapidjson::kObjectType);
        if (!range.fertilizers.empty()) {
            JSONValue fertilizers(rapidjson::kArrayType);
            for (EntityType type : range.fertilizers) {
                fertilizers.PushBack(rapidjson::StringRef(EntityTypeToString(type)), allocator);
            }
            record.AddMember("fertilizers", fertilizers, allocator);
        }
        record.AddMember("type", rapidjson::StringRef(SoilNutrientLevelToString(range.type)), allocator);
        AddFloatMember(record, "start", range.start, allocator);
        AddFloatMember(record, "end", range.end, allocator);
        ranges.PushBack(record, allocator);
    }
    object.AddMember("ranges", ranges, allocator);
    return object;
}

void SoilFromJSON(std::vector<SoilRange>& soil, const JSONValue& value) {
    const JSONValue* ranges = FindMember(value, "ranges");
    if (ranges == nullptr || !ranges->IsArray()) {
        return;
    }
    soil.resize(ranges->Size());
    for (rapidjson::SizeType i = 0; i < ranges->Size(); ++i) {
        const JSONValue& record = (*ranges)[i];
        SoilRange& range = soil[i];
        if (const JSONValue* fertilizers = FindMember(record, "fertilizers");
            fertilizers != nullptr && fertilizers->IsArray()) {
            for (const JSONValue& name : fertilizers->GetArray()) {
                if (name.IsString()) {
                    range.fertilizers.insert(EntityTypeFromString(name.GetString()));
                }
            }
        }
        if (const JSONValue* type = FindMember(record, "type"); type != nullptr && type->IsString()) {
            range.type = SoilNutrientLevelFromString(type->GetString());
        }
        ReadFloat(record, "start", range.start);
        ReadFloat(record, "end", range.end);
    }
}

JSONValue Ground::JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const {
    JSONValue object = Entity::JSONRepresentation(allocator, state);
    object.AddMember("path", path.JSONRepresentation(allocator), allocator);
    if (!burntAmounts.empty()) {
        JSONValue burnt(rapidjson::kArrayType);
        for (float amount : burntAmounts) {
            PushFloat(burnt, amount, allocator);
        }
        object.AddMember("burntAmounts", burnt, allocator);
    }
    object.AddMember("soil", SoilToJSON(soil, allocator), allocator);
    AddFloatMember(object, "noiseOffset", noiseOffset, allocator);
    return object;
}

void Ground::setupFromJSON(const JSONValue& value, TreeGameState& state) {
    Entity::setupFromJSON(value, state);
    if (const JSONValue* record = FindMember(value, "path"); record != nullptr && record->IsObject()) {
        path.setupFromJSON(*record);
    }
    if (const JSONValue* burnt = FindMember(value, "burntAmounts"); burnt != nullptr && burnt->IsArray()) {
        burntAmounts.assign(burnt->Size(), 0.0f);
        for (rapidjson::SizeType i = 0; i < burnt->Size(); ++i) {
            if ((*burnt)[i].IsNumber()) {
                burntAmounts[i] = static_cast<float>((*burnt)[i].GetDouble());
            }
        }
    }
    if (const JSONValue* record = FindMember(value, "soil"); record != nullptr && record->IsObject()) {
        SoilFromJSON(soil, *record);
    }
    ReadFloat(value, "noiseOffset", noiseOffset);
    // A hand-edited or damaged record may disagree with its profile; every burn query relies on one
    // entry per key frame, so repair the list instead of failing later.
    if (burntAmounts.size() != path.getKeyFrames().size()) {
        LOG_ERROR("Ground record has {} burnt amounts for {} key frames; resizing", burntAmounts.size(),
                  path.getKeyFrames().size());
        burntAmounts.resize(path.getKeyFrames().size(), 0.0f);
    }
}

void FitGroundAfterLoading(TreeGameState& state) {
    // Worlds whose ground container holds another class (tests of the save code) have no profile.
    EntityVectorV2& grounds = state.world.entities[ToInt(EntityType::Ground)];
    if (grounds.entityByteSize() != sizeof(Ground) || grounds.empty()) return;
    Ground& ground = state.world.ground();
    ground.burntAmounts.resize(ground.path.getKeyFrames().size(), 0.0f);
}

} // namespace Process
