// What a read world's fish may name that is not there: a captor that is gone (the fish is let go where
// it is), and a target that is not a living prey of the fish's kind (it is dropped, never followed).
#include "TreeGameState.h"
#include "base/Log.h"
#include "container/EntityVectorAccess.h"
#include "entities/AnimalKit.h"
#include "entities/coldblooded/Catfish.h"
#include "entities/coldblooded/Perch.h"
#include "entities/coldblooded/Pike.h"
#include "entities/coldblooded/Stickleback.h"
#include "serialization/EntityNames.h"

#include <span>

namespace Process {

namespace {

using T = EntityType;

// Whether the kind is one the fish hunts.
bool InPreyOrder(std::span<const FishPreyKind> order, EntityType type) {
    for (const FishPreyKind& kind : order)
        if (kind.type == type) return true;
    return false;
}

template <class Kind>
void CheckFishOfKind(TreeGameState& state, EntityType type, std::span<const FishPreyKind> prey,
                     const char* captorName, const char* targetName) {
    // A world whose slot holds another class (or none) has none of this kind to check.
    EntityVectorV2& fish = state.world.untypedContainer(type);
    if (!fish.holdsClass<Kind>()) return;
    for (int i = 0; i < fish.size(); ++i) {
        Kind& one = fish.at<Kind>(i);
        if (!one.isFree() &&
            !KeepLivingReference(state, one.captorEntityType, one.captorEntityId, {}, captorName))
            one.placeFish(state, one.position);
        if (one.targetId == 0 && one.targetType == T::None) continue;
        if (!InPreyOrder(prey, one.targetType)) {
            LOG_ERROR("Dropped the saved {:s} ({:s}, id {:d}): that kind cannot be one", targetName,
                      EntityTypeToString(one.targetType), one.targetId);
            one.targetType = T::None;
            one.targetId = 0;
            continue;
        }
        KeepLivingReference(state, one.targetType, one.targetId, {}, targetName);
    }
}

} // namespace

void CheckFishAfterLoading(TreeGameState& state) {
    static constexpr FishPreyKind kLouse[] = {{T::WaterLouse, nullptr}};
    static constexpr FishPreyKind kStickleback[] = {{T::Stickleback, nullptr}};
    CheckFishOfKind<Stickleback>(state, T::Stickleback, kLouse, "captor of a stickleback",
                                 "prey of a stickleback");
    CheckFishOfKind<Perch>(state, T::Perch, kStickleback, "captor of a perch", "prey of a perch");
    CheckFishOfKind<Pike>(state, T::Pike, Pike::PreyOrder(), "captor of a pike", "prey of a pike");
    CheckFishOfKind<Catfish>(state, T::Catfish, Catfish::PreyOrder(), "captor of a catfish",
                             "prey of a catfish");
}

} // namespace Process
