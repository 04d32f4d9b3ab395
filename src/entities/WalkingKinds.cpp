/*
 * Finds the kinds whose class has an animator derived from WalkAnimator, and hands those animators
 * to a callback. Both public functions go through the type slots in rising order and pass
 * containers to VisitWalkersOfContainer, which tries the classes of four binder lists until one
 * matches. Whether a class has such an animator is settled at compile time, whether a container
 * holds that class at run time. A kind therefore takes part by being in a binder list and having
 * the member.
 */
#include "entities/WalkingKinds.h"

#include "GameWorld.h"
#include "animation/WalkAnimator.h"
#include "registry/ClassBinderInstances.h"

#include "entities/birds/Chaffinch.h"
#include "entities/birds/Eagle.h"
#include "entities/birds/Owl.h"
#include "entities/birds/Seagull.h"
#include "entities/birds/Swan.h"
#include "entities/birds/SwiftBird.h"
#include "entities/birds/WoodGrouse.h"
#include "entities/birds/Woodpecker.h"
#include "entities/coldblooded/Catfish.h"
#include "entities/coldblooded/Frog.h"
#include "entities/coldblooded/Perch.h"
#include "entities/coldblooded/Pike.h"
#include "entities/coldblooded/Salamander.h"
#include "entities/coldblooded/Snake.h"
#include "entities/coldblooded/Stickleback.h"
#include "entities/invertebrates/Ant.h"
#include "entities/invertebrates/AntHill.h"
#include "entities/invertebrates/BarkBeetle.h"
#include "entities/invertebrates/Bee.h"
#include "entities/invertebrates/BeeHive.h"
#include "entities/invertebrates/Bumblebee.h"
#include "entities/invertebrates/Butterfly.h"
#include "entities/invertebrates/Dragonfly.h"
#include "entities/invertebrates/Earthworm.h"
#include "entities/invertebrates/Housefly.h"
#include "entities/invertebrates/Mosquito.h"
#include "entities/invertebrates/Snail.h"
#include "entities/invertebrates/Spider.h"
#include "entities/invertebrates/SpiderWeb.h"
#include "entities/invertebrates/WaterLouse.h"
#include "entities/mammals/Badger.h"
#include "entities/mammals/Bear.h"
#include "entities/mammals/Beaver.h"
#include "entities/mammals/BeaverLodge.h"
#include "entities/mammals/Deer.h"
#include "entities/mammals/DirtParticle.h"
#include "entities/mammals/Fox.h"
#include "entities/mammals/Hare.h"
#include "entities/mammals/Hedgehog.h"
#include "entities/mammals/Lynx.h"
#include "entities/mammals/Marten.h"
#include "entities/mammals/Moose.h"
#include "entities/mammals/Reindeer.h"
#include "entities/mammals/Squirrel.h"
#include "entities/mammals/Vole.h"
#include "entities/mammals/WildBoar.h"
#include "entities/mammals/Wolf.h"
#include "entities/mammals/Wolverine.h"

#include <concepts>
#include <type_traits>

namespace Process {

namespace {

// A class without a member called animator simply fails the concept instead of stopping the build.
// The type is stripped of const and reference first, so a member that is a reference would count
// too.
template <class Kind>
concept KeepsWalkAnimator = requires(Kind& animal) {
    requires std::derived_from<std::remove_cvref_t<decltype(animal.animator)>, WalkAnimator>;
};

// Visits the container's animators when it holds Kind and Kind keeps one; true when it holds Kind.
template <class Kind>
bool VisitWalkersOfClass(EntityVectorV2& container, EntityType type,
                         const std::function<void(EntityType, WalkAnimator&)>& visit) {
    // The branch is discarded for other kinds, for which reading .animator would not compile.
    if constexpr (KeepsWalkAnimator<Kind>) {
        if (!container.holdsClass<Kind>()) return false;
        // An empty visit makes this a pure question about the class, as WalkingKinds asks it with
        // nullptr; calling an empty std::function would throw.
        if (visit)
            for (int i = 0; i < container.size(); ++i)
                visit(type, container.at<Kind>(i).animator);
        // Also true for a container with no entities, because the answer depends on the class it
        // holds and not on its size.
        return true;
    } else {
        // False even if the container holds Kind, so a kind that does not walk runs through the
        // remaining classes and ends as no match.
        return false;
    }
}

// Whether the container holds a walking kind, visiting its animators when it does.
bool VisitWalkersOfContainer(EntityVectorV2& container, EntityType type,
                             const std::function<void(EntityType, WalkAnimator&)>& visit) {
// The return leaves the enclosing function, so the first matching class ends the search and no
// animator is visited twice.
#define WILDMERE_VISIT_WALKERS(Kind)                                                                         \
    if (VisitWalkersOfClass<Kind>(container, type, visit)) return true;
    // Both macro arguments are the same, so an entry expands to the same test whichever of them
    // the list applies to it.
    WILDMERE_MAMMAL_BINDERS(WILDMERE_VISIT_WALKERS, WILDMERE_VISIT_WALKERS)
    WILDMERE_BIRD_BINDERS(WILDMERE_VISIT_WALKERS, WILDMERE_VISIT_WALKERS)
    WILDMERE_COLDBLOODED_BINDERS(WILDMERE_VISIT_WALKERS, WILDMERE_VISIT_WALKERS)
    WILDMERE_INVERTEBRATE_BINDERS(WILDMERE_VISIT_WALKERS, WILDMERE_VISIT_WALKERS)
#undef WILDMERE_VISIT_WALKERS
    return false;
}

} // namespace

void ForEachWalkAnimator(GameWorld& world, const std::function<void(EntityType, WalkAnimator&)>& visit) {
    for (int value = 0; value < kEntityTypeSlotCount; ++value) {
        const auto type = static_cast<EntityType>(value);
        EntityVectorV2& container = world.untypedContainer(type);
        // A value without a class (a tool's, a marker's) holds no animals.
        if (container.entityByteSize() != 0 && container.size() != 0)
            VisitWalkersOfContainer(container, type, visit);
    }
}

// Empty containers are asked too, unlike in ForEachWalkAnimator, so a walking kind is listed even
// while none of its animals live. The kinds come in slot order, each once.
std::vector<EntityType> WalkingKinds(GameWorld& world) {
    std::vector<EntityType> kinds;
    for (int value = 0; value < kEntityTypeSlotCount; ++value) {
        const auto type = static_cast<EntityType>(value);
        EntityVectorV2& container = world.untypedContainer(type);
        if (container.entityByteSize() != 0 && VisitWalkersOfContainer(container, type, nullptr))
            kinds.push_back(type);
    }
    return kinds;
}

} // namespace Process
