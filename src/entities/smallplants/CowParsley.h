#pragma once
// Cow parsley: a tall stalk with two lobed leaves, raising white umbels that its behaviour tree grows
// node by node in spring and summer. Its leaves turn a duller green in autumn and fade with its
// blossoms in winter; the stalk stays.
#include "entities/smallplants/ScriptedPlant.h"

namespace Process {

class CowParsley : public UmbelPlant {
  public:
    static const UmbelPlantKind kKind;

    void setup(vec2 at, float atGroundOffset, TreeGameState& state);
    void update(TreeGameState& state) override;
    void render(const DrawState& state, ImDrawList* drawList) override;
    // The plant as it stands (positions as last computed, no culling), lightened when `selected`.
    void draw(const DrawState& state, ImDrawList* drawList, bool selected);
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;
};

// The three colours a cow parsley is drawn in, for the season and whether it is selected.
using CowParsleyColors = UmbelPlantColors;
CowParsleyColors CowParsleyColorsFor(float winterAmount, float autumnAmount, bool selected);

// Adds a cow parsley at the point; always true.
bool SpawnCowParsley(TreeGameState& state, bool automatic, const vec2& point, float groundOffset);

} // namespace Process
