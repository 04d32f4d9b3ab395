#include "entities/trees/FallingBranch.h"

#include "entities/trees/TreeJson.h"
#include "serialization/EntityJson.h"
#include "serialization/EntityNames.h"
#include "serialization/RecordDescription.h"

namespace Process {

FallingBranch::FallingBranch(Random&, const Branch& broken, EntityType species)
    : treeEntityType(species), branch(broken) {
    // It turns the way its base points, so a piece leaning east falls east.
    rotationDirection = branch.targetPath.directionAtDistance(0.0f).x > 0.0f ? 1.0f : -1.0f;
}

namespace {

const RecordDescription<FallingBranch>& FallingBranchRecord() {
    static const auto record =
        RecordDescription<FallingBranch>(EntityRecord())
            .name("treeEntityType", &FallingBranch::treeEntityType, EntityTypeToString, EntityTypeFromString)
            .record("branch", &FallingBranch::branch, BranchRecord())
            .value("oldPosition", &FallingBranch::oldPosition)
            .value("alpha", &FallingBranch::alpha)
            .value("velocity", &FallingBranch::velocity)
            .value("rotationDirection", &FallingBranch::rotationDirection)
            .value("rotationDirectionAfterGroundHit", &FallingBranch::rotationDirectionAfterGroundHit)
            .value("health", &FallingBranch::health)
            .value("minHealth", &FallingBranch::minHealth)
            .value("rootFallingBranchId", &FallingBranch::rootFallingBranchId)
            .value("intersectionIndex1", &FallingBranch::intersectionIndex1)
            .value("intersectionIndex2", &FallingBranch::intersectionIndex2)
            .value("age", &FallingBranch::age)
            .value("fallSpeed", &FallingBranch::fallSpeed)
            .value("timeInGround", &FallingBranch::timeInGround)
            .value("nextRecalculateBoundsT", &FallingBranch::nextRecalculateBoundsT)
            .value("framesUpdated", &FallingBranch::framesUpdated);
    return record;
}

} // namespace

WILDMERE_ENTITY_RECORD(FallingBranch, FallingBranchRecord)

} // namespace Process
