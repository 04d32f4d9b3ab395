// A mammal under the pointer is drawn once more in a translucent white over itself: the small and the
// pale kinds (hare, vole, hedgehog, marten, badger, lynx, wolverine, beaver) more strongly than the
// large dark ones, which the plain tint already lightens enough.
#include "entities/mammals/MammalTestWorld.h"

#include "serialization/EntityNames.h"
#include "view/DrawState.h"
#include "widgets/HeadlessGui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace Process {
namespace {

using testing::MammalTestWorld;
using T = EntityType;

// Renders each listed mammal into a headless draw list, once plain and once as the hovered entity,
// and compares the vertex colours of the two. The hovered pass must add vertices in the kind's own
// tint and none in the other.
constexpr ImU32 kPlain = 0x14FFFFFF;
// In ImGui's default packing the top byte is alpha, so this white has 30 of 255 against 20 for the
// plain one.
constexpr ImU32 kBright = 0x1EFFFFFF;

TEST(MammalHoverTest, AHoveredMammalIsDrawnOnceMoreInItsKindsTint) {
    testing::HeadlessGui gui;
    MammalTestWorld w;
    TreeGameState& state = w.game();
    const std::pair<T, ImU32> cases[] = {
        {T::Hare, kBright},   {T::Vole, kBright}, {T::Hedgehog, kBright},  {T::Marten, kBright},
        {T::Badger, kBright}, {T::Lynx, kBright}, {T::Wolverine, kBright}, {T::Beaver, kBright},
        {T::Deer, kPlain},    {T::Moose, kPlain}, {T::Reindeer, kPlain},   {T::Fox, kPlain},
        {T::Wolf, kPlain},    {T::Bear, kPlain},  {T::WildBoar, kPlain},
    };
    w.lookAt(vec2(0.0f, -100.0f), 1.0f);
    for (const auto& [type, tint] : cases)
        ASSERT_TRUE(state.entityTypeRecord(type).spawn(state, true, vec2(0.0f), 0.0f));
    w.run(2);

    for (const auto& [type, tint] : cases) {
        const char* kind = EntityTypeToString(type);
        const uint64_t id = w.container(type).idOfEntityAtIndex(0);
        Entity* animal = state.entityTypeRecord(type).findEntity(id);
        ASSERT_NE(animal, nullptr) << kind;
        // Hovering is the pair of type and id in the game state, so both are set before the
        // DrawState is built from it.
        const auto colours = [&](bool hovered) {
            state.hoveredType = hovered ? type : T::None;
            state.hoveredId = hovered ? id : 0;
            ImDrawList* list = gui.DrawList();
            // The list is not cleared between renders, so only vertices from this index on belong
            // to the current one.
            const int first = list->VtxBuffer.Size;
            animal->render(DrawState(state), list);
            std::vector<ImU32> drawn;
            for (int i = first; i < list->VtxBuffer.Size; ++i)
                drawn.push_back(list->VtxBuffer[i].col);
            return drawn;
        };
        const auto count = [](const std::vector<ImU32>& drawn, ImU32 colour) {
            return static_cast<int>(std::count(drawn.begin(), drawn.end(), colour));
        };
        const std::vector<ImU32> plain = colours(false);
        ASSERT_FALSE(plain.empty()) << kind << " is drawn";
        const std::vector<ImU32> hovered = colours(true);
        // More vertices show that the tint is drawn on top of the animal and does not replace its
        // normal colours.
        EXPECT_GT(hovered.size(), plain.size()) << kind;
        EXPECT_GT(count(hovered, tint), 0) << kind;
        // Catches a kind given the wrong strength, or drawn with both.
        EXPECT_EQ(count(hovered, tint == kPlain ? kBright : kPlain), 0) << kind;
    }
    state.hoveredType = T::None;
    state.hoveredId = 0;
}

} // namespace
} // namespace Process
