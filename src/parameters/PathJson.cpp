// The JSON form of a path: {"_keyFrames": [key frames], "_tolerance": n}.
#include "parameters/Path.h"
#include "serialization/JsonValues.h"

namespace Process {

JsonValue Path::JSONRepresentation(JsonAllocator& allocator) const {
    JsonValue object(rapidjson::kObjectType);
    if (!_keyFrames.empty()) {
        JsonValue keys(rapidjson::kArrayType);
        keys.Reserve(static_cast<rapidjson::SizeType>(_keyFrames.size()), allocator);
        for (const KeyFrame& k : _keyFrames) keys.PushBack(CurveKeyToJSON(k, allocator), allocator);
        AddMember(object, "_keyFrames", std::move(keys), allocator);
    }
    AddFloatMember(object, "_tolerance", _tolerance, allocator);
    return object;
}

void Path::setupFromJSON(const JsonValue& value) {
    if (const JsonValue* keys = FindMember(value, "_keyFrames"); keys && keys->IsArray()) {
        _keyFrames.resize(keys->Size());
        for (rapidjson::SizeType i = 0; i < keys->Size(); ++i) {
            _keyFrames[i] = CurveKeyFromJSON((*keys)[i], _keyFrames[i]);
        }
    }
    ReadFloat(value, "_tolerance", _tolerance);
    rebuild();
}

} // namespace Process
