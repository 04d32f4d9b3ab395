#pragma once
// A saved record described once. A description lists a class's saved members in file order, each
// with its key, where its value lives (a member pointer, or a getter and a setter) and how it travels;
// that one list drives the writer, the reader and the reader's check, so a kind's record is stated in
// one place next to its class:
//
//     const RecordDescription<Seed>& SeedRecord() {
//         static const auto record = RecordDescription<Seed>(EntityRecord())
//                                        .value("age", &Seed::age)
//                                        .name("treeEntityType", &Seed::treeEntityType, EntityTypeToString,
//                                              EntityTypeFromString);
//         return record;
//     }
//
// Value kinds: float, int32_t, uint64_t, bool, vec2, vec4 and std::string (`value`), enumerations by
// their name tables (`name`), lists of those (`list`, `names`), nested records and lists of them
// (`record`, `records`), values that write and read their own object (`object`) and anything else
// (`custom`).
//
// Reading follows the rule every record keeps: a member is taken only when its key is present with a
// usable value, anything else keeps the field; booleans read true only from JSON true; a list takes
// the array's length and an element of another kind keeps its entry; a nested record is read member
// by member into the nested value. `check` is the strict counterpart for records from files: the first
// present member whose value is of the wrong kind (a float that is not finite, a whole number out of
// range, a short vector, a list element of another kind, a nested member of the wrong kind) or a
// required member that is missing is named in an error text. Neither ever reads outside a value, and
// nesting is as deep as the descriptions themselves (they cannot refer to themselves), never as deep
// as a file says.
#include "base/JSONTypes.h"
#include "base/MathTypes.h"
#include "container/EntityClassOperations.h"
#include "serialization/JsonTextWriter.h"
#include "serialization/JsonValues.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Process {

// How a member is treated beyond its kind.
enum RecordOption : unsigned {
    kRecordDefault = 0,
    kOmitWhenEmpty = 1u << 0, // a list (or custom value) with no elements is left out of the record
    kRequired = 1u << 1,      // the check refuses a record without the key
    kWriteOnly = 1u << 2,     // written (for files that expect it) but never read or checked
};

// ----- Value kinds: how one value is written, read and recognised

// A number that reads as a finite float (the float limits, written as their shortest text, count).
bool IsFiniteFloatValue(const JSONValue& value);
// "\"key\" is not <what>" and "\"key\" holds something other than <what>".
std::string RecordKindError(const char* key, const char* what);
std::string RecordElementError(const char* key, const char* what);
// Empty when the value is a number in [lo, hi], or an array whose numbers all are; else the error
// that names the key and the range.
std::string CheckNumbersWithin(const char* key, const JSONValue& value, float lo, float hi);

template <class V> struct RecordValue;

template <> struct RecordValue<float> {
    static constexpr const char* kWhat = "a number within float range";
    static JSONValue write(float v, JSONAllocator&, const char* key) { return FloatToJSON(v, key); }
    static void stream(float v, JsonTextWriter& out, const char* key) { out.number(v, key); }
    static bool read(const JSONValue& j, float& out) { return NumberAsFloat(j, out); }
    static bool usable(const JSONValue& j) { return IsFiniteFloatValue(j); }
};

template <> struct RecordValue<int32_t> {
    static constexpr const char* kWhat = "a whole number";
    static JSONValue write(int32_t v, JSONAllocator&, const char*) { return JSONValue(v); }
    static void stream(int32_t v, JsonTextWriter& out, const char*) { out.int32(v); }
    static bool read(const JSONValue& j, int32_t& out) { return NumberAsInt(j, out); }
    static bool usable(const JSONValue& j) { return j.IsInt(); }
};

template <> struct RecordValue<uint64_t> {
    static constexpr const char* kWhat = "a whole number from 0";
    static JSONValue write(uint64_t v, JSONAllocator&, const char*) { return JSONValue(v); }
    static void stream(uint64_t v, JsonTextWriter& out, const char*) { out.uint64(v); }
    static bool read(const JSONValue& j, uint64_t& out) { return NumberAsUInt64Bits(j, out); }
    static bool usable(const JSONValue& j) { return j.IsUint64(); }
};

template <> struct RecordValue<bool> {
    static constexpr const char* kWhat = "true or false";
    static JSONValue write(bool v, JSONAllocator&, const char*) { return JSONValue(v); }
    static void stream(bool v, JsonTextWriter& out, const char*) { out.boolean(v); }
    static bool read(const JSONValue& j, bool& out) {
        out = j.IsTrue();
        return true;
    }
    static bool usable(const JSONValue&) { return true; } // any value is a boolean's value
};

template <int N> struct RecordVecValue {
    using Vec = glm::vec<N, float>;
    static JSONValue write(Vec v, JSONAllocator& allocator, const char* key) {
        JSONValue array(rapidjson::kArrayType);
        array.Reserve(N, allocator);
        for (int i = 0; i < N; ++i)
            PushFloat(array, v[i], allocator, key);
        return array;
    }
    static void stream(Vec v, JsonTextWriter& out, const char* key) {
        out.startArray();
        for (int i = 0; i < N; ++i)
            out.number(v[i], key);
        out.endArray();
    }
    // A non-number element keeps that component.
    static bool read(const JSONValue& j, Vec& out) {
        if (!j.IsArray() || j.Size() < static_cast<rapidjson::SizeType>(N)) return false;
        for (int i = 0; i < N; ++i) {
            const JSONValue& element = j[static_cast<rapidjson::SizeType>(i)];
            NumberAsFloat(element, out[i]);
        }
        return true;
    }
    static bool usable(const JSONValue& j) {
        if (!j.IsArray() || j.Size() < static_cast<rapidjson::SizeType>(N)) return false;
        for (int i = 0; i < N; ++i)
            if (!IsFiniteFloatValue(j[static_cast<rapidjson::SizeType>(i)])) return false;
        return true;
    }
};
template <> struct RecordValue<vec2> : RecordVecValue<2> {
    static constexpr const char* kWhat = "a pair of numbers [x, y]";
};
template <> struct RecordValue<vec4> : RecordVecValue<4> {
    static constexpr const char* kWhat = "four numbers [x, y, z, w]";
};

template <> struct RecordValue<std::string> {
    static constexpr const char* kWhat = "a text";
    static JSONValue write(const std::string& v, JSONAllocator& allocator, const char*) {
        return JSONValue(v.data(), static_cast<rapidjson::SizeType>(v.size()), allocator);
    }
    static void stream(const std::string& v, JsonTextWriter& out, const char*) { out.string(v); }
    static bool read(const JSONValue& j, std::string& out) {
        if (!j.IsString()) return false;
        out.assign(j.GetString(), j.GetStringLength());
        return true;
    }
    static bool usable(const JSONValue& j) { return j.IsString(); }
};

// An enumeration by its name table. The names are constant texts, held by reference.
template <class E> struct RecordName {
    static constexpr const char* kWhat = "a name";
    const char* (*toName)(E);
    E (*fromName)(std::string_view);
    JSONValue write(E v, JSONAllocator&, const char*) const {
        return JSONValue(rapidjson::StringRef(toName(v)));
    }
    void stream(E v, JsonTextWriter& out, const char*) const { out.string(toName(v)); }
    bool read(const JSONValue& j, E& out) const {
        if (!j.IsString()) return false;
        out = fromName(std::string_view(j.GetString(), j.GetStringLength()));
        return true;
    }
    static bool usable(const JSONValue& j) { return j.IsString(); } // an unknown name reads as 0
};

// ----- The description

template <class T> class RecordDescription {
  public:
    struct Field {
        const char* key = "";
        unsigned options = kRecordDefault;
        std::function<bool(const T&)> isEmpty;                           // for kOmitWhenEmpty
        std::function<JSONValue(const T&, JSONAllocator&)> write;        // the member's value
        std::function<void(const JSONValue&, T&)> read;                  // given the present value
        std::function<std::string(const char*, const JSONValue&)> check; // "" when usable
        // The member's value straight into a text; the same text as `write`.
        std::function<void(const T&, JsonTextWriter&)> stream;
        // Set when the field is added: the key's length, and whether an earlier field has the same key.
        std::size_t keyLength = 0;
        bool repeatsEarlierKey = false;
    };

    RecordDescription() = default;
    // Starts with every member of a base class's description (in its order) and its after-read step.
    template <class Base> explicit RecordDescription(const RecordDescription<Base>& base) {
        static_assert(std::is_base_of_v<Base, T>);
        for (const auto& f : base.fields()) {
            Field field{f.key, f.options, nullptr, nullptr, nullptr, f.check, nullptr};
            if (f.isEmpty) field.isEmpty = [g = f.isEmpty](const T& t) { return g(t); };
            if (f.write) field.write = [g = f.write](const T& t, JSONAllocator& a) { return g(t, a); };
            if (f.stream) field.stream = [g = f.stream](const T& t, JsonTextWriter& out) { g(t, out); };
            if (f.read) field.read = [g = f.read](const JSONValue& v, T& t) { g(v, t); };
            push(std::move(field));
        }
        if (base.afterReadingStep()) _afterReading = [g = base.afterReadingStep()](T& t) { g(t); };
    }

    // A float, int32_t, uint64_t, bool, vec2, vec4 or std::string member.
    template <class V, class C>
    RecordDescription& value(const char* key, V C::*member, unsigned options = 0) {
        return add(key, options, member, RecordValue<V>{});
    }
    // The same through a getter and a setter.
    template <class V>
    RecordDescription& value(const char* key, V (*get)(const T&), void (*set)(T&, V), unsigned options = 0) {
        Field field = scalar<V>(key, options, RecordValue<V>{});
        field.write = [get, key](const T& t, JSONAllocator& a) {
            return RecordValue<V>::write(get(t), a, key);
        };
        field.read = [set](const JSONValue& j, T& t) {
            V v{};
            if (RecordValue<V>::read(j, v)) set(t, v);
        };
        field.stream = [get, key](const T& t, JsonTextWriter& out) {
            RecordValue<V>::stream(get(t), out, key);
        };
        push(std::move(field));
        return *this;
    }
    // An enumeration written as its name.
    template <class E, class C>
    RecordDescription& name(const char* key, E C::*member, const char* (*toName)(E),
                            E (*fromName)(std::string_view), unsigned options = 0) {
        return add(key, options, member, RecordName<E>{toName, fromName});
    }

    // A std::vector of values of one kind, as an array.
    template <class V, class C>
    RecordDescription& list(const char* key, std::vector<V> C::*member, unsigned options = 0) {
        return addList(key, options, member, RecordValue<V>{});
    }
    // A container of enumerations (a std::vector or a std::set), as an array of names. A set gains the
    // names read; a vector takes the array's length.
    template <class Container, class C, class E = typename Container::value_type>
    RecordDescription& names(const char* key, Container C::*member, const char* (*toName)(E),
                             E (*fromName)(std::string_view), unsigned options = 0) {
        return addList(key, options, member, RecordName<E>{toName, fromName});
    }

    // A nested record, read only from an object.
    template <class U, class C>
    RecordDescription& record(const char* key, U C::*member, const RecordDescription<U>& nested,
                              unsigned options = 0) {
        Field field = startField(key, options);
        field.write = [member, &nested](const T& t, JSONAllocator& a) { return nested.write(t.*member, a); };
        field.stream = [member, &nested](const T& t, JsonTextWriter& out) { nested.stream(t.*member, out); };
        field.read = [member, &nested](const JSONValue& j, T& t) {
            if (j.IsObject()) nested.read(j, t.*member);
        };
        field.check = [&nested](const char* k, const JSONValue& j) -> std::string {
            if (!j.IsObject()) return RecordKindError(k, "an object");
            std::string error = nested.check(j);
            return error.empty() ? error : "\"" + std::string(k) + "\": " + error;
        };
        push(std::move(field));
        return *this;
    }
    // A std::vector of nested records, as an array of objects.
    template <class U, class C>
    RecordDescription& records(const char* key, std::vector<U> C::*member, const RecordDescription<U>& nested,
                               unsigned options = 0) {
        Field field = startField(key, options);
        field.isEmpty = [member](const T& t) { return (t.*member).empty(); };
        field.write = [member, &nested](const T& t, JSONAllocator& a) {
            return nested.writeList(t.*member, a);
        };
        field.stream = [member, &nested](const T& t, JsonTextWriter& out) {
            out.startArray();
            for (const U& u : t.*member)
                nested.stream(u, out);
            out.endArray();
        };
        field.read = [member, &nested](const JSONValue& j, T& t) { nested.readList(j, t.*member); };
        field.check = [&nested](const char* k, const JSONValue& j) { return nested.checkList(k, j); };
        push(std::move(field));
        return *this;
    }

    // A fixed-size std::array of nested records, as an array of objects. Reading fills the entries the
    // array has (at most N, base first) and ignores further elements; entries beyond a short array keep
    // their values.
    template <class U, std::size_t N, class C>
    RecordDescription& records(const char* key, std::array<U, N> C::*member,
                               const RecordDescription<U>& nested, unsigned options = 0) {
        Field field = startField(key, options);
        field.write = [member, &nested](const T& t, JSONAllocator& a) {
            JSONValue array(rapidjson::kArrayType);
            array.Reserve(static_cast<rapidjson::SizeType>(N), a);
            for (const U& u : t.*member)
                array.PushBack(nested.write(u, a), a);
            return array;
        };
        field.stream = [member, &nested](const T& t, JsonTextWriter& out) {
            out.startArray();
            for (const U& u : t.*member)
                nested.stream(u, out);
            out.endArray();
        };
        field.read = [member, &nested](const JSONValue& j, T& t) {
            if (!j.IsArray()) return;
            const std::size_t count = std::min<std::size_t>(N, j.Size());
            for (std::size_t i = 0; i < count; ++i)
                nested.read(j[static_cast<rapidjson::SizeType>(i)], (t.*member)[i]);
        };
        field.check = [&nested](const char* k, const JSONValue& j) { return nested.checkList(k, j); };
        push(std::move(field));
        return *this;
    }

    // A value that writes and reads its own object (JSONRepresentation(allocator), setupFromJSON(value)),
    // read only from an object, and checked by its own CheckJSON(key, value) when it has one.
    template <class U, class C>
    RecordDescription& object(const char* key, U C::*member, unsigned options = 0) {
        Field field = startField(key, options);
        field.write = [member](const T& t, JSONAllocator& a) { return (t.*member).JSONRepresentation(a); };
        field.stream = [member](const T& t, JsonTextWriter& out) {
            out.value((t.*member).JSONRepresentation(out.scratch()));
        };
        field.read = [member](const JSONValue& j, T& t) {
            if (j.IsObject()) (t.*member).setupFromJSON(j);
        };
        field.check = [](const char* k, const JSONValue& j) {
            if (!j.IsObject()) return RecordKindError(k, "an object");
            if constexpr (requires { U::CheckJSON(k, j); }) return U::CheckJSON(k, j);
            return std::string();
        };
        push(std::move(field));
        return *this;
    }

    // A value with a JSON form of its own. `read` gets the present value of any kind; `check` (may be
    // null) returns what is wrong with it; `isEmpty` (may be null) serves kOmitWhenEmpty; `stream` (may
    // be null) writes the same value straight into a text, which large values should have.
    RecordDescription& custom(const char* key, std::function<JSONValue(const T&, JSONAllocator&)> write,
                              std::function<void(const JSONValue&, T&)> read,
                              std::function<std::string(const char*, const JSONValue&)> check = nullptr,
                              unsigned options = 0, std::function<bool(const T&)> isEmpty = nullptr,
                              std::function<void(const T&, JsonTextWriter&)> stream = nullptr) {
        if (!stream) {
            stream = [write](const T& t, JsonTextWriter& out) { out.value(write(t, out.scratch())); };
        }
        push(Field{key, options, std::move(isEmpty), std::move(write), std::move(read), std::move(check),
                   std::move(stream)});
        return *this;
    }

    // The member added last is a float or a vector whose numbers must lie in [lo, hi]: the check
    // refuses a record with a value outside, so a damaged one is never read (a value the game cannot
    // work with is damage even when it fits a float: a stem a kilometre long, a plant a million times
    // its size).
    RecordDescription& within(float lo, float hi) {
        return alsoCheck(
            [lo, hi](const char* k, const JSONValue& j) { return CheckNumbersWithin(k, j, lo, hi); });
    }
    // A further check of the member added last, run once its kind is right: what the kind cannot say
    // (a ground whose key frames do not run from west to east).
    RecordDescription& alsoCheck(std::function<std::string(const char*, const JSONValue&)> extra) {
        Field& field = _fields.back();
        field.check = [kind = std::move(field.check), extra = std::move(extra)](const char* k,
                                                                                const JSONValue& j) {
            if (kind)
                if (std::string error = kind(k, j); !error.empty()) return error;
            return extra(k, j);
        };
        return *this;
    }

    // A step run after every read (derived values, "unmeasured" markers).
    RecordDescription& afterReading(std::function<void(T&)> step) {
        _afterReading = std::move(step);
        return *this;
    }

    // ----- Using it

    JSONValue write(const T& t, JSONAllocator& allocator) const {
        JSONValue object(rapidjson::kObjectType);
        writeInto(t, object, allocator);
        return object;
    }
    // The record straight into a text: the text that write() gives, without building it. Values made
    // on the way (objects and custom values without a stream of their own) use the writer's scratch.
    void stream(const T& t, JsonTextWriter& out) const {
        out.startObject();
        for (const Field& f : _fields) {
            if ((f.options & kOmitWhenEmpty) && f.isEmpty && f.isEmpty(t)) continue;
            out.key(f.key);
            f.stream(t, out);
        }
        out.endObject();
    }
    // Adds the members to an object that already holds others.
    void writeInto(const T& t, JSONValue& object, JSONAllocator& allocator) const {
        for (const Field& f : _fields) {
            if ((f.options & kOmitWhenEmpty) && f.isEmpty && f.isEmpty(t)) continue;
            AddMember(object, f.key, f.write(t, allocator), allocator);
        }
    }
    // Reads every present member (see the rule at the top), then the after-read step.
    void read(const JSONValue& object, T& t) const {
        MemberCursor members(object);
        for (const Field& f : _fields) {
            if (f.options & kWriteOnly) continue;
            if (const JSONValue* value = members.find(f)) f.read(*value, t);
        }
        if (_afterReading) _afterReading(t);
    }
    // Empty when every present member is usable and every required one is there; else the first
    // problem, naming its key.
    std::string check(const JSONValue& object) const {
        if (!object.IsObject()) return "the record is not an object";
        MemberCursor members(object);
        for (const Field& f : _fields) {
            if (f.options & kWriteOnly) continue;
            const JSONValue* value = members.find(f);
            if (!value) {
                if (f.options & kRequired) return "it has no \"" + std::string(f.key) + "\"";
                continue;
            }
            if (!f.check) continue;
            if (std::string error = f.check(f.key, *value); !error.empty()) return error;
        }
        return {};
    }

    // Lists of records: arrays of objects. Reading takes the array's length and reads element i into
    // entry i (an element that is no object reads nothing).
    JSONValue writeList(const std::vector<T>& list, JSONAllocator& allocator) const {
        JSONValue array(rapidjson::kArrayType);
        array.Reserve(static_cast<rapidjson::SizeType>(list.size()), allocator);
        for (const T& t : list)
            array.PushBack(write(t, allocator), allocator);
        return array;
    }
    void readList(const JSONValue& array, std::vector<T>& list) const {
        if (!array.IsArray()) return;
        list.resize(array.Size());
        for (rapidjson::SizeType i = 0; i < array.Size(); ++i)
            read(array[i], list[i]);
    }
    std::string checkList(const char* key, const JSONValue& array) const {
        if (!array.IsArray()) return RecordKindError(key, "an array");
        for (rapidjson::SizeType i = 0; i < array.Size(); ++i) {
            if (std::string error = check(array[i]); !error.empty())
                return "element " + std::to_string(i) + " of \"" + key + "\": " + error;
        }
        return {};
    }

    const std::vector<Field>& fields() const { return _fields; }
    const std::function<void(T&)>& afterReadingStep() const { return _afterReading; }

  private:
    // Finds the fields' members in a record that was most likely written from this description, so
    // holds them in the fields' order: the member after the last one found in order is tried first,
    // and only a miss searches the whole object. The member found is always the first of its key, as
    // FindMember's: every member before the cursor was found for an earlier field, so it can carry
    // this field's key only when an earlier field has the same key, and such fields always search.
    class MemberCursor {
      public:
        explicit MemberCursor(const JSONValue& object) : _object(object) {
            if (object.IsObject()) {
                _next = object.MemberBegin();
                _end = object.MemberEnd();
            }
        }
        const JSONValue* find(const Field& f) {
            if (!_object.IsObject()) return nullptr;
            if (!f.repeatsEarlierKey && _next != _end && _next->name.IsString() &&
                _next->name.GetStringLength() == f.keyLength &&
                std::char_traits<char>::compare(_next->name.GetString(), f.key, f.keyLength) == 0) {
                return &(_next++)->value;
            }
            return FindMember(_object, std::string_view(f.key, f.keyLength));
        }

      private:
        const JSONValue& _object;
        JSONValue::ConstMemberIterator _next{};
        JSONValue::ConstMemberIterator _end{};
    };

    void push(Field field) {
        field.keyLength = std::char_traits<char>::length(field.key);
        for (const Field& earlier : _fields)
            if (std::string_view(earlier.key) == std::string_view(field.key)) field.repeatsEarlierKey = true;
        _fields.push_back(std::move(field));
    }

    static Field startField(const char* key, unsigned options) {
        Field field;
        field.key = key;
        field.options = options;
        return field;
    }

    template <class V, class Kind> static Field scalar(const char* key, unsigned options, Kind) {
        Field field = startField(key, options);
        field.check = [](const char* k, const JSONValue& j) {
            return Kind::usable(j) ? std::string() : RecordKindError(k, Kind::kWhat);
        };
        return field;
    }

    template <class V, class C, class Kind>
    RecordDescription& add(const char* key, unsigned options, V C::*member, Kind kind) {
        static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>);
        Field field = scalar<V>(key, options, kind);
        field.write = [member, key, kind](const T& t, JSONAllocator& a) {
            return kind.write(t.*member, a, key);
        };
        field.stream = [member, key, kind](const T& t, JsonTextWriter& out) {
            kind.stream(t.*member, out, key);
        };
        field.read = [member, kind](const JSONValue& j, T& t) { kind.read(j, t.*member); };
        push(std::move(field));
        return *this;
    }

    template <class Container, class C, class Kind>
    RecordDescription& addList(const char* key, unsigned options, Container C::*member, Kind kind) {
        static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>);
        using V = typename Container::value_type;
        Field field = startField(key, options);
        field.isEmpty = [member](const T& t) { return (t.*member).empty(); };
        field.write = [member, key, kind](const T& t, JSONAllocator& a) {
            JSONValue array(rapidjson::kArrayType);
            array.Reserve(static_cast<rapidjson::SizeType>((t.*member).size()), a);
            for (const V& v : t.*member)
                array.PushBack(kind.write(v, a, key), a);
            return array;
        };
        field.stream = [member, key, kind](const T& t, JsonTextWriter& out) {
            out.startArray();
            for (const V& v : t.*member)
                kind.stream(v, out, key);
            out.endArray();
        };
        field.read = [member, kind](const JSONValue& j, T& t) {
            if (!j.IsArray()) return;
            Container& list = t.*member;
            if constexpr (std::is_same_v<Container, std::vector<V>>) {
                list.resize(j.Size(), V{});
                for (rapidjson::SizeType i = 0; i < j.Size(); ++i) {
                    V v = list[i];
                    if (kind.read(j[i], v)) list[i] = v; // std::vector<bool> has no references
                }
            } else {
                for (const JSONValue& element : j.GetArray()) {
                    V v{};
                    if (kind.read(element, v)) list.insert(v);
                }
            }
        };
        field.check = [](const char* k, const JSONValue& j) -> std::string {
            if (!j.IsArray()) return RecordKindError(k, "an array");
            for (const JSONValue& element : j.GetArray())
                if (!Kind::usable(element)) return RecordElementError(k, Kind::kWhat);
            return {};
        };
        push(std::move(field));
        return *this;
    }

    std::vector<Field> _fields;
    std::function<void(T&)> _afterReading;
};

// The strict check of a saved entity class's records, run on every record of its container before a
// world is read (so a range set with `within` refuses the file). Each class registers its check once,
// by its class operations (container/EntityClassOperations.h), through WILDMERE_RECORD_CHECK.
using SavedRecordCheck = std::string (*)(const JSONValue&);
bool RegisterSavedRecordCheck(const EntityClassOperations* classOperations, SavedRecordCheck check);
// Null for a class that registered none.
SavedRecordCheck SavedRecordCheckOf(const EntityClassOperations* classOperations);

} // namespace Process

// Registers `check` (a SavedRecordCheck) for the records of a class (inside namespace Process).
#define WILDMERE_RECORD_CHECK(Class, check)                                                                  \
    [[maybe_unused]] static const bool kRecordCheckOf##Class =                                               \
        RegisterSavedRecordCheck(OperationsOfClass<Class>(), check);

// Defines an entity kind's two record overrides through its description, for kinds that need nothing
// around the read, and registers the description's check:  WILDMERE_ENTITY_RECORD(Seed, SeedRecord)
#define WILDMERE_ENTITY_RECORD(Class, description)                                                           \
    JSONValue Class::JSONRepresentation(JSONAllocator& allocator, TreeGameState&) const {                    \
        return description().write(*this, allocator);                                                        \
    }                                                                                                        \
    void Class::setupFromJSON(const JSONValue& value, TreeGameState&) {                                      \
        description().read(value, *this);                                                                    \
    }                                                                                                        \
    WILDMERE_RECORD_CHECK(Class, [](const JSONValue& value) { return description().check(value); })
