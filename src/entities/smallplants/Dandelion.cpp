/*
 * Runs a dandelion through its year: it grows outside autumn and winter, gets a flower head once
 * full grown, and sheds its seeds on a click or by itself. To decide who releases, the plants
 * compare measures of their isolation: each update stores its own in the plant and scans the
 * container for the largest, within a yearly counter shared by the kind. Both ways of release end
 * in releaseSeeds, which sets hasReleasedSeeds. That flag bars another release until the step that
 * starts winter clears it, resets the measure and draws a new seed.
 */
#include "entities/smallplants/Dandelion.h"

#include "TreeGameState.h"
#include "entities/smallplants/FlowerHead.h"
#include "entities/smallplants/FootBox.h"
#include "entities/smallplants/PlantShared.h"
#include "entities/trees/FlyingSeed.h"
#include "parameters/Noise.h"
#include "serialization/EntityJson.h"
#include "serialization/RecordDescription.h"

#include <algorithm>
#include <cmath>

namespace Process {

namespace {

EntityVectorV2& Dandelions(GameWorld& world) {
    return world.container<Dandelion>(EntityType::Dandelion);
}

EntityInfo& DandelionInfo(TreeGameState& state) {
    return state.parameters.plants.dandelion.info;
}

// The first draw of the plant's generator: the phase of its stem's noise.
float StemOffset(float randomSeed) {
    // Drawing takes this same first draw from the same seed, which keeps the head on the stem's
    // line; a draw put before it in just one of the two places would part them.
    Random r = PlantRandom(randomSeed);
    return r.uniform(0.0f, 30.0f);
}

int ReleasePoints(const TreeGameState& state) {
    // The higher level is tested first, so a player holding both gets 4, not 2.
    if (state.settings.hasEvolution(Evolution::MoreBPPerClickLevel2)) return 4;
    if (state.settings.hasEvolution(Evolution::MoreBPPerClick)) return 2;
    return 1;
}

} // namespace

bool SpawnDandelion(TreeGameState& state, bool, const vec2& point, float groundOffset) {
    Dandelion& plant = Dandelions(state.world).addEntity<Dandelion>();
    plant.position = point;
    plant.groundOffset = groundOffset;
    plant.randomSeed = state.world.random.uniform(10.0f, 10000.0f);
    plant.maxSize = state.world.random.uniform(40.0f, 65.0f);
    // The member's default, FLT_MAX, would outrank real measures and also keep the plant from
    // measuring, as that waits for kNotMeasured.
    plant.distance2ToOther = Dandelion::kNotMeasured;
    return true;
}

// With fallStart at 0.6 and winterStart at 0.85, for example, measuring opens at 0.51 and releases
// begin after the midpoint, 0.68.
DandelionWindow DandelionReleaseWindow(const TreeGameState& state) {
    const float c = state.fallStart - 0.09f;
    return {c, (c + state.winterStart) * 0.5f};
}

// A separate generator, seeded 342 higher, gives the same moment on each step without touching the
// draws that shape the plant. For a window of 0.51 to 0.68 the moment falls between 0.51 and 0.63,
// which leaves a margin before releases begin.
float DandelionMeasureMoment(const TreeGameState& state, float randomSeed) {
    const DandelionWindow window = DandelionReleaseWindow(state);
    Random r = PlantRandom(randomSeed + 342.0f);
    return r.uniform(window.measureFrom, window.releaseAfter - 0.05f);
}

vec2 Dandelion::headPoint() const {
    const float y = position.y - size - 4.0f;
    return vec2(SimplexNoise1D(y * 0.017f + StemOffset(randomSeed)) * 7.0f + position.x, y);
}

vec2 Dandelion::seedPoint() const {
    return vec2(headPoint().x, position.y - size - 6.0f);
}

bool Dandelion::isRipe(const TreeGameState& state) const {
    return size == maxSize && state.winterAmount == 0.0f && state.autumnAmount > 0.0f && !hasReleasedSeeds;
}

void Dandelion::releaseSeeds(TreeGameState& state, bool byClick) {
    hasReleasedSeeds = true;
    const vec2 from = seedPoint();
    state.registerBPGainedFromActivity(ReleasePoints(state), EntityType::Dandelion, Activity::ReleaseSeed,
                                       byClick ? EntityType::Click : EntityType::AutoReproduction, byClick,
                                       vec2(from.x - 5.0f, from.y - 20.0f), 1.5f);
    const vec2 range = state.parameters.plants.dandelionTreeParameters.seed.releaseCount;
    const int32_t low = static_cast<int32_t>(range.x);
    // Keeps the bounds in order if the parameters have them reversed: 5 and 3 become 5 and 5.
    const int32_t high = std::max(low, static_cast<int32_t>(range.y));
    const int32_t count = state.world.random.intRange(low, high);
    EntityVectorV2& seeds = state.world.container<FlyingSeed>(EntityType::FlyingSeed);
    for (int32_t i = 0; i < count; ++i)
        seeds.addEntity<FlyingSeed>(EntityType::Dandelion, from, state);
}

bool Dandelion::onClick(TreeGameState& state, const vec2& point, bool testOnly) {
    if (point.x < position.x - 26.0f || point.x > position.x + 26.0f) return false;
    if (point.y < position.y - size - 26.0f || point.y > position.y) return false;
    const bool eraser = state.isEraserSelected();
    if (!isRipe(state) && !eraser) return false;
    EntityVectorV2& plants = Dandelions(state.world);
    // The selection is set even when testOnly is true; only the erasing and the release are held
    // back.
    state.selectedType = EntityType::Dandelion;
    state.selectedId = plants.idOfEntity(*this);
    if (testOnly) return true;
    // With the eraser the click only removes the plant (a second click on a marked one does nothing):
    // it never releases seeds or pays for them.
    if (eraser) {
        plants.markEntityForDeletion(*this);
        return true;
    }
    releaseSeeds(state, true);
    return true;
}

void Dandelion::update(TreeGameState& state) {
    EntityVectorV2& plants = Dandelions(state.world);
    const uint64_t id = plants.idOfEntity(*this);

    if (state.winterAmount != 0.0f) {
        size = 0.0f;
        if (state.winterStarted) {
            randomSeed = state.world.random.uniform(10.0f, 10000.0f);
            hasReleasedSeeds = false;
            distance2ToOther = kNotMeasured;
            // Undoes the claim made below in autumn; otherwise the head would still count as taken
            // when the plant flowers again.
            if (FlowerHead* head = FindFlowerHead(state, flowerHeadId)) {
                head->targetedByEntityId = 0;
                head->targetedByEntityType = EntityType::None;
            }
        }
    } else if (state.autumnAmount == 0.0f) {
        // Autumn matches neither branch, so a plant still short by then keeps its size and cannot
        // ripen that year. Growing to a maxSize of 60 takes 4 units of step time.
        size = std::min(size + 15.0f * state.stepLength, maxSize);
    }

    const DandelionWindow window = DandelionReleaseWindow(state);
    const float phase = state.yearPhase;
    if (phase >= window.measureFrom) {
        DynamicEntityInfo& counts = DandelionInfo(state).dynamicInfo;
        if (!hasReleasedSeeds && size == maxSize &&
            counts.autoAbilitiesTriggeredThisYear < counts.reproductionPerYear) {
            if (phase >= DandelionMeasureMoment(state, randomSeed) && distance2ToOther == kNotMeasured) {
                // Each side starts from the squared distance to the habitat's edge, so a plant
                // without neighbours still gets a measure. The wider side counts: neighbours 30
                // away to the west and 50 to the east give 900 and 2500, hence 2500.
                float west = (counts.habitatEdgeWest - position.x) * (counts.habitatEdgeWest - position.x);
                float east = (counts.habitatEdgeEast - position.x) * (counts.habitatEdgeEast - position.x);
                for (int i = 0; i < plants.size(); ++i) {
                    const Dandelion& other = plants.at<Dandelion>(i);
                    if (&other == this || other.position == position) continue;
                    const vec2 d = other.position - position;
                    const float distance2 = glm::dot(d, d);
                    if (other.position.x > position.x) {
                        east = std::min(east, distance2);
                    } else {
                        west = std::min(west, distance2);
                    }
                }
                distance2ToOther = std::max(west, east);
            }
            if (phase > window.releaseAfter) {
                // Starting at 0 keeps a plant that has not measured, at -1, from matching. The one
                // that releases drops its measure to 0, so it no longer holds the largest when the
                // next plants compare.
                float largest = 0.0f;
                for (int i = 0; i < plants.size(); ++i)
                    largest = std::max(largest, plants.at<Dandelion>(i).distance2ToOther);
                if (distance2ToOther == largest) {
                    distance2ToOther = 0.0f;
                    // Only releases by itself count against the yearly budget; a click's does not.
                    counts.autoAbilitiesTriggeredThisYear += 1;
                    releaseSeeds(state, false);
                }
            }
        }
        // In autumn the plant keeps its own head: no insect takes a flower gone to seed.
        FlowerHead* head = FindFlowerHead(state, flowerHeadId);
        if (state.autumnAmount > 0.0f && head != nullptr && head->isFree()) {
            head->targetedByEntityType = EntityType::Dandelion;
            head->targetedByEntityId = id;
        }
    }

    // The head is made once, as nothing in update sets flowerHeadId back to 0; in later steps it
    // is moved along with the stem.
    if (size == maxSize && flowerHeadId == 0 && state.autumnAmount == 0.0f) {
        flowerHeadId = AddFlowerHead(state, EntityType::Dandelion, id, 1.0f, headPoint());
    } else {
        PlaceFlowerHead(state, flowerHeadId, headPoint());
    }
    SetBoxAboveFoot(*this, 50.0f, size, 20.0f);
}

namespace {

const RecordDescription<Dandelion>& DandelionRecord() {
    static const auto record = RecordDescription<Dandelion>(EntityRecord())
                                   .value("flowerHeadId", &Dandelion::flowerHeadId)
                                   .value("randomSeed", &Dandelion::randomSeed)
                                   .value("size", &Dandelion::size)
                                   .value("maxSize", &Dandelion::maxSize)
                                   .value("hasReleasedSeeds", &Dandelion::hasReleasedSeeds)
                                   .value("distance2ToOther", &Dandelion::distance2ToOther);
    return record;
}

} // namespace

WILDMERE_ENTITY_RECORD(Dandelion, DandelionRecord)

} // namespace Process
