// The JSON form of a path: {"_keyFrames": [key frames], "_tolerance": n}.
#include "base/Log.h"
#include "parameters/Path.h"
#include "serialization/JsonValues.h"

namespace Process {

JsonValue Path::JSONRepresentation(JsonAllocator& allocator) const {
    JsonValue object(rapidjson::kObjectType);
    if (!_keyFrames.empty()) {
        JsonValue keys(rapidjson::kArrayType);
        keys.Reserve(static_cast<rapidjson::SizeType>(_keyFrames.size()), allocator);
        for (const KeyFrame& k : _keyFrames)
            keys.PushBack(CurveKeyToJSON(k, allocator), allocator);
        AddMember(object, "_keyFrames", std::move(keys), allocator);
    }
    AddFloatMember(object, "_tolerance", _tolerance, allocator);
    return object;
}

namespace {

// Far beyond any world a player could unlock; a point past it is damage, and brought back to it so
// that lengths and key-frame indices stay numbers.
constexpr float kMaxPathCoordinate = 1.0e6f;

bool ClampToWorld(vec2& v) {
    const vec2 clamped = glm::clamp(v, vec2(-kMaxPathCoordinate), vec2(kMaxPathCoordinate));
    if (clamped == v) return false;
    v = clamped;
    return true;
}

} // namespace

void Path::setupFromJSON(const JsonValue& value) {
    if (const JsonValue* keys = FindMember(value, "_keyFrames"); keys && keys->IsArray()) {
        _keyFrames.resize(keys->Size());
        int clamped = 0;
        for (rapidjson::SizeType i = 0; i < keys->Size(); ++i) {
            KeyFrame& key = _keyFrames[i];
            key = CurveKeyFromJSON((*keys)[i], key);
            if (ClampToWorld(key.value) | ClampToWorld(key.inDir) | ClampToWorld(key.outDir)) ++clamped;
        }
        if (clamped > 0)
            LOG_WARN("{} key frames of a saved path lay beyond {}; brought back", clamped,
                     kMaxPathCoordinate);
    }
    ReadFloat(value, "_tolerance", _tolerance);
    rebuild();
}

} // namespace Process
