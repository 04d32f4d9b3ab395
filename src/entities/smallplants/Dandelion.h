#pragma once
// The dandelion: grows in spring and summer, opens a yellow flower for the nectar eaters, turns into
// a seed head in autumn and releases its seeds once a year, when the player clicks the ripe head or by
// itself: late in the year the full-grown dandelions measure how alone they stand, and the loneliest
// release first within the kind's yearly budget. A release pays balance points and sets flying seeds
// of the dandelion on the wind. In winter the plant shrinks to nothing and starts again in spring.
#include "model/Entity.h"

#include <cfloat>
#include <cstdint>

namespace Process {

struct TreeGameState;

class Dandelion : public Entity {
  public:
    // The measure of a plant that has not measured this year.
    static constexpr float kNotMeasured = -1.0f;

    uint64_t flowerHeadId = 0;
    float randomSeed = 0.0f; // shape, colours and its own moment of the year; new every winter
    float size = 0.0f;
    float maxSize = 0.0f;
    bool hasReleasedSeeds = false;
    // How alone it stands this year (a squared distance); -1 before measuring, 0 after a release by
    // itself.
    float distance2ToOther = FLT_MAX;

    // The point the flower head sits at, and the one seeds leave from.
    vec2 headPoint() const;
    vec2 seedPoint() const;
    // Ripe: full grown in autumn without winter, seeds still held.
    bool isRipe(const TreeGameState& state) const;

    bool onClick(TreeGameState& state, const vec2& point, bool testOnly) override;
    void update(TreeGameState& state) override;
    // The stem pass, then the leaves pass.
    void render(const DrawState& state, ImDrawList* drawList) override;
    void draw(const DrawState& state, ImDrawList* drawList, bool leavesPass) const;
    // Pays for the release (a click's or its own) and sets the seeds off.
    void releaseSeeds(TreeGameState& state, bool byClick);
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;
};

// Adds a dandelion at the point; always true.
bool SpawnDandelion(TreeGameState& state, bool automatic, const vec2& point, float groundOffset);

// The year phases of the release window: measuring may start at `measureFrom`, releases begin after
// `releaseAfter`.
struct DandelionWindow {
    float measureFrom = 0.0f;
    float releaseAfter = 0.0f;
};
DandelionWindow DandelionReleaseWindow(const TreeGameState& state);
// The plant's own moment to measure, in [measureFrom, releaseAfter - 0.05).
float DandelionMeasureMoment(const TreeGameState& state, float randomSeed);

} // namespace Process
