#pragma once
// The one parse that every JSON text the game reads goes through: saves, settings, the parameter
// document, terrains, meshes, picture trees and behaviour trees.
//
// Numbers are read exactly (a real gives the double nearest to its text), but by the standard
// library, never by the JSON library's own full-precision reader: that reader misbehaves on zeros with
// a large exponent or many decimals ("0e300", "-0e300", "0.000…0"), which damaged files hold. A whole
// number takes the smallest of the library's kinds it fits (unsigned, int, 64-bit unsigned, 64-bit
// int); a whole number beyond 64 bits becomes a real; a real beyond the double range is refused as too
// big and one too small for a double reads as zero (with its sign).
//
// The parse never recurses (any nesting is safe for the parser itself); a reader that walks the
// document recursively asks for a nesting limit, which the parse enforces as it goes.
#include <rapidjson/document.h>
#include <rapidjson/error/error.h>

#include <cstddef>
#include <string_view>

namespace Process {

struct JsonParseOptions {
    // The bare words NaN, Infinity and -Infinity as numbers.
    bool nanAndInfinity = false;
    // Deepest nesting of arrays and objects accepted; 0 accepts any.
    int maxNesting = 0;
};

struct JsonParseResult {
    rapidjson::ParseErrorCode code = rapidjson::kParseErrorNone;
    std::size_t offset = 0;
    // Refused: arrays and objects nest deeper than the limit.
    bool nestsTooDeep = false;

    bool ok() const { return code == rapidjson::kParseErrorNone && !nestsTooDeep; }
};

// Parses `text` into `document`. On success the document's root is the text's value; on failure the
// root keeps its previous value and the result names the problem and its offset.
JsonParseResult ParseJson(std::string_view text, rapidjson::Document& document,
                          const JsonParseOptions& options = {});

// The same parse over a text the caller gives up: strings are decoded where they stand and the
// document refers to them there instead of holding copies, so the text (whose byte at `length` must
// be writable: it becomes the end mark) must outlive the document, and is changed by the parse.
JsonParseResult ParseJsonInPlace(char* text, std::size_t length, rapidjson::Document& document,
                                 const JsonParseOptions& options = {});

} // namespace Process
