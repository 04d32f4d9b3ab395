// The functions and constants every script sees, whatever host compiles it.
#include "base/ProcessReset.h"
#include "behavior/ScriptLanguage.h"
#include "parameters/Noise.h"

#include <cmath>
#include <cstdio>

namespace Process {

namespace {

using In = ScriptInstruction;

// Reads the first component of argument `i`, which is the whole of a scalar argument. There is no
// range test, so `i` has to be below the number of widths the overload is registered with.
float A(const In& in, int32_t i) {
    return in.argument(i)[0];
}

// Height at `x` of the cubic curve from (0, 0) to (1, 1) with control points (x1, y1) and (x2,
// y2). The curve runs by a parameter, so the `s` with curveX(s) = x is sought first, by up to
// eight Newton steps and then by halving, and curveY is taken there.
float Bezier(float x, float x1, float y1, float x2, float y2) {
    // The three coefficients of an axis add up to 1, which puts the curve's end at 1. With x1 =
    // 0.25 and x2 = 0.75, cx = 0.75, bx = 0.75 and ax = -0.5, and curveX(0.5) comes to 0.5.
    const float cx = 3.0f * x1, bx = 3.0f * (x2 - x1) - cx, ax = 1.0f - cx - bx;
    const float cy = 3.0f * y1, by = 3.0f * (y2 - y1) - cy, ay = 1.0f - cy - by;
    auto curveX = [&](float s) { return ((ax * s + bx) * s + cx) * s; };
    auto curveY = [&](float s) { return ((ay * s + by) * s + cy) * s; };
    float s = x;
    for (int i = 0; i < 8; ++i) {
        const float e = curveX(s) - x;
        if (std::fabs(e) < 0.0001f) return curveY(s);
        const float d = (3.0f * ax * s + 2.0f * bx) * s + cx;
        // On a nearly flat stretch e / d would be a huge jump, so the search goes over to halving.
        if (std::fabs(static_cast<double>(d)) < 1e-6) break;
        s = s - e / d;
    }
    // An `x` outside 0 to 1 that the Newton steps did not settle takes the curve's end value, as
    // the halving below looks between 0 and 1 alone.
    if (x < 0.0f) return curveY(0.0f);
    if (x > 1.0f) return curveY(1.0f);
    float low = 0.0f, high = 1.0f;
    s = x;
    // Each halving shrinks the span; a float span stops shrinking after a few dozen steps.
    for (int i = 0; i < 64 && low < high; ++i) {
        const float e = curveX(s);
        if (std::fabs(e - x) < 0.0001f) break;
        // The half is chosen as if curveX rose with `s`, which holds while x1 and x2 lie within 0
        // to 1.
        if (x > e)
            low = s;
        else
            high = s;
        s = (high - low) * 0.5f + low;
    }
    return curveY(s);
}

// Hue counts in turns: a full circle is 1 and is split into six sectors. Hue 0.5 with s = v = 1
// gives h6 = 3, so sector 3 with f = 0, p = 0 and q = 1, and the colour is (0, 1, 1).
void Hsv2Rgb(const float* hsv, float* rgb) {
    const float h = hsv[0], s = hsv[1], v = hsv[2];
    if (s == 0.0f || std::isnan(s)) {
        rgb[0] = rgb[1] = rgb[2] = v;
        return;
    }
    const float h6 = std::fmod(h, 1.0f) * 6.0f;
    // A hue that is not a number falls into the last sector instead of an undefined conversion.
    const int i = std::isfinite(h6) ? static_cast<int>(h6) : 5;
    const float f = h6 - static_cast<float>(i);
    const float p = v * (1.0f - s), q = v * (1.0f - s * f), u = v * (1.0f - s * (1.0f - f));
    float r, g, b;
    switch (i) {
    case 0:
        r = v, g = u, b = p;
        break;
    case 1:
        r = q, g = v, b = p;
        break;
    case 2:
        r = p, g = v, b = u;
        break;
    case 3:
        r = p, g = q, b = v;
        break;
    case 4:
        r = u, g = p, b = v;
        break;
    default:
        r = v, g = p, b = q;
        break;
    }
    rgb[0] = r, rgb[1] = g, rgb[2] = b;
}

float Floor(float x) {
    // A float this large has no fraction left, so it is its own floor.
    if (std::isnan(x) || std::fabs(x) >= 2147483648.0f) return x;
    return std::floor(x);
}

// `t` is not held to 0 to 1, so a value outside extrapolates. Mixing 2 and 6 at 0.25 gives 0.75 *
// 2 + 0.25 * 6 = 3.
template <int W> void Mix(In& in) {
    const float* a = in.argument(0);
    const float* b = in.argument(1);
    const float t = A(in, 2);
    for (int i = 0; i < W; ++i)
        in.value[i] = (1.0f - t) * a[i] + t * b[i];
}

template <int W> void MapVector(In& in) {
    float f = (A(in, 0) - A(in, 1)) / (A(in, 2) - A(in, 1));
    // fmin passes over a NaN, so equal input bounds with the input on them (0 / 0) end as f = 1
    // and give `hi`.
    f = std::fmax(std::fmin(f, 1.0f), 0.0f);
    const float* lo = in.argument(3);
    const float* hi = in.argument(4);
    for (int i = 0; i < W; ++i)
        in.value[i] = (1.0f - f) * lo[i] + f * hi[i];
}

template <int W> void Dot(In& in) {
    const float* a = in.argument(0);
    const float* b = in.argument(1);
    float sum = 0.0f;
    for (int i = 0; i < W; ++i)
        sum += a[i] * b[i];
    in.value[0] = sum;
}

template <int W> float SquaredLength(const float* a) {
    float sum = 0.0f;
    for (int i = 0; i < W; ++i)
        sum += a[i] * a[i];
    return sum;
}

template <int W> void Normalize(In& in) {
    const float* a = in.argument(0);
    const float scale = 1.0f / std::sqrt(SquaredLength<W>(a));
    for (int i = 0; i < W; ++i)
        in.value[i] = a[i] * scale;
}

template <int W> void Length(In& in) {
    in.value[0] = std::sqrt(SquaredLength<W>(in.argument(0)));
}

template <int W> void Distance(In& in) {
    const float* a = in.argument(0);
    const float* b = in.argument(1);
    float sum = 0.0f;
    for (int i = 0; i < W; ++i)
        sum += (b[i] - a[i]) * (b[i] - a[i]);
    in.value[0] = std::sqrt(sum);
}

// Leaves `in.value` untouched though it is registered with a result width of 1: a script that uses
// the result reads the zero the instruction was packed with.
template <int W> void Print(In& in) {
    const float* a = in.argument(0);
    for (int i = 0; i < W; ++i)
        std::printf(i + 1 < W ? "%f, " : "%f\n", static_cast<double>(a[i]));
}

// Copies the first N components of argument 0 and then the scalar arguments after it.
template <int N> void Splat(In& in) {
    for (int i = 0; i < N; ++i)
        in.value[i] = A(in, 0);
}
template <int N> void Prefix(In& in) {
    const float* a = in.argument(0);
    for (int i = 0; i < N; ++i)
        in.value[i] = a[i];
}
template <int Scalars> void Scalars_(In& in) {
    for (int i = 0; i < Scalars; ++i)
        in.value[i] = A(in, i);
}
// A vector of N components followed by one number, as in vec3(v, z), where N = 2 and z lands in
// value[2].
template <int N> void PrefixAndScalar(In& in) {
    const float* a = in.argument(0);
    for (int i = 0; i < N; ++i)
        in.value[i] = a[i];
    in.value[N] = A(in, 1);
}

// The parser tries the overloads of a name in the order they are added here and takes the first
// whose widths fit. The widths are also a contract: the functions read as many components as they
// promise without a test of their own.
ScriptFunctionTable BuildBuiltins() {
    ScriptFunctionTable table;
    auto add = [&](const char* name, ScriptFunction function, std::vector<int32_t> widths, int32_t result) {
        table[name].push_back(ScriptFunctionOverload{function, std::move(widths), result, nullptr});
    };
    constexpr double kTwoPi = 6.283185307179586;
    add(
        "sin", [](In& in) { in.value[0] = std::sin(A(in, 0)); }, {1}, 1);
    add(
        "abs", [](In& in) { in.value[0] = std::fabs(A(in, 0)); }, {1}, 1);
    // One period per unit of input, moved into 0 to 1: an input of 0.25 gives 1 and 0.75 gives 0.
    add(
        "nsin", [](In& in) { in.value[0] = (std::sin(static_cast<float>(A(in, 0) * kTwoPi)) + 1.0f) * 0.5f; },
        {1}, 1);
    add(
        "cos", [](In& in) { in.value[0] = std::cos(A(in, 0)); }, {1}, 1);
    add(
        "ncos", [](In& in) { in.value[0] = (std::cos(static_cast<float>(A(in, 0) * kTwoPi)) + 1.0f) * 0.5f; },
        {1}, 1);
    add(
        "pow", [](In& in) { in.value[0] = std::pow(A(in, 0), A(in, 1)); }, {1, 1}, 1);
    add(
        "atan", [](In& in) { in.value[0] = std::atan(A(in, 0)); }, {1}, 1);
    add(
        "asin", [](In& in) { in.value[0] = std::asin(A(in, 0)); }, {1}, 1);
    add(
        "ln", [](In& in) { in.value[0] = std::log(A(in, 0)); }, {1}, 1);
    add(
        "log10", [](In& in) { in.value[0] = std::log10(A(in, 0)); }, {1}, 1);
    add(
        "sqrt", [](In& in) { in.value[0] = std::sqrt(A(in, 0)); }, {1}, 1);
    add(
        "atan2", [](In& in) { in.value[0] = std::atan2(A(in, 0), A(in, 1)); }, {1, 1}, 1);
    add(
        "exp", [](In& in) { in.value[0] = std::exp(A(in, 0)); }, {1}, 1);
    add("mix", Mix<1>, {1, 1, 1}, 1);
    add("mix", Mix<2>, {2, 2, 1}, 2);
    add("mix", Mix<3>, {3, 3, 1}, 3);
    add("mix", Mix<4>, {4, 4, 1}, 4);
    add(
        "clamp",
        [](In& in) {
            const float x = A(in, 0), lo = A(in, 1), hi = A(in, 2);
            // The upper bound is applied last, so it wins when `lo` is above `hi`. A NaN `x` fails
            // both comparisons and comes out as NaN.
            const float raised = lo > x ? lo : x;
            in.value[0] = hi < raised ? hi : raised;
        },
        {1, 1, 1}, 1);
    // With a NaN on either side the comparison fails and argument 0 is returned; "max" does the
    // same.
    add(
        "min", [](In& in) { in.value[0] = A(in, 1) < A(in, 0) ? A(in, 1) : A(in, 0); }, {1, 1}, 1);
    add(
        "max", [](In& in) { in.value[0] = A(in, 0) < A(in, 1) ? A(in, 1) : A(in, 0); }, {1, 1}, 1);
    add(
        "map",
        [](In& in) {
            const float outLow = A(in, 3), outHigh = A(in, 4);
            const float v = (A(in, 0) - A(in, 1)) / (A(in, 2) - A(in, 1)) * (outHigh - outLow) + outLow;
            // The output ends may run downwards, so they are sorted before the clamp: map(5, 0,
            // 10, 1, 0) gives 0.5 * -1 + 1 = 0.5. A 0 / 0 quotient ends at the larger of the two
            // ends.
            in.value[0] = std::fmax(std::fmin(v, std::fmax(outLow, outHigh)), std::fmin(outLow, outHigh));
        },
        {1, 1, 1, 1, 1}, 1);
    add("map", MapVector<2>, {1, 1, 1, 2, 2}, 2);
    add("map", MapVector<3>, {1, 1, 1, 3, 3}, 3);
    add("map", MapVector<4>, {1, 1, 1, 4, 4}, 4);
    add(
        "floor", [](In& in) { in.value[0] = Floor(A(in, 0)); }, {1}, 1);
    // Zero counts as positive, so the result is never 0.
    add(
        "sign", [](In& in) { in.value[0] = A(in, 0) < 0.0f ? -1.0f : 1.0f; }, {1}, 1);
    add(
        "noise", [](In& in) { in.value[0] = (SimplexNoise1D(A(in, 0)) + 1.0f) * 0.5f; }, {1}, 1);
    add(
        "noise", [](In& in) { in.value[0] = (SimplexNoise2D(A(in, 0), A(in, 1)) + 1.0f) * 0.5f; }, {1, 1}, 1);
    add(
        "noise", [](In& in) { in.value[0] = (SimplexNoise3D(A(in, 0), A(in, 1), A(in, 2)) + 1.0f) * 0.5f; },
        {1, 1, 1}, 1);
    add(
        "bezier", [](In& in) { in.value[0] = Bezier(A(in, 0), A(in, 1), A(in, 2), A(in, 3), A(in, 4)); },
        {1, 1, 1, 1, 1}, 1);
    // One number shapes both ends alike: the control points are (a, 0) and (1 - a, 1). The
    // overload with three arguments takes a number for each end.
    add(
        "ease", [](In& in) { in.value[0] = Bezier(A(in, 0), A(in, 1), 0.0f, 1.0f - A(in, 1), 1.0f); }, {1, 1},
        1);
    add(
        "ease", [](In& in) { in.value[0] = Bezier(A(in, 0), A(in, 1), 0.0f, 1.0f - A(in, 2), 1.0f); },
        {1, 1, 1}, 1);
    // Both choices are worked out before the call, so this picks a value and does not skip any
    // work. A NaN condition picks the last argument.
    add(
        "fif", [](In& in) { in.value[0] = A(in, 0) > 0.5f ? A(in, 1) : A(in, 2); }, {1, 1, 1}, 1);
    // The argument count and widths tell these apart: one number is repeated into all components,
    // while a wider vector loses its tail.
    add("vec2", Scalars_<2>, {1, 1}, 2);
    add("vec2", Splat<2>, {1}, 2);
    add("vec2", Prefix<2>, {3}, 2);
    add("vec2", Prefix<2>, {4}, 2);
    add("vec3", Scalars_<3>, {1, 1, 1}, 3);
    add("vec3", Splat<3>, {1}, 3);
    add("vec3", PrefixAndScalar<2>, {2, 1}, 3);
    add("vec3", Prefix<3>, {4}, 3);
    add("vec4", Scalars_<4>, {1, 1, 1, 1}, 4);
    add("vec4", Splat<4>, {1}, 4);
    add("vec4", PrefixAndScalar<3>, {3, 1}, 4);
    add("dot", Dot<2>, {2, 2}, 1);
    add("dot", Dot<3>, {3, 3}, 1);
    add("dot", Dot<4>, {4, 4}, 1);
    add("normalize", Normalize<2>, {2}, 2);
    add("normalize", Normalize<3>, {3}, 3);
    add("normalize", Normalize<4>, {4}, 4);
    add(
        "cross",
        [](In& in) {
            const float* a = in.argument(0);
            const float* b = in.argument(1);
            // Right-handed: (1, 0, 0) and (0, 1, 0) give z = 1 * 1 - 0 * 0 = 1.
            const float x = a[1] * b[2] - a[2] * b[1], y = a[2] * b[0] - a[0] * b[2],
                        z = a[0] * b[1] - a[1] * b[0];
            in.value[0] = x, in.value[1] = y, in.value[2] = z;
        },
        {3, 3}, 3);
    add("distance", Distance<2>, {2, 2}, 1);
    add("distance", Distance<3>, {3, 3}, 1);
    add("length", Length<2>, {2}, 1);
    add("length", Length<3>, {3}, 1);
    add("print", Print<1>, {1}, 1);
    add("print", Print<2>, {2}, 1);
    add("print", Print<3>, {3}, 1);
    add("print", Print<4>, {4}, 1);
    add(
        "hsv2rgb", [](In& in) { Hsv2Rgb(in.argument(0), in.value); }, {3}, 3);
    add(
        "hsv2rgb",
        [](In& in) {
            const float* a = in.argument(0);
            Hsv2Rgb(a, in.value);
            in.value[3] = a[3];
        },
        {4}, 4);
    return table;
}

// Plain writable floats, because the script variables point at them: an assignment to `pi` in a
// script compiles to a store into this storage, and later runs of any script read the new value
// until a reset.
struct ConstantStorage {
    float pi = 3.14159265358979f;
    float e = 2.71828182845905f;
    float trueValue = 1.0f;
    float falseValue = 0.0f;
};

ConstantStorage& Constants() {
    static ConstantStorage storage;
    // The reset assigns over the storage in place, so the addresses held by the variable table and
    // by compiled programs stay good.
    WILDMERE_PROCESS_RESET("the script constants", [] { storage = ConstantStorage{}; });
    return storage;
}

} // namespace

const ScriptFunctionTable& ScriptBuiltinFunctions() {
    static const ScriptFunctionTable table = BuildBuiltins();
    return table;
}

ScriptVariableTable& ScriptConstants() {
    // A slot of -1 with a data pointer marks a value in host memory, unlike a program's local,
    // which has a slot and no pointer.
    static ScriptVariableTable table = [] {
        ConstantStorage& storage = Constants();
        ScriptVariableTable constants;
        constants["pi"] = ScriptVariable{&storage.pi, -1, 1};
        constants["e"] = ScriptVariable{&storage.e, -1, 1};
        constants["true"] = ScriptVariable{&storage.trueValue, -1, 1};
        constants["false"] = ScriptVariable{&storage.falseValue, -1, 1};
        return constants;
    }();
    return table;
}

void ResetScriptConstants() {
    Constants() = ConstantStorage{};
}

} // namespace Process
