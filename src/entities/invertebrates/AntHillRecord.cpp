// The ant hill's saved record: the entity's keys, then its own in member order. Its generator is saved
// with its seed, which fixes the hill's outline.
#include "entities/invertebrates/AntHill.h"

#include "serialization/EntityJson.h"
#include "serialization/JsonValues.h"
#include "serialization/RecordDescription.h"

namespace Process {

namespace {

const RecordDescription<AntHill>& AntHillRecord() {
    static const auto record =
        RecordDescription<AntHill>(EntityRecord())
            .custom(
                "random", [](const AntHill& h, JSONAllocator& a) { return RandomToJSON(h.random, a); },
                [](const JSONValue& v, AntHill& h) {
                    if (v.IsObject()) h.random = RandomFromJSON(v, h.random);
                },
                [](const char* key, const JSONValue& v) {
                    return v.IsObject() ? std::string() : RecordKindError(key, "an object");
                })
            .value("age", &AntHill::age)
            .value("size", &AntHill::size)
            .value("maxSize", &AntHill::maxSize)
            .value("colorMixFactor", &AntHill::colorMixFactor)
            .value("maxAntCount", &AntHill::maxAntCount)
            .value("maxAgeInYears", &AntHill::maxAgeInYears)
            .value("lastAntSpawnTime", &AntHill::lastAntSpawnTime);
    return record;
}

} // namespace

WILDMERE_ENTITY_RECORD(AntHill, AntHillRecord)

} // namespace Process
