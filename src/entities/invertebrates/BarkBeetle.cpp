/*
 * Sets a swarm of beetles on a weakened tree and steps each one through flying in, eating and
 * leaving. A launch is first checked for a reason to refuse, then adds the beetles, which from
 * there on share only the tree they target and look it up again by type and id in each step that
 * needs it. The tree loses health in equal shares as beetles land, not while they eat. A beetle
 * keeps one seed in place of its looks, speed and route: they are drawn again from it whenever
 * needed, so the order of the draws is part of the behaviour.
 */
#include "entities/invertebrates/BarkBeetle.h"

#include "TreeGameState.h"
#include "audio/AudioManager.h"
#include "base/Log.h"
#include "entities/interface/MessageFormat.h"
#include "entities/trees/Tree.h"
#include "parameters/GameParameters.h"
#include "parameters/Random.h"
#include "registry/TypeRegistration.h"
#include "serialization/EntityNames.h"
#include "text/FormattedTexts.h"
#include "text/Localization.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace Process {

namespace {

using T = EntityType;
using BarkBeetlePhase = BarkBeetle::State;

// The refusal rises this far (screen units) over its lifetime (seconds), fading over the last 30 %.
constexpr float kRefusalRise = 50.0f;
constexpr float kRefusalSeconds = 2.5f;
constexpr vec4 kRefusalColor{0.95f, 0.2f, 0.2f, 1.0f};
// A beetle's bounds reach this far around it.
constexpr float kBeetleHalfSize = 10.0f;

EntityVectorV2& Beetles(GameWorld& world) {
    return world.container<BarkBeetle>(T::BarkBeetle);
}

// The fraction is cut off. The count is read at launch and again at each landing, so if the
// parameter changes in between, the shares of damage no longer add up to the planned total.
int BeetlesPerSwarm(const TreeGameState& state) {
    return static_cast<int>(state.parameters.animals.barkBeetleSwarm.beetleCount);
}

// The flight values a beetle's seed stands for, drawn after its looks from its stream.
struct BeetleFlight {
    float speed = 0.0f;
    float across = 0.0f; // its place across the trunk, in [-1, 1)
};

// Only the whole part of the seed counts: 1234.2 and 1234.9 give the same beetle.
Random BeetleStream(float seed) {
    const uint64_t s = static_cast<uint64_t>(seed);
    return Random(s, s);
}

// Colour is drawn before radius, and DrawFlight relies on the looks coming first in the stream.
BeetleLooks DrawLooks(Random& stream, vec2 sizeSpan) {
    BeetleLooks looks;
    looks.colorPosition = stream.uniform(0.0f, 1.0f);
    looks.radius = stream.uniformIn(sizeSpan);
    return looks;
}

BeetleFlight DrawFlight(Random& stream, const BarkBeetleParameters& beetles) {
    // The result is dropped on purpose: the call moves the stream past the looks, so that speed
    // and place get draws of their own instead of repeating those behind colour and radius.
    DrawLooks(stream, beetles.sizeSpan);
    BeetleFlight flight;
    flight.speed = stream.uniformIn(beetles.speedSpan);
    flight.across = stream.uniform(-1.0f, 1.0f);
    return flight;
}

// The beetle's spot on the trunk: the stem's point at the offset, swayed like the drawn stem (unless
// the tree is dead and still), moved across the trunk by its place.
vec2 SpotOnTrunk(const TreeGameState& state, const Tree& tree, float offset, float across, bool swayed) {
    const Branch& stem = tree.stem();
    vec2 spot = stem.targetPath.pointAtDistance(offset);
    if (swayed) spot = stem.windDisplaced(state, spot, offset);
    // Half the width times the place, added to x and y alike, so the shift is diagonal: a width of
    // 20 and a place of 0.5 move the spot by 5 in each.
    const float k = stem.widthAtOffset(offset) * across * 0.5f;
    return spot + vec2(k, k);
}

// The red refusal over the tree: it rises and fades, then leaves the overlay queue.
void ShowRefusal(TreeGameState& state, const std::string& message, vec2 point) {
    float width = 0.0f;
    // Without an ImGui context or font the width stays 0 and the text starts at the point instead
    // of being centred on it.
    if (ImGui::GetCurrentContext() != nullptr && ImGui::GetFont() != nullptr)
        width = ImGui::CalcTextSize(message.c_str()).x;
    const float scale = state.world.cameraScale != 0.0f ? state.world.cameraScale : 1.0f;
    const vec2 at(point.x - width / 2.0f / scale, point.y - 20.0f / scale * state.uiScale);
    const float start = state.time;
    // The callback runs after this function has returned, so start, place and text are captured by
    // value.
    state.overlayCallbacks._entities.push_back([start, at, message](TreeGameState& s) {
        const float u = std::clamp((s.time - start) / kRefusalSeconds, 0.0f, 1.0f);
        if (ImGui::GetCurrentContext() != nullptr) {
            // The zoom is read anew at each call, so the rise keeps its length on the screen while
            // the player zooms.
            const float k = s.world.cameraScale != 0.0f ? s.world.cameraScale : 1.0f;
            const vec2 screen = s.worldToScreen(vec2(at.x, at.y - u * kRefusalRise / k));
            // The clamp holds alpha at 255 until u reaches 0.7; at 0.85 it is about 127 and at 1
            // it is 0.
            const int alpha = static_cast<int>(std::clamp(255.0f - (u - 0.7f) * 850.0f, 0.0f, 255.0f));
            const ImU32 color = IM_COL32(static_cast<int>(kRefusalColor.r * 255.0f),
                                         static_cast<int>(kRefusalColor.g * 255.0f),
                                         static_cast<int>(kRefusalColor.b * 255.0f), alpha);
            ImGui::GetWindowDrawList()->AddText(ImVec2(screen.x, screen.y), color, message.c_str());
        }
        return u >= 1.0f;
    });
}

} // namespace

BeetleLooks LooksOfBeetle(float randomSeed, vec2 sizeSpan) {
    Random stream = BeetleStream(randomSeed);
    return DrawLooks(stream, sizeSpan);
}

// ---------------------------------------------------------------------------------------------------
// The swarm
// ---------------------------------------------------------------------------------------------------

std::string SwarmRefusal(TreeGameState& state, EntityType treeType, uint64_t treeId) {
    // The first check that fails gives the reason, and an empty string means the swarm may start.
    const Tree* tree = FindTree(state.world, treeType, treeId);
    if (tree == nullptr) return std::string(state.localization.text("tree_must_be_alive"));
    const float most = state.parameters.animals.barkBeetleSwarm.treeMaxHealth;
    // A tree exactly at the limit is accepted. Health is a fraction, shown as a percentage: 0.42
    // reads as 42.
    if (tree->health > most) {
        // The table's text is checked against the two numbers when it is read; the result is bounded.
        const std::string text = FormatText<"too_high_tree_health_format">(
            state.localization, static_cast<double>(tree->health) * 100.0, static_cast<double>(most) * 100.0);
        return std::string(CutUtf8(text, kMessageBytes));
    }
    if (tree->health <= 0.0f) return std::string(state.localization.text("tree_must_be_alive"));
    EntityVectorV2& beetles = Beetles(state.world);
    for (int i = 0; i < beetles.size(); ++i) {
        const BarkBeetle& beetle = beetles.at<BarkBeetle>(i);
        // A beetle keeps its target while it leaves, so the tree stays barred until the last
        // beetle of the earlier swarm is gone from the container.
        if (beetle.targetEntityType == treeType && beetle.targetEntityId == treeId)
            return std::string(state.localization.text("already_targeted_by_bark_beetles"));
    }
    return {};
}

bool BarkBeetle::startSwarm(TreeGameState& state, vec2 point, EntityType treeType, uint64_t treeId, vec2,
                            float offset, bool showFeedback) {
    const BarkBeetleParameters& beetles = state.parameters.animals.barkBeetle;
    // Keeps every target at or above the stem's start: with a spread of 100, a click at 30 is
    // raised to 100 and the targets fall between 0 and 200.
    offset = std::max(offset, beetles.offsetSpread);
    const std::string reason = SwarmRefusal(state, treeType, treeId);
    if (showFeedback) {
        // Debt refuses a swarm only on this path; a call without feedback looks at the tree alone.
        const bool inDebt = state.world.balancePoints < 0;
        const std::string message =
            inDebt ? FormatWithNumber(state.localization.text("not_enough_bp"), 0) : reason;
        if (!reason.empty()) ShowRefusal(state, message, point);
        if (inDebt || !reason.empty()) {
            LOG_INFO("Bark beetle swarm refused on a {:s}: {:s}", EntityTypeToString(treeType),
                     reason.empty() ? message : reason);
            state.placementRefused = true;
            return false;
        }
    } else if (!reason.empty()) {
        LOG_INFO("Bark beetle swarm refused on a {:s}: {:s}", EntityTypeToString(treeType), reason);
        state.placementRefused = true;
        return false;
    }

    // An empty reason implies that the tree was found, so the pointer is not null below.
    const Tree* tree = FindTree(state.world, treeType, treeId);
    const int n = BeetlesPerSwarm(state);
    // These draws come from the world's shared generator, so adding or reordering one changes
    // every later draw from it.
    Random& random = state.world.random;
    for (int i = 0; i < n; ++i) {
        BarkBeetle& beetle = Beetles(state.world).addEntity<BarkBeetle>();
        beetle.targetEntityId = treeId;
        beetle.targetEntityType = treeType;
        beetle.targetOffset = offset + random.uniform(-beetles.offsetSpread, beetles.offsetSpread);
        const float a = random.uniform(-300.0f, 300.0f);
        const float s = random.chance(0.5f) ? 1.0f : -1.0f;
        const float b = random.uniform(600.0f, 800.0f);
        const vec2 p = tree->stem().targetPath.pointAtDistance(beetle.targetOffset);
        // Beetles start 1200 to 1600 to one side of their target and up to 600 above or below it:
        // s = -1, b = 700 and a = 150 give 1400 to the left and 300 lower.
        beetle.position = vec2(p.x + 2.0f * s * b, p.y + 2.0f * a);
        beetle.randomSeed = random.uniform(100.0f, 59194.0f);
        beetle.directionX = beetle.position.x < point.x ? 1.0f : -1.0f;
    }
    LOG_INFO("Set {:d} bark beetles on a {:s} at health {:.2f}", std::max(n, 0), EntityTypeToString(treeType),
             tree->health);
    return true;
}

bool BarkBeetle::StartSwarmOnBranch(TreeGameState& state, const BranchClick& click) {
    return startSwarm(state, click.pointOnBranch, click.species, click.treeId, click.pointOnBranch, click.offset,
                      true);
}

// ---------------------------------------------------------------------------------------------------
// One step
// ---------------------------------------------------------------------------------------------------

void BarkBeetle::update(TreeGameState& state) {
    GameWorld& world = state.world;
    const float now = world.t;
    const float dt = state.stepLength;
    // True in the first step after a switch, since the phases below change currentState after
    // lastState has been written. The switch time is therefore stamped one step after the change.
    const bool changed = lastState != currentState;
    if (changed) lastStateSwitchT = now;
    Random stream = BeetleStream(randomSeed);
    const BeetleFlight draws = DrawFlight(stream, state.parameters.animals.barkBeetle);
    // Must stay ahead of the switch: written after it, this would hide each change from the next
    // step.
    lastState = currentState;

    switch (currentState) {
    case BarkBeetlePhase::FlyingTowardsTarget: {
        Tree* tree = FindTree(world, targetEntityType, targetEntityId);
        if (tree == nullptr) {
            currentState = BarkBeetlePhase::LeavingForest;
            break;
        }
        const vec2 goal = SpotOnTrunk(state, *tree, targetOffset, draws.across, true);
        directionX = goal.x > position.x ? 1.0f : -1.0f;
        const vec2 toGoal = goal - position;
        const float distance = std::sqrt(toGoal.x * toGoal.x + toGoal.y * toGoal.y);
        const float step = draws.speed * dt;
        // Landing starts within two steps of the goal, so the beetle cannot overshoot: at speed
        // 100 and a step of 0.05 it moves 5 and lands once nearer than 10. The first eating step
        // then puts it exactly on the spot.
        if (distance >= 2.0f * step) {
            position += toGoal / distance * step;
            break;
        }
        currentState = BarkBeetlePhase::Eating;
        const BarkBeetleSwarmParameters& swarm = state.parameters.animals.barkBeetleSwarm;
        const int n = BeetlesPerSwarm(state);
        // The extra 1 % lets a full swarm kill even a tree at the limit: with a limit of 0.5 and
        // 10 beetles each takes 0.0505, together 0.505. The test avoids a division by zero should
        // the count have dropped since launch.
        if (n > 0) tree->health -= swarm.treeMaxHealth * 1.01f / static_cast<float>(n);
        const float dy = world.random.uniform(-100.0f, 100.0f);
        const float dx = world.random.uniform(-100.0f, 100.0f);
        const int index = Beetles(world).indexOfEntity(*this);
        // Only an index divisible by 4 plays the sound, so twelve beetles in a row in the
        // container make three sounds.
        if (index % 4 == 0 && state.audio != nullptr) state.audio->playBuild();
        state.registerBPGainedFromActivity(1, T::BarkBeetleSwarm, Activity::DecomposeWood, targetEntityType, false,
                                           position + vec2(dx, dy), 0.5f, Activity::DecomposeWood, 1);
        break;
    }
    case BarkBeetlePhase::Eating: {
        const Tree* tree = FindTree(world, targetEntityType, targetEntityId);
        if (tree == nullptr) {
            currentState = BarkBeetlePhase::LeavingForest;
            break;
        }
        // Placed anew each step, so the beetle rides along with the swaying trunk.
        position = SpotOnTrunk(state, *tree, targetOffset, draws.across, tree->health > 0.0f);
        if (now - lastStateSwitchT > kEatingSeconds) currentState = BarkBeetlePhase::LeavingForest;
        break;
    }
    case BarkBeetlePhase::LeavingForest: {
        // From here on targetOffset holds the distance flown away. Without the reset the old place
        // on the trunk would count towards kLeavingDistance.
        if (changed) targetOffset = 0.0f;
        // The stream was rebuilt this step and stands just past the flight values, so these draws
        // repeat each step and the beetle keeps a straight course. An extra draw before them would
        // change its course.
        const float a = stream.uniform(-300.0f, 300.0f);
        const float s = stream.chance(0.5f) ? 1.0f : -1.0f;
        const float b = stream.uniform(600.0f, 800.0f);
        // b is at least 600, so the root is not zero, and as a stays within 300 the course is more
        // sideways than up or down.
        const vec2 way = vec2(s * b, a) / std::sqrt(b * b + a * a);
        position += way * draws.speed * dt;
        targetOffset += draws.speed * dt;
        if (targetOffset > kLeavingDistance) Beetles(world).markEntityForDeletion(*this);
        break;
    }
    case BarkBeetlePhase::None:
        break;
    }
    // Taken after the move, so the bounds match the position this step ends with.
    boundsMin = position - vec2(kBeetleHalfSize);
    boundsMax = position + vec2(kBeetleHalfSize);
}

// ---------------------------------------------------------------------------------------------------
// State names
// ---------------------------------------------------------------------------------------------------

const char* BarkBeetleStateToString(BarkBeetle::State state) {
    // BarkBeetleStateFromString compares against these same strings, so text stored under an old
    // name would no longer be recognised after a rename.
    switch (state) {
    case BarkBeetlePhase::None:
        return "None";
    case BarkBeetlePhase::FlyingTowardsTarget:
        return "FlyingTowardsTarget";
    case BarkBeetlePhase::Eating:
        return "Eating";
    case BarkBeetlePhase::LeavingForest:
        return "LeavingForest";
    }
    return "Unknown";
}

BarkBeetle::State BarkBeetleStateFromString(std::string_view name) {
    for (const BarkBeetlePhase state : {BarkBeetlePhase::FlyingTowardsTarget, BarkBeetlePhase::Eating, BarkBeetlePhase::LeavingForest})
        if (name == BarkBeetleStateToString(state)) return state;
    // Both "None" and an unknown name end here, and a beetle in that phase stays where it is.
    return BarkBeetlePhase::None;
}

} // namespace Process
