#pragma once
// The step the small drifting insects that seek a target share (the mosquito its host, the housefly its
// dropping or seed): the state's clock, the aimless drift with its searches, the winter rest and the
// hold of a spider web, then the bounds. A kind names its two own phases (flying to the target, being
// at it) and what it does in each; its `State` has the shared phases `None`, `FlyingAimlessly`,
// `Hibernate` and `StuckInSpiderWeb`.
#include "TreeGameState.h"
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

template <typename Insect>
void StepTargetingInsect(TreeGameState& state, Insect& insect, EntityType kind,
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
        if (FlyAimlessly(state, insect, Insect::kFlight, *state.entityInfo(kind)))
            (insect.*own.search)(state);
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

} // namespace Process
