#pragma once
// The blueberry and the lingonberry: low bushes of three stems standing side by side. Each stem grows
// upwards in straight segments that turn a little at every joint; each segment carries a leaf and may
// carry a berry. Stems grow in every season; leaves and berries follow the year: both vanish in
// winter, leaves grow back from spring and berries ripen from the middle of summer on. The two kinds
// run the same code over their own parameter blocks and differ only in small drawing details.
#include "model/Entity.h"

#include <array>
#include <cstdint>

namespace Process {

struct BerryBushParameters;
class EntityVectorV2;
class Random;

// The shared body of both kinds: a fixed-size record with no allocation of its own, so a container
// can copy it freely.
class BerryBush : public Entity {
  public:
    static constexpr int kStemCount = 3;
    static constexpr int kSegmentCount = 8;

    // One part of a stem between two joints; leaf and berry sit at its start point.
    struct Segment {
        vec2 direction{0.0f, 0.0f};
        vec2 leafDirection{0.0f, 0.0f};
        vec2 berryDirection{0.0f, 0.0f};
        float leafSize = 0.0f;
        float berrySize = 0.0f;
        bool hasBerry = false;
    };

    struct Stem {
        std::array<Segment, kSegmentCount> segments{};
        float length = 0.0f;
        float maxLength = 0.0f;
        float lengthPerSecond = 0.0f;
        float leafMaxSize = 0.0f;
        float berryMaxSize = 0.0f;
        float stemColorMixFactor = 0.0f;
        float windNoiseOffset = 0.0f;
        vec2 offset{0.0f, 0.0f}; // base relative to the bush's position
    };

    std::array<Stem, kStemCount> stems{};

    // What a stem's step reads besides the stem: the season and the tuning.
    struct Season {
        bool winter = false;
        bool ripening = false;
        float stepLength = 0.0f;
        float lengthPerSegment = 0.0f;
        float leafSizePerSecond = 0.0f;
        float berrySizePerSecond = 0.0f;
    };
    // Not saved: the season of the last update when that update changed nothing; the same step under
    // the same season would change nothing again (a grown bush between the season's turns), so the
    // stems are left alone until it differs. Unset (`_stillKnown` false) after a read.
    Season _stillIn;
    bool _stillKnown = false;
};

class BlueberryBush : public BerryBush {
  public:
    void update(TreeGameState& state) override;
    // The step's pass over every bush of the kind: the same as each one's update.
    static void updateContainer(TreeGameState& state, EntityVectorV2& bushes);
    void render(const DrawState& state, ImDrawList* drawList) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;
};

class LingonberryBush : public BerryBush {
  public:
    void update(TreeGameState& state) override;
    // The step's pass over every bush of the kind: the same as each one's update.
    static void updateContainer(TreeGameState& state, EntityVectorV2& bushes);
    void render(const DrawState& state, ImDrawList* drawList) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;
};

// Add a bush of the kind at the point with its three stems set up; always true.
bool SpawnBlueberryBush(TreeGameState& state, bool automatic, const vec2& point, float groundOffset);
bool SpawnLingonberryBush(TreeGameState& state, bool automatic, const vec2& point, float groundOffset);

// Draws the stem set-up of a new stem from the generator, in the bush's fixed order.
void SetUpBerryBushStem(BerryBush::Stem& stem, Random& random, const BerryBushParameters& parameters);
// A stem's polyline on screen: the base, then the end of every segment in use, each with its width;
// the sway adds up towards the tip and the width falls to 0 there. No points for a stem not yet begun.
struct BerryStemOutline {
    std::array<vec2, BerryBush::kSegmentCount + 1> points{};
    std::array<float, BerryBush::kSegmentCount + 1> widths{};
    int count = 0;
};
BerryStemOutline OutlineOfBerryStem(const BerryBush::Stem& stem, const BerryBushParameters& parameters,
                                    const DrawState& state, vec2 screenBase);
// Draws one stem with its leaves and berries from the base point (the bush's position) with the kind's
// colours; `type` picks the kind's lighter berry mix when highlighted.
void DrawBerryBushStem(const BerryBush::Stem& stem, const BerryBushParameters& parameters, EntityType type,
                       const DrawState& state, ImDrawList* drawList, vec2 base, bool highlighted);

} // namespace Process
