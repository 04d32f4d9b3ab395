#include "entities/invertebrates/Butterfly.h"

#include "TreeGameState.h"
#include "base/Log.h"
#include "entities/AnimalKit.h"
#include "entities/invertebrates/FlowerClaim.h"
#include "entities/smallplants/FlowerHead.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/WaterBody.h"
#include "parameters/NoiseLanes.h"
#include "parameters/Path.h"
#include "serialization/EntityNames.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace Process {

namespace {

using T = EntityType;
using ButterflyPhase = Butterfly::State;

constexpr float kButterflyHalfSize = 15.0f;
// It keeps this far above the ground.
constexpr float kButterflyAboveGround = 20.0f;
// The stretch either side of it over which it keeps a bound on the ground.
constexpr float kButterflyGroundReach = 64.0f;
// Farther than any flower can be: the first head always comes nearer.
constexpr float kButterflyFarAway = 999999.0f;
// The eraser reaches this far around it at a zoom of 1 and closer, farther when zoomed out.
constexpr float kButterflyClickReach = 40.0f;

EntityVectorV2& Butterflies(GameWorld& world) {
    return world.container<Butterfly>(T::Butterfly);
}

const ButterflyParameters& ButterflyValues(TreeGameState& game) {
    return game.parameters.animals.butterfly;
}

bool InButterflyHabitat(const EntityInfo& kind, float x) {
    return x >= kind.dynamicInfo.habitatEdgeWest && x <= kind.dynamicInfo.habitatEdgeEast;
}

// The pull towards a goal, never longer than the longest pull.
vec2 ButterflyPull(vec2 from, vec2 goal, float longest) {
    const vec2 d = goal - from;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    if (length > longest && length > 0.0f) return d * (longest / length);
    return d;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Coming into the world
// ---------------------------------------------------------------------------------------------------

bool Butterfly::Spawn(TreeGameState& game, bool fromAnimalList, const vec2&, float) {
    create(game, fromAnimalList, nullptr);
    return true;
}

void Butterfly::create(TreeGameState& game, bool fromAnimalList, Butterfly* existing) {
    GameWorld& world = game.world;
    Random& random = world.random;
    const EntityInfo& kind = *game.entityInfo(T::Butterfly);
    const ButterflyParameters& values = ButterflyValues(game);

    // The flower heads of the habitat, in container order, and their span in x.
    static std::vector<vec2> flowers;
    flowers.clear();
    float westmost = 0.0f;
    float eastmost = 0.0f;
    EntityVectorV2& heads = world.container<FlowerHead>(T::FlowerHead);
    for (int i = 0; i < heads.size(); ++i) {
        const vec2 at = heads.at<FlowerHead>(i).position;
        if (!InButterflyHabitat(kind, at.x)) continue;
        westmost = flowers.empty() ? at.x : std::min(westmost, at.x);
        eastmost = flowers.empty() ? at.x : std::max(eastmost, at.x);
        flowers.push_back(at);
    }
    vec2 anchor = world.cameraCenter;
    if (!flowers.empty()) {
        anchor =
            flowers[static_cast<std::size_t>(random.intRange(0, static_cast<int32_t>(flowers.size()) - 1))];
        const float near = fromAnimalList ? world.cameraCenter.x : random.uniform(westmost, eastmost);
        float nearest = kButterflyFarAway;
        for (const vec2 at : flowers) {
            if (std::abs(at.x - near) < nearest) {
                nearest = std::abs(at.x - near);
                anchor = at;
            }
        }
    }

    Butterfly* butterfly = existing;
    if (butterfly != nullptr) {
        // A butterfly placed anew holds no flower any more.
        butterfly->letGoOfFlower(game);
        *butterfly = Butterfly();
    } else {
        butterfly = &Butterflies(world).addEntity<Butterfly>();
    }
    Butterfly& b = *butterfly;
    b.state = ButterflyPhase::Idle;
    const float above = random.uniform(-kRestAboveMax, -kRestAboveMin);
    const float side = random.uniform(-kRestSide, kRestSide);
    b.position = anchor + vec2(side, above);
    b.idlePosition = b.position;
    b.idleDuration = random.uniformIn(values.idleTimeSpan);
    b.noiseOffsetX = random.uniform(0.0f, 30.0f);
    b.noiseOffsetY = random.uniform(0.0f, 30.0f);
    b.lastStateSwitchTime = world.t;
    b.animationOffset = random.uniform(0.0f, 30.0f);
    b.minYearProgress = random.uniform(game.springStart, game.springStart + 0.05f);
    b.boundsMin = b.position - vec2(kButterflyHalfSize);
    b.boundsMax = b.position + vec2(kButterflyHalfSize);
    b.maxWinterAmount = random.uniform(0.1f, 0.4f);
}

uint64_t Butterfly::ownId(TreeGameState& game) const {
    return Butterflies(game.world).idOfEntity(*this);
}

void Butterfly::letGoOfFlower(TreeGameState& game) {
    ReleaseFlowerHead(game.world, targetFlowerHeadId, T::Butterfly, ownId(game));
}

// ---------------------------------------------------------------------------------------------------
// The eraser
// ---------------------------------------------------------------------------------------------------

bool Butterfly::onClick(TreeGameState& game, const vec2& point, bool testOnly) {
    if (!game.isEraserSelected() || IsHidden(*this)) return false;
    const float reach = kButterflyClickReach / std::min(game.world.cameraScale, 1.0f);
    if (!(std::abs(point.x - position.x) < reach && std::abs(point.y - position.y) < reach)) return false;
    if (testOnly) return true;
    if (ClickWithEraser(game, T::Butterfly, *this) == EraserClick::Removed && targetFlowerHeadId != 0) {
        letGoOfFlower(game);
        targetFlowerHeadId = 0;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------
// One step
// ---------------------------------------------------------------------------------------------------

// What every butterfly's step reads alike, found once for a pass over the butterflies: the containers
// it reads (the butterflies', the flower heads' and the water bodies') and the ground's path. A step
// adds or takes away no container and does not replace the ground (a butterfly placed anew takes its
// own place), so they stay for the pass.
struct ButterflyPass {
    EntityVectorV2& butterflies;
    EntityVectorV2& heads;
    EntityVectorV2& ponds;
    const Path& ground;

    explicit ButterflyPass(GameWorld& world)
        : butterflies(Butterflies(world)), heads(world.container<FlowerHead>(T::FlowerHead)),
          ponds(world.container<WaterBody>(T::WaterBody)), ground(world.ground().path) {}
};

void Butterfly::update(TreeGameState& game) {
    step(game, ButterflyPass(game.world));
}

void Butterfly::updateContainer(TreeGameState& game, EntityVectorV2& butterflies) {
    if (butterflies.size() == 0 || !butterflies.holdsClass<Butterfly>()) return;
    const ButterflyPass pass(game.world);
    Butterfly* const first = butterflies.begin<Butterfly>();
    const int count = butterflies.size();
    for (int i = 0; i < count; ++i)
        first[i].step(game, pass);
}

void Butterfly::step(TreeGameState& game, const ButterflyPass& pass) {
    GameWorld& world = game.world;
    if (maxWinterAmount < game.winterAmount) {
        // Gone for the winter, and its flower with it.
        letGoOfFlower(game);
        Hide(*this);
        return;
    }
    if (minYearProgress > game.yearPhase) {
        if (IsHidden(*this)) return;
    } else if (IsHidden(*this)) {
        create(game, false, this);
    }

    lastPosition = position;
    const ButterflyParameters& values = ButterflyValues(game);
    const float now = world.t;
    switch (state) {
    case ButterflyPhase::Idle:
        flutter(game, idlePosition, values.seekFactor, 1.0f - values.verticalDamping);
        if (now - lastStateSwitchTime > idleDuration && pass.heads.size() > 0) findFlowerHead(game);
        break;
    case ButterflyPhase::FlyToFlower: {
        FlowerHead* head = FindFlowerHead(pass.heads, targetFlowerHeadId, headHint);
        if (head == nullptr || game.winterAmount > 0.0f) {
            state = ButterflyPhase::Idle;
            lastStateSwitchTime = now;
            break;
        }
        flutter(game, head->position - vec2(0.0f, kHoverAboveFlower), values.seekFactor, 1.0f);
        // A flower another visitor holds is waited for, hovering above it.
        if (now - lastStateSwitchTime > flyToFlowerDuration && head->isFree()) {
            ClaimFlowerHead(*head, T::Butterfly, pass.butterflies.idOfEntity(*this));
            LOG_DEBUG("A Butterfly settles on a flower of a {:s} at ({:.0f}, {:.0f})",
                      EntityTypeToString(head->flowerType), head->position.x, head->position.y);
            state = ButterflyPhase::LandOnFlower;
            lastStateSwitchTime = now;
            landOnFlowerDuration = world.random.uniformIn(values.landOnFlowerTimeSpan);
        }
        break;
    }
    case ButterflyPhase::LandOnFlower:
        land(game, pass);
        break;
    }

    // At least 20 above the ground, and never under a pond's surface. Where the kept bound shows it that
    // high already, the ground's point leaves it where it is and only a pond can lower it.
    const Path& ground = pass.ground;
    float ceiling = groundBound.keepsAbove(ground, position, kButterflyAboveGround, kButterflyGroundReach)
                        ? position.y
                        : ground.closestPointNearX(position).y - kButterflyAboveGround;
    EntityVectorV2& ponds = pass.ponds;
    for (int i = 0; i < ponds.size(); ++i) {
        const WaterBody& pond = ponds.at<WaterBody>(i);
        if (pond.positionWest.x < position.x && position.x < pond.positionEast.x && pond.surfaceY < ceiling)
            ceiling = pond.surfaceY;
    }
    position.y = std::min(position.y, ceiling);
    boundsMin = position - vec2(kButterflyHalfSize);
    boundsMax = position + vec2(kButterflyHalfSize);
}

// The pull towards the goal (its vertical part weighed by `verticalPullShare`), the noise push with the
// vertical damping, the drag and the move.
void Butterfly::flutter(TreeGameState& game, vec2 goal, float pull, float verticalPullShare) {
    const ButterflyParameters& values = ButterflyValues(game);
    const float now = game.world.t;
    const vec2 d = ButterflyPull(position, goal, values.maxSeekSpeed);
    velocity.x += pull * d.x;
    velocity.y += pull * d.y * verticalPullShare;
    const std::array<float, 4> noise = SimplexNoise1DFour(
        {values.noiseSpeed * now + noiseOffsetX, values.noiseSpeed * now + noiseOffsetY, 0.0f, 0.0f});
    const float nx = noise[0];
    const float ny = noise[1];
    velocity += vec2(nx * values.noiseFactor, ny * values.noiseFactor * (1.0f - values.verticalDamping));
    velocity *= values.dragFactor;
    position += velocity * game.stepLength * values.velocityScaleFactor;
}

void Butterfly::land(TreeGameState& game, const ButterflyPass& pass) {
    GameWorld& world = game.world;
    const ButterflyParameters& values = ButterflyValues(game);
    const float now = world.t;
    FlowerHead* head = FindFlowerHead(pass.heads, targetFlowerHeadId, headHint);
    // A flower that is gone, or that another visitor holds (a save may say so), ends the landing. Its
    // own id is asked only of a head that a butterfly holds.
    if (head == nullptr || head->targetedByEntityType != T::Butterfly ||
        !HoldsFlowerHead(*head, T::Butterfly, pass.butterflies.idOfEntity(*this))) {
        state = ButterflyPhase::Idle;
        lastStateSwitchTime = now;
        return;
    }
    if (game.winterAmount > 0.0f) {
        state = ButterflyPhase::Idle;
        lastStateSwitchTime = now;
        letGoOfFlower(game);
        return;
    }
    const vec2 d =
        ButterflyPull(position, head->position - vec2(0.0f, kLandAboveFlower), values.maxSeekSpeed);
    velocity += values.landSeekFactor * d;
    velocity *= values.landDragFactor;
    position += velocity * game.stepLength * values.velocityScaleFactor;
    if (!(now - lastStateSwitchTime > landOnFlowerDuration)) return;

    if (d.x * d.x + d.y * d.y < kLandedDistance * kLandedDistance) {
        const NectarVisit visit = NectarOf(game, *head, values.nectarPoints);
        PayNectarVisit(game, T::Butterfly, visit, position);
        LOG_DEBUG("A Butterfly drank at a flower of a {:s}", EntityTypeToString(head->flowerType));
    }
    state = ButterflyPhase::Idle;
    lastStateSwitchTime = now;
    const float above = world.random.uniform(-kRestAboveMax, -kRestAboveMin);
    const float side = world.random.uniform(-kRestSide, kRestSide);
    idlePosition = position + vec2(side, above);
    idleDuration = world.random.uniformIn(values.idleTimeSpan);
    letGoOfFlower(game);
}

void Butterfly::findFlowerHead(TreeGameState& game) {
    GameWorld& world = game.world;
    const EntityInfo& kind = *game.entityInfo(T::Butterfly);
    EntityVectorV2& heads = world.container<FlowerHead>(T::FlowerHead);
    uint64_t found = 0;
    float nearest = 0.0f;
    for (int i = 0; i < heads.size(); ++i) {
        const FlowerHead& head = heads.at<FlowerHead>(i);
        if (!head.isFree() || !InButterflyHabitat(kind, head.position.x)) continue;
        const float distance = std::abs(head.position.x - position.x);
        if (found == 0 || distance < nearest) {
            found = heads.idOfEntityAtIndex(i);
            nearest = distance;
        }
    }
    lastStateSwitchTime = world.t;
    if (found == 0) return;
    targetFlowerHeadId = found;
    state = ButterflyPhase::FlyToFlower;
    flyToFlowerDuration = world.random.uniformIn(ButterflyValues(game).flyToFlowerTimeSpan);
}

// ---------------------------------------------------------------------------------------------------
// State names
// ---------------------------------------------------------------------------------------------------

const char* ButterflyStateToString(Butterfly::State state) {
    switch (state) {
    case ButterflyPhase::Idle:
        return "Idle";
    case ButterflyPhase::FlyToFlower:
        return "FlyToFlower";
    case ButterflyPhase::LandOnFlower:
        return "LandOnFlower";
    }
    return "Unknown";
}

Butterfly::State ButterflyStateFromString(std::string_view name) {
    for (const ButterflyPhase state : {ButterflyPhase::FlyToFlower, ButterflyPhase::LandOnFlower})
        if (name == ButterflyStateToString(state)) return state;
    return ButterflyPhase::Idle;
}

} // namespace Process
