#pragma once
// The step the small drifting insects that seek a target share (the mosquito its host, the housefly its
// dropping or seed): the state's clock, the aimless drift with its searches, the winter rest and the
// hold of a spider web, then the bounds. A kind names its two own phases (flying to the target, being
// at it) and what it does in each; its `State` has the shared phases `None`, `FlyingAimlessly`,
// `Hibernate` and `StuckInSpiderWeb`.
#include "TreeGameState.h"
#include "container/EntityVectorAccess.h"
#include "entities/AnimalKit.h"
#include "entities/invertebrates/FlyingInsect.h"

namespace Process {

template <typename Insect> struct TargetingInsectPhases {
    typename Insect::State approaching;
    typename Insect::State feeding;
    void (Insect::*search)(TreeGameState& state);
    void (Insect::*approach)(TreeGameState& state, bool entered);
    void (Insect::*feed)(TreeGameState& state);
};

// One insect's step, with its kind's description and what the flight reads of the world found for it.
// Inline in the pass over the kind's insects.
template <typename Insect>
[[gnu::always_inline]] inline void StepTargetingInsect(TreeGameState& state, Insect& insect,
                                                       const EntityInfo& kind, const InsectFlightPass& flight,
                                                       const TargetingInsectPhases<Insect>& own) {
    using Phase = typename Insect::State;
    insect.lastPosition = insect.position;
    const bool entered = insect.currentState != insect.lastState;
    if (entered) insect.lastStateSwitchT = state.world.t;
    insect.lastState = insect.currentState;

    const Phase phase = insect.currentState;
    if (phase == Phase::None) {
        insect.currentState = Phase::FlyingAimlessly;
    } else if (phase == Phase::FlyingAimlessly) {
        if (entered) StartAimlessFlight(state, insect);
        if (FlyAimlessly(state, insect, Insect::kFlight, kind, flight)) (insect.*own.search)(state);
    } else if (phase == own.approaching) {
        (insect.*own.approach)(state, entered);
    } else if (phase == own.feeding) {
        (insect.*own.feed)(state);
    } else if (phase == Phase::Hibernate) {
        if (insect.maxWinterAmount >= state.winterAmount) insect.currentState = Phase::FlyingAimlessly;
    } else if (phase == Phase::StuckInSpiderWeb) {
        // The web moves it while it holds it; once the web is gone it flies off again.
        if (FindLiving(state, EntityType::SpiderWeb, insect.spiderWebId) == nullptr)
            insect.currentState = Phase::None;
    }

    const bool free =
        insect.currentState != Phase::Hibernate && insect.currentState != Phase::StuckInSpiderWeb;
    if (free && insect.maxWinterAmount < state.winterAmount) insect.currentState = Phase::Hibernate;
    SetInsectBounds(insect, insect.currentState == Phase::Hibernate);
}

// One insect's step, finding its kind's description and the world's ground and ponds for itself.
template <typename Insect>
void StepTargetingInsect(TreeGameState& state, Insect& insect, EntityType kind,
                         const TargetingInsectPhases<Insect>& own) {
    StepTargetingInsect(state, insect, *state.entityInfo(kind), InsectFlightPass(state.world), own);
}

// The step's pass over every insect of a kind, in the container's order: its description, the ground
// and the ponds are found once. Nothing an insect does in its step adds or takes away insects of its
// kind or ponds, or reshapes the ground.
template <typename Insect>
void StepTargetingInsects(TreeGameState& state, EntityVectorV2& insects, EntityType kind,
                          const TargetingInsectPhases<Insect>& own) {
    if (insects.size() == 0 || !insects.holdsClass<Insect>()) return;
    const EntityInfo& info = *state.entityInfo(kind);
    const InsectFlightPass flight(state.world);
    Insect* const first = insects.begin<Insect>();
    const int count = insects.size();
    for (int i = 0; i < count; ++i)
        StepTargetingInsect(state, first[i], info, flight, own);
}

} // namespace Process
