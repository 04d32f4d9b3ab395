#include "serialization/JsonTextWriter.h"

#include "base/Log.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <array>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

namespace Process {

// The compact writer with our number rule. Value::Accept calls the handler's members by name, so
// hiding Key and Double here is enough to take them over.
class SaveNumberWriter : public rapidjson::Writer<rapidjson::StringBuffer> {
    using Base = rapidjson::Writer<rapidjson::StringBuffer>;

    // Keeps a point on an integral value so the text still reads as a floating-point number. Returns
    // the text's length.
    static std::size_t WithPoint(char* text, char* end) {
        if (std::string_view(text, static_cast<std::size_t>(end - text)).find_first_of(".eE") ==
            std::string_view::npos) {
            *end++ = '.';
            *end++ = '0';
        }
        return static_cast<std::size_t>(end - text);
    }

  public:
    explicit SaveNumberWriter(rapidjson::StringBuffer& buffer) : Base(buffer) {}

    bool Key(const Ch* text, rapidjson::SizeType length, bool copy = false) {
        _lastKey = std::string_view(text, length);
        return Base::Key(text, length, copy);
    }

    bool Double(double value) {
        if (!std::isfinite(value)) {
            LOG_WARN("Writing the non-finite number {} of key \"{}\" as 0", value, _lastKey);
            value = 0.0;
        }
        std::array<char, 40> text;
        std::size_t length;
        // A float widened to double is written as the float's shortest text, which reads back to the
        // same float; values that are no float keep every digit they need as a double.
        const bool isFloat =
            std::fabs(value) <= FLT_MAX && static_cast<double>(static_cast<float>(value)) == value;
        if (isFloat) {
            length = FloatNumberText(static_cast<float>(value), text.data());
        } else {
            char* end = std::to_chars(text.data(), text.data() + text.size() - 2, value).ptr;
            length = WithPoint(text.data(), end);
        }
        return Base::RawValue(text.data(), length, rapidjson::kNumberType);
    }

    // The text of a finite float as a JSON number; `text` needs room for 40 characters.
    static std::size_t FloatNumberText(float value, char* text) {
        return WithPoint(text, WriteFloatText(value, text));
    }

  private:
    std::string_view _lastKey;
};

namespace {

// Scratch memory kept between records: a record of a small entity fits in it and costs no
// allocation; larger ones spill into chunks that releaseScratch() frees.
constexpr std::size_t kScratchBytes = 256 * 1024;

} // namespace

struct JsonTextWriter::Parts {
    rapidjson::StringBuffer buffer{nullptr, 1 << 20};
    SaveNumberWriter writer{buffer};
    std::vector<char> scratchMemory = std::vector<char>(kScratchBytes);
    JSONAllocator scratch{scratchMemory.data(), scratchMemory.size()};
    bool ok = true;
    std::function<void(std::string_view)> sink;
    std::size_t pieceBytes = 0;
};

JsonTextWriter::JsonTextWriter() : _parts(std::make_unique<Parts>()) {}
JsonTextWriter::~JsonTextWriter() = default;

void JsonTextWriter::startObject() {
    _parts->ok = _parts->writer.StartObject() && _parts->ok;
}
void JsonTextWriter::endObject() {
    _parts->ok = _parts->writer.EndObject() && _parts->ok;
}
void JsonTextWriter::startArray() {
    _parts->ok = _parts->writer.StartArray() && _parts->ok;
}
void JsonTextWriter::endArray() {
    _parts->ok = _parts->writer.EndArray() && _parts->ok;
}
void JsonTextWriter::key(const char* name) {
    _parts->ok = _parts->writer.Key(name, static_cast<rapidjson::SizeType>(std::strlen(name))) && _parts->ok;
}
void JsonTextWriter::boolean(bool value) {
    _parts->ok = _parts->writer.Bool(value) && _parts->ok;
}
void JsonTextWriter::int32(int32_t value) {
    _parts->ok = _parts->writer.Int(value) && _parts->ok;
}
void JsonTextWriter::number(float value, const char* keyForLog) {
    if (!std::isfinite(value)) {
        LOG_WARN("Writing 0 in place of the non-finite value {} of '{:s}'", value,
                 keyForLog ? keyForLog : "?");
        value = 0.0f;
    }
    std::array<char, 40> text;
    const std::size_t length = SaveNumberWriter::FloatNumberText(value, text.data());
    _parts->ok = _parts->writer.RawValue(text.data(), length, rapidjson::kNumberType) && _parts->ok;
}
void JsonTextWriter::uint64(uint64_t value) {
    _parts->ok = _parts->writer.Uint64(value) && _parts->ok;
}
void JsonTextWriter::string(std::string_view text) {
    _parts->ok =
        _parts->writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size())) && _parts->ok;
}
void JsonTextWriter::value(const JSONValue& value) {
    _parts->ok = value.Accept(_parts->writer) && _parts->ok;
}

JSONAllocator& JsonTextWriter::scratch() {
    return _parts->scratch;
}
void JsonTextWriter::releaseScratch() {
    _parts->scratch.Clear();
    if (_parts->sink && _parts->buffer.GetSize() >= _parts->pieceBytes) flush();
}

void JsonTextWriter::drainInto(std::function<void(std::string_view)> sink, std::size_t pieceBytes) {
    _parts->sink = std::move(sink);
    _parts->pieceBytes = pieceBytes;
}

void JsonTextWriter::flush() {
    if (!_parts->sink || _parts->buffer.GetSize() == 0) return;
    // The writer only appends to the buffer, so emptying it between values loses nothing.
    _parts->sink(text());
    _parts->buffer.Clear();
}

bool JsonTextWriter::ok() const {
    return _parts->ok;
}

std::string JsonTextWriter::error() const {
    const std::string_view written = text();
    constexpr std::size_t kShown = 100;
    return "Error writing json string. Last json content: " +
           std::string(written.size() > kShown ? written.substr(written.size() - kShown) : written);
}

std::string_view JsonTextWriter::text() const {
    return std::string_view(_parts->buffer.GetString(), _parts->buffer.GetSize());
}

char* WriteFloatText(float value, char* out) {
    // Of all floats only this one (and its negative) has a shortest text that, read as a double and
    // then narrowed, lands on its neighbour: it keeps the longer text of the double instead.
    constexpr uint32_t kDoubleRoundingFloat = 0x15ae43fd;
    if ((std::bit_cast<uint32_t>(value) & 0x7fffffffu) == kDoubleRoundingFloat)
        return std::to_chars(out, out + 32, static_cast<double>(value)).ptr;
    return std::to_chars(out, out + 32, value).ptr;
}

} // namespace Process
