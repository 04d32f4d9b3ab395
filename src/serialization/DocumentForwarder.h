#pragma once
// Passes the reader events of a value that hold no text on to a document (as its SAX handler); the
// handlers built on it add the texts and numbers their own way.
#include <rapidjson/document.h>

#include <cstdint>

namespace Process {

struct DocumentForwarder {
    rapidjson::Document& document;
    using Ch = char;
    using SizeType = rapidjson::SizeType;

    bool Null() { return document.Null(); }
    bool Bool(bool b) { return document.Bool(b); }
    bool Int(int i) { return document.Int(i); }
    bool Uint(unsigned u) { return document.Uint(u); }
    bool Int64(int64_t i) { return document.Int64(i); }
    bool Uint64(uint64_t u) { return document.Uint64(u); }
    bool Double(double d) { return document.Double(d); }
    bool StartObject() { return document.StartObject(); }
    bool EndObject(SizeType count) { return document.EndObject(count); }
    bool StartArray() { return document.StartArray(); }
    bool EndArray(SizeType count) { return document.EndArray(count); }
};

} // namespace Process
