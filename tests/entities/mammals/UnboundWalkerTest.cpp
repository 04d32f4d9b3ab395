// A walker whose mesh its walk animator cannot bind (a damaged mesh file) stands where it was put, but
// keeps its box there: the player's eraser still finds it under the pointer and takes it away.
#include "entities/mammals/MammalTestWorld.h"

#include "entities/mammals/Badger.h"
#include "entities/mammals/Beaver.h"
#include "entities/mammals/WildBoar.h"
#include "serialization/EntityNames.h"
#include "view/CameraInput.h"

#include <gtest/gtest.h>

namespace Process {
namespace {

using testing::MammalTestWorld;
using T = EntityType;

void HoldEraser(TreeGameState& state) {
    const auto& tools = state.parameters.toolParameters();
    for (std::size_t i = 0; i < tools.size(); ++i)
        if (tools[i]->type == T::Eraser) state.world.selectedToolIndex = static_cast<int32_t>(i);
}

// The animal's walker loses its mesh: its set-up, run again on the animator bound to the old mesh,
// fails as a damaged mesh's would (and finds none of the old mesh's joints).
template <class A> void UnbindWalker(MammalTestWorld& w, T type) {
    A& animal = w.container(type).at<A>(0);
    animal.mesh = Mesh{};
    animal.animator.setup(animal.mesh, w.ground().path, w.ground().path.distanceAtX(animal.position.x));
    ASSERT_FALSE(animal.animator.error.empty()) << EntityTypeToString(type);
}

TEST(UnboundWalkerTest, TheEraserReachesAWalkerWhoseMeshCouldNotBeBound) {
    const std::pair<T, void (*)(MammalTestWorld&, T)> cases[] = {{T::Badger, &UnbindWalker<Badger>},
                                                                 {T::Beaver, &UnbindWalker<Beaver>},
                                                                 {T::WildBoar, &UnbindWalker<WildBoar>}};
    for (const auto& [type, unbind] : cases) {
        const char* kind = EntityTypeToString(type);
        MammalTestWorld w;
        TreeGameState& state = w.game();
        w.lookAt(vec2(600.0f, -100.0f), 1.0f);
        ASSERT_TRUE(state.entityTypeRecord(type).spawn(state, true, vec2(0.0f), 0.0f)) << kind;
        unbind(w, type);
        w.run(2);
        const uint64_t id = w.container(type).idOfEntityAtIndex(0);
        const Entity& animal = *state.entityTypeRecord(type).findEntity(id);
        const vec2 under = animal.position - vec2(0.0f, 10.0f);
        EXPECT_LT(animal.boundsMin.x, under.x) << kind;
        EXPECT_GT(animal.boundsMax.x, under.x) << kind;
        EXPECT_LT(animal.boundsMin.y, under.y) << kind;
        EXPECT_GE(animal.boundsMax.y, under.y) << kind;

        HoldEraser(state);
        const int32_t before = state.entityTypeRecord(type).info->dynamicInfo.unlockedCount;
        ClickSound sound = ClickSound::None;
        EXPECT_TRUE(HitTestWorld(under, state, false, sound)) << kind;
        EXPECT_TRUE(w.container(type).entityIsMarkedForDeletion(id)) << kind;
        EXPECT_EQ(state.entityTypeRecord(type).info->dynamicInfo.unlockedCount, before - 1) << kind;
    }
}

} // namespace
} // namespace Process
