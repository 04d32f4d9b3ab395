#pragma once
// The typed record of every tuning value of the game: one block per tree species, per animal, plant
// and tool kind, the soil types and the general "game." values. Construction gives every block its
// built-in values; load() then reads the tunables from the parameter set of the document's last node,
// a missing key taking the loader's default.
#include "base/MathTypes.h"
#include "model/EntityInfo.h"
#include "parameters/BirdParameters.h"
#include "parameters/BlockLoading.h"
#include "parameters/FungusParameters.h"
#include "parameters/GroundKindParameters.h"
#include "parameters/InvertebrateParameters.h"
#include "parameters/MammalParameters.h"
#include "parameters/PlantKindParameters.h"
#include "parameters/SmallPlantParameters.h"
#include "parameters/TreeParameters.h"

#include <string>
#include <vector>

namespace Process {

struct ParameterSet;

struct AnimalGroup {
    DeerParameters deer;
    SquirrelParameters squirrel;
    ChaffinchParameters chaffinch;
    EarthwormParameters earthworm;
    BearParameters bear;
    MooseParameters moose;
    BeeParameters bee;
    ButterflyParameters butterfly;
    HareParameters hare;
    AntParameters ant;
    VoleParameters vole;
    FoxParameters fox;
    LynxParameters lynx;
    WolfParameters wolf;
    WolverineParameters wolverine;
    WaterLouseParameters waterLouse;
    SticklebackParameters stickleback;
    PerchParameters perch;
    PikeParameters pike;
    BeaverParameters beaver;
    BadgerParameters badger;
    HedgehogParameters hedgehog;
    MartenParameters marten;
    WildBoarParameters wildBoar;
    OwlParameters owl;
    EagleParameters eagle;
    SnakeParameters snake;
    PooBallParameters pooBall;
    EggParameters egg;
    MosquitoParameters mosquito;
    HouseflyParameters housefly;
    BumblebeeParameters bumblebee;
    SpiderParameters spider;
    SwiftBirdParameters swift;
    WoodpeckerParameters woodpecker;
    FrogParameters frog;
    SwanParameters swan;
    SalamanderParameters salamander;
    CatfishParameters catfish;
    DragonflyParameters dragonfly;
    SnailParameters snail;
    ReindeerParameters reindeer;
    WoodGrouseParameters woodGrouse;
    BarkBeetleParameters barkBeetle;
    BarkBeetleSwarmParameters barkBeetleSwarm;
    SeagullParameters seagull;
};

struct PlantGroup {
    TallGrassParameters tallGrass;
    PoppyParameters poppy;
    BerryBushParameters blueberry{EntityType::BlueberryBush, 5.0f, EntityType::Spruce};
    BerryBushParameters lingonberry{EntityType::LingonberryBush, 2.0f, EntityType::Pine};
    EntityInfo cowParsley = MakeCowParsleyInfo();
    CranesbillParameters cranesbill;
    EntityInfo fern = MakeFernInfo();
    MyceliumParameters mycelium;
    FlyAgaricParameters flyAgaric;
    GreenAlgaeParameters greenAlgae;
    MossParameters moss;
    PondWeedParameters pondWeed;
    ReedParameters reed;
    WaterLilyParameters waterLily;
    LichenParameters lichen;
    BracketFungiParameters bracketFungi;
    HeatherParameters heather;
    DandelionParameters dandelion;
    TreeParameters dandelionTreeParameters{EntityType::Dandelion, {}, {}, 1.0f}; // its flying seeds
    LilyParameters lily;
    OrchidParameters orchid;
    DaisyParameters daisy;
    BellflowerParameters bellflower;
    ChanterelleParameters chanterelle;
    SundewParameters sundew;
};

struct ToolGroup {
    EntityInfo moveEntity{EntityType::MoveEntity, EntityAttribute::Tool};
    EntityInfo eraser{EntityType::Eraser, EntityAttribute::Tool};
    EntityInfo cutBranch{EntityType::CutBranch, EntityAttribute::Tool};
    EntityInfo createBranch{EntityType::CreateBranch, EntityAttribute::Tool};
    EntityInfo raiseGround = fixedPriceTool(EntityType::RaiseGround);
    EntityInfo lowerGround = fixedPriceTool(EntityType::LowerGround);
    WaterBodyParameters waterBody;
    FireParameters fire;
    LightningParameters lightning;

  private:
    static EntityInfo fixedPriceTool(EntityType type);
};

struct SoilTypeParameters {
    SoilNutrientLevel level;
    EntityInfo info;
    vec4 color{0.0f};

    explicit SoilTypeParameters(SoilNutrientLevel level) : level(level) {}
};

struct SoilGroup {
    float brushSize = 30.0f;
    SoilTypeParameters nutrientPoor{SoilNutrientLevel::NutrientPoor};
    SoilTypeParameters nutrientNormal{SoilNutrientLevel::NutrientNormal};
    SoilTypeParameters nutrientRich{SoilNutrientLevel::NutrientRich};
    SoilTypeParameters veryNutrientRich{SoilNutrientLevel::VeryNutrientRich};
};

struct WindParameters {
    float noiseFrequency = 0.0f;
    vec2 noiseIntensity{0.0f}; // sway in world units, across and along
    float noiseSpeed = 0.0f;
};

// One colour per season; the world view blends them by the time of year.
struct SeasonColors {
    vec4 winter{0.0f};
    vec4 spring{0.0f};
    vec4 summer{0.0f};
    vec4 fall{0.0f};
};

struct LinkColors {
    vec4 standard{0.0f};
    vec4 hovered{0.0f};
    vec4 active{0.0f};
};

struct GroundColors {
    vec4 steepEdge{0.0f};
    vec4 steepFill{0.0f};
    vec4 winterFill{0.0f};
    vec4 winterEdge{0.0f};
    vec4 springFill{0.0f};
    vec4 springEdge{0.0f};
    vec4 summerFill{0.0f};
    vec4 summerEdge{0.0f};
    vec4 fallFill{0.0f};
    vec4 fallEdge{0.0f};
    vec4 preview{0.0f};
};

struct GameColors {
    LinkColors link;
    GroundColors ground;
    vec4 water{0.0f};
    SeasonGradients grass;
    vec4 sky{0.0f};
    std::vector<ColorStop> rain = WhiteGradient();
    vec4 lockedChunk{0.0f};
    vec4 lockedChunkFar{0.0f};
    vec4 lockedChunkDash{0.0f};
    vec4 nearMountains{0.0f};
    vec4 farMountains{0.0f};
    SeasonColors nearTrees;
    SeasonColors farTrees;
};

struct StormParameters {
    vec4 color{0.0f};
    float glowiness = 0.0f;
    vec2 durationSpan{0.0f};
    EntityInfo info{EntityType::Storm, EntityAttribute::Tool}; // the storm tool
};

struct WaterParameters {
    vec2 radiusSpan{0.0f};
    vec2 depthSpan{0.0f};
    vec2 alphaSpan{0.0f};
    vec2 startAmountSpan{0.0f};
    vec4 color{0.0f};
    float leafsPerUnit = 0.0f;
    float countPerPatch = 0.0f;
    float fillSpeed = 0.0f;
};

// A year's length and a chunk's width divide world time and world x, so both start positive and
// stay positive whatever the document says.
inline constexpr float kDefaultYearDuration = 300.0f;
inline constexpr float kDefaultChunkWidth = 800.0f;
inline constexpr float kMinYearDuration = 1.0f;
inline constexpr float kMaxYearDuration = 1.0e6f;
// The most balance points a document may grant; far below where the whole-number balance overflows.
inline constexpr float kMaxBalancePoints = 1.0e9f;

struct GeneralGroup {
    GameColors colors;
    float groundEdgeWidth = 0.0f;
    float maxIntersectionCount = 0.0f;
    vec2 sunDirection{0.0f};
    WindParameters standardWind;
    WindParameters currentWind; // rewritten every step from the standard and the storm wind
    StormParameters storm;
    WindParameters stormWind;
    float yearDuration = kDefaultYearDuration; // world time units per year
    float newSeedTreeIndex = 0.0f;
    float chunkWidth = kDefaultChunkWidth;
    float chunkCost = 0.0f;
    float initialBalancePoints = 0.0f;
    WaterParameters water;
    float minHabitatWidth = 0.0f;
    StoneParameters stone;
    GroundwaterParameters groundwater;
};

class GameParameters {
  public:
    TreeParameters birch;
    TreeParameters maple;
    TreeParameters beech;
    TreeParameters spruce;
    TreeParameters pine;
    TreeParameters alder;
    TreeParameters aspen;
    TreeParameters oak;
    TreeParameters willow;
    TreeParameters rowan;
    TreeParameters juniper;
    TreeParameters mountainBirch;

    AnimalGroup animals;
    PlantGroup plants;
    ToolGroup tools;
    SoilGroup soil;
    GeneralGroup game;

    GameParameters();
    // The lists point into the record, so it is never copied or moved.
    GameParameters(const GameParameters&) = delete;
    GameParameters& operator=(const GameParameters&) = delete;

    // Reads every tunable from the set. With the set's createMissing on, each key the document lacks
    // is added with its default, so a second load adds nothing.
    void load(ParameterSet& set);

    // The twelve species in entity-type order: entry (type - Birch) belongs to that tree type.
    const std::vector<TreeParameters*>& treeParameters();
    // The descriptions the plant, animal and tool menus list, in menu order.
    const std::vector<EntityInfo*>& plantParameters();
    const std::vector<EntityInfo*>& animalParameters();
    const std::vector<EntityInfo*>& toolParameters();

    // The colour of a soil nutrient level 1 to 4; white for any other level.
    vec4 soilColor(int32_t level) const;

  private:
    void loadGeneral(ParameterSet& set);
    void loadAnimals(ParameterSet& set);
    void loadPlantsSoilAndTools(ParameterSet& set);

    std::vector<TreeParameters*> treeList;
    std::vector<EntityInfo*> plantList;
    std::vector<EntityInfo*> animalList;
    std::vector<EntityInfo*> toolList;
};

} // namespace Process
