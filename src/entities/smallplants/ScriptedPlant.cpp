#include "entities/smallplants/ScriptedPlant.h"

#include "TreeGameState.h"
#include "base/Assert.h"
#include "base/ProcessReset.h"
#include "behavior/BehaviorTree.h"
#include "behavior/ScriptGrowthRecord.h"
#include "container/ContainerResets.h"
#include "container/EntityVectorAccess.h"
#include "entities/smallplants/FlowerHead.h"
#include "serialization/EntityJson.h"

#include <algorithm>

namespace Process {

void UmbelPlant::recalculatePositionsAndBounds(const StemSway& sway) {
    CalculateStemPositions(stem, position, scale, StemSwayRule::ByLength, sway);
    _positionsOwed = false;
    _headsPlaced = false;
}

void UmbelPlant::settlePositions() {
    if (!_positionsOwed) return;
    CalculateStemPositions(stem, _owedAt, _owedScale, StemSwayRule::ByLength, _owedSway);
    _positionsOwed = false;
    _headsPlaced = false;
}

void UmbelPlant::settleHeadPositions() {
    if (!_positionsOwed) return;
    if (!_headPathsTrusted) {
        settlePositions();
        return;
    }
    CalculateStemPositionsOf(stem, _headPaths, _owedAt, _owedScale, StemSwayRule::ByLength, _owedSway,
                             _headPathsKept);
    _headsPlaced = false;
}

namespace {
// The stem of the plant about to tick, as it stood, with the positions it was owed worked out on it
// when they are read after all. Its contents mean nothing between two ticks.
Stem stemBeforeTick;
WILDMERE_PROCESS_RESET("the scripted plants' stem kept over a tick", [] { stemBeforeTick = Stem(); });

void KeepStemBeforeTick(const Stem& stem) {
    stemBeforeTick.nodes.assign(stem.nodes.begin(), stem.nodes.end());
    stemBeforeTick.maxDepth = stem.maxDepth;
    stemBeforeTick.maxLength = stem.maxLength;
    stemBeforeTick.shape = stem.shape;
}
} // namespace

void UmbelPlant::settlePositionsBeforeTick() {
    // A tick only appends nodes and changes angles, distances and types; it never moves a node or
    // writes a position. The workings on the kept stem are those the stem would have had before it,
    // and the nodes the tick added keep the positions they were made with, as they would have.
    CalculateStemPositions(stemBeforeTick, _owedAt, _owedScale, StemSwayRule::ByLength, _owedSway);
    const std::size_t kept = std::min(stemBeforeTick.nodes.size(), stem.nodes.size());
    for (std::size_t i = 0; i < kept; ++i)
        stem.nodes[i].position = stemBeforeTick.nodes[i].position;
    _positionsOwed = false;
    _headsPlaced = false;
}

void UmbelPlant::setupKind(TreeGameState& state, const UmbelPlantKind& kind, vec2 at, float atGroundOffset) {
    position = at;
    groundOffset = atGroundOffset;
    // A tree that cannot be read leaves the plant without growth: it stays in the world, drawing nothing.
    StartScriptGrowth(state.behaviorTrees, growth, BehaviorTreeAssetPath(kind.treeFile));
    scale = state.world.random.uniformIn(kind.scaleSpan);
}

void FindStemHeadNodes(const Stem& stem, std::vector<int32_t>& heads) {
    heads.clear();
    // Every child a node lists is a node of the stem: without a flower node no list can hold one.
    if (std::none_of(stem.nodes.begin(), stem.nodes.end(),
                     [](const StemNode& node) { return node.type == StemFlower; }))
        return;
    for (const StemNode& node : stem.nodes) {
        const int32_t children = node.childCount();
        if (children == 0) continue;
        bool flowering = false;
        for (int32_t child : node.childrenI)
            if (stem.isValidIndex(child) && stem.nodes[child].type == StemFlower) {
                flowering = true;
                break;
            }
        // The middle child: the centre of an umbel, the middle petal of a flower.
        if (flowering) heads.push_back(node.childrenI[static_cast<std::size_t>(children / 2)]);
    }
}

void UmbelPlant::findHeadNodes() {
    FindStemHeadNodes(stem, _headNodes);
    _headPathsTrusted = !_headNodes.empty() && StemPathsTo(stem, _headNodes, _headPaths);
    _headPathsKept.forget();
    _headNodesFor = static_cast<int32_t>(stem.nodes.size());
    _headNodesShape = stem.shape.changes;
    _headsPlaced = false;
}

void UmbelPlant::updateKind(TreeGameState& state, const UmbelPlantKind& kind) {
    // A plant that has stopped growing, owes no positions and has every head on its node, outside winter,
    // finds nothing to do below but its box: its script does not tick, and the heads' walk is left out.
    if (!growth.isGrowing() && !_positionsOwed && state.winterAmount <= 0.0f && _headsPlaced &&
        _headsPlacedResets == ContainerResetCount() &&
        _headNodesFor == static_cast<int32_t>(stem.nodes.size()) &&
        flowerHeadLinks.size() == flowerHeadIds.size()) {
        boundsMin = position + kind.boundsMinOffset;
        boundsMax = position + kind.boundsMaxOffset;
        return;
    }
    if (std::min(state.winterAmount + state.autumnAmount, 1.0f) == 0.0f) {
        // A tick changes the stem: the positions owed for it as it stands come first. The script
        // ticks a new stem at once and then once a stride (behavior/ScriptGrowth.h).
        const bool ticks = stem.nodes.empty() || growth.stepsOwed + 1 >= kScriptGrowthStride;
        // Those positions are read only when the tick finishes the growth (they are then kept) or
        // leaves heads to place; otherwise the next workings overwrite every one of them. A plant
        // keeps the stem as it stands instead, and works them out from that copy after the tick only
        // if one of the two comes to pass. The nodes its heads stand on and the nodes leading to them
        // are worked out first, on the stem itself: while the tick leaves the stem's shape as it was,
        // they are all its heads read.
        const bool deferred = ticks && _positionsOwed &&
                              _headNodesFor == static_cast<int32_t>(stem.nodes.size()) &&
                              (_headNodes.empty() || _headPathsTrusted);
        const bool pathsFirst = deferred && !_headNodes.empty();
        const uint32_t shapeBefore = stem.shape.changes;
        if (deferred) {
            KeepStemBeforeTick(stem);
            if (pathsFirst)
                CalculateStemPositionsOf(stem, _headPaths, _owedAt, _owedScale, StemSwayRule::ByLength,
                                         _owedSway, _headPathsKept);
        } else if (ticks) {
            settlePositions();
        }
        const ScriptGrowthTurn turn = StepScriptGrowthInTurn(state.behaviorTrees, growth, stem);
        if (turn.ticked) {
            // A tick that changed no link or type leaves the heads and their paths as they were found.
            if (stem.shape.changes != _headNodesShape) _headNodesFor = -1;
            _headsPlaced = false;
        }
        if (deferred) {
            // The heads are found here rather than below, as they would be there with the stem as it is.
            if (turn.ticked && state.winterAmount <= 0.0f &&
                _headNodesFor != static_cast<int32_t>(stem.nodes.size()))
                findHeadNodes();
            const bool headsServed = pathsFirst && stem.shape.changes == shapeBefore;
            if (!turn.ticked || !growth.isGrowing() || (!_headNodes.empty() && !headsServed))
                settlePositionsBeforeTick();
            _positionsOwed = false;
            _headsPlaced = false;
        }
        GAME_ASSERT(!(turn.ticked && _positionsOwed));
    }

    if (state.winterAmount <= 0.0f) {
        // A record read from a save holds the ids alone.
        flowerHeadLinks.resize(flowerHeadIds.size());
        if (_headNodesFor != static_cast<int32_t>(stem.nodes.size())) findHeadNodes();
        if (!_headNodes.empty()) settleHeadPositions();
        // A plant that has stopped growing puts its heads where they stand already: the heads' container
        // is looked up only for a head that moves, and the walk over the heads is left out while they all
        // stand where its nodes put them.
        EntityVectorV2* heads = nullptr;
        const uint64_t resets = ContainerResetCount();
        const bool walk = !_headsPlaced || _headsPlacedResets != resets;
        bool placed = true;
        for (std::size_t i = 0; walk && i < _headNodes.size(); ++i) {
            if (i >= flowerHeadIds.size()) {
                const uint64_t ownId = state.entityTypeRecord(kind.type).idOfEntity(*this);
                flowerHeadIds.push_back(
                    AddFlowerHead(state, kind.type, ownId, kind.pointMultiplier, position));
                flowerHeadLinks.emplace_back();
            }
            const int32_t middle = _headNodes[i];
            if (!stem.isValidIndex(middle)) continue;
            const vec2 at = stem.nodes[middle].position;
            if (flowerHeadLinks[i].placedAlready(flowerHeadIds[i], at, resets)) continue;
            if (heads == nullptr) heads = &state.world.container<FlowerHead>(EntityType::FlowerHead);
            // A growing plant's heads sway every step, and each stands where it stood last step.
            if (PlaceFlowerHeadAtHint(*heads, flowerHeadIds[i], flowerHeadLinks[i], at, resets)) continue;
            PlaceFlowerHead(*heads, flowerHeadIds[i], flowerHeadLinks[i], at, resets);
            // A head that is gone is looked for again next step, as before.
            if (!flowerHeadLinks[i].placedAlready(flowerHeadIds[i], at, resets)) placed = false;
        }
        if (walk) {
            _headsPlaced = placed;
            _headsPlacedResets = resets;
        }
    } else if (!flowerHeadIds.empty()) {
        EntityVectorV2& heads = state.world.container<FlowerHead>(EntityType::FlowerHead);
        for (uint64_t id : flowerHeadIds)
            if (FindFlowerHead(state, id)) heads.markEntityIDForDeletion(id);
        flowerHeadIds.clear();
        flowerHeadLinks.clear();
        _headsPlaced = false;
    }

    boundsMin = position + kind.boundsMinOffset;
    boundsMax = position + kind.boundsMaxOffset;
    if (growth.isGrowing()) {
        _positionsOwed = true;
        _owedSway = CurrentStemSway(state);
        _owedAt = position;
        _owedScale = scale;
    }
}

void UmbelPlant::readKind(const JSONValue& value, TreeGameState& state, const UmbelPlantKind& kind) {
    UmbelPlantRecord().read(value, *this);
    ReadScriptGrowth(state.behaviorTrees, value, BehaviorTreeAssetPath(kind.treeFile), growth, stem);
    _headNodesFor = -1;
    _positionsOwed = false;
    _headsPlaced = false;
}

JSONValue UmbelPlant::writeKind(JSONAllocator& allocator) const {
    // The writer is const, but a plant never is (it lives in its container, or in a snapshot's copy
    // that one writer alone writes): what it owes is worked out in place, so the record and the plant
    // agree as they did when every step worked the positions out.
    const_cast<UmbelPlant*>(this)->settlePositions();
    return UmbelPlantRecord().write(*this, allocator);
}

const RecordDescription<UmbelPlant>& UmbelPlantRecord() {
    static const auto record = [] {
        RecordDescription<UmbelPlant> r{EntityRecord()};
        AddScriptGrowthMembers(r, &UmbelPlant::stem, &UmbelPlant::growth)
            .list("flowerHeadIds", &UmbelPlant::flowerHeadIds, kOmitWhenEmpty)
            .value("scale", &UmbelPlant::scale)
            .within(0.0f, kLargestPlantScale);
        return r;
    }();
    return record;
}

} // namespace Process
