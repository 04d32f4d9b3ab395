#pragma once
// JSON documents on disk: saved worlds, the settings file, level files and behaviour trees.
//
// The path chooses the form: a path ending in ".zip" (lower case) is a zip archive with the single
// entry "forest.json"; any other path is a plain JSON text file. Both hold the same compact text.
#include "base/JSONTypes.h"
#include "serialization/PrefaultedMemory.h"

#include <rapidjson/document.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace Process {

// Deepest nesting of arrays and objects that a document file may hold. What bounds it: a save nests
// fourteen levels at most (a point of a key frame of a branch's path, in its container, its tree, the
// tree container and the world), and the other documents, behaviour trees of at most 64 levels of
// nodes among them, little more; deeper text is damage, and refusing it keeps every recursive
// reader's stack small.
inline constexpr int kMaxDocumentNesting = 512;

// Largest file, and largest archive entry once inflated, that a document is read from. What bounds it:
// the largest saves are of forests with giant trees: a spruce linked to 24 groundwater pockets writes
// 42 MB of text once grown, the living forest 53 MB in its twelfth year, and with three such spruces
// in it (whose networks draw many of its trees in) 98 MB in its fifth and 203 MB in its tenth, a fifth
// of this.
inline constexpr std::size_t kMaxDocumentBytes = std::size_t(1) << 30;

// The name of the one entry of a saved archive.
inline constexpr const char* kArchiveEntryName = "forest.json";

// Whether `path` names an archive: it ends in ".zip", compared case-sensitively.
bool IsZipPath(std::string_view path);

// Writes `document` to `path` through WriteFileSafely (SafeFileWriter.h): the previous file stays as
// "<path>.backup", missing folders are created. Returns an empty text once the whole document is on
// disk; otherwise the reason, and the file at `path` is unchanged. The document is only read, so it may
// be written on a worker thread as long as nobody changes it meanwhile.
std::string SaveDocumentToFile(const std::string& path, const rapidjson::Document& document);

// The same for a document already written as text (JsonTextWriter.h): `json` goes into the archive or
// the plain file unchanged.
std::string SaveTextToFile(const std::string& path, std::string_view json);

// A save file taken in as its text is written, piece by piece: for a ".zip" path each piece is
// deflated into the archive at once, so the whole text never needs to be held; otherwise the pieces
// are gathered. finish() writes the file as SaveDocumentToFile does and returns its error text (or the
// first error met on the way).
class SaveFileStream {
  public:
    explicit SaveFileStream(std::string path);
    ~SaveFileStream();
    SaveFileStream(const SaveFileStream&) = delete;
    SaveFileStream& operator=(const SaveFileStream&) = delete;

    void add(std::string_view text);
    std::string finish();

  private:
    struct Parts;
    std::unique_ptr<Parts> _parts;
};

// Reads the file at `path` into `document`. A missing path returns an empty text and leaves the document
// as it is. A file that cannot be read, a damaged archive, text that is not JSON or nests deeper than
// kMaxDocumentNesting returns a text naming the problem, and the document's root keeps its previous
// value. An archive whose content is not an archive after all (plain JSON, or JSON compressed with
// gzip or zlib, under a ".zip" name) is read as such.
std::string LoadDocumentFromFile(const std::string& path, rapidjson::Document& document);

// A document read from a large file (a saved world), kept with the memory it was parsed into: the
// memory is taken in one piece with its pages in place (PrefaultedMemory.h), which on some systems
// saves more time than the parse itself costs. The text is parsed where it stands and kept with the
// document, which refers to its strings there rather than copying them. load() reads as
// LoadDocumentFromFile does; document() is null until a file was read.
class LargeDocument {
  public:
    LargeDocument();
    ~LargeDocument();
    LargeDocument(const LargeDocument&) = delete;
    LargeDocument& operator=(const LargeDocument&) = delete;

    std::string load(const std::string& path);
    const rapidjson::Document* document() const;

  private:
    // Beyond the memory taken at first, the document grows by chunks of this size.
    static constexpr std::size_t kChunkBytes = 4 << 20;
    PrefaultedMemory _memory;
    // The text the document was parsed from, where its strings stand.
    PrefaultedMemory _text;
    std::unique_ptr<JSONAllocator> _allocator;
    std::unique_ptr<rapidjson::Document> _document;
};

// A copy of `value` in a new document that holds its own copy of every text, including those the
// original holds by reference. A save job takes such a copy so that the game may change or free what
// the original refers to while the worker writes the file.
rapidjson::Document CopyDocumentOwningStrings(const rapidjson::Value& value);

// The compact text that SaveDocumentToFile writes for `value`. Each number that is exactly a float is
// written as the shortest text that reads back as the same float ("0.1", "2.0"), every other double as
// its own shortest text; a NaN or infinity is written as 0 with a logged warning naming its key.
// Returns false and leaves the reason in `error` when the writer refuses the value.
bool WriteCompactJson(const rapidjson::Value& value, std::string& text, std::string& error);

// The whole file as bytes, unchanged, into `text`. Returns an empty text on success, otherwise the
// reason ("Failed to open file"), leaving `text` empty.
std::string ReadFileToString(const std::string& path, std::string& text);

// Reads at most `maxBytes` of the file at `path` into `bytes`. Returns an empty text on success,
// otherwise the reason (a larger file is refused rather than cut).
std::string ReadFileBytes(const std::string& path, std::string& bytes,
                          std::size_t maxBytes = kMaxDocumentBytes);

// The name of a parse error code ("kParseErrorObjectMissName"), "unknown" for a code without one.
const char* ParseErrorName(rapidjson::ParseErrorCode code);

} // namespace Process
