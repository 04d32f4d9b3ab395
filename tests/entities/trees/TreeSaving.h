#pragma once
// Saving and loading a tree test world as the game does, and comparing saved texts.
#include "entities/trees/TreeTestWorld.h"
#include "serialization/JsonValues.h"
#include "serialization/WorldJson.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <string>

namespace Process::testing {

// The whole world as a save holds it.
inline std::string SaveWorld(TreeTestWorld& world) {
    // The edges of generated lakes start at the float range's ends, which a world record refuses to
    // read back; a world that has generated terrain holds real edges.
    world.game().world.maxGeneratedWaterEdge = 3000.0f;
    world.game().world.minGeneratedWaterEdge = -3000.0f;
    rapidjson::Document document;
    return JsonToText(GameWorldToJSON(world.game().world, document.GetAllocator(), world.game()));
}

// Reads a saved world into the world; the reader's error, empty when it was read.
inline std::string LoadWorld(TreeTestWorld& world, const std::string& text) {
    rapidjson::Document document;
    const std::string parseError = ParseJsonText(text, document);
    if (!parseError.empty()) return parseError;
    return GameWorldFromJSON(world.game().world, document, world.game());
}

// A saved text without the measured light of any branch segment (a load measures it afresh).
inline std::string WithoutMeasuredLight(const std::string& text) {
    // In one pass: a forest's text is megabytes, and erasing each entry in place moved the rest each time.
    std::string kept;
    kept.reserve(text.size());
    std::size_t at = 0;
    for (;;) {
        const std::size_t next =
            std::min(text.find("\"smoothSunshine\":[", at), text.find("\"sunshine\":[", at));
        if (next == std::string::npos) break;
        kept.append(text, at, next - at);
        at = text.find(']', next) + 1;
    }
    kept.append(text, at, std::string::npos);
    return kept;
}

// The saved text of a container; with `keepLight` false, the measured light of every segment is left
// out (a load measures it afresh).
inline std::string ContainerText(TestWorld& world, EntityType type, bool keepLight) {
    rapidjson::Document document;
    JSONValue value = world.container(type).JSONRepresentation(document.GetAllocator(), world.game());
    const std::string text = JsonToText(value);
    return keepLight ? text : WithoutMeasuredLight(text);
}

// Where two texts part, with a little of each around it (an empty text when they agree).
inline std::string FirstDifference(const std::string& a, const std::string& b) {
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    if (at == a.size() && at == b.size()) return {};
    const std::size_t from = at > 120 ? at - 120 : 0;
    return "at " + std::to_string(at) + ":\n  " + a.substr(from, 200) + "\n  " + b.substr(from, 200);
}

} // namespace Process::testing
