#include "MeshSvgImport.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>

namespace Process {

namespace {

struct SvgTag {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    bool closing = false;     // </name>
    bool selfClosing = false; // <name ... />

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
            const size_t end = text.find(quote, pos + 1);
            if (end == std::string_view::npos) return false;
            value = std::string(text.substr(pos + 1, end - pos - 1));
            pos = end + 1;
        }
        if (key.empty()) return false;
        tag.attributes.emplace_back(std::move(key), std::move(value));
    }
}

// Numbers in a points list or path data: separators are spaces and commas, and a sign or a second
// decimal point starts a new number ("1-2", ".5.5").
class SvgNumberReader {
  public:
    explicit SvgNumberReader(std::string_view text) : _text(text) {}
    void skipSeparators() {
        while (_pos < _text.size() && (std::isspace(static_cast<unsigned char>(_text[_pos])) || _text[_pos] == ','))
            ++_pos;
    }
    bool atEnd() {
        skipSeparators();
        return _pos >= _text.size();
    }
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
    char take() { return _pos < _text.size() ? _text[_pos++] : '\0'; }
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
        if (!std::isfinite(value)) return std::nullopt;
        return value;
    }

  private:
    std::string_view _text;
    size_t _pos = 0;
};

std::string TrimSvgText(std::string_view s) {
    size_t a = 0;
    size_t b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    std::string out(s.substr(a, b - a));
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A paint as red, green, blue in 0..1; nullopt for "none" and for anything not understood (`known`
// tells the two apart).
std::optional<vec3> ParseSvgPaint(std::string_view raw, bool& known) {
    const std::string s = TrimSvgText(raw);
    known = true;
    if (s == "none" || s == "transparent") return std::nullopt;
    auto hexDigit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    if (!s.empty() && s[0] == '#') {
        std::vector<int> d;
        for (size_t i = 1; i < s.size(); ++i) d.push_back(hexDigit(s[i]));
        for (const int v : d) {
            if (v < 0) {
                known = false;
                return std::nullopt;
            }
        }
        if (d.size() == 3) return vec3(d[0] * 17, d[1] * 17, d[2] * 17) / 255.0f;
        if (d.size() == 6) return vec3(d[0] * 16 + d[1], d[2] * 16 + d[3], d[4] * 16 + d[5]) / 255.0f;
        known = false;
        return std::nullopt;
    }
    if (s.rfind("rgb(", 0) == 0 && s.back() == ')') {
        std::string inner = s.substr(4, s.size() - 5);
        vec3 rgb(0.0f);
        SvgNumberReader numbers(inner);
        for (int i = 0; i < 3; ++i) {
            const std::optional<float> v = numbers.number();
            if (!v) {
                known = false;
                return std::nullopt;
            }
            float channel = *v / 255.0f;
            if (numbers.peek() == '%') {
                numbers.take();
                channel = *v / 100.0f;
            }
            rgb[i] = std::clamp(channel, 0.0f, 1.0f);
        }
        if (!numbers.atEnd()) {
            known = false;
            return std::nullopt;
        }
        return rgb;
    }
    static const std::pair<const char*, uint32_t> kNames[] = {
        {"black", 0x000000}, {"white", 0xffffff}, {"red", 0xff0000},    {"green", 0x008000},
        {"lime", 0x00ff00},  {"blue", 0x0000ff},  {"yellow", 0xffff00}, {"gray", 0x808080},
        {"grey", 0x808080},  {"brown", 0xa52a2a}, {"orange", 0xffa500}, {"olive", 0x808000},
        {"navy", 0x000080},  {"maroon", 0x800000}, {"tan", 0xd2b48c},  {"silver", 0xc0c0c0}};
    for (const auto& [name, rgb] : kNames) {
        if (s == name) return vec3((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255) / 255.0f;
    }
    known = false;
    return std::nullopt;
}

// The value of `key` in a style attribute ("fill:#fff; opacity:0.5"), or of the attribute itself;
// the style wins, as it does in a browser.
std::optional<std::string> SvgProperty(const SvgTag& tag, std::string_view key) {
    if (const std::string* style = tag.attribute("style")) {
        size_t start = 0;
        while (start < style->size()) {
            size_t end = style->find(';', start);
            if (end == std::string::npos) end = style->size();
            const std::string_view item = std::string_view(*style).substr(start, end - start);
            const size_t colon = item.find(':');
            if (colon != std::string_view::npos && TrimSvgText(item.substr(0, colon)) == key)
                return std::string(item.substr(colon + 1));
            start = end + 1;
        }
    }
    if (const std::string* value = tag.attribute(key)) return *value;
    return std::nullopt;
}

// What a shape inherits from the groups around it.
struct SvgStyle {
    std::optional<vec3> fill = vec3(0.0f); // black unless said otherwise; nullopt for "none"
    bool fillKnown = true;
    float opacity = 1.0f;
    bool skipped = false; // inside an element we do not read (defs, a transformed group, …)
};

float ParseSvgOpacity(const std::string& text) {
    SvgNumberReader numbers(text);
    const std::optional<float> v = numbers.number();
    if (!v) return 1.0f;
    float value = *v;
    if (numbers.peek() == '%') value /= 100.0f;
    return std::clamp(value, 0.0f, 1.0f);
}

SvgStyle ApplySvgStyle(SvgStyle style, const SvgTag& tag) {
    if (const std::optional<std::string> fill = SvgProperty(tag, "fill")) {
        bool known = true;
        style.fill = ParseSvgPaint(*fill, known);
        style.fillKnown = known;
    }
    if (const std::optional<std::string> o = SvgProperty(tag, "fill-opacity")) style.opacity *= ParseSvgOpacity(*o);
    if (const std::optional<std::string> o = SvgProperty(tag, "opacity")) style.opacity *= ParseSvgOpacity(*o);
    return style;
}

// A length in user units: a plain number or one in "px"; other units are not read.
std::optional<float> ParseSvgLength(const std::string* text) {
    if (!text) return std::nullopt;
    const std::string s = TrimSvgText(*text);
    char* end = nullptr;
    const float v = std::strtof(s.c_str(), &end);
    const std::string unit(end);
    if (end == s.c_str() || !(unit.empty() || unit == "px") || !std::isfinite(v) || v <= 0.0f) return std::nullopt;
    return v;
}

using SvgOutline = std::vector<vec2>;

// The closed outlines of a path's data; false with a reason for anything but straight segments.
bool ReadSvgPathOutlines(std::string_view data, std::vector<SvgOutline>& outlines, std::string& reason) {
    SvgNumberReader r(data);
    vec2 current(0.0f);
    vec2 start(0.0f);
    char command = '\0';
    SvgOutline outline;
    auto finish = [&] {
        if (!outline.empty()) outlines.push_back(outline);
        outline.clear();
    };
    while (!r.atEnd()) {
        if (!r.atNumber()) {
            command = r.take();
            if (command == 'Z' || command == 'z') {
                finish();
                current = start;
                continue;
            }
            if (std::string_view("MmLlHhVv").find(command) == std::string_view::npos) {
                reason = std::string_view("CcSsQqTtAa").find(command) != std::string_view::npos
                             ? fmt::format("a curved segment ('{}')", command)
                             : fmt::format("an unknown path command ('{}')", command);
                return false;
            }
        } else if (command == '\0') {
            reason = "data that does not start with a move";
            return false;
        }
        const bool relative = std::islower(static_cast<unsigned char>(command)) != 0;
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(command)));
        vec2 p = current;
        if (upper == 'H' || upper == 'V') {
            const std::optional<float> v = r.number();
            if (!v) {
                reason = "a segment without its number";
                return false;
            }
            (upper == 'H' ? p.x : p.y) = (relative ? (upper == 'H' ? current.x : current.y) : 0.0f) + *v;
        } else {
            const std::optional<float> x = r.number();
            const std::optional<float> y = x ? r.number() : std::nullopt;
            if (!x || !y) {
                reason = "a point without both coordinates";
                return false;
            }
            p = vec2(*x, *y) + (relative ? current : vec2(0.0f));
        }
        if (upper == 'M') {
            finish();
            start = p;
            command = relative ? 'l' : 'L'; // numbers after a move are lines
        }
        outline.push_back(p);
        current = p;
    }
    finish();
    return true;
}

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

SvgImport ImportSvgText(std::string_view text) {
    SvgImport result;
    std::vector<SvgStyle> stack;
    bool sawSvg = false;
    float scale = 1.0f;
    vec2 origin(0.0f);
    int32_t shapeNumber = 0;
    size_t pos = 0;

    auto addShape = [&](const SvgTag& tag, const SvgStyle& style, const std::vector<SvgOutline>& outlines) {
        ++shapeNumber;
        if (!style.fill) {
            result.messages.push_back(
                style.fillKnown ? fmt::format("shape {} <{}>: not filled, skipped", shapeNumber, tag.name)
                                : fmt::format("shape {} <{}>: fill colour not understood, skipped", shapeNumber, tag.name));
            return;
        }
        const vec4 color(*style.fill, style.opacity);
        for (SvgOutline outline : outlines) {
            if (outline.size() > 1 && glm::length(outline.back() - outline.front()) < 1e-4f) outline.pop_back();
            if (outline.size() != 3) {
                result.messages.push_back(fmt::format("shape {} <{}>: an outline with {} corners, skipped (only triangles are read)",
                                                      shapeNumber, tag.name, outline.size()));
                continue;
            }
            Triangle t;
            t.color = color;
            for (int k = 0; k < 3; ++k) t.indices[k] = SharedSvgVertex(result.mesh, (outline[k] - origin) * scale);
            result.mesh.triangles.push_back(t);
        }
    };

    while ((pos = text.find('<', pos)) != std::string_view::npos) {
        ++pos;
        if (text.substr(pos, 3) == "!--") {
            const size_t end = text.find("-->", pos);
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
            result.messages.push_back("a tag that does not end; the rest of the file is skipped");
            break;
        }
        if (tag.closing) {
            if (!stack.empty()) stack.pop_back();
            continue;
        }
        const SvgStyle parent = stack.empty() ? SvgStyle{} : stack.back();
        SvgStyle style = ApplySvgStyle(parent, tag);

        if (tag.name == "svg" && !sawSvg) {
            sawSvg = true;
            float width = 0.0f;
            float height = 0.0f;
            if (const std::string* box = tag.attribute("viewBox")) {
                SvgNumberReader numbers(*box);
                const auto x = numbers.number(), y = numbers.number(), w = numbers.number(), h = numbers.number();
                if (x && y && w && h && *w > 0.0f && *h > 0.0f) {
                    origin = vec2(*x, *y);
                    width = *w;
                    height = *h;
                }
            }
            if (width <= 0.0f) {
                width = ParseSvgLength(tag.attribute("width")).value_or(0.0f);
                height = ParseSvgLength(tag.attribute("height")).value_or(0.0f);
            }
            if (width <= 0.0f) {
                result.error = "the drawing gives no width (neither a view box nor a width in pixels)";
                return result;
            }
            scale = kSvgImportWidth / width;
            result.messages.push_back(fmt::format("size: {:.1f} x {:.1f}", width, height));
        } else if (!sawSvg) {
            result.error = fmt::format("<{}> before the <svg> element: not an SVG drawing", tag.name);
            return result;
        } else if (style.skipped) {
            // inside something we do not read: said once at that element
        } else if (tag.attribute("transform")) {
            result.messages.push_back(fmt::format("<{}> with a transform skipped", tag.name));
            style.skipped = true;
        } else if (tag.name == "g" || tag.name == "svg") {
        } else if (tag.name == "polygon") {
            std::vector<SvgOutline> outlines(1);
            const std::string points = tag.attribute("points") ? *tag.attribute("points") : std::string();
            SvgNumberReader numbers(points);
            while (true) {
                const std::optional<float> x = numbers.number();
                const std::optional<float> y = x ? numbers.number() : std::nullopt;
                if (!x || !y) break;
                outlines[0].emplace_back(*x, *y);
            }
            addShape(tag, style, outlines);
        } else if (tag.name == "path") {
            std::vector<SvgOutline> outlines;
            std::string reason;
            if (ReadSvgPathOutlines(tag.attribute("d") ? *tag.attribute("d") : std::string(), outlines, reason)) {
                addShape(tag, style, outlines);
            } else {
                ++shapeNumber;
                result.messages.push_back(fmt::format("shape {} <path>: {}, skipped", shapeNumber, reason));
            }
        } else if (tag.name == "title" || tag.name == "desc" || tag.name == "metadata" || tag.name == "defs") {
            style.skipped = true;
        } else {
            result.messages.push_back(fmt::format("<{}> skipped: only polygons and paths are read", tag.name));
            style.skipped = true;
        }
        if (!tag.selfClosing) stack.push_back(style);
    }
    if (!sawSvg && result.error.empty()) result.error = "no <svg> element: not an SVG drawing";
    return result;
}

} // namespace Process
