#include "registry/TypeRegistration.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "entities/birds/Chaffinch.h"
#include "entities/birds/Eagle.h"
#include "entities/birds/Owl.h"
#include "entities/birds/SwiftBird.h"
#include "entities/coldblooded/Frog.h"
#include "entities/coldblooded/Stickleback.h"
#include "entities/invertebrates/Bumblebee.h"
#include "entities/invertebrates/Dragonfly.h"
#include "entities/invertebrates/Spider.h"
#include "entities/mammals/Bear.h"
#include "entities/mammals/Beaver.h"
#include "entities/mammals/Deer.h"
#include "entities/mammals/Hare.h"
#include "entities/mammals/Marten.h"
#include "entities/mammals/Squirrel.h"
#include "entities/mammals/Vole.h"
#include "entities/terrain/Ground.h"
#include "entities/trees/Seed.h"
#include "entities/trees/Tree.h"
#include "registry/RegistryTestClasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace Process::testing {
namespace {

using T = EntityType;

struct DrawnKind {
    EntityType type;
    bool plainFill;

    bool operator==(const DrawnKind&) const = default;
};

std::vector<DrawnKind> DrawnIn(DrawLayer layer) {
    std::vector<DrawnKind> kinds;
    for (const TypeRegistration* row : RowsDrawnIn(layer))
        kinds.push_back({row->type, row->plainFillOn});
    return kinds;
}

std::set<EntityType> CountedAs(HabitatCount how) {
    std::set<EntityType> types;
    for (const TypeRegistration& row : RegistrationTable()) {
        if (row.habitatCount == how) types.insert(row.type);
    }
    return types;
}

// The renderer's kinds, layer by layer, in the order and with the fill the frame has always drawn
// them: a change here moves a kind in front of or behind another on screen. Kinds drawn in several
// parts appear once per part; the tree species share one hook, so only the first species is listed.
TEST(RegistrationViews, EachLayerDrawsItsKindsInTheFramesOrderWithTheirFill) {
    constexpr bool P = true;  // anti-aliased fill off
    constexpr bool N = false; // normal fill
    const std::vector<std::pair<DrawLayer, std::vector<DrawnKind>>> frame = {
        {DrawLayer::Weather, {{T::Raindrop, N}, {T::Snowflake, N}}},
        {DrawLayer::WaterBack, {{T::WaterBody, N}}},
        {DrawLayer::OverWaterBack, {{T::BeaverLodge, N}}},
        {DrawLayer::WaterPreview, {{T::WaterBodyPreview, N}}},
        {DrawLayer::BehindTrees, {{T::Stone, N}, {T::AntHill, N}, {T::Ant, N}, {T::FallingBranch, N}}},
        {DrawLayer::Foliage, {{T::Birch, N}, {T::FallingLeaf, N}}},
        {DrawLayer::Branches, {{T::Birch, N}}},
        {DrawLayer::OnBranches,
         {{T::TreeHole, N}, {T::Lichen, N}, {T::BracketFungi, N}, {T::Ant, N}, {T::BeeHive, N}}},
        {DrawLayer::HangingSeeds, {{T::Seed, N}}},
        {DrawLayer::BehindWaterFront,
         {{T::BarkBeetle, N}, {T::Reed, N},      {T::WaterLily, N}, {T::SpiderWeb, N}, {T::SwiftBird, P},
          {T::Woodpecker, P}, {T::Spider, N},    {T::Squirrel, P},  {T::Chaffinch, P}, {T::ChaffinchNest, P},
          {T::Seagull, P},    {T::Daisy, N},     {T::Lily, N},      {T::Orchid, N},    {T::Bee, N},
          {T::Butterfly, N},  {T::Bumblebee, N}, {T::Mosquito, N},  {T::Housefly, N},  {T::Bellflower, N},
          {T::Hare, P},       {T::Hedgehog, P},  {T::Badger, P},    {T::Marten, P},    {T::Owl, P},
          {T::Reindeer, P},   {T::Deer, P},      {T::Moose, P},     {T::Bear, P},      {T::WoodGrouse, P},
          {T::Fox, P},        {T::Beaver, P},    {T::WildBoar, P},  {T::Lynx, P},      {T::Wolf, P},
          {T::Wolverine, P}}},
        {DrawLayer::WaterFront, {{T::WaterBody, N}}},
        {DrawLayer::GroundFill, {{T::Ground, N}}},
        {DrawLayer::Underground, {{T::Birch, N}, {T::Mycelium, N}}},
        {DrawLayer::Soil, {{T::Stone, N}, {T::Groundwater, N}}},
        {DrawLayer::SoilBands, {{T::Ground, N}}},
        {DrawLayer::GroundFace, {{T::Ground, N}}},
        {DrawLayer::OnGround,
         {{T::Moss, N},          {T::Chanterelle, N}, {T::WaterLouse, N}, {T::Stickleback, P},
          {T::Perch, P},         {T::Pike, P},        {T::Catfish, P},    {T::Frog, P},
          {T::Snake, P},         {T::Salamander, P},  {T::Swan, P},       {T::LingonberryBush, N},
          {T::BlueberryBush, N}, {T::Eagle, P},       {T::CowParsley, N}, {T::Cranesbill, N},
          {T::Fern, N},          {T::FlyAgaric, P},   {T::Heather, N},    {T::Sundew, N},
          {T::Dragonfly, N},     {T::GreenAlgae, N},  {T::Ant, N},        {T::PondWeed, N},
          {T::TallGrass, N},     {T::Poppy, N},       {T::Vole, N},       {T::Badger, P},
          {T::Dandelion, N}}},
        {DrawLayer::InFlight, {{T::FlyingSeed, N}}},
        {DrawLayer::Foreground,
         {{T::Earthworm, N},
          {T::PooBall, N},
          {T::Egg, N},
          {T::Salamander, P},
          {T::Snake, P},
          {T::Frog, P},
          {T::DirtParticle, N},
          {T::Snail, P}}},
        {DrawLayer::Glow, {{T::FireParticle, P}, {T::Fire, P}, {T::Lightning, N}}},
        {DrawLayer::OverWorld, {{T::HoveringText, N}, {T::InfoCircle, N}}},
        {DrawLayer::Popups, {{T::InfoPopup, N}}},
    };
    // The renderer walks every layer but None, in value order: the list names each once, in order.
    ASSERT_EQ(frame.size(), static_cast<std::size_t>(kDrawLayerCount - 1));
    for (std::size_t i = 0; i < frame.size(); ++i) {
        const DrawLayer layer = frame[i].first;
        SCOPED_TRACE(static_cast<int>(layer));
        EXPECT_EQ(static_cast<std::size_t>(layer), i + 1);
        EXPECT_EQ(DrawnIn(layer), frame[i].second);
    }
    EXPECT_TRUE(RowsDrawnIn(DrawLayer::None).empty()) << "undrawn rows are not a layer";
    // Every part of every row is drawn in its layer: by the row itself, or by the row whose hook it
    // shares. A kind in several layers draws each part through its hook.
    for (const TypeRegistration& row : RegistrationTable()) {
        SCOPED_TRACE(ToInt(row.type));
        if (row.drawPartCount > 1) {
            EXPECT_NE(row.drawHook, nullptr);
        }
        for (int i = 0; i < row.drawPartCount; ++i) {
            const DrawLayer layer = row.drawParts[static_cast<std::size_t>(i)].layer;
            const auto& drawn = RowsDrawnIn(layer);
            EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [&](const TypeRegistration* r) {
                return r == &row || (row.drawHook != nullptr && r->drawHook == row.drawHook);
            }));
        }
    }
    // The list is built once: later calls hand out the same rows.
    EXPECT_EQ(&RowsDrawnIn(DrawLayer::OnGround), &RowsDrawnIn(DrawLayer::OnGround));
}

// The kinds the eraser takes where the pointer hits them, and the kinds whose click is not the player's
// click on an animal or a plant, as the hit test has always had them.
TEST(RegistrationViews, TheEraserAndTheClickHintKeepTheirKinds) {
    const std::set<EntityType> erased = {
        T::Stone,      T::Groundwater, T::TallGrass,   T::Poppy, T::BlueberryBush, T::LingonberryBush,
        T::CowParsley, T::Lily,        T::Orchid,      T::Daisy, T::Bellflower,    T::Cranesbill,
        T::Fern,       T::GreenAlgae,  T::PondWeed,    T::Reed,  T::WaterLily,     T::Moss,
        T::Heather,    T::Lichen,      T::BracketFungi};
    std::set<EntityType> notAnimalOrPlant = {T::Ground, T::Stone, T::InfoCircle, T::InfoPopup,
                                             T::FallenTrunk};
    for (int value = ToInt(T::Birch); value <= ToInt(T::MountainBirch); ++value)
        notAnimalOrPlant.insert(static_cast<EntityType>(value));
    for (const TypeRegistration& row : RegistrationTable()) {
        SCOPED_TRACE(ToInt(row.type));
        EXPECT_EQ(ErasedWhereHit(row.type), erased.count(row.type) == 1);
        EXPECT_EQ(IsAnimalOrPlantClick(row.type), notAnimalOrPlant.count(row.type) == 0);
    }
    const auto outside = static_cast<EntityType>(RegistrationTable().size());
    EXPECT_FALSE(ErasedWhereHit(outside));
    EXPECT_FALSE(IsAnimalOrPlantClick(outside));
}

TEST(RegistrationViews, TheHitTestOffersAPointInTheLongStandingOrder) {
    const std::vector<EntityType> expected = {
        T::InfoCircle, T::InfoPopup,    T::Fire,          T::PooBall,     T::Earthworm,
        T::FlyingSeed, T::Hedgehog,     T::Frog,          T::Snake,       T::Snail,
        T::Salamander, T::WoodGrouse,   T::Marten,        T::Wolverine,   T::Wolf,
        T::WildBoar,   T::Badger,       T::Beaver,        T::Fox,         T::Lynx,
        T::Hare,       T::Ground,       T::Swan,          T::Catfish,     T::Pike,
        T::Perch,      T::Stickleback,  T::Moose,         T::Eagle,       T::Deer,
        T::Reindeer,   T::Bear,         T::Owl,           T::Seagull,     T::Squirrel,
        T::Woodpecker, T::SwiftBird,    T::ChaffinchNest, T::Chaffinch,   T::Dragonfly,
        T::Butterfly,  T::Bumblebee,    T::Housefly,      T::Mosquito,    T::BeeHive,
        T::Bee,        T::Vole,         T::Seed,          T::Dandelion,   T::Sundew,
        T::SpiderWeb,  T::WaterLouse,   T::GreenAlgae,    T::PondWeed,    T::WaterLily,
        T::Lichen,     T::BracketFungi, T::FlyAgaric,     T::Chanterelle, T::MountainBirch,
        T::Beech,      T::Juniper,      T::Rowan,         T::Willow,      T::Oak,
        T::Aspen,      T::Alder,        T::Pine,          T::Spruce,      T::Maple,
        T::Birch,      T::FallenTrunk,  T::Reed,          T::Poppy,       T::Daisy,
        T::Orchid,     T::Lily,         T::Bellflower,    T::TallGrass,   T::Fern,
        T::Cranesbill, T::CowParsley,   T::BlueberryBush, T::Heather,     T::LingonberryBush,
        T::AntHill,    T::Moss,         T::Stone,         T::BeaverLodge, T::WaterBody,
    };
    EXPECT_EQ(HitTestOrder(), expected);
    // Every priority is used once, so the order never rests on the tie-break by value.
    std::set<int> priorities;
    for (const TypeRegistration& row : RegistrationTable()) {
        if (row.hitPriority > 0) EXPECT_TRUE(priorities.insert(row.hitPriority).second) << ToInt(row.type);
    }
}

TEST(RegistrationViews, HabitatCountsStatisticsAndAfterLoadWorkComeFromTheRows) {
    std::set<EntityType> byPosition = {T::TallGrass, T::Poppy, T::BlueberryBush};
    for (int type = ToInt(T::Birch); type <= ToInt(T::MountainBirch); ++type)
        byPosition.insert(ToEntityType(type));
    EXPECT_EQ(CountedAs(HabitatCount::ByPosition), byPosition);
    EXPECT_EQ(CountedAs(HabitatCount::ByWaterOverlap), std::set<EntityType>{T::WaterBody});
    EXPECT_EQ(CountedAs(HabitatCount::ByHabitatRange),
              (std::set<EntityType>{T::Butterfly, T::Squirrel, T::Chaffinch, T::Deer, T::BeeHive, T::AntHill,
                                    T::Vole, T::Hare, T::Fox, T::Lynx, T::Moose, T::Bear}));
    EXPECT_EQ(HabitatCountOf(T::Wolf), HabitatCount::Unlocked);
    EXPECT_EQ(HabitatCountOf(T::EntityCount), HabitatCount::Unlocked) << "outside the table";

    const std::vector<std::pair<StatisticType, EntityType>> reproduction = {
        {StatisticType::SquirrelsPerYear, T::Squirrel},
        {StatisticType::VolesPerYear, T::Vole},
        {StatisticType::HaresPerYear, T::Hare},
        {StatisticType::BirchesPerYear, T::Birch},
        {StatisticType::BalancePoints, T::None},
        {StatisticType::TypesOfTrees, T::None},
        {StatisticType::None, T::None},
    };
    for (const auto& [statistic, kind] : reproduction)
        EXPECT_EQ(KindReproducingIn(statistic), kind) << static_cast<int>(statistic);

    // The seeds' hints are set from the branches that list them (hints only, so before the trees'
    // refresh is as good as after). Twelve tree rows share one hook, which runs once per load: the light
    // pass needs every tree's boxes first. The squirrels' and chaffinches' checks, the captor checks of the
    // deer, voles and hares, the owls' and the eagles' checks of their prey and captors, and the fish's check
    // (one for the four kinds), the dragonflies' check of their prey, the spiders' check of their building
    // against their webs, the swifts' and frogs' checks of their prey and the martens' come after both, in
    // the table's order.
    EXPECT_EQ(AfterLoadHooks(),
              (std::vector<AfterLoadHook>{
                  &FitGroundAfterLoading, &HintSeedsAfterLoading, &RefreshTreesAfterLoading,
                  &CheckSquirrelsAfterLoading, &CheckChaffinchesAfterLoading, &CheckDeerAfterLoading,
                  &CheckBumblebeesAfterLoading, &CheckVolesAfterLoading, &CheckHaresAfterLoading,
                  &CheckBeaversAfterLoading, &CheckOwlsAfterLoading, &CheckFishAfterLoading,
                  &CheckBearsAfterLoading, &CheckDragonfliesAfterLoading, &CheckSpidersAfterLoading,
                  &CheckSwiftsAfterLoading, &CheckFrogsAfterLoading, &CheckMartensAfterLoading,
                  &CheckEaglesAfterLoading}));
}

TEST(RegistrationViews, ReadingAWorldRunsTheRowsAfterLoadWork) {
    auto state = MakeRegisteringState();
    state->world.setup(*state);
    Ground& ground = state->world.ground();
    for (float x = 0.0f; x <= 800.0f; x += 200.0f)
        ground.path.editKeyFrames().push_back(KeyFrame{vec2(x, 500.0f)});
    ground.burntAmounts = {0.5f}; // a record that held fewer burn amounts than key frames

    state->world.restoreEntityInfoStatistics(*state);
    EXPECT_EQ(ground.burntAmounts, (std::vector<float>{0.5f, 0.0f, 0.0f, 0.0f, 0.0f}));
}

} // namespace
} // namespace Process::testing
