// A parameter document with zero or missing species values still gives trees that grow: the values
// that trees divide by or step with are taken back to usable ones when the document is read.
#include "entities/trees/TreeTestWorld.h"

#include "parameters/Graph.h"
#include "parameters/ParameterSet.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Process::testing {
namespace {

void SetValue(ParameterSet& set, const std::string& name, ParameterType type, vec4 value) {
    const int32_t index = set.findParameter(name, type);
    ASSERT_GE(index, 0) << name;
    set.parameters[static_cast<std::size_t>(index)].numericValue = value;
}

TEST(TreeSpeciesValues, ZeroSpansLengthsAndSpeedsAreTakenBackToUsableValues) {
    GraphNode set = ShippedParameters();
    for (const char* key : {"ageSpan", "branch.childSpacingSpan"})
        SetValue(set, std::string("trees.oak.") + key, ParameterType::Float2, vec4(0.0f));
    for (const char* key : {"branch.growthSpeed", "branch.maxLength", "lengthPerLeaf", "leaf.spacing",
                            "branch.widthToLength", "branch.maxSegmentLength", "leaf.maxIntersectionCount"})
        SetValue(set, std::string("trees.oak.") + key, ParameterType::Float, vec4(0.0f));
    // A span running backwards is no span either.
    SetValue(set, "trees.birch.ageSpan", ParameterType::Float2, vec4(20.0f, 12.0f, 0.0f, 0.0f));

    TreeTestWorld world;
    world.game().parameters.load(set);
    const TreeParameters& oak = world.species(EntityType::Oak);
    EXPECT_GE(oak.ageSpan.x, 1.0f);
    EXPECT_GE(oak.ageSpan.y, oak.ageSpan.x);
    EXPECT_GE(oak.branch.childSpacingSpan.x, 1.0f);
    for (const float value : {oak.branch.growthSpeed, oak.branch.maxLength, oak.lengthPerLeaf,
                              oak.leaf.spacing, oak.branch.widthToLength, oak.branch.maxSegmentLength})
        EXPECT_GT(value, 0.0f);
    EXPECT_GE(oak.leaf.maxIntersectionCount, 1.0f);
    EXPECT_LE(world.species(EntityType::Birch).ageSpan.x, world.species(EntityType::Birch).ageSpan.y);

    // Such an oak lives through a season like any other tree.
    world.flatGround(0.0f);
    world.plant(EntityType::Oak, vec2(0.0f));
    world.run(60 * 120);
    const Tree& tree = world.tree(EntityType::Oak, 0);
    EXPECT_TRUE(std::isfinite(tree.health));
    EXPECT_TRUE(std::isfinite(tree.stem().length));
    EXPECT_GT(tree.stem().length, 0.0f);
    EXPECT_GT(tree.maxAgeAtMaxLength, 0.0f);
    EXPECT_EQ(VerifyTreeInvariants(tree, TreeCheck::StructureAndBounds), "");
}

} // namespace
} // namespace Process::testing
