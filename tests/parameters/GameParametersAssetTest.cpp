// The parameter document we ship: it must hold every tunable the game reads, with values that make a
// plausible forest.
#include "parameters/GameParameters.h"

#include "TestPaths.h"
#include "parameters/GraphJson.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace Process {
namespace {

class ShippedParameters : public ::testing::Test {
  protected:
    void SetUp() override {
        uint64_t nodeIds = 1;
        const std::string error = LoadParameterDocument(
            std::string(WILDMERE_SOURCE_DIR) + "/assets/tree_game.json", nodeIds, document);
        ASSERT_EQ(error, "");
        ASSERT_FALSE(document.nodes.empty());
        ParameterSet& set = document.nodes.back();
        set.createMissing = true;
        set.useNameIndex = true;
        keyCountAsShipped = set.parameters.size();
        params->load(set);
    }

    ParameterSet& set() { return document.nodes.back(); }

    Graph document;
    size_t keyCountAsShipped = 0;
    std::unique_ptr<GameParameters> params = std::make_unique<GameParameters>();
};

bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

TEST_F(ShippedParameters, HoldsEveryKeyTheGameReads) {
    std::vector<std::string> added;
    for (size_t i = keyCountAsShipped; i < set().parameters.size(); ++i)
        added.push_back(set().parameters[i].name);
    EXPECT_TRUE(added.empty()) << "missing from assets/tree_game.json, first: " << added.front();
}

// Every value is set to something real. Zero is allowed only where it means something: a shape or
// species index, no leaf fall (evergreens), no height bias (conifers' pyramid crowns).
TEST_F(ShippedParameters, LeavesNoValueAtZero) {
    const std::vector<std::string> zeroAllowed = {"game.newSeedTreeIndex", ".leaf.shapeIndex",
                                                  ".seed.shapeIndex", ".leaf.winterDropChance",
                                                  ".branch.maxLengthHeightBias"};
    for (const Parameter& p : set().parameters) {
        const bool allowed = std::any_of(zeroAllowed.begin(), zeroAllowed.end(),
                                         [&](const std::string& suffix) { return EndsWith(p.name, suffix); });
        if (allowed) continue;
        SCOPED_TRACE(p.name);
        if (p.type == ParameterType::Color4) {
            const std::vector<ColorStop>& stops = p.keyFrames.at(0).stops;
            if (stops.empty()) {
                EXPECT_GT(p.numericValue.a, 0.0f) << "invisible colour";
            } else if (EndsWith(p.name, "olorOverTime")) {
                // A colour over a spark's life multiplies its start colour: it starts visible and
                // may fade out to nothing.
                EXPECT_GT(stops.front().color.a, 0.0f) << "a spark born invisible";
            } else {
                for (const ColorStop& stop : stops)
                    EXPECT_GT(stop.color.a, 0.0f) << "invisible gradient stop";
            }
        } else {
            EXPECT_NE(p.numericValue, vec4(0.0f)) << "meaningless zero";
        }
    }
}

TEST_F(ShippedParameters, GeneralValuesAreUsable) {
    const GeneralGroup& game = params->game;
    EXPECT_GT(game.yearDuration, 60.0f);
    EXPECT_LT(game.sunDirection.y, 0.0f) << "sunlight comes from above (y grows downwards)";
    EXPECT_GT(game.stormWind.noiseIntensity.x, game.standardWind.noiseIntensity.x);
    EXPECT_GT(game.storm.durationSpan.x, 6.0f) << "a storm lasts long enough to reach full strength";
    EXPECT_NE(game.colors.ground.summerEdge, game.colors.ground.winterEdge);
}

struct SpeciesName {
    const char* name;
    const TreeParameters& tree;
};

TEST_F(ShippedParameters, TreeSpeciesBehaveLikeTheirKind) {
    const GameParameters& p = *params;
    const float year = p.game.yearDuration;
    for (const TreeParameters* tree : params->treeParameters()) {
        SCOPED_TRACE(static_cast<int>(tree->info.type));
        const bool conifer = tree->info.hasAttribute(EntityAttribute::Conifer);
        EXPECT_EQ(tree->leaf.winterDropChance == 0.0f, conifer) << "conifers keep their needles, others drop";
        if (conifer) EXPECT_EQ(tree->leaf.shapeIndex, 2.0f) << "needles";
        EXPECT_LE(tree->ageSpan.x, tree->ageSpan.y);
        EXPECT_GT(tree->info.cost, 0.0f);
        // A tree still shorter than half its length after 1.2 years dies of it: the species must get
        // there growing at half its speed.
        EXPECT_LE(tree->branch.maxLength * 0.5f, 0.5f * tree->branch.growthSpeed * 1.2f * year);
        if (!conifer) {
            // Leaves turn in autumn: the late-fall colour is far from the summer one.
            const vec4 summer = tree->leaf.colors.summer.front().color;
            const vec4 fall = tree->leaf.colors.lateFall.front().color;
            EXPECT_GT(glm::length(vec3(fall) - vec3(summer)), 0.25f);
            EXPECT_GT(fall.r, summer.r) << "autumn leaves are warmer";
        }
        ASSERT_EQ(tree->seed.colorWhenFlying.size(), 2u);
        EXPECT_GE(tree->seed.releaseCount.y, tree->seed.releaseCount.x);
    }
    // Birches grow fast and die young; oaks grow slowly and grow old.
    EXPECT_GT(p.birch.branch.growthSpeed, p.oak.branch.growthSpeed);
    EXPECT_LT(p.birch.ageSpan.y, p.oak.ageSpan.x);
    // Birch seeds fly on the wind; acorns drop under the tree.
    EXPECT_GT(p.birch.seed.windFactor / p.birch.seed.gravity,
              20.0f * p.oak.seed.windFactor / p.oak.seed.gravity);
    // Birch bark is white.
    EXPECT_GT(std::min({p.birch.branch.color.r, p.birch.branch.color.g, p.birch.branch.color.b}), 0.8f);
}

} // namespace
} // namespace Process
