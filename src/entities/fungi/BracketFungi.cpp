#include "entities/fungi/BracketFungi.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "container/FindByHint.h"
#include "entities/interface/HoveringText.h"
#include "entities/interface/MessageFormat.h"
#include "entities/terrain/Ground.h"
#include "entities/trees/FallenTrunk.h"
#include "entities/trees/FallingBranch.h"
#include "entities/trees/Tree.h"
#include "entities/trees/TreeByHint.h"
#include "entities/trees/TreeHitTests.h"
#include "model/Activity.h"
#include "model/EntityInfo.h"
#include "model/PlayerHand.h"
#include "parameters/FungusParameters.h"
#include "parameters/GameParameters.h"
#include "parameters/NoiseLanes.h"
#include "parameters/Random.h"
#include "registry/MakeEntityTypeRecord.h"
#include "registry/TypeRegistration.h"
#include "serialization/EntityJson.h"
#include "serialization/EntityNames.h"
#include "serialization/RecordDescription.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <numbers>
#include <string>

namespace Process {

namespace {

// Fungi grow this much per second up to their size.
constexpr float kGrowth = 10.0f;
// In a storm a fungus is torn off with this chance per step.
constexpr float kStormLoss = 0.0003f;
// Health a living tree loses per decomposition; a dead tree or a trunk loses the smaller amount.
constexpr float kLivingWoodRot = 0.01f;
constexpr float kDeadWoodRot = 0.002f;
// A branch thinner than this cannot carry a fungus.
constexpr float kThinnestHost = 10.0f;
// A fungus on a trunk still on the move comes off when it gets this close to the ground.
constexpr float kGroundClearance = 10.0f;
constexpr float kPointsPopupTime = 1.5f;
constexpr float kPopupLift = 20.0f;
constexpr float kPopupShift = 10.0f;

// The wood a fungus sits on: a tree's branch, or the branch of a fallen trunk's falling branch.
struct Host {
    Tree* tree = nullptr;
    FallingBranch* piece = nullptr;
    Branch* branch = nullptr;
};

// `treeHint` and `branchHint`, when given, are tried first and take the indices found (see FindByHint).
// Inline: the pass asks it of every fungus.
__attribute__((always_inline)) inline Host FindHost(GameWorld& world, EntityType type, uint64_t id,
                                                    uint64_t branchId, int32_t* treeHint = nullptr,
                                                    int32_t* branchHint = nullptr) {
    Host host;
    if (type == EntityType::FallenTrunk) {
        const FallenTrunk* trunk = world.find<FallenTrunk>(EntityType::FallenTrunk, id);
        if (trunk == nullptr) return host;
        host.piece = world.find<FallingBranch>(EntityType::FallingBranch, trunk->fallingBranchId);
        if (host.piece != nullptr) host.branch = &host.piece->branch;
    } else if (isTreeType(type)) {
        host.tree =
            treeHint == nullptr ? FindTree(world, type, id) : FindTreeByHint(world, type, id, *treeHint);
        if (host.tree != nullptr)
            host.branch = branchHint == nullptr ? host.tree->treeBranches.findEntity(branchId)
                                                : FindByHint(host.tree->treeBranches, branchId, *branchHint);
    }
    return host;
}

// The unit vector from the branch's centre line to the side the fungus sits on.
vec2 SideOf(vec2 direction, bool west) {
    return west ? vec2(direction.y, -direction.x) : vec2(-direction.y, direction.x);
}

float NextDecomposeT(TreeGameState& state) {
    const float year = state.parameters.game.yearDuration;
    const vec2 span = BracketFungiValues(state).decomposeIntervalSpanInYears;
    return state.world.t + state.world.random.uniform(year * span.x, year * span.y);
}

} // namespace

BracketFungiParameters& BracketFungiValues(TreeGameState& state) {
    return state.parameters.plants.bracketFungi;
}

bool PlaceBracketFungi(TreeGameState& state, const vec2& point, EntityType targetType, uint64_t targetId,
                       uint64_t branchId, float offset, bool pay) {
    BracketFungiParameters& values = BracketFungiValues(state);
    EntityVectorV2& fungi = state.world.container<BracketFungi>(EntityType::BracketFungi);
    const char* message = nullptr;
    const float spacing = values.minDistance * values.minDistance;
    for (const BracketFungi& other : EntityRange<BracketFungi>(fungi)) {
        const vec2 d = other.position - point;
        if (glm::dot(d, d) < spacing) {
            message = "not_enough_space";
            break;
        }
    }
    const Host host = FindHost(state.world, targetType, targetId, branchId);
    if (host.branch == nullptr) {
        state.placementRefused = true;
        return false;
    }
    if (state.isInsideWaterBody(point)) message = "cant_be_under_water";
    if (host.branch->widthAtOffset(offset) < kThinnestHost) message = "larger_branch_needed";
    if (pay) {
        const int32_t cost = state.parameters.plants.bracketFungi.info.nextCost(state.settings.evolutions);
        const bool affordable = state.world.balancePoints >= cost;
        std::string text;
        uint32_t color = kRefusalTextColor;
        if (!affordable) {
            text = FormatWithNumber(state.localization.text("not_enough_bp"), cost);
        } else if (message != nullptr) {
            text = state.localization.text(message);
        } else {
            text = "-" + std::to_string(cost) + state.localization.text("bp_suffix");
            color = kPriceTextColor;
        }
        ShowCenteredText(state, text, point, color);
        if (!affordable || message != nullptr) {
            state.placementRefused = true;
            return false;
        }
        SpendBalancePoints(state, cost, EntityType::BracketFungi, Activity::Purchase, 1);
    } else if (message != nullptr) {
        state.placementRefused = true;
        return false;
    }

    Random& random = state.world.random;
    const vec2 onBranch = host.branch->targetPath.pointAtDistance(offset);
    BracketFungi& fungus = fungi.addEntity<BracketFungi>();
    fungus.position = point;
    fungus.targetEntityType = targetType;
    fungus.targetEntityId = targetId;
    fungus.targetBranchId = branchId;
    fungus.offset = offset;
    fungus.randomSeed = random.uniform(1000.0f, 50000.0f);
    fungus.maxSize = random.uniformIn(values.maxLengthRange);
    fungus.isWest = point.x < onBranch.x;
    fungus.outProgress = random.uniform(0.0f, 1.0f);
    fungus.nextDecomposeT = NextDecomposeT(state);
    fungus.boundsMin = fungus.boundsMax = point;
    return true;
}

namespace {

bool TrySpreadFrom(TreeGameState& state, vec2 from) {
    BracketFungiParameters& values = BracketFungiValues(state);
    Random& random = state.world.random;
    const float distance = random.uniformIn(values.spreadDistanceRange);
    const float angle = random.uniform(0.0f, 2.0f * std::numbers::pi_v<float>);
    const vec2 target = from + vec2(std::cos(angle), std::sin(angle)) * distance;

    BranchHit best;
    for (int type = ToInt(EntityType::Birch); type <= ToInt(EntityType::MountainBirch); ++type) {
        const EntityType species = ToEntityType(type);
        if (!HoldsTrees(state.world.untypedContainer(species))) continue;
        for (Tree& tree : state.world.entityVector<Tree>(species))
            FindBranchAtPoint(best, target, tree, tree.treeBranches, false);
    }
    const FallenTrunk* trunkHit = nullptr;
    vec2 trunkPoint(0.0f);
    float trunkOffset = 0.0f;
    for (const FallenTrunk& trunk : state.world.entityVector<FallenTrunk>(EntityType::FallenTrunk)) {
        const FallingBranch* piece =
            state.world.find<FallingBranch>(EntityType::FallingBranch, trunk.fallingBranchId);
        if (piece == nullptr) continue;
        float s = 0.0f;
        const vec2 p = ClosestPointOnWood(piece->branch, target, s);
        const vec2 d = p - target;
        if (glm::dot(d, d) < best.distanceSquared) {
            best.distanceSquared = glm::dot(d, d);
            best.tree = nullptr;
            best.branch = nullptr;
            trunkHit = &trunk;
            trunkPoint = p;
            trunkOffset = s;
        }
    }
    if (trunkHit == nullptr && best.branch == nullptr) return false;
    const vec2 hitPoint = trunkHit != nullptr ? trunkPoint : best.closestPoint;
    if (hitPoint.y > state.world.ground().path.closestPoint(hitPoint).y) return false;
    if (trunkHit != nullptr) {
        const uint64_t trunkId =
            state.world.container<FallenTrunk>(EntityType::FallenTrunk).idOfEntity(*trunkHit);
        return PlaceBracketFungi(state, hitPoint, EntityType::FallenTrunk, trunkId, 0, trunkOffset, false);
    }
    Tree& tree = *best.tree;
    const uint64_t branchId = tree.treeBranches.idOfEntity(*best.branch);
    return PlaceBracketFungi(state, hitPoint, tree.treeEntityType, tree.treeId, branchId, best.offset, false);
}

} // namespace

const Branch* HostBranchOf(GameWorld& world, const BracketFungi& fungus) {
    return FindHost(world, fungus.targetEntityType, fungus.targetEntityId, fungus.targetBranchId).branch;
}

bool TrySpreadBracketFungi(TreeGameState& state, const BracketFungi& parent) {
    return TrySpreadFrom(state, parent.position);
}

void MoveBracketFungiOntoTrunk(TreeGameState& state, EntityType treeType, uint64_t treeId, uint64_t branchId,
                               float breakOffset, uint64_t trunkId) {
    for (BracketFungi& fungus : state.world.entityVector<BracketFungi>(EntityType::BracketFungi)) {
        if (fungus.targetEntityType != treeType || fungus.targetEntityId != treeId ||
            fungus.targetBranchId != branchId || fungus.offset + fungus.size * 0.5f < breakOffset)
            continue;
        fungus.targetEntityType = EntityType::FallenTrunk;
        fungus.targetEntityId = trunkId;
        fungus.targetBranchId = 0;
        fungus.offset = std::max(fungus.offset - breakOffset, 0.0f);
    }
}

bool PlaceBracketFungiOnBranch(TreeGameState& state, const BranchClick& click) {
    return PlaceBracketFungi(state, click.pressPoint, click.species, click.treeId, click.branchId,
                             click.offset, true);
}

bool SpawnBracketFungi(TreeGameState& state, bool nearby, const vec2& point, float) {
    return nearby && TrySpreadFrom(state, point);
}

namespace {

// What a fungus's step leaves to its sway: the point on its branch, the branch's share of the sway there
// and the shift from the centre line out to the fungus.
struct SwayOwed {
    vec2 point;
    float share;
    vec2 side;
};

// What every fungus's step reads of the world and no fungus's step changes.
struct StepFacts {
    bool storm;
    float now;
    float growth;

    explicit StepFacts(const TreeGameState& state)
        : storm(state.world.stormEndT != -1.0f), now(state.world.t), growth(state.stepLength * kGrowth) {}
};

// The fungus grown to `position`, its box around it.
void Place(BracketFungi& fungus, vec2 position, float growth) {
    fungus.position = position;
    fungus.size = std::min(fungus.size + growth, fungus.maxSize);
    fungus.boundsMin = fungus.position - vec2(fungus.size);
    fungus.boundsMax = fungus.position + vec2(fungus.size);
}

// The fungus's step up to its sway. True when it sways and waits for `owed`'s noise; otherwise it has
// fallen off, or stands still and has taken its step. Inline in the pass, which asks it of every fungus.
__attribute__((always_inline)) inline bool StepBeforeSway(TreeGameState& state, const StepFacts& facts,
                                                          EntityVectorV2& fungi, BracketFungi& fungus,
                                                          SwayOwed& owed) {
    const auto remove = [&] {
        fungi.markEntityForDeletion<BracketFungi>(fungus);
        return false;
    };
    if (facts.storm && state.world.random.chance(kStormLoss)) return remove();

    const Host host = FindHost(state.world, fungus.targetEntityType, fungus.targetEntityId,
                               fungus.targetBranchId, &fungus._hostTreeHint, &fungus._hostBranchHint);
    if (host.branch == nullptr) return remove();
    Branch& branch = *host.branch;
    const float offset = fungus.offset;
    if (branch.breakIndex != 0) {
        // Sitting on the part that fell off.
        const std::vector<PathSegment>& segments = branch.targetPath.getSegments();
        const auto k = static_cast<std::size_t>(branch.breakIndex);
        if (k < segments.size() && !segments[k].points.empty() &&
            offset + fungus.size * 0.5f >= segments[k].points.front().distance)
            return remove();
    }
    if (host.piece != nullptr && !host.piece->isResting()) {
        const vec2 ground = state.world.ground().path.closestPoint(fungus.position);
        if (fungus.position.y + kGroundClearance > ground.y || state.isInsideWaterBody(fungus.position))
            return remove();
    }

    if (fungus.nextDecomposeT < facts.now) {
        fungus.nextDecomposeT = NextDecomposeT(state);
        if (host.tree != nullptr) {
            host.tree->health -= host.tree->health > 0.0f ? kLivingWoodRot : kDeadWoodRot;
        } else {
            host.piece->health -= kDeadWoodRot;
        }
        const int points = static_cast<int>(BracketFungiValues(state).decomposePoints);
        state.registerBPGainedFromActivity(points, EntityType::BracketFungi, Activity::DecomposeWood,
                                           fungus.targetEntityType, false,
                                           fungus.position - vec2(kPopupShift, kPopupLift), kPointsPopupTime,
                                           Activity::DecomposeWood, points);
    }

    const Path& path = branch.targetPath;
    if (!path.readsCacheStamped(fungus._pathReadStamp) ||
        std::bit_cast<uint32_t>(fungus._pathReadOffset) != std::bit_cast<uint32_t>(offset)) {
        fungus._pathReadDirection = path.directionAtDistance(offset);
        fungus._pathReadPoint = path.pointAtDistance(offset);
        fungus._pathReadStamp = path.cacheStamp();
        fungus._pathReadOffset = offset;
    }
    owed.point = fungus._pathReadPoint;
    owed.side = SideOf(fungus._pathReadDirection, fungus.isWest) * branch.widthAtOffset(offset) * 0.5f *
                fungus.outProgress;
    // Only a living tree sways.
    if (host.tree != nullptr && host.tree->health > 0.0f) {
        owed.share = branch.windShareAtOffset(offset);
        return true;
    }
    Place(fungus, owed.point + owed.side, facts.growth);
    return false;
}

// The sway of Branch::windDisplaced, with its noises given.
vec2 Swayed(const WindParameters& wind, const SwayOwed& owed, float along, float up) {
    return vec2(owed.point.x + along * wind.noiseIntensity.x * owed.share,
                owed.point.y + up * wind.noiseIntensity.y * owed.share);
}

} // namespace

void BracketFungi::update(TreeGameState& state) {
    SwayOwed owed;
    const StepFacts facts(state);
    if (!StepBeforeSway(state, facts, state.world.container<BracketFungi>(EntityType::BracketFungi), *this,
                        owed))
        return;
    const WindParameters& wind = state.parameters.game.currentWind;
    const float drift = wind.noiseSpeed * facts.now + wind.noiseFrequency * owed.point.x;
    const float height = wind.noiseFrequency * owed.point.y;
    const NoisePair n = SimplexNoise2DPair(drift, height, drift + state.windNoiseOffset, height);
    Place(*this, Swayed(wind, owed, n.a, n.b) + owed.side, facts.growth);
}

// The fungi in container order, each as its update would step it. A swaying fungus's noises wait for the
// next one's: nothing a fungus's step does before its sway reads or changes another fungus, the point
// and the share it sways by are read before the next one's step (which may rot the same tree), and the
// two points' four noises are asked at once, each bit for bit as the pair of one would give it.
void BracketFungi::updateContainer(TreeGameState& state, EntityVectorV2& fungi) {
    // Another class, bound by size alone: each through its own update, as every kind's plain pass does.
    if (!fungi.holdsClass<BracketFungi>()) return RecordOperations::UpdateEach<BracketFungi>(state, fungi);
    const StepFacts facts(state);
    const WindParameters& wind = state.parameters.game.currentWind;
    const float noiseOffset = state.windNoiseOffset;
    // The drift's first term, the same product at every point.
    const float driftNow = wind.noiseSpeed * facts.now;
    BracketFungi* waiting = nullptr;
    SwayOwed waitingOwed;
    const int count = fungi.size();
    BracketFungi* const first = fungi.begin<BracketFungi>();
    for (int i = 0; i < count; ++i) {
        BracketFungi& fungus = first[i];
        SwayOwed owed;
        if (!StepBeforeSway(state, facts, fungi, fungus, owed)) continue;
        if (waiting == nullptr) {
            waiting = &fungus;
            waitingOwed = owed;
            continue;
        }
        const float driftA = driftNow + wind.noiseFrequency * waitingOwed.point.x;
        const float heightA = wind.noiseFrequency * waitingOwed.point.y;
        const float driftB = driftNow + wind.noiseFrequency * owed.point.x;
        const float heightB = wind.noiseFrequency * owed.point.y;
#if defined(__SSE2__)
        alignas(16) float n[4];
        _mm_store_ps(n, SimplexNoise2DFourLanes(
                            _mm_setr_ps(driftA, driftA + noiseOffset, driftB, driftB + noiseOffset),
                            _mm_setr_ps(heightA, heightA, heightB, heightB)));
#else
        const std::array<float, 4> n =
            SimplexNoise2DFour({driftA, driftA + noiseOffset, driftB, driftB + noiseOffset},
                               {heightA, heightA, heightB, heightB});
#endif
        Place(*waiting, Swayed(wind, waitingOwed, n[0], n[1]) + waitingOwed.side, facts.growth);
        Place(fungus, Swayed(wind, owed, n[2], n[3]) + owed.side, facts.growth);
        waiting = nullptr;
    }
    if (waiting != nullptr) {
        const float drift = driftNow + wind.noiseFrequency * waitingOwed.point.x;
        const float height = wind.noiseFrequency * waitingOwed.point.y;
        const NoisePair n = SimplexNoise2DPair(drift, height, drift + noiseOffset, height);
        Place(*waiting, Swayed(wind, waitingOwed, n.a, n.b) + waitingOwed.side, facts.growth);
    }
}

namespace {

const RecordDescription<BracketFungi>& BracketFungiRecord() {
    static const auto record = RecordDescription<BracketFungi>(EntityRecord())
                                   .name("targetEntityType", &BracketFungi::targetEntityType,
                                         EntityTypeToString, EntityTypeFromString)
                                   .value("targetEntityId", &BracketFungi::targetEntityId)
                                   .value("targetBranchId", &BracketFungi::targetBranchId)
                                   .value("offset", &BracketFungi::offset)
                                   .value("randomSeed", &BracketFungi::randomSeed)
                                   .value("size", &BracketFungi::size)
                                   .value("maxSize", &BracketFungi::maxSize)
                                   .value("outProgress", &BracketFungi::outProgress)
                                   .value("nextDecomposeT", &BracketFungi::nextDecomposeT)
                                   .value("isWest", &BracketFungi::isWest);
    return record;
}

} // namespace

WILDMERE_ENTITY_RECORD(BracketFungi, BracketFungiRecord)

} // namespace Process
