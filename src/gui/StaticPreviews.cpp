// The pictures drawn by the kinds' own routines: one fixed specimen per kind, built on its first picture
// and kept for the program's life, never part of a world. The world view is moved onto the box for the
// one call, in a calm summer, and put back afterwards.
#include "gui/PreviewKinds.h"

#include "TreeGameState.h"
#include "base/ProcessReset.h"
#include "entities/fungi/FlyAgaric.h"
#include "entities/invertebrates/AntHill.h"
#include "entities/invertebrates/Housefly.h"
#include "entities/invertebrates/Mosquito.h"
#include "entities/invertebrates/WaterLouse.h"
#include "entities/smallplants/BerryBushes.h"
#include "entities/smallplants/CowParsley.h"
#include "entities/smallplants/Cranesbill.h"
#include "entities/smallplants/Fern.h"
#include "entities/smallplants/StemFlower.h"
#include "gui/PreviewShared.h"
#include "parameters/Random.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace Process {

namespace {

// A berry bush's picture: one fixed stem of five joints with leaves and berries, in the kind's summer
// stem colours and without wind.
void DrawBerryBushSpecimen(vec2 topLeft, ImDrawList* drawList, EntityType type, TreeGameState& state,
                           float s) {
    BerryBushParameters& parameters = type == EntityType::BlueberryBush ? state.parameters.plants.blueberry
                                                                        : state.parameters.plants.lingonberry;
    BerryBush::Stem stem;
    const float L = parameters.lengthPerSegment;
    stem.length = stem.maxLength = 4.5f * L;
    stem.stemColorMixFactor = 0.5f;
    static const float kTurns[5] = {-0.25f, 0.2f, 0.15f, -0.2f, 0.25f};
    float angle = 0.0f;
    for (int i = 0; i < 5; ++i) {
        BerryBush::Segment& segment = stem.segments[static_cast<size_t>(i)];
        angle += kTurns[i];
        segment.direction = vec2(std::sin(angle), -std::cos(angle));
        const float side = i % 2 == 0 ? 0.9f : -0.9f;
        segment.leafDirection = vec2(std::sin(angle + side), -std::cos(angle + side));
        segment.berryDirection = vec2(std::sin(angle - side * 1.4f), -std::cos(angle - side * 1.4f));
        segment.leafSize = 0.9f * 12.0f;
        segment.hasBerry = i >= 2;
        segment.berrySize = segment.hasBerry ? 7.0f : 0.0f;
    }
    PreviewViewOverride view(state);
    // The stem rises from the bottom middle of the box, scaled to fill its height.
    view.place(topLeft, vec2(20.0f, 39.0f), s, s * 40.0f / (stem.length + 10.0f));
    view.calmSummer();
    std::vector<ColorStop> current = parameters.stemColors.summer;
    std::swap(current, parameters.stemColors.current);
    DrawBerryBushStem(stem, parameters, type, state, drawList, vec2(0.0f), false);
    std::swap(current, parameters.stemColors.current);
}

// A node under `parent` at `angle` degrees, `distance` long, of `type`.
int32_t GrowSpecimenNode(Stem& stem, int32_t parent, float angle, float distance,
                         int32_t type = StemSegment) {
    const int32_t node = stem.createNode(parent, angle);
    stem.setNodeDistance(node, distance);
    stem.setNodeType(node, type);
    return node;
}

// The stalk, the leaf and the fork of the cow parsley and the cranesbill; returns the fork.
int32_t SpecimenUmbelStalk(Stem& stem) {
    const int32_t root = stem.createNode(-1, 0.0f);
    const int32_t a = GrowSpecimenNode(stem, root, 20.0f, 30.0f);
    GrowSpecimenNode(stem, a, -70.0f, 50.0f, StemLeaf);
    return GrowSpecimenNode(stem, a, -20.0f, 30.0f);
}

FlyAgaric& FlyAgaricSpecimen() {
    static FlyAgaric agaric = [] {
        FlyAgaric f;
        f.stemSeed = 23434;
        f.scale = 0.4f;
        const int32_t root = f.stem.createNode(-1, 0.0f);
        const int32_t a = GrowSpecimenNode(f.stem, root, 5.0f, 50.0f);
        Random random(5232, 5232);
        // The rim of the cap, from one side round to the other.
        for (const float o : {-95.0f, -63.0f, -31.0f, 1.0f, 33.0f, 65.0f, 97.0f}) {
            const int32_t n = f.stem.createNode(a, random.range(-5.0f, 5.0f) + o);
            f.stem.setNodeDistance(n, random.range(-2.0f, 2.0f) + 30.0f);
        }
        f.recalculatePositionsAndBounds();
        return f;
    }();
    return agaric;
}

// Built with the state's stem walk in a still wind, so it stands straight.
template <class Plant, class Build> Plant& StemPlantSpecimen(TreeGameState& state, Build&& build) {
    static Plant specimen;
    static Plant* plant = nullptr;
    WILDMERE_PROCESS_RESET("a plant picture's specimen", [] {
        specimen = Plant();
        plant = nullptr;
    });
    if (plant == nullptr) {
        build(specimen);
        specimen.boundsMin = vec2(-500.0f);
        specimen.boundsMax = vec2(500.0f);
        PreviewViewOverride still(state);
        still.calmSummer();
        specimen.recalculatePositionsAndBounds(state);
        plant = &specimen;
    }
    return *plant;
}

CowParsley& CowParsleySpecimen(TreeGameState& state) {
    return StemPlantSpecimen<CowParsley>(state, [](CowParsley& plant) {
        const int32_t b = SpecimenUmbelStalk(plant.stem);
        for (int i = 0; i <= 4; ++i)
            GrowSpecimenNode(plant.stem, b, 25.0f * static_cast<float>(i) - 50.0f, 30.0f, StemFlower);
    });
}

Cranesbill& CranesbillSpecimen(TreeGameState& state) {
    return StemPlantSpecimen<Cranesbill>(state, [](Cranesbill& plant) {
        const int32_t b = SpecimenUmbelStalk(plant.stem);
        for (int i = 0; i <= 4; ++i) {
            const float t = static_cast<float>(i) / 4.0f;
            GrowSpecimenNode(plant.stem, b, 100.0f * t - 50.0f,
                             5.0f * std::cos(2.0f * std::numbers::pi_v<float> * t) + 25.0f, StemFlower);
        }
    });
}

// One frond: a stalk of five pieces with leaflets in pairs and one at its tip.
Fern& FernSpecimen(TreeGameState& state) {
    return StemPlantSpecimen<Fern>(state, [](Fern& fern) {
        Stem& stem = fern.stemDatas[0].stem;
        const int32_t root = stem.createNode(-1, 0.0f);
        const int32_t a1 = GrowSpecimenNode(stem, root, 5.0f, 30.0f);
        const int32_t a2 = stem.createNode(a1, 5.0f);
        const int32_t l1 = GrowSpecimenNode(stem, a2, 80.0f, 30.0f, StemLeaf);
        GrowSpecimenNode(stem, l1, 0.0f, 30.0f, StemLeaf);
        const int32_t l2 = GrowSpecimenNode(stem, a2, -80.0f, 30.0f, StemLeaf);
        GrowSpecimenNode(stem, l2, 0.0f, 30.0f, StemLeaf);
        stem.setNodeDistance(a2, 30.0f);
        const int32_t a3 = GrowSpecimenNode(stem, a2, 5.0f, 30.0f);
        GrowSpecimenNode(stem, a3, 80.0f, 30.0f, StemLeaf);
        GrowSpecimenNode(stem, a3, -80.0f, 30.0f, StemLeaf);
        const int32_t a4 = GrowSpecimenNode(stem, a3, 5.0f, 5.0f);
        GrowSpecimenNode(stem, a4, 4.0f, 30.0f, StemLeaf);
    });
}

// Drawn at the positions it was built with: the zoom of the detail rules stays low, so nothing is
// recomputed in the view.
template <class Plant>
void DrawStemPlantSpecimen(Plant& plant, vec2 topLeft, vec2 origin, ImDrawList* drawList,
                           TreeGameState& state, float s) {
    PreviewViewOverride view(state);
    view.place(topLeft, origin, s, s);
    state.world.perceivedCameraScale = 0.25f;
    view.calmSummer();
    plant.draw(state, drawList, false);
}

template <class Flower> const Flower& LilyFamilySpecimen(float randomSeed, float size) {
    static const Flower flower = [&] {
        Flower f;
        f.randomSeed = randomSeed;
        f.size = f.maxSize = size;
        f.position = vec2(0.0f);
        f.boundsMin = vec2(-500.0f);
        f.boundsMax = vec2(500.0f);
        return f;
    }();
    return flower;
}

// The ant hill's picture: one hill 40 high with a fixed outline, its foot at (20, 16) in the box,
// drawn at 0.11 of the box's scale, its hidden base covered by a strip of ground from 32 down. Its
// fields are set again on every call; it is never hovered.
void DrawAntHillSpecimen(vec2 topLeft, ImDrawList* drawList, TreeGameState& state, float s) {
    static AntHill hill;
    hill.random.storeSeed(493);
    hill.size = 40.0f;
    hill.position = vec2(0.0f);
    {
        PreviewViewOverride view(state);
        view.place(topLeft, vec2(20.0f, 16.0f), s, s);
        hill.draw(state, drawList, 0.11f, false);
    }
    PreviewStripFrom(topLeft, drawList, 32.0f, ColorToU32(state.parameters.game.colors.ground.preview), s);
}

// The water louse's picture: one louse, heading up with its legs half swung, 5.5 times the size of the
// other pictures, in a square of water. Its fields are set again on every call.
void DrawWaterLouseSpecimen(vec2 topLeft, ImDrawList* drawList, TreeGameState& state, float s) {
    static WaterLouse louse;
    louse.position = vec2(0.0f);
    louse.boundsMin = vec2(-10.0f);
    louse.boundsMax = vec2(10.0f);
    louse.forward = vec2(0.0f, -1.0f);
    louse.walkCycleOffset = 4.83f;
    PreviewSquare(topLeft, drawList, PreviewWaterColor(state), s);
    PreviewViewOverride view(state);
    view.place(topLeft, vec2(20.0f, 18.0f), s, 5.5f * s);
    state.world.t = 0.0f;
    louse.render(state, drawList);
}

// A small insect's picture: one insect facing west with its wing shown, half as large again as in the
// world, in the middle of the box. Its fields are set again on every call, the wing's clock to now so
// the wing stays drawn.
template <class Insect> void DrawFlyingInsectSpecimen(vec2 topLeft, ImDrawList* drawList, TreeGameState& state,
                                                      float s) {
    static Insect insect;
    insect.position = vec2(0.0f);
    insect.directionX = -1.0f;
    insect.boundsMin = vec2(-10.0f);
    insect.boundsMax = vec2(10.0f);
    insect.renderWings = true;
    insect.size = 1.5f;
    insect.currentState = Insect::State::FlyingAimlessly;
    PreviewViewOverride view(state);
    view.place(topLeft, vec2(20.0f, 20.0f), s, s);
    insect.lastWingSwitchTime = state.world.t;
    insect.render(state, drawList);
}

} // namespace

bool DrawStaticEntityPreview(vec2 topLeft, ImDrawList* drawList, EntityType type, TreeGameState& state,
                             float s) {
    switch (type) {
    case EntityType::BlueberryBush:
    case EntityType::LingonberryBush:
        DrawBerryBushSpecimen(topLeft, drawList, type, state, s);
        return true;
    case EntityType::FlyAgaric: {
        FlyAgaric& agaric = FlyAgaricSpecimen();
        PreviewViewOverride view(state);
        view.place(topLeft, vec2(19.0f, 39.0f), s, s);
        view.calmSummer();
        agaric.render(state, drawList);
        return true;
    }
    case EntityType::CowParsley:
        DrawStemPlantSpecimen(CowParsleySpecimen(state), topLeft, vec2(20.0f, 39.0f), drawList, state, s);
        return true;
    case EntityType::Cranesbill:
        DrawStemPlantSpecimen(CranesbillSpecimen(state), topLeft, vec2(20.0f, 39.0f), drawList, state, s);
        return true;
    case EntityType::Fern:
        DrawStemPlantSpecimen(FernSpecimen(state), topLeft, vec2(17.0f, 39.0f), drawList, state, s);
        return true;
    case EntityType::Lily:
    case EntityType::Orchid: {
        const bool lily = type == EntityType::Lily;
        PreviewViewOverride view(state);
        view.place(topLeft, vec2(20.0f, 38.0f), s, (lily ? 0.35f : 1.0f) * s);
        view.calmSummer();
        for (const bool leavesPass : {true, false}) {
            if (lily)
                LilyFamilySpecimen<Lily>(62.0f, 80.0f).draw(state, drawList, leavesPass, false);
            else
                LilyFamilySpecimen<Orchid>(5239.0f, 35.0f).draw(state, drawList, leavesPass, false);
        }
        return true;
    }
    case EntityType::AntHill:
        DrawAntHillSpecimen(topLeft, drawList, state, s);
        return true;
    case EntityType::WaterLouse:
        DrawWaterLouseSpecimen(topLeft, drawList, state, s);
        return true;
    case EntityType::Mosquito:
        DrawFlyingInsectSpecimen<Mosquito>(topLeft, drawList, state, s);
        return true;
    case EntityType::Housefly:
        DrawFlyingInsectSpecimen<Housefly>(topLeft, drawList, state, s);
        return true;
    default:
        return false;
    }
}

} // namespace Process
