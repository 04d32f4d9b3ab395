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
#include <vector>

namespace Process {

struct TextWrittenApart;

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
    // Values that another writer wrote for this one (writeApart): the same text, handed on in the
    // same pieces, as the calls that wrote them would have given here.
    void take(const TextWrittenApart& values);

    // Memory for a value that is written and then dropped.
    JSONAllocator& scratch();
    // Frees every value made with scratch() since the last call.
    void releaseScratch();

    // From now on, hands the text on to `sink` in pieces of about `pieceBytes` (at the end of a
    // record, at releaseScratch()), so the whole text is never held. flush() hands on the rest.
    void drainInto(std::function<void(std::string_view)> sink, std::size_t pieceBytes);
    void flush();

    // Empties this writer and writes with it, as elements of an array, the values that `write` writes
    // for `task`; the text is handed back for another writer to take, with the points where
    // releaseScratch() was called.
    TextWrittenApart writeApart(std::size_t task, const std::function<void(std::size_t, JsonTextWriter&)>& write);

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

// Values written by one writer for another to take (JsonTextWriter::writeApart): their text as it
// stands after a separator inside an array (empty for none), the offsets in it where releaseScratch()
// was called, and whether the writer took them all.
struct TextWrittenApart {
    std::string text;
    std::vector<std::size_t> releases;
    bool ok = true;
};

// The values of a list of tasks written on helper threads, each task whole by one thread, and taken
// into a writer in task order: the text and its pieces are those of `write(task, out)` called for
// task 0, 1, ... on the taking writer. Helpers run at most a few tasks ahead of the one taken last, so
// little text waits. `write` must read nothing that another thread changes meanwhile. With no helper
// (or no thread to be had) every task is written by the taking thread itself.
class ValuesWrittenApart {
  public:
    ValuesWrittenApart(std::size_t tasks, std::function<void(std::size_t, JsonTextWriter&)> write, int helpers);
    // Stops the helpers (a task being written is finished) and waits for them.
    ~ValuesWrittenApart();
    ValuesWrittenApart(const ValuesWrittenApart&) = delete;
    ValuesWrittenApart& operator=(const ValuesWrittenApart&) = delete;

    // The next task's values into `out`, once written; a task whose writer refused a value is written
    // again on `out`, where the refusal shows as it would. Rethrows what a helper's write threw.
    void takeNext(JsonTextWriter& out);

  private:
    struct Parts;
    std::unique_ptr<Parts> _parts;
};

// How many threads write a save's records beside the one that saves: none on a machine of one or two
// cores, where the game's own threads need them, at most three elsewhere.
int SaveRecordHelpers();

} // namespace Process
