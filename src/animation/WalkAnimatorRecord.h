#pragma once
// The saved record "animator" of a legged animal: every member of its walk animator but `error`,
// under the members' names, in the order its traits give. A loaded record is checked against the
// animal's mesh before the animator runs on it.
#include "base/JSONTypes.h"

#include <string>

namespace Process {

class Mesh;
class Path;
class WalkAnimator;
struct WalkTraits;
template <class T> class RecordDescription;

// The description of one kind of animator's record (built once per traits).
const RecordDescription<WalkAnimator>& WalkAnimatorRecord(const WalkTraits& traits);

// Reads a loaded animal's animator. A record with a member of the wrong kind, or one whose joints do
// not fit the mesh (an index out of range, an ankle that is no leg's tip), is dropped: the animator
// is built afresh and set up on the ground at `pathOffset`, and the problem is logged and returned
// (the caller then sets the speed as for a new animal). "" when the record was taken.
std::string ReadWalkAnimatorRecord(WalkAnimator& animator, const JSONValue& record, Mesh& mesh,
                                   const Path& ground, float pathOffset);

} // namespace Process
