// Placing fungi with the plant tool: a click on the ground buys a mushroom at its price, and the
// mushroom comes with its mycelium under its foot.
#include "entities/terrain/PlacingWorld.h"

#include "entities/fungi/Chanterelle.h"
#include "entities/fungi/FlyAgaric.h"
#include "entities/fungi/Mycelium.h"

namespace Process {
namespace {

using T = EntityType;
using FungusPlacement = testing::PlacingWorld;

TEST_F(FungusPlacement, AClickBuysAMushroomWithItsMyceliumAtItsPrice) {
    const struct {
        T type;
        float maxLength;
    } kinds[] = {{T::FlyAgaric, 600.0f}, {T::Chanterelle, 300.0f}};
    float x = -600.0f;
    for (const auto& kind : kinds) {
        EntityInfo& info = arm(kind.type);
        // The habitat is the placement rules' business: here a mushroom may stand anywhere.
        info.requirements = {};
        info.requirements.soilTypes = {SoilNutrientLevel::NutrientNormal};
        state.world.balancePoints = 10000;
        const int32_t price = info.nextCost(state.settings.evolutions);
        EXPECT_EQ(price, kind.type == T::FlyAgaric ? 500 : 20);

        const int myceliums = world.count(T::Mycelium);
        EXPECT_TRUE(press(vec2(x, -5.0f)));
        ASSERT_EQ(world.count(kind.type), 1) << ToInt(kind.type);
        ASSERT_EQ(world.count(T::Mycelium), myceliums + 1);
        const Mycelium& mycelium = world.container(T::Mycelium).last<Mycelium>();
        EXPECT_EQ(mycelium.mushroomType, kind.type);
        EXPECT_EQ(mycelium.mushroomId, world.container(kind.type).lastEntityId());
        EXPECT_EQ(mycelium.maxLength, kind.maxLength);
        EXPECT_NEAR(mycelium.position.x, x, 0.5f);
        EXPECT_NEAR(mycelium.position.y, 0.0f, 0.5f) << "at the mushroom's foot on the ground";
        EXPECT_EQ(state.world.balancePoints, 10000 - price);
        EXPECT_EQ(recorded(kind.type, BPHistoryType::NumberOf, Activity::Purchase).value, 1);
        x += 400.0f;
    }
}

} // namespace
} // namespace Process
