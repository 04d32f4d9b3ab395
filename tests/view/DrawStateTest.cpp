/*
 * Checks that the drawing state taken from a game state gives the same answers as that game state.
 * The test fills the state with distinctive values, takes a drawing state for each combination of
 * held species and tool, and compares the selection queries, then the coordinate mapping, lookups
 * and plain fields. Last it changes the game state after the drawing state was taken, to tell
 * copied values from shared ones.
 */
#include "view/DrawState.h"

#include "ViewTestWorld.h"
#include "parameters/GameParameters.h"

#include <gtest/gtest.h>

#include <vector>

namespace Process::testing {
namespace {

// Adds to the shared fixture a lookup from an entity type to its menu position, which is the form
// in which the world stores the current selection.
class DrawStateTest : public ViewTestWorld {
  protected:
    // The index of the kind in a menu list; -1 when it is not listed.
    static int32_t IndexOf(const std::vector<EntityInfo*>& list, EntityType type) {
        // Entries can be null, so they are skipped without closing the gap: the result has to
        // index the list as it stands. The -1 for a missing type also means nothing is selected.
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i] != nullptr && list[i]->type == type) return static_cast<int32_t>(i);
        return -1;
    }
};

// Every drawing reads the frame through the drawing state, so it must answer every question as the
// game state it was taken from would have at that moment.
TEST_F(DrawStateTest, AnswersAsTheGameStateItWasTakenFrom) {
    state.world.cameraCenter = vec2(-350.0f, 120.0f);
    state.world.cameraScale = 0.75f;
    state.dpiScale = 1.5f;
    state.winterAmount = 0.4f;
    state.hoveredType = EntityType::Stone;
    state.hoveredId = 7;
    state.highlightedEntities.insert({EntityType::Birch, 3});
    // The first row holds nothing; the others hold either a species or a tool, not both.
    const struct {
        EntityType species;
        EntityType tool;
    } holds[] = {{EntityType::None, EntityType::None},      {EntityType::Birch, EntityType::None},
                 {EntityType::None, EntityType::Eraser},    {EntityType::None, EntityType::RaiseGround},
                 {EntityType::None, EntityType::WaterBody}, {EntityType::None, EntityType::Fire}};
    for (const auto& hold : holds) {
        SCOPED_TRACE(ToInt(hold.species) * 1000 + ToInt(hold.tool));
        state.world.selectedSpeciesIndex = IndexOf(state.parameters.plantParameters(), hold.species);
        state.world.selectedToolIndex = IndexOf(state.parameters.toolParameters(), hold.tool);
        // Without these checks a type missing from its list would yield -1, and the comparisons
        // below would pass with nothing held.
        ASSERT_EQ(state.world.selectedSpeciesIndex == -1, hold.species == EntityType::None);
        ASSERT_EQ(state.world.selectedToolIndex == -1, hold.tool == EntityType::None);

        const DrawState draw = state.drawState();
        // Going through the whole list of types also compares the negative answers, not just the
        // held type.
        for (EntityType type : AllEntityTypes())
            EXPECT_EQ(draw.isEntityTypeSelected(type), state.isEntityTypeSelected(type)) << ToInt(type);
        EXPECT_EQ(draw.isEraserSelected(), state.isEraserSelected());
        EXPECT_EQ(draw.isGroundToolSelected(), state.isGroundToolSelected());
        EXPECT_EQ(draw.isWaterBodyToolSelected(), state.isWaterBodyToolSelected());
        EXPECT_EQ(draw.isFireToolSelected(), state.isFireToolSelected());
    }

    // The loop's last row is still in force here, so this one is taken with the fire tool
    // selected.
    const DrawState draw = state.drawState();
    for (const vec2 p : {vec2(0.0f, 0.0f), vec2(-1200.0f, 40.5f), vec2(3000.0f, -900.0f)}) {
        EXPECT_EQ(draw.worldToScreen(p), state.worldToScreen(p));
        EXPECT_EQ(draw.screenToWorld(p), state.screenToWorld(p));
        EXPECT_EQ(draw.isBoxOnScreen(p, p + vec2(10.0f), 5.0f),
                  state.isBoxOnScreen(p, p + vec2(10.0f), 5.0f));
    }
    EXPECT_EQ(draw.unlockedWorldWest(), state.unlockedWorldWest());
    EXPECT_EQ(draw.unlockedWorldEast(), state.unlockedWorldEast());
    // The addresses are compared: both must hand out the very same record, not an equal copy.
    EXPECT_EQ(&draw.entityTypeRecord(EntityType::Stone), &state.entityTypeRecord(EntityType::Stone));
    EXPECT_EQ(draw.entityInfo(EntityType::Birch), state.entityInfo(EntityType::Birch));
    EXPECT_EQ(draw.dpiScale, 1.5f);
    EXPECT_EQ(draw.winterAmount, 0.4f);
    EXPECT_EQ(draw.hoveredType, EntityType::Stone);
    EXPECT_EQ(draw.hoveredId, 7u);
    EXPECT_EQ(draw.seasonColors, state.seasonColors);

    // The frame's values are copies; the world, the parameters and the highlighted set are the game's.
    state.winterAmount = 0.9f;
    // Birch 3 went in before the drawing state was taken and Stone 7 goes in after it, so a size
    // of 2 below shows that the set is shared, while winterAmount keeps its 0.4.
    state.highlightedEntities.insert({EntityType::Stone, 7});
    EXPECT_EQ(draw.winterAmount, 0.4f);
    EXPECT_EQ(draw.highlightedEntities.size(), 2u);
    EXPECT_EQ(&draw.world, &state.world);
    EXPECT_EQ(&draw.parameters, &state.parameters);
}

} // namespace
} // namespace Process::testing
