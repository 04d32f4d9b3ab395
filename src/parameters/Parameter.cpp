/*
 * Turns a parameter's key frames into its current numeric value, compares parameters and prints
 * their storage sizes. evaluateKeyFrames drives the evaluation: the type picks a curve per
 * component, a path through the first list or a colour gradient, and the result overwrites
 * numericValue. A component without a curve of its own falls back to the value already held there.
 * The path route also keeps a segment cache inside the parameter, so it changes more than the
 * value.
 */
#include "parameters/Parameter.h"

#include <algorithm>
#include <cstdio>

namespace Process {

bool IsNumericParameterType(ParameterType type) {
    return type != ParameterType::String && type != ParameterType::File && type != ParameterType::Enum;
}

int ParameterComponentCount(ParameterType type) {
    switch (type) {
    case ParameterType::Float:
        return 1;
    case ParameterType::Float2:
        return 2;
    case ParameterType::Float3:
    case ParameterType::Color3:
        return 3;
    case ParameterType::String:
    case ParameterType::File:
    case ParameterType::Enum:
        return 0;
    // Float4, Color4 and the unknown type use the whole vector.
    default:
        return 4;
    }
}

// A fresh parameter already holds one empty list, so the number of lists tells nothing; one of
// them must hold a curve key or a stop.
bool Parameter::hasKeyFrameVectors() const {
    return std::any_of(keyFrames.begin(), keyFrames.end(),
                       [](const KeyFrameList& list) { return !list.empty(); });
}

float Parameter::evaluateComponent(float input, int i) const {
    if (i >= 0 && static_cast<size_t>(i) < keyFrames.size() && !keyFrames[i].curve.empty()) {
        return EvaluateKeyFrameCurve(keyFrames[i].curve, input);
    }
    if (i < 0 || i > 3) return 0.0f;
    return numericValue[i];
}

vec2 Parameter::evaluatePath(float input) {
    // Without any list the answer is zero; with an empty first list it is the present value.
    if (keyFrames.empty()) return vec2(0.0f);
    const std::vector<KeyFrame>& list = keyFrames[0].curve;
    const vec2 current(numericValue.x, numericValue.y);
    if (list.empty()) return current;
    // Scaled to the shorter side of the editing range: a range 10 wide and 2 high gives 0.00002.
    // It is set before the segments are checked and rebuilt.
    path._tolerance = std::min(maxValue.y - minValue.y, maxValue.x - minValue.x) * 0.00001f;
    if (path.segmentsAreOutdated(list)) path.rebuildSegments(list);
    if (path.getSegments().empty()) return current;
    // The list stands in for the path's own key frames, so the fraction query must not compare the
    // cache against them.
    return path.pointAtFraction(input, current, list);
}

void Parameter::evaluateKeyFrames(float input) {
    // Past this guard at least one list exists, so keyFrames[0] below is a valid access, though
    // that list's stops may still be empty.
    if (!hasKeyFrameVectors()) return;
    lastKeyFrameInput = input;
    switch (type) {
    case ParameterType::Float:
        numericValue.x = evaluateComponent(input, 0);
        break;
    case ParameterType::Float2:
        if (keyFramesArePerComponent) {
            numericValue.x = evaluateComponent(input, 0);
            // With only one list, y keeps its present value.
            numericValue.y = evaluateComponent(input, 1);
        } else {
            const vec2 p = evaluatePath(input);
            numericValue.x = p.x;
            numericValue.y = p.y;
        }
        break;
    case ParameterType::Color3:
    case ParameterType::Color4:
        numericValue = EvaluateGradientOr(keyFrames[0].stops, input, numericValue);
        break;
    default:
        break;
    }
}

bool Parameter::sameContent(const Parameter& o) const {
    if (name != o.name || type != o.type) return false;
    // Only the components in use count: two Floats that differ in y alone are equal here. A
    // not-a-number in a used component makes a parameter differ even from itself.
    for (int i = 0; i < ParameterComponentCount(type); ++i) {
        if (numericValue[i] != o.numericValue[i] || minValue[i] != o.minValue[i] ||
            maxValue[i] != o.maxValue[i]) {
            return false;
        }
    }
    return stringValue == o.stringValue && enumValue == o.enumValue && keyFrames == o.keyFrames &&
           keyFramesArePerComponent == o.keyFramesArePerComponent && isConstant == o.isConstant &&
           isCode == o.isCode && pathYIsUp == o.pathYIsUp &&
           previewUnderPathAlpha == o.previewUnderPathAlpha && errorIndex == o.errorIndex &&
           errorLength == o.errorLength;
}

void PrintParameterLayout() {
    std::printf("Parameter struct size: %lu\n", sizeof(Parameter));
#define PRINT_MEMBER_SIZE(member) std::printf("Parameter." #member " size: %lu\n", sizeof(Parameter::member))
    PRINT_MEMBER_SIZE(name);
    PRINT_MEMBER_SIZE(type);
    PRINT_MEMBER_SIZE(numericValue);
    PRINT_MEMBER_SIZE(minValue);
    PRINT_MEMBER_SIZE(maxValue);
    PRINT_MEMBER_SIZE(stringValue);
    PRINT_MEMBER_SIZE(enumValue);
    PRINT_MEMBER_SIZE(keyFrames);
    PRINT_MEMBER_SIZE(lastKeyFrameInput);
    PRINT_MEMBER_SIZE(previewUnderPathAlpha);
    PRINT_MEMBER_SIZE(isConstant);
    PRINT_MEMBER_SIZE(isCode);
    PRINT_MEMBER_SIZE(pathYIsUp);
    PRINT_MEMBER_SIZE(errorIndex);
    PRINT_MEMBER_SIZE(errorLength);
    PRINT_MEMBER_SIZE(symbols);
    PRINT_MEMBER_SIZE(path);
#undef PRINT_MEMBER_SIZE
}

} // namespace Process
