/*
 * Decides whether a kind may stand at a point and words the reason when it may not.
 * CheckPlacementRequirements runs the tests in groups and returns after a group that leaves a
 * refusal, so later tests can count on the earlier ones having passed. The small helpers above it
 * each answer one question about the world, either from a typed container or through the type
 * records. Missing ground or an empty container is an ordinary case for them, not an error.
 * RefusalText turns the resulting key into the localised message.
 */
#include "entities/terrain/PlacementRequirements.h"

#include "TreeGameState.h"
#include "entities/interface/MessageFormat.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/Stone.h"
#include "entities/terrain/WaterBody.h"
#include "entities/trees/FallenTrunk.h"
#include "entities/trees/LivingTrees.h"
#include "serialization/EntityNames.h"
#include "text/Localization.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Process {

namespace {

using T = EntityType;

// Distances of the neighbour needs, in world units.
constexpr float kNeighbourReach = 500.0f;
constexpr float kGroundwaterReach = 1400.0f;
constexpr float kWaterReach = 900.0f;
constexpr float kFallenTrunkReach = 200.0f;
// Shared by stones, measured in a straight line, and cliffs, measured along x only.
constexpr float kRockReach = 600.0f;
// Burnt ground must be burnt more than this.
constexpr float kBurntEnough = 0.4f;
// Counted in bytes, so a text with multi-byte characters holds fewer than 63 of them.
constexpr std::size_t kMaxMessageBytes = 63;

// Callers compare this with a squared reach, which saves the square root.
float DistanceSquared(vec2 a, vec2 b) {
    const vec2 d = a - b;
    return glm::dot(d, d);
}

// The container of a type read as T, or null while the type holds another class (a test may bind a
// type to a stand-in) or none.
template <class C> EntityVectorV2* ContainerOf(TreeGameState& state, EntityType type) {
    // The class is checked here because callers go on to read elements with at<C>, which has to
    // match what the container holds.
    EntityVectorV2& container = state.world.untypedContainer(type);
    return container.holdsClass<C>() ? &container : nullptr;
}

// Stops at the first entity the visitor accepts. A type without a container or without iterator
// functions counts as having no entities.
template <class Visit> bool AnyEntity(const EntityTypeRecord& record, Visit&& visit) {
    if (record.hasNoContainer || !record.begin || !record.end) return false;
    for (EntityIterator it = record.begin(), end = record.end(); it != end; ++it)
        if (visit(*it)) return true;
    return false;
}

const Ground* GroundOf(TreeGameState& state) {
    EntityVectorV2* grounds = ContainerOf<Ground>(state, T::Ground);
    // The world is asked for its ground only once the container is known to hold one; callers have
    // to handle null.
    return grounds != nullptr && grounds->size() > 0 ? &state.world.ground() : nullptr;
}

// The surface of the first body (in container order) that the point lies strictly inside and below.
bool WaterSurfaceOver(TreeGameState& state, vec2 p, float& surface) {
    EntityVectorV2* bodies = ContainerOf<WaterBody>(state, T::WaterBody);
    if (bodies == nullptr) return false;
    for (int i = 0; i < bodies->size(); ++i) {
        const WaterBody& body = bodies->at<WaterBody>(i);
        // y grows downward, so a larger y than the surface is below it.
        if (body.positionWest.x < p.x && p.x < body.positionEast.x && p.y > body.surfaceY) {
            surface = body.surfaceY;
            return true;
        }
    }
    return false;
}

bool StoneNear(TreeGameState& state, vec2 p) {
    EntityVectorV2* stones = ContainerOf<Stone>(state, T::Stone);
    if (stones == nullptr) return false;
    for (int i = 0; i < stones->size(); ++i) {
        const Stone& stone = stones->at<Stone>(i);
        // Buried stones do not count. The limit is inclusive: a stone exactly 600 away is near.
        if (!stone.isUnderground && DistanceSquared(stone.position, p) <= kRockReach * kRockReach)
            return true;
    }
    return false;
}

// A height step of a cliff between two key frames of the unlocked world, either of them within reach.
bool CliffNear(TreeGameState& state, float x) {
    const Ground* ground = GroundOf(state);
    if (ground == nullptr) return false;
    const std::vector<KeyFrame>& keys = ground->path.getKeyFrames();
    const int segments = static_cast<int>(ground->path.getSegments().size());
    const int first = ground->keyFrameIndexAt(state.unlockedWorldWest());
    // One past the index found at the east edge, so the pair starting there is still looked at:
    // indices 2 and 4 give the pairs 2-3, 3-4 and 4-5.
    const int last = ground->keyFrameIndexAt(state.unlockedWorldEast()) + 1;
    if (first < 0 || first > last || first >= segments || last >= segments) return false;
    for (int i = first; i < last && i + 1 < static_cast<int>(keys.size()); ++i) {
        const vec2 a = keys[static_cast<size_t>(i)].value;
        const vec2 b = keys[static_cast<size_t>(i) + 1].value;
        // The absolute difference lets steps up and steps down both count as cliffs.
        if (std::abs(b.y - a.y) < Ground::kCliffHeight) continue;
        if (std::abs(a.x - x) <= kRockReach || std::abs(b.x - x) <= kRockReach) return true;
    }
    return false;
}

// Looks at x alone: a stone above ground blocks its whole width, whatever the height of the point.
// The edges themselves are free.
bool StoneInTheWay(TreeGameState& state, float x) {
    EntityVectorV2* stones = ContainerOf<Stone>(state, T::Stone);
    if (stones == nullptr) return false;
    for (int i = 0; i < stones->size(); ++i) {
        const Stone& stone = stones->at<Stone>(i);
        if (!stone.isUnderground && stone.position.x + stone.minOffsetX < x &&
            x < stone.position.x + stone.maxOffsetX)
            return true;
    }
    return false;
}

// The reach is exclusive here, and distance is taken to the entity's position, not to its bounds.
bool SomeWithin(TreeGameState& state, EntityType type, vec2 p, float reach) {
    return AnyEntity(state.entityTypeRecord(type),
                     [&](const Entity& e) { return DistanceSquared(e.position, p) < reach * reach; });
}

// Each sort of kind has its own measure of nearness: trees by distance to their position, water by
// its ends, fallen trunks by their span, animals by mere presence, and the rest by SomeWithin.
bool SpeciesNear(TreeGameState& state, EntityType kind, vec2 p) {
    if (isTreeType(kind)) {
        bool near = false;
        ForEachTree(state.world, [&](Tree& tree) {
            // The visit goes on through the remaining trees after a match, so the earlier result
            // has to be carried along.
            near = near || (tree.treeEntityType == kind &&
                            DistanceSquared(tree.position, p) < kNeighbourReach * kNeighbourReach);
        });
        return near;
    }
    if (kind == T::WaterBody) {
        EntityVectorV2* bodies = ContainerOf<WaterBody>(state, T::WaterBody);
        if (bodies == nullptr) return false;
        for (int i = 0; i < bodies->size(); ++i) {
            const WaterBody& body = bodies->at<WaterBody>(i);
            // Height is ignored; only the x distance to either end of the body counts.
            if (std::abs(body.positionWest.x - p.x) < kWaterReach ||
                std::abs(body.positionEast.x - p.x) < kWaterReach)
                return true;
        }
        return false;
    }
    if (kind == T::FallenTrunk) {
        return AnyEntity(state.entityTypeRecord(kind), [&](const Entity& e) {
            // Widens the trunk's span by 200 on both sides: bounds from 100 to 300 accept x
            // between -100 and 500.
            return e.boundsMin.x - kFallenTrunkReach < p.x && p.x < e.boundsMax.x + kFallenTrunkReach;
        });
    }
    if (isAnimalType(kind)) {
        const EntityInfo* info = state.entityInfo(kind);
        // The point plays no part for animals, which move about: a count of one is enough.
        return info != nullptr && state.countEntitiesForInfo(*info) >= 1;
    }
    return SomeWithin(state, kind, p, kind == T::Groundwater ? kGroundwaterReach : kNeighbourReach);
}

// One kind carrying the attribute is enough. Animals again count by number, the others within the
// common reach of 500.
bool AttributeNear(TreeGameState& state, EntityAttribute attribute, vec2 p) {
    for (const EntityInfo* info : state.entityInfosWithAttribute(attribute)) {
        if (isAnimalType(info->type)) {
            if (state.countEntitiesForInfo(*info) >= 1) return true;
        } else if (SomeWithin(state, info->type, p, kNeighbourReach)) {
            return true;
        }
    }
    return false;
}

// Another small plant of the same planting-over group closer than the larger of the two spacings.
bool Crowded(TreeGameState& state, const EntityInfo& info, vec2 p, const Entity* self) {
    // Walks the enum by value, so the small plants have to stay one unbroken run from TallGrass to
    // Sundew.
    for (int value = ToInt(T::TallGrass); value <= ToInt(T::Sundew); ++value) {
        const EntityTypeRecord& record = state.entityTypeRecord(ToEntityType(value));
        if (record.info == nullptr || record.info->canBePlantedOver != info.canBePlantedOver) continue;
        // Taking the larger spacing makes the rule the same from both sides: plants with 20 and 50
        // keep 50 apart, whichever comes second.
        const float reach = std::max(info.minSpacing, record.info->minSpacing);
        const bool near = AnyEntity(record, [&](const Entity& e) {
            return &e != self && DistanceSquared(e.position, p) < reach * reach;
        });
        if (near) return true;
    }
    return false;
}

PlacementRefusal SoilRefusal(const EntityInfo& info) {
    const std::vector<SoilNutrientLevel>& levels = info.requirements.soilTypes;
    if (levels.empty()) return PlacementRefusal::Plain("wrong_soil");
    // This is the opposite of LivesOnlyUnderWater: kinds that can live on land are told the number
    // of the first listed level minus one, so a level of value 3 shows 2. Water-only kinds get a
    // text without a number.
    if (!info.canBeUnderwater || info.canBeOnLand)
        return PlacementRefusal::WithNumber("manure_required", static_cast<int32_t>(levels.front()) - 1);
    return PlacementRefusal::Plain("water_louse_manure_required");
}

} // namespace

bool LivesOnlyUnderWater(const EntityInfo& info) {
    return info.canBeUnderwater && !info.canBeOnLand;
}

bool NeedsFertilisedSoil(const EntityInfo& info) {
    const HabitatRequirement& needs = info.requirements;
    // A kind that lists no soil levels is not reported as needing fertiliser.
    return !needs.soilTypes.empty() && !needs.acceptsSoil(SoilNutrientLevel::NutrientPoor);
}

bool SoilSuitsAt(const Ground& ground, const EntityInfo& info, float x) {
    float s = 0.0f;
    // Soil is looked up by distance along the ground's path, so x is converted to that distance
    // first.
    ground.path.pointAtXWithDistance(x, s);
    return info.requirements.acceptsSoil(ground.soilTypeAt(s));
}

bool TreeStemOver(TreeGameState& state, float x) {
    bool over = false;
    ForEachTree(state.world, [&](Tree& tree) {
        // A tree without branches has no stem whose bounds could be read.
        if (tree.treeBranches.empty()) return;
        const Branch& stem = tree.stem();
        over = over || (stem.boundsMin.x < x && x < stem.boundsMax.x);
    });
    return over;
}

std::string RefusalText(const Localization& texts, const PlacementRefusal& refusal) {
    if (refusal.empty()) return {};
    const char* format = texts.text(refusal.key.c_str());
    std::string text;
    switch (refusal.fill) {
    case PlacementRefusal::Fill::None:
        text = format;
        break;
    case PlacementRefusal::Fill::Number:
        text = FormatWithNumber(format, refusal.number);
        break;
    case PlacementRefusal::Fill::Name:
        text = FormatWithText(format, texts.text(refusal.nameKey.c_str()));
        break;
    }
    // The cut comes after the filling, so a long name cannot push the message over the limit.
    return std::string(CutUtf8(text, kMaxMessageBytes));
}

void CheckPlacementRequirements(TreeGameState& state, vec2 p, const EntityInfo& info,
                                PlacementRefusal& refusal, const PlacementCheck& check) {
    const HabitatRequirement& needs = info.requirements;
    // Burnt ground and soil hang on both flags. Altitude below looks at ignoreGroundConditions
    // alone, so secondary points are still tested for it.
    const bool groundAsked = !check.ignoreGroundConditions && !check.isSecondaryPoint;
    auto refuse = [&](PlacementRefusal why) {
        // Keeps the first reason; later ones are dropped.
        if (refusal.empty()) refusal = std::move(why);
    };

    // Assigned directly rather than through refuse, so it replaces even a reason the caller
    // brought along.
    if (needs.onTree) refusal = PlacementRefusal::Plain("must_be_on_tree");

    float surface = 0.0f;
    const bool underWater = WaterSurfaceOver(state, p, surface);
    if (underWater && !info.canBeUnderwater) refuse(PlacementRefusal::Plain("cant_be_under_water"));
    if (underWater) {
        // 100 world units make one unit of depth: a point at y 350 under a surface at 100 is 2.5
        // deep.
        const float depth = (p.y - surface) * 0.01f;
        // A bound of −1 (or any negative one) is no bound.
        if (needs.minWaterDepth >= 0.0f && depth < needs.minWaterDepth) {
            refuse(PlacementRefusal::Plain("must_be_deeper"));
        } else if (needs.maxWaterDepth >= 0.0f && depth > needs.maxWaterDepth) {
            refuse(PlacementRefusal::Plain("too_deep"));
        }
    } else if (!info.canBeOnLand) {
        refuse(PlacementRefusal::Plain("must_be_underwater"));
    }
    // A reason the caller passed in also ends the check here, before the costlier searches.
    if (!refusal.empty()) return;

    const Ground* ground = GroundOf(state);
    // Exactly 0.4 is still refused. Without ground there is nothing to test and the need is passed
    // over.
    if (needs.burntGround && groundAsked && ground != nullptr &&
        !(ground->burntAmountAtPositionX(p.x) > kBurntEnough))
        refuse(PlacementRefusal::Plain("burnt_ground_required"));
    // The lowest float stands for no altitude need. Height is -y in hundreds of units, so a
    // minimum of 5 refuses any y greater than -500.
    if (needs.minAltitude != std::numeric_limits<float>::lowest() && !check.ignoreGroundConditions &&
        -p.y < needs.minAltitude * 100.0f)
        refuse(PlacementRefusal::WithNumber("higher_altitude_required_format",
                                            static_cast<int32_t>(needs.minAltitude)));
    if (!refusal.empty()) return;

    // Either a stone or a cliff satisfies the need, and the cliff search runs only when no stone
    // is found.
    if (needs.nearRock && !StoneNear(state, p) && !CliffNear(state, p.x))
        refuse(PlacementRefusal::Plain("must_be_near_rock"));
    if (refusal.empty() && !info.canBePlacedOnRock && ground != nullptr && ground->isSteepAt(p.x))
        refuse(PlacementRefusal::Plain("too_rocky_ground"));
    if (refusal.empty() && groundAsked && ground != nullptr) {
        if (!SoilSuitsAt(*ground, info, p.x)) refuse(SoilRefusal(info));
    }
    if (!refusal.empty()) return;

    // Every listed species has to be near; the first one missing gives its name to the message.
    for (const SpeciesRatio& species : needs.species) {
        if (SpeciesNear(state, species.type, p)) continue;
        refuse(PlacementRefusal::WithName("must_be_close_format", EntityTypeToString(species.type)));
        return;
    }
    // Attributes follow the same rule: all are needed, and the first one missing is named.
    for (const AttributeRatio& attribute : needs.attributes) {
        if (AttributeNear(state, attribute.type, p)) continue;
        refuse(PlacementRefusal::WithName("must_be_close_format", EntityAttributeToString(attribute.type)));
        return;
    }

    // Moss is exempt, so it can be placed where a stone lies.
    if (info.type != T::Moss && !check.isSecondaryPoint && StoneInTheWay(state, p.x))
        refuse(PlacementRefusal::Plain("stone_in_the_way"));
    // A kind with no spacing of its own skips the crowding test, even beside neighbours that have
    // one.
    if (refusal.empty() && info.minSpacing > 0.0f && !check.isSecondaryPoint &&
        Crowded(state, info, p, check.self))
        refuse(PlacementRefusal::Plain("not_enough_space"));
    if (refusal.empty() && needs.notUnderTree && TreeStemOver(state, p.x))
        refuse(PlacementRefusal::Plain("cant_be_under_tree"));
    // Uses the same crown test as the need above, so a kind with both needs set would be refused
    // everywhere.
    if (refusal.empty() && needs.underTree && !TreeStemOver(state, p.x))
        refuse(PlacementRefusal::Plain("must_be_under_tree"));
}

PlacementRefusal CheckPlacementRequirements(TreeGameState& state, EntityType type, vec2 point,
                                            const PlacementCheck& check) {
    PlacementRefusal refusal;
    // A type without a description gives an empty refusal, which reads as nothing standing against
    // it.
    if (const EntityInfo* info = state.entityInfo(type))
        CheckPlacementRequirements(state, point, *info, refusal, check);
    return refusal;
}

} // namespace Process
