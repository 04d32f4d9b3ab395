/*
 * Checks how a parameter turns an input into its value from key frames, and how a graph finds or
 * creates parameters by name. The evaluation tests fill a parameter's lists, evaluate at one input
 * and read `numericValue`, which keeps its old content where no key frame applies. The graph test
 * is one sequence: later steps rely on the parameters that earlier getter calls added.
 */
#include "parameters/Graph.h"

#include <gtest/gtest.h>

using namespace Process;

namespace {

// Both handles are zero, so pieces between these keys are straight and expected values follow by
// linear interpolation.
KeyFrame Key(float x, float y) {
    return KeyFrame{vec2(x, y), vec2(0.0f), vec2(0.0f)};
}

} // namespace

TEST(Parameter, EvaluationWithoutKeyFramesChangesNothing) {
    Parameter p;
    p.numericValue = vec4(3, 0, 0, 0);
    p.keyFrames.resize(2);
    p.evaluateKeyFrames(0.7f);
    // With every list empty, evaluation leaves even the remembered input untouched.
    EXPECT_EQ(p.lastKeyFrameInput, 0.0f);
    EXPECT_EQ(p.numericValue, vec4(3, 0, 0, 0));

    // A Float reads only its first list: an empty first list keeps x even when a second list exists.
    p.keyFrames[1].curve = {Key(0, 9), Key(1, 9)};
    p.evaluateKeyFrames(0.7f);
    EXPECT_EQ(p.lastKeyFrameInput, 0.7f);
    EXPECT_EQ(p.numericValue.x, 3.0f);
}

TEST(Parameter, EvaluatesCurvesPathsAndGradientsByType) {
    Parameter curve;
    curve.keyFrames[0].curve = {Key(0, 0), Key(10, 20)};
    curve.evaluateKeyFrames(2.5f);
    // x is the input and y the value: 2.5 is a quarter of the way from 0 to 10, giving a quarter
    // of 20.
    EXPECT_FLOAT_EQ(curve.numericValue.x, 5.0f);

    Parameter path;
    path.type = ParameterType::Float2;
    path.maxValue = vec4(100.0f);
    path.keyFrames[0].curve = {Key(0, 0), Key(30, 40), Key(30, 100)};
    path.evaluateKeyFrames(0.0f);
    EXPECT_EQ(vec2(path.numericValue), vec2(0, 0));
    path.evaluateKeyFrames(1.0f);
    EXPECT_EQ(vec2(path.numericValue), vec2(30, 100));
    path.evaluateKeyFrames(0.5f); // half of 110 along: 5 past the first piece's 50
    EXPECT_NEAR(path.numericValue.x, 30.0f, 1e-3f);
    // The second piece rises from y 40 at constant x, so 5 along it is y 45.
    EXPECT_NEAR(path.numericValue.y, 45.0f, 1e-3f);

    Parameter split;
    split.type = ParameterType::Float2;
    split.keyFramesArePerComponent = true;
    split.numericValue = vec4(0, 7, 0, 0);
    split.keyFrames[0].curve = {Key(0, 1), Key(1, 3)};
    split.keyFrames.emplace_back(); // an empty list keeps its component
    split.evaluateKeyFrames(0.5f);
    EXPECT_EQ(vec2(split.numericValue), vec2(2, 7));

    Parameter colour;
    colour.type = ParameterType::Color4;
    colour.keyFrames[0].stops = {{vec4(0, 0, 0, 1), 0}, {vec4(1, 1, 1, 1), 1}};
    colour.evaluateKeyFrames(0.25f);
    EXPECT_EQ(colour.numericValue, vec4(0.25f, 0.25f, 0.25f, 1));

    Parameter text;
    text.type = ParameterType::String;
    text.numericValue = vec4(4);
    text.keyFrames[0].curve = {Key(0, 1)};
    text.evaluateKeyFrames(0.5f);
    EXPECT_EQ(text.numericValue, vec4(4));
}

TEST(Parameter, DocumentParametersAnswerGettersAndKeyFrameRequests) {
    Graph graph;
    EXPECT_EQ(graph.getFloat("gravity", 9.8f), 9.8f);
    EXPECT_TRUE(graph.parameters.empty());
    graph.createMissing = true;
    EXPECT_EQ(graph.getFloat2("wind", vec2(1, 2)), vec2(1, 2));
    // The first call stored its default, so this new one is ignored.
    EXPECT_EQ(graph.getFloat2("wind", vec2(5, 5)), vec2(1, 2));
    EXPECT_EQ(graph.getColor3("wind", vec3(0.5f)), vec3(0.5f)); // another type: a second parameter
    EXPECT_EQ(graph.parameters.size(), 2u);

    std::string error;
    EXPECT_TRUE(graph.keyFramesOfParameter("shape", error).empty());
    EXPECT_EQ(error, "Graph key frame parameter is missing: shape");
    error.clear();
    EXPECT_TRUE(graph.keyFramesOfParameter("wind", error).empty());
    EXPECT_EQ(error, "Graph parameter doesn't have any keyframes: wind");

    Parameter& wind = graph.parameters[0];
    wind.keyFrames[0].curve = {Key(0, 0), Key(1, 1)};
    error.clear();
    // The Color3 of the same name, added later, is not the one found.
    EXPECT_EQ(graph.keyFramesOfParameter("wind", error), wind.keyFrames[0].curve);
    // Success leaves the error string alone, hence the clearing before each request.
    EXPECT_EQ(error, "");
    wind.keyFramesArePerComponent = true;
    // Refused although the first list has keys.
    EXPECT_TRUE(graph.keyFramesOfParameter("wind", error).empty());
    EXPECT_EQ(error, "Graph parameter key frames are per component: wind");
}
