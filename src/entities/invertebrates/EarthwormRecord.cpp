// The earthworm's saved record: the entity's keys, then its own in one order.
#include "entities/invertebrates/Earthworm.h"
#include "serialization/EntityJson.h"
#include "serialization/RecordDescription.h"

namespace Process {

namespace {

// The strings are the keys of the saved record and the member pointers say where each value lives,
// so a member can be renamed freely while a changed string no longer matches worms already saved.
// The cover hint, groundCursor, groundEdge and xEdge have no key here: step finds them again from
// the position, at the cost of one full look.
const RecordDescription<Earthworm>& EarthwormRecord() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const auto record = RecordDescription<Earthworm>(EntityRecord())
                                   .value("forward", &Earthworm::forward)
                                   .value("isOnGround", &Earthworm::isOnGround)
                                   .value("velocity", &Earthworm::velocity)
                                   .value("acceleration", &Earthworm::acceleration)
                                   .value("nextJumpT", &Earthworm::nextJumpT)
                                   .value("walkCycleOffset", &Earthworm::walkCycleOffset)
                                   .value("lastPos", &Earthworm::lastPos)
                                   .value("lastFertilizeTime", &Earthworm::lastFertilizeTime)
                                   .value("wasOnSteepSegment", &Earthworm::wasOnSteepSegment)
                                   .value("lastDirectionSwitchT", &Earthworm::lastDirectionSwitchT)
                                   .value("timeUntilNextAutoPoop", &Earthworm::timeUntilNextAutoPoop)
                                   .value("hasBeenUnderTreeLastDirection",
                                          &Earthworm::hasBeenUnderTreeLastDirection);
    return record;
}

} // namespace

WILDMERE_ENTITY_RECORD(Earthworm, EarthwormRecord)

} // namespace Process
