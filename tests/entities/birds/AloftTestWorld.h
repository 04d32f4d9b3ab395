#pragma once
// The sky over the forest floor's test world for the birds that never land (the swift, the gull) and
// the insects the swift hunts: all of them free to roam the unlocked world, no automatic activity left
// unless a test grants it, and helpers that set a bird or an insect at a point.
#include "entities/GroundLifeTestWorld.h"

#include "entities/AnimalKit.h"
#include "entities/birds/BirdAloft.h"
#include "entities/birds/Seagull.h"
#include "entities/birds/SwiftBird.h"
#include "entities/invertebrates/Mosquito.h"

#include <cmath>

namespace Process::testing {

class AloftTestWorld : public GroundLifeTestWorld {
  public:
    AloftTestWorld() {
        for (const EntityType type : {EntityType::SwiftBird, EntityType::Seagull, EntityType::Mosquito}) {
            DynamicEntityInfo& range = info(type).dynamicInfo;
            range.habitatEdgeWest = game().unlockedWorldWest();
            range.habitatEdgeEast = game().unlockedWorldEast();
            range.autoAbilitiesPerYear = 0;
            range.autoAbilitiesTriggeredThisYear = 0;
        }
    }

    // A swift bought with the view over x, then put at `at` flying at `flyAngle` degrees, drifting the
    // way the angle points.
    SwiftBird& swiftAt(vec2 at, float flyAngle) {
        SwiftBird& swift = buy<SwiftBird>(EntityType::SwiftBird, at.x);
        swift.position = swift.lastPosition = at;
        swift.flyAngle = flyAngle;
        swift.overallDirectionX = std::cos(flyAngle / 57.29578f) >= 0.0f ? 1.0f : -1.0f;
        swift.boundsMin = at - vec2(20.0f);
        swift.boundsMax = at + vec2(20.0f);
        return swift;
    }
    SwiftBird& swift(int i = 0) { return at<SwiftBird>(EntityType::SwiftBird, i); }

    // A mosquito set loose by its own spawn, then put at `at`; its id.
    uint64_t mosquitoAt(vec2 at) {
        EXPECT_TRUE(game().entityTypeRecord(EntityType::Mosquito).spawn(game(), false, vec2(0.0f), 0.0f));
        Mosquito& m = last<Mosquito>(EntityType::Mosquito);
        m.position = m.lastPosition = m.targetPosition = at;
        info(EntityType::Mosquito).dynamicInfo.unlockedCount += 1;
        return container(EntityType::Mosquito).lastEntityId();
    }

    Seagull& gull(int i = 0) { return at<Seagull>(EntityType::Seagull, i); }
};

} // namespace Process::testing
