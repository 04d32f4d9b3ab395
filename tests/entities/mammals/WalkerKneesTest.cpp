// A walker's step leaves its legs' knees, its body's tilt and the turns of its head bob and sways, for
// whoever reads the mesh next, and its next walk drops the turns unmade. Every reader must see what it
// saw when each step made them at once: a world whose walkers' turns are made and legs solved after every
// step (the twin) goes on bit for bit like one that leaves them, through a save, a copy, a joint read by
// itself, a box, a click's skin, a turn, a carry, a grip, a placing, a fall and a browse, for every
// walking kind.
#include "entities/coldblooded/Salamander.h"
#include "entities/mammals/Badger.h"
#include "entities/mammals/Beaver.h"
#include "entities/mammals/MammalTestWorld.h"
#include "entities/mammals/Marten.h"
#include "entities/mammals/WalkerBounds.h"
#include "entities/mammals/WildBoar.h"
#include "entities/trees/TreeSaving.h"
#include "serialization/JsonValues.h"
#include "serialization/WorldJson.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <functional>
#include <string>

namespace Process {
namespace {

using testing::MammalTestWorld;
using T = EntityType;

// The whole world's record, which holds every walker's mesh as a reader sees it.
std::string Record(MammalTestWorld& world) {
    rapidjson::Document document;
    return JsonToText(GameWorldToJSON(world.game().world, document.GetAllocator(), world.game()));
}

// The first animal of a kind: its entity, mesh and walk animator.
struct Body {
    Entity* animal = nullptr;
    Mesh* mesh = nullptr;
    WalkAnimator* animator = nullptr;
    float* facing = nullptr;
};

float& FacingOf(Entity& animal) {
    return animal.directionX;
}
float& FacingOf(Moose& moose) {
    return moose.direction;
}
float& FacingOf(Bear& bear) {
    return bear.direction;
}

template <class A> Body BodyOf(MammalTestWorld& world, T type) {
    A& a = world.container(type).template at<A>(0);
    return Body{&a, &a.mesh, &a.animator, &FacingOf(a)};
}

struct Kind {
    T type;
    Body (*body)(MammalTestWorld&, T);
    // The walk leaves the body's tilt due; a kind whose step makes it at once (a sway turned there and
    // then) does not.
    bool tiltWaits = true;
};

bool TiltDue(const Mesh& mesh) {
    for (uint32_t k = 0; k < mesh.dueTurnCount; ++k)
        if (mesh.dueTurns[k].fromRestOf >= 0) return true;
    return false;
}

const Kind kKinds[] = {
    {T::Deer, BodyOf<Deer>},
    {T::Reindeer, BodyOf<Reindeer>},
    {T::Moose, BodyOf<Moose>},
    {T::Bear, BodyOf<Bear>},
    {T::Fox, BodyOf<Fox>},
    {T::Hedgehog, BodyOf<Hedgehog>},
    {T::Wolverine, BodyOf<Wolverine>},
    {T::Wolf, BodyOf<Wolf>},
    {T::Lynx, BodyOf<Lynx>},
    {T::Beaver, BodyOf<Beaver>},
    {T::Badger, BodyOf<Badger>},
    {T::Marten, BodyOf<Marten>},
    {T::WildBoar, BodyOf<WildBoar>},
    {T::Salamander, BodyOf<Salamander>},
};

TEST(WalkerKneesTest, KneesAndTurnsLeftForTheirReaderAreTheOnesMadeAtOnce) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(EntityTypeToString(kind.type));
        MammalTestWorld lazy;
        MammalTestWorld twin;
        for (MammalTestWorld* world : {&lazy, &twin}) {
            Bear::nextLayerZ = 0; // the bears' drawing order, counted across worlds
            world->infoOf(kind.type).dynamicInfo.habitatEdgeWest = -3000.0f;
            world->infoOf(kind.type).dynamicInfo.habitatEdgeEast = 3000.0f;
            ASSERT_TRUE(world->spawnOnGround(kind.type, 0.0f));
        }
        bool leftDue = false;
        bool turnsLeftDue = false;
        bool tiltLeftDue = false;
        auto run = [&](int steps) {
            for (int s = 0; s < steps; ++s) {
                lazy.run(1);
                twin.run(1);
                leftDue = leftDue || kind.body(lazy, kind.type).mesh->legsDue;
                turnsLeftDue = turnsLeftDue || kind.body(lazy, kind.type).mesh->dueTurnCount != 0;
                tiltLeftDue = tiltLeftDue || TiltDue(*kind.body(lazy, kind.type).mesh);
                kind.body(twin, kind.type).mesh->solveDueLegs();
            }
            ASSERT_EQ(testing::FirstDifference(Record(lazy), Record(twin)), "");
        };
        // Each reader is given both worlds' animal: the lazy one's legs may be due, the twin's are not.
        const std::pair<const char*, std::function<void(MammalTestWorld&, Body)>> readers[] = {
            {"nothing", [](MammalTestWorld&, Body) {}},
            {"a copy",
             [&](MammalTestWorld& world, Body b) {
                 Mesh copy = *b.mesh;
                 copy.solveDueLegs();
                 const Mesh& other = *kind.body(&world == &lazy ? twin : lazy, kind.type).mesh;
                 EXPECT_TRUE(copy == other);
             }},
            {"every joint by name",
             [&](MammalTestWorld& world, Body b) {
                 if (&world != &lazy) return;
                 const Mesh& solved = *kind.body(twin, kind.type).mesh;
                 for (int32_t j = 0; j < static_cast<int32_t>(solved.pose.size()); ++j)
                     ASSERT_EQ(b.mesh->posedPosition(j), solved.pose[static_cast<size_t>(j)].position) << j;
             }},
            {"a box",
             [&](MammalTestWorld& world, Body b) {
                 if (&world != &lazy) return;
                 vec2 low(0.0f), high(0.0f), made(0.0f), madeHigh(0.0f);
                 ASSERT_EQ(PosedMeshBounds(*b.mesh, low, high),
                           PosedMeshBounds(*kind.body(twin, kind.type).mesh, made, madeHigh));
                 EXPECT_EQ(low, made);
                 EXPECT_EQ(high, madeHigh);
             }},
            {"a click",
             [&](MammalTestWorld& world, Body b) {
                 b.animal->onClick(world.game(), b.animal->position + vec2(0.0f, -5.0f), true);
                 if (&world == &twin)
                     EXPECT_EQ(b.mesh->posedVertices, kind.body(lazy, kind.type).mesh->posedVertices);
             }},
            {"a turn", [](MammalTestWorld&, Body b) { TurnWalker(*b.mesh, *b.animator, *b.facing); }},
            {"a carry",
             [](MammalTestWorld&, Body b) {
                 MovePoseTo(*b.mesh, *b.animator,
                            PosedRoot(*b.mesh, *b.animator, vec2(0.0f)) + vec2(7.3f, -3.1f));
             }},
            {"a grip", [](MammalTestWorld&, Body b) { b.animator->keepIKHandleLengths(*b.mesh); }},
            {"a fall",
             [](MammalTestWorld& world, Body b) {
                 b.animal->setPosition(world.game(), b.animal->position + vec2(0.0f, -120.0f));
             }},
            {"a browse",
             [](MammalTestWorld& world, Body b) {
                 const vec2 nose = b.mesh->posedPosition(b.animator->_noseJointI);
                 b.animator->moveNoseToTarget(*b.mesh, world.game().world.ground().path,
                                              nose + vec2(*b.facing * 150.0f, 10.0f));
             }},
            {"a placing",
             [](MammalTestWorld& world, Body b) {
                 PlaceWalkerOnGround(world.game(), *b.mesh, *b.animator, b.animal->position.x + 40.0f);
             }},
        };
        run(90);
        for (const auto& [name, read] : readers) {
            SCOPED_TRACE(name);
            read(lazy, kind.body(lazy, kind.type));
            read(twin, kind.body(twin, kind.type));
            // Read again at once (the record) and after the walk has gone on.
            run(0);
            run(45);
        }
        EXPECT_TRUE(leftDue) << "the kind's step solved every leg itself";
        EXPECT_TRUE(turnsLeftDue) << "the kind's step made every turn itself";
        EXPECT_EQ(tiltLeftDue, kind.tiltWaits) << "whether the kind's walk left its body's tilt due";
    }
    Bear::nextLayerZ = 0;
}

} // namespace
} // namespace Process
