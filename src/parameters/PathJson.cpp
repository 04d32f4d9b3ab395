// The JSON form of a path: {"_keyFrames": [key frames], "_tolerance": n}.
#include "base/Log.h"
#include "parameters/Path.h"
#include "serialization/JsonValues.h"

#include <fmt/format.h>

#include <cmath>

namespace Process {

// An empty path writes no "_keyFrames" member at all, and setupFromJSON leaves the frames it
// already holds alone when that member is missing.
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

// Each coordinate is limited on its own: with a limit of L, (2L, 0) becomes (L, 0). A value
// exactly on the limit counts as inside.
bool ClampToWorld(vec2& v) {
    const vec2 clamped = glm::clamp(v, vec2(-Path::kLargestCoordinate), vec2(Path::kLargestCoordinate));
    if (clamped == v) return false;
    v = clamped;
    return true;
}

} // namespace

void Path::setupFromJSON(const JsonValue& value) {
    if (const JsonValue* keys = FindMember(value, "_keyFrames"); keys && keys->IsArray()) {
        // Resizing keeps the frames at surviving indexes, so CurveKeyFromJSON is handed the old
        // frame there, or a default one beyond the old end.
        _keyFrames.resize(keys->Size());
        int clamped = 0;
        for (rapidjson::SizeType i = 0; i < keys->Size(); ++i) {
            KeyFrame& key = _keyFrames[i];
            key = CurveKeyFromJSON((*keys)[i], key);
            // The single | is needed: || would stop at the first clamped part and leave the others
            // out of range. A frame counts once however many parts moved.
            if (ClampToWorld(key.value) | ClampToWorld(key.inDir) | ClampToWorld(key.outDir)) ++clamped;
        }
        if (clamped > 0)
            LOG_WARN("{} key frames of a saved path lay beyond {}; brought back", clamped,
                     kLargestCoordinate);
    }
    ReadFloat(value, "_tolerance", _tolerance);
    // Comes last, once both the frames and the tolerance are in place.
    rebuild();
}

// Returns an empty string when the value is acceptable, else a message about the first trouble
// met. It reports what setupFromJSON would quietly clamp.
std::string Path::CheckJSON(const char* key, const JsonValue& value) {
    const JsonValue* keys = FindMember(value, "_keyFrames");
    if (!keys) return {};
    if (!keys->IsArray()) return fmt::format("the key frames of \"{}\" are not an array", key);
    for (const JsonValue& frame : keys->GetArray()) {
        for (const char* part : {"value", "inDir", "outDir"}) {
            const JsonValue* pair = FindMember(frame, part);
            if (!pair || !pair->IsArray()) continue;
            for (const JsonValue& number : pair->GetArray()) {
                float read = 0.0f;
                // Written as a negated <= so that a NaN, which fails every comparison, is reported
                // too.
                if (number.IsNumber() &&
                    !(NumberAsFloat(number, read) && std::fabs(read) <= kLargestCoordinate))
                    return fmt::format("a key frame of \"{}\" lies beyond {}", key, kLargestCoordinate);
            }
        }
    }
    return {};
}

} // namespace Process
