// Every fish kind's entity operations, written once from its model and instantiated for each kind.
#include "TreeGameState.h"
#include "container/EntityVectorAccess.h"
#include "entities/AnimalKit.h"
#include "entities/coldblooded/Catfish.h"
#include "entities/coldblooded/Perch.h"
#include "entities/coldblooded/Pike.h"
#include "entities/coldblooded/Stickleback.h"

namespace Process {

template <class Kind> bool FishKind<Kind>::onClick(TreeGameState& state, const vec2& point, bool testOnly) {
    return clickFish(state, Kind::Model(), point, testOnly);
}

template <class Kind> void FishKind<Kind>::update(TreeGameState& state) {
    swimStep(state, Kind::Model());
}

template <class Kind> void FishKind<Kind>::render(const DrawState& state, ImDrawList* drawList) {
    const FishModel& model = Kind::Model();
    // The fish does not carry its own id, so it is looked up in the container being drawn;
    // drawFish needs it to tell whether this fish is the one dragged or hovered. The downcast
    // holds because each kind derives from FishKind of itself.
    drawFish(state, drawList, model,
             IdIfContained<Kind>(DrawnContainer(state, model.type), static_cast<const Kind&>(*this)));
}

template <class Kind> void FishKind<Kind>::setPosition(TreeGameState& state, const vec2& point) {
    placeFish(state, point);
}

template <class Kind>
void FishKind<Kind>::setHunter(TreeGameState& state, EntityType hunterType, uint64_t hunterId) {
    const FishModel& model = Kind::Model();
    const uint64_t ownId =
        IdIfContained<Kind>(state.world.untypedContainer(model.type), static_cast<const Kind&>(*this));
    takeHunter(state, model, ownId, hunterType, hunterId);
}

// Being free is the whole condition: the state is not consulted.
template <class Kind> bool FishKind<Kind>::canBeHunted(TreeGameState&) {
    return isFree();
}

// The member bodies are visible in this source file alone, so each kind must be instantiated here.
// A new kind without its own line would compile where it is used and then fail to link.
template class FishKind<Stickleback>;
template class FishKind<Perch>;
template class FishKind<Pike>;
template class FishKind<Catfish>;

} // namespace Process
