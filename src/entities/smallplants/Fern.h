#pragma once
// The fern: four fronds from one foot, each a stem grown by its own copy of the fern's behaviour tree
// through spring, summer and autumn. The fronds run from a deeper to a lighter green; in winter the
// leaflets fade and the stalks turn grey. It has no flowers.
#include "entities/smallplants/ScriptedPlant.h"

#include <array>

namespace Process {

class Fern : public Entity {
  public:
    static constexpr const char* kTreeFile = "fern.json";

    struct StemData {
        Stem stem;
        ScriptGrowth growth; // empty once done or when it could not be read
        float scale = 0.22f;
        float colorMixFactor = 0.0f; // 0 the first frond's colours, 1 the last one's
    };
    std::array<StemData, 4> stemDatas;

    void setup(vec2 at, float atGroundOffset, TreeGameState& state);
    bool isGrowing() const;
    void recalculatePositionsAndBounds(const StemSway& sway);
    template <class State> void recalculatePositionsAndBounds(const State& state) {
        recalculatePositionsAndBounds(CurrentStemSway(state));
    }

    void update(TreeGameState& state) override;
    void render(const DrawState& state, ImDrawList* drawList) override;
    // The plant as it stands (positions as last computed, no culling), lightened when `selected`.
    void draw(const DrawState& state, ImDrawList* drawList, bool selected);
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;
};

// A frond's stalk and leaflet colours for its mix factor, the winter amount and the selection.
struct FernColors {
    vec4 stalk;
    vec4 leaflet;
};
FernColors FernColorsFor(float colorMixFactor, float winterAmount, bool selected);

// The thickness of a stalk at the given depth, before the frond's scale and the camera's; never below 0.
float FernStalkThickness(int32_t depth);

// The leaflet kite from the parent's screen point p to its node's q at the camera scale: p, the side
// point left, the tip, the side point right, p again.
std::array<vec2, 5> FernLeaflet(vec2 p, vec2 q, float cameraScale);

// Adds a fern at the point; always true.
bool SpawnFern(TreeGameState& state, bool automatic, const vec2& point, float groundOffset);

} // namespace Process
