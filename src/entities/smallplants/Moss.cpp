/*
 * Places rows of moss patches on the ground, stones and fallen trunks, and steps the patches
 * afterwards. Automatic spawning and paid placement share one function, which turns the surface
 * into a base point, a row direction and an up vector, then tries each patch of the row
 * separately. Each patch remembers its surface by type and id, and its step marks it for deletion
 * once that stone or trunk is gone. The container pass can be skipped while a kept look says that
 * no patch would change and no surface has left.
 */
#include "entities/smallplants/Moss.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "base/ProcessReset.h"
#include "entities/interface/HoveringText.h"
#include "entities/interface/MessageFormat.h"
#include "entities/smallplants/FootBox.h"
#include "entities/smallplants/PlantShared.h"
#include "entities/smallplants/StillPlants.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/PlacementRequirements.h"
#include "entities/terrain/Stone.h"
#include "entities/trees/FallenTrunk.h"
#include "entities/trees/FallingBranch.h"
#include "model/Activity.h"
#include "model/PlayerHand.h"
#include "parameters/Path.h"
#include "parameters/PlantKindParameters.h"
#include "serialization/EntityJson.h"
#include "serialization/EntityNames.h"
#include "serialization/RecordDescription.h"
#include "view/RendererLayers.h"
#include "widgets/TextHelpers.h"

#include <cmath>
#include <cstring>

namespace Process {

namespace {

using T = EntityType;

// A click this far beyond a stone's radius still reaches the stone; the same reach holds for trunks.
constexpr float kSurfaceReach = 29.0f;

EntityVectorV2& Mosses(GameWorld& world) {
    return world.container<Moss>(T::Moss);
}

// Compares squared distances, so a patch at exactly the spacing is allowed. Patches added earlier
// in the same row count too, as they are already in the container.
bool CrowdedByMoss(TreeGameState& state, vec2 c, float spacing) {
    for (const Moss& moss : EntityRange<Moss>(Mosses(state.world))) {
        const vec2 d = moss.position - c;
        if (glm::dot(d, d) < spacing * spacing) return true;
    }
    return false;
}

void Refuse(TreeGameState& state, const std::string& text, vec2 at) {
    ShowCenteredText(state, text, at, kRefusalTextColor);
    state.placementRefused = true;
}

} // namespace

// Checks come before changes: a tree overhead first, then the price for stones and trunks. A row
// may be placed in part, since each crowded or out-of-bounds patch is skipped alone; the call
// fails only when none was placed.
bool PlaceMossOnSurface(TreeGameState& state, const vec2& point, EntityType surfaceType, uint64_t surfaceId) {
    if (!TreeStemOver(state, point.x)) {
        Refuse(state, state.localization.text("must_be_under_tree"), point);
        return false;
    }
    const EntityInfo& info = state.parameters.plants.moss.info;
    const int32_t price = info.nextCost(state.settings.evolutions);
    const bool onGround = surfaceType == T::Ground;
    if (!onGround && state.world.balancePoints < price) {
        Refuse(state, FormatWithNumber(state.localization.text("not_enough_bp"), price), point);
        return false;
    }

    // The base point, the direction the row spreads along and the up vector of the patches.
    vec2 base = point;
    // These defaults, a level row with patches pointing up, serve the ground and also stay in
    // force when the stone or the trunk's wood cannot be found.
    vec2 along(1.0f, 0.0f);
    vec2 up(0.0f, -1.0f);
    const Stone* stone = surfaceType == T::Stone ? state.world.find<Stone>(T::Stone, surfaceId) : nullptr;
    if (stone != nullptr) {
        const vec2 d = point - stone->position;
        const float length = glm::length(d);
        // A click on the stone's very centre has no direction, so it counts as the top. There up
        // is (0, -1) and along becomes (1, 0).
        up = length > 0.0f ? d / length : vec2(0.0f, -1.0f);
        along = vec2(-up.y, up.x);
    } else if (surfaceType == T::FallenTrunk) {
        const FallenTrunk* trunk = state.world.find<FallenTrunk>(T::FallenTrunk, surfaceId);
        const FallingBranch* piece =
            trunk != nullptr ? state.world.find<FallingBranch>(T::FallingBranch, trunk->fallingBranchId)
                             : nullptr;
        if (piece != nullptr) {
            const Path& path = piece->branch.targetPath;
            const float s = path.closestDistance(point);
            along = path.directionAtDistance(s);
            // Of the two perpendiculars this takes the one that does not point down, whichever way
            // the path runs: along (1, 0) and along (-1, 0) both give up (0, -1).
            up = along.x <= 0.0f ? vec2(-along.y, along.x) : vec2(along.y, -along.x);
            base = point + up * (piece->branch.widthAtOffset(s) * 0.5f);
        }
    }

    const int before = Mosses(state.world).size();
    const int n = info.countPerPlacement;
    const Path& ground = state.world.ground().path;
    Random& random = state.world.random;
    for (int i = 0; i < n; ++i) {
        vec2 c = base + along * GroupOffset(i, n);
        float arc = 0.0f;
        vec2 patchUp = up;
        // A stone that was not found sends the row to the ground as well.
        if (onGround || (stone == nullptr && surfaceType == T::Stone)) {
            const vec2 query = c;
            vec2 normal(Path::kNoNormal, 0.0f);
            // The search starts from a copy because c receives the point found; arc receives the
            // place along the ground that the patch keeps as its groundOffset.
            ground.findClosestPointNearX(query, c, normal, arc, false);
            if (c.x < state.unlockedWorldWest() || c.x > state.unlockedWorldEast()) continue;
        } else if (stone != nullptr) {
            // The row was laid out straight, so each patch is moved onto the stone's outline and
            // given its own up vector, away from the centre, to follow the curve.
            c = stone->outlinePointToward(c);
            const vec2 d = c - stone->position;
            const float length = glm::length(d);
            if (length > 0.0f) patchUp = d / length;
        }
        if (CrowdedByMoss(state, c, info.minSpacing)) continue;
        Moss& moss = Mosses(state.world).addEntity<Moss>();
        moss.position = c;
        moss.groundOffset = arc;
        // A new patch starts at full size, so growth only changes patches whose size is below
        // maxSize, such as one read that way from a save.
        moss.size = moss.maxSize = 9.0f;
        moss.up = patchUp;
        moss.randomSeed = random.uniform(1000.0f, 60000.0f);
        moss.surfaceEntityType = surfaceType;
        moss.surfaceEntityId = surfaceId;
    }
    const bool placed = Mosses(state.world).size() > before;
    // On the ground the ground's click takes the price, and only for a row that placed something.
    if (onGround) return placed;
    if (!placed) {
        Refuse(state, state.localization.text("not_enough_space"), point);
        return false;
    }
    // Taken only after something was placed, so a refused row costs nothing. The price is for the
    // row, however many patches found room.
    SpendBalancePoints(state, price, T::Moss, Activity::Purchase, info.countPerPlacement);
    ShowCenteredText(state, "-" + std::to_string(price) + state.localization.text("bp_suffix"), point,
                     kPriceTextColor);
    return true;
}

bool SpawnMoss(TreeGameState& state, bool, const vec2& point, float) {
    const uint64_t groundId = state.world.untypedContainer(T::Ground).lastEntityId();
    return PlaceMossOnSurface(state, point, T::Ground, groundId);
}

// Tells only whether a point is near enough to a surface; tree, price and spacing are left to
// PlaceMossOnSurface. A stone of radius 40 takes points up to 69 from its centre, a trunk those up
// to 29 from its nearest wood.
bool MossSurfaceTakesPoint(TreeGameState& state, const vec2& point) {
    for (const Stone& stone : state.world.entityVector<Stone>(T::Stone)) {
        const float reach = stone.radius + kSurfaceReach;
        const vec2 d = point - stone.position;
        if (glm::dot(d, d) <= reach * reach) return true;
    }
    for (const FallenTrunk& trunk : state.world.entityVector<FallenTrunk>(T::FallenTrunk)) {
        const FallingBranch* piece = state.world.find<FallingBranch>(T::FallingBranch, trunk.fallingBranchId);
        if (piece == nullptr) continue;
        float s = 0.0f;
        const vec2 d = point - ClosestPointOnWood(piece->branch, point, s);
        if (glm::dot(d, d) <= kSurfaceReach * kSurfaceReach) return true;
    }
    return false;
}

namespace {

// A patch's step: it grows, and leaves at the end of the step once its stone or trunk is gone.
[[gnu::always_inline]] inline void GrowPatch(TreeGameState& state, EntityVectorV2& mosses, Moss& moss) {
    // The cap makes the size land exactly on maxSize: at 8.95 with a step of 0.02, the 0.1 of
    // growth gives 9, not 9.05. LookStill relies on this to see unchanged bits.
    moss.size = std::min(moss.size + 5.0f * state.stepLength, moss.maxSize);
    // The box depends on the foot alone, not on the size, so a full-grown patch that stays put
    // keeps the same box.
    SetBoxFromFoot(moss, vec2(-35.0f, -33.0f), vec2(35.0f, 14.0f));
    const bool surfaceGone = (moss.surfaceEntityType == T::Stone &&
                              state.world.find<Stone>(T::Stone, moss.surfaceEntityId) == nullptr) ||
                             (moss.surfaceEntityType == T::FallenTrunk &&
                              state.world.find<FallenTrunk>(T::FallenTrunk, moss.surfaceEntityId) == nullptr);
    if (surfaceGone) mosses.markEntityForDeletion<Moss>(moss);
}

// A look over the patches (StillPlants.h): besides the look, a patch's step reads whether its stone or
// trunk is still there, so the look keeps the marks of their containers too: while neither has lost an
// entity, every surface found then is still there.
struct StillMosses {
    StillLook look;
    ContainerMark stones;
    ContainerMark trunks;
};

StillMosses& KeptStillMosses() {
    static StillMosses kept;
    return kept;
}

WILDMERE_PROCESS_RESET("the mosses' still look", [] { KeptStillMosses() = StillMosses(); });

// Losses are enough to watch for stones and trunks: a new one cannot take away the surface of an
// existing patch.
bool StillNow(const StillMosses& kept, GameWorld& world, const EntityVectorV2& mosses, float stepLength) {
    return kept.look.holds(mosses, stepLength) &&
           kept.stones.lostNoneSince(world.untypedContainer(T::Stone)) &&
           kept.trunks.lostNoneSince(world.untypedContainer(T::FallenTrunk));
}

// Whether a step of every patch would leave each as it is, bit for bit, and leave every patch's
// surface there. The patches have just been stepped.
bool LookStill(TreeGameState& state, EntityVectorV2& mosses) {
    for (const Moss& moss : EntityRange<Moss>(mosses)) {
        // The trial step runs on a copy, leaving the patch untouched. Its growth and box must stay
        // the same as in GrowPatch, or a pass that would change something could be skipped.
        Moss stepped = moss;
        stepped.size = std::min(moss.size + 5.0f * state.stepLength, moss.maxSize);
        SetBoxFromFoot(stepped, vec2(-35.0f, -33.0f), vec2(35.0f, 14.0f));
        if (!SameBits(stepped.size, moss.size) ||
            std::memcmp(&stepped.boundsMin, &moss.boundsMin, sizeof(vec2)) != 0 ||
            std::memcmp(&stepped.boundsMax, &moss.boundsMax, sizeof(vec2)) != 0)
            return false;
        // A patch without its surface would be marked by the next step, so the pass has to keep
        // running.
        if ((moss.surfaceEntityType == T::Stone &&
             state.world.find<Stone>(T::Stone, moss.surfaceEntityId) == nullptr) ||
            (moss.surfaceEntityType == T::FallenTrunk &&
             state.world.find<FallenTrunk>(T::FallenTrunk, moss.surfaceEntityId) == nullptr))
            return false;
    }
    return true;
}

} // namespace

void Moss::update(TreeGameState& state) {
    GrowPatch(state, Mosses(state.world), *this);
}

void Moss::updateContainer(TreeGameState& state, EntityVectorV2& mosses) {
    const bool leaves = StillPlantsLeftUnvisited();
    StillMosses& kept = KeptStillMosses();
    if (leaves) {
        if (StillNow(kept, state.world, mosses, state.stepLength)) return;
        // The patches are about to be stepped, so the old finding is dropped before it can be used
        // again.
        kept.look.forget();
    }
    // A patch's step only marks: nothing is added or removed while the pass runs.
    for (Moss& moss : EntityRange<Moss>(mosses))
        GrowPatch(state, mosses, moss);
    // The look comes after the loop because LookStill expects patches that have just been stepped.
    if (!leaves || !kept.look.looksNow(mosses)) return;
    kept.look.found(LookStill(state, mosses), mosses, state.stepLength);
    // Nothing is removed between the look and these marks, so a stone or trunk lost later shows
    // against them. Marks taken at a later time could miss a loss.
    kept.stones = ContainerMark::Of(state.world.untypedContainer(T::Stone));
    kept.trunks = ContainerMark::Of(state.world.untypedContainer(T::FallenTrunk));
}

namespace {

// The surface's type and id are saved because the step needs them to find the stone or trunk again
// after loading, and the up vector because no step works it out anew.
const RecordDescription<Moss>& MossRecord() {
    static const auto record =
        RecordDescription<Moss>(EntityRecord())
            .value("size", &Moss::size)
            .value("maxSize", &Moss::maxSize)
            .value("randomSeed", &Moss::randomSeed)
            .value("up", &Moss::up)
            .name("surfaceEntityType", &Moss::surfaceEntityType, EntityTypeToString, EntityTypeFromString)
            .value("surfaceEntityId", &Moss::surfaceEntityId);
    return record;
}

} // namespace

WILDMERE_ENTITY_RECORD(Moss, MossRecord)

} // namespace Process
