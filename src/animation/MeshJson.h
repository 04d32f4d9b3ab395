#pragma once
// The one JSON form of a mesh: the mesh files under "meshes/" and the "mesh" member of a saved animal.
// Lists are written only when they hold an element; floats as the shortest text of the float, so a
// written mesh reads back exactly. Reading is strict: a value of the wrong kind or length, an index out
// of range, a joint tree with a cycle or a pose that does not match the joints is an error text, and
// the mesh is then left as it was, so nothing downstream can read or write out of bounds.
#include "animation/Mesh.h"
#include "base/JSONTypes.h"

#include <string>
#include <string_view>

namespace Process {

JSONValue MeshToJSON(const Mesh& mesh, JSONAllocator& allocator);
// Compact text of MeshToJSON.
std::string MeshToJSONText(const Mesh& mesh);

// Reads a mesh object into `mesh`: each present key resizes its list to the array's length and
// overwrites the fields its elements name; missing keys leave lists and fields as they were. Then the
// whole mesh is checked and its posed vertices computed. Returns an empty text on success; otherwise
// the reason, with `mesh` unchanged.
std::string MeshFromJSON(const JSONValue& value, Mesh& mesh);
// Parses a mesh file's text into a new mesh (replacing `mesh` on success). A text that does not parse
// returns the parser's message.
std::string MeshFromJSONText(std::string_view text, Mesh& mesh);

// Every index in range (a mesh may have vertices and no joints: it is drawn from its rest vertices, and
// posing leaves it as it is), every parent chain ending in a root, pose and
// animation start pose empty or matching the joints, per-joint and per-handle curve lists no longer
// than their lists. Empty when valid.
std::string ValidateMesh(const Mesh& mesh);

} // namespace Process
