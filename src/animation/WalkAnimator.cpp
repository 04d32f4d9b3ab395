#include "animation/WalkAnimator.h"

#include "animation/DueTilt.h"
#include "animation/Mesh.h"
#include "animation/PivotRotation.h"
#include "parameters/Path.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace Process {

namespace {

constexpr float kStepsPerSecond = 59.999996f; // filters are written per 1/60 s
constexpr float kFirstStepTime = 1.0f / 60.0f;
// A new root this far (squared) from the old one is a jump: the feet are put down afresh.
constexpr float kJumpDistanceSquared = 1600.0f;
// A foot this far (squared) off its rest spot is put down afresh.
constexpr float kFeetFarOffSquared = 160000.0f;

// Filter weight k per 1/60 s, for a step of dt seconds.
float StepWeight(float k, float dt) {
    return std::pow(k, dt * kStepsPerSecond);
}

// The entries of the lists of joints below the ankles that a slot can name.
constexpr std::size_t kBelowSlots = 127;

// The joints a mesh may have for the one-pass subtree walk below; the meshes we ship have under 30.
constexpr std::size_t kSubtreeWalkJoints = 64;

// Calls visit(i), in rising order of i over the posed joints, for every joint whose rest parent chain
// reaches `ancestor` (the ancestor itself included): what WalkAnimator::isJointDescendant answers joint
// by joint. The head bob turns a subtree several times a step, so the chains are walked once: a walk
// stops at the first joint already decided and hands its answer to every joint it passed. A chain
// that comes back on itself without meeting the ancestor is outside, as the bounded walk says.
template <class Visit> void ForEachJointInSubtree(const Mesh& mesh, int32_t ancestor, Visit&& visit) {
    const int32_t count = static_cast<int32_t>(mesh.pose.size());
    const std::size_t jointCount = mesh.joints.size();
    if (jointCount > kSubtreeWalkJoints || static_cast<std::size_t>(count) > jointCount) {
        for (int32_t i = 0; i < count; ++i)
            if (WalkAnimator::isJointDescendant(mesh, i, ancestor)) visit(i);
        return;
    }
    // The meshes we ship list every joint after its parent: one pass in rising order then decides each
    // joint from its parent's answer. A chain ending in -1 reaches the ancestor only when that is -1.
    std::array<bool, kSubtreeWalkJoints> inside;
    bool parentsFirst = true;
    for (int32_t i = 0; i < count && parentsFirst; ++i) {
        const int32_t parent = mesh.joints[static_cast<std::size_t>(i)].parentI;
        parentsFirst = parent == -1 || (parent >= 0 && parent < i);
    }
    if (parentsFirst) {
        for (int32_t i = 0; i < count; ++i) {
            const int32_t parent = mesh.joints[static_cast<std::size_t>(i)].parentI;
            const bool in =
                i == ancestor || (parent == -1 ? ancestor == -1 : inside[static_cast<std::size_t>(parent)]);
            inside[static_cast<std::size_t>(i)] = in;
            if (in) visit(i);
        }
        return;
    }
    enum : uint8_t { kUndecided, kInside, kOutside, kOnThisWalk };
    std::array<uint8_t, kSubtreeWalkJoints> state{};
    std::array<int32_t, kSubtreeWalkJoints> walked{};
    for (int32_t i = 0; i < count; ++i) {
        if (state[static_cast<std::size_t>(i)] == kUndecided) {
            uint8_t answer = kOutside;
            std::size_t length = 0;
            for (int32_t joint = i;; joint = mesh.joints[static_cast<std::size_t>(joint)].parentI) {
                if (joint == ancestor) {
                    answer = kInside;
                    break;
                }
                if (joint < 0 || static_cast<std::size_t>(joint) >= jointCount) break;
                const uint8_t known = state[static_cast<std::size_t>(joint)];
                if (known != kUndecided) {
                    answer = known == kInside ? kInside : kOutside;
                    break;
                }
                state[static_cast<std::size_t>(joint)] = kOnThisWalk;
                walked[length++] = joint;
            }
            for (std::size_t k = 0; k < length; ++k)
                state[static_cast<std::size_t>(walked[k])] = answer;
        }
        // The ancestor is never marked: it ends every walk that meets it.
        if (i == ancestor || state[static_cast<std::size_t>(i)] == kInside) visit(i);
    }
}

// The joints ForEachJointInSubtree visits, as bits over the joint indices, for a mesh of at most 64 joints
// listing each joint after its parent (every mesh we ship): false, with `inside` undefined, for any other
// mesh, which that walk answers. A walker keeps a handful of these lists, each worked out once; the bits
// give each list its length before it is filled.
bool SubtreeBits(const Mesh& mesh, int32_t ancestor, uint64_t& inside) {
    const std::size_t count = mesh.pose.size();
    if (mesh.joints.size() > kSubtreeWalkJoints || count > mesh.joints.size()) return false;
    inside = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const int32_t parent = mesh.joints[i].parentI;
        bool in;
        if (parent == -1)
            in = ancestor == -1;
        else if (parent >= 0 && static_cast<std::size_t>(parent) < i)
            in = ((inside >> parent) & 1u) != 0;
        else
            return false;
        if (in || static_cast<int32_t>(i) == ancestor) inside |= uint64_t{1} << i;
    }
    return true;
}

// The set bits' indices in rising order, appended to `list`, which grows once.
void AppendBits(std::vector<int32_t>& list, uint64_t bits) {
    list.reserve(list.size() + static_cast<std::size_t>(std::popcount(bits)));
    for (; bits != 0; bits &= bits - 1)
        list.push_back(std::countr_zero(bits));
}

// Whether no leg's knee is the hip or the ankle of a leg: then a knee follows from its own leg's hip
// and ankle alone, and the last solve of a leg decides its knee whatever solves came before.
bool KneesStandAlone(const Mesh& mesh) {
    for (const IKHandle& leg : mesh.ikHandles)
        for (const IKHandle& other : mesh.ikHandles)
            if (leg.midJointI == other.rootJointI || leg.midJointI == other.tipJointI) return false;
    return true;
}

// Whether every joint hanging from a leg's knee is a lower-leg joint (the ankle and what hangs below
// it): then no turn of a subtree above the legs pivots on a knee. A knee whose index the bits do not
// hold answers no, which only costs the walk its shortcut.
template <class IsLowerLeg> bool KneesCarryOnlyLowerLegs(const Mesh& mesh, IsLowerLeg&& isLowerLeg) {
    uint64_t knees = 0;
    for (const IKHandle& leg : mesh.ikHandles) {
        if (leg.midJointI < 0 || leg.midJointI >= 64) return false;
        knees |= uint64_t{1} << leg.midJointI;
    }
    if (knees == 0) return true;
    for (std::size_t j = 0; j < mesh.joints.size(); ++j) {
        const int32_t parent = mesh.joints[j].parentI;
        if (parent < 0 || parent >= 64 || ((knees >> parent) & 1u) == 0) continue;
        if (!isLowerLeg(static_cast<int32_t>(j))) return false;
    }
    return true;
}

} // namespace

LegMovement& FeetInTheAir::at(int32_t ankle) {
    const auto it = find(ankle);
    if (it == _feet.end()) throw std::out_of_range(fmt::format("no step of joint {}", ankle));
    return it->second;
}

float GroundDistanceBelow(const Path& ground, vec2 point) {
    ground.updateSegmentsIfNeeded();
    vec2 hit(0.0f);
    // Whatever the ray meets lies no lower than the path's lowest point: a window reaching a unit past
    // it keeps every hit, and lets the ray skip the chords far to either side instead of testing every
    // chord of the ground. A point outside the path's span, or at or below its lowest point, keeps the
    // unbounded ray.
    const vec2 low = ground.getBoundsMax();
    const vec2 left = ground.getBoundsMin();
    if (point.x > left.x && point.x < low.x && point.y < low.y)
        return ground.raycastSegments(point, vec2(0.0f, 1.0f), 0.0f, (low.y - point.y) + 1.0f, hit);
    return ground.raycastSegments(point, vec2(0.0f, 1.0f), 0.0f, FLT_MAX, hit);
}

WalkAnimator::WalkAnimator(const WalkTraits& traits)
    : stepLength(traits.stepLength), stepDuration(traits.stepDuration), stepHeight(traits.stepHeight),
      forwardsEdge(traits.forwardsEdge), backwardsEdge(traits.backwardsEdge), speed(traits.speed),
      _action(traits.firstAction), _traits(&traits) {}

// ----- Set-up

void WalkAnimator::setup(Mesh& mesh, const Path& ground, float pathOffset) {
    // A set-up starts as a freshly made animator of its kind: one set up again on another mesh (a
    // reload, an editor's swap) keeps nothing of the last one. Its joint indices, hoof lists and feet in
    // the air name the last mesh's joints, which may be no joints (or no leg tips) of this one, and its
    // filters, action and kept lists would carry the last walk into this one.
    *this = WalkAnimator(traits());
    mesh.legsDue = false; // the pose is set afresh
    mesh.dropDueTurns();
    mesh.pose = mesh.joints;
    const WalkTraits& t = traits();
    _ankleJointIndices.assign(4, -1);
    // The hind legs (Back Left, Back Right), which the bear's rub leaves standing.
    auto hindSlot = [&](size_t slot) { return t.rubsBack && slot >= 2; };

    const auto& joints = mesh.joints;
    for (int32_t i = 0; i < static_cast<int32_t>(joints.size()); ++i) {
        const Joint& joint = joints[i];
        if (joint.parentI == -1) {
            _rootJointI = i; // the last root wins
        } else if (joint.name == "Head") {
            _headJointI = i;
        } else if (joint.name == "Neck") {
            _neckJointI = i;
        } else if (joint.name == "Ear") {
            _earJointI = i;
        } else if (joint.name == "Nose") {
            _noseJointI = i;
        } else if (joint.name == "Body Center") {
            _bodyCenterJointI = i;
        } else if (t.rubsBack && joint.name == "Body Back") {
            _bodyBackJointI = i;
        }
        for (size_t k = 0; k < kTailJointNames.size(); ++k) {
            if (t.tailJoints[k] && joint.parentI != -1 && joint.name == t.tailJointNames[k]) tailJoint(k) = i;
        }
        for (size_t k = 0; k < t.ankleNames.size(); ++k) {
            if (joint.name != t.ankleNames[k]) continue;
            _ankleJointIndices[k] = i;
            if (joint.parentI == -1 || joints[joint.parentI].parentI == -1) {
                error = "Ankle joint doesn't have knee and leg root ancestor joints";
                return;
            }
            _kneeDescendantJointIndices.insert(i);
            _kneeDescendantJointIndices.insert(joint.parentI);
            if (hindSlot(k)) {
                _backKneeDescendantJointIndices.insert(i);
                _backKneeDescendantJointIndices.insert(joint.parentI);
            }
        }
    }

    // The checks in their order; the first that fails is the set-up's error, and the pose stays the
    // rest pose.
    if (_rootJointI == -1) {
        error = "Failed to find root joint";
    } else if (_headJointI == -1) {
        error = "Failed to find head joint";
    } else if (std::string tail = t.tailAfterBody ? std::string() : missingTailJoint(); !tail.empty()) {
        error = std::move(tail);
    } else if (_neckJointI == -1) {
        error = "Failed to find neck joint";
    } else if (joints[_neckJointI].parentI == -1) {
        error = "Neck joint doesn't have a parent joint";
    } else if (t.earAndNose && t.hasEar && _earJointI == -1) {
        error = "Failed to find ear joint";
    } else if (t.earAndNose && _noseJointI == -1) {
        error = "Failed to find nose joint";
    } else if (_bodyCenterJointI == -1) {
        error = "Failed to find body center joint";
    } else if (t.rubsBack && _bodyBackJointI == -1) {
        error = "Failed to find body back joint";
    } else if (std::string tailLast = t.tailAfterBody ? missingTailJoint() : std::string();
               !tailLast.empty()) {
        error = std::move(tailLast);
    }
    if (!error.empty()) return;
    if (!t.earAndNose) _earJointI = _noseJointI = _headJointI;
    if (!t.hasEar) _earJointI = _headJointI;

    for (size_t slot = 0; slot < _ankleJointIndices.size(); ++slot) {
        const int32_t ankle = _ankleJointIndices[slot];
        if (ankle == -1) {
            error = "Failed to find an ankle joint";
            return;
        }
        for (int32_t i = 0; i < static_cast<int32_t>(mesh.pose.size()); ++i) {
            if (_kneeDescendantJointIndices.count(i)) continue;
            if (i != ankle && isJointDescendant(mesh, i, ankle)) {
                _ankleDescendantJoints[ankle].insert(i);
                _kneeDescendantJointIndices.insert(i);
                if (hindSlot(slot)) _backKneeDescendantJointIndices.insert(i);
            }
        }
    }

    stepTo(mesh, ground, pathOffset, true, kFirstStepTime);
}

// ----- Joint-tree operations

int32_t& WalkAnimator::tailJoint(size_t which) {
    int32_t* joints[] = {&_tailBaseJointI, &_tailMid1JointI, &_tailMid2JointI, &_tailTipJointI};
    return *joints[std::min<size_t>(which, 3)];
}

std::string WalkAnimator::missingTailJoint() {
    for (size_t k = 0; k < kTailJointNames.size(); ++k) {
        if (!traits().tailJoints[k] || tailJoint(k) != -1) continue;
        std::string name = traits().tailJointNames[k];
        std::transform(name.begin(), name.end(), name.begin(),
                       [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
        return "Failed to find " + name + " joint";
    }
    return {};
}

float AnimationSeconds(const Mesh& mesh, int32_t animation) {
    if (animation < 0 || static_cast<size_t>(animation) >= mesh.animations.size()) return 0.0f;
    const MeshAnimation& a = mesh.animations[static_cast<size_t>(animation)];
    if (a.framesPerSecond <= 0 || a.durationInFrames <= 0) return 0.0f;
    return static_cast<float>(a.durationInFrames) / static_cast<float>(a.framesPerSecond);
}

bool WalkAnimator::isJointDescendant(const Mesh& mesh, int32_t joint, int32_t ancestor) {
    // The mesh reader refuses parent cycles; the bound only keeps a hand-built mesh from hanging.
    for (size_t steps = 0; joint != -1 && steps <= mesh.joints.size(); ++steps) {
        if (joint == ancestor) return true;
        joint = mesh.joints[joint].parentI;
    }
    return false;
}

void WalkAnimator::keepFor(const Mesh& mesh) const {
    KeptJoints& k = _kept;
    k.valid = true;
    k.joints = std::to_address(mesh.joints.begin());
    k.jointsEnd = std::to_address(mesh.joints.end());
    k.pose = std::to_address(mesh.pose.begin());
    k.poseEnd = std::to_address(mesh.pose.end());
    k.legs = std::to_address(mesh.ikHandles.begin());
    k.legsEnd = std::to_address(mesh.ikHandles.end());
    k.kneeCount = _kneeDescendantJointIndices.size();
    k.poseMatchesJoints = mesh.pose.size() == mesh.joints.size();
    k.movedSubtrees.clear();
    k.movedSlot.fill(-1);
    k.carriedKept = false;
    k.bobKept = false;
    LegFacts& f = k.facts;
    f.lowerLegBits = 0;
    f.beyondBits = false;
    for (const int32_t i : _kneeDescendantJointIndices) {
        if (i >= 0 && i < 64)
            f.lowerLegBits |= uint64_t{1} << i;
        else
            f.beyondBits = true;
    }
    f.kneesStandAlone = KneesStandAlone(mesh);
    f.kneeBits = mesh.kneeBits();
    f.kneesCarryOnlyLowerLegs = KneesCarryOnlyLowerLegs(mesh, [&](int32_t j) { return isLowerLeg(f, j); });
    f.belowAnkle.clear();
    f.belowSlot.fill(-1);
    for (const auto& [ankle, below] : _ankleDescendantJoints) {
        if (ankle >= 0 && ankle < 64 && f.belowAnkle.size() < kBelowSlots)
            f.belowSlot[static_cast<std::size_t>(ankle)] = static_cast<int8_t>(f.belowAnkle.size());
        f.belowAnkle.emplace_back(ankle, std::vector<int32_t>(below.begin(), below.end()));
    }
    auto isKnee = [&](int32_t j) {
        return std::any_of(mesh.ikHandles.begin(), mesh.ikHandles.end(),
                           [j](const IKHandle& leg) { return leg.midJointI == j; });
    };
    auto parentOf = [&](int32_t j) {
        return j >= 0 && static_cast<std::size_t>(j) < mesh.joints.size() ? mesh.joints[j].parentI : -1;
    };
    f.namedJointsAreNoKnees = true;
    for (const int32_t j : {_rootJointI, _headJointI, _neckJointI, _earJointI, _noseJointI, _bodyCenterJointI,
                            _tailBaseJointI, _tailMid1JointI, _tailMid2JointI, _tailTipJointI}) {
        if (j != -1 && (isKnee(j) || isKnee(parentOf(j)))) f.namedJointsAreNoKnees = false;
    }
    for (const auto& [ankle, below] : f.belowAnkle)
        for (const int32_t j : below)
            if (isKnee(j)) f.namedJointsAreNoKnees = false;
}

float WalkAnimator::keepWeight(float k, float dt) const {
    const auto kBits = std::bit_cast<uint32_t>(k);
    const auto dtBits = std::bit_cast<uint32_t>(dt);
    // The older entry gives way: the first is kept for the first weight asked.
    KeptWeight& w = _keptWeights[_keptWeights[0].kept ? 1 : 0];
    w = KeptWeight{true, kBits, dtBits, StepWeight(k, dt)};
    return w.weight;
}

float WalkAnimator::slopeOf(vec2 ahead) const {
    KeptTrig& k = _keptTrig;
    const auto bits = std::bit_cast<uint64_t>(ahead);
    if (!k.slopeKept || k.ahead != bits) {
        k.slopeKept = true;
        k.ahead = bits;
        k.slope = std::atan2(ahead.y, ahead.x);
    }
    return k.slope;
}

double WalkAnimator::arcOf(float u) const {
    const auto bits = std::bit_cast<uint32_t>(u);
    const uint64_t key = (uint64_t{1} << 32) | bits;
    KeptArc& kept = _keptTrig.arcs[((bits * 0x9E3779B1u) >> 26) & 63u];
    if (kept.key != key) kept = KeptArc{key, std::sin(static_cast<double>(u) * M_PI)};
    return kept.sine;
}

WalkAnimator::KeptForStep::KeptForStep(const WalkAnimator& animator, const Mesh& mesh)
    : _animator(animator), _previous(animator._kept.trusted) {
    animator.legFacts(mesh);
    if (animator._kept.poseMatchesJoints) animator._kept.trusted = &mesh;
}

bool WalkAnimator::isLowerLeg(const LegFacts& facts, int32_t joint) const {
    if (joint >= 0 && joint < 64) return ((facts.lowerLegBits >> joint) & 1u) != 0;
    return facts.beyondBits && _kneeDescendantJointIndices.count(joint) != 0;
}

// Inline where the feet in the air are placed: a call per foot per step cost about as much as the move.
[[gnu::always_inline]] inline void WalkAnimator::moveAnkleAndBelow(Mesh& mesh, const LegFacts& facts,
                                                                   int32_t ankle, vec2 position) const {
    mesh.pose[ankle].position = position;
    if (_traits->rubsBack) [[unlikely]] {
        bendBelowHindAnkle(mesh, facts, ankle, position);
        return;
    }
    auto carry = [&](const std::vector<int32_t>& below) {
        for (const int32_t d : below)
            mesh.pose[d].position = position + (mesh.joints[d].position - mesh.joints[ankle].position);
    };
    // While every entry has a slot, an ankle without one has no joints below it.
    if (ankle >= 0 && ankle < 64 && facts.belowAnkle.size() <= kBelowSlots) {
        const int8_t slot = facts.belowSlot[static_cast<std::size_t>(ankle)];
        if (slot >= 0) carry(facts.belowAnkle[static_cast<std::size_t>(slot)].second);
        return;
    }
    for (const auto& [kept, below] : facts.belowAnkle) {
        if (kept != ankle) continue;
        carry(below);
        return;
    }
}

void WalkAnimator::bendBelowHindAnkle(Mesh& mesh, const LegFacts& facts, int32_t ankle, vec2 position) const {
    const auto slotIt = std::find(_ankleJointIndices.begin(), _ankleJointIndices.end(), ankle);
    const bool front = slotIt != _ankleJointIndices.end() && slotIt - _ankleJointIndices.begin() < 2;
    const vec2 restAnkle = mesh.joints[ankle].position;
    // How far forward of its rest spot (toward +x, whichever way the bear faces) the foot stands: at 40
    // or more behind it the paw keeps its rest shape, from 20 ahead it lines up with the lower leg.
    const float a = position.x - mesh.pose[_rootJointI].position.x;
    const float r = restAnkle.x - mesh.joints[_rootJointI].position.x;
    const float k = std::clamp(1.0f - (a - (r - 40.0f)) * 0.016666668f, 0.0f, 1.0f);
    const float w = front ? 1.0f : k;
    const int32_t knee = mesh.joints[ankle].parentI;
    vec2 u(0.0f);
    if (knee >= 0) {
        const vec2 shin = position - mesh.pose[knee].position;
        const float shinLength = glm::length(shin);
        if (shinLength > 0.0f) u = shin / shinLength;
    }
    auto bend = [&](const std::vector<int32_t>& below) {
        for (const int32_t d : below) {
            const vec2 v = mesh.joints[d].position - restAnkle;
            const float length = glm::length(v);
            if (!(length > 0.0f)) {
                mesh.pose[d].position = position;
                continue;
            }
            const vec2 sum = (1.0f - w) * u + w * (v / length);
            const float sumLength = glm::length(sum);
            // A paw folded straight back onto its shin has no way to bend: it keeps its rest shape.
            const vec2 way = sumLength > 0.0f ? sum / sumLength : v / length;
            mesh.pose[d].position = position + length * way;
        }
    };
    for (const auto& [kept, below] : facts.belowAnkle) {
        if (kept != ankle) continue;
        bend(below);
        return;
    }
}

const std::vector<int32_t>& WalkAnimator::keepCarried(const Mesh& mesh) const {
    if (!keptFits(mesh)) keepFor(mesh);
    if (_kept.carriedKept && _kept.carriedFor == _bodyCenterJointI) return _kept.carried;
    // The turn overwrites its subtree only when the body centre has a parent to turn about, and its
    // pivot must have been carried first: a subtree holding its own pivot (a parent loop) keeps the carry.
    const std::vector<int32_t>* turned = nullptr;
    const int32_t count = static_cast<int32_t>(mesh.joints.size());
    if (_bodyCenterJointI >= 0 && _bodyCenterJointI < count) {
        const int32_t parent = mesh.joints[_bodyCenterJointI].parentI;
        if (parent != -1) {
            turned = &movedSubtree(mesh, _bodyCenterJointI);
            if (std::find(turned->begin(), turned->end(), parent) != turned->end()) turned = nullptr;
        }
    }
    std::vector<int32_t>& carried = _kept.carried;
    carried.clear();
    const std::size_t poseCount = mesh.pose.size();
    if (poseCount <= 64) {
        // Every index lies below 64: the list is the pose's bits less the lower legs and the turned ones.
        uint64_t bits = poseCount == 64 ? ~uint64_t{0} : (uint64_t{1} << poseCount) - 1;
        bits &= ~_kept.facts.lowerLegBits;
        if (turned)
            for (const int32_t i : *turned)
                if (i >= 0 && i < 64) bits &= ~(uint64_t{1} << i);
        AppendBits(carried, bits);
    } else {
        for (int32_t i = 0; i < static_cast<int32_t>(poseCount); ++i) {
            if (isLowerLeg(_kept.facts, i)) continue;
            if (turned && std::binary_search(turned->begin(), turned->end(), i)) continue;
            carried.push_back(i);
        }
    }
    _kept.carriedKept = true;
    _kept.carriedFor = _bodyCenterJointI;
    return carried;
}

const WalkAnimator::MovedSubtree& WalkAnimator::keepSubtree(const Mesh& mesh, int32_t joint) const {
    if (!keptFits(mesh)) keepFor(mesh);
    std::vector<MovedSubtree>& kept = _kept.movedSubtrees;
    const bool slotted = joint >= 0 && joint < 64;
    if (slotted) {
        if (const int8_t slot = _kept.movedSlot[static_cast<std::size_t>(joint)]; slot >= 0)
            return kept[static_cast<std::size_t>(slot)];
    }
    // A joint beyond the slots, or one kept after they ran out, is looked for among all.
    for (const MovedSubtree& k : kept)
        if (k.joint == joint) return k;
    if (slotted && kept.size() < 128)
        _kept.movedSlot[static_cast<std::size_t>(joint)] = static_cast<int8_t>(kept.size());
    // A walker keeps about five lists: room for them at once instead of moving them as they come.
    if (kept.capacity() == 0) kept.reserve(8);
    MovedSubtree& added = kept.emplace_back();
    added.joint = joint;
    if (joint >= 0 && static_cast<std::size_t>(joint) < mesh.joints.size())
        added.pivot = mesh.joints[static_cast<std::size_t>(joint)].parentI;
    // The lower legs' bits cover every joint of a mesh the bits hold.
    if (uint64_t inside = 0; SubtreeBits(mesh, joint, inside)) {
        added.bits = inside & ~_kept.facts.lowerLegBits;
        added.inBits = true;
        AppendBits(added.moved, added.bits);
    } else {
        ForEachJointInSubtree(mesh, joint, [&](int32_t i) {
            if (!isLowerLeg(_kept.facts, i)) added.moved.push_back(i);
        });
        added.inBits =
            std::all_of(added.moved.begin(), added.moved.end(), [](int32_t i) { return i >= 0 && i < 64; });
        if (added.inBits)
            for (const int32_t i : added.moved)
                added.bits |= uint64_t{1} << i;
    }
    // A turn waits while the mesh can keep its joints as bits, and while its pivot is none of the lower
    // legs, which the step's close may move before the turn is made.
    added.waits =
        added.pivot != -1 && added.inBits && _kept.poseMatchesJoints && !isLowerLeg(_kept.facts, added.pivot);
    auto in = [&](int32_t j) { return j >= 0 && j < 64 && ((added.bits >> j) & 1u) != 0; };
    const int32_t root = _rootJointI;
    // The carry reads every leg's foot as it stands: each must be a lower leg, which the tilt leaves alone.
    const bool feetBelow =
        std::all_of(mesh.ikHandles.begin(), mesh.ikHandles.end(),
                    [&](const IKHandle& leg) { return isLowerLeg(_kept.facts, leg.tipJointI); });
    added.tiltWaits = added.waits && feetBelow && root >= 0 &&
                      static_cast<std::size_t>(root) < mesh.pose.size() && !in(added.pivot) && !in(root) &&
                      !isLowerLeg(_kept.facts, root);
    return added;
}

void WalkAnimator::translateJointSubtree(Mesh& mesh, int32_t joint, vec2 offset) const {
    mesh.solveDueLegs();
    if (mesh.joints[joint].parentI == -1) return;
    for (const int32_t i : movedSubtree(mesh, joint))
        mesh.pose[i].position += offset;
}

namespace {

// rotateJointSubtreeRelativeToRoot's work, with the animator's kept cosine and sine of the last angle
// (`kept`) and its moved lists (`moved`): inline where every carry of the body tilts it, where a call
// a step added about a fourteenth to the tilt's work.
template <class KeptTurn, class Moved>
[[gnu::always_inline]] inline void TurnRestShape(Mesh& mesh, int32_t joint, float angle, int32_t root,
                                                 KeptTurn& kept, Moved&& moved) {
    mesh.solveDueLegs();
    const int32_t parent = mesh.joints[joint].parentI;
    if (parent == -1) return;
    const auto angleBits = std::bit_cast<uint32_t>(angle);
    if (!kept.turnKept || kept.angle != angleBits) {
        kept.turnKept = true;
        kept.angle = angleBits;
        kept.cosine = std::cos(angle);
        kept.sine = std::sin(angle);
    }
    const PivotRotation turn(mesh.pose[parent].position, kept.cosine, kept.sine);
    PivotTurns::TurnFromRest(mesh.pose.data(), mesh.joints.data(), moved(joint), mesh.joints[root].position,
                             mesh.pose[root].position, turn);
}

} // namespace

void WalkAnimator::rotateJointSubtreeRelativeToRoot(Mesh& mesh, int32_t joint, float angle) const {
    TurnRestShape(mesh, joint, angle, _rootJointI, _keptTrig,
                  [&](int32_t j) -> const std::vector<int32_t>& { return movedSubtree(mesh, j); });
}

void WalkAnimator::placeJoint(Mesh& mesh, int32_t joint, vec2 position) const {
    mesh.solveDueLegs();
    mesh.pose[joint].position = position;
    mesh.solveIK(joint);
    moveAnkleAndBelow(mesh, legFacts(mesh), joint, position);
}

void WalkAnimator::keepIKHandleLengths(Mesh& mesh) const {
    mesh.solveDueLegs();
    for (const IKHandle& h : mesh.ikHandles) {
        const vec2 root = mesh.pose[h.rootJointI].position;
        vec2& mid = mesh.pose[h.midJointI].position;
        const float d = glm::length(mid - root);
        if (d > h.rootToMidLength) {
            const vec2 moved = root + (mid - root) * (h.rootToMidLength / d);
            const vec2 shift = moved - mid;
            mid = moved;
            placeJoint(mesh, h.tipJointI, mesh.pose[h.tipJointI].position + shift);
        }
        const vec2 m = mesh.pose[h.midJointI].position;
        const vec2 tip = mesh.pose[h.tipJointI].position;
        const float e = glm::length(tip - m);
        if (e > h.midToTipLength) placeJoint(mesh, h.tipJointI, m + (tip - m) * (h.midToTipLength / e));
    }
}

// ----- Stepping

bool WalkAnimator::landsOnClosestPoint(int32_t ankleSlot) const {
    const WalkTraits& t = traits();
    if (t.landingQuery == LandingQuery::ClosestPoint) return true;
    return t.steepBackLegsUseClosestPoint && std::abs(_lowPassedBodyRotation) > 0.7853982f &&
           (ankleSlot == 2 || ankleSlot == 3);
}

// The ground point for a foot aimed at `query`; `fallback` when the query finds nothing.
vec2 WalkAnimator::groundPoint(const Path& ground, bool closest, bool wholePath, vec2 query, vec2 fallback) {
    vec2 point = fallback;
    float distance = 0.0f;
    if (closest && wholePath) {
        vec2 normal(Path::kNoNormal);
        ground.findClosestPoint(query, point, normal, distance, true);
    } else if (closest) {
        vec2 normal(Path::kNoNormal);
        ground.findClosestPointNearX(query, point, normal, distance, false);
    } else {
        ground.sampleAtX(query, point, distance);
    }
    return point;
}

void WalkAnimator::stepTo(Mesh& mesh, const Path& ground, float pathOffset, bool reset, float dt) {
    if (traits().ownStepTo) {
        traits().ownStepTo(*this, mesh, ground, pathOffset, reset, dt);
        return;
    }
    sharedStepTo(mesh, ground, pathOffset, reset, dt);
}

void WalkAnimator::sharedStepTo(Mesh& mesh, const Path& ground, float pathOffset, bool reset, float dt) {
    mesh.solveDueLegs();
    const KeptForStep kept(*this, mesh);
    carryTo(mesh, ground, pathOffset, reset, dt, true);
}

// Inline in the carry, which asks it every step that follows a bob or a sway.
[[gnu::always_inline]] inline bool WalkAnimator::tiltSetsAfresh(const Mesh& mesh, uint64_t joints) const {
    const int32_t centre = _bodyCenterJointI;
    const int32_t parent = mesh.joints[static_cast<std::size_t>(centre)].parentI;
    if (parent == -1) return false; // no tilt
    const MovedSubtree& tilted = movedEntry(mesh, centre);
    if (!tilted.inBits) return false;
    auto in = [](uint64_t bits, int32_t j) { return j >= 0 && j < 64 && ((bits >> j) & 1u) != 0; };
    // The carry moves every joint but the lower legs and those the tilt sets, unless the tilt's pivot is
    // among those (keepCarried); it reads the root, and the tilt turns about the pivot.
    if (in(tilted.bits, parent) || in(joints, _rootJointI)) return false;
    return (joints & ~tilted.bits) == 0;
}

void WalkAnimator::carryTo(Mesh& mesh, const Path& ground, float pathOffset, bool reset, float dt,
                           bool solveLegs) {
    const WalkTraits& t = traits();
    // The last step's bob and sways, when still due: the carry and tilt below set every joint they turn
    // afresh, reading none of them first, so they are dropped unmade.
    if (mesh.dueTurnCount != 0) {
        if (tiltSetsAfresh(mesh, mesh.dueTurnJoints))
            mesh.dropDueTurns();
        else
            mesh.makeDueTurns();
    }
    ground.updateSegmentsIfNeeded();
    const bool moved = pathOffset != _pathOffset;
    const vec2 oldRoot = mesh.pose[_rootJointI].position;
    const vec2 restRoot = mesh.joints[_rootJointI].position;
    auto restOffset = [&](int32_t j) { return mesh.joints[j].position - restRoot; };
    auto deviation = [&](int32_t j) {
        return (mesh.pose[j].position - mesh.pose[_rootJointI].position) - restOffset(j);
    };

    vec2 target = PathPointKept(ground, pathOffset, _groundCursor, _groundEdge, vec2(0.0f));
    bool swimming = false;
    if (waterSurfaceY != FLT_MAX && target.y > waterSurfaceY + t.swimDepth) {
        if (t.swimSpeedUp != 0.0f && (!t.swimSpeedUpNeedsFastSwim || canSwimFast)) {
            pathOffset += dt * speed * t.swimSpeedUp;
            target = PathPointKept(ground, pathOffset, _groundCursor, _groundEdge, vec2(0.0f));
        }
        target.y = waterSurfaceY + t.swimDepth;
        swimming = true;
    }
    // Walking level (into a hill): the body keeps its height while the arc length runs on.
    const float levelY = t.digs && isDigging() ? digY : FLT_MAX;
    const bool level = levelY != FLT_MAX;
    if (level) target.y = levelY;

    if (!reset && t.resetWhenFeetFarOff) {
        for (const int32_t a : _ankleJointIndices) {
            const vec2 d = deviation(a);
            if (glm::dot(d, d) > kFeetFarOffSquared) reset = true;
        }
    }

    // Carry the body; planted feet stay where they are in the world.
    const vec2 carry = target - oldRoot;
    // The joints the body centre's turn below puts in place are left to it.
    Joint* const pose = mesh.pose.data();
    for (const int32_t i : carriedJoints(mesh))
        pose[i].position += carry;
    if (reset) {
        const LegFacts& legs = legFacts(mesh);
        for (int32_t i = 0; i < static_cast<int32_t>(mesh.pose.size()); ++i) {
            if (isLowerLeg(legs, i))
                pose[i].position = t.restShapeLegsOnReset ? target + restOffset(i) : pose[i].position + carry;
        }
    }
    mesh.pose[_rootJointI].position = target;

    if (!reset || t.speedFilterOnReset) {
        const float k = stepWeight(0.8f, dt);
        _lowPassedSpeed = k * _lowPassedSpeed + (1.0f - k) * glm::length(carry) / dt;
    }

    const float facing = facingDirection(mesh);
    const float lookAhead = t.tiltLooksAhead ? facing * 0.4166667f * _lowPassedSpeed : 0.0f;
    const vec2 ahead = swimming || level
                           ? vec2(1.0f, 0.0f)
                           : PathDirectionKept(ground, pathOffset + lookAhead, _groundCursor, _groundAhead);
    const float slope = slopeOf(ahead);
    const float kTilt = stepWeight(t.tiltWeight, dt);
    _lowPassedBodyRotation = kTilt * _lowPassedBodyRotation + (1.0f - kTilt) * slope;
    // A walk that solves no leg before its close leaves the tilt due, as the bob and the sways leave their
    // turns after it: the next walk sets the body afresh again, and a step reads few of its joints (a hip
    // below, when a foot must step). A reset places the feet from it at once.
    uint64_t tiltDue = 0; // the tilt's joints while it is the one turn due
    int32_t tiltPivot = -1;
    if (const MovedSubtree& tilted = movedEntry(mesh, _bodyCenterJointI);
        !reset && !solveLegs && tilted.tiltWaits) {
        Mesh::DueTurn tilt;
        tilt.moved = tilted.bits;
        tilt.pivot = tilted.pivot;
        tilt.argument = _lowPassedBodyRotation;
        tilt.fromRestOf = _rootJointI;
        mesh.leaveTurnDue(tilt);
        if (mesh.dueTurnCount == 1 && !mesh.legsDue) {
            tiltDue = tilted.bits;
            tiltPivot = tilted.pivot;
        }
    } else {
        TurnRestShape(mesh, _bodyCenterJointI, _lowPassedBodyRotation, _rootJointI, _keptTrig,
                      [&](int32_t j) -> const std::vector<int32_t>& { return movedSubtree(mesh, j); });
    }

    if (reset) {
        for (const int32_t a : _ankleJointIndices) {
            const float h = restOffset(a).y;
            const vec2 foot =
                groundPoint(ground, true, false, mesh.pose[a].position - vec2(0.0f, h), vec2(0.0f));
            placeJoint(mesh, a, foot + vec2(0.0f, h));
        }
    }

    const float size =
        glm::length(mesh.joints[_rootJointI].position - mesh.joints[_headJointI].position) * 0.0027080788f;
    const float e = std::abs(_lowPassedSpeed) * (0.0033333334f / size);
    if (t.tuneGait) t.tuneGait(*this, size, e);
    if (level) _bobFactor *= 2.0f; // a digger nods harder

    // Below, the feet and the hips are read, never a knee.
    if (solveLegs) mesh.solveIK(-1);

    // The feet in the air, asked about for every leg below through the bits the list keeps; the loop's
    // own new steps join them.
    auto isUp = [&](int32_t ankle) { return _legMovements.isUp(ankle); };
    auto lift = [&](int32_t ankle, const LegMovement& movement) { _legMovements[ankle] = movement; };
    auto stepping = [&](int32_t slot) { return isUp(_ankleJointIndices[slot]); };
    auto upLongerThan = [&](int32_t slot, float seconds) {
        if (!stepping(slot)) return false;
        const auto it = _legMovements.find(_ankleJointIndices[slot]);
        return it != _legMovements.end() && it->second.t > seconds;
    };
    // A hip as a reader sees it. One the due tilt moves is worked out as making the tilt places it (its
    // rest offset from the root, stood at the root, turned about the pivot), with the cosine and sine the
    // carry keeps for the tilt's angle, instead of a read searching the due turns and asking for them.
    auto hipAt = [&](int32_t hip) {
        if (hip < 0 || hip >= 64 || ((tiltDue >> hip) & 1u) == 0) return mesh.posedPosition(hip);
        KeptTrig& kept = _keptTrig;
        const float angle = _lowPassedBodyRotation;
        if (const auto angleBits = std::bit_cast<uint32_t>(angle);
            !kept.turnKept || kept.angle != angleBits) {
            kept.turnKept = true;
            kept.angle = angleBits;
            kept.cosine = std::cos(angle);
            kept.sine = std::sin(angle);
        }
        return DueTiltPlace(mesh, hip, tiltPivot, _rootJointI, kept.cosine, kept.sine);
    };
    const bool bodyFrame = t.deviationInBodyFrame;
    float bodyCos = 1.0f;
    float bodySin = 0.0f;
    if (bodyFrame) {
        KeptTrig& kept = _keptTrig;
        const float angle = -_lowPassedBodyRotation;
        if (const auto angleBits = std::bit_cast<uint32_t>(angle);
            !kept.frameKept || kept.frameAngle != angleBits) {
            kept.frameKept = true;
            kept.frameAngle = angleBits;
            kept.frameCosine = std::cos(angle);
            kept.frameSine = std::sin(angle);
        }
        bodyCos = kept.frameCosine;
        bodySin = kept.frameSine;
    }
    // Nothing in the loop moves a joint (a lift writes only the steps): the root is read once, and a
    // foot already up, or every foot of a walker that has not moved, is passed over before anything of
    // it is read.
    const vec2 rootAt = mesh.pose[_rootJointI].position;
    if (swimming) {
        for (const IKHandle& leg : mesh.ikHandles) {
            const int32_t ankle = leg.tipJointI;
            if (!isUp(ankle))
                lift(ankle, LegMovement{0.0f, rootAt + restOffset(ankle) + vec2(facing * t.paddleReach, 0.0f),
                                        mesh.pose[ankle].position});
        }
    }
    // Walking, the legs are looked at only once the walker has moved; the question is asked once here
    // rather than of every leg.
    const bool walked = !swimming && moved;
    for (const IKHandle& leg :
         walked ? std::span<const IKHandle>(mesh.ikHandles) : std::span<const IKHandle>()) {
        const int32_t ankle = leg.tipJointI;
        if (isUp(ankle)) continue;

        const vec2 restSpot = rootAt + restOffset(ankle);
        vec2 d = (mesh.pose[ankle].position - rootAt) - restOffset(ankle);
        const float length = glm::length(d);
        if (bodyFrame) d = vec2(d.x * bodyCos - d.y * bodySin, d.x * bodySin + d.y * bodyCos);
        const bool trailing = !(d.x * facing > 0.0f);
        const float ratio = length / stepLength;
        const bool needsStep =
            trailing ? ratio > backwardsEdge : (allowBackwardsLegMomement && ratio > forwardsEdge);
        if (!needsStep) continue;

        const float legLength = leg.rootToMidLength + leg.midToTipLength;
        const float stretch = glm::length(mesh.pose[ankle].position - hipAt(leg.rootJointI)) / legLength;
        const auto slotIt = std::find(_ankleJointIndices.begin(), _ankleJointIndices.end(), ankle);
        const int32_t slot = slotIt == _ankleJointIndices.end()
                                 ? -1
                                 : static_cast<int32_t>(slotIt - _ankleJointIndices.begin());
        if (!(stretch >= 1.05f)) {
            // Diagonal pairs, front foot first: a back foot follows the opposite front foot once that
            // one has been up for a moment.
            bool mayStart = true;
            switch (slot) {
            case 0:
                mayStart = !stepping(1);
                break;
            case 1:
                mayStart = !stepping(0);
                break;
            case 2:
                mayStart = upLongerThan(1, 0.05f) && !stepping(3);
                break;
            case 3:
                mayStart = upLongerThan(0, 0.05f) && !stepping(2);
                break;
            default:
                break;
            }
            if (!mayStart) continue;
        }

        const float h = restOffset(ankle).y;
        const vec2 startPos = mesh.pose[ankle].position;
        const float a = facing > 0.0f ? forwardsEdge : backwardsEdge;
        const float b = facing > 0.0f ? backwardsEdge : forwardsEdge;
        const float landingX = !(d.x > 0.0f) ? stepLength * a - 1.0f : 1.0f - stepLength * b;
        const bool closest = landsOnClosestPoint(slot);
        const bool wholePath = t.landsOnWholePath;
        // Walking level, a foot lands on the level line, not on the ground beside it.
        vec2 landing =
            level ? vec2(restSpot.x + landingX, levelY)
                  : groundPoint(ground, closest, wholePath, restSpot + vec2(landingX, 0.0f), vec2(0.0f)) +
                        vec2(0.0f, h);

        const float r = std::max(e, t.reachFloor);
        const double reach = static_cast<double>(legLength * 1.4f * r) * 1.5015015015015014;
        const int retries = closest ? t.reachRetriesClosestPoint : t.reachRetries;
        for (int i = 0; i < retries; ++i) {
            const vec2 hip = hipAt(leg.rootJointI);
            if (!(static_cast<double>(glm::length(landing - hip)) > reach)) break;
            const vec2 query = startPos + t.reachPull * (landing - startPos);
            landing = level ? vec2(query.x, levelY + h)
                            : groundPoint(ground, closest, wholePath, query, landing - vec2(0.0f, h)) +
                                  vec2(0.0f, h);
        }
        lift(ankle, LegMovement{0.0f, landing, startPos});
    }

    _pathOffset = pathOffset;

    // A jump (a wrap, a landing, a teleport, the set-up's first stand) ends every step: the feet and
    // what hangs below them go to their rest offsets under the new root, also after a reset that put
    // them on the ground; the next solve puts the knees between.
    const vec2 jump = target - oldRoot;
    if (glm::dot(jump, jump) > kJumpDistanceSquared) putFeetUnderRoot(mesh);
}

void WalkAnimator::putFeetUnderRoot(Mesh& mesh) {
    mesh.solveDueLegs();
    _legMovements.clear();
    const vec2 restRoot = mesh.joints[_rootJointI].position;
    const vec2 root = mesh.pose[_rootJointI].position;
    for (const int32_t a : _ankleJointIndices) {
        mesh.pose[a].position = root + (mesh.joints[a].position - restRoot);
        const auto below = _ankleDescendantJoints.find(a);
        if (below == _ankleDescendantJoints.end()) continue;
        for (const int32_t d : below->second)
            mesh.pose[d].position = root + (mesh.joints[d].position - restRoot);
    }
}

// ----- The action machine

void WalkAnimator::moveNoseToTarget(Mesh& mesh, const Path& ground, vec2 target) {
    if (traits().moveToNoseTarget == -1) return;
    mesh.solveDueLegs();
    const float a = GroundDistanceBelow(ground, target);
    const float b = GroundDistanceBelow(ground, mesh.pose[_noseJointI].position);
    // A missed ray (-1) is kept as an arc length where the traits say so; otherwise the target is left.
    if ((a == -1.0f || b == -1.0f) && !traits().noseTargetUnchecked) return;
    _actionT = 0.0f;
    _targetNosePathOffset = a;
    _startNosePathOffset = b;
    _noseTargetPosition = target;
    _action = traits().moveToNoseTarget;
    const float way = a >= b ? 1.0f : -1.0f;
    if (way == facingDirection(mesh)) return;
    // The target is behind: turn round where the animal stands, then walk to it by |speed|.
    _legMovements.clear();
    mesh.mirrorX();
    stepTo(mesh, ground, _pathOffset, true, kFirstStepTime);
}

void WalkAnimator::moveHeadToNoseTarget(vec2 target) {
    if (traits().moveHeadToNoseTarget == -1) return;
    _noseTargetPosition = target;
    _actionT = 0.0f;
    _headToNoseTargetRotation = 0.0f;
    _action = traits().moveHeadToNoseTarget;
}

void WalkAnimator::runAction(Mesh& mesh, const Path& ground, float dt) {
    mesh.solveDueLegs();
    runAction(mesh, ground, dt, false);
}

void WalkAnimator::runAction(Mesh& mesh, const Path& ground, float dt, bool legsSolvedLater) {
    const WalkTraits& t = traits();
    const float facing = facingDirection(mesh);
    const int32_t action = _action;
    auto is = [action](int32_t code) { return code != -1 && action == code; };
    if (action == WalkActionCode::kIdle) return;
    if (action == WalkActionCode::kMoveForwards) {
        const float offset = _pathOffset + dt * speed;
        carryTo(mesh, ground, offset, false, dt, !legsSolvedLater);
        if (t.afterWalk) t.afterWalk(*this, mesh, ground, offset, dt);
    } else if (is(t.moveToNoseTarget)) {
        _actionT += dt;
        // The last step's bob may be due: the nose where a reader sees it.
        const float n = GroundDistanceBelow(ground, mesh.posedPosition(_noseJointI));
        const float way = _startNosePathOffset > _targetNosePathOffset ? -1.0f : 1.0f;
        carryTo(mesh, ground, _pathOffset + std::abs(speed) * dt * way, false, dt, !legsSolvedLater);
        if ((n > _targetNosePathOffset ? -1.0f : 1.0f) != way) {
            _action = t.moveHeadToNoseTarget;
            _actionT = 0.0f;
            _headToNoseTargetRotation = 0.0f;
        }
    } else if (is(t.moveHeadToNoseTarget)) {
        _actionT += dt;
        const float delta = facing * t.noseLowerRate * dt;
        _headToNoseTargetRotation += delta;
        rotateJointSubtree(mesh, _neckJointI, delta);
        if (mesh.pose[_noseJointI].position.y > _noseTargetPosition.y ||
            std::abs(_headToNoseTargetRotation) > 1.5f) {
            _action = t.eating;
            _actionT = 0.0f;
        }
    } else if (is(t.eating)) {
        _actionT += dt;
        const double nod = std::cos(12.566370614359172 * static_cast<double>(_actionT)) * facing * 0.008;
        rotateJointSubtree(mesh, _neckJointI, static_cast<float>(nod));
        if (_actionT > t.eatingSeconds) {
            _action = t.moveHeadFromNoseTarget;
            _actionT = 0.0f;
        }
    } else if (is(t.moveHeadFromNoseTarget)) {
        _actionT += dt;
        const float delta = facing * t.noseRaiseRate * dt;
        _headToNoseTargetRotation -= delta;
        rotateJointSubtree(mesh, _neckJointI, -delta);
        if (facing * _headToNoseTargetRotation < 0.0f) {
            _action = t.afterNoseRaised;
            if (t.afterNoseRaisedFromStart) _actionT = 0.0f;
        }
    } else if (t.ownAction) {
        t.ownAction(*this, mesh, ground, dt);
    }
}

namespace {

// WalkAnimator::stridePhase, inline in the head bob that asks it every step.
[[gnu::always_inline]] inline float StridePhase(const WalkAnimator& a, const Mesh& mesh) {
    const float facing = a.facingDirection(mesh);
    const int32_t ankle = a._ankleJointIndices[0];
    const int32_t root = a._rootJointI;
    const float d = (mesh.posedPosition(ankle).x - mesh.posedPosition(root).x) -
                    (mesh.joints[ankle].position.x - mesh.joints[root].position.x);
    const float f = a.stepLength * a.forwardsEdge;
    const float b = a.stepLength * a.backwardsEdge;
    const float fraction = facing > 0.0f ? std::max(std::min(1.0f - (d + b) / (f + b), 1.0f), 0.0f)
                                         : std::max(std::min((d + f) / (b + f), 1.0f), 0.0f);
    return static_cast<float>(static_cast<double>(2.0f * fraction) * M_PI);
}

} // namespace

float WalkAnimator::stridePhase(const Mesh& mesh) const {
    return StridePhase(*this, mesh);
}

// Inline where the bob and the sways leave their turns: the step asks for several every step.
[[gnu::always_inline]] inline void WalkAnimator::leaveTurnDue(Mesh& mesh, int32_t joint,
                                                              const Mesh::DueTurn& angle) const {
    // Whether the turn may wait, and about which joint it turns, were worked out with its kept list.
    const MovedSubtree& moved = movedEntry(mesh, joint);
    const int32_t parent = moved.pivot;
    if (moved.waits) {
        // Mesh::leaveTurnDue, writing the turn in its place instead of copying one made here.
        if (mesh.legsDue || mesh.dueTurnCount == Mesh::kMaxDueTurns) mesh.solveDueLegs();
        Mesh::DueTurn& due = mesh.dueTurns[mesh.dueTurnCount++];
        due.moved = moved.bits;
        due.pivot = parent;
        due.argument = angle.argument;
        due.factor = angle.factor;
        due.amplitude = angle.amplitude;
        due.sine = angle.sine;
        due.fromRestOf = -1;
        mesh.dueTurnJoints |= moved.bits;
        return;
    }
    if (parent == -1) return;
    mesh.solveDueLegs();
    Joint* const pose = mesh.pose.data();
    PivotTurns::TurnInPlace(pose, moved.moved, PivotRotation(pose[parent].position, angle.angle()));
}

void WalkAnimator::leaveSwayDue(Mesh& mesh, std::span<const SwayTurn> turns) const {
    for (const SwayTurn& t : turns) {
        Mesh::DueTurn angle;
        angle.argument = t.argument;
        angle.factor = t.factor;
        angle.amplitude = t.amplitude;
        angle.sine = true;
        leaveTurnDue(mesh, t.joint, angle);
    }
}

void WalkAnimator::keepBob(const Mesh& mesh, const std::array<int32_t, 4>& joints) const {
    bool waits = true;
    std::array<uint64_t, 4> moved{};
    std::array<int32_t, 4> pivots{};
    for (std::size_t i = 0; i < 4; ++i) {
        const MovedSubtree& entry = movedEntry(mesh, joints[i]);
        moved[i] = entry.bits;
        pivots[i] = entry.pivot;
        waits = waits && entry.waits;
    }
    // Kept after the lists, whose first keeping for the mesh forgets the bob.
    KeptJoints& k = _kept;
    k.bobKept = true;
    k.bobWaits = waits;
    k.bobJoints = joints;
    k.bobMoved = moved;
    k.bobPivots = pivots;
}

[[gnu::always_inline]] inline void WalkAnimator::bobHeadWith(Mesh& mesh, const HeadBob& bob) {
    // Nothing is made first: the stride is read through posedPosition, a turn left due goes after those
    // already due (due legs are solved first), and one made at once makes them first.
    const float phase = StridePhase(*this, mesh);
    // Every turn is left due with what its angle is worked out from: the next step's tilt sets the head
    // and neck afresh, and a bob nobody reads never asks for a sine.
    auto swing = [&](float argument, float amplitude) {
        Mesh::DueTurn angle;
        angle.argument = argument;
        angle.factor = _bobFactor;
        angle.amplitude = amplitude;
        angle.sine = true;
        return angle;
    };
    // The usual bob, four turns that may each wait, with room for them on a mesh without due legs, is
    // written straight into the mesh's list from the kept bits and pivots: what leaveTurnDue would write
    // for each in turn.
    const bool four =
        !bob.levelNeck && bob.neck != 0.0f && bob.head != 0.0f && bob.ear != 0.0f && bob.nose != 0.0f;
    if (four && !mesh.legsDue && mesh.dueTurnCount + 4 <= Mesh::kMaxDueTurns) {
        const KeptJoints& k = _kept;
        // The joints compared one by one: a compare of the arrays whole cost a call to memcmp.
        const bool bobFits = keptFits(mesh) && k.bobKept && k.bobJoints[0] == _neckJointI &&
                             k.bobJoints[1] == _headJointI && k.bobJoints[2] == _earJointI &&
                             k.bobJoints[3] == _noseJointI;
        if (!bobFits) keepBob(mesh, {_neckJointI, _headJointI, _earJointI, _noseJointI});
        if (k.bobWaits) {
            Mesh::DueTurn* const due = mesh.dueTurns.data() + mesh.dueTurnCount;
            const float factor = _bobFactor;
            auto write = [&](std::size_t i, float argument, float amplitude) {
                Mesh::DueTurn& turn = due[i];
                turn.moved = k.bobMoved[i];
                turn.pivot = k.bobPivots[i];
                turn.argument = argument;
                turn.factor = factor;
                turn.amplitude = amplitude;
                turn.sine = true;
                turn.fromRestOf = -1;
            };
            const float head = phase + 0.5f;
            write(0, phase, bob.neck);
            write(1, head, bob.head);
            write(2, head, bob.ear);
            write(3, phase + 1.0f, bob.nose);
            mesh.dueTurnCount += 4;
            mesh.dueTurnJoints |= (k.bobMoved[0] | k.bobMoved[1]) | (k.bobMoved[2] | k.bobMoved[3]);
            return;
        }
    }
    if (bob.levelNeck) {
        Mesh::DueTurn level;
        level.argument = -_lowPassedBodyRotation;
        leaveTurnDue(mesh, _neckJointI, level);
    }
    // A joint without an amplitude is skipped rather than turned by zero: a turn by zero still moves
    // the subtree by its rounding.
    if (bob.neck != 0.0f) leaveTurnDue(mesh, _neckJointI, swing(phase, bob.neck));
    const float head = phase + 0.5f;
    if (bob.head != 0.0f) leaveTurnDue(mesh, _headJointI, swing(head, bob.head));
    if (bob.ear != 0.0f) leaveTurnDue(mesh, _earJointI, swing(head, bob.ear));
    if (bob.nose != 0.0f) leaveTurnDue(mesh, _noseJointI, swing(phase + 1.0f, bob.nose));
}

void WalkAnimator::bobHead(Mesh& mesh, const HeadBob& bob) {
    bobHeadWith(mesh, bob);
}

void WalkAnimator::dropFeetOnGround(Mesh& mesh, const Path& ground, FootDrop drop) {
    mesh.solveDueLegs();
    for (const int32_t ankle : _ankleJointIndices) {
        const vec2 from = mesh.pose[ankle].position;
        const vec2 to = ground.closestPointNearX(from);
        const vec2 offset = to - from;
        if (drop == FootDrop::ToGroundPoint)
            mesh.pose[ankle].position = to;
        else
            mesh.pose[ankle].position += offset;
        const auto below = _ankleDescendantJoints.find(ankle);
        if (below == _ankleDescendantJoints.end()) continue;
        for (const int32_t d : below->second)
            mesh.pose[d].position += offset;
    }
}

void WalkAnimator::seatOnGroundUnderRoot(Mesh& mesh, const Path& ground, float dt) {
    mesh.solveDueLegs();
    vec2 point(0.0f);
    float offset = _pathOffset;
    ground.closestPointAndDistanceNearX(mesh.pose[_rootJointI].position, point, offset);
    stepTo(mesh, ground, offset, true, dt);
    _legMovements.clear();
}

void WalkAnimator::wrapLoopWalk(Mesh& mesh, const Path& ground, float dt) {
    mesh.solveDueLegs();
    if (_pathOffset < 0.0f) {
        stepTo(mesh, ground, _pathOffset + 1000.0f, true, dt);
        _legMovements.clear();
    }
    if (_pathOffset > 1200.0f) {
        stepTo(mesh, ground, _pathOffset - 1100.0f, true, dt);
        _legMovements.clear();
    }
}

void WalkAnimator::advanceFeetInTheAir(Mesh& mesh, float dt) {
    mesh.solveDueLegs();
    if (_legMovements.empty()) return;
    advanceFeet(mesh, dt, legFacts(mesh).kneesStandAlone, true);
}

void WalkAnimator::advanceFeet(Mesh& mesh, float dt, bool kneesStandAlone, bool solveLegs) {
    // Every leg is solved once the feet are placed, and nothing in between reads a knee: while the
    // knees stand alone, a foot is placed without solving its leg first.
    const bool solveEach = !kneesStandAlone || traits().rubsBack; // the bear's hind paws follow the knee
    const LegFacts& legs = legFacts(mesh);
    auto place = [&](int32_t ankle, vec2 position) {
        if (solveEach)
            placeJoint(mesh, ankle, position);
        else
            moveAnkleAndBelow(mesh, legs, ankle, position);
    };
    bool landed = false;
    for (auto& [ankle, m] : _legMovements) {
        m.t += dt;
        const float u = m.t / stepDuration;
        if (u >= 1.0f) {
            place(ankle, m.endPos);
            landed = true;
            continue;
        }
        auto along = [u](float from, float to) {
            const float v = from + (to - from) * u;
            return std::clamp(v, std::min(from, to), std::max(from, to));
        };
        const float x = along(m.startPos.x, m.endPos.x);
        const float y =
            static_cast<float>(static_cast<double>(along(m.startPos.y, m.endPos.y)) - arcOf(u) * stepHeight);
        place(ankle, vec2(x, y));
    }
    if (solveLegs) mesh.solveIK(-1);
    // The test is the loop's own, on the same time: without a landing there it removes nothing.
    if (landed)
        _legMovements.eraseIf([this](const auto& entry) { return entry.second.t / stepDuration >= 1.0f; });
}

bool WalkAnimator::legsSolvedLater(const Mesh& mesh) const {
    const LegFacts& legs = legFacts(mesh);
    return legs.kneesStandAlone && legs.kneesCarryOnlyLowerLegs;
}

void WalkAnimator::closeStep(Mesh& mesh, float dt) {
    // A foot in the air has advanceFeet solve every leg once the feet are placed; nothing before that
    // reads a knee while the knees stand alone.
    const LegFacts& legs = legFacts(mesh);
    const bool kneesStandAlone = legs.kneesStandAlone;
    // While the knees stand alone, the solve is the same whenever it runs as long as no hip or ankle
    // moves first: it is left to whoever reads or moves the pose next (Mesh::legsDue). The next walk step
    // reads joints by name, none of them a knee, and solves every leg at its own close (openStep).
    const bool leaveDue = kneesStandAlone && legs.namedJointsAreNoKnees;
    if (!_legMovements.empty())
        advanceFeet(mesh, dt, kneesStandAlone, !leaveDue);
    else if (!leaveDue)
        mesh.solveIK(-1);
    if (leaveDue) mesh.leaveLegsDue(legs.kneeBits);
}

bool WalkAnimator::sharedAction() const {
    const WalkTraits& t = traits();
    const int32_t a = _action;
    return a == WalkActionCode::kIdle || a == WalkActionCode::kMoveForwards ||
           (a != -1 && (a == t.moveToNoseTarget || a == t.moveHeadToNoseTarget || a == t.eating ||
                        a == t.moveHeadFromNoseTarget));
}

namespace {

// WalkAnimator::openStep, with the kept fact that no joint read by name is a knee asked through
// `namedJointsAreNoKnees`: inline where the shared step opens, every step of most walkers.
template <class NamedJointsAreNoKnees>
[[gnu::always_inline]] inline void OpenStep(Mesh& mesh, bool shared,
                                            NamedJointsAreNoKnees&& namedJointsAreNoKnees) {
    if (!mesh.poseDue()) return;
    // The shared step moves knees only onto knees, reads no joint that is one (namedJointsAreNoKnees,
    // asked for when the legs were left) and turns nothing about one (legsSolvedLater), and its close
    // solves every leg for the final hips and ankles: what the knees held is never seen. The turns left
    // by the last bob and sways stay due for its walk, which drops them or makes them first.
    if (shared && namedJointsAreNoKnees())
        mesh.legsDue = false;
    else
        mesh.solveDueLegs();
}

} // namespace

void WalkAnimator::openStep(Mesh& mesh, bool shared) const {
    OpenStep(mesh, shared, [&] { return legFacts(mesh).namedJointsAreNoKnees; });
}

void WalkAnimator::update(Mesh& mesh, const Path& ground, float dt) {
    if (!error.empty()) return;
    const KeptForStep kept(*this, mesh);
    const bool later = legsSolvedLater(mesh);
    OpenStep(mesh, later && sharedAction() && !loopWalk,
             [&] { return legFacts(mesh).namedJointsAreNoKnees; });
    // The step ends with every leg solved (closeStep): the walk leaves its legs to that when it may.
    runAction(mesh, ground, dt, later);
    const int32_t nose = traits().moveToNoseTarget;
    const int32_t approach = traits().walksAndSwaysIn;
    if (_action == WalkActionCode::kMoveForwards || (nose != -1 && _action == nose) ||
        (approach != -1 && _action == approach)) {
        if (traits().deerHeadBob) bobHeadWith(mesh, kDeerHeadBob);
        if (traits().sway) traits().sway(*this, mesh);
    }
    if (loopWalk && _action == WalkActionCode::kMoveForwards) wrapLoopWalk(mesh, ground, dt);
    closeStep(mesh, dt);
}

// ----- Checks and names

std::string WalkAnimator::checkAgainstMesh(const Mesh& mesh) const {
    const int32_t count = static_cast<int32_t>(mesh.joints.size());
    if (mesh.pose.size() != mesh.joints.size()) return "the mesh's pose and rest joints differ in number";
    auto inRange = [count](int32_t i) { return i >= 0 && i < count; };
    const std::pair<const char*, int32_t> named[] = {
        {"_rootJointI", _rootJointI}, {"_headJointI", _headJointI}, {"_neckJointI", _neckJointI},
        {"_earJointI", _earJointI},   {"_noseJointI", _noseJointI}, {"_bodyCenterJointI", _bodyCenterJointI}};
    for (const auto& [key, index] : named) {
        if (!inRange(index)) return fmt::format("{} {} names no joint of the mesh", key, index);
    }
    const int32_t tails[] = {_tailBaseJointI, _tailMid1JointI, _tailMid2JointI, _tailTipJointI};
    for (size_t k = 0; k < kTailJointNames.size(); ++k) {
        if (traits().tailJoints[k] && !inRange(tails[k]))
            return fmt::format("tail joint {} names no joint of the mesh", tails[k]);
    }
    if (_ankleJointIndices.size() != 4)
        return fmt::format("it has {} ankles instead of 4", _ankleJointIndices.size());
    auto isLegTip = [&](int32_t i) { return inRange(i) && mesh.ikHandleIndexWithTip(i) != -1; };
    for (const int32_t a : _ankleJointIndices) {
        if (!isLegTip(a)) return fmt::format("ankle {} is not the tip of a leg of the mesh", a);
    }
    for (const auto& [ankle, m] : _legMovements) {
        (void)m;
        if (!isLegTip(ankle)) return fmt::format("a step of joint {}, which is not the tip of a leg", ankle);
    }
    for (const int32_t i : _kneeDescendantJointIndices) {
        if (!inRange(i)) return fmt::format("lower-leg joint {} names no joint of the mesh", i);
    }
    if (!_crouchAnimationStartPose.empty()) {
        // It becomes the mesh's start pose, whose bones are read by their parents.
        if (_crouchAnimationStartPose.size() != mesh.joints.size())
            return fmt::format("the kept crouch pose has {} joints, the mesh {}",
                               _crouchAnimationStartPose.size(), mesh.joints.size());
        for (size_t i = 0; i < mesh.joints.size(); ++i) {
            if (_crouchAnimationStartPose[i].parentI != mesh.joints[i].parentI)
                return fmt::format("joint {} of the kept crouch pose has another parent than the mesh's", i);
        }
    }
    for (const auto& [ankle, below] : _ankleDescendantJoints) {
        if (!inRange(ankle))
            return fmt::format("ankle {} of the hoof lists names no joint of the mesh", ankle);
        for (const int32_t d : below) {
            if (!inRange(d)) return fmt::format("hoof joint {} names no joint of the mesh", d);
        }
    }
    return {};
}

const char* WalkAnimator::actionName(int32_t action) const {
    const WalkTraits& t = traits();
    if (action < 0 || action >= t.actionCount || !t.actionNames) return "Unknown";
    return t.actionNames[action];
}

int32_t WalkAnimator::actionFromName(std::string_view name) const {
    const WalkTraits& t = traits();
    for (int32_t i = 0; i < t.actionCount; ++i) {
        if (name == t.actionNames[i]) return i;
    }
    return WalkActionCode::kIdle;
}

} // namespace Process
