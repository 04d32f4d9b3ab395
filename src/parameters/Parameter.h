#pragma once
// A named, typed tunable of the parameter document, optionally with key frames: curves over an input,
// a 2D path, or a colour gradient.
#include "base/MathTypes.h"
#include "parameters/KeyFrame.h"
#include "parameters/Path.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Process {

// The names are the texts of the document; a name the reader does not know gives Unrecognized.
enum class ParameterType : int32_t {
    Float = 0,
    Float2 = 1,
    Float3 = 2,
    Float4 = 3,
    Color3 = 4,
    Color4 = 5,
    String = 6,
    File = 7,
    Enum = 8,
    Unrecognized = 9,
};

// Every type but String, File and Enum (the unknown type included) holds its value in numericValue.
bool IsNumericParameterType(ParameterType type);
// How many leading components of numericValue (and of the range) the type uses: 0 for the text types.
int ParameterComponentCount(ParameterType type);

struct EnumValue {
    std::vector<std::string> options;
    int32_t index = 0;

    bool operator==(const EnumValue&) const = default;
};

// One key-frame list of a parameter. Which half is used follows the parameter's type: curve key frames
// for Float and Float2, colour stops for Color3 and Color4.
struct KeyFrameList {
    std::vector<KeyFrame> curve;
    std::vector<ColorStop> stops;

    bool empty() const { return curve.empty() && stops.empty(); }
    bool operator==(const KeyFrameList&) const = default;
};

struct Parameter {
    std::string name; // compared exactly, byte for byte
    ParameterType type = ParameterType::Float;
    vec4 numericValue{0.0f}; // components beyond the type's count stay 0
    vec4 minValue{0.0f};     // editing range; only the path evaluation reads it
    vec4 maxValue{1.0f};
    std::string stringValue;
    EnumValue enumValue;
    std::vector<KeyFrameList> keyFrames = std::vector<KeyFrameList>(1);
    bool keyFramesArePerComponent = false; // a Float2's lists are one curve per component
    float lastKeyFrameInput = 0.0f;
    bool isConstant = false;
    bool isCode = false;
    bool pathYIsUp = false;
    float previewUnderPathAlpha = 0.0f;
    int32_t errorIndex = -1;
    int32_t errorLength = -1;
    std::vector<std::pair<std::string, int32_t>> symbols; // never stored in the document
    Path path; // cache used when a Float2's first list is evaluated as a path

    bool hasKeyFrameVectors() const;
    // Sets numericValue from the key frames at input; does nothing without key frames.
    void evaluateKeyFrames(float input);
    // Curve i at input, or component i of numericValue when list i is missing or empty.
    float evaluateComponent(float input, int i) const;
    // The first list as a path, at the fraction input of its length.
    vec2 evaluatePath(float input);

    // Equality of what the document holds: the components the type uses, not the path cache, the last
    // evaluation input or the symbols.
    bool sameContent(const Parameter& other) const;
};

// Writes the storage size of Parameter and of each member to standard output.
void PrintParameterLayout();

} // namespace Process
