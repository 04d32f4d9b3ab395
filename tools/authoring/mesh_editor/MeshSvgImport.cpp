/*
 * Reads SVG text and turns it into a mesh of coloured triangles. ImportSvgText hands the text to
 * ReadSvgImage, which walks the tags in order, keeps a stack of the styles passed down to nested
 * elements, and turns drawing elements into lists of cubic Bézier points. Those points pass
 * through the element's transform when a path is committed, and through the view box placement
 * once all the tags are read. The importer then scales the drawing to kSvgImportWidth and makes a
 * triangle of paths with exactly three segments. Trouble in a part of the drawing becomes a
 * message and reading goes on where it can, while a returned error string ends the import.
 */
#include "MeshSvgImport.h"

#include "base/FormatEngine.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <utility>

namespace Process {

namespace {

constexpr float kSvgPi = 3.14159265358979f;
// The distance of a cubic's control points from its ends that draws a quarter of a circle.
constexpr float kSvgQuarterKappa = 0.5522847493f;

// ---------------------------------------------------------------------------------------------
// Tags and numbers

struct SvgTag {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    bool closing = false;     // </name>
    bool selfClosing = false; // <name ... />

    // The pointer leads into `attributes`, so it is good only while the tag lives and the list is
    // unchanged. A missing attribute gives null, which differs from one present with an empty
    // value.
    const std::string* attribute(std::string_view key) const {
        for (const auto& [k, v] : attributes) {
            if (k == key) return &v;
        }
        return nullptr;
    }
};

// One tag from `text` at `pos` (just after '<'); false when the tag does not end.
bool ReadSvgTag(std::string_view text, size_t& pos, SvgTag& tag) {
    auto skipSpace = [&] {
        while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
    };
    // The caller's tag is reset first, so nothing from an earlier tag can remain in it.
    tag = SvgTag{};
    if (pos < text.size() && text[pos] == '/') {
        tag.closing = true;
        ++pos;
    }
    const size_t nameStart = pos;
    while (pos < text.size() && !std::isspace(static_cast<unsigned char>(text[pos])) && text[pos] != '>' &&
           text[pos] != '/')
        ++pos;
    tag.name = std::string(text.substr(nameStart, pos - nameStart));
    const size_t colon = tag.name.find(':'); // "svg:polygon" in some editors' files
    if (colon != std::string::npos) tag.name = tag.name.substr(colon + 1);
    for (;;) {
        skipSpace();
        if (pos >= text.size()) return false;
        if (text[pos] == '>') {
            ++pos;
            return true;
        }
        // A slash outside a quoted value only sets the flag; the loop goes on until it meets the
        // '>' that ends the tag.
        if (text[pos] == '/') {
            tag.selfClosing = true;
            ++pos;
            continue;
        }
        const size_t keyStart = pos;
        while (pos < text.size() && text[pos] != '=' && text[pos] != '>' && text[pos] != '/' &&
               !std::isspace(static_cast<unsigned char>(text[pos])))
            ++pos;
        std::string key(text.substr(keyStart, pos - keyStart));
        skipSpace();
        std::string value;
        if (pos < text.size() && text[pos] == '=') {
            ++pos;
            skipSpace();
            if (pos >= text.size()) return false;
            const char quote = text[pos];
            if (quote != '"' && quote != '\'') return false;
            // The value runs to the same kind of quote that opened it, so a '>', a '/' or the
            // other quote inside it does not end the tag.
            const size_t end = text.find(quote, pos + 1);
            if (end == std::string_view::npos) return false;
            value = std::string(text.substr(pos + 1, end - pos - 1));
            pos = end + 1;
        }
        // The key is empty when the text stands at a bare '='. An attribute with a name but no '='
        // is accepted and keeps an empty value.
        if (key.empty()) return false;
        tag.attributes.emplace_back(std::move(key), std::move(value));
    }
}

// Numbers in a points list, path data or a transform: separators are spaces and commas, and a sign or a
// second decimal point starts a new number ("1-2", ".5.5").
class SvgNumberReader {
  public:
    // Only a view is held, so the text must outlive the reader. ReadSvgShapeElement keeps the
    // points list in a local string for this reason.
    explicit SvgNumberReader(std::string_view text) : _text(text) {}
    void skipSeparators() {
        while (_pos < _text.size() && (std::isspace(static_cast<unsigned char>(_text[_pos])) || _text[_pos] == ','))
            ++_pos;
    }
    bool atEnd() {
        skipSeparators();
        return _pos >= _text.size();
    }
    // Looks at one character only, so a lone "-" or "." passes here and number() may still fail on
    // it.
    bool atNumber() {
        skipSeparators();
        if (_pos >= _text.size()) return false;
        const char c = _text[_pos];
        return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.';
    }
    char peek() {
        skipSeparators();
        return _pos < _text.size() ? _text[_pos] : '\0';
    }
    // Does not skip separators itself. Callers go through peek(), atEnd() or atNumber() first,
    // which leave the position on the character they looked at.
    char take() { return _pos < _text.size() ? _text[_pos++] : '\0'; }
    std::string_view rest() const { return _text.substr(std::min(_pos, _text.size())); }
    // Collects the characters of one number into a terminated buffer, because strtof needs an end
    // mark that a view does not have. "1.5.5" gives 1.5, then stops at the second point and gives
    // .5 on the next call. Without a digit it returns nullopt and stays in front of the offending
    // text.
    std::optional<float> number() {
        skipSeparators();
        size_t p = _pos;
        std::string buffer;
        if (p < _text.size() && (_text[p] == '-' || _text[p] == '+')) buffer += _text[p++];
        bool digits = false;
        bool dot = false;
        while (p < _text.size()) {
            const char c = _text[p];
            if (std::isdigit(static_cast<unsigned char>(c))) {
                digits = true;
            } else if (c == '.' && !dot) {
                dot = true;
            } else {
                break;
            }
            buffer += c;
            ++p;
        }
        if (!digits) return std::nullopt;
        // The exponent counts only when a digit follows it. In "2em" no digit comes after the 'e',
        // so the number is 2 and "em" is left for rest() to hand back as the unit.
        if (p < _text.size() && (_text[p] == 'e' || _text[p] == 'E')) {
            size_t q = p + 1;
            std::string exponent = "e";
            if (q < _text.size() && (_text[q] == '-' || _text[q] == '+')) exponent += _text[q++];
            const size_t digitsStart = q;
            while (q < _text.size() && std::isdigit(static_cast<unsigned char>(_text[q]))) exponent += _text[q++];
            if (q > digitsStart) {
                buffer += exponent;
                p = q;
            }
        }
        _pos = p;
        const float value = std::strtof(buffer.c_str(), nullptr);
        // A number too large for a float, such as 1e99, comes out of strtof as infinity and is
        // refused here, so callers only receive finite values.
        if (!std::isfinite(value)) return std::nullopt;
        return value;
    }
    // An arc's flag: a single 0 or 1, which may stand right against the next number ("a5 5 0 0110 0").
    std::optional<bool> flag() {
        skipSeparators();
        if (_pos >= _text.size() || (_text[_pos] != '0' && _text[_pos] != '1')) return std::nullopt;
        return _text[_pos++] == '1';
    }

  private:
    std::string_view _text;
    size_t _pos = 0;
};

// Keywords, units and transform names are compared after passing through here, so the literals
// they are compared with must be written in lower case.
std::string LowerTrimmedSvgText(std::string_view s) {
    size_t a = 0;
    size_t b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    std::string out(s.substr(a, b - a));
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A length in pixels at 96 dots per inch: a plain number or one in px, pt, pc, mm, cm or in. Percentages
// and font-relative units have nothing here to be relative to.
std::optional<float> ParseSvgLength(const std::string* text) {
    // A null pointer is accepted so that the result of SvgTag::attribute can be passed straight
    // in; a missing attribute then reads like an unreadable one.
    if (!text) return std::nullopt;
    const std::string s = LowerTrimmedSvgText(*text);
    SvgNumberReader numbers(s);
    const std::optional<float> v = numbers.number();
    if (!v) return std::nullopt;
    const std::string unit = LowerTrimmedSvgText(numbers.rest());
    // The factors follow from 96 pixels to the inch, with 72 points, 6 picas or 25.4 millimetres
    // in an inch. "10mm" becomes 10 * 96 / 25.4, about 37.8 pixels. The empty name stands for a
    // plain number.
    static const std::pair<const char*, float> kUnits[] = {
        {"", 1.0f},    {"px", 1.0f},          {"pt", 96.0f / 72.0f},
        {"pc", 16.0f}, {"mm", 96.0f / 25.4f}, {"cm", 96.0f / 2.54f},
        {"in", 96.0f}};
    for (const auto& [name, factor] : kUnits) {
        if (unit == name) {
            const float pixels = *v * factor;
            return std::isfinite(pixels) ? std::optional<float>(pixels) : std::nullopt;
        }
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Transforms: x' = a x + c y + e, y' = b x + d y + f

struct SvgMatrix {
    // The defaults make the identity, which leaves points where they are. The order a to f is also
    // the order of the six numbers in an SVG matrix().
    float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    vec2 apply(vec2 p) const { return vec2(a * p.x + c * p.y + e, b * p.x + d * p.y + f); }
    // This transform applied after `inner`.
    SvgMatrix operator*(const SvgMatrix& inner) const {
        // The initialiser lists the result column by column, a and b, c and d, then e and f. A
        // translation by 10 times a scale of 2 gives a = 2 and e = 10, so x = 3 goes to 16: scaled
        // first, then moved.
        return SvgMatrix{a * inner.a + c * inner.b,     b * inner.a + d * inner.b,
                         a * inner.c + c * inner.d,     b * inner.c + d * inner.d,
                         a * inner.e + c * inner.f + e, b * inner.e + d * inner.f + f};
    }
};

// A transform list ("translate(10 20) rotate(30)"), the functions applied right to left as SVG has it;
// nullopt when any part cannot be read.
std::optional<SvgMatrix> ParseSvgTransform(std::string_view text) {
    // Starts as the identity, so an empty or blank list is a valid transform that changes nothing.
    SvgMatrix result;
    size_t pos = 0;
    for (;;) {
        while (pos < text.size() && (std::isspace(static_cast<unsigned char>(text[pos])) || text[pos] == ','))
            ++pos;
        if (pos >= text.size()) return result;
        const size_t open = text.find('(', pos);
        // When no '(' is found, `open` is npos and is passed on as `close`, so the one test below
        // covers both missing brackets.
        const size_t close = open == std::string_view::npos ? open : text.find(')', open);
        if (close == std::string_view::npos) return std::nullopt;
        const std::string name = LowerTrimmedSvgText(text.substr(pos, open - pos));
        SvgNumberReader numbers(text.substr(open + 1, close - open - 1));
        std::vector<float> v;
        while (!numbers.atEnd()) {
            const std::optional<float> n = numbers.number();
            if (!n) return std::nullopt;
            v.push_back(*n);
        }
        SvgMatrix m;
        // Worked out before the name is known, and used only by rotate and the two skews. The
        // check for an empty list keeps v[0] from being read when there are no arguments.
        const float radians = v.empty() ? 0.0f : v[0] * kSvgPi / 180.0f;
        // Each function must have an argument count it knows. One wrong count or unknown name
        // rejects the whole list, not just that function.
        if (name == "matrix" && v.size() == 6) {
            m = SvgMatrix{v[0], v[1], v[2], v[3], v[4], v[5]};
        } else if (name == "translate" && (v.size() == 1 || v.size() == 2)) {
            m.e = v[0];
            m.f = v.size() == 2 ? v[1] : 0.0f;
        } else if (name == "scale" && (v.size() == 1 || v.size() == 2)) {
            m.a = v[0];
            // A single factor scales both axes, so scale(2) sets a and d to 2, while translate
            // with one number moves along x only.
            m.d = v.size() == 2 ? v[1] : v[0];
        } else if (name == "rotate" && (v.size() == 1 || v.size() == 3)) {
            const SvgMatrix turn{
                std::cos(radians), std::sin(radians), -std::sin(radians), std::cos(radians), 0, 0};
            if (v.size() == 3) {
                // Moves the centre to the origin, turns, and moves it back, read from right to
                // left. With rotate(90 5 5) the point (6, 5) becomes (1, 0), turns to (0, 1) and
                // ends at (5, 6).
                m = SvgMatrix{1, 0, 0, 1, v[1], v[2]} * turn * SvgMatrix{1, 0, 0, 1, -v[1], -v[2]};
            } else {
                m = turn;
            }
        } else if (name == "skewx" && v.size() == 1) {
            m.c = std::tan(radians);
        } else if (name == "skewy" && v.size() == 1) {
            m.b = std::tan(radians);
        } else {
            return std::nullopt;
        }
        // Multiplying on the right makes the function written last act first on a point.
        result = result * m;
        pos = close + 1;
    }
}

// ---------------------------------------------------------------------------------------------
// Paint and style

// A colour as red in the lowest byte, then green and blue; nullopt for anything not understood.
std::optional<uint32_t> ParseSvgColor(const std::string& s) {
    // Only lower-case letters are known as digits, so the text must already be in lower case;
    // ApplySvgStyle sees to that.
    auto hexDigit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    auto pack = [](int r, int g, int b) {
        return static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(b) << 16);
    };
    if (!s.empty() && s[0] == '#') {
        std::vector<int> d;
        for (size_t i = 1; i < s.size(); ++i) {
            d.push_back(hexDigit(s[i]));
            if (d.back() < 0) return std::nullopt;
        }
        // In the short form each digit stands for itself doubled, which is a multiplication by 17:
        // "#f80" gives 15 * 17 = 255, 8 * 17 = 136 and 0.
        if (d.size() == 3) return pack(d[0] * 17, d[1] * 17, d[2] * 17);
        if (d.size() == 6) return pack(d[0] * 16 + d[1], d[2] * 16 + d[3], d[4] * 16 + d[5]);
        return std::nullopt;
    }
    // The prefix match guarantees the text is not empty before back() is called. The substr below
    // drops the four characters of "rgb(" and the closing bracket.
    if (s.rfind("rgb(", 0) == 0 && s.back() == ')') {
        SvgNumberReader numbers(std::string_view(s).substr(4, s.size() - 5));
        int channels[3] = {0, 0, 0};
        for (int& channel : channels) {
            const std::optional<float> v = numbers.number();
            if (!v) return std::nullopt;
            float value = *v;
            if (numbers.peek() == '%') {
                numbers.take();
                value = value * 255.0f / 100.0f;
            }
            // Clamping comes before rounding, so the channel stays within 0 to 255. 50% is 127.5
            // and rounds to 128; the top value 255.5 is cut back to 255.
            channel = static_cast<int>(std::clamp(value, 0.0f, 255.0f) + 0.5f);
        }
        // Anything left after three channels, such as an alpha value, makes the whole colour
        // unreadable.
        if (!numbers.atEnd()) return std::nullopt;
        return pack(channels[0], channels[1], channels[2]);
    }
    // The table holds the usual red-first hex form, so a match must be repacked with red in the
    // lowest byte: orange, 0xffa500, is returned as 0x00a5ff.
    static const std::pair<const char*, uint32_t> kNames[] = {
        {"black", 0x000000},     {"white", 0xffffff},       {"red", 0xff0000},         {"green", 0x008000},
        {"lime", 0x00ff00},      {"blue", 0x0000ff},        {"yellow", 0xffff00},      {"cyan", 0x00ffff},
        {"aqua", 0x00ffff},      {"magenta", 0xff00ff},     {"fuchsia", 0xff00ff},     {"gray", 0x808080},
        {"grey", 0x808080},      {"darkgray", 0xa9a9a9},    {"lightgray", 0xd3d3d3},   {"brown", 0xa52a2a},
        {"orange", 0xffa500},    {"olive", 0x808000},       {"navy", 0x000080},        {"maroon", 0x800000},
        {"teal", 0x008080},      {"purple", 0x800080},      {"tan", 0xd2b48c},         {"silver", 0xc0c0c0},
        {"pink", 0xffc0cb},      {"gold", 0xffd700},        {"beige", 0xf5f5dc},       {"khaki", 0xf0e68c},
        {"sienna", 0xa0522d},    {"chocolate", 0xd2691e},   {"peru", 0xcd853f},        {"wheat", 0xf5deb3},
        {"ivory", 0xfffff0},     {"salmon", 0xfa8072},      {"coral", 0xff7f50},       {"crimson", 0xdc143c},
        {"darkgreen", 0x006400}, {"forestgreen", 0x228b22}, {"saddlebrown", 0x8b4513}, {"darkred", 0x8b0000},
        {"skyblue", 0x87ceeb},   {"steelblue", 0x4682b4},   {"indigo", 0x4b0082},      {"violet", 0xee82ee}};
    for (const auto& [name, rgb] : kNames) {
        if (s == name) return pack((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255);
    }
    return std::nullopt;
}

// The value of `key` in a style attribute ("fill:#fff; opacity:0.5"), or of the attribute itself;
// the style wins, as it does in a browser.
std::optional<std::string> SvgProperty(const SvgTag& tag, std::string_view key) {
    // Property names in the style are lowered and trimmed before the comparison, so `key` must be
    // given in lower case. The value comes back as written, spaces included, and callers trim it
    // or skip the spaces.
    if (const std::string* style = tag.attribute("style")) {
        size_t start = 0;
        while (start < style->size()) {
            size_t end = style->find(';', start);
            if (end == std::string::npos) end = style->size();
            const std::string_view item = std::string_view(*style).substr(start, end - start);
            const size_t colon = item.find(':');
            if (colon != std::string_view::npos && LowerTrimmedSvgText(item.substr(0, colon)) == key)
                return std::string(item.substr(colon + 1));
            start = end + 1;
        }
    }
    if (const std::string* value = tag.attribute(key)) return *value;
    return std::nullopt;
}

// Unreadable text counts as fully opaque rather than making the shape vanish. "50%" gives 0.5, and
// the result is held between 0 and 1.
float ParseSvgOpacity(const std::string& text) {
    SvgNumberReader numbers(text);
    const std::optional<float> v = numbers.number();
    if (!v) return 1.0f;
    float value = *v;
    if (numbers.peek() == '%') value /= 100.0f;
    return std::clamp(value, 0.0f, 1.0f);
}

// What a shape takes from the groups around it.
struct SvgStyle {
    uint32_t fillRgb = 0; // black unless said otherwise
    // Kept apart from the colour because black is also 0 in fillRgb.
    bool fillNone = false;
    // An element's own value replaces the inherited one, unlike `opacity` below.
    float fillOpacity = 1.0f;
    // The product of the opacities on the way down, so a shape at 0.5 in a group at 0.5 ends at
    // 0.25.
    float opacity = 1.0f;
    SvgMatrix transform;  // from the element's own space to the drawing's
    bool skipped = false; // inside an element we do not draw (defs, a title, …)
};

// Takes the parent's style by value and returns it with the element's own properties laid over it,
// so the copy on the stack stays as it was for the siblings. The transform is left to
// ReadSvgImage.
SvgStyle ApplySvgStyle(SvgStyle style, const SvgTag& tag, std::vector<std::string>& notes) {
    if (const std::optional<std::string> fill = SvgProperty(tag, "fill")) {
        const std::string s = LowerTrimmedSvgText(*fill);
        if (s == "none" || s == "transparent") {
            // "inherit" and an empty value fall past this branch, which leaves the parent's fill
            // in force.
            style.fillNone = true;
        } else if (s != "inherit" && !s.empty()) {
            // A gradient or pattern ("url(#g)") is drawn in the colour given after it, if any.
            std::string colour = s;
            // For "url(#g) red" the text after the bracket is trimmed to "red" and used. With
            // nothing after it the colour is empty, which ParseSvgColor refuses, so the shape
            // turns black and a note is made.
            if (s.rfind("url(", 0) == 0) {
                const size_t close = s.find(')');
                colour = close == std::string::npos
                             ? std::string()
                             : LowerTrimmedSvgText(std::string_view(s).substr(close + 1));
            }
            const std::optional<uint32_t> rgb = ParseSvgColor(colour);
            // Cleared even for an unreadable colour, so a child that names a fill is painted
            // although its group has "none".
            style.fillNone = false;
            style.fillRgb = rgb.value_or(0);
            if (!rgb)
                notes.push_back(
                    fmt::format("<{}>: fill \"{}\" not understood, black is used", tag.name, *fill));
        }
    }
    if (const std::optional<std::string> o = SvgProperty(tag, "fill-opacity"))
        style.fillOpacity = ParseSvgOpacity(*o);
    if (const std::optional<std::string> o = SvgProperty(tag, "opacity")) style.opacity *= ParseSvgOpacity(*o);
    return style;
}

// Packs red, green, blue and alpha from the lowest byte up. An unfilled shape gets 0, black with
// alpha 0, but its paths are still read. Alpha is cut, not rounded: 0.5 * 255 gives 127.
uint32_t SvgShapeColor(const SvgStyle& style) {
    if (style.fillNone) return 0;
    const auto alpha = static_cast<uint32_t>(style.fillOpacity * style.opacity * 255.0f);
    return style.fillRgb | (std::min(alpha, 255u) << 24);
}

// ---------------------------------------------------------------------------------------------
// Paths as cubic Bézier segments

class SvgPathBuilder {
  public:
    // Points are gathered in the element's own space and the transform is applied only in
    // commit(), so radii and control points can be worked out in the units of the file.
    explicit SvgPathBuilder(const SvgMatrix& transform) : _transform(transform) {}

    bool started() const { return !_points.empty(); }
    vec2 start() const { return _points.empty() ? vec2(0.0f) : _points.front(); }

    void moveTo(vec2 p) {
        if (_points.empty())
            _points.push_back(p);
        else
            _points.back() = p;
    }
    // Reads the last point, so a moveTo must have come first. A line is stored as a cubic with its
    // control points at the thirds, for example (3, 0) and (6, 0) between (0, 0) and (9, 0), which
    // lets lines and curves share one layout.
    void lineTo(vec2 p) {
        const vec2 from = _points.back();
        const vec2 d = p - from;
        _points.push_back(from + d / 3.0f);
        _points.push_back(p - d / 3.0f);
        _points.push_back(p);
    }
    void cubicTo(vec2 c1, vec2 c2, vec2 p) {
        _points.push_back(c1);
        _points.push_back(c2);
        _points.push_back(p);
    }
    // Raises the quadratic to a cubic that draws exactly the same curve, by putting both control
    // points two thirds of the way towards the single one. From (0, 0) by (3, 6) to (6, 0) they
    // are (2, 4) and (4, 4).
    void quadTo(vec2 control, vec2 p) {
        const vec2 from = _points.back();
        cubicTo(from + 2.0f / 3.0f * (control - from), p + 2.0f / 3.0f * (control - p), p);
    }
    // An elliptical arc to `p`, as the SVG path data gives it, in one cubic for each quarter turn it
    // sweeps (or part of one). A degenerate arc (no radius, or ending where it starts) is a line.
    void arcTo(vec2 radii, float rotationDegrees, bool largeArc, bool sweep, vec2 p) {
        const vec2 from = _points.back();
        float rx = std::fabs(radii.x), ry = std::fabs(radii.y);
        const vec2 half = (from - p) * 0.5f;
        if (glm::length(from - p) < 1e-6f || rx < 1e-6f || ry < 1e-6f) {
            lineTo(p);
            return;
        }
        const float rotation = rotationDegrees * kSvgPi / 180.0f;
        const float cr = std::cos(rotation), sr = std::sin(rotation);
        // Half the chord, turned back by the ellipse's rotation. In this frame the axes of the
        // ellipse lie along x and y, which the equations for the centre depend on.
        const float x1 = cr * half.x + sr * half.y;
        const float y1 = -sr * half.x + cr * half.y;
        // Above 1 the ellipse cannot touch both ends. With radii of 5 and ends 20 apart, x1 is 10
        // and reach is 4, so both radii are multiplied by 2 and become 10.
        const float reach = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
        if (reach > 1.0f) { // radii too small to span the ends grow until they just do
            rx *= std::sqrt(reach);
            ry *= std::sqrt(reach);
        }
        float above = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
        const float below = rx * rx * y1 * y1 + ry * ry * x1 * x1;
        // Radii that were just grown make this difference zero in theory, and rounding can push it
        // slightly below; the square root would then be NaN.
        above = std::max(above, 0.0f);
        float s = below > 0.0f ? std::sqrt(above / below) : 0.0f;
        // Two ellipses of this size pass through both ends, with centres on opposite sides of the
        // chord. The two flags together choose which one is used.
        if (largeArc == sweep) s = -s;
        const float cx1 = s * rx * y1 / ry;
        const float cy1 = s * -ry * x1 / rx;
        const vec2 centre = (from + p) * 0.5f + vec2(cr * cx1 - sr * cy1, sr * cx1 + cr * cy1);
        // The angle from u to v with its sign taken from the cross product, between minus and plus
        // half a turn. The clamp is needed because rounding may carry the cosine past 1, where
        // acos gives NaN.
        auto angleBetween = [](vec2 u, vec2 v) {
            const float r = std::clamp(glm::dot(u, v) / (glm::length(u) * glm::length(v)), -1.0f, 1.0f);
            return (u.x * v.y < u.y * v.x ? -1.0f : 1.0f) * std::acos(r);
        };
        // The directions from the centre to the start and the end, divided by the radii so that
        // they lie on a unit circle.
        const vec2 u((x1 - cx1) / rx, (y1 - cy1) / ry);
        const vec2 v((-x1 - cx1) / rx, (-y1 - cy1) / ry);
        const float a1 = angleBetween(vec2(1.0f, 0.0f), u);
        float sweepAngle = angleBetween(u, v);
        // The signed angle takes the short way round, so a full turn is added or taken away when
        // that goes against the sweep flag. 90 degrees with the flag off becomes -270.
        if (!sweep && sweepAngle > 0.0f)
            sweepAngle -= 2.0f * kSvgPi;
        else if (sweep && sweepAngle < 0.0f)
            sweepAngle += 2.0f * kSvgPi;
        // Cuts the arc so that no piece is longer than about a quarter turn: 100 degrees gives
        // int(1.11 + 1) = 2. The added 1 also keeps the count from being zero, which the next line
        // divides by.
        const int pieces = static_cast<int>(std::fabs(sweepAngle) / (kSvgPi * 0.5f) + 1.0f);
        float halfPiece = sweepAngle / static_cast<float>(pieces) / 2.0f;
        // Uses (1 - cos h) / sin h, which equals tan(h / 2). For a very small angle that would be
        // close to 0 / 0, so h / 2 stands in for it. A piece of 90 degrees gives 4/3 * tan(22.5°)
        // = 0.5523, the value of kSvgQuarterKappa.
        halfPiece = std::fabs(halfPiece) < 1e-3f ? halfPiece * 0.5f
                                                 : (1.0f - std::cos(halfPiece)) / std::sin(halfPiece);
        float kappa = std::fabs(4.0f / 3.0f * halfPiece);
        // The sign follows the direction of the sweep, so the tangents point the way the arc is
        // drawn.
        if (sweepAngle < 0.0f) kappa = -kappa;
        auto onEllipse = [&](vec2 local) {
            return centre + vec2(cr * local.x - sr * local.y, sr * local.x + cr * local.y);
        };
        // Turns a direction without adding the centre, since a tangent is an offset and not a
        // position.
        auto alongEllipse = [&](vec2 local) {
            return vec2(cr * local.x - sr * local.y, sr * local.x + cr * local.y);
        };
        vec2 previous = from, previousTangent(0.0f);
        // Round 0 only records the start point and its tangent; every later round adds one cubic
        // from the previous point to this one.
        for (int i = 0; i <= pieces; ++i) {
            const float a = a1 + sweepAngle * static_cast<float>(i) / static_cast<float>(pieces);
            const float dx = std::cos(a), dy = std::sin(a);
            // The last piece ends exactly where the path data says, so shared corners meet.
            const vec2 point = i == pieces ? p : onEllipse(vec2(dx * rx, dy * ry));
            const vec2 tangent = alongEllipse(vec2(-dy * rx * kappa, dx * ry * kappa));
            if (i > 0) cubicTo(previous + previousTangent, point - tangent, point);
            previous = point;
            previousTangent = tangent;
        }
    }
    // Ends the current path: closing it adds a line back to its start. A path of less than one segment
    // is dropped; the rest go to `paths` in drawing space.
    void commit(bool closed, std::vector<std::vector<vec2>>& paths, std::vector<std::string>& notes) {
        // Four points are the start and one whole segment. A lone start point, such as the one
        // left after a 'Z' that ends the data, is dropped without a note.
        if (_points.size() >= 4) {
            // The line is added even when the path already ends at its start. Three corners give 7
            // points and 10 once closed, but a path that also draws its own way back to the start
            // comes to 13, and ImportSvgText makes no triangle of that.
            if (closed) lineTo(_points.front());
            std::vector<vec2> path;
            bool finite = true;
            for (const vec2& q : _points) {
                // Transforming the control points is enough to transform the curve, because the
                // map is affine. One point that overflows drops the whole path, since a path with
                // a missing point would lose its grouping in threes.
                path.push_back(_transform.apply(q));
                finite = finite && std::isfinite(path.back().x) && std::isfinite(path.back().y);
            }
            if (finite)
                paths.push_back(std::move(path));
            else
                notes.push_back("a path with a point out of range left out");
        }
        // Cleared whether or not the path was kept, so started() is false until the next moveTo.
        _points.clear();
    }

  private:
    SvgMatrix _transform;
    // One start point followed by three points for each segment, two controls and an end, so the
    // size is 3n + 1. ImportSvgText steps through paths on the strength of this layout.
    std::vector<vec2> _points;
};

// The paths of a path element's data. Reading stops at the first thing it cannot read, keeping what came
// before, as a browser draws it.
void ReadSvgPathData(std::string_view data, SvgPathBuilder& builder, std::vector<std::vector<vec2>>& paths,
                     std::vector<std::string>& notes) {
    SvgNumberReader r(data);
    vec2 current(0.0f);
    // Held as absolute positions, and meaningful only while `previous` is a command of the same
    // family.
    vec2 lastCubicControl(0.0f), lastQuadControl(0.0f);
    // Stays in force until another letter is read, so "L1 1 2 2" draws two lines.
    char command = '\0';
    char previous = '\0';
    // `current` moves only after a whole segment has been read, so all the points of a relative
    // curve are measured from the point where it starts.
    auto pointArgument = [&](bool relative) -> std::optional<vec2> {
        const std::optional<float> x = r.number();
        const std::optional<float> y = x ? r.number() : std::nullopt;
        if (!x || !y) return std::nullopt;
        return vec2(*x, *y) + (relative ? current : vec2(0.0f));
    };
    while (!r.atEnd()) {
        if (!r.atNumber()) {
            command = r.take();
            if (std::string_view("MmLlHhVvCcSsQqTtAaZz").find(command) == std::string_view::npos) {
                notes.push_back(
                    fmt::format("path data: an unknown command '{}', the rest is left out", command));
                break;
            }
            if (command == 'Z' || command == 'z') {
                if (builder.started()) {
                    // Closing brings the pen back to the start of the path. The path is begun
                    // again there because a drawing command may follow 'Z' without a move;
                    // commit() has just emptied the builder and lineTo needs a point to start
                    // from.
                    current = builder.start();
                    builder.commit(true, paths, notes);
                    builder.moveTo(current);
                }
                previous = command;
                continue;
            }
        } else if (command == '\0' || command == 'Z' || command == 'z') {
            notes.push_back("path data: numbers without a command, the rest is left out");
            break;
        }
        const bool relative = std::islower(static_cast<unsigned char>(command)) != 0;
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(command)));
        // The builder reads its last point without checking for one, so a drawing command must not
        // get past here before a move.
        if (upper != 'M' && !builder.started()) {
            notes.push_back("path data that does not start with a move, left out");
            break;
        }
        bool read = true;
        switch (upper) {
        case 'M':
            if (const auto p = pointArgument(relative)) {
                // The new point is read first and only then is the path before it ended, left
                // open. A relative move is measured from the old `current`, which is (0, 0) at the
                // very start.
                builder.commit(false, paths, notes);
                builder.moveTo(*p);
                current = *p;
                command = relative ? 'l' : 'L'; // numbers after a move are lines
            } else {
                read = false;
            }
            break;
        case 'L':
            if (const auto p = pointArgument(relative)) {
                builder.lineTo(*p);
                current = *p;
            } else {
                read = false;
            }
            break;
        case 'H':
        case 'V':
            if (const std::optional<float> v = r.number()) {
                vec2 p = current;
                // A reference into the copy `p`, so the other coordinate keeps its current value.
                float& axis = upper == 'H' ? p.x : p.y;
                axis = (relative ? axis : 0.0f) + *v;
                builder.lineTo(p);
                current = p;
            } else {
                read = false;
            }
            break;
        case 'C':
        case 'S': {
            // A smooth cubic's first control point is the last cubic's second, mirrored about the point.
            const bool follows = std::string_view("CcSs").find(previous) != std::string_view::npos;
            // Mirroring is 2 * current - control: with the pen at (3, 3) and the last control at
            // (2, 1) the new one is (4, 5). After a command of another family the current point
            // itself is used.
            const std::optional<vec2> c1 =
                upper == 'C' ? pointArgument(relative)
                             : std::optional<vec2>(follows ? 2.0f * current - lastCubicControl : current);
            const auto c2 = c1 ? pointArgument(relative) : std::nullopt;
            const auto p = c2 ? pointArgument(relative) : std::nullopt;
            if (!p) {
                read = false;
                break;
            }
            builder.cubicTo(*c1, *c2, *p);
            lastCubicControl = *c2;
            current = *p;
            break;
        }
        case 'Q':
        case 'T': {
            const bool follows = std::string_view("QqTt").find(previous) != std::string_view::npos;
            const std::optional<vec2> control =
                upper == 'Q' ? pointArgument(relative)
                             : std::optional<vec2>(follows ? 2.0f * current - lastQuadControl : current);
            const auto p = control ? pointArgument(relative) : std::nullopt;
            if (!p) {
                read = false;
                break;
            }
            builder.quadTo(*control, *p);
            // For 'T' this is the mirrored point, so a run of them goes on mirroring from one to
            // the next.
            lastQuadControl = *control;
            current = *p;
            break;
        }
        case 'A': {
            // Each value is read only if the one before it was, so a single test of `p` covers all
            // seven. The flags need their own reader, since number() would take "01" as one
            // number.
            const std::optional<float> rx = r.number();
            const std::optional<float> ry = rx ? r.number() : std::nullopt;
            const std::optional<float> rotation = ry ? r.number() : std::nullopt;
            const std::optional<bool> large = rotation ? r.flag() : std::nullopt;
            const std::optional<bool> sweep = large ? r.flag() : std::nullopt;
            const auto p = sweep ? pointArgument(relative) : std::nullopt;
            if (!p) {
                read = false;
                break;
            }
            builder.arcTo(vec2(*rx, *ry), *rotation, *large, *sweep, *p);
            current = *p;
            break;
        }
        default:
            read = false;
            break;
        }
        // Nothing of the incomplete segment has reached the builder at this point, so what is
        // drawn ends with the last whole one.
        if (!read) {
            notes.push_back(
                fmt::format("path data: '{}' without all its numbers, the rest is left out", command));
            break;
        }
        // Set only after a segment has been drawn, so the smooth commands above still see the
        // letter of the segment before theirs.
        previous = command;
    }
    // Also reached after every early stop above, which is how the segments read so far are kept.
    builder.commit(false, paths, notes);
}

// The fallback serves a missing attribute as well as an unreadable one, a percentage included.
float SvgNumberAttribute(const SvgTag& tag, const char* key, float fallback = 0.0f) {
    return ParseSvgLength(tag.attribute(key)).value_or(fallback);
}

// The paths of one drawing element, or false when the element draws nothing we read.
bool ReadSvgShapeElement(const SvgTag& tag, const SvgStyle& style, std::vector<std::vector<vec2>>& paths,
                         std::vector<std::string>& notes) {
    SvgPathBuilder b(style.transform);
    const std::string& name = tag.name;
    if (name == "path") {
        ReadSvgPathData(tag.attribute("d") ? *tag.attribute("d") : std::string(), b, paths, notes);
    } else if (name == "polygon" || name == "polyline") {
        const std::string points = tag.attribute("points") ? *tag.attribute("points") : std::string();
        SvgNumberReader numbers(points);
        bool whole = true;
        // Reads pairs until one is incomplete. Running out before an x is the normal end; "0,0
        // 10,0 10" keeps two points and makes a note, because the last x has no y.
        for (bool first = true;; first = false) {
            const std::optional<float> x = numbers.number();
            const std::optional<float> y = x ? numbers.number() : std::nullopt;
            if (!x || !y) {
                whole = !x && numbers.atEnd();
                break;
            }
            if (first)
                b.moveTo(vec2(*x, *y));
            else
                b.lineTo(vec2(*x, *y));
        }
        if (!whole) notes.push_back(fmt::format("<{}>: points read up to a lone or bad number", name));
        b.commit(name == "polygon", paths, notes);
    } else if (name == "line") {
        b.moveTo(vec2(SvgNumberAttribute(tag, "x1"), SvgNumberAttribute(tag, "y1")));
        b.lineTo(vec2(SvgNumberAttribute(tag, "x2"), SvgNumberAttribute(tag, "y2")));
        b.commit(false, paths, notes);
    } else if (name == "rect") {
        const float x = SvgNumberAttribute(tag, "x"), y = SvgNumberAttribute(tag, "y");
        const float w = SvgNumberAttribute(tag, "width"), h = SvgNumberAttribute(tag, "height");
        // -1 marks a radius that was not given. One given radius then serves for both, and with
        // neither given both become 0, which draws square corners.
        float rx = SvgNumberAttribute(tag, "rx", -1.0f), ry = SvgNumberAttribute(tag, "ry", -1.0f);
        if (rx < 0.0f) rx = std::max(ry, 0.0f);
        if (ry < 0.0f) ry = rx;
        // A radius is held to half its side, so that the two corners on that side meet at most in
        // the middle and do not overlap.
        rx = std::min(rx, w / 2.0f);
        ry = std::min(ry, h / 2.0f);
        if (w > 0.0f && h > 0.0f) {
            if (rx <= 0.0f || ry <= 0.0f) {
                b.moveTo(vec2(x, y));
                b.lineTo(vec2(x + w, y));
                b.lineTo(vec2(x + w, y + h));
                b.lineTo(vec2(x, y + h));
            } else {
                // The share of the radius left between a control point and the corner, 1 - 0.5523
                // = 0.4477. With a radius of 10 the control points stand about 4.48 from the
                // corner.
                const float k = 1.0f - kSvgQuarterKappa;
                b.moveTo(vec2(x + rx, y));
                b.lineTo(vec2(x + w - rx, y));
                b.cubicTo(vec2(x + w - rx * k, y), vec2(x + w, y + ry * k), vec2(x + w, y + ry));
                b.lineTo(vec2(x + w, y + h - ry));
                b.cubicTo(vec2(x + w, y + h - ry * k), vec2(x + w - rx * k, y + h), vec2(x + w - rx, y + h));
                b.lineTo(vec2(x + rx, y + h));
                b.cubicTo(vec2(x + rx * k, y + h), vec2(x, y + h - ry * k), vec2(x, y + h - ry));
                b.lineTo(vec2(x, y + ry));
                b.cubicTo(vec2(x, y + ry * k), vec2(x + rx * k, y), vec2(x + rx, y));
            }
            b.commit(true, paths, notes);
        }
    } else if (name == "circle" || name == "ellipse") {
        const vec2 c(SvgNumberAttribute(tag, "cx"), SvgNumberAttribute(tag, "cy"));
        const float r = SvgNumberAttribute(tag, "r");
        const vec2 radii =
            name == "circle" ? vec2(r) : vec2(SvgNumberAttribute(tag, "rx"), SvgNumberAttribute(tag, "ry"));
        if (radii.x > 0.0f && radii.y > 0.0f) {
            const vec2 k = radii * kSvgQuarterKappa;
            // Starts at the rightmost point and draws one cubic for each quarter. The last one
            // ends where the first began, so the closing line from commit() has no length.
            b.moveTo(c + vec2(radii.x, 0.0f));
            b.cubicTo(c + vec2(radii.x, k.y), c + vec2(k.x, radii.y), c + vec2(0.0f, radii.y));
            b.cubicTo(c + vec2(-k.x, radii.y), c + vec2(-radii.x, k.y), c + vec2(-radii.x, 0.0f));
            b.cubicTo(c + vec2(-radii.x, -k.y), c + vec2(-k.x, -radii.y), c + vec2(0.0f, -radii.y));
            b.cubicTo(c + vec2(k.x, -radii.y), c + vec2(radii.x, -k.y), c + vec2(radii.x, 0.0f));
            b.commit(true, paths, notes);
        }
    } else {
        return false;
    }
    return true;
}

// How a view box sits in the drawing's width and height ("xMidYMid meet" unless said otherwise).
SvgMatrix SvgViewBoxTransform(const std::array<float, 4>& box, float width, float height,
                              const std::string* aspect) {
    // The text is lowered, so the alignment names searched for below are in lower case too.
    const std::string a = aspect ? LowerTrimmedSvgText(*aspect) : std::string("xmidymid meet");
    // Divides by the size of the box, which ReadSvgImage accepts only when both sides are above
    // zero.
    float sx = width / box[2], sy = height / box[3];
    float tx = -box[0], ty = -box[1];
    if (a.rfind("none", 0) != 0) {
        const bool slice = a.find("slice") != std::string::npos;
        // "slice" takes the larger scale so that the box covers the whole area, and the default
        // takes the smaller so that all of it fits inside.
        sx = sy = slice ? std::max(sx, sy) : std::min(sx, sy);
        // Shares out the room left between content and container: none before the content for min,
        // all of it for max, half for the middle, which is also used when no alignment is named.
        auto align = [&](const char* minName, const char* maxName, float content, float container) {
            if (a.find(minName) != std::string::npos) return 0.0f;
            if (a.find(maxName) != std::string::npos) return container - content;
            return (container - content) * 0.5f;
        };
        // The offset is divided by the scale because it is multiplied by it again in the matrix. A
        // box of 100 by 50 in 200 by 200 scales by 2 and leaves 100 over in height: ty is 50 / 2 =
        // 25, and the final shift is 50.
        tx += align("xmin", "xmax", box[2] * sx, width) / sx;
        ty += align("ymin", "ymax", box[3] * sy, height) / sy;
    }
    return SvgMatrix{sx, 0, 0, sy, tx * sx, ty * sy};
}

// Returns the first vertex less than one unit away on both axes, or adds a new one. Neighbouring
// triangles come to share corners this way, and a shared corner keeps the position it was first
// given. The distance is in mesh units, so callers must scale the point first.
int32_t SharedSvgVertex(Mesh& mesh, vec2 p) {
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const vec2 d = mesh.vertices[i].position - p;
        if (std::fabs(d.x) < 1.0f && std::fabs(d.y) < 1.0f) return static_cast<int32_t>(i);
    }
    Vertex v;
    v.position = p;
    mesh.vertices.push_back(v);
    return static_cast<int32_t>(mesh.vertices.size() - 1);
}

} // namespace

// Returns an empty string on success and the reason otherwise. `image` is emptied first, while
// `notes` is only added to. Shapes are first collected in the root's own coordinates, because
// their final place may depend on the extent of everything drawn.
std::string ReadSvgImage(std::string_view text, SvgImage& image, std::vector<std::string>& notes) {
    image = SvgImage{};
    // Holds the style of every element still open; the top one is the parent of the next tag.
    std::vector<SvgStyle> stack;
    bool sawSvg = false;
    std::optional<float> width, height;
    std::optional<std::array<float, 4>> viewBox;
    // A copy of the first <svg> tag, because its aspect attribute is needed after the loop, when
    // the tag itself is gone.
    SvgTag root;
    size_t pos = 0;
    while ((pos = text.find('<', pos)) != std::string_view::npos) {
        ++pos;
        // Comments and CDATA are tested before the general '!' case, because they may contain '>'
        // and even whole tags that must not be read as drawing.
        if (text.substr(pos, 3) == "!--") {
            const size_t end = text.find("-->", pos);
            if (end == std::string_view::npos) break;
            pos = end + 3;
            continue;
        }
        if (text.substr(pos, 8) == "![CDATA[") {
            const size_t end = text.find("]]>", pos);
            if (end == std::string_view::npos) break;
            pos = end + 3;
            continue;
        }
        if (pos < text.size() && (text[pos] == '?' || text[pos] == '!')) {
            const size_t end = text.find('>', pos);
            if (end == std::string_view::npos) break;
            pos = end + 1;
            continue;
        }
        SvgTag tag;
        if (!ReadSvgTag(text, pos, tag)) {
            notes.push_back("a tag that does not end; the rest of the file is left out");
            break;
        }
        if (tag.closing) {
            if (!stack.empty()) stack.pop_back();
            continue;
        }
        if (!sawSvg && tag.name != "svg")
            return fmt::format("<{}> before the <svg> element: not an SVG drawing", tag.name);
        // Taken as a copy, so the later push_back on the stack cannot leave it pointing at moved
        // memory.
        const SvgStyle parent = stack.empty() ? SvgStyle{} : stack.back();
        SvgStyle style = parent;
        if (!parent.skipped) {
            style = ApplySvgStyle(parent, tag, notes);
            if (const std::string* transform = tag.attribute("transform")) {
                if (const std::optional<SvgMatrix> m = ParseSvgTransform(*transform)) {
                    // The element's own transform acts first and the parent's after it, so the
                    // product leads from the innermost space outwards.
                    style.transform = parent.transform * *m;
                } else {
                    // Drawn anywhere but where it was meant, it would be worse than missing.
                    notes.push_back(fmt::format("<{}> with a transform that cannot be read (\"{}\") left out",
                                                tag.name, *transform));
                    // The flag goes onto the stack with the style, so everything inside the
                    // element is left out too.
                    style.skipped = true;
                }
            }
        }
        const std::string& name = tag.name;
        // Only the first <svg> sets the size and the view box; one nested inside it is treated as
        // a plain group below.
        if (name == "svg" && !sawSvg) {
            sawSvg = true;
            root = tag;
            width = ParseSvgLength(tag.attribute("width"));
            height = ParseSvgLength(tag.attribute("height"));
            if (const std::string* box = tag.attribute("viewBox")) {
                SvgNumberReader numbers(*box);
                // The four are initialised from left to right, so they take the numbers in the
                // order they are written.
                const auto x = numbers.number(), y = numbers.number(), w = numbers.number(), h = numbers.number();
                if (x && y && w && h && *w > 0.0f && *h > 0.0f)
                    viewBox = std::array<float, 4>{*x, *y, *w, *h};
                else
                    notes.push_back("a view box that cannot be read, left out");
            }
        } else if (style.skipped) {
            // inside something we do not draw: said once at that element
        } else if (name == "g" || name == "svg" || name == "a" || name == "switch") {
        } else if (name == "title" || name == "desc" || name == "metadata" || name == "defs" ||
                   name == "style" || name == "clipPath" || name == "mask" || name == "symbol" ||
                   name == "pattern" || name == "marker" || name == "linearGradient" ||
                   name == "radialGradient") {
            // The content is still walked through, so that its closing tags keep the stack in
            // step, but nothing in it is drawn.
            style.skipped = true;
        } else {
            SvgImage::Shape shape;
            shape.color = SvgShapeColor(style);
            // An unknown element is noted once and then marked as skipped, so its children add no
            // notes of their own.
            if (!ReadSvgShapeElement(tag, style, shape.paths, notes)) {
                notes.push_back(fmt::format("<{}> left out: only paths and basic shapes are read", name));
                style.skipped = true;
            } else if (!shape.paths.empty()) {
                image.shapes.push_back(std::move(shape));
            }
        }
        // A self-closing tag has no closing tag to pop it, so pushing it would pass its style on
        // to its siblings. Every other opening tag is pushed, drawn or not.
        if (!tag.selfClosing) stack.push_back(style);
    }
    if (!sawSvg) return "no <svg> element: not an SVG drawing";

    // Where the drawing's own coordinates go: through the view box into the width and height, or, with
    // neither a view box nor a size, from the corner of what is drawn.
    SvgMatrix place;
    if (viewBox) {
        image.width = width.value_or((*viewBox)[2]);
        image.height = height.value_or((*viewBox)[3]);
        place =
            SvgViewBoxTransform(*viewBox, image.width, image.height, root.attribute("preserveAspectRatio"));
    } else {
        // The limits start the wrong way round so that the first point replaces both. If lo.x is
        // still above hi.x afterwards, there was no point at all.
        vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
        for (const SvgImage::Shape& shape : image.shapes) {
            for (const auto& path : shape.paths) {
                for (const vec2& p : path) {
                    lo = glm::min(lo, p);
                    hi = glm::max(hi, p);
                }
            }
        }
        const bool drawn = lo.x <= hi.x;
        // A side with no given size is measured from the points, control points included, and the
        // drawing is moved so that it begins at 0. A side with a given size stays where it is.
        if (!width && drawn) place.e = -lo.x;
        if (!height && drawn) place.f = -lo.y;
        image.width = width.value_or(drawn ? hi.x - lo.x : 0.0f);
        image.height = height.value_or(drawn ? hi.y - lo.y : 0.0f);
    }
    // Written as a negated comparison so that NaN is caught as well. ImportSvgText divides by this
    // width.
    if (!(image.width > 0.0f) || !std::isfinite(image.width))
        return "the drawing has no width (no width, no view box and nothing drawn)";
    for (SvgImage::Shape& shape : image.shapes) {
        for (auto& path : shape.paths) {
            for (vec2& p : path)
                p = place.apply(p);
        }
    }
    return {};
}

// On an error the mesh stays empty, but the messages gathered up to then are returned with it. On
// success they also hold the size, the colour of each shape and the points of each segment.
SvgImport ImportSvgText(std::string_view text) {
    SvgImport result;
    SvgImage image;
    result.error = ReadSvgImage(text, image, result.messages);
    if (!result.error.empty()) return result;
    // Shared by the two snprintf calls, which cut a text that is too long to the size of the
    // buffer.
    char line[256];
    std::snprintf(line, sizeof line, "size: %f x %f", static_cast<double>(image.width),
                  static_cast<double>(image.height));
    result.messages.emplace_back(line);
    // One factor for both axes, so the drawing becomes kSvgImportWidth wide and its height keeps
    // the proportion.
    const float s = kSvgImportWidth / image.width;
    Mesh& mesh = result.mesh;
    for (const SvgImage::Shape& shape : image.shapes) {
        const uint32_t c = shape.color;
        const int r = static_cast<int>(c & 255), g = static_cast<int>((c >> 8) & 255),
                  b = static_cast<int>((c >> 16) & 255), a = static_cast<int>(c >> 24);
        result.messages.push_back(fmt::format("shape with color: {} {} {} {}", r, g, b, a));
        // Brings the channels from 0 to 255 into 0 to 1; the factor is 1 / 255.
        const vec4 color =
            vec4(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), static_cast<float>(a)) *
            0.003921569f;
        for (const std::vector<vec2>& points : shape.paths) {
            // Ten points are a start and three segments, with the corners at 0, 3 and 6 and the
            // end at 9. The control points are not looked at, so curved sides become straight
            // ones.
            if (points.size() == 10) {
                std::array<vec2, 3> corners;
                bool finite = true;
                for (size_t k = 0; k < 3; ++k) {
                    corners[k] = points[3 * k] * s;
                    finite = finite && std::isfinite(corners[k].x) && std::isfinite(corners[k].y);
                }
                // All three corners are checked before any is added, so a refused triangle leaves
                // no vertices behind. Points that were finite can still overflow when scaled.
                if (finite) {
                    Triangle t;
                    t.color = color;
                    for (size_t k = 0; k < 3; ++k)
                        t.indices[k] = SharedSvgVertex(mesh, corners[k]);
                    mesh.triangles.push_back(t);
                } else {
                    result.messages.push_back("a triangle too large for the canvas left out");
                }
            }
            // Runs for every path, whether or not it became a triangle, and reports the points in
            // the drawing's own size, before scaling. The step of 3 makes the end of one segment
            // the start of the next.
            for (size_t i = 0; i + 3 < points.size(); i += 3) {
                const vec2 p0 = points[i], c1 = points[i + 1], c2 = points[i + 2], p1 = points[i + 3];
                std::snprintf(line, sizeof line,
                              "p0: %.1f, %.1f, cp1: %.1f, %.1f, cp2: %.1f,%.1f, p1: %.1f, %.1f",
                              static_cast<double>(p0.x), static_cast<double>(p0.y), static_cast<double>(c1.x),
                              static_cast<double>(c1.y), static_cast<double>(c2.x), static_cast<double>(c2.y),
                              static_cast<double>(p1.x), static_cast<double>(p1.y));
                result.messages.emplace_back(line);
            }
        }
    }
    return result;
}

} // namespace Process
