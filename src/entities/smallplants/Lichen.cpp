#include "entities/smallplants/Lichen.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "entities/interface/HoveringText.h"
#include "entities/interface/MessageFormat.h"
#include "entities/smallplants/PlantShared.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/WaterBody.h"
#include "entities/trees/Tree.h"
#include "entities/trees/TreeHitTests.h"
#include "model/Activity.h"
#include "model/PlayerHand.h"
#include "parameters/Path.h"
#include "parameters/PlantKindParameters.h"
#include "registry/TypeRegistration.h"
#include "serialization/EntityJson.h"
#include "serialization/EntityNames.h"
#include "serialization/RecordDescription.h"
#include "view/RendererLayers.h"
#include "widgets/DrawListAdditions.h"
#include "widgets/TextHelpers.h"

#include <cmath>
#include <string>

namespace Process {

namespace {

using T = EntityType;

// Lichen grows this much per second up to its length.
constexpr float kGrowth = 10.0f;
// In a storm a lichen is torn off with this chance per step.
constexpr float kStormLoss = 0.0003f;
// A spreading attempt reaches branches within this distance of its target.
constexpr float kSpreadReach = 29.0f;

EntityVectorV2& Lichens(GameWorld& world) {
    return world.container<Lichen>(T::Lichen);
}

struct Host {
    Tree* tree = nullptr;
    Branch* branch = nullptr;
};

// The lichen's tree and branch; a branch that no longer reaches the lichen's offset counts as gone.
Host FindHost(GameWorld& world, const Lichen& lichen) {
    Host host;
    if (!isTreeType(lichen.targetEntityType)) return host;
    host.tree = FindTree(world, lichen.targetEntityType, lichen.targetEntityId);
    if (host.tree == nullptr) return host;
    host.branch = host.tree->treeBranches.findEntity(lichen.targetBranchId);
    if (host.branch != nullptr && lichen.offset > host.branch->length) host.branch = nullptr;
    return host;
}

// The first water body whose span holds the point below its surface.
bool UnderWater(TreeGameState& state, vec2 point) {
    for (const WaterBody& body : state.world.entityVector<WaterBody>(T::WaterBody))
        if (body.positionWest.x < point.x && point.x < body.positionEast.x && point.y > body.surfaceY)
            return true;
    return false;
}

} // namespace

bool PlaceLichenOnTree(TreeGameState& state, const vec2& point, EntityType treeType, uint64_t treeId,
                       uint64_t branchId, float offset, bool pay) {
    const LichenParameters& parameters = state.parameters.plants.lichen;
    const char* reason = nullptr;
    const float spacing = parameters.minDistance * parameters.minDistance;
    for (const Lichen& other : EntityRange<Lichen>(Lichens(state.world))) {
        const vec2 d = other.position - point;
        if (glm::dot(d, d) < spacing) reason = "not_enough_space";
    }
    if (UnderWater(state, point)) reason = "cant_be_under_water";
    if (pay) {
        const int32_t cost = parameters.info.nextCost(state.settings.evolutions);
        const bool affordable = state.world.balancePoints >= cost;
        std::string text = "-" + std::to_string(cost) + state.localization.text("bp_suffix");
        uint32_t color = kPriceTextColor;
        if (!affordable) {
            text = FormatWithNumber(state.localization.text("not_enough_bp"), cost).substr(0, 63);
            color = kRefusalTextColor;
        } else if (reason != nullptr) {
            text = state.localization.text(reason);
            color = kRefusalTextColor;
        }
        ShowCenteredText(state, text, point, color);
        if (!affordable || reason != nullptr) {
            state.placementRefused = true;
            return false;
        }
        SpendBalancePoints(state, cost, T::Lichen, Activity::Purchase, 1);
    } else if (reason != nullptr) {
        state.placementRefused = true;
        return false;
    }

    Random& random = state.world.random;
    Lichen& lichen = Lichens(state.world).addEntity<Lichen>();
    lichen.position = point;
    lichen.targetEntityType = treeType;
    lichen.targetEntityId = treeId;
    lichen.targetBranchId = branchId;
    lichen.offset = offset;
    lichen.randomSeed = random.uniform(1000.0f, 50000.0f);
    lichen.maxLength = random.uniformIn(parameters.maxLengthRange);
    lichen.boundsMin = lichen.boundsMax = point;
    return true;
}

bool ReproduceLichen(TreeGameState& state, const Lichen& parent) {
    const LichenParameters& parameters = state.parameters.plants.lichen;
    Random& random = state.world.random;
    const float distance = random.uniformIn(parameters.spreadDistanceRange);
    const float angle = random.uniform(0.0f, 6.2831855f);
    const vec2 target = parent.position + distance * vec2(std::cos(angle), std::sin(angle));

    BranchHit best;
    best.distanceSquared = kSpreadReach * kSpreadReach;
    for (int type = ToInt(T::Birch); type <= ToInt(T::MountainBirch); ++type) {
        const EntityType species = ToEntityType(type);
        if (!HoldsTrees(state.world.untypedContainer(species))) continue;
        for (Tree& tree : state.world.entityVector<Tree>(species))
            FindBranchAtPoint(best, target, tree, tree.treeBranches, false);
    }
    if (best.tree == nullptr || best.branch == nullptr) return false;
    const vec2 hit = best.closestPoint;
    if (hit.y > state.world.ground().path.closestPoint(hit).y) return false;
    Tree& tree = *best.tree;
    const uint64_t branchId = tree.treeBranches.idOfEntity(*best.branch);
    return PlaceLichenOnTree(state, hit, tree.treeEntityType, tree.treeId, branchId, best.offset, false);
}

bool PlaceLichenOnBranch(TreeGameState& state, const BranchClick& click) {
    return PlaceLichenOnTree(state, click.pointOnBranch, click.species, click.treeId, click.branchId,
                             click.offset, true);
}

bool SpawnLichen(TreeGameState& state, bool nearby, const vec2& point, float) {
    if (!nearby) return false;
    // The step names the parent by where it hangs.
    for (const Lichen& lichen : EntityRange<Lichen>(Lichens(state.world)))
        if (lichen.position == point) return ReproduceLichen(state, Lichen(lichen));
    return false;
}

void Lichen::update(TreeGameState& state) {
    const auto remove = [&] { Lichens(state.world).markEntityForDeletion<Lichen>(*this); };
    if (state.world.stormEndT != -1.0f && state.world.random.chance(kStormLoss)) return remove();
    const Host host = FindHost(state.world, *this);
    if (host.branch == nullptr) return remove();
    position = host.branch->targetPath.pointAtDistance(offset, position);
    length = std::min(length + state.stepLength * kGrowth, maxLength);
    boundsMin = vec2(position.x - 30.0f, position.y);
    boundsMax = vec2(position.x + 30.0f, position.y + maxLength);
}

void Lichen::render(const DrawState& state, ImDrawList* drawList) {
    if (!state.isRectOnScreen(boundsMin, boundsMax)) return;
    const Host host = FindHost(state.world, *this);
    if (host.branch == nullptr) return;
    const Branch& branch = *host.branch;
    const Path& path = branch.targetPath;
    const LichenParameters& parameters = state.parameters.plants.lichen;
    const float scale = state.world.cameraScale;
    const bool selected =
        IsSelected(state, T::Lichen, state.world.container<Lichen>(T::Lichen).idOfEntity(*this));
    const bool sways = host.tree->health > 0.0f;
    Random r = PlantRandom(randomSeed);

    const int k = r.intRange(4, 6);
    const float w = 4.0f * static_cast<float>(k);
    const vec2 dir = path.directionAtDistance(offset);
    const bool across = std::abs(dir.y) > std::abs(dir.x) && branch.widthAtOffset(offset) > w;
    vec2 spread(0.0f);
    if (across) {
        const float mix = r.uniform(0.2f, 0.8f);
        const vec2 v = (1.0f - mix) * dir + mix * vec2(-dir.y, dir.x);
        const float vl = glm::length(v);
        spread = vl > 0.0f ? v / vl : vec2(0.0f);
    }
    for (int j = 0; j < k; ++j) {
        const float strand = r.uniform(0.5f, 1.0f) * length;
        const float o = (static_cast<float>(j) / static_cast<float>(k - 1) - 0.5f) * w;
        vec2 base;
        float at = offset;
        if (across) {
            base = path.pointAtDistance(offset) + o * spread;
        } else {
            at = offset + o;
            if (at < 0.0f || at > branch.length) continue;
            base = path.pointAtDistance(at);
        }
        if (sways) base = branch.windDisplaced(state, base, at);
        vec4 color = EvaluateGradient(parameters.color, r.uniform(0.0f, 1.0f));
        if (selected) color = HalfwayToWhite(color);
        const ImU32 packed = ColorToU32(color);
        for (int q = 0; q < 5; ++q) {
            const float width = q < 4 ? r.uniform(1.0f, 2.0f) * scale : 0.0f;
            const float dx = r.uniform(-0.5f, 0.5f);
            const vec2 p =
                state.worldToScreen(vec2(base.x + dx, base.y + static_cast<float>(q) * 0.25f * strand));
            PathLineToEx(drawList, ToImVec2(p), width, packed, packed);
        }
        PathStrokeEx(drawList);
    }
}

namespace {

const RecordDescription<Lichen>& LichenRecord() {
    static const auto record =
        RecordDescription<Lichen>(EntityRecord())
            .name("targetEntityType", &Lichen::targetEntityType, EntityTypeToString, EntityTypeFromString)
            .value("targetEntityId", &Lichen::targetEntityId)
            .value("targetBranchId", &Lichen::targetBranchId)
            .value("offset", &Lichen::offset)
            .value("randomSeed", &Lichen::randomSeed)
            .value("length", &Lichen::length)
            .value("maxLength", &Lichen::maxLength);
    return record;
}

} // namespace

WILDMERE_ENTITY_RECORD(Lichen, LichenRecord)

} // namespace Process
