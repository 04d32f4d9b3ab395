/*
 * Sets up a world's entity records from one constant table. Each row names an EntityType value,
 * the binder of its class if it has one, where its description comes from, and how the kind is
 * drawn, hit, counted and treated after loading. RegisterEntityTypes first gives every slot a
 * do-nothing record and then applies the first-pass rows; RegisterExtraEntityTypes applies the
 * second-pass rows and needs those slots in place. Rows with a binder are handed to it, and the
 * rest get at most a default record with a description. The table is shared by all worlds, while
 * the records belong to one.
 */
#include "registry/RegisterEntityTypes.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "base/ProcessReset.h"
#include "container/EntityVectorJson.h"
#include "entities/birds/Chaffinch.h"
#include "entities/birds/Eagle.h"
#include "entities/birds/Owl.h"
#include "entities/birds/Seagull.h"
#include "entities/birds/Swan.h"
#include "entities/birds/SwiftBird.h"
#include "entities/birds/WoodGrouse.h"
#include "entities/birds/Woodpecker.h"
#include "entities/coldblooded/Catfish.h"
#include "entities/coldblooded/Frog.h"
#include "entities/coldblooded/Perch.h"
#include "entities/coldblooded/Pike.h"
#include "entities/coldblooded/Salamander.h"
#include "entities/coldblooded/Snake.h"
#include "entities/coldblooded/Stickleback.h"
#include "entities/fungi/BracketFungi.h"
#include "entities/fungi/Chanterelle.h"
#include "entities/fungi/FlyAgaric.h"
#include "entities/fungi/Mycelium.h"
#include "entities/interface/HoveringText.h"
#include "entities/interface/InfoCircle.h"
#include "entities/interface/InfoPopup.h"
#include "entities/invertebrates/Ant.h"
#include "entities/invertebrates/AntHill.h"
#include "entities/invertebrates/BarkBeetle.h"
#include "entities/invertebrates/Bee.h"
#include "entities/invertebrates/BeeHive.h"
#include "entities/invertebrates/Bumblebee.h"
#include "entities/invertebrates/Butterfly.h"
#include "entities/invertebrates/Dragonfly.h"
#include "entities/invertebrates/Earthworm.h"
#include "entities/invertebrates/Housefly.h"
#include "entities/invertebrates/Mosquito.h"
#include "entities/invertebrates/Snail.h"
#include "entities/invertebrates/Spider.h"
#include "entities/invertebrates/SpiderWeb.h"
#include "entities/invertebrates/WaterLouse.h"
#include "entities/mammals/Badger.h"
#include "entities/mammals/Bear.h"
#include "entities/mammals/Beaver.h"
#include "entities/mammals/BeaverLodge.h"
#include "entities/mammals/Deer.h"
#include "entities/mammals/DirtParticle.h"
#include "entities/mammals/Fox.h"
#include "entities/mammals/Hare.h"
#include "entities/mammals/Hedgehog.h"
#include "entities/mammals/Lynx.h"
#include "entities/mammals/Marten.h"
#include "entities/mammals/Moose.h"
#include "entities/mammals/Reindeer.h"
#include "entities/mammals/Squirrel.h"
#include "entities/mammals/Vole.h"
#include "entities/mammals/WildBoar.h"
#include "entities/mammals/Wolf.h"
#include "entities/mammals/Wolverine.h"
#include "entities/smallplants/Bellflower.h"
#include "entities/smallplants/BerryBushes.h"
#include "entities/smallplants/CowParsley.h"
#include "entities/smallplants/Cranesbill.h"
#include "entities/smallplants/Daisy.h"
#include "entities/smallplants/Dandelion.h"
#include "entities/smallplants/Fern.h"
#include "entities/smallplants/FlowerHead.h"
#include "entities/smallplants/Heather.h"
#include "entities/smallplants/Lichen.h"
#include "entities/smallplants/Moss.h"
#include "entities/smallplants/Poppy.h"
#include "entities/smallplants/StemFlower.h"
#include "entities/smallplants/Sundew.h"
#include "entities/smallplants/TallGrass.h"
#include "entities/smallplants/WaterPlants.h"
#include "entities/terrain/Fire.h"
#include "entities/terrain/FireParticle.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/Groundwater.h"
#include "entities/terrain/Lightning.h"
#include "entities/terrain/PooBall.h"
#include "entities/terrain/Stone.h"
#include "entities/terrain/TerrainEdit.h"
#include "entities/terrain/WaterBody.h"
#include "entities/trees/FallenTrunk.h"
#include "entities/trees/FallingBranch.h"
#include "entities/trees/FallingLeaf.h"
#include "entities/trees/FlyingSeed.h"
#include "entities/trees/Seed.h"
#include "entities/trees/Tree.h"
#include "entities/trees/TreeHole.h"
#include "entities/trees/TreeRenderer.h"
#include "model/EntityInfo.h"
#include "model/WeatherParticles.h"
#include "registry/BindClass.h"
#include "registry/ClassBinderInstances.h"
#include "registry/TypeRegistration.h"
#include "view/RendererLayers.h"

#include <map>

namespace Process {

// Compiled in each family's file.
WILDMERE_BINDERS_DECLARED(WILDMERE_MAMMAL_BINDERS)
WILDMERE_BINDERS_DECLARED(WILDMERE_BIRD_BINDERS)
WILDMERE_BINDERS_DECLARED(WILDMERE_COLDBLOODED_BINDERS)
WILDMERE_BINDERS_DECLARED(WILDMERE_INVERTEBRATE_BINDERS)
WILDMERE_BINDERS_DECLARED(WILDMERE_PLANT_BINDERS)
WILDMERE_BINDERS_DECLARED(WILDMERE_WORLD_BINDERS)
WILDMERE_WORLD_OWN_BINDERS(extern)

namespace {

using T = EntityType;

// ---------------------------------------------------------------------------------------------------
// Where a record's description comes from
// ---------------------------------------------------------------------------------------------------

// Descriptions that no parameter block holds: one object per type value, built on first use and kept
// for the whole run, so every world shares it. Each registration writes its type again.
EntityInfo* RegistrationInfo(TreeGameState&, EntityType type) {
    // A std::map keeps each element at a fixed address while others are added, and the returned
    // pointers rely on that. A container that moves its elements as it grows would leave the
    // records of an earlier world pointing at freed memory. Only types whose row names
    // RegistrationInfo get an entry, such as PooBall, Seed and Egg, and no entry is ever erased.
    static std::map<EntityType, EntityInfo> infos;
    // Worlds keep pointers to these, so a reset puts each back to its start where it stands.
    WILDMERE_PROCESS_RESET("the descriptions no parameter block holds", [] {
        // Each element is assigned in place instead of clearing the map, since clearing would free
        // the objects that the pointers lead to. The keys survive the reset, so a type registered
        // before it keeps the same EntityInfo object afterwards.
        for (auto& [kind, info] : infos) {
            info = EntityInfo();
            // The assignment above wipes the type along with everything else, but the map's key
            // still holds it. Restoring it here keeps the description right for a record that is
            // not registered again after the reset.
            info.type = kind;
        }
    });
    // The first call for a type creates its entry with a default EntityInfo; later calls find the
    // same one, with whatever has been written to it since. Two worlds registered one after the
    // other therefore get the same pointer for T::Egg.
    EntityInfo& info = infos[type];
    // A new entry is a default EntityInfo, which cannot know the key it was stored under. The
    // other fields are left alone, so registering a type again does not reset them.
    info.type = type;
    return &info;
}

// Turns a species value into a position in the tree parameters by its distance from Birch: Birch
// gives 0, and a value four above Birch gives 4. The parameters must therefore stand in the same
// order as the species values, and a new species has to go in at the same place in both. The type
// must be a species value, or the position falls outside the species; TreeSpeciesRow is the one
// place that names this function. The description is reached through the given state's parameters,
// unlike the shared objects of RegistrationInfo.
EntityInfo* TreeSpeciesInfo(TreeGameState& state, EntityType type) {
    return &state.parameters.treeParameters()[ToInt(type) - ToInt(T::Birch)]->info;
}

// The description that a kind's parameter block holds.
#define OWN(member) [](TreeGameState& state, EntityType) -> EntityInfo* { return &state.parameters.member; }

// ---------------------------------------------------------------------------------------------------
// Row makers
// ---------------------------------------------------------------------------------------------------

// A value without a class: nothing stands behind its record.
constexpr TypeRegistration Default(EntityType type, InfoSource info = nullptr) {
    // Fields not set here keep the initial values that TypeRegistration gives them. No binder is
    // named, so RegisterRow does not hand such a row to one. Values that only mark the start or
    // end of a group, such as T::PlantTypeStart, get a row of this sort too, which keeps the table
    // at one row per value.
    TypeRegistration row;
    row.type = type;
    row.record = RecordKind::Default;
    // With a source, the slot gets a default record around that description, and entityCount()
    // then answers with its maxEntityCount. Without one, the slot keeps the shared empty
    // description. T::Eraser is of the first sort, T::Bonus of the second.
    row.info = info;
    return row;
}

// A value whose container holds a class: bound with its save hooks, ids on, first pass.
constexpr TypeRegistration Kind(EntityType type, ClassBinder bind, InfoSource info, SpawnPointer spawn) {
    // The row is returned by value and the table goes on adding to it with chained calls. What is
    // set here is the common case, so a kind that differs says so in its own row: FallingLeaf adds
    // sizeOnly() and withoutIds(), and Moss adds inSecondPass(). A setting that is not mentioned
    // keeps TypeRegistration's initial value.
    TypeRegistration row;
    row.type = type;
    row.record = RecordKind::Class;
    // The storage and the binder have to agree. In the table, each row that passes
    // BindUnsavedClass to Kind also calls sizeOnly(), as FallingLeaf, InfoCircle, InfoPopup and
    // Lightning do.
    row.storage = Storage::Bound;
    // A null source leaves the kind without a description of its own; MakeEntityTypeRecord puts
    // the class's shared default in place of a null info. Values that share a class may share a
    // source as well: WaterBody and WaterBodyPreview both name the tools.waterBody description, so
    // a change to it shows in both.
    row.info = info;
    // A null pointer turns into an empty SpawnFunction, which throws std::bad_function_call when
    // called, so code that spawns through a record has to test its spawn first.
    row.spawn = spawn;
    row.bind = bind;
    return row;
}

// A particle kind: a size-only container without ids that the step drives itself, behind a
// do-nothing record.
constexpr TypeRegistration Particle(EntityType type, ClassBinder bind) {
    // Starting from Default leaves the description source null and the record kind Default; only
    // the container settings are added. The binder still runs, because RegisterRow decides by bind
    // and not by the record kind. Raindrop, Snowflake, DirtParticle and FireParticle are built
    // this way.
    TypeRegistration row = Default(type);
    row.storage = Storage::SizeOnly;
    // A do-nothing record's findEntity returns null for every id, so an id given to a particle
    // could not be looked up through its record anyway.
    row.idsOff = true;
    row.bind = bind;
    return row;
}

// ---------------------------------------------------------------------------------------------------
// Classes and spawn functions. A kind whose class is not built yet is listed here as unbound; binding
// it means replacing its `Unbound` by `BindSavedClass<ItsClass>` (`BindUnsavedClass` for the
// size-only rows) and its `NoSpawnYet` by its spawn function in its rows below, and nothing else.
// ---------------------------------------------------------------------------------------------------

constexpr ClassBinder Unbound = nullptr;
// A row that passes this does not always end up with a record that cannot spawn: the tree rows
// pass it too, and their binder installs the spawn itself.
constexpr SpawnPointer NoSpawn = nullptr;    // the kind has no spawn operation
constexpr SpawnPointer NoSpawnYet = nullptr; // the kind spawns, but its class is not built yet

// The twelve species share one class and one binder, which also installs
// their pending deletions and their spawn.
constexpr ClassBinder TreeSpecies = &BindTreeSpecies<Tree>;

// A tree species: a click on it is not a click on an animal or plant (it is on a branch); its leaves,
// branches and roots drawn (all species together) in three layers, its roots before what else lives
// underground; counted one by one where each tree stands, and refreshed (all species together) once a
// world is read.
constexpr TypeRegistration TreeSpeciesRow(EntityType type) {
    // All twelve species carry the same layers and the same DrawTrees, and the table adds what
    // differs: a hit-test number for each, from 180 for Birch to 290 for MountainBirch in steps of
    // ten, and a reproduction statistic for Birch alone. Within a layer the smaller number is
    // drawn first. Foliage at 10 thus comes before the falling leaves at 20, and the roots at 0 in
    // Underground come before the mycelium at 10. Raising a tree number past its neighbour's would
    // reverse that order.
    return Kind(type, TreeSpecies, TreeSpeciesInfo, NoSpawn)
        .notAnimalOrPlantClick()
        .drawn(DrawLayer::Foliage, 10)
        .drawn(DrawLayer::Branches, 10)
        .drawn(DrawLayer::Underground, 0)
        .drawnBy(&DrawTrees)
        .counted(HabitatCount::ByPosition)
        .afterLoading(&RefreshTreesAfterLoading);
}

// ---------------------------------------------------------------------------------------------------
// The table: one row per EntityType value, in value order
// ---------------------------------------------------------------------------------------------------

const std::vector<TypeRegistration>& Table() {
    // Registration goes by each row's type, so value order is not needed to find a slot, but it
    // fixes the order in which the kinds of one pass are bound. Draw numbers order kinds within
    // their layer only: LingonberryBush at 66 comes before BlueberryBush at 67 in OnGround. They
    // may repeat, as 170 does there for Poppy and Vole, and then the numbers alone do not settle
    // the order. Hit-test numbers differ in every row that has one, so a new row needs a free one,
    // as Orchid at 135 has between Lily at 130 and Daisy at 140.
    static const std::vector<TypeRegistration> table = {
        Default(EntityType{0}),
        Default(T::None),
        Kind(T::FallingLeaf, &BindUnsavedClass<FallingLeaf>, nullptr, NoSpawn)
            .sizeOnly()
            .withoutIds()
            .drawn(DrawLayer::Foliage, 20)
            .drawnBy(&DrawFallingLeaves),
        Kind(T::FallingBranch, &BindSavedClass<FallingBranch>, nullptr, NoSpawn)
            .drawn(DrawLayer::BehindTrees, 20)
            .drawnBy(&DrawFallingBranches),
        Kind(T::FlyingSeed, &BindSavedClass<FlyingSeed>, nullptr, NoSpawn)
            .drawn(DrawLayer::InFlight, 10)
            .drawnBy(&DrawFlyingSeeds)
            .hitTested(830),
        Kind(T::PooBall, &BindSavedClass<PooBall>, RegistrationInfo, NoSpawn)
            .drawn(DrawLayer::Foreground, 20)
            .hitTested(850),
        // Nests are drawn over the birds sitting in them.
        Kind(T::ChaffinchNest, &BindSavedClass<ChaffinchNest>, nullptr, NoSpawn)
            .drawn(DrawLayer::BehindWaterFront, 76)
            .drawnBy(&DrawChaffinchNests)
            .plainFill()
            .hitTested(510),
        Kind(T::Bee, &BindSavedClass<Bee>, nullptr, NoSpawn)
            .drawn(DrawLayer::BehindWaterFront, 100)
            .hitTested(430),
        // Ants on their mounds are drawn with the hills, those up a tree on its branches, and those
        // on their way along the ground just before the grass.
        Kind(T::Ant, &BindSavedClass<Ant>, nullptr, NoSpawn)
            .drawn(DrawLayer::BehindTrees, 14)
            .drawn(DrawLayer::OnBranches, 40)
            .drawn(DrawLayer::OnGround, 160)
            .drawnBy(&DrawAnts),
        Kind(T::BarkBeetle, &BindSavedClass<BarkBeetle>, OWN(animals.barkBeetle.info), NoSpawn)
            .withoutIds()
            .drawn(DrawLayer::BehindWaterFront, 10),
        // The ground's kinds are bound without save hooks until the containers have their JSON form.
        Kind(T::Ground, &BindSavedClass<Ground>, nullptr, NoSpawn)
            .withOneAtStart()
            .drawn(DrawLayer::GroundFill, 10)
            .drawn(DrawLayer::SoilBands, 10)
            .drawn(DrawLayer::GroundFace, 10)
            .drawnBy(&DrawGround)
            .hitTested(670)
            .notAnimalOrPlantClick()
            .afterLoading(&FitGroundAfterLoading),
        Kind(T::Seed, &BindSavedClass<Seed>, RegistrationInfo, NoSpawn)
            .drawn(DrawLayer::HangingSeeds, 10)
            .drawnBy(&DrawHangingSeeds)
            .hitTested(410)
            .afterLoading(&HintSeedsAfterLoading),
        Kind(T::InfoCircle, &BindUnsavedClass<InfoCircle>, nullptr, NoSpawn)
            .sizeOnly()
            .drawn(DrawLayer::OverWorld, 20)
            .hitTested(880)
            .notAnimalOrPlantClick(),
        Kind(T::InfoPopup, &BindUnsavedClass<InfoPopup>, nullptr, NoSpawn)
            .sizeOnly()
            .drawn(DrawLayer::Popups, 10)
            .shownBy(&DrawInfoPopups)
            .hitTested(870)
            .notAnimalOrPlantClick(),
        // Drawn with the adults; chicks take no clicks.
        Kind(T::ChaffinchChick, &BindSavedClass<Chaffinch>, nullptr, NoSpawn),
        Kind(T::FlowerHead, &BindSavedClass<FlowerHead>, nullptr, NoSpawn),
        Kind(T::SpiderWeb, &BindSavedClass<SpiderWeb>, nullptr, NoSpawn)
            .drawn(DrawLayer::BehindWaterFront, 40)
            .hitTested(380),
        Kind(T::TreeHole, &BindSavedClass<TreeHole>, OWN(animals.woodpecker.treeHoleInfo), NoSpawn)
            .drawn(DrawLayer::OnBranches, 10),
        Default(T::MycorrhizalNetwork),
        // The preview shares the water body's class and description.
        Kind(T::WaterBodyPreview, &BindSavedClass<WaterBody>, OWN(tools.waterBody.info), NoSpawn)
            .withOneAtStart()
            .drawn(DrawLayer::WaterPreview, 10)
            .drawnBy(&DrawWaterBodyPreview),
        Kind(T::Mycelium, &BindSavedClass<Mycelium>, OWN(plants.mycelium.info), &SpawnMycelium)
            .drawn(DrawLayer::Underground, 10),
        Kind(T::Lightning, &BindUnsavedClass<Lightning>, OWN(tools.lightning.info), NoSpawn)
            .sizeOnly()
            .drawn(DrawLayer::Glow, 20),
        Kind(T::Egg, &BindSavedClass<Egg>, RegistrationInfo, NoSpawn).drawn(DrawLayer::Foreground, 30),
        Kind(T::HoveringText, &BindSavedClass<HoveringText>, RegistrationInfo, NoSpawn)
            .withoutIds()
            .drawn(DrawLayer::OverWorld, 10),
        Default(T::Click, RegistrationInfo).inSecondPass(),
        Default(T::Automatic),
        Default(T::AutoReproduction),
        Default(T::Bonus),
        Kind(T::FallenTrunk, &BindSavedClass<FallenTrunk>, RegistrationInfo, NoSpawn)
            .hitTested(170)
            .notAnimalOrPlantClick(),
        Default(T::ExpandForest, RegistrationInfo).inSecondPass(),
        Kind(T::BeaverLodge, &BindSavedClass<BeaverLodge>, RegistrationInfo, &BeaverLodge::Spawn)
            .inSecondPass()
            .drawn(DrawLayer::OverWaterBack, 10)
            .hitTested(20),
        Particle(T::DirtParticle, &BindUnsavedClass<DirtParticle>)
            .drawn(DrawLayer::Foreground, 40)
            .drawnBy(&DrawDirtParticles),
        Particle(T::Raindrop, &BindUnsavedClass<Raindrop>).drawn(DrawLayer::Weather, 10).drawnBy(&DrawRain),
        Particle(T::Snowflake, &BindUnsavedClass<Snowflake>).drawn(DrawLayer::Weather, 20).drawnBy(&DrawSnow),
        // The sparks glow under the fires.
        Particle(T::FireParticle, &BindUnsavedClass<FireParticle>)
            .drawn(DrawLayer::Glow, 0)
            .plainFill()
            .drawnBy(&DrawFireParticles),
        Default(T::ToolTypeStart),
        Kind(T::WaterBody, &BindWithQueuedInsertions<WaterBody, &BindSavedClass<WaterBody>>,
             OWN(tools.waterBody.info), NoSpawn)
            .drawn(DrawLayer::WaterBack, 10)
            .drawn(DrawLayer::WaterFront, 10)
            .drawnBy(&DrawWaterBodies)
            .hitTested(10)
            .counted(HabitatCount::ByWaterOverlap),
        Default(T::Eraser, OWN(tools.eraser)),
        Default(T::CutBranch, OWN(tools.cutBranch)),
        Kind(T::Fire, &BindFire<Fire>, OWN(tools.fire.info), NoSpawn)
            .drawn(DrawLayer::Glow, 10)
            .plainFill()
            .hitTested(860)
            .actsOnBranches(&LightFireOnBranch),
        Default(T::Storm, OWN(game.storm.info)).inSecondPass(),
        Default(T::BarkBeetleSwarm, OWN(animals.barkBeetleSwarm.info))
            .actsOnBranches(&BarkBeetle::StartSwarmOnBranch),
        Default(T::MoveEntity, OWN(tools.moveEntity)),
        Default(T::RaiseGround, OWN(tools.raiseGround)).editsTerrain(&EditTerrainAtKeyFrame),
        Default(T::LowerGround, OWN(tools.lowerGround)).editsTerrain(&EditTerrainAtKeyFrame),
        Default(T::CreateBranch, OWN(tools.createBranch)),
        Default(T::ToolTypeEnd),
        Default(T::PlantTypeStart),
        Kind(T::Lichen, &BindSavedClass<Lichen>, OWN(plants.lichen.info), &SpawnLichen)
            .drawn(DrawLayer::OnBranches, 20)
            .hitTested(330)
            .erasedOnHit()
            .actsOnBranches(&PlaceLichenOnBranch),
        Kind(T::BracketFungi, &BindSavedClass<BracketFungi>, OWN(plants.bracketFungi.info),
             &SpawnBracketFungi)
            .drawn(DrawLayer::OnBranches, 30)
            .hitTested(320)
            .erasedOnHit()
            .actsOnBranches(&PlaceBracketFungiOnBranch),
        Default(T::TreeTypeStart),
        TreeSpeciesRow(T::Birch).hitTested(180).reproductionIn(StatisticType::BirchesPerYear),
        TreeSpeciesRow(T::Maple).hitTested(190),
        TreeSpeciesRow(T::Spruce).hitTested(200),
        TreeSpeciesRow(T::Pine).hitTested(210),
        TreeSpeciesRow(T::Alder).hitTested(220),
        TreeSpeciesRow(T::Aspen).hitTested(230),
        TreeSpeciesRow(T::Oak).hitTested(240),
        TreeSpeciesRow(T::Willow).hitTested(250),
        TreeSpeciesRow(T::Rowan).hitTested(260),
        TreeSpeciesRow(T::Juniper).hitTested(270),
        TreeSpeciesRow(T::Beech).hitTested(280),
        TreeSpeciesRow(T::MountainBirch).hitTested(290),
        Default(T::TreeTypeEnd),
        Default(T::SmallPlantTypeStart),
        // Stones on the ground lie behind the trees; buried ones show under what else lives in the soil.
        Kind(T::Stone, &BindSavedClass<Stone>, OWN(game.stone.info), &SpawnStone)
            .inSecondPass()
            .drawn(DrawLayer::BehindTrees, 10)
            .drawn(DrawLayer::Soil, 0)
            .drawnBy(&DrawStones)
            .hitTested(30)
            .notAnimalOrPlantClick()
            .erasedOnHit(),
        Kind(T::Groundwater, &BindSavedClass<Groundwater>, OWN(game.groundwater.info), NoSpawn)
            .erasedOnHit()
            .drawn(DrawLayer::Soil, 10),
        Kind(T::TallGrass, &BindSavedClass<TallGrassLeaf>, OWN(plants.tallGrass.info), &SpawnTallGrass)
            .drawn(DrawLayer::OnGround, 165)
            .hitTested(110)
            .erasedOnHit()
            .counted(HabitatCount::ByPosition), // class TallGrassLeaf
        Kind(T::Poppy, &BindSavedClass<Poppy>, OWN(plants.poppy.info), &SpawnPoppy)
            .drawn(DrawLayer::OnGround, 170)
            .hitTested(150)
            .erasedOnHit()
            .counted(HabitatCount::ByPosition),
        Kind(T::Dandelion, &BindSavedClass<Dandelion>, OWN(plants.dandelion.info), &SpawnDandelion)
            .drawn(DrawLayer::OnGround, 175)
            .hitTested(400),
        // The lingonberries are drawn before the blueberries.
        Kind(T::BlueberryBush, &BindSavedClass<BlueberryBush>, OWN(plants.blueberry.info),
             &SpawnBlueberryBush)
            .drawn(DrawLayer::OnGround, 67)
            .hitTested(70)
            .erasedOnHit()
            .counted(HabitatCount::ByPosition),
        Kind(T::LingonberryBush, &BindSavedClass<LingonberryBush>, OWN(plants.lingonberry.info),
             &SpawnLingonberryBush)
            .drawn(DrawLayer::OnGround, 66)
            .hitTested(60)
            .erasedOnHit(),
        Kind(T::FlyAgaric, &BindSavedClass<FlyAgaric>, OWN(plants.flyAgaric.info), &SpawnFlyAgaric)
            .drawn(DrawLayer::OnGround, 110)
            .plainFill()
            .hitTested(310),
        Kind(T::CowParsley, &BindSavedClass<CowParsley>, OWN(plants.cowParsley), &SpawnCowParsley)
            .drawn(DrawLayer::OnGround, 80)
            .hitTested(80)
            .erasedOnHit(),
        // Lilies and orchids draw every plant's leaves first, then every stem with its flowers.
        Kind(T::Lily, &BindSavedClass<Lily>, OWN(plants.lily.info), &SpawnLily)
            .drawn(DrawLayer::BehindWaterFront, 93)
            .drawnBy(&DrawLilies)
            .hitTested(130)
            .erasedOnHit(),
        Kind(T::Orchid, &BindSavedClass<Orchid>, OWN(plants.orchid.info), &SpawnOrchid)
            .drawn(DrawLayer::BehindWaterFront, 96)
            .drawnBy(&DrawOrchids)
            .hitTested(135)
            .erasedOnHit(),
        Kind(T::Daisy, &BindSavedClass<Daisy>, OWN(plants.daisy.info), &SpawnDaisy)
            .drawn(DrawLayer::BehindWaterFront, 90)
            .hitTested(140)
            .erasedOnHit(),
        Kind(T::Bellflower, &BindSavedClass<Bellflower>, OWN(plants.bellflower.info), &SpawnBellflower)
            .drawn(DrawLayer::BehindWaterFront, 120)
            .hitTested(120)
            .erasedOnHit(),
        Kind(T::Cranesbill, &BindSavedClass<Cranesbill>, OWN(plants.cranesbill.info), &SpawnCranesbill)
            .drawn(DrawLayer::OnGround, 90)
            .hitTested(90)
            .erasedOnHit(),
        Kind(T::Fern, &BindSavedClass<Fern>, OWN(plants.fern), &SpawnFern)
            .drawn(DrawLayer::OnGround, 100)
            .hitTested(100)
            .erasedOnHit(),
        Kind(T::GreenAlgae, &BindSavedClass<GreenAlgae>, OWN(plants.greenAlgae.info), &SpawnGreenAlgae)
            .drawn(DrawLayer::OnGround, 150)
            .hitTested(360)
            .erasedOnHit(),
        Kind(T::PondWeed, &BindSavedClass<PondWeed>, OWN(plants.pondWeed.info), &SpawnPondWeed)
            .drawn(DrawLayer::OnGround, 160)
            .hitTested(350)
            .erasedOnHit(),
        Kind(T::Reed, &BindSavedClass<Reed>, OWN(plants.reed.info), &SpawnReed)
            .drawn(DrawLayer::BehindWaterFront, 20)
            .hitTested(160)
            .erasedOnHit(),
        Kind(T::WaterLily, &BindSavedClass<WaterLily>, OWN(plants.waterLily.info), &SpawnWaterLily)
            .drawn(DrawLayer::BehindWaterFront, 30)
            .hitTested(340)
            .erasedOnHit(),
        Kind(T::Moss, &BindSavedClass<Moss>, OWN(plants.moss.info), &SpawnMoss)
            .inSecondPass()
            .drawn(DrawLayer::OnGround, 5)
            .hitTested(40)
            .erasedOnHit(),
        Kind(T::Heather, &BindSavedClass<Heather>, OWN(plants.heather.info), &SpawnHeather)
            .drawn(DrawLayer::OnGround, 120)
            .hitTested(65)
            .erasedOnHit(),
        Kind(T::Chanterelle, &BindSavedClass<Chanterelle>, OWN(plants.chanterelle.info), &SpawnChanterelle)
            .drawn(DrawLayer::OnGround, 10)
            .hitTested(300),
        Kind(T::Sundew, &BindSavedClass<Sundew>, OWN(plants.sundew.info), &SpawnSundew)
            .drawn(DrawLayer::OnGround, 130)
            .hitTested(390),
        Default(T::SmallPlantTypeEnd),
        Default(T::PlantTypeEnd),
        Default(T::AnimalTypeStart),
        // Right after the bees, all from the one shared mesh.
        Kind(T::Butterfly, &BindSavedClass<Butterfly>, OWN(animals.butterfly.info), &Butterfly::Spawn)
            .drawn(DrawLayer::BehindWaterFront, 101)
            .drawnBy(&DrawButterflies)
            .hitTested(480)
            .counted(HabitatCount::ByHabitatRange),
        Kind(T::Squirrel, &BindSavedClass<Squirrel>, OWN(animals.squirrel.info), &Squirrel::Spawn)
            .drawn(DrawLayer::BehindWaterFront, 74)
            .drawnBy(&DrawSquirrels)
            .plainFill()
            .hitTested(540)
            .counted(HabitatCount::ByHabitatRange)
            .reproductionIn(StatisticType::SquirrelsPerYear)
            .afterLoading(&CheckSquirrelsAfterLoading),
        // Adults, then chicks, drawn right after the squirrels.
        Kind(T::Chaffinch, &BindSavedClass<Chaffinch>, OWN(animals.chaffinch.info), &Chaffinch::Spawn)
            .drawn(DrawLayer::BehindWaterFront, 75)
            .drawnBy(&DrawChaffinches)
            .plainFill()
            .hitTested(500)
            .counted(HabitatCount::ByHabitatRange)
            .afterLoading(&CheckChaffinchesAfterLoading),
        Kind(T::Earthworm, &BindSavedClass<Earthworm>, OWN(animals.earthworm.info), &Earthworm::Spawn)
            .drawn(DrawLayer::Foreground, 10)
            .hitTested(840),
        Kind(T::Deer, &BindSavedClass<Deer>, OWN(animals.deer.info), &Deer::Spawn)
            .drawn(DrawLayer::BehindWaterFront, 170)
            .plainFill()
            .hitTested(590)
            .counted(HabitatCount::ByHabitatRange)
            .afterLoading(&CheckDeerAfterLoading),
        Kind(T::Reindeer, &BindSavedClass<Reindeer>, OWN(animals.reindeer.info), &Reindeer::Spawn)
            .drawn(DrawLayer::BehindWaterFront, 160)
            .plainFill()
            .hitTested(580),
        // Hives hang under the branches, over the lichen and fungi on them.
        Kind(T::BeeHive, &BindSavedClass<BeeHive>, OWN(animals.bee.info), &BeeHive::Spawn)
            .drawn(DrawLayer::OnBranches, 50)
            .drawnBy(&DrawBeeHives)
            .hitTested(440)
            .counted(HabitatCount::ByHabitatRange), // the bee block describes the hive
        Kind(T::Bumblebee, &BindSavedClass<Bumblebee>, OWN(animals.bumblebee.info), &Bumblebee::Spawn)
            .drawn(DrawLayer::BehindWaterFront, 110)
            .hitTested(470)
            .afterLoading(&CheckBumblebeesAfterLoading),
        Kind(T::AntHill, &BindSavedClass<AntHill>, OWN(animals.ant.info), &AntHill::Spawn)
            .drawn(DrawLayer::BehindTrees, 12)
            .drawnBy(&DrawAntHills)
            .hitTested(50)
            .counted(HabitatCount::ByHabitatRange), // the ant block describes the hill
        // Its tunnel and body on the ground's face; underground, it opens the view below the surface.
        Kind(T::Vole, &BindSavedClass<Vole>, OWN(animals.vole.info), &Vole::Spawn)
            .drawn(DrawLayer::OnGround, 170)
            .drawnBy(&DrawVoles)
            .opensGroundWhen(&VoleWorksUnderground)
            .hitTested(420)
            .counted(HabitatCount::ByHabitatRange)
            .reproductionIn(StatisticType::VolesPerYear)
            .afterLoading(&CheckVolesAfterLoading),
        Kind(T::Hare, &BindSavedClass<Hare>, OWN(animals.hare.info), &Hare::Spawn)
            .drawn(DrawLayer::BehindWaterFront, 130)
            .plainFill()
            .hitTested(680)
            .counted(HabitatCount::ByHabitatRange)
            .reproductionIn(StatisticType::HaresPerYear)
            .afterLoading(&CheckHaresAfterLoading),
        Kind(T::WoodGrouse, &BindSavedClass<WoodGrouse>, OWN(animals.woodGrouse.info), &WoodGrouse::Spawn)
            .drawn(DrawLayer::BehindWaterFront, 190)
            .plainFill()
            .hitTested(770),
        Kind(T::Beaver, &BindSavedClass<Beaver>, OWN(animals.beaver.info), &Beaver::Spawn)
            .inSecondPass()
            .drawn(DrawLayer::BehindWaterFront, 210)
            .plainFill()
            .hitTested(710)
            .afterLoading(&CheckBeaversAfterLoading),
        Kind(T::WildBoar, &BindSavedClass<WildBoar>, OWN(animals.wildBoar.info), &WildBoar::Spawn)
            .drawn(DrawLayer::BehindWaterFront, 220)
            .plainFill()
            .hitTested(730),
        Kind(T::Fox, &BindSavedClass<Fox>, OWN(animals.fox.info), &Fox::Spawn)
            .drawn(DrawLayer::BehindWaterFront, 200)
            .plainFill()
            .hitTested(700)
            .counted(HabitatCount::ByHabitatRange),
        Kind(T::Owl, &BindSavedClass<Owl>, OWN(animals.owl.info), &Owl::Spawn)
            .drawn(DrawLayer::BehindWaterFront, 150)
            .plainFill()
            .hitTested(560)
            .afterLoading(&CheckOwlsAfterLoading),
        Kind(T::Lynx, &BindSavedClass<Lynx>, OWN(animals.lynx.info), &Lynx::Spawn)
            .drawn(DrawLayer::BehindWaterFront, 230)
            .plainFill()
            .hitTested(690)
            .counted(HabitatCount::ByHabitatRange),
        Kind(T::Moose, &BindSavedClass<Moose>, OWN(animals.moose.info), &Moose::Spawn)
            .drawn(DrawLayer::BehindWaterFront, 180)
            .plainFill()
            .hitTested(610)
            .counted(HabitatCount::ByHabitatRange),
        Kind(T::Wolf, &BindSavedClass<Wolf>, OWN(animals.wolf.info), &Wolf::Spawn)
            .drawn(DrawLayer::BehindWaterFront, 240)
            .plainFill()
            .hitTested(740),
        Kind(T::Wolverine, &BindSavedClass<Wolverine>, OWN(animals.wolverine.info), &Wolverine::Spawn)
            .drawn(DrawLayer::BehindWaterFront, 250)
            .plainFill()
            .hitTested(750),
        Kind(T::WaterLouse, &BindSavedClass<WaterLouse>, OWN(animals.waterLouse.info), &WaterLouse::Spawn)
            .drawn(DrawLayer::OnGround, 20)
            .hitTested(370),
        Kind(T::Stickleback, &BindSavedClass<Stickleback>, OWN(animals.stickleback.info), &Stickleback::Spawn)
            .drawn(DrawLayer::OnGround, 30)
            .plainFill()
            .hitTested(620)
            .afterLoading(&CheckFishAfterLoading),
        Kind(T::Perch, &BindSavedClass<Perch>, OWN(animals.perch.info), &Perch::Spawn)
            .drawn(DrawLayer::OnGround, 40)
            .plainFill()
            .hitTested(630)
            .afterLoading(&CheckFishAfterLoading),
        Kind(T::Pike, &BindSavedClass<Pike>, OWN(animals.pike.info), &Pike::Spawn)
            .drawn(DrawLayer::OnGround, 50)
            .plainFill()
            .hitTested(640)
            .afterLoading(&CheckFishAfterLoading),
        Kind(T::Catfish, &BindSavedClass<Catfish>, OWN(animals.catfish.info), &Catfish::Spawn)
            .drawn(DrawLayer::OnGround, 60)
            .plainFill()
            .hitTested(650)
            .afterLoading(&CheckFishAfterLoading),
        Kind(T::Bear, &BindSavedClass<Bear>, OWN(animals.bear.info), &Bear::Spawn)
            .drawn(DrawLayer::BehindWaterFront, 185)
            .drawnBy(&DrawBears)
            .plainFill()
            .hitTested(570)
            .counted(HabitatCount::ByHabitatRange)
            .afterLoading(&CheckBearsAfterLoading),
        Kind(T::Mosquito, &BindSavedClass<Mosquito>, OWN(animals.mosquito.info), &Mosquito::Spawn)
            .drawn(DrawLayer::BehindWaterFront, 115)
            .hitTested(450),
        Kind(T::Seagull, &BindSavedClass<Seagull>, OWN(animals.seagull.info), &Seagull::Spawn)
            .drawn(DrawLayer::BehindWaterFront, 80)
            .plainFill()
            .hitTested(550),
        Kind(T::Housefly, &BindSavedClass<Housefly>, OWN(animals.housefly.info), &Housefly::Spawn)
            .drawn(DrawLayer::BehindWaterFront, 116)
            .hitTested(460),
        Kind(T::Dragonfly, &BindSavedClass<Dragonfly>, OWN(animals.dragonfly.info), &Dragonfly::Spawn)
            .drawn(DrawLayer::OnGround, 140)
            .hitTested(490)
            .afterLoading(&CheckDragonfliesAfterLoading),
        // Clicks on a spider reach its web.
        Kind(T::Spider, &BindSavedClass<Spider>, OWN(animals.spider.info), &Spider::Spawn)
            .drawn(DrawLayer::BehindWaterFront, 70)
            .afterLoading(&CheckSpidersAfterLoading),
        Kind(T::SwiftBird, &BindSavedClass<SwiftBird>, OWN(animals.swift.info), &SwiftBird::Spawn)
            .drawn(DrawLayer::BehindWaterFront, 50)
            .plainFill()
            .hitTested(520)
            .afterLoading(&CheckSwiftsAfterLoading),
        Kind(T::Woodpecker, &BindSavedClass<Woodpecker>, OWN(animals.woodpecker.info), &Woodpecker::Spawn)
            .drawn(DrawLayer::BehindWaterFront, 60)
            .plainFill()
            .hitTested(530),
        Kind(T::Snail, &BindSavedClass<Snail>, OWN(animals.snail.info), &Snail::Spawn)
            .drawn(DrawLayer::Foreground, 40)
            .plainFill()
            .hitTested(790),
        Kind(T::Frog, &BindSavedClass<Frog>, OWN(animals.frog.info), &Frog::Spawn)
            .drawn(DrawLayer::OnGround, 62)
            .drawn(DrawLayer::Foreground, 39)
            .drawnBy(&DrawFrogs)
            .plainFill()
            .hitTested(810)
            .afterLoading(&CheckFrogsAfterLoading),
        Kind(T::Hedgehog, &BindSavedClass<Hedgehog>, OWN(animals.hedgehog.info), &Hedgehog::Spawn)
            .drawn(DrawLayer::BehindWaterFront, 135)
            .plainFill()
            .hitTested(820),
        Kind(T::Marten, &BindSavedClass<Marten>, OWN(animals.marten.info), &Marten::Spawn)
            .drawn(DrawLayer::BehindWaterFront, 140)
            .plainFill()
            .hitTested(760)
            .afterLoading(&CheckMartensAfterLoading),
        Kind(T::Swan, &BindSavedClass<Swan>, OWN(animals.swan.info), &Swan::Spawn)
            .drawn(DrawLayer::OnGround, 65)
            .plainFill()
            .hitTested(660),
        Kind(T::Salamander, &BindSavedClass<Salamander>, OWN(animals.salamander.info), &Salamander::Spawn)
            .drawn(DrawLayer::OnGround, 64)
            .drawn(DrawLayer::Foreground, 35)
            .drawnBy(&DrawSalamanders)
            .plainFill()
            .hitTested(780),
        Kind(T::Snake, &BindSavedClass<Snake>, OWN(animals.snake.info), &Snake::Spawn)
            .drawn(DrawLayer::OnGround, 63)
            .drawn(DrawLayer::Foreground, 38)
            .drawnBy(&DrawSnakes)
            .plainFill()
            .hitTested(800),
        // The walking badgers in front of the trees, a digging one in its den over the hill's soil; a
        // digging one opens the view below the surface.
        Kind(T::Badger, &BindSavedClass<Badger>, OWN(animals.badger.info), &Badger::Spawn)
            .drawn(DrawLayer::BehindWaterFront, 138)
            .drawn(DrawLayer::OnGround, 172)
            .drawnBy(&DrawBadgers)
            .opensGroundWhen(&BadgerIsDigging)
            .plainFill()
            .hitTested(720),
        Kind(T::Eagle, &BindSavedClass<Eagle>, OWN(animals.eagle.info), &Eagle::Spawn)
            .drawn(DrawLayer::OnGround, 70)
            .plainFill()
            .hitTested(600)
            .afterLoading(&CheckEaglesAfterLoading),
        Default(T::AnimalTypeEnd),
    };
    // The vector is a function-local static, so it is built on the first call and the same object
    // comes back each time. It is const and never grows, which keeps a pointer to a row good until
    // exit. Rows name functions that find a description rather than the description itself, so one
    // table can serve worlds with different parameters.
    return table;
}

#undef OWN

// ---------------------------------------------------------------------------------------------------
// The passes
// ---------------------------------------------------------------------------------------------------

// A row whose class is bound goes through its binder; any other row gets a do-nothing record, with
// its description when it has one.
void RegisterRow(RegistrationContext& context, const TypeRegistration& row) {
    // The test is on the binder and not on row.record. A Particle row, whose record kind is
    // Default, therefore goes to its binder as well, where its container settings can be read.
    if (row.bind != nullptr) {
        // The binder gets the row along with the context because several values can share one
        // binder: BindSavedClass<Chaffinch> runs for T::Chaffinch and again for T::ChaffinchChick,
        // and the row's type is what tells the two calls apart.
        row.bind(context, row);
        // Without this return a bound kind with a description, such as Fox, would go on to the
        // last line and have its class record replaced by one whose ranges are empty.
        return;
    }
    // The slot number is the type's value, so entry n stays the record of value n, and the vector
    // must already have its full size here. A default record made below keeps type 0 whatever slot
    // it sits in. For T::Eraser, then, the position in the vector says which value the record
    // serves, while record.type does not.
    EntityTypeRecord& slot = context.world.entityTypeRecords()[ToInt(row.type)];
    // A row without a description keeps the do-nothing record that every slot starts with.
    if (row.info != nullptr) slot = MakeDefaultEntityTypeRecord(row.info(context.state, row.type));
}

// A pass walks the whole table and skips the rows of the other pass, so table order holds within a
// pass and not across the two. Stone stands before Butterfly in the table, yet is applied after
// it, because Stone is a second-pass row.
void RegisterPass(TreeGameState& state, GameWorld& world, Pass pass) {
    // One context serves all rows of the pass, so each binder is given the same state and world.
    RegistrationContext context{state, world};
    for (const TypeRegistration& row : Table()) {
        // A row carries a single pass value, so running both passes applies it once. The
        // second-pass rows are Click, ExpandForest, BeaverLodge, Storm, Stone, Moss and Beaver.
        if (row.pass == pass) RegisterRow(context, row);
    }
}

} // namespace

// Gives callers elsewhere the very rows that registration reads, so both work from the same
// settings. It needs no world and builds the table if nothing has asked for it yet, so it may be
// called before any registration. The reference stays good for the rest of the run.
const std::vector<TypeRegistration>& RegistrationTable() {
    return Table();
}

// Collects the values in table order by asking each row whether it still waits for a class. The
// answer comes from the rows alone, so it is the same before and after a world is registered, and
// it is empty when no row waits.
std::vector<EntityType> UnboundEntityTypes() {
    std::vector<EntityType> types;
    for (const TypeRegistration& row : Table()) {
        if (row.awaitsClass()) types.push_back(row.type);
    }
    return types;
}

// Starts a world's registration from scratch, whatever its records held before. Pointers and
// references to the old records are invalid afterwards, since those are destroyed. The second-pass
// rows are not applied, so after this call alone Stone, Moss and Beaver still have do-nothing
// records: their walks are empty and findEntity returns null.
void RegisterEntityTypes(TreeGameState& state, GameWorld& world) {
    std::vector<EntityTypeRecord>& records = world.entityTypeRecords();
    // Clearing first makes resize() build every slot anew. Resizing alone would keep the records
    // of an earlier setup, with their bound callables, until the loop below reached them.
    records.clear();
    // A slot fresh from resize() cannot be queried yet: hasNoContainer is false and begin holds an
    // empty callable, so entityCount() would throw std::bad_function_call. The loop below replaces
    // these slots before a binder runs. kEntityTypeSlotCount has to be greater than the largest
    // EntityType value in the table, since RegisterRow uses the value as an index.
    records.resize(kEntityTypeSlotCount);
    // Every slot holds a valid record from here on; each row then replaces its slot as a whole.
    for (EntityTypeRecord& record : records)
        record = MakeDefaultEntityTypeRecord();
    // Has to come after the loop above, which would otherwise wipe out the records that the
    // binders make. While the pass runs, the slots of rows not yet reached hold do-nothing
    // records, so looking at one finds an empty kind.
    RegisterPass(state, world, Pass::First);
}

// Applies the second-pass rows on top of records that RegisterEntityTypes has already set up. It
// neither clears nor resizes, so the first-pass records stay as they are, and the slots must exist
// before it is called. It has to follow each call to RegisterEntityTypes, because that call puts
// the slots of the second-pass kinds back to do-nothing records.
void RegisterExtraEntityTypes(TreeGameState& state, GameWorld& world) {
    RegisterPass(state, world, Pass::Second);
}

// Runs both halves in the order they need: the first makes the slots that the second writes into.
// The other way round, the second pass's records would be lost when RegisterEntityTypes clears the
// vector. A caller that uses the two halves directly has to keep the same order.
void RegisterAllEntityTypes(TreeGameState& state, GameWorld& world) {
    RegisterEntityTypes(state, world);
    RegisterExtraEntityTypes(state, world);
}

} // namespace Process
