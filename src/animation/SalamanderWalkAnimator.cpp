#include "animation/SalamanderWalkAnimator.h"

#include "animation/Mesh.h"
#include "animation/WalkAnimatorRecord.h"
#include "base/Log.h"
#include "parameters/Path.h"
#include "serialization/RecordDescription.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace Process {

namespace {

const char* const kSalamanderActionNames[] = {"Idle", "MoveForwards", "EnterCurl", "Curled", "ExitCurl"};

// The newt's swimming depth: its root stays this far below the surface at most.
constexpr float kNewtSwimDepth = 10.0f;

float ClampNewt(float v, float lo, float hi) {
    return std::max(std::min(v, hi), lo); // the upper bound first
}

// Short, quick steps that lengthen with speed, and a gentle sway (twice as strong while digging).
void TuneNewtGait(WalkAnimator& a, float size, float e) {
    a.stepLength = size * ClampNewt(((e - 0.5f) + 1.0f) * 100.0f, 100.0f, 200.0f);
    a.stepHeight = size * 20.0f;
    a.stepDuration = ClampNewt(0.2f - (e - 0.6f) * 0.0625f, 0.15f, 0.2f);
    a._bobFactor = ClampNewt(e * 0.30769232f, 0.0f, 0.4f);
    // These traits serve only the newt's animator.
    if (static_cast<SalamanderWalkAnimator&>(a).digY != FLT_MAX) a._bobFactor *= 2.0f;
}

// The curl: the mesh's first animation from the pose the newt had, forwards into a ball and backwards
// out of it. A mesh without that animation has a curl of no length, which ends at once.
void CurlStep(WalkAnimator& a, Mesh& mesh, const Path&, float dt) {
    const float duration = mesh.animationDuration(0);
    const bool mirrored = a.speed > 0.0f;
    switch (static_cast<SalamanderAction>(a._action)) {
    case SalamanderAction::EnterCurl:
        if (a._actionT == 0.0f) mesh.setAnimationStartPose(mesh.pose);
        mesh.applyAnimation(0, a._actionT, false, mirrored, true, 0.0f);
        if (a._actionT >= duration) {
            a._action = static_cast<int32_t>(SalamanderAction::Curled);
            a._actionT = 0.0f;
        }
        a._actionT += dt;
        break;
    case SalamanderAction::Curled:
        a._actionT += dt;
        break;
    case SalamanderAction::ExitCurl:
        mesh.applyAnimation(0, duration - a._actionT, false, mirrored, true, 0.0f);
        if (a._actionT >= duration) {
            a._action = static_cast<int32_t>(SalamanderAction::MoveForwards);
            a._actionT = 0.0f;
        }
        a._actionT += dt;
        break;
    default:
        break;
    }
}

bool JointFits(const Mesh& mesh, int32_t i) {
    return i >= 0 && static_cast<std::size_t>(i) < mesh.joints.size() &&
           mesh.pose.size() == mesh.joints.size();
}

const RecordDescription<SalamanderWalkAnimator>& SalamanderAnimatorRecord() {
    using A = SalamanderWalkAnimator;
    static const auto record = RecordDescription<A>(WalkAnimatorRecord(SalamanderWalkTraits()))
                                   .value("canSwimFast", &A::canSwimFast)
                                   .value("digY", &A::digY)
                                   .value("_jumpHasLanded", &A::_jumpHasLanded)
                                   .value("_tailBaseJointI", &A::_tailBaseJointI)
                                   .value("_tailMid1JointI", &A::_tailMid1JointI)
                                   .value("_tailMid2JointI", &A::_tailMid2JointI)
                                   .value("_tailTipJointI", &A::_tailTipJointI);
    return record;
}

} // namespace

const WalkTraits& SalamanderWalkTraits() {
    static const WalkTraits traits = [] {
        WalkTraits t;
        t.name = "Salamander";
        t.stepLength = 250.0f;
        t.stepDuration = 0.2f;
        t.stepHeight = 5.0f;
        t.forwardsEdge = 0.5f;
        t.backwardsEdge = 0.5f;
        t.speed = -150.0f;
        t.firstAction = static_cast<int32_t>(SalamanderAction::MoveForwards);
        t.earAndNose = false;
        t.swimDepth = kNewtSwimDepth;
        t.paddleReach = 3.0f;
        t.resetWhenFeetFarOff = false;
        t.restShapeLegsOnReset = false;
        t.tuneGait = TuneNewtGait;
        t.ownAction = CurlStep;
        t.actionNames = kSalamanderActionNames;
        t.actionCount = static_cast<int32_t>(std::size(kSalamanderActionNames));
        return t;
    }();
    return traits;
}

void SalamanderWalkAnimator::setup(Mesh& mesh, const Path& ground, float pathOffset) {
    for (int32_t i = 0; i < static_cast<int32_t>(mesh.joints.size()); ++i) {
        const Joint& joint = mesh.joints[static_cast<std::size_t>(i)];
        if (joint.parentI == -1) continue;
        if (joint.name == "Tail Base") _tailBaseJointI = i;
        if (joint.name == "Tail Mid 1") _tailMid1JointI = i;
        if (joint.name == "Tail Mid 2") _tailMid2JointI = i;
        if (joint.name == "Tail Tip") _tailTipJointI = i;
    }
    WalkAnimator::setup(mesh, ground, pathOffset);
    // The tail is looked for after the body and before the legs.
    if (!error.empty() && error != "Failed to find an ankle joint") return;
    if (_tailBaseJointI == -1) {
        error = "Failed to find tail base joint";
    } else if (_tailMid1JointI == -1) {
        error = "Failed to find tail mid 1 joint";
    } else if (_tailMid2JointI == -1) {
        error = "Failed to find tail mid 2 joint";
    } else if (_tailTipJointI == -1) {
        error = "Failed to find tail tip joint";
    }
}

void SalamanderWalkAnimator::update(Mesh& mesh, const Path& ground, float dt) {
    if (!error.empty()) return;
    const KeptForStep kept(*this, mesh);
    const bool later = legsSolvedLater(mesh);
    openStep(mesh, later && action() == Action::MoveForwards);
    if (action() == Action::MoveForwards) {
        float offset = _pathOffset + dt * speed;
        // Swimming where the ground lies deeper than the newt swims, the tail pushes it on.
        if (canSwimFast && waterSurfaceY != FLT_MAX &&
            ground.pointAtDistance(offset, vec2(0.0f)).y > waterSurfaceY + kNewtSwimDepth)
            offset += dt * speed * 0.5f;
        // The sway reads no knee: the walk may leave the legs to the step's close, as the shared step does.
        walkTo(mesh, ground, offset, dt, later);
    } else {
        runAction(mesh, ground, dt);
    }
    if (action() == Action::MoveForwards) sway(mesh);
    closeStep(mesh, dt);
}

// The sway follows the distance walked: a wave runs from the tail's base towards its tip.
void SalamanderWalkAnimator::sway(Mesh& mesh) const {
    const float p = _pathOffset;
    const float f = facingDirection(mesh);
    const SwayTurn turns[] = {{_neckJointI, 0.3f * p, _bobFactor, 0.03f},
                              {_headJointI, 0.3f * p + 0.5f, _bobFactor, 0.05f},
                              {_tailBaseJointI, 0.22f * p, _bobFactor, 0.05f},
                              {_tailMid1JointI, 0.22f * p - f, _bobFactor, 0.05f},
                              {_tailMid2JointI, 0.22f * p - 1.5f * f, _bobFactor, 0.15f}};
    leaveSwayDue(mesh, turns);
}

vec2 SalamanderWalkAnimator::headPosition(const Mesh& mesh) const {
    if (JointFits(mesh, _headJointI)) return mesh.posedPosition(_headJointI);
    const int32_t root = mesh.rootJointIndex();
    return JointFits(mesh, root) ? mesh.posedPosition(root) : vec2(0.0f);
}

std::string SalamanderWalkAnimator::checkTailAgainstMesh(const Mesh& mesh) const {
    const std::pair<const char*, int32_t> tail[] = {{"_tailBaseJointI", _tailBaseJointI},
                                                    {"_tailMid1JointI", _tailMid1JointI},
                                                    {"_tailMid2JointI", _tailMid2JointI},
                                                    {"_tailTipJointI", _tailTipJointI}};
    for (const auto& [key, index] : tail) {
        if (!JointFits(mesh, index)) return fmt::format("{} {} names no joint of the mesh", key, index);
    }
    return {};
}

JSONValue SalamanderWalkAnimator::JSONRepresentation(JSONAllocator& allocator, TreeGameState&) const {
    return SalamanderAnimatorRecord().write(*this, allocator);
}

void SalamanderWalkAnimator::setupFromJSON(const JSONValue& value, TreeGameState&) {
    if (!value.IsObject()) return;
    SalamanderAnimatorRecord().read(value, *this);
    _earJointI = _noseJointI = _headJointI;
}

std::string ReadSalamanderWalkAnimatorRecord(SalamanderWalkAnimator& animator, const JSONValue& record,
                                             Mesh& mesh, const Path& ground, float pathOffset) {
    std::string problem = SalamanderAnimatorRecord().check(record);
    if (problem.empty()) {
        SalamanderWalkAnimator loaded = animator;
        SalamanderAnimatorRecord().read(record, loaded);
        loaded._earJointI = loaded._noseJointI = loaded._headJointI;
        problem = loaded.checkAgainstMesh(mesh);
        if (problem.empty()) problem = loaded.checkTailAgainstMesh(mesh);
        if (problem.empty()) {
            animator = std::move(loaded);
            return {};
        }
    }
    LOG_ERROR("Dropped the saved walk animator of a Salamander: {}; it starts afresh", problem);
    animator = SalamanderWalkAnimator();
    animator.setup(mesh, ground, pathOffset);
    return problem;
}

} // namespace Process
