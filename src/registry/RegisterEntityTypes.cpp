#include "registry/RegisterEntityTypes.h"

#include "model/EntityInfo.h"
#include "GameWorld.h"
#include "TreeGameState.h"
#include "model/WeatherParticles.h"
#include "entities/trees/FallenTrunk.h"
#include "entities/trees/FallingBranch.h"
#include "entities/trees/FallingLeaf.h"
#include "entities/trees/FlyingSeed.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/Groundwater.h"
#include "entities/trees/Seed.h"
#include "entities/terrain/Stone.h"
#include "entities/trees/Tree.h"
#include "entities/terrain/WaterBody.h"
#include "registry/BindClass.h"
#include "container/EntityVectorJson.h"
#include "registry/TypeRegistration.h"

#include <map>

namespace Process {

namespace {

using T = EntityType;

// ---------------------------------------------------------------------------------------------------
// Where a record's description comes from
// ---------------------------------------------------------------------------------------------------

// Descriptions that no parameter block holds: one object per type value, built on first use and kept
// for the whole run, so every world shares it. Each registration writes its type again.
EntityInfo* RegistrationInfo(TreeGameState&, EntityType type) {
    static std::map<EntityType, EntityInfo> infos;
    EntityInfo& info = infos[type];
    info.type = type;
    return &info;
}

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
    TypeRegistration row;
    row.type = type;
    row.record = RecordKind::Default;
    row.info = info;
    return row;
}

// A value whose container holds a class: bound with its save hooks, ids on, first pass.
constexpr TypeRegistration Kind(EntityType type, ClassBinder bind, InfoSource info, SpawnPointer spawn) {
    TypeRegistration row;
    row.type = type;
    row.record = RecordKind::Class;
    row.storage = Storage::Bound;
    row.info = info;
    row.spawn = spawn;
    row.bind = bind;
    return row;
}

// A particle kind: a size-only container without ids that the step drives itself, behind a
// do-nothing record.
constexpr TypeRegistration Particle(EntityType type, ClassBinder bind) {
    TypeRegistration row = Default(type);
    row.storage = Storage::SizeOnly;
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
constexpr SpawnPointer NoSpawn = nullptr;    // the kind has no spawn operation
constexpr SpawnPointer NoSpawnYet = nullptr; // the kind spawns, but its class is not built yet

// The twelve species share one class and one binder, which also installs
// their pending deletions and their spawn.
// (`BindTreeSpecies<Tree>`; the fire's row takes `BindFire<Fire>`.)
constexpr ClassBinder TreeSpecies = &BindTreeSpecies<Tree>;

// ---------------------------------------------------------------------------------------------------
// The table: one row per EntityType value, in value order
// ---------------------------------------------------------------------------------------------------

const std::vector<TypeRegistration>& Table() {
    static const std::vector<TypeRegistration> table = {
        Default(EntityType{0}),
        Default(T::None),
        Kind(T::FallingLeaf, &BindUnsavedClass<FallingLeaf>, nullptr, NoSpawn).sizeOnly().withoutIds(),
        Kind(T::FallingBranch, &BindSavedClass<FallingBranch>, nullptr, NoSpawn),
        Kind(T::FlyingSeed, &BindSavedClass<FlyingSeed>, nullptr, NoSpawn),
        Kind(T::PooBall, Unbound, RegistrationInfo, NoSpawn),
        Kind(T::ChaffinchNest, Unbound, nullptr, NoSpawn),
        Kind(T::Bee, Unbound, nullptr, NoSpawn),
        Kind(T::Ant, Unbound, nullptr, NoSpawn),
        Kind(T::BarkBeetle, Unbound, OWN(animals.barkBeetle.info), NoSpawn).withoutIds(),
        // The ground's kinds are bound without save hooks until the containers have their JSON form.
        Kind(T::Ground, &BindSavedClass<Ground>, nullptr, NoSpawn).withOneAtStart(),
        Kind(T::Seed, &BindSavedClass<Seed>, RegistrationInfo, NoSpawn),
        Kind(T::InfoCircle, Unbound, nullptr, NoSpawn).sizeOnly(),
        Kind(T::InfoPopup, Unbound, nullptr, NoSpawn).sizeOnly(),
        Kind(T::ChaffinchChick, Unbound, nullptr, NoSpawn), // class Chaffinch
        Kind(T::FlowerHead, Unbound, nullptr, NoSpawn),
        Kind(T::SpiderWeb, Unbound, nullptr, NoSpawn),
        Kind(T::TreeHole, Unbound, OWN(animals.woodpecker.treeHoleInfo), NoSpawn),
        Default(T::MycorrhizalNetwork),
        // The preview shares the water body's class and description.
        Kind(T::WaterBodyPreview, &BindSavedClass<WaterBody>, OWN(tools.waterBody.info), NoSpawn)
            .withOneAtStart(),
        Kind(T::Mycelium, Unbound, OWN(plants.mycelium.info), NoSpawnYet),
        Kind(T::Lightning, Unbound, OWN(tools.lightning.info), NoSpawn).sizeOnly(),
        Kind(T::Egg, Unbound, RegistrationInfo, NoSpawn),
        Kind(T::HoveringText, Unbound, RegistrationInfo, NoSpawn).withoutIds(),
        Default(T::Click, RegistrationInfo).inSecondPass(),
        Default(T::Automatic),
        Default(T::AutoReproduction),
        Default(T::Bonus),
        Kind(T::FallenTrunk, &BindSavedClass<FallenTrunk>, RegistrationInfo, NoSpawn),
        Default(T::ExpandForest, RegistrationInfo).inSecondPass(),
        Kind(T::BeaverLodge, Unbound, RegistrationInfo, NoSpawnYet).inSecondPass(),
        Particle(T::DirtParticle, Unbound),
        Particle(T::Raindrop, &BindUnsavedClass<Raindrop>),
        Particle(T::Snowflake, &BindUnsavedClass<Snowflake>),
        Particle(T::FireParticle, Unbound),
        Default(T::ToolTypeStart),
        Kind(T::WaterBody, &BindWithQueuedInsertions<WaterBody, &BindSavedClass<WaterBody>>,
             OWN(tools.waterBody.info), NoSpawn),
        Default(T::Eraser, OWN(tools.eraser)),
        Default(T::CutBranch, OWN(tools.cutBranch)),
        Kind(T::Fire, Unbound, OWN(tools.fire.info), NoSpawn),
        Default(T::Storm, OWN(game.storm.info)).inSecondPass(),
        Default(T::BarkBeetleSwarm, OWN(animals.barkBeetleSwarm.info)),
        Default(T::MoveEntity, OWN(tools.moveEntity)),
        Default(T::RaiseGround, OWN(tools.raiseGround)),
        Default(T::LowerGround, OWN(tools.lowerGround)),
        Default(T::CreateBranch, OWN(tools.createBranch)),
        Default(T::ToolTypeEnd),
        Default(T::PlantTypeStart),
        Kind(T::Lichen, Unbound, OWN(plants.lichen.info), NoSpawn),
        Kind(T::BracketFungi, Unbound, OWN(plants.bracketFungi.info), NoSpawn),
        Default(T::TreeTypeStart),
        Kind(T::Birch, TreeSpecies, TreeSpeciesInfo, NoSpawn),
        Kind(T::Maple, TreeSpecies, TreeSpeciesInfo, NoSpawn),
        Kind(T::Spruce, TreeSpecies, TreeSpeciesInfo, NoSpawn),
        Kind(T::Pine, TreeSpecies, TreeSpeciesInfo, NoSpawn),
        Kind(T::Alder, TreeSpecies, TreeSpeciesInfo, NoSpawn),
        Kind(T::Aspen, TreeSpecies, TreeSpeciesInfo, NoSpawn),
        Kind(T::Oak, TreeSpecies, TreeSpeciesInfo, NoSpawn),
        Kind(T::Willow, TreeSpecies, TreeSpeciesInfo, NoSpawn),
        Kind(T::Rowan, TreeSpecies, TreeSpeciesInfo, NoSpawn),
        Kind(T::Juniper, TreeSpecies, TreeSpeciesInfo, NoSpawn),
        Kind(T::Beech, TreeSpecies, TreeSpeciesInfo, NoSpawn),
        Kind(T::MountainBirch, TreeSpecies, TreeSpeciesInfo, NoSpawn),
        Default(T::TreeTypeEnd),
        Default(T::SmallPlantTypeStart),
        Kind(T::Stone, &BindSavedClass<Stone>, OWN(game.stone.info), &SpawnStone).inSecondPass(),
        Kind(T::Groundwater, &BindSavedClass<Groundwater>, OWN(game.groundwater.info), NoSpawn),
        Kind(T::TallGrass, Unbound, OWN(plants.tallGrass.info), NoSpawnYet), // class TallGrassLeaf
        Kind(T::Poppy, Unbound, OWN(plants.poppy.info), NoSpawnYet),
        Kind(T::Dandelion, Unbound, OWN(plants.dandelion.info), NoSpawnYet),
        Kind(T::BlueberryBush, Unbound, OWN(plants.blueberry.info), NoSpawnYet),
        Kind(T::LingonberryBush, Unbound, OWN(plants.lingonberry.info), NoSpawnYet),
        Kind(T::FlyAgaric, Unbound, OWN(plants.flyAgaric.info), NoSpawnYet),
        Kind(T::CowParsley, Unbound, OWN(plants.cowParsley), NoSpawnYet),
        Kind(T::Lily, Unbound, OWN(plants.lily.info), NoSpawnYet),
        Kind(T::Orchid, Unbound, OWN(plants.orchid.info), NoSpawnYet),
        Kind(T::Daisy, Unbound, OWN(plants.daisy.info), NoSpawnYet),
        Kind(T::Bellflower, Unbound, OWN(plants.bellflower.info), NoSpawnYet),
        Kind(T::Cranesbill, Unbound, OWN(plants.cranesbill.info), NoSpawnYet),
        Kind(T::Fern, Unbound, OWN(plants.fern), NoSpawnYet),
        Kind(T::GreenAlgae, Unbound, OWN(plants.greenAlgae.info), NoSpawnYet),
        Kind(T::PondWeed, Unbound, OWN(plants.pondWeed.info), NoSpawnYet),
        Kind(T::Reed, Unbound, OWN(plants.reed.info), NoSpawnYet),
        Kind(T::WaterLily, Unbound, OWN(plants.waterLily.info), NoSpawnYet),
        Kind(T::Moss, Unbound, OWN(plants.moss.info), NoSpawnYet).inSecondPass(),
        Kind(T::Heather, Unbound, OWN(plants.heather.info), NoSpawnYet),
        Kind(T::Chanterelle, Unbound, OWN(plants.chanterelle.info), NoSpawnYet),
        Kind(T::Sundew, Unbound, OWN(plants.sundew.info), NoSpawnYet),
        Default(T::SmallPlantTypeEnd),
        Default(T::PlantTypeEnd),
        Default(T::AnimalTypeStart),
        Kind(T::Butterfly, Unbound, OWN(animals.butterfly.info), NoSpawnYet),
        Kind(T::Squirrel, Unbound, OWN(animals.squirrel.info), NoSpawnYet),
        Kind(T::Chaffinch, Unbound, OWN(animals.chaffinch.info), NoSpawnYet),
        Kind(T::Earthworm, Unbound, OWN(animals.earthworm.info), NoSpawnYet),
        Kind(T::Deer, Unbound, OWN(animals.deer.info), NoSpawnYet),
        Kind(T::Reindeer, Unbound, OWN(animals.reindeer.info), NoSpawnYet),
        Kind(T::BeeHive, Unbound, OWN(animals.bee.info), NoSpawnYet), // the bee block describes the hive
        Kind(T::Bumblebee, Unbound, OWN(animals.bumblebee.info), NoSpawnYet),
        Kind(T::AntHill, Unbound, OWN(animals.ant.info), NoSpawnYet), // the ant block describes the hill
        Kind(T::Vole, Unbound, OWN(animals.vole.info), NoSpawnYet),
        Kind(T::Hare, Unbound, OWN(animals.hare.info), NoSpawnYet),
        Kind(T::WoodGrouse, Unbound, OWN(animals.woodGrouse.info), NoSpawnYet),
        Kind(T::Beaver, Unbound, OWN(animals.beaver.info), NoSpawnYet).inSecondPass(),
        Kind(T::WildBoar, Unbound, OWN(animals.wildBoar.info), NoSpawnYet),
        Kind(T::Fox, Unbound, OWN(animals.fox.info), NoSpawnYet),
        Kind(T::Owl, Unbound, OWN(animals.owl.info), NoSpawnYet),
        Kind(T::Lynx, Unbound, OWN(animals.lynx.info), NoSpawnYet),
        Kind(T::Moose, Unbound, OWN(animals.moose.info), NoSpawnYet),
        Kind(T::Wolf, Unbound, OWN(animals.wolf.info), NoSpawnYet),
        Kind(T::Wolverine, Unbound, OWN(animals.wolverine.info), NoSpawnYet),
        Kind(T::WaterLouse, Unbound, OWN(animals.waterLouse.info), NoSpawnYet),
        Kind(T::Stickleback, Unbound, OWN(animals.stickleback.info), NoSpawnYet),
        Kind(T::Perch, Unbound, OWN(animals.perch.info), NoSpawnYet),
        Kind(T::Pike, Unbound, OWN(animals.pike.info), NoSpawnYet),
        Kind(T::Catfish, Unbound, OWN(animals.catfish.info), NoSpawnYet),
        Kind(T::Bear, Unbound, OWN(animals.bear.info), NoSpawnYet),
        Kind(T::Mosquito, Unbound, OWN(animals.mosquito.info), NoSpawnYet),
        Kind(T::Seagull, Unbound, OWN(animals.seagull.info), NoSpawnYet),
        Kind(T::Housefly, Unbound, OWN(animals.housefly.info), NoSpawnYet),
        Kind(T::Dragonfly, Unbound, OWN(animals.dragonfly.info), NoSpawnYet),
        Kind(T::Spider, Unbound, OWN(animals.spider.info), NoSpawnYet),
        Kind(T::SwiftBird, Unbound, OWN(animals.swift.info), NoSpawnYet),
        Kind(T::Woodpecker, Unbound, OWN(animals.woodpecker.info), NoSpawnYet),
        Kind(T::Snail, Unbound, OWN(animals.snail.info), NoSpawnYet),
        Kind(T::Frog, Unbound, OWN(animals.frog.info), NoSpawnYet),
        Kind(T::Hedgehog, Unbound, OWN(animals.hedgehog.info), NoSpawnYet),
        Kind(T::Marten, Unbound, OWN(animals.marten.info), NoSpawnYet),
        Kind(T::Swan, Unbound, OWN(animals.swan.info), NoSpawnYet),
        Kind(T::Salamander, Unbound, OWN(animals.salamander.info), NoSpawnYet),
        Kind(T::Snake, Unbound, OWN(animals.snake.info), NoSpawnYet),
        Kind(T::Badger, Unbound, OWN(animals.badger.info), NoSpawnYet),
        Kind(T::Eagle, Unbound, OWN(animals.eagle.info), NoSpawnYet),
        Default(T::AnimalTypeEnd),
    };
    return table;
}

#undef OWN

// ---------------------------------------------------------------------------------------------------
// The passes
// ---------------------------------------------------------------------------------------------------

// A row whose class is bound goes through its binder; any other row gets a do-nothing record, with
// its description when it has one.
void RegisterRow(RegistrationContext& context, const TypeRegistration& row) {
    if (row.bind != nullptr) {
        row.bind(context, row);
        return;
    }
    EntityTypeRecord& slot = context.world.entityTypeRecords()[ToInt(row.type)];
    // A row without a description keeps the do-nothing record that every slot starts with.
    if (row.info != nullptr) slot = MakeDefaultEntityTypeRecord(row.info(context.state, row.type));
}

void RegisterPass(TreeGameState& state, GameWorld& world, Pass pass) {
    RegistrationContext context{state, world};
    for (const TypeRegistration& row : Table()) {
        if (row.pass == pass) RegisterRow(context, row);
    }
}

} // namespace

const std::vector<TypeRegistration>& RegistrationTable() {
    return Table();
}

std::vector<EntityType> UnboundEntityTypes() {
    std::vector<EntityType> types;
    for (const TypeRegistration& row : Table()) {
        if (row.awaitsClass()) types.push_back(row.type);
    }
    return types;
}

void RegisterEntityTypes(TreeGameState& state, GameWorld& world) {
    std::vector<EntityTypeRecord>& records = world.entityTypeRecords();
    records.clear();
    records.resize(kEntityTypeSlotCount);
    // Every slot holds a valid record from here on; each row then replaces its slot as a whole.
    for (EntityTypeRecord& record : records)
        record = MakeDefaultEntityTypeRecord();
    RegisterPass(state, world, Pass::First);
}

void RegisterExtraEntityTypes(TreeGameState& state, GameWorld& world) {
    RegisterPass(state, world, Pass::Second);
}

void RegisterAllEntityTypes(TreeGameState& state, GameWorld& world) {
    RegisterEntityTypes(state, world);
    RegisterExtraEntityTypes(state, world);
}

} // namespace Process
