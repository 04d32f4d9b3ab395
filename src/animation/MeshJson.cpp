/*
 * Turns a mesh into JSON and back. Writing builds a tree of values from the caller's allocator and
 * leaves out empty lists. Reading goes the other way in stages: Reader fills a copy of the mesh
 * and stops at the first wrong value, ValidateMesh checks that the indices and list sizes fit
 * together, the posed vertices are computed, and then the copy replaces the caller's mesh.
 * Failures travel as texts, and an empty text means success, so a caller must test the returned
 * string before using the mesh.
 */
#include "animation/MeshJson.h"

#include "serialization/JsonValues.h"

#include <fmt/format.h>
#include <rapidjson/document.h>

#include <cfloat>
#include <cmath>

namespace Process {

// ===== Writing

namespace {

// One form for the rest joints, the pose and the animation start pose; readJoint reads it back. A
// parentI of -1 marks a root.
JsonValue JointToJSON(const Joint& j, JsonAllocator& a) {
    JsonValue o(rapidjson::kObjectType);
    AddStringMember(o, "name", j.name, a);
    AddVec2Member(o, "position", j.position, a);
    AddIntMember(o, "parentI", j.parentI, a);
    return o;
}

JsonValue CurveKeysToJSON(const Curve& curve, JsonAllocator& a) {
    JsonValue keys(rapidjson::kArrayType);
    for (const KeyFrame& k : curve)
        keys.PushBack(CurveKeyToJSON(k, a), a);
    return keys;
}

JsonValue CurveListToJSON(const std::vector<Curve>& curves, JsonAllocator& a) {
    JsonValue list(rapidjson::kArrayType);
    for (const Curve& c : curves) {
        JsonValue o(rapidjson::kObjectType);
        // An empty curve is still written, as an empty object, because a curve's place in the list
        // is its meaning. Three curves with nothing in the middle one become an object with "v",
        // an empty object and another object with "v", so the third stays at index 2.
        if (!c.empty()) AddMember(o, "v", CurveKeysToJSON(c, a), a);
        list.PushBack(o, a);
    }
    return list;
}

JsonValue AnimationToJSON(const MeshAnimation& m, JsonAllocator& a) {
    JsonValue o(rapidjson::kObjectType);
    AddStringMember(o, "name", m.name, a);
    AddIntMember(o, "framesPerSecond", m.framesPerSecond, a);
    AddIntMember(o, "durationInFrames", m.durationInFrames, a);
    // Empty lists are left out from here on. The reader takes a missing member as "leave as it
    // is", which for a newly made animation is an empty list.
    if (!m.keyFramesX.empty()) AddMember(o, "keyFramesX", CurveListToJSON(m.keyFramesX, a), a);
    if (!m.keyFramesY.empty()) AddMember(o, "keyFramesY", CurveListToJSON(m.keyFramesY, a), a);
    if (!m.rotations.empty()) AddMember(o, "rotations", CurveListToJSON(m.rotations, a), a);
    if (!m.distances.empty()) AddMember(o, "distances", CurveListToJSON(m.distances, a), a);
    if (!m.rootJointX.empty()) AddMember(o, "rootJointX", CurveKeysToJSON(m.rootJointX, a), a);
    if (!m.rootJointY.empty()) AddMember(o, "rootJointY", CurveKeysToJSON(m.rootJointY, a), a);
    if (!m.ikHandlesJointX.empty()) AddMember(o, "ikHandlesJointX", CurveListToJSON(m.ikHandlesJointX, a), a);
    if (!m.ikHandlesJointY.empty()) AddMember(o, "ikHandlesJointY", CurveListToJSON(m.ikHandlesJointY, a), a);
    return o;
}

// Writes nothing for an empty list, so the record cannot tell "empty" from "not given". Read into
// a fresh mesh both come out empty; read over an existing mesh, the old list stays.
template <typename T, typename F>
void AddList(JsonValue& o, const char* key, const std::vector<T>& list, JsonAllocator& a, const F& write) {
    if (list.empty()) return;
    JsonValue array(rapidjson::kArrayType);
    // PushBack takes the element over instead of copying it, so each call of `write` has to return
    // a value of its own.
    for (const T& element : list)
        array.PushBack(write(element, a), a);
    AddMember(o, key, std::move(array), a);
}

} // namespace

// The value's memory comes from `allocator`, so whoever owns the allocator has to outlive the
// value. The posed vertices and the joint order are not written, since MeshFromJSON works them out
// again from what is.
JSONValue MeshToJSON(const Mesh& mesh, JSONAllocator& allocator) {
    JsonValue o(rapidjson::kObjectType);
    AddList(o, "vertices", mesh.vertices, allocator, [](const Vertex& v, JsonAllocator& a) {
        JsonValue e(rapidjson::kObjectType);
        AddVec2Member(e, "position", v.position, a);
        JsonValue weights(rapidjson::kArrayType);
        // The reader accepts a "weights" array only with exactly 3 entries, so all of a vertex's
        // weights are written, unused ones included.
        for (const VertexWeight& w : v.weights) {
            JsonValue wo(rapidjson::kObjectType);
            AddIntMember(wo, "jointI", w.jointI, a);
            AddFloatMember(wo, "value", w.value, a);
            weights.PushBack(wo, a);
        }
        AddMember(e, "weights", std::move(weights), a);
        return e;
    });
    AddList(o, "triangles", mesh.triangles, allocator, [](const Triangle& t, JsonAllocator& a) {
        JsonValue e(rapidjson::kObjectType);
        AddVec4Member(e, "color", t.color, a);
        JsonValue indices(rapidjson::kArrayType);
        for (int32_t i : t.indices)
            indices.PushBack(i, a);
        AddMember(e, "indices", std::move(indices), a);
        return e;
    });
    AddList(o, "joints", mesh.joints, allocator, JointToJSON);
    // The record holds the pose as a reader of it sees it: due turns made, legs solved.
    if (mesh.poseDue())
        AddList(o, "pose", mesh.solvedPose(), allocator, JointToJSON);
    else
        AddList(o, "pose", mesh.pose, allocator, JointToJSON);
    AddList(o, "animationStartPose", mesh.animationStartPose, allocator, JointToJSON);
    AddList(o, "ikHandles", mesh.ikHandles, allocator, [](const IKHandle& h, JsonAllocator& a) {
        JsonValue e(rapidjson::kObjectType);
        AddIntMember(e, "rootJointI", h.rootJointI, a);
        AddIntMember(e, "midJointI", h.midJointI, a);
        AddIntMember(e, "tipJointI", h.tipJointI, a);
        AddFloatMember(e, "rootToMidLength", h.rootToMidLength, a);
        AddFloatMember(e, "midToTipLength", h.midToTipLength, a);
        AddBoolMember(e, "midJointIsLeftOfLine", h.midJointIsLeftOfLine, a);
        return e;
    });
    AddList(o, "animations", mesh.animations, allocator, AnimationToJSON);
    AddList(o, "decals", mesh.decals, allocator, [](const Decal& d, JsonAllocator& a) {
        JsonValue e(rapidjson::kObjectType);
        AddIntMember(e, "vertexI", d.vertexI, a);
        AddIntMember(e, "triangleI", d.triangleI, a);
        AddVec3Member(e, "barycentric", d.barycentric, a);
        return e;
    });
    return o;
}

std::string MeshToJSONText(const Mesh& mesh) {
    // The document only lends its allocator here and stays empty itself. It is declared before
    // `value` so that it is destroyed after it.
    rapidjson::Document document;
    JsonValue value = MeshToJSON(mesh, document.GetAllocator());
    return JsonToText(value);
}

// ===== Reading

namespace {

// Where a value stands in the mesh ("mesh.vertices[3].weights[1]"), spelled out only for a message:
// a read that succeeds builds no text. Each place refers to the one it stands in, which outlives it.
struct Where {
    // Points at the caller's own object, usually a local one level up, so a place must not be kept
    // longer than the call it was made for.
    const Where* parent = nullptr;
    const char* key = nullptr; // after a dot, or the start when there is no parent
    long index = -1;           // in brackets after the key, when not negative

    // The result refers to this object. Calling it on a temporary is fine for an argument used
    // within the same expression, as with p.at("v") in readCurveList, but not for a place stored
    // in a variable.
    Where at(const char* k, long i = -1) const { return {this, k, i}; }
    // An element of the place itself, with no key of its own: "mesh.animations[0].rotations[2].v"
    // followed by item(1) reads "mesh.animations[0].rotations[2].v[1]".
    Where item(long i) const { return {this, nullptr, i}; }
    std::string text() const {
        // The parents are spelled first, by recursion, so the text grows from the outermost place
        // inwards. For weights[1] of vertices[3] it goes "mesh", "mesh.vertices[3]",
        // "mesh.vertices[3].weights[1]".
        std::string out = parent != nullptr ? parent->text() : std::string();
        if (key != nullptr) {
            if (parent != nullptr) out += '.';
            out += key;
        }
        if (index >= 0) out += fmt::format("[{}]", index);
        return out;
    }
};

// Reads with a path for messages; the first failure sticks and later reads do nothing.
class Reader {
  public:
    std::string error;

    bool failed() const { return !error.empty(); }
    // Keeps the earliest message, the one nearest the cause. The constant false lets a bool
    // function such as number return the call directly.
    bool fail(const Where& path, const char* what) {
        if (error.empty()) error = fmt::format("{}: {}", path.text(), what);
        return false;
    }

    // The member, when present; a present member of another kind than `isKind` fails.
    template <typename Check>
    const JsonValue* member(const JsonValue& object, const char* key, const Where& path, Check isKind,
                            const char* expected) {
        // Null stands for three cases: an earlier failure, a missing member and one of the wrong
        // kind. Callers treat them alike and leave their output untouched; only the wrong kind
        // sets a new error here.
        if (failed()) return nullptr;
        const JsonValue* m = FindMember(object, key);
        if (!m) return nullptr;
        if (!isKind(*m)) {
            fail(path.at(key), expected);
            return nullptr;
        }
        return m;
    }

    const JsonValue* array(const JsonValue& o, const char* key, const Where& path) {
        return member(
            o, key, path, [](const JsonValue& v) { return v.IsArray(); }, "expected an array");
    }

    void readInt(const JsonValue& o, const char* key, const Where& path, int32_t& out) {
        // The check does the conversion as well, into a local, so `out` changes only when the
        // number fits an int32_t.
        int32_t value = 0;
        if (member(
                o, key, path, [&value](const JsonValue& v) { return NumberAsInt(v, value); },
                "expected a 32-bit integer"))
            out = value;
    }
    bool number(const JsonValue& v, const Where& path, float& out) {
        if (!v.IsNumber()) return fail(path, "expected a number");
        const double d = v.GetDouble();
        // Written as a negated comparison so that a NaN, which compares false with everything, is
        // refused too. The test has to come before the cast, which is undefined for a double
        // outside float's range: 1e39 is refused here, since FLT_MAX is about 3.4e38.
        if (!(std::fabs(d) <= static_cast<double>(FLT_MAX))) return fail(path, "number out of float range");
        out = static_cast<float>(d);
        return true;
    }
    void readFloat(const JsonValue& o, const char* key, const Where& path, float& out) {
        // This reader goes past member, because number has its own kind check and message, so it
        // has to test for an earlier failure itself.
        if (failed()) return;
        if (const JsonValue* m = FindMember(o, key)) number(*m, path.at(key), out);
    }
    // Only a JSON `true` sets a flag: a number written in its place (a hand-edited file's 1) reads as
    // false rather than failing the whole mesh, so the file still loads and the knee bends its default
    // way; a text there is a mistake worth refusing.
    void readBool(const JsonValue& o, const char* key, const Where& path, bool& out) {
        if (const JsonValue* m = member(
                o, key, path, [](const JsonValue& v) { return v.IsBool() || v.IsNumber(); },
                "expected true or false"))
            out = m->IsTrue();
    }
    void readString(const JsonValue& o, const char* key, const Where& path, std::string& out) {
        if (const JsonValue* m = member(
                o, key, path, [](const JsonValue& v) { return v.IsString(); }, "expected a text"))
            out.assign(m->GetString(), m->GetStringLength());
    }
    template <int N>
    void readVec(const JsonValue& o, const char* key, const Where& path, glm::vec<N, float>& out) {
        const JsonValue* m = array(o, key, path);
        if (!m) return;
        const Where p = path.at(key);
        // The size is checked before the elements are indexed, as RapidJSON guards an index only
        // with an assertion.
        if (m->Size() != N) {
            fail(p, N == 2 ? "expected 2 numbers" : N == 3 ? "expected 3 numbers" : "expected 4 numbers");
            return;
        }
        // Filled aside so that a bad component leaves `out` whole: if the second of three numbers
        // is a text, the first is not stored either. The message names the vector, not the
        // component.
        glm::vec<N, float> v = out;
        for (int i = 0; i < N; ++i) {
            if (!number((*m)[i], p, v[i])) return;
        }
        out = v;
    }

    // Resizes `list` to the array's length and reads element i into list[i].
    template <typename T, typename F>
    void readList(const JsonValue& o, const char* key, const Where& path, std::vector<T>& list,
                  const F& readElement) {
        const JsonValue* m = array(o, key, path);
        if (!m) return;
        // Elements already in the list survive the resize and keep whatever their JSON object does
        // not mention; added ones start with their defaults. An array of 3 read over a list of 5
        // drops the last two.
        list.resize(m->Size());
        // A failure inside an element ends the loop and leaves the rest half read. That is
        // harmless only because MeshFromJSON works on a copy and drops it on any error.
        for (rapidjson::SizeType i = 0; i < m->Size() && !failed(); ++i) {
            const Where p = path.at(key, static_cast<long>(i));
            if (!(*m)[i].IsObject()) {
                fail(p, "expected an object");
                return;
            }
            readElement((*m)[i], p, list[i]);
        }
    }

    void readKeys(const JsonValue& keys, const Where& path, Curve& curve) {
        // An empty array gives an empty curve, unlike a missing one, which leaves the curve as it
        // was.
        curve.resize(keys.Size());
        for (rapidjson::SizeType k = 0; k < keys.Size() && !failed(); ++k) {
            const Where p = path.item(static_cast<long>(k));
            const JsonValue& key = keys[k];
            if (!key.IsObject()) {
                fail(p, "expected a curve key object");
                return;
            }
            // Readers elsewhere let a missing member pass in silence, so the three are looked for
            // first. Without this, a key lacking "outDir" would load with whatever direction it
            // already had.
            for (const char* name : {"value", "inDir", "outDir"}) {
                if (!FindMember(key, name)) {
                    fail(p, "a curve key needs value, inDir and outDir");
                    return;
                }
            }
            readVec(key, "value", p, curve[k].value);
            readVec(key, "inDir", p, curve[k].inDir);
            readVec(key, "outDir", p, curve[k].outDir);
        }
    }
    void readCurve(const JsonValue& o, const char* key, const Where& path, Curve& curve) {
        if (const JsonValue* m = array(o, key, path)) readKeys(*m, path.at(key), curve);
    }
    void readCurveList(const JsonValue& o, const char* key, const Where& path, std::vector<Curve>& list) {
        // An element without "v" leaves its curve alone, which matches the empty object that
        // CurveListToJSON writes for an empty curve.
        readList(o, key, path, list, [this](const JsonValue& e, const Where& p, Curve& curve) {
            if (const JsonValue* v = array(e, "v", p)) readKeys(*v, p.at("v"), curve);
        });
    }

    void readJoint(const JsonValue& e, const Where& p, Joint& j) {
        readString(e, "name", p, j.name);
        readVec(e, "position", p, j.position);
        readInt(e, "parentI", p, j.parentI);
    }

    void readMesh(const JsonValue& root, Mesh& mesh) {
        // The place without a parent; every path in a message starts from it.
        const Where path{nullptr, "mesh", -1};
        if (!root.IsObject()) {
            fail(path, "expected an object");
            return;
        }
        readList(root, "vertices", path, mesh.vertices,
                 [this](const JsonValue& e, const Where& p, Vertex& v) {
                     readVec(e, "position", p, v.position);
                     if (const JsonValue* w = array(e, "weights", p)) {
                         // A vertex may leave "weights" out and keep its defaults, but an array
                         // that is there must fill all three slots, since the loop below indexes
                         // exactly three.
                         if (w->Size() != 3) {
                             fail(p.at("weights"), "expected exactly 3 weights");
                             return;
                         }
                         for (rapidjson::SizeType i = 0; i < 3; ++i) {
                             const Where wp = p.at("weights", static_cast<long>(i));
                             if (!(*w)[i].IsObject()) {
                                 fail(wp, "expected an object");
                                 return;
                             }
                             readInt((*w)[i], "jointI", wp, v.weights[i].jointI);
                             readFloat((*w)[i], "value", wp, v.weights[i].value);
                         }
                     }
                 });
        readList(root, "triangles", path, mesh.triangles,
                 [this](const JsonValue& e, const Where& p, Triangle& t) {
                     readVec(e, "color", p, t.color);
                     if (const JsonValue* idx = array(e, "indices", p)) {
                         if (idx->Size() != 3) {
                             fail(p.at("indices"), "expected exactly 3 indices");
                             return;
                         }
                         for (rapidjson::SizeType i = 0; i < 3; ++i) {
                             // Indices are only checked as 32-bit integers here. Whether they name
                             // real vertices is left to ValidateMesh, which sees the whole mesh.
                             if (!NumberAsInt((*idx)[i], t.indices[i])) {
                                 fail(p.at("indices"), "expected 32-bit integers");
                                 return;
                             }
                         }
                     }
                 });
        // Shared by three lists, so the joints and both poses accept the same form and report
        // errors the same way.
        auto joint = [this](const JsonValue& e, const Where& p, Joint& j) { readJoint(e, p, j); };
        readList(root, "joints", path, mesh.joints, joint);
        readList(root, "pose", path, mesh.pose, joint);
        readList(root, "animationStartPose", path, mesh.animationStartPose, joint);
        readList(root, "ikHandles", path, mesh.ikHandles,
                 [this](const JsonValue& e, const Where& p, IKHandle& h) {
                     readInt(e, "rootJointI", p, h.rootJointI);
                     readInt(e, "midJointI", p, h.midJointI);
                     readInt(e, "tipJointI", p, h.tipJointI);
                     readFloat(e, "rootToMidLength", p, h.rootToMidLength);
                     readFloat(e, "midToTipLength", p, h.midToTipLength);
                     // Left out, the flag keeps the value the handle already has.
                     readBool(e, "midJointIsLeftOfLine", p, h.midJointIsLeftOfLine);
                 });
        readList(root, "animations", path, mesh.animations,
                 [this](const JsonValue& e, const Where& p, MeshAnimation& m) {
                     readString(e, "name", p, m.name);
                     readInt(e, "framesPerSecond", p, m.framesPerSecond);
                     readInt(e, "durationInFrames", p, m.durationInFrames);
                     readCurveList(e, "keyFramesX", p, m.keyFramesX);
                     readCurveList(e, "keyFramesY", p, m.keyFramesY);
                     readCurveList(e, "rotations", p, m.rotations);
                     readCurveList(e, "distances", p, m.distances);
                     readCurve(e, "rootJointX", p, m.rootJointX);
                     readCurve(e, "rootJointY", p, m.rootJointY);
                     readCurveList(e, "ikHandlesJointX", p, m.ikHandlesJointX);
                     readCurveList(e, "ikHandlesJointY", p, m.ikHandlesJointY);
                 });
        readList(root, "decals", path, mesh.decals, [this](const JsonValue& e, const Where& p, Decal& d) {
            readInt(e, "vertexI", p, d.vertexI);
            readInt(e, "triangleI", p, d.triangleI);
            readVec(e, "barycentric", p, d.barycentric);
        });
    }
};

// The root mark -1 is not in range, so callers that allow roots have to test for it first, as
// CheckJointTree does.
bool InRange(int32_t i, size_t size) {
    return i >= 0 && static_cast<size_t>(i) < size;
}

// Parents in range and every chain ending in a root within as many steps as there are joints.
std::string CheckJointTree(const std::vector<Joint>& list, const char* name) {
    // All parents are checked before any chain is followed, because the walk below uses them as
    // indices without a further test.
    for (size_t i = 0; i < list.size(); ++i) {
        const int32_t p = list[i].parentI;
        if (p != -1 && !InRange(p, list.size()))
            return fmt::format("{}[{}]: parent index {} out of range", name, i, p);
    }
    for (size_t i = 0; i < list.size(); ++i) {
        int32_t j = static_cast<int32_t>(i);
        for (size_t steps = 0; j != -1; ++steps) {
            // A sound chain visits each joint at most once, so it reaches -1 within list.size()
            // steps. Two joints that name each other as parent never do: steps 0, 1 and 2 pass,
            // and at 3, above the size of 2, the cycle is reported.
            if (steps > list.size()) return fmt::format("{}[{}]: the parent chain has a cycle", name, i);
            j = list[j].parentI;
        }
    }
    return {};
}

} // namespace

// Returns the first problem found, or an empty text for a mesh that fits together. Because the
// indices are checked against the mesh's own lists, a later edit that shortens a list can undo the
// result.
std::string ValidateMesh(const Mesh& mesh) {
    const size_t nj = mesh.joints.size();
    const size_t nv = mesh.vertices.size();
    // Without joints there is nothing for a weight to refer to, so the weights are then left
    // unchecked and default ones do no harm.
    for (size_t v = 0; v < nv && nj > 0; ++v) {
        for (const VertexWeight& w : mesh.vertices[v].weights) {
            if (!InRange(w.jointI, nj))
                return fmt::format("vertices[{}]: weight joint index {} out of range", v, w.jointI);
        }
    }
    for (size_t t = 0; t < mesh.triangles.size(); ++t) {
        for (int32_t i : mesh.triangles[t].indices) {
            if (!InRange(i, nv)) return fmt::format("triangles[{}]: vertex index {} out of range", t, i);
        }
    }
    if (std::string e = CheckJointTree(mesh.joints, "joints"); !e.empty()) return e;
    // An absent pose is allowed; one that is there needs a joint for every rest joint, as the two
    // lists are matched by index. Its parents are checked on their own below, since each list
    // carries its own.
    if (!mesh.pose.empty() && mesh.pose.size() != nj)
        return fmt::format("pose: {} joints for {} rest joints", mesh.pose.size(), nj);
    if (std::string e = CheckJointTree(mesh.pose, "pose"); !e.empty()) return e;
    if (!mesh.animationStartPose.empty() && mesh.animationStartPose.size() != nj)
        return fmt::format("animationStartPose: {} joints for {} rest joints", mesh.animationStartPose.size(),
                           nj);
    if (std::string e = CheckJointTree(mesh.animationStartPose, "animationStartPose"); !e.empty()) return e;
    for (size_t h = 0; h < mesh.ikHandles.size(); ++h) {
        const IKHandle& k = mesh.ikHandles[h];
        // All three joints of a handle must exist; -1 is refused here, unlike for a parent.
        if (!InRange(k.rootJointI, nj) || !InRange(k.midJointI, nj) || !InRange(k.tipJointI, nj))
            return fmt::format("ikHandles[{}]: joint index out of range", h);
    }
    for (size_t d = 0; d < mesh.decals.size(); ++d) {
        if (!InRange(mesh.decals[d].vertexI, nv))
            return fmt::format("decals[{}]: vertex index out of range", d);
        if (!InRange(mesh.decals[d].triangleI, mesh.triangles.size()))
            return fmt::format("decals[{}]: triangle index out of range", d);
    }
    const size_t nh = mesh.ikHandles.size();
    for (size_t a = 0; a < mesh.animations.size(); ++a) {
        const MeshAnimation& m = mesh.animations[a];
        // Curves belong to joints by index, so fewer is fine and more is not: with 4 joints, 3
        // rotation curves pass and 5 are refused.
        if (m.keyFramesX.size() > nj || m.keyFramesY.size() > nj || m.rotations.size() > nj ||
            m.distances.size() > nj)
            return fmt::format("animations[{}]: more joint curves than joints", a);
        // The same rule for handles: a mesh without IK handles accepts no handle curves at all.
        if (m.ikHandlesJointX.size() > nh || m.ikHandlesJointY.size() > nh)
            return fmt::format("animations[{}]: more IK handle curves than IK handles", a);
    }
    return {};
}

std::string MeshFromJSON(const JSONValue& value, Mesh& mesh) {
    // A record without a pose keeps the one the mesh has, legs solved; one with a pose sets every knee.
    mesh.solveDueLegs();
    // The read starts from the present mesh, so members missing from the record keep their values.
    // Working on a copy means that a record refused halfway leaves none of its values in `mesh`.
    Mesh read = mesh;
    Reader reader;
    reader.readMesh(value, read);
    // Tested before validation, since a read that stopped early has lists that do not match and
    // would give a misleading second message.
    if (reader.failed()) return reader.error;
    if (std::string e = ValidateMesh(read); !e.empty()) return e;
    // The order is rebuilt only when the joint count changes; a read may change the tree itself.
    read.jointOrder.clear();
    // The posed vertices are not part of the record. They are computed after ValidateMesh has
    // accepted the indices and before the mesh is handed over, so the caller gets corners that
    // belong to the pose just read.
    read.updatePosedVertices();
    mesh = std::move(read);
    return {};
}

std::string MeshFromJSONText(std::string_view text, Mesh& mesh) {
    rapidjson::Document document;
    if (std::string e = ParseJsonText(text, document); !e.empty()) return e;
    // Unlike MeshFromJSON, this starts from a default mesh, so nothing of the caller's old mesh
    // shows through where the text is silent. On any error the caller's mesh is not touched.
    Mesh fresh;
    if (std::string e = MeshFromJSON(document, fresh); !e.empty()) return e;
    mesh = std::move(fresh);
    return {};
}

} // namespace Process
