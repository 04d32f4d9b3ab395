// The spider's and its web's saved records: the entity's keys, then their members in order. Web points
// travel as [w1, w2, w3]; the web's lists are left out while empty, and a thread without points is {}.
// Neither reader checks the other's id; the world's after-load check drops a web whose spider's building
// index runs past it.
#include "entities/invertebrates/Spider.h"
#include "entities/invertebrates/SpiderWeb.h"

#include "serialization/EntityJson.h"
#include "serialization/EntityNames.h"
#include "serialization/RecordDescription.h"

namespace Process {

// Web points travel as three numbers; only the web's records hold them.
template <> struct RecordValue<vec3> : RecordVecValue<3> {
    // The numbers are weights over the first top, second top and bottom anchors, in that order:
    // [1, 0, 0] is the first top anchor and [0.5, 0.5, 0] the middle between the two top ones.
    static constexpr const char* kWhat = "three numbers [x, y, z]";
};

namespace {

const RecordDescription<Spider>& SpiderRecord() {
    // Built once, on the first call, and kept for the rest of the run, so the returned reference
    // stays valid. States are saved by name: renumbering the enum leaves old saves readable,
    // renaming a state does not.
    static const auto record =
        RecordDescription<Spider>(EntityRecord())
            .value("webPosition", &Spider::webPosition)
            .value("webId", &Spider::webId)
            .name("currentState", &Spider::currentState, SpiderStateToString, SpiderStateFromString)
            .name("lastState", &Spider::lastState, SpiderStateToString, SpiderStateFromString)
            .value("lastStateSwitchT", &Spider::lastStateSwitchT)
            .value("nextIdleMoveT", &Spider::nextIdleMoveT)
            .value("isIdleMoving", &Spider::isIdleMoving)
            .value("idleMoveTargetPos", &Spider::idleMoveTargetPos)
            .value("leg1NoiseOffset", &Spider::leg1NoiseOffset)
            .value("leg2NoiseOffset", &Spider::leg2NoiseOffset)
            .value("radiEdgePointBuildI", &Spider::radiEdgePointBuildI)
            .value("spiralPointBuildI", &Spider::spiralPointBuildI);
    return record;
}

// In play an anchor is found again from branchId and offset, the distance along that branch. With
// an offset of 40 on a branch of length 35 the anchor fails, and the web marks itself for deletion
// in its next step.
const RecordDescription<SpiderWebAnchor>& SpiderWebAnchorRecord() {
    static const auto record = RecordDescription<SpiderWebAnchor>()
                                   .value("rawPosition", &SpiderWebAnchor::rawPosition)
                                   .value("branchId", &SpiderWebAnchor::branchId)
                                   .value("offset", &SpiderWebAnchor::offset);
    return record;
}

// An empty thread still takes its place in the web's list, so the threads after it keep their
// indexes.
const RecordDescription<SpiderWebLine>& SpiderWebLineRecord() {
    static const auto record =
        RecordDescription<SpiderWebLine>().list("points", &SpiderWebLine::points, kOmitWhenEmpty);
    return record;
}

// Type and id are both needed to find the insect again; a finished web drops an entry whose insect
// is no longer found.
const RecordDescription<StuckEntity>& StuckEntityRecord() {
    static const auto record =
        RecordDescription<StuckEntity>()
            .name("entityType", &StuckEntity::entityType, EntityTypeToString, EntityTypeFromString)
            .value("entityId", &StuckEntity::entityId)
            .value("stuckPosition", &StuckEntity::stuckPosition);
    return record;
}

// The hub and the spiral come from random draws, so they are saved rather than worked out again.
// The radius is the one the spiral grew to, which also sets the catching reach. Index hints and
// kept sway points are left out, being checked and refilled on use.
const RecordDescription<SpiderWeb>& SpiderWebRecord() {
    static const auto record =
        RecordDescription<SpiderWeb>(EntityRecord())
            .records("lines", &SpiderWeb::lines, SpiderWebLineRecord(), kOmitWhenEmpty)
            .value("centerPoint", &SpiderWeb::centerPoint)
            .list("radiEdgePoints", &SpiderWeb::radiEdgePoints, kOmitWhenEmpty)
            .list("spiralPoints", &SpiderWeb::spiralPoints, kOmitWhenEmpty)
            .value("radius", &SpiderWeb::radius)
            .value("maxAge", &SpiderWeb::maxAge)
            .value("isBuilt", &SpiderWeb::isBuilt)
            .value("spiderEntityId", &SpiderWeb::spiderEntityId)
            .record("firstTopAnchor", &SpiderWeb::firstTopAnchor, SpiderWebAnchorRecord())
            .record("secondTopAnchor", &SpiderWeb::secondTopAnchor, SpiderWebAnchorRecord())
            .record("bottomAnchor", &SpiderWeb::bottomAnchor, SpiderWebAnchorRecord())
            .value("creationT", &SpiderWeb::creationT)
            .value("lastClickT", &SpiderWeb::lastClickT)
            .name("treeEntityType", &SpiderWeb::treeEntityType, EntityTypeToString, EntityTypeFromString)
            .value("treeEntityId", &SpiderWeb::treeEntityId)
            .value("rawCenterPoint", &SpiderWeb::rawCenterPoint)
            .records("stuckEntities", &SpiderWeb::stuckEntities, StuckEntityRecord(), kOmitWhenEmpty);
    return record;
}

} // namespace

// The descriptions above are local to this file, so these two lines have to stay in it.
WILDMERE_ENTITY_RECORD(Spider, SpiderRecord)
WILDMERE_ENTITY_RECORD(SpiderWeb, SpiderWebRecord)

} // namespace Process
