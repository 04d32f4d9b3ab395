#include "serialization/JsonTextWriter.h"

#include "base/Log.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <future>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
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
    // While writing apart: where releaseScratch() was called, from `apartStart` on.
    std::vector<std::size_t>* releases = nullptr;
    std::size_t apartStart = 0;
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

void JsonTextWriter::take(const TextWrittenApart& values) {
    Parts& p = *_parts;
    const std::string_view text(values.text);
    auto release = values.releases.begin();
    // Released before the first value: before its separator.
    for (; release != values.releases.end() && *release == 0; ++release)
        releaseScratch();
    if (text.empty()) {
        for (; release != values.releases.end(); ++release)
            releaseScratch();
        return;
    }
    // The writer puts the separator before the first value and counts it (the later ones carry
    // their own); the text is then copied in runs between the points where it was released.
    p.ok = p.writer.RawValue(text.data(), 0, rapidjson::kObjectType) && p.ok;
    std::size_t at = 0;
    for (; release != values.releases.end(); ++release) {
        const std::size_t end = std::min(*release, text.size());
        if (end > at) std::memcpy(p.buffer.Push(end - at), text.data() + at, end - at);
        at = std::max(at, end);
        releaseScratch();
    }
    if (text.size() > at) std::memcpy(p.buffer.Push(text.size() - at), text.data() + at, text.size() - at);
}

TextWrittenApart JsonTextWriter::writeApart(std::size_t task,
                                            const std::function<void(std::size_t, JsonTextWriter&)>& write) {
    Parts& p = *_parts;
    p.buffer.Clear();
    p.writer.Reset(p.buffer);
    p.scratch.Clear();
    p.ok = true;
    TextWrittenApart values;
    // The values stand as they will in the taking writer: inside an array, each after the first
    // following a separator.
    startArray();
    p.apartStart = p.buffer.GetSize();
    p.releases = &values.releases;
    struct StopNoting {
        Parts& parts;
        ~StopNoting() { parts.releases = nullptr; }
    } stopNoting{p};
    write(task, *this);
    values.ok = p.ok;
    if (values.ok) values.text.assign(text().substr(p.apartStart));
    return values;
}

JSONAllocator& JsonTextWriter::scratch() {
    return _parts->scratch;
}
void JsonTextWriter::releaseScratch() {
    if (_parts->releases != nullptr) _parts->releases->push_back(_parts->buffer.GetSize() - _parts->apartStart);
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

struct ValuesWrittenApart::Parts {
    std::function<void(std::size_t, JsonTextWriter&)> write;
    std::size_t tasks = 0;
    std::vector<std::promise<TextWrittenApart>> promised;
    std::vector<std::future<TextWrittenApart>> written;
    // How far helpers may run ahead of the task taken last.
    std::size_t window = 0;
    std::size_t nextTaken = 0; // the taking thread's own

    std::mutex lock;
    std::condition_variable roomOrStop;
    std::size_t nextToWrite = 0; // guarded by `lock`, as the two below
    std::size_t taken = 0;
    bool stopping = false;
    std::vector<std::thread> helpers;

    void help() {
        JsonTextWriter writer;
        for (;;) {
            std::size_t task = 0;
            {
                std::unique_lock<std::mutex> guard(lock);
                roomOrStop.wait(guard, [this] { return stopping || nextToWrite >= tasks || nextToWrite < taken + window; });
                if (stopping || nextToWrite >= tasks) return;
                task = nextToWrite++;
            }
            try {
                promised[task].set_value(writer.writeApart(task, write));
            } catch (...) {
                promised[task].set_exception(std::current_exception());
            }
        }
    }
};

ValuesWrittenApart::ValuesWrittenApart(std::size_t tasks, std::function<void(std::size_t, JsonTextWriter&)> write,
                                       int helpers)
    : _parts(std::make_unique<Parts>()) {
    Parts& p = *_parts;
    p.write = std::move(write);
    p.tasks = tasks;
    const std::size_t helperCount = std::min<std::size_t>(static_cast<std::size_t>(std::max(helpers, 0)), tasks);
    if (helperCount == 0) return;
    constexpr std::size_t kTasksAheadPerHelper = 4;
    p.window = helperCount * kTasksAheadPerHelper;
    p.promised.resize(tasks);
    p.written.reserve(tasks);
    p.helpers.reserve(helperCount);
    for (std::promise<TextWrittenApart>& promise : p.promised)
        p.written.push_back(promise.get_future());
    for (std::size_t h = 0; h < helperCount; ++h) {
        try {
            p.helpers.emplace_back([&p] { p.help(); });
        } catch (const std::system_error&) {
            break; // no more threads to be had: those started do every task
        }
    }
}

ValuesWrittenApart::~ValuesWrittenApart() {
    Parts& p = *_parts;
    {
        const std::lock_guard<std::mutex> guard(p.lock);
        p.stopping = true;
    }
    p.roomOrStop.notify_all();
    for (std::thread& helper : p.helpers)
        helper.join();
}

void ValuesWrittenApart::takeNext(JsonTextWriter& out) {
    Parts& p = *_parts;
    const std::size_t task = p.nextTaken++;
    if (task >= p.tasks) return;
    if (p.helpers.empty()) {
        p.write(task, out);
        return;
    }
    TextWrittenApart values = p.written[task].get();
    {
        const std::lock_guard<std::mutex> guard(p.lock);
        p.taken = task + 1;
    }
    p.roomOrStop.notify_all();
    if (values.ok)
        out.take(values);
    else
        p.write(task, out);
}

int SaveRecordHelpers() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores <= 2 ? 0 : static_cast<int>(std::min(3u, cores - 2));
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
