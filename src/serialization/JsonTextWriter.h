#pragma once
// Compact JSON text written value by value, with the number rule of every save: a double that is
// exactly a float is written as the float's shortest text that reads back as the same float, every
// other double as its own shortest text, and a NaN or infinity as 0 with a logged warning naming its
// key. Save documents and the save worker's streamed records both go through it, so a world written
// either way is the same text.
//
// Records written one by one (`value`) are built with `scratch()` and the scratch memory is handed
// back with `releaseScratch()` after each, so a large save never holds its whole document in memory.
#include "base/JSONTypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Process {

class JsonTextWriter {
  public:
    JsonTextWriter();
    ~JsonTextWriter();
    JsonTextWriter(const JsonTextWriter&) = delete;
    JsonTextWriter& operator=(const JsonTextWriter&) = delete;

    void startObject();
    void endObject();
    void startArray();
    void endArray();
    // Keys and names are written as given; they need not outlive the call.
    void key(const char* name);
    void boolean(bool value);
    void int32(int32_t value);
    void uint64(uint64_t value);
    // A float as its shortest text; a NaN or infinity as 0 with a logged warning naming `keyForLog`.
    void number(float value, const char* keyForLog = nullptr);
    void string(std::string_view text);
    // The whole value, members in document order.
    void value(const JSONValue& value);

    // Memory for a value that is written and then dropped.
    JSONAllocator& scratch();
    // Frees every value made with scratch() since the last call.
    void releaseScratch();

    // From now on, hands the text on to `sink` in pieces of about `pieceBytes` (at the end of a
    // record, at releaseScratch()), so the whole text is never held. flush() hands on the rest.
    void drainInto(std::function<void(std::string_view)> sink, std::size_t pieceBytes);
    void flush();

    // False once the underlying writer refused a value; `error()` then says where.
    bool ok() const;
    std::string error() const;
    // The text written so far and not yet handed on.
    std::string_view text() const;

  private:
    struct Parts;
    std::unique_ptr<Parts> _parts;
};

// The shortest text of `value` that reads back as the same float when read as a double and then
// narrowed, as every save reader does; `out` needs room for 32 characters. Returns the text's end.
char* WriteFloatText(float value, char* out);

} // namespace Process
