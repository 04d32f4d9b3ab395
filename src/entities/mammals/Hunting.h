#pragma once
// The hunt of the walking hunters (fox, wolf, lynx, wolverine, marten, badger) and of the birds of prey
// that strike on the ground. A hunter watches the ground ahead while it walks, predicts where each prey
// animal will be when its attack reaches it, attacks when one will be within reach and its kind has
// automatic hunts left this year, and bites at a few points of its pose while the attack runs.
//
// A bite takes the first prey within reach out of its container at once (its kind's pending deletions
// run right away, so a prey is never bitten twice and never outlives the step), lowers its kind's
// counters and pays the hunter once: a prey that someone else marked first earns nothing. Some prey
// fend an attack off (a curled hedgehog, a salamander that drops its tail): the hunter is then paid
// for the attempt and bites no more in that attack.
//
// Prey kinds are looked at through their type records only, so a kind whose class another part of the
// game provides later, or whose container is empty, is simply passed over. A hunter keeps no reference
// to its prey between the search and the bite.
#include "base/MathTypes.h"
#include "model/Activity.h"
#include "model/EntityType.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace Process {

class Entity;
class Mesh;
struct EntityInfo;
struct TreeGameState;

// How one prey kind meets a hunter. A kind that only ever dies needs no more than its type.
struct PreyKind {
    EntityType type = EntityType::None;
    // Whether this animal turns the bite away now; null: never.
    bool (*fendsOff)(TreeGameState& state, Entity& prey) = nullptr;
    // What a fended-off bite pays the hunter (with the hunter's extra points) and how the prey's kind
    // books it.
    float (*fendPoints)(TreeGameState& state) = nullptr;
    Activity fendActivity = Activity::None;
    // Runs after the hunter was paid for a fended-off bite (the salamander drops its tail then).
    void (*afterFendOff)(TreeGameState& state, Entity& prey, EntityType hunter) = nullptr;
    // Runs just before the prey is taken (a squirrel lets its seed fall).
    void (*beforeKill)(TreeGameState& state, Entity& prey) = nullptr;
};

// The one description of how a kind meets every hunter: the hedgehog's curl, the salamander's tail,
// and plain rows for the kinds that only ever die. A kind that gains a defence or a last act gives it
// here, so every hunter sees it. Any type has a row.
const PreyKind& PreyKindOf(EntityType type);

// One hunter kind's rules.
struct HuntRules {
    EntityType hunter = EntityType::None;
    // Kinds in the order the search and the bite try them; within a kind, container order.
    std::span<const PreyKind* const> searchOrder;
    std::span<const PreyKind* const> biteOrder;
    float searchInterval = 0.1f; // world seconds between two searches (strictly more)
    float leadExtra = 0.4f;      // added to the attack's wind-up to time the prediction
    float aheadMin = 10.0f;      // the predicted prey lies strictly between these, ahead of the nose
    float aheadMax = 70.0f;
    float heightMax = 200.0f; // |prey y - hunter y| strictly below this
    float biteRadius = 80.0f; // a prey strictly nearer than this to a bite point is reached
    // Per kind of `biteOrder`, when the reach differs by kind (small prey must be nearer); empty: the
    // one `biteRadius` for all.
    std::span<const float> biteRadii;
    float pointsTextSeconds = 1.5f;
};

// What a hunter carries between its steps; saved with it.
struct HuntState {
    float lastHuntT = 0.0f;            // world time of the last search
    bool hasAte = false;               // this attack has killed or was fended off: no more bites in it
    bool hasBeenBlockedByPrey = false; // this attack was fended off
};

// ----- The search

// The walking hunter's search, once per step while it walks: it clears the attack's flags, and when
// its kind has automatic hunts left, the search interval has passed and no water lies under it, looks
// for prey. True when a prey will be within reach after `leadTime` seconds: one automatic hunt of
// the kind is then used, and the caller starts its attack.
bool SearchForPrey(TreeGameState& state, const HuntRules& rules, EntityInfo& hunterInfo, HuntState& hunt,
                   bool waterUnder, vec2 nose, float hunterY, float facing, float leadTime);
// The search in its two halves, SearchForPrey being the second asked only when the first says yes: a
// hunter whose nose is a read of its posed mesh reads it only for a search that looks, one step in several.
// The first clears the attack's flags and answers whether the search looks now (and then stamps its time).
bool PreySearchLooks(TreeGameState& state, const HuntRules& rules, EntityInfo& hunterInfo, HuntState& hunt,
                     bool waterUnder);
// The second: whether a prey will be within reach after `leadTime` seconds, using one automatic hunt when so.
bool PreyFound(TreeGameState& state, const HuntRules& rules, EntityInfo& hunterInfo, vec2 nose, float hunterY,
               float facing, float leadTime);

// Whether a prey at `position`, moving at `velocityX` (its speed times its direction), will be within
// the attack window after `leadTime` seconds, seen from a nose at `nose` facing `facing` (+1 or -1).
bool PreyWillBeInReach(const HuntRules& rules, vec2 position, float velocityX, vec2 nose, float hunterY,
                       float facing, float leadTime);

// ----- The bite

enum class BiteResult {
    Missed,    // nothing within reach
    Killed,    // a prey was taken and paid for
    FendedOff, // only fended-off attempts
};

// One bite from each point in turn, while the attack's bite window is open and `hunt.hasAte` is still
// false. The first prey within reach of a point, kind by kind in bite order, is taken: it leaves its
// container at once and the hunter is paid its kind's price plus `extraPoints` (doubled with the
// hunting evolution), shown at the first point. A prey that fends off pays its own points plus
// `extraPoints` and ends the bites from later points; the later kinds of the same point are still
// tried. `boundsMin`, `boundsMax` decide whether the chewing is heard.
BiteResult BiteAt(TreeGameState& state, const HuntRules& rules, HuntState& hunt, std::span<const vec2> points,
                  float extraPoints, vec2 boundsMin, vec2 boundsMax);

// Takes the prey at once: its kind's counters fall and the hunter is paid, only when nobody marked it
// before. Its kind's pending deletions run right away. Answers whether this hunter took it.
bool KillPreyNow(TreeGameState& state, const HuntRules& rules, const PreyKind& kind, Entity& prey,
                 float extraPoints, vec2 textAt);

// ----- A hunter that takes whatever stands in its way (the wolverine)

// Whether a prey of the kinds stands ahead of a hunter at `at` facing `facing` (+1 or -1): the hunter's
// point lies within the prey's bounds widened by `reach` (both sides in x, above and below in y), and
// the prey is more than `nearest` away in x.
bool PreyInSight(TreeGameState& state, std::span<const PreyKind* const> kinds, vec2 at, float facing, vec2 reach,
                 float nearest);

// ----- The lunge: whatever the hunter's body reaches

// A hunter that bites with its whole body (a wolf's lunge) tries the kinds in order: the first of a
// kind's animals whose bounds overlap the hunter's box (strictly) is taken, or fends the bite off. A
// taken prey is only marked and leaves its container with the step's pending deletions, so an animal
// that two hunters reach in one step is paid once, to the first; the second goes on to the kind's next
// animal. A fended-off bite ends the lunge; otherwise one animal of every kind may be taken in one
// lunge. Each kill is paid its kind's price plus `extraPoints` (doubled with the hunting evolution),
// shown at `textAt`, and is heard chewing while the hunter's box is on screen. Nothing is bitten once
// `hunt.hasAte` is set. The result is `Killed` when anything was taken, even when a later kind fended
// the lunge off. A hunter that remembers what it ate passes `eaten`: the kinds taken are appended.
BiteResult BiteOverlapping(TreeGameState& state, const HuntRules& rules, HuntState& hunt,
                           std::span<const PreyKind* const> kinds, vec2 boundsMin, vec2 boundsMax,
                           float extraPoints, vec2 textAt, std::vector<EntityType>* eaten = nullptr);

// Whether an animal of one of `kinds` passes `sees`; the kinds in order, each in container order.
bool AnyPreyOf(TreeGameState& state, std::span<const PreyKind* const> kinds,
               const std::function<bool(const Entity&)>& sees);

// ----- Hunters that keep their target (a wolf chasing a deer, a lynx carrying a hare)

// The target a (type, id) pair names while it is still there to be hunted: null when the pair names
// nothing (None or id 0 are never looked up), the entity is gone, or it is already marked for
// deletion (erased, or taken by another hunter earlier in the step). A hunter that gets null drops the
// pair with DropTarget.
Entity* LivingTarget(TreeGameState& state, EntityType type, uint64_t id);
void DropTarget(EntityType& type, uint64_t& id);

// ----- Timing from the hunter's mesh

// The time from the start of the wind-up (animation `windUp` of the mesh) to the opening of the bite
// window: the animation's length plus the rules' extra lead.
float HuntLeadTime(const HuntRules& rules, const Mesh& mesh, int32_t windUp);

} // namespace Process
