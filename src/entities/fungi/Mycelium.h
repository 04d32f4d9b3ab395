#pragma once
// The underground body of one mushroom: a tree of threads that start at the mushroom's foot, fan out
// downwards, fork at every new segment and stop where they meet another thread, a tree root or the
// ground surface. What a thread touches is linked both ways through the neighbour lists, so the
// myceliums, trees and groundwater pockets of the world form networks that a walk over the lists
// yields whole. A mycelium dies in the first update after its mushroom is gone.
#include "base/JSONTypes.h"
#include "container/ContainerMark.h"
#include "container/NeighborList.h"
#include "entities/AnimalKitGroundBound.h"
#include "entities/fungi/MyceliumThreadIndex.h"
#include "model/Entity.h"
#include "parameters/Random.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace Process {

class EntityVectorV2;
class TreeGameState;

// A thread of another mycelium that grew into this one: who, and which of our segments it reached.
struct MyceliumThreadCollision {
    uint64_t otherMyceliumId = 0;
    int32_t otherThreadIndex = 0;
    int32_t targetVertexIndex = 0; // the vertex that ends the crossed segment

    bool operator==(const MyceliumThreadCollision&) const = default;
};

class Mycelium;

// The other myceliums whose boxes meet a mycelium's own widened by the farthest a new segment reaches
// out of it (by container index, in order), found at its first new segment of an update and kept for
// the rest of it: no mycelium's box changes while one mycelium updates, its own included (it is worked
// out again at the end).
struct MyceliumCandidates {
    bool found = false;
    std::vector<int32_t> indices;
};

// The myceliums of a container by the left edges of their boxes, for the question a growing thread
// asks at its first new segment of an update: which myceliums' boxes meet a box, in container order.
// The step's pass builds one at the first such question and is told of every box it works out again
// after; it is kept from pass to pass, and the next pass's first question has it look for the boxes
// that changed in between (a move of the ground, a read, a cut), which are seldom any. The answer is
// always the one a walk over every box would give. Not saved.
class MyceliumBoxIndex {
  public:
    // Sorts the `count` myceliums from `first` by their boxes as they stand, starting from the last
    // build's order (nearly sorted when the boxes have moved little).
    void build(const Mycelium* first, int count);
    // Built for exactly these myceliums.
    bool covers(const Mycelium* first, int count) const {
        return _first != nullptr && _first == first && _count == count;
    }
    // Forgets what it was built for (the order stays as the next build's start).
    void forget() { _first = nullptr; }
    // The box of the mycelium at `index` was worked out again.
    void noteBox(int32_t index);
    // Notes every box that is not, bit for bit, the one last taken for its index: afterwards the index
    // answers for the boxes as they stand, whatever changed them. Only for the myceliums it covers.
    void refresh();
    // Appends, in container order, the index of every mycelium whose box overlaps the box from `boxMin`
    // to `boxMax` (BoxesOverlap).
    void gather(vec2 boxMin, vec2 boxMax, std::vector<int32_t>& out) const;

  private:
    float keyOf(int32_t index) const;
    const Mycelium* _first = nullptr;
    int _count = 0;
    std::vector<int32_t> _order; // container indices by left edge
    std::vector<float> _keys;    // the left edges in that order; a box with a side not a number last
    std::vector<int32_t> _at;    // each index's place in `_order`
    std::vector<vec4> _boxes;    // each index's box as last taken: min, then max
    double _widest = 0.0;        // at least the width of every box keyed by its left edge
};

// The fields the step's walk over the threads reads of every thread lead, with the thread's box, which
// the casts and the mycelium's own box read of every thread: a thread starts a cache line of its own,
// so the walk reads one line of each thread (not two when they straddle a line), and a look at the
// boxes reads the same line.
struct alignas(64) MyceliumThread {
    uint64_t collidingEntityId = 0; // 0: no collision
    float distancePerSecond = 20.0f;
    float tipDistance = 0.0f;    // how far the tip has grown along the last segment
    float tipMaxDistance = 0.0f; // the last segment's length
    float totalLength = 0.0f;    // from the mycelium's origin through the thread's ancestors
    float lastCollisionCheckT = 0.0f;
    EntityType collidingEntityType = EntityType::None;
    vec2 boundsMin{0.0f, 0.0f};
    vec2 boundsMax{0.0f, 0.0f};
    // How many vertices, from the first, lie on a path from a connection back to the origin (never
    // negative): a path always runs back to the first vertex, so the marked ones lead the polyline.
    // Worked out again by the network check, not saved; it may exceed the vertices left after a cut.
    int32_t connectedVertexCount = 0;
    int32_t groundwaterIndex = -1;
    uint64_t collidingBranchId = 0;
    // The polyline; the first vertex is the fork point (the origin for the first four threads) and
    // the last ends the segment the tip is growing along. Never fewer than two.
    std::vector<vec2> vertices;
    vec2 direction{0.0f, 1.0f};
    std::vector<MyceliumThreadCollision> otherThreadCollisions;
    int32_t parentI = -1;       // the thread this one forked from; always a smaller index
    int32_t parentVertexI = -1; // the parent's vertex the fork starts at

    // Stopped by a collision its tip has reached, or grown past the mycelium's length.
    bool isFinished(float maxLength) const {
        return (collidingEntityId != 0 && !(tipMaxDistance > tipDistance)) || totalLength > maxLength;
    }
    bool isVertexConnected(std::size_t vertex) const {
        return vertex < static_cast<std::size_t>(connectedVertexCount);
    }
    // Forgets the marks beyond the first `vertexCount` vertices.
    void keepConnectedWithin(std::size_t vertexCount) {
        if (static_cast<std::size_t>(connectedVertexCount) > vertexCount)
            connectedVertexCount = static_cast<int32_t>(vertexCount);
    }
    void updateBounds();
    // Advances the tip one step; at the segment's end lays the next segment and a fork.
    // `candidates`: the mycelium's update's list, or null to look at every mycelium.
    void grow(TreeGameState& state, Mycelium& mycelium, int32_t ownIndex, bool& changed, float maxLength,
              MyceliumCandidates* candidates = nullptr);

    bool operator==(const MyceliumThread& other) const; // compares the saved members

  private:
    friend class Mycelium; // its update's walk runs `grow` in these two parts, the first inline

    // The part of `grow` every step runs: moves the tip `distance` on; true when it has reached the
    // segment's end and the next segment is due.
    bool advanceTip(float distance, float maxLength) {
        tipDistance += distance;
        totalLength += distance;
        return !(isFinished(maxLength) || tipDistance < tipMaxDistance);
    }
    // The rest of `grow` once the tip has reached its segment's end (a step in some hundred).
    void layNextSegment(TreeGameState& state, Mycelium& mycelium, int32_t ownIndex, bool& changed,
                        float maxLength, MyceliumCandidates* candidates);
};

// A growing thread's tip as the walk over the lists keeps it: the thread, the clock of the last step its
// tip and length have taken, and of the first step that may do more than move them on.
struct MyceliumTip {
    int32_t thread = 0;
    uint32_t settledAt = 0;
    uint32_t dueAt = 0;
};

// A colliding thread of a settled mycelium and its last check (the thread's own, bit for bit).
struct MyceliumCheck {
    int32_t thread = 0;
    float lastCheck = 0.0f;

    bool operator==(const MyceliumCheck&) const = default;
};

class Mycelium : public Entity {
  public:
    static constexpr float kDefaultMaxLength = 600.0f;

    // The members read by the step's look at every mycelium (whether it rests this step) come first,
    // beside the entity's box, so that look reads few cache lines of each; the order is not saved.
    NeighborList neighbors;
    float nextNeighborCheckT = 0.0f;
    // Not saved: while every thread has stopped growing, the walk over them only looks for a lost
    // collision, and none is due before the earliest last check (`_quietSinceT`) is that interval
    // past, and when one is, only the colliding threads are looked at until one of them grows again.
    // `_quietThreads` is the thread count it was found for, 0 when the full walk must run; whatever
    // changes threads other than the walk (a read, a cut, a trim) sets it to 0. While some thread
    // grows, the same three fields tell whether the walk's lists (`_growingTips`...) hold: the count
    // then carries `kListsKept` (so it never equals a thread count and the mycelium never rests on
    // it), and `_quietSinceT` is the earliest last check in `_stoppedChecks` (infinity when none), so
    // a step with no check due reads neither the list of checks nor more of the mycelium than its look.
    static constexpr uint32_t kListsKept = 1u << 31;
    uint32_t _quietThreads = 0;
    float _quietSinceT = 0.0f;
    float _quietMaxLength = 0.0f;
    // Not saved: while the lists hold, how many of the coming steps surely do nothing but move the
    // growing threads' tips on (`_tipOnlySteps`, till the first growing tip falls due); the
    // pass lets them go by without a walk, and a walk takes only the tips that are due. Each step, run
    // or let go by, moves the clock `_tipClock`, and a tip that has not taken its steps up to the clock
    // owes them, at the step length `_owedStepLength`: `settleThreads` makes them, the same sums in the
    // same order. Everything that reads or changes threads from outside the step settles first.
    uint32_t _tipOnlySteps = 0;
    uint32_t _tipClock = 0;
    float _owedStepLength = 0.0f;
    float maxLength = kDefaultMaxLength;
    EntityType mushroomType = EntityType::None;
    // Not saved: where the list of stopped checks starts in `_stoppedChecks` (see there). In the room
    // before the threads, so a mycelium grows by no byte.
    uint32_t _stoppedHead = 0;
    std::vector<MyceliumThread> threads; // a thread's index is its identity
    // Not saved: the change stamp of `neighbors` when every link in it was last found to name a linked
    // kind (none: not found so since the last read).
    uint64_t _linkedKindsOnlyAt = std::numeric_limits<uint64_t>::max();
    uint64_t mushroomId = 0;
    // Not saved: the mushroom last found (none: not found since the last read) and its kind's container
    // as it stood then.
    EntityType _mushroomFoundType = EntityType::None;
    // Not saved: how many entities of the linked kinds had gone (counted modulo 2^32) when the links
    // were last pruned; a read mycelium prunes on its first update. Four bytes, in the room before the
    // found id, so a mycelium takes no more memory than before.
    uint32_t _linkedKindsGoneAtPrune = std::numeric_limits<uint32_t>::max();
    uint64_t _mushroomFoundId = 0;
    ContainerMark _mushroomKindMark;
    // Not saved, and after the look's members, as only a growing mycelium's walk reads them: the tips of
    // the threads still growing after the last walk, those due at the very next step in thread order
    // (`_nextStepTips`; a tip a step or two short of its segment's end is) and the others in a heap with
    // the earliest due first (`_growingTips`), so a walk finds the due ones without reading the rest; and
    // the stopped ones that collide by their last checks, earliest first (`_stoppedChecks`; a last check
    // that is not a number is never due and is left out). A stopped thread stays as it is until its
    // check is due, as only a check or a change from outside the walk sets it growing, and a tip only
    // moves on until it is due, so the walk takes the due tips and the stopped threads whose checks are
    // due, in thread order, then the forks they lay. Found by each walk over every thread, and kept by
    // `_quietThreads` (see there). The checks that fall due leave the list's front, and the entries
    // before `_stoppedHead` are the ones gone: they are dropped from the vector only once they are as
    // many as those left, so a walk's due checks leave the list without moving every entry behind them.
    std::vector<MyceliumTip> _growingTips;
    std::vector<MyceliumTip> _nextStepTips;
    std::vector<MyceliumCheck> _stoppedChecks;
    // Not saved: while settled, the colliding threads by their last check, earliest first, so the
    // checks that are due lead the list and the rest are not looked at. Found again at the first look
    // after settling, and after a root crossing changed a thread's collision (`_checkOrderStale`).
    // The list is a ring that starts at `_checkHead` (the entry after the last in the vector is the
    // first): checks done that go to the list's end take their new time where they stand and the head
    // moves past them, so no entry moves. Each entry holds its thread's last check as well, so that
    // finding the due ones reads the list alone. While every collision names a link, a check changes
    // nothing but the time, and the time is written to the list alone (`_checkTimesOwed`): the threads
    // take theirs from it when they are settled.
    std::vector<MyceliumCheck> _checkOrder;
    bool _checkOrderStale = true;
    bool _checkTimesOwed = false;
    // Not saved: false while no thread holds a mark of the network check (`connectedVertexCount`), which
    // only that check sets: the next check then need not clear them. In the room after the flags.
    bool _verticesMaybeMarked = true;
    // Not saved: the walk's own kept check times. While the lists hold and every collision names a
    // link (see `_collisionsLinkedAt`), a due check of a stopped thread changes nothing but its time,
    // and the walk writes the time to `_stoppedChecks` alone, without reading the thread; true while
    // some entry there holds a time its thread has not taken yet. In the room after the flags.
    bool _stoppedTimesOwed = false;
    uint32_t _checkHead = 0; // in the room after the flags, so a mycelium grows by no byte
    // The last check of the list's last entry, so that a check which appends to the list learns
    // whether any check lies ahead of it without reading that far end. Found with the list, and set by
    // every append at the end; four bytes that take the room the padding had before the memo below.
    float _checkBackT = 0.0f;
    int32_t groundwaterCount = 0;
    // Not saved: the groundwater pockets and trees of the network the last walk from here found, kept
    // while the walk would find the same (see NetworkWalkMemo).
    int32_t _networkGroundwater = 0;
    int32_t _networkTrees = 0;
    NetworkWalkMemo _networkWalk;
    // Not saved: the change stamp of `neighbors` at which every thread stopped by another entity was
    // found to name a link of the list (none: not found so since the last read). While the stamp holds,
    // a check of such a thread keeps its collision without a search: nothing gives a thread a collision
    // without adding its link (an add that finds the link already there changes nothing, as it need
    // not), and a list that loses a link changes its stamp. `_collisionsTriedAt` is the stamp of the
    // last look, found or not, so a look that failed is not made again until the list changes.
    uint64_t _collisionsLinkedAt = std::numeric_limits<uint64_t>::max();
    uint64_t _collisionsTriedAt = std::numeric_limits<uint64_t>::max();
    Random random; // drawing only; reset to its seed before each draw
    // Not saved: bounds on the ground search's answers about the ends of the new segments, kept by the
    // ground's cache stamp: a segment ending at or below every answer there is laid without asking
    // where the surface is.
    KeptGroundRange _groundRange;
    // Not saved: where the threads lie (a grid of their boxes) and the box of them all, so a look for
    // crossings reads only the threads whose boxes lie by the segment, and the mycelium's box is taken
    // from there. Built at the first use after the thread count differs from the one it holds; a lay
    // tells it of its thread's grown box and of its fork. Whatever else changes a thread's box (a read,
    // a cut, a move) forgets it, and so must code that edits the threads in place (`forgetThreadIndex`).
    mutable MyceliumThreadIndex _threadIndex;

    void update(TreeGameState& state) override;
    // The step's pass over every mycelium, in container order, as the per-entity updates would run.
    static void updateContainer(TreeGameState& state, EntityVectorV2& myceliums);
    void render(const DrawState& state, ImDrawList* drawList) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;

    // Moves the origin, every vertex and every bound; directions and lengths stay.
    void translate(vec2 offset);
    // Cuts threads back where a vertex lies more than 5 units above the ground surface.
    void trimAboveGround(TreeGameState& state);
    // Makes `point` vertex `vertexIndex` (> 0) and the last of thread `threadIndex`, and removes every
    // thread forked from it at or beyond that vertex (and their forks), renumbering the rest.
    void cutThread(int32_t threadIndex, int32_t vertexIndex, vec2 point);
    // The first thread segment the segment start-end crosses: (thread, index of the segment's end
    // vertex), with the distance from start to the crossing; (-1, -1) when none.
    std::pair<int32_t, int32_t> findThreadCrossing(vec2 start, vec2 end, float& outDistance) const;
    // After an edit of the threads' boxes from outside: the index of the threads is built again at its
    // next use.
    void forgetThreadIndex() { _threadIndex.forget(); }
    // Works the box out from the threads' boxes: the least and greatest sides, taken in thread order.
    void fitBoundsToThreads();
    // Thread `k`'s box has grown (a lay added a vertex), or `k` is a thread just appended.
    void noteThreadBoxGrown(std::size_t k);
    // A mycelium read with the position (0, 0) takes the first vertex of its first thread.
    void fixPositionAfterLoad();
    // Finds whether every thread has stopped growing, and the earliest last check of a thread that may
    // lose its collision (see `_quietThreads`).
    void noteQuietThreads();
    // Brings the threads' fields the step keeps elsewhere for a while up to date: adds to the growing
    // threads' tips and lengths what the steps let go by owe (see `_tipClock`), and gives each
    // colliding thread of a settled mycelium its last check from the list of checks (see `_checkOrder`).
    void settleThreads();
    // Sets the flags of the vertices on a path from a connection back to the origin.
    void markConnectedVertices(TreeGameState& state, uint64_t ownId);
    // Fills `_checkOrder` from the threads as they stand.
    void orderCollisionChecks();
    // Looks whether every thread stopped by another entity names a link of `neighbors` (see
    // `_collisionsLinkedAt`).
    void noteCollisionsLinked(uint64_t ownId);
    // Adds a link to `neighbors`, keeping what was found of the list before: an added link never
    // makes a collision lose its link, nor a list of linked kinds hold another kind when it is one.
    void addLink(EntityType type, uint64_t id, uint64_t branchId);

  private:
    // True when an update now would change nothing but the growing threads' tips, or a settled
    // mycelium's list of checks: the links need no pruning, every thread has stopped or surely only grows
    // on along its segment, no lost collision is due (or, settled, every collision names a link, so a due
    // check changes its time alone), the bounds are found, the mushroom is surely there and the network
    // is not due a look. The pass over every mycelium then skips the update: a growing one owes the step
    // to its tips, and a settled one takes its due checks here as the update would.
    bool restsThisStep(TreeGameState& state, float now, uint32_t linkedKindsGone);
    // The tips' and the check times' parts of `settleThreads`.
    void settleTips();
    void settleCheckTimes();
    void settleRestingCheckTimes();
    void settleStoppedCheckTimes();
    // A settled mycelium's list of checks: counts the due ones (from the head) and puts them in thread
    // order; gives the `due` first ones `now` and moves them to their place by it, when every collision
    // names a link; lays the ring out from the vector's start; takes the `due` first ones off the list
    // (laid out) and adds `checked` in the order of the checks.
    std::size_t dueRestingChecks(float now);
    void renewLinkedChecks(float now, std::size_t due);
    void layOutChecks();
    void requeueChecks(std::size_t due, const std::vector<MyceliumCheck>& checked, float now);
    // A settled mycelium's due checks as the pass takes them, while every collision names a link:
    // `renewLinkedChecks(now, dueRestingChecks(now))` in one pass over the due ones when none lies
    // ahead of now.
    void renewRestingChecks(float now);
    // A growing mycelium's due checks of its stopped threads, while every collision names a link.
    void renewStoppedChecks(float now);
    // The list of stopped checks (see `_stoppedChecks`): how many lead it that are due; takes the `due`
    // first ones off it; puts a check in its place by its time, after those of equal time (the
    // rare place before the last: `insertStoppedCheck`).
    std::size_t dueStoppedChecks(float now) const;
    void dropStoppedChecks(std::size_t due);
    void listStoppedCheck(const MyceliumCheck& check);
    void insertStoppedCheck(const MyceliumCheck& check);
    // One update, given the mycelium's container and index in it and how many entities of the linked
    // kinds have gone.
    void step(TreeGameState& state, EntityVectorV2& myceliums, int index, uint32_t linkedKindsGone);
    // True when the mushroom was found before and its kind's container has lost no entity since: then
    // it is still there. False says nothing.
    bool mushroomSurely(TreeGameState& state) const;
    void noteMushroomFound(TreeGameState& state);
    // Counts the pockets and trees of the network, for this mycelium and the others it reaches that
    // would count the same.
    void walkNetwork(TreeGameState& state, EntityLinkResolver& links, uint64_t ownId,
                     uint32_t linkedKindsGone);
};

// How many of a growing thread's next steps surely do nothing but add `distance` to its tip and its
// length: the tip stays short of its segment's end (`tipMax`) and the length within the mycelium's
// (`maxLength`), so none of them lays, stops or looks at anything. 0 for anything not finite or a
// step that is not a normal positive number.
uint32_t TipOnlySteps(float tip, float tipMax, float total, float maxLength, float distance);

// Adds a mycelium with four threads fanning downwards from the origin. Always true; the flag is not used.
bool SpawnMycelium(TreeGameState& state, bool automatic, const vec2& origin, float groundOffset);

// Empty when a mycelium record's threads form one sound structure (two or more vertices each, every
// parent earlier, fork, groundwater and collision vertex indices inside their threads), else what is
// wrong. The reader refuses the threads of a record that fails it.
std::string CheckMyceliumThreads(const JSONValue& record);

// The click of a mushroom that owns a mycelium: outside the bounds false; otherwise the mushroom
// becomes the hovered entity, its mycelium and that mycelium's whole network are highlighted, and
// (not testOnly, Eraser selected) the mushroom is marked for deletion. True when hit.
bool ClickMushroom(TreeGameState& state, Entity& mushroom, EntityType type, uint64_t mushroomId,
                   const vec2& point, bool testOnly, uint64_t myceliumId);

// A growing root tip (the last 10 units of a root, back to tip) meeting mycelium threads: the first
// thread it crosses in each mycelium rests on the tree from then on, is cut there unless it leads on
// to water, and tree and mycelium link both ways.
void CrossRootWithMyceliums(TreeGameState& state, EntityType treeType, uint64_t treeId, uint64_t rootId,
                            NeighborList& treeNeighbors, vec2 back, vec2 tip);

// Creates the mushroom's mycelium at its foot and returns its id; the mycelium knows its mushroom.
uint64_t SpawnMushroomMycelium(TreeGameState& state, const Entity& mushroom, EntityType type, uint64_t id,
                               float maxLength);

} // namespace Process
