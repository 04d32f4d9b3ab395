#pragma once
// The chanterelle: a small mushroom standing on the ground, drawn as one trumpet-shaped stroke whose
// centre line wavers with noise. Full-grown when it appears; it owns a short mycelium that dies with it.
#include "model/Entity.h"

#include <cstdint>
#include <vector>

namespace Process {

class TreeGameState;

class Chanterelle : public Entity {
  public:
    static constexpr float kMyceliumLength = 300.0f;

    vec2 up{0.0f, -1.0f}; // tilted from straight up at spawn
    float size = 0.0f;
    float maxSize = 0.0f; // height of the stroke and the base of the cap's width
    float sizePerSecond = 0.0f;
    float randomSeed = 0.0f; // its whole part seeds the drawing's own random numbers
    uint64_t myceliumId = 0;
    std::vector<vec2> stemOffsets; // the centre line from the foot up, relative to position

    bool onClick(TreeGameState& state, const vec2& point, bool testOnly) override;
    void update(TreeGameState& state) override;
    void render(const DrawState& state, ImDrawList* drawList) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;
};

// The centre line of a stroke `maxSize` tall: points 3 units apart upwards, each shifted sideways by a
// noise walk that starts at `noiseOffset`.
std::vector<vec2> ChanterelleStemOffsets(float maxSize, float noiseOffset);

// Adds a chanterelle at the ground point closest to the given one. Always true; the flag and the
// number are not used.
bool SpawnChanterelle(TreeGameState& state, bool automatic, const vec2& point, float groundOffset);

} // namespace Process
