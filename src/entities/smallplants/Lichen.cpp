#include "entities/smallplants/Lichen.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "base/ProcessReset.h"
#include "container/ContainerResets.h"
#include "container/EntityVector.h"
#include "container/FindByHint.h"
#include "entities/interface/HoveringText.h"
#include "entities/interface/MessageFormat.h"
#include "entities/smallplants/LichenHost.h"
#include "entities/smallplants/PlantShared.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/WaterBody.h"
#include "entities/trees/KeptIndicesSeen.h"
#include "entities/trees/Tree.h"
#include "entities/trees/TreeByHint.h"
#include "entities/trees/TreeHitTests.h"
#include "model/Activity.h"
#include "model/PlayerHand.h"
#include "parameters/PlantKindParameters.h"
#include "registry/TypeRegistration.h"
#include "serialization/EntityJson.h"
#include "serialization/EntityNames.h"
#include "serialization/RecordDescription.h"

#include <array>
#include <cmath>
#include <cstddef>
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

// FindLichenHost through the indices the tree and the branch stood at when last found.
[[gnu::always_inline]] inline LichenHost FollowLichenHost(GameWorld& world, Lichen& lichen) {
    LichenHost host;
    host.tree = FindTreeByHint(world, lichen.targetEntityType, lichen.targetEntityId, lichen._treeHint);
    if (host.tree == nullptr) return host;
    host.branch = FindByHint<Branch>(host.tree->treeBranches, lichen.targetBranchId, lichen._branchHint);
    if (host.branch != nullptr && lichen.offset > host.branch->length) host.branch = nullptr;
    return host;
}

// The point at the lichen's offset along the path (its position when the path has none), read again
// only when the path's cache, the offset or the position differ from the last read's.
[[gnu::always_inline]] inline vec2 ReadHangingPoint(Lichen& lichen, const Path& path) {
    if (path.readsCacheStamped(lichen._readStamp) && SameBits(lichen._readOffset, lichen.offset) &&
        SameBits(lichen._readFrom.x, lichen.position.x) && SameBits(lichen._readFrom.y, lichen.position.y))
        return lichen._readPoint;
    const vec2 point = path.pointAtDistance(lichen.offset, lichen.position);
    lichen._readStamp = path.cacheStamp();
    lichen._readOffset = lichen.offset;
    lichen._readFrom = lichen.position;
    lichen._readPoint = point;
    return point;
}

// The first water body whose span holds the point below its surface.
bool UnderWater(TreeGameState& state, vec2 point) {
    for (const WaterBody& body : state.world.entityVector<WaterBody>(T::WaterBody))
        if (body.positionWest.x < point.x && point.x < body.positionEast.x && point.y > body.surfaceY)
            return true;
    return false;
}

} // namespace

LichenHost FindLichenHost(GameWorld& world, const Lichen& lichen) {
    LichenHost host;
    if (!isTreeType(lichen.targetEntityType)) return host;
    host.tree = FindTree(world, lichen.targetEntityType, lichen.targetEntityId);
    if (host.tree == nullptr) return host;
    host.branch = host.tree->treeBranches.findEntity(lichen.targetBranchId);
    if (host.branch != nullptr && lichen.offset > host.branch->length) host.branch = nullptr;
    return host;
}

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
            text = FormatWithNumber(state.localization.text("not_enough_bp"), cost);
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

namespace {

// What the last pass over a container of lichens saw of the world: each tree species' container
// (KeptIndicesSeen). While it holds, every tree and branch a lichen found stands at the index it was
// found at.
constexpr int kFirstTreeType = ToInt(EntityType::TreeTypeStart) + 1;
constexpr std::size_t kTreeSpecies =
    static_cast<std::size_t>(ToInt(EntityType::TreeTypeEnd) - kFirstTreeType);
using LichenWorldSeen = KeptIndicesSeen<kTreeSpecies>;

LichenWorldSeen LichenWorldNow(GameWorld& world, const EntityVectorV2& lichens) {
    LichenWorldSeen seen = LichenWorldSeen::Now(lichens);
    for (std::size_t s = 0; s < kTreeSpecies; ++s) {
        const int type = kFirstTreeType + static_cast<int>(s);
        if (type >= static_cast<int>(world.entities.size())) break;
        seen.containers[s] = LichenWorldSeen::Of(&world.untypedContainer(ToEntityType(type)));
    }
    return seen;
}

LichenWorldSeen lastWorldSeen;
WILDMERE_PROCESS_RESET("the lichens' last look at the world", [] { lastWorldSeen = LichenWorldSeen(); });

// The trees of every species, each container looked up the first time a lichen names it: no lichen's
// step adds, removes or moves a tree, so a pass finds them as FindTreeByHint would.
class LichenTrees {
  public:
    // `asLastSeen`: nothing has left the trees or any tree's branches since the last pass over these
    // lichens (LichenWorldSeen).
    LichenTrees(GameWorld& world, bool asLastSeen) : _world(world), _asLastSeen(asLastSeen) {}

    // The host as FollowLichenHost finds it.
    [[gnu::always_inline]] LichenHost follow(Lichen& lichen) {
        LichenHost host;
        if (!isTreeType(lichen.targetEntityType)) return host;
        Species& species =
            _species[static_cast<std::size_t>(ToInt(lichen.targetEntityType) - kFirstTreeType)];
        if (species.all == nullptr) {
            species.all = &_world.untypedContainer(lichen.targetEntityType);
            species.first = species.all->holdsClass<Tree>() ? species.all->begin<Tree>() : nullptr;
        }
        if (species.first == nullptr) return host;
        if (_asLastSeen && lichen._hostAtHints) {
            // Found where it was found, ids and all.
            host.tree = species.first + lichen._treeHint;
            host.branch = &host.tree->treeBranches[lichen._branchHint];
            if (lichen.offset > host.branch->length) host.branch = nullptr;
            return host;
        }
        lichen._hostAtHints = false;
        // Nearly every lichen finds its tree and branch where they stood last step.
        const uint64_t treeId = lichen.targetEntityId;
        host.tree = treeId != 0 && species.all->idAtIndexOrZero(lichen._treeHint) == treeId
                        ? species.first + lichen._treeHint
                        : FindByHint<Tree>(*species.all, treeId, lichen._treeHint);
        if (host.tree == nullptr) return host;
        EntityVector<Branch>& branches = host.tree->treeBranches;
        const uint64_t branchId = lichen.targetBranchId;
        host.branch = branchId != 0 && branches.idAtIndexOrZero(lichen._branchHint) == branchId
                          ? &branches[lichen._branchHint]
                          : FindByHint<Branch>(branches, branchId, lichen._branchHint);
        lichen._hostAtHints = host.branch != nullptr;
        if (host.branch != nullptr && lichen.offset > host.branch->length) host.branch = nullptr;
        return host;
    }

  private:
    struct Species {
        EntityVectorV2* all = nullptr; // not looked up yet
        Tree* first = nullptr;         // null when the container holds no trees
    };
    GameWorld& _world;
    bool _asLastSeen = false;
    std::array<Species, kTreeSpecies> _species{};
};

// A lichen's step; `lichens` is its container, `storm` whether a storm blows and `growth` what it grows
// by in the step. It changes only the lichen (it marks itself) and, in a storm, the world's generator.
template <class FindHost>
[[gnu::always_inline]] inline void StepLichen(TreeGameState& state, Lichen& lichen, EntityVectorV2& lichens,
                                              bool storm, float growth, FindHost&& findHost) {
    if (storm && state.world.random.chance(kStormLoss)) {
        lichens.markEntityForDeletion<Lichen>(lichen);
        return;
    }
    const LichenHost host = findHost(lichen);
    if (host.branch == nullptr) {
        lichens.markEntityForDeletion<Lichen>(lichen);
        return;
    }
    lichen.position = ReadHangingPoint(lichen, host.branch->targetPath);
    lichen.length = std::min(lichen.length + growth, lichen.maxLength);
    lichen.boundsMin = vec2(lichen.position.x - 30.0f, lichen.position.y);
    lichen.boundsMax = vec2(lichen.position.x + 30.0f, lichen.position.y + lichen.maxLength);
}

} // namespace

void Lichen::update(TreeGameState& state) {
    // Its own update may move its hints: the pass looks it up again before it trusts them.
    _hostAtHints = false;
    StepLichen(state, *this, Lichens(state.world), state.world.stormEndT != -1.0f, state.stepLength * kGrowth,
               [&state](Lichen& lichen) { return FollowLichenHost(state.world, lichen); });
}

void Lichen::updateContainer(TreeGameState& state, EntityVectorV2& lichens) {
    // The counts it compares only grow: a look kept over passes without lichens still tells whether
    // anything left since.
    if (lichens.size() == 0) return;
    // No lichen's step adds a lichen or changes the storm or the step's length.
    const bool storm = state.world.stormEndT != -1.0f;
    const float growth = state.stepLength * kGrowth;
    const LichenWorldSeen now = LichenWorldNow(state.world, lichens);
    LichenTrees trees(state.world, now == lastWorldSeen);
    lastWorldSeen = now;
    for (Lichen& lichen : EntityRange<Lichen>(lichens))
        StepLichen(state, lichen, lichens, storm, growth, [&trees](Lichen& l) { return trees.follow(l); });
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
            .value("maxLength", &Lichen::maxLength)
            .afterReading([](Lichen& lichen) { lichen._hostAtHints = false; });
    return record;
}

} // namespace

WILDMERE_ENTITY_RECORD(Lichen, LichenRecord)

} // namespace Process
