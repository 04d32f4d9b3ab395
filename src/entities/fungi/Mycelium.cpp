// Growth, links, the network check, cutting and trimming of a mycelium, and the click its mushrooms share.
#include "entities/fungi/Mycelium.h"

#include "GameWorld.h"
#include "TreeGameState.h"
#include "container/EntityVectorAccess.h"
#include "entities/interface/InfoPopup.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/Groundwater.h"
#include "entities/trees/Tree.h"
#include "entities/trees/TreeNetwork.h"
#include "parameters/Geometry.h"
#include "parameters/PathCastBefore.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <numbers>
#include <queue>
#include <xmmintrin.h>

namespace Process {

namespace {

constexpr float kMaxFloat = std::numeric_limits<float>::max();
// A thread finished by a collision looks again this often whether the entity it met is still linked.
constexpr float kLostCollisionInterval = 2.0f;
// A segment ending this far above the surface is not laid.
constexpr float kAboveGroundMargin = 2.0f;
// How far either side of a new segment's end the bounds on the ground's surface a mycelium keeps reach:
// about a thread's growth over many segments, so the bounds are seldom taken anew.
constexpr float kGroundRangeReach = 256.0f;
// A vertex this far above the surface is cut by the trimming.
constexpr float kTrimMargin = 5.0f;
// The lengths a new segment (a thread's next or a fork) is drawn from.
constexpr float kSegmentLengthMin = 25.0f;
constexpr float kSegmentLengthMax = 35.0f;
// How far outside a mycelium's box a segment it lays can reach: a lay starts at a vertex the box holds
// and runs at most the longest segment along a direction of unit length; the unit over covers the
// rounding of that direction and of the sums.
constexpr float kLayReach = kSegmentLengthMax + 1.0f;

EntityVectorV2& Myceliums(GameWorld& world) {
    return world.container<Mycelium>(EntityType::Mycelium);
}

const Ground* WorldGround(TreeGameState& state) {
    if (state.world.untypedContainer(EntityType::Ground).size() == 0) return nullptr;
    return &state.world.ground();
}

// The kinds a thread links to: other myceliums, groundwater pockets and the trees whose roots it meets.
bool IsLinkedKind(EntityType type) {
    // Asked for every link of every mycelium each step: the tree range is tested here, not called.
    return type == EntityType::Mycelium || type == EntityType::Groundwater ||
           (ToInt(type) > ToInt(EntityType::TreeTypeStart) && ToInt(type) < ToInt(EntityType::TreeTypeEnd));
}

bool IsSelf(EntityType type, uint64_t id, uint64_t ownId) {
    return type == EntityType::Mycelium && id == ownId;
}

// The hint that explains the network, the first time a thread reaches a tree root.
void ShowNetworkHintOnce(TreeGameState& state, EntityType type, vec2 at) {
    if (!isTreeType(type) || state.settings.hasShownMyceliumNetworkInfo) return;
    state.settings.hasShownMyceliumNetworkInfo = true;
    AddInfoPopup(state, EntityType::None, 0, at, "mycelium_network_info").showUnderground = true;
}

// The link back from what a thread touched, to the list of that entity the cast found it by. Another
// mycelium's list takes it as that mycelium's own adds do, so what it found of its list holds on.
void LinkBack(TreeGameState& state, NeighborList& theirs, EntityType theirType, uint64_t theirId,
              uint64_t ownId) {
    if (theirType == EntityType::Mycelium) {
        Mycelium* other = Myceliums(state.world).findEntity<Mycelium>(theirId);
        if (other != nullptr && &other->neighbors == &theirs) {
            other->addLink(EntityType::Mycelium, ownId, 0);
            return;
        }
    }
    if (!theirs.contains(EntityType::Mycelium, ownId, 0)) theirs.add(EntityType::Mycelium, ownId, 0);
}

// The trees for the segments of one lay. The grid's list for a stretch holds every tree whose roots
// reach into it, in walk order, and the cast's own box tests decide over each: a list gathered for a
// wider stretch serves any segment inside it. The first segment gathers for a stretch wide enough for
// both segments of an ordinary lay; a segment outside it asks the grid itself.
struct SegmentTrees {
    // How far either side of the lay's last vertex the first gathering reaches: past the farthest a
    // segment can reach, with room to spare.
    static constexpr float kReach = kLayReach + 4.0f;
    vec2 around{0.0f};
    bool gathered = false;
    float minX = 0.0f;
    float maxX = 0.0f;

    const std::vector<Tree*>& along(TreeGameState& state, float segmentMinX, float segmentMaxX) {
        // The grid's answer lives only until its next question: it is kept in scratch of our own.
        thread_local std::vector<Tree*> kept;
        if (gathered && minX <= segmentMinX && segmentMaxX <= maxX) return kept;
        if (gathered) return state.treeGrid.treesAlong(state, segmentMinX, segmentMaxX);
        minX = std::min(segmentMinX, around.x - kReach);
        maxX = std::max(segmentMaxX, around.x + kReach);
        const std::vector<Tree*>& answer = state.treeGrid.treesAlong(state, minX, maxX);
        kept.assign(answer.begin(), answer.end());
        gathered = true;
        return kept;
    }
};

// The boxes of a root path's chords four by four (box q holds the chords from start 4q to start
// 4q + 4, fewer at the end), each its low corner and then its high corner negated, so that one packed
// compare tells whether it meets a segment's reach. A chord that no box meeting the reach holds gives
// the cast no hit, as the whole path's box missing it does: the cast looks only from the first box that
// meets the reach to the last. Kept by the stamp of the path cache they were taken from, which no
// other cache ever has, so a slot taken by another path or an older cache is only taken afresh.
class RootChordQuads {
  public:
    static constexpr std::size_t kChords = 4;
    static constexpr std::size_t kMost = 8; // paths of more chords are cast whole
    static constexpr std::size_t kSlots = 4096;

    // The starts [outFrom, outEnd) the cast of `path` up to `limit` looks at; false for none.
    [[gnu::always_inline]] bool among(const Path& path, float limit, vec2 reachMin, vec2 reachMax,
                                      std::size_t& outFrom, std::size_t& outEnd) {
        const std::vector<PathPoint>& list = path.segmentStarts();
        const uint64_t stamp = path.cacheStamp();
        outFrom = 0;
        outEnd = list.size();
        const std::size_t chords = list.size() < 2 ? 0 : list.size() - 1;
        if (stamp == 0 || chords > kChords * kMost) return true;
        if (_slots.empty()) _slots.resize(kSlots);
        Slot& slot = _slots[stamp % kSlots];
        if (slot.stamp != stamp) take(slot, list, chords, stamp);
        const PathPoint* const starts = list.data();
        const __m128 reachSides = _mm_setr_ps(reachMax.x, reachMax.y, -reachMin.x, -reachMin.y);
        std::size_t first = kMost;
        std::size_t last = 0;
        // A box that starts at or past the limit holds no chord the cast looks at, and no box after it
        // does: the starts' distances never fall.
        for (std::size_t q = 0; q < slot.count; ++q) {
            if (!(starts[q * kChords].distance < limit)) break;
            if (_mm_movemask_ps(_mm_cmplt_ps(_mm_loadu_ps(&slot.boxes[q].min.x), reachSides)) != 0xF)
                continue;
            if (first == kMost) first = q;
            last = q;
        }
        if (first == kMost) return false;
        outFrom = first * kChords;
        outEnd = std::min((last + 1) * kChords + 1, list.size());
        return true;
    }

  private:
    struct Box {
        vec2 min{0.0f};
        vec2 negatedMax{0.0f};
    };
    struct Slot {
        uint64_t stamp = 0;
        std::size_t count = 0;
        std::array<Box, kMost> boxes;
    };

    static void take(Slot& slot, const std::vector<PathPoint>& starts, std::size_t chords, uint64_t stamp) {
        slot.stamp = stamp;
        slot.count = (chords + kChords - 1) / kChords;
        for (std::size_t q = 0; q < slot.count; ++q) {
            // From the empty box: a start that is not a number passes every comparison by (a chord
            // with such an end is never hit).
            vec2 lo(kMaxFloat);
            vec2 hi(-kMaxFloat);
            for (std::size_t i = q * kChords; i <= std::min(q * kChords + kChords, chords); ++i) {
                lo = glm::min(lo, starts[i].position);
                hi = glm::max(hi, starts[i].position);
            }
            slot.boxes[q] = Box{lo, -hi};
        }
    }

    std::vector<Slot> _slots;
};

// What a new segment of the mycelium runs into, in this order: the air above the ground (reported as
// the mycelium itself), a thread of any mycelium, a grown tree root. On a hit the outputs are written
// (the distance from start to the hit, and the neighbour list of the mycelium or tree met, none for
// the air) and true is returned; otherwise they stay untouched.
// `groundRange`: the mycelium's kept bounds on the ground's surface.
bool CastSegment(TreeGameState& state, const Mycelium& mycelium, uint64_t ownId, vec2 start, vec2 end,
                 vec2 direction, float maxDistance, float& outDistance, EntityType& outType, uint64_t& outId,
                 uint64_t& outBranchId, int32_t& outThreadIndex, int32_t& outVertexIndex,
                 NeighborList*& outNeighbors, MyceliumCandidates* candidates, SegmentTrees* trees,
                 KeptGroundRange& groundRange);

// Tells the crossed thread of another mycelium which of our threads rests on it.
void RecordCrossing(TreeGameState& state, uint64_t otherId, int32_t crossedThread, uint64_t ownId,
                    int32_t crossingThread, int32_t crossedVertex) {
    Mycelium* other = Myceliums(state.world).findEntity<Mycelium>(otherId);
    if (other == nullptr || crossedThread < 0 || crossedThread >= static_cast<int32_t>(other->threads.size()))
        return;
    other->threads[static_cast<std::size_t>(crossedThread)].otherThreadCollisions.push_back(
        {ownId, crossingThread, crossedVertex});
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Threads
// ---------------------------------------------------------------------------------------------------

static_assert(sizeof(MyceliumThread) == 128 && offsetof(MyceliumThread, boundsMax) + sizeof(vec2) <= 64,
              "the walk's fields and the box share a thread's first cache line");

void MyceliumThread::updateBounds() {
    boundsMin = vec2(kMaxFloat);
    boundsMax = vec2(-kMaxFloat);
    for (const vec2& v : vertices) {
        boundsMin = glm::min(boundsMin, v);
        boundsMax = glm::max(boundsMax, v);
    }
}

bool MyceliumThread::operator==(const MyceliumThread& o) const {
    return vertices == o.vertices && direction == o.direction && distancePerSecond == o.distancePerSecond &&
           tipDistance == o.tipDistance && tipMaxDistance == o.tipMaxDistance &&
           groundwaterIndex == o.groundwaterIndex && totalLength == o.totalLength &&
           lastCollisionCheckT == o.lastCollisionCheckT && collidingEntityType == o.collidingEntityType &&
           collidingEntityId == o.collidingEntityId && collidingBranchId == o.collidingBranchId &&
           otherThreadCollisions == o.otherThreadCollisions && boundsMin == o.boundsMin &&
           boundsMax == o.boundsMax && parentI == o.parentI && parentVertexI == o.parentVertexI;
}

// The update's walk over the threads runs these two parts itself, the first inline, as it does this
// for every growing thread every step; laying a segment is rare and stays a call.
void MyceliumThread::grow(TreeGameState& state, Mycelium& mycelium, int32_t k, bool& changed, float maxLength,
                          MyceliumCandidates* candidates) {
    if (advanceTip(distancePerSecond * state.stepLength, maxLength))
        layNextSegment(state, mycelium, k, changed, maxLength, candidates);
}

void MyceliumThread::layNextSegment(TreeGameState& state, Mycelium& mycelium, int32_t k, bool& changed,
                                    float maxLength, MyceliumCandidates* candidates) {
    // The tip has reached the end of its segment: the next segment, then a fork to the other side.
    tipDistance = tipMaxDistance;
    Random& random = state.world.random;
    const int32_t forkVertex = static_cast<int32_t>(vertices.size()) - 1;
    const vec2 last = vertices.back();
    const vec2 old = direction;
    const uint64_t ownId = Myceliums(state.world).idOfEntity(mycelium);
    const float t = state.world.t;
    // Both segments start at the last vertex: the trees gathered for the first serve the second too.
    SegmentTrees trees;
    trees.around = last;

    const float sign = random.chance(0.5f) ? 1.0f : -1.0f;
    float len = random.range(kSegmentLengthMin, kSegmentLengthMax);
    const float angle = random.range(0.1f, 0.3f) * sign;
    const vec2 newDir = Rotated(old, angle);
    const vec2 end = last + newDir * len;
    const vec2 start = last + newDir; // one unit out, clear of the thread it starts from
    lastCollisionCheckT = t;

    int32_t crossedThread = -1;
    int32_t crossedVertex = -1;
    NeighborList* met = nullptr;
    const bool hit = CastSegment(state, mycelium, ownId, start, end, newDir, len - 1.0f, len,
                                 collidingEntityType, collidingEntityId, collidingBranchId, crossedThread,
                                 crossedVertex, met, candidates, &trees, mycelium._groundRange);

    // Groundwater is tested at the unshortened end.
    EntityVectorV2& pockets = state.world.untypedContainer(EntityType::Groundwater);
    if (pockets.holdsClass<Groundwater>()) {
        for (int p = 0; p < pockets.size(); ++p) {
            Groundwater& pocket = pockets.at<Groundwater>(p);
            if (!(glm::length(end - pocket.position) < pocket.radius)) continue;
            const uint64_t pocketId = pockets.idOfEntityAtIndex(p);
            mycelium.addLink(EntityType::Groundwater, pocketId, 0);
            if (!pocket.neighbors.contains(EntityType::Mycelium, ownId, 0))
                pocket.neighbors.add(EntityType::Mycelium, ownId, 0);
            groundwaterIndex = forkVertex;
        }
    }

    const bool metItself = hit && IsSelf(collidingEntityType, collidingEntityId, ownId);
    if (hit && !metItself) {
        ShowNetworkHintOnce(state, collidingEntityType, end);
        mycelium.addLink(collidingEntityType, collidingEntityId, collidingBranchId);
        LinkBack(state, *met, collidingEntityType, collidingEntityId, ownId);
        if (collidingEntityType == EntityType::Mycelium)
            RecordCrossing(state, collidingEntityId, crossedThread, ownId, k, crossedVertex);
    }
    if (!metItself) {
        direction = newDir;
        vertices.push_back(last + newDir * len);
        tipDistance = 0.0f;
        distancePerSecond = random.range(15.0f, 25.0f);
        tipMaxDistance = len;
        changed = true;
        updateBounds();
        mycelium.noteThreadBoxGrown(static_cast<std::size_t>(k));
    }

    // `this` may move once the fork is appended: everything the fork needs is read first.
    if (isFinished(maxLength) && !isTreeType(collidingEntityType)) return;
    float forkLength = random.range(kSegmentLengthMin, kSegmentLengthMax);
    const float forkAngle = -(random.range(0.1f, 0.3f) * sign);
    const vec2 forkDir = Rotated(old, forkAngle);
    const vec2 forkEnd = last + forkDir * forkLength;
    const vec2 forkStart = last + forkDir;
    const float inherited = totalLength + random.range(0.0f, forkLength * 0.5f);

    EntityType type = EntityType::None;
    uint64_t id = 0;
    uint64_t branchId = 0;
    int32_t forkCrossedThread = -1;
    int32_t forkCrossedVertex = -1;
    NeighborList* forkMet = nullptr;
    const bool forkHit = CastSegment(state, mycelium, ownId, forkStart, forkEnd, forkDir, forkLength - 1.0f,
                                     forkLength, type, id, branchId, forkCrossedThread, forkCrossedVertex,
                                     forkMet, candidates, &trees, mycelium._groundRange);
    if (forkHit && IsSelf(type, id, ownId)) return;
    const int32_t forkIndex = static_cast<int32_t>(mycelium.threads.size());
    if (forkHit) {
        ShowNetworkHintOnce(state, type, forkEnd);
        mycelium.addLink(type, id, branchId);
        LinkBack(state, *forkMet, type, id, ownId);
        if (type == EntityType::Mycelium)
            RecordCrossing(state, id, forkCrossedThread, ownId, forkIndex, forkCrossedVertex);
    }

    MyceliumThread fork;
    // Room for the two segments a fork mostly lays after its first, so that its first lay does not move
    // its vertices.
    fork.vertices.reserve(4);
    fork.vertices.push_back(last);
    fork.vertices.push_back(last + forkDir * forkLength);
    fork.direction = forkDir;
    fork.distancePerSecond = random.range(15.0f, 25.0f);
    fork.totalLength = inherited;
    fork.tipMaxDistance = forkLength;
    // A fork that touches a root links to the tree but keeps growing.
    if (forkHit && !isTreeType(type)) {
        fork.collidingEntityType = type;
        fork.collidingEntityId = id;
        fork.collidingBranchId = branchId;
    }
    fork.lastCollisionCheckT = t;
    fork.parentI = k;
    fork.parentVertexI = forkVertex;
    fork.updateBounds();
    mycelium.threads.push_back(std::move(fork));
    mycelium.noteThreadBoxGrown(mycelium.threads.size() - 1);
    changed = true;
}

// ---------------------------------------------------------------------------------------------------
// The boxes' index
// ---------------------------------------------------------------------------------------------------

namespace {

bool HasNaN(vec2 a, vec2 b) {
    return std::isnan(a.x) || std::isnan(a.y) || std::isnan(b.x) || std::isnan(b.y);
}

vec4 BoxOf(const Mycelium& m) {
    return vec4(m.boundsMin.x, m.boundsMin.y, m.boundsMax.x, m.boundsMax.y);
}

// Bitwise, so that a box with a side that is not a number counts as the same only when it is.
bool SameBox(const vec4& kept, const Mycelium& m) {
    const vec4 box = BoxOf(m);
    return std::memcmp(&kept, &box, sizeof box) == 0;
}

// The myceliums the step's pass is working through (none between passes) and the index of their boxes,
// built at the pass's first question or, when it covers them still, brought up to date there
// (`looked`: done this pass).
struct PassBoxes {
    const Mycelium* first = nullptr;
    int count = 0;
    bool looked = false;
    MyceliumBoxIndex index;
};

PassBoxes& ThePassBoxes() {
    thread_local PassBoxes boxes;
    return boxes;
}

} // namespace

// A box with a side that is not a number overlaps none: it goes last, where no question reaches.
float MyceliumBoxIndex::keyOf(int32_t index) const {
    const Mycelium& m = _first[index];
    return HasNaN(m.boundsMin, m.boundsMax) ? std::numeric_limits<float>::infinity() : m.boundsMin.x;
}

void MyceliumBoxIndex::build(const Mycelium* first, int count) {
    _first = first;
    _count = count;
    const auto n = static_cast<std::size_t>(count);
    if (_order.size() != n) {
        _order.resize(n);
        for (std::size_t k = 0; k < n; ++k)
            _order[k] = static_cast<int32_t>(k);
    }
    _keys.resize(n);
    _at.resize(n);
    _boxes.resize(n);
    _widest = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
        const Mycelium& m = first[_order[k]];
        _boxes[static_cast<std::size_t>(_order[k])] = BoxOf(m);
        if (HasNaN(m.boundsMin, m.boundsMax)) {
            _keys[k] = std::numeric_limits<float>::infinity(); // as keyOf
            continue;
        }
        _keys[k] = m.boundsMin.x;
        // In double the width of two floats is exact, so the window below holds every box it must.
        _widest = std::max(_widest, static_cast<double>(m.boundsMax.x) - static_cast<double>(m.boundsMin.x));
    }
    // Insertion: the last build's order is nearly right.
    for (std::size_t k = 1; k < n; ++k) {
        const float key = _keys[k];
        const int32_t index = _order[k];
        std::size_t j = k;
        for (; j > 0 && key < _keys[j - 1]; --j) {
            _keys[j] = _keys[j - 1];
            _order[j] = _order[j - 1];
        }
        _keys[j] = key;
        _order[j] = index;
    }
    for (std::size_t k = 0; k < n; ++k)
        _at[static_cast<std::size_t>(_order[k])] = static_cast<int32_t>(k);
}

void MyceliumBoxIndex::noteBox(int32_t index) {
    const Mycelium& m = _first[index];
    _boxes[static_cast<std::size_t>(index)] = BoxOf(m);
    if (!HasNaN(m.boundsMin, m.boundsMax))
        _widest = std::max(_widest, static_cast<double>(m.boundsMax.x) - static_cast<double>(m.boundsMin.x));
    const float key = keyOf(index);
    auto place = static_cast<std::size_t>(_at[static_cast<std::size_t>(index)]);
    // Moves the entry left or right until the keys around it are in order again.
    while (place > 0 && key < _keys[place - 1]) {
        _keys[place] = _keys[place - 1];
        _order[place] = _order[place - 1];
        _at[static_cast<std::size_t>(_order[place])] = static_cast<int32_t>(place);
        --place;
    }
    while (place + 1 < _keys.size() && _keys[place + 1] < key) {
        _keys[place] = _keys[place + 1];
        _order[place] = _order[place + 1];
        _at[static_cast<std::size_t>(_order[place])] = static_cast<int32_t>(place);
        ++place;
    }
    _keys[place] = key;
    _order[place] = index;
    _at[static_cast<std::size_t>(index)] = static_cast<int32_t>(place);
}

void MyceliumBoxIndex::refresh() {
    for (int32_t index = 0; index < _count; ++index)
        if (!SameBox(_boxes[static_cast<std::size_t>(index)], _first[index])) noteBox(index);
}

void MyceliumBoxIndex::gather(vec2 boxMin, vec2 boxMax, std::vector<int32_t>& out) const {
    // A box that overlaps this one starts left of its right side and, being no wider than the widest,
    // at most that far (and a unit, for the rounding of the bound) left of its left side.
    if (HasNaN(boxMin, boxMax)) return;
    const double lowest = static_cast<double>(boxMin.x) - _widest - 1.0;
    const auto from = std::lower_bound(_keys.begin(), _keys.end(), lowest, [](float key, double bound) {
        return static_cast<double>(key) < bound;
    });
    const std::size_t before = out.size();
    // The keys rise: the walk ends at the first that is not left of the right side.
    for (auto key = from; key != _keys.end() && *key < boxMax.x; ++key) {
        const int32_t index = _order[static_cast<std::size_t>(key - _keys.begin())];
        const Mycelium& m = _first[index];
        if (BoxesOverlap(boxMin, boxMax, m.boundsMin, m.boundsMax)) out.push_back(index);
    }
    // Into container order. A look finds a few at most, which an insertion puts in order for less than
    // a call to sort; distinct indices come out in the one order either way.
    const auto first = out.begin() + static_cast<std::ptrdiff_t>(before);
    if (out.end() - first > 16) {
        std::sort(first, out.end());
        return;
    }
    for (auto next = first; next != out.end(); ++next) {
        const int32_t index = *next;
        auto place = next;
        for (; place != first && index < *(place - 1); --place)
            *place = *(place - 1);
        *place = index;
    }
}

// ---------------------------------------------------------------------------------------------------
// Spawning and casting
// ---------------------------------------------------------------------------------------------------

bool SpawnMycelium(TreeGameState& state, bool, const vec2& origin, float groundOffset) {
    Mycelium& mycelium = Myceliums(state.world).addEntity<Mycelium>();
    mycelium.position = origin;
    mycelium.groundOffset = groundOffset;
    Random& random = state.world.random;
    for (int i = 0; i < 4; ++i) {
        const float len = random.range(kSegmentLengthMin, kSegmentLengthMax);
        MyceliumThread thread;
        // -45°, -15°, 15° and 45° from straight down.
        const float a = std::clamp(static_cast<float>(i) * std::numbers::pi_v<float> / 6.0f -
                                       std::numbers::pi_v<float> / 4.0f,
                                   -std::numbers::pi_v<float> / 4.0f, std::numbers::pi_v<float> / 4.0f);
        thread.direction = vec2(-std::sin(a), std::cos(a));
        thread.vertices = {origin, origin + thread.direction * len};
        thread.distancePerSecond = random.range(15.0f, 25.0f);
        thread.tipMaxDistance = len;
        thread.lastCollisionCheckT = state.world.t;
        thread.updateBounds();
        mycelium.threads.push_back(std::move(thread));
    }
    // The box holds the threads from the start, as their first update would make it: a new segment
    // another mycelium lays before then finds this one by its box.
    mycelium.boundsMin = vec2(kMaxFloat);
    mycelium.boundsMax = vec2(-kMaxFloat);
    for (const MyceliumThread& thread : mycelium.threads) {
        mycelium.boundsMin = glm::min(mycelium.boundsMin, thread.boundsMin);
        mycelium.boundsMax = glm::max(mycelium.boundsMax, thread.boundsMax);
    }
    return true;
}

namespace {

bool CastSegment(TreeGameState& state, const Mycelium& mycelium, uint64_t ownId, vec2 start, vec2 end,
                 vec2 direction, float maxDistance, float& outDistance, EntityType& outType, uint64_t& outId,
                 uint64_t& outBranchId, int32_t& outThreadIndex, int32_t& outVertexIndex,
                 NeighborList*& outNeighbors, MyceliumCandidates* candidates, SegmentTrees* trees,
                 KeptGroundRange& groundRange) {
    EntityVectorV2& myceliums = Myceliums(state.world);
    if (const Ground* ground = WorldGround(state);
        ground != nullptr && ground->path.getKeyFrames().size() >= 2) {
        // The surface's y is at most the kept bound over every y the search can answer near the end, so
        // an end whose sum is not under that bound cannot be under the surface's y either: the search
        // is left out and the answer, from the same sum, is the one it would give.
        const float endWithMargin = end.y + kAboveGroundMargin;
        if (!(groundRange.holds(ground->path, end.x, kGroundRangeReach) &&
              !(endWithMargin < groundRange.greatest)) &&
            endWithMargin < ground->path.closestPointNearX(end).y) {
            outType = EntityType::Mycelium;
            outId = ownId;
            outDistance = 0.0f;
            outNeighbors = nullptr;
            return true;
        }
    }

    // Another mycelium's box holds its threads' boxes (it is worked out when it is spawned and again
    // whenever a thread grows, and a cut only shrinks a thread), so one whose box misses the segment's
    // cannot be crossed. Two boxes lag behind their threads and are not trusted: the mycelium's own,
    // which does not yet hold what it grows this step, and an empty one (a mycelium given threads
    // without its box, until its first update works the box out).
    // The candidates are the myceliums whose boxes meet the stretch every segment of the update can
    // reach: the own box widened by the farthest a segment reaches out of it (a new segment runs well
    // outside the box it starts in, and would pass unseen through a mycelium lying just beyond).
    const vec2 segmentMin = glm::min(start, end);
    const vec2 segmentMax = glm::max(start, end);
    const vec2 reachMin = mycelium.boundsMin - vec2(kLayReach);
    const vec2 reachMax = mycelium.boundsMax + vec2(kLayReach);
    const int count = myceliums.size();
    Mycelium* const first = myceliums.begin<Mycelium>();
    const auto meetsOwnBox = [&](const Mycelium& other) {
        return BoxesOverlap(reachMin, reachMax, other.boundsMin, other.boundsMax);
    };
    const auto crosses = [&](int n) {
        Mycelium& other = first[n];
        if (&other != &mycelium && other.boundsMin != other.boundsMax &&
            !BoxesOverlap(segmentMin, segmentMax, other.boundsMin, other.boundsMax))
            return false;
        float distance = 0.0f;
        const auto [thread, vertex] = other.findThreadCrossing(start, end, distance);
        if (thread == -1) return false;
        outDistance = distance;
        outType = EntityType::Mycelium;
        outId = myceliums.idOfEntityAtIndex(n);
        outThreadIndex = thread;
        outVertexIndex = vertex;
        outNeighbors = &other.neighbors;
        return true;
    };
    if (candidates != nullptr) {
        if (!candidates->found) {
            candidates->indices.clear();
            // In the step's pass its index answers; the same boxes in the same order either way.
            if (PassBoxes& pass = ThePassBoxes(); pass.first == first && pass.count == count) {
                if (!pass.index.covers(first, count))
                    pass.index.build(first, count);
                else if (!pass.looked)
                    pass.index.refresh();
                pass.looked = true;
                pass.index.gather(reachMin, reachMax, candidates->indices);
            } else {
                for (int n = 0; n < count; ++n)
                    if (meetsOwnBox(first[n])) candidates->indices.push_back(n);
            }
            candidates->found = true;
        }
        for (const int32_t n : candidates->indices)
            if (crosses(n)) return true;
    } else {
        for (int n = 0; n < count; ++n)
            if (meetsOwnBox(first[n]) && crosses(n)) return true;
    }

    // Only the trees whose roots reach the segment's stretch of the world, in the order of a walk
    // over every tree (the first root met wins): the grid lists them.
    const vec2 boxMin = glm::min(start, end);
    const vec2 boxMax = glm::max(start, end);
    // One ray for every root the box lets through.
    const PathRay ray(start, direction, 0.0f, maxDistance);
    // The cast over a root's path looks no further when the ray cannot reach the box of the path's key
    // frames. The ray ends within rounding of the segment's end, far inside its margin: a box that
    // misses the segment's box widened by the margin is one the ray does not reach.
    const vec2 rayReachMin = boxMin - vec2(ray.margin);
    const vec2 rayReachMax = boxMax + vec2(ray.margin);
    const std::vector<Tree*>& listed = trees != nullptr
                                           ? trees->along(state, boxMin.x, boxMax.x)
                                           : state.treeGrid.treesAlong(state, boxMin.x, boxMax.x);
    // Read after the grid answered: a box changed untold makes it build afresh as it answers.
    const int64_t gridBuilds = state.treeGrid.buildCount();
    // The kept root boxes are tested against the segment's box one packed compare each (BoxesOverlap):
    // an entry's low corner below the segment's high one, and its negated high corner below the
    // segment's negated low one (negation is exact and turns the order round, for every value): the
    // segment's high corner, then its negated low one.
    using KeptEntry = Tree::KeptRootBoxes::Entry;
    static_assert(offsetof(KeptEntry, negatedMax) == offsetof(KeptEntry, boxMin) + 8,
                  "a kept root box is its low corner followed by its negated high corner");
    const __m128 segmentSides = _mm_setr_ps(boxMax.x, boxMax.y, -boxMin.x, -boxMin.y);
    // One table a thread, as the trees-along scratch above, so that worlds stepped on two threads never
    // share it.
    thread_local RootChordQuads quads;
    for (Tree* candidate : listed) {
        Tree& tree = *candidate;
        const int rootCount = tree.rootBranches.size();
        if (rootCount == 0) continue;
        // A cast changes no tree's lists (it may only bring a path's cache up to date): their places
        // and lengths are read once, not again after every cast.
        const Branch* const roots = tree.rootBranches.entities().data();
        // Only the grown part of a root stands in a thread's way: a nearer crossing with the part not
        // yet grown hides none with it.
        const auto meets = [&](int32_t index) __attribute__((always_inline)) {
            const Branch& root = roots[index];
            root.targetPath.updateSegmentsIfNeeded();
            if (ray.bounded && !BoxesOverlap(rayReachMin, rayReachMax, root.targetPath.getBoundsMin(),
                                             root.targetPath.getBoundsMax()))
                return false;
            vec2 point(0.0f);
            // The chords near the reach alone, for a ray the reach bounds.
            std::size_t from = 0;
            std::size_t to = root.targetPath.segmentStarts().size();
            if (ray.bounded && !quads.among(root.targetPath, root.length, rayReachMin, rayReachMax, from, to))
                return false;
            if (RaycastSegmentsBeforeAmong(root.targetPath, ray, root.length, from, to, point) == -1.0f)
                return false;
            EntityVectorV2& species = state.world.untypedContainer(tree.treeEntityType);
            outDistance = glm::length(point - start);
            outType = tree.treeEntityType;
            outId = species.idOfEntity(tree);
            outBranchId = tree.rootBranches.idOfEntityAtIndex(index);
            outNeighbors = &tree.neighbors;
            return true;
        };
        // The walk reads the roots' boxes from the tree's kept copy of them, and a record only where
        // it casts the ray.
        Tree::KeptRootBoxes& kept = tree.keptRootBoxes;
        kept.refresh(tree, gridBuilds);
        if (!kept.walkRecords) {
            const KeptEntry* entry = kept.entries.data();
            const KeptEntry* const end = entry + kept.entries.size();
            const char* const first = reinterpret_cast<const char*>(entry);
            while (entry < end) {
                if (_mm_movemask_ps(_mm_cmplt_ps(_mm_loadu_ps(&entry->boxMin.x), segmentSides)) != 0xF) {
                    entry = reinterpret_cast<const KeptEntry*>(first + entry->nextOffset);
                    continue;
                }
                if (meets(entry->index)) return true;
                ++entry;
            }
            continue;
        }
        const std::vector<int32_t>& walk = tree.mainRoot().ancestorIndices;
        const int32_t* const order = walk.data();
        const std::size_t orderCount = walk.size();
        for (std::size_t cursor = 0; cursor < orderCount;) {
            // Unsigned: one comparison for both ends.
            GAME_ASSERT(static_cast<uint32_t>(order[cursor]) < static_cast<uint32_t>(rootCount));
            const Branch& root = roots[order[cursor]];
            if (!BoxesOverlap(boxMin, boxMax, root.boundsMin, root.boundsMax)) {
                cursor += std::max<std::size_t>(root.ancestorIndices.size(), 1);
                continue;
            }
            if (meets(order[cursor])) return true;
            ++cursor;
        }
    }
    return false;
}

} // namespace

namespace {

// Far beyond any segment's steps, so a count never comes near the top of its type.
constexpr uint32_t kMaxTipOnlySteps = 1u << 20;

// The steps a growing thread's tip owes, as the walk's `advanceTip` adds them, one at a time.
void AdvanceTip(MyceliumThread& thread, uint32_t steps, float stepLength) {
    const float distance = thread.distancePerSecond * stepLength;
    uint32_t n = steps;
#if defined(__SSE2__)
    // The tip and the length side by side in one register, so one addition makes a step of both: each
    // lane is a single float sum, rounded as its own would be (the two lanes above them take the step
    // too, and are dropped). Eight at a time, each sum still one step after the other.
    __m128 sums = _mm_setr_ps(thread.tipDistance, thread.totalLength, 0.0f, 0.0f);
    const __m128 step = _mm_set1_ps(distance);
    for (; n >= 8; n -= 8) {
        sums = _mm_add_ps(sums, step);
        sums = _mm_add_ps(sums, step);
        sums = _mm_add_ps(sums, step);
        sums = _mm_add_ps(sums, step);
        sums = _mm_add_ps(sums, step);
        sums = _mm_add_ps(sums, step);
        sums = _mm_add_ps(sums, step);
        sums = _mm_add_ps(sums, step);
    }
    for (; n > 0; --n)
        sums = _mm_add_ps(sums, step);
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, sums);
    thread.tipDistance = lanes[0];
    thread.totalLength = lanes[1];
#else
    float tip = thread.tipDistance;
    float total = thread.totalLength;
    // Four at a time, each sum still one step after the other (the compiler may not regroup them).
    for (; n >= 4; n -= 4) {
        tip += distance;
        tip += distance;
        tip += distance;
        tip += distance;
        total += distance;
        total += distance;
        total += distance;
        total += distance;
    }
    for (; n > 0; --n) {
        tip += distance;
        total += distance;
    }
    thread.tipDistance = tip;
    thread.totalLength = total;
#endif
}

} // namespace

// Each float sum lies within a relative 2^-24 of the exact one, and the sums rise from where they
// start, so after j steps the tip lies below tip + j·(distance + 2^-24·bound), the bound being the
// largest magnitude the sums meet (the same for the length). The divisors below take four times that
// rounding: they exceed the true ones by a relative 3·2^-24 at least, far beyond the rounding of the
// quotients in double (a few 2^-53), so j steps at most the floor of a quotient keep the tip strictly
// short of its end and the length strictly within the mycelium's. The count is then the exact one but
// where a quotient lies within a few thousandths of a whole number.
uint32_t TipOnlySteps(float tip, float tipMax, float total, float maxLength, float distance) {
    // No more room than one step to either end leaves none (a quotient below 1, as its divisor exceeds
    // the step). (Anything not a number fails the tests and is left to those below; a step that is not
    // positive, or infinite, answers 0 here as it does there.)
    const double room = static_cast<double>(distance);
    if (static_cast<double>(tipMax) - static_cast<double>(tip) <= room ||
        static_cast<double>(maxLength) - static_cast<double>(total) <= room)
        return 0;
    if (!(distance >= std::numeric_limits<float>::min()) || !std::isfinite(distance) || !std::isfinite(tip) ||
        !std::isfinite(tipMax) || !std::isfinite(total) || !std::isfinite(maxLength))
        return 0;
    constexpr double kRounding = 0x1p-22;
    const double step = distance;
    const double tipBound =
        std::max(std::fabs(static_cast<double>(tip)), std::fabs(static_cast<double>(tipMax)));
    const double lengthBound =
        std::max(std::fabs(static_cast<double>(total)), std::fabs(static_cast<double>(maxLength)));
    const double byTip = (static_cast<double>(tipMax) - tip) / (step + kRounding * (tipBound + step));
    const double byLength =
        (static_cast<double>(maxLength) - total) / (step + kRounding * (lengthBound + step));
    const double steps = std::floor(std::min(byTip, byLength));
    if (!(steps >= 1.0)) return 0;
    return steps >= static_cast<double>(kMaxTipOnlySteps) ? kMaxTipOnlySteps : static_cast<uint32_t>(steps);
}

void Mycelium::noteThreadBoxGrown(std::size_t k) {
    _threadIndex.noteGrown(threads, k);
}

void Mycelium::fitBoundsToThreads() {
    if (!_threadIndex.covers(threads.size())) _threadIndex.build(threads);
    boundsMin = _threadIndex.boxMin();
    boundsMax = _threadIndex.boxMax();
}

namespace {

// Whether a segment crosses the segment from `start` to `end`, as SegmentsIntersect(start, end, a, b)
// answers, bit for bit: the same orientations from the same sums, and the same tests of them. The
// orientation of each vertex to the line through start and end is worked out once, for both segments
// it ends, and a segment with both ends strictly on one side of that line only asks whether start or
// end lies on it (which needs them within its box).
class SegmentCrossing {
  public:
    SegmentCrossing(vec2 start, vec2 end) : _p(start), _q(end), _dy(end.y - start.y), _dx(end.x - start.x) {}

    // Orientation(start, end, r).
    int sideOf(vec2 r) const { return SignOf(_dy * (r.x - _q.x) - (r.y - _q.y) * _dx); }
    // The unit vector from start to end (straight down when they are one point).
    vec2 unit() const {
        const vec2 along = _q - _p;
        const float length = glm::length(along);
        return length > 0.0f ? along / length : vec2(0.0f, 1.0f);
    }

    // The segment from `a` to `b`, of sides `sideA` and `sideB` (sideOf).
    bool crosses(vec2 a, vec2 b, int sideA, int sideB) const {
        if (sideA != sideB) {
            const int o3 = Orientation(a, b, _p);
            const int o4 = Orientation(a, b, _q);
            if (o3 != o4) return true;
            if (sideA == 0 && Within(_p, a, _q)) return true;
            if (sideB == 0 && Within(_p, b, _q)) return true;
            return (o3 == 0 && Within(a, _p, b)) || (o4 == 0 && Within(a, _q, b));
        }
        if (sideA == 0 && (Within(_p, a, _q) || Within(_p, b, _q))) return true;
        return (Within(a, _p, b) && Orientation(a, b, _p) == 0) ||
               (Within(a, _q, b) && Orientation(a, b, _q) == 0);
    }

  private:
    static int SignOf(float v) {
        if (v > 0.0f) return 1;
        if (v < 0.0f) return 2;
        return 0;
    }
    static int Orientation(vec2 p, vec2 q, vec2 r) {
        return SignOf((q.y - p.y) * (r.x - q.x) - (r.y - q.y) * (q.x - p.x));
    }
    // OnSegment(p, q, r).
    static bool Within(vec2 p, vec2 q, vec2 r) {
        return q.x <= std::max(p.x, r.x) && q.x >= std::min(p.x, r.x) && q.y <= std::max(p.y, r.y) &&
               q.y >= std::min(p.y, r.y);
    }

    vec2 _p;
    vec2 _q;
    float _dy;
    float _dx;
};

// The first segment of `thread` the segment `crossing` tests (from `start`) crosses, by the index of
// its end vertex, with the distance from start to the crossing; 0 for none.
std::size_t FirstCrossingIn(const MyceliumThread& thread, const SegmentCrossing& crossing, vec2 start,
                            float& outDistance) {
    const vec2* const vertices = thread.vertices.data();
    const std::size_t count = thread.vertices.size();
    if (count < 2) return 0;
    int sideA = crossing.sideOf(vertices[0]);
    for (std::size_t j = 1; j < count; ++j) {
        const vec2 a = vertices[j - 1];
        const vec2 b = vertices[j];
        const int sideB = crossing.sideOf(b);
        if (!crossing.crosses(a, b, sideA, sideB)) {
            sideA = sideB;
            continue;
        }
        // Collinear overlaps have no single crossing: the nearer end of the crossed segment serves.
        float t = SegmentIntersection(start, crossing.unit(), a, b);
        if (t < 0.0f) t = glm::length(a - start) <= glm::length(b - start) ? 0.0f : 1.0f;
        outDistance = glm::length(a * (1.0f - t) + b * t - start);
        return j;
    }
    return 0;
}

} // namespace

std::pair<int32_t, int32_t> Mycelium::findThreadCrossing(vec2 start, vec2 end, float& outDistance) const {
    const vec2 boxMin = glm::min(start, end);
    const vec2 boxMax = glm::max(start, end);
    if (!_threadIndex.covers(threads.size())) _threadIndex.build(threads);
    // Only a thread whose box meets the segment's can be crossed. The index lists them, in thread order,
    // by the boxes the threads have (it is told of each), so the first crossing among the listed ones is
    // the first of all; without its answer every thread's box is tried. One walk serves both, so the
    // test of a thread is made in one place.
    MyceliumThreadIndex::Candidates near;
    const bool listed = _threadIndex.hasGrid() && _threadIndex.gather(boxMin, boxMax, near);
    const std::size_t count = listed ? static_cast<std::size_t>(near.count) : threads.size();
    const SegmentCrossing crossing(start, end);
    for (std::size_t n = 0; n < count; ++n) {
        const std::size_t i = listed ? static_cast<std::size_t>(near.at[n]) : n;
        const MyceliumThread& thread = threads[i];
        if (!listed && !BoxesOverlap(boxMin, boxMax, thread.boundsMin, thread.boundsMax)) continue;
        if (const std::size_t j = FirstCrossingIn(thread, crossing, start, outDistance))
            return {static_cast<int32_t>(i), static_cast<int32_t>(j)};
    }
    return {-1, -1};
}

// ---------------------------------------------------------------------------------------------------
// One step
// ---------------------------------------------------------------------------------------------------

namespace {

// The mushroom's kind's container, when its ids tell the entities that have gone from it.
const EntityVectorV2* MushroomContainer(TreeGameState& state, EntityType type) {
    const int32_t typeIndex = ToInt(type);
    if (typeIndex < 0 || typeIndex >= static_cast<int32_t>(state.world.entities.size())) return nullptr;
    const EntityVectorV2& kind = state.world.untypedContainer(type);
    return kind.usesEntityIds() ? &kind : nullptr;
}

} // namespace

// Inline: every mycelium asks it every step, resting or not.
inline bool Mycelium::mushroomSurely(TreeGameState& state) const {
    if (_mushroomFoundType != mushroomType || _mushroomFoundId != mushroomId) return false;
    const EntityVectorV2* kind = MushroomContainer(state, mushroomType);
    return kind != nullptr && _mushroomKindMark.lostNoneSince(*kind);
}

// Inline in the walk, which lists every check it takes: nearly always checked or stopped just now, after
// every check in the list.
__attribute__((always_inline)) inline void Mycelium::listStoppedCheck(const MyceliumCheck& check) {
    if (_stoppedHead == _stoppedChecks.size() || !(check.lastCheck < _stoppedChecks.back().lastCheck))
        _stoppedChecks.push_back(check);
    else
        insertStoppedCheck(check);
}

// Each test is the negation of a condition under which `step` does something, in the step's own terms,
// so a mycelium that rests would have come out of its update unchanged (a growing one but for its
// tips, which owe the step). A growing one fails the first test unless only its tips would move; the
// mushroom, the dearest, is asked last. Inline in the pass, which asks it of every mycelium every step;
// the due checks it takes are calls.
__attribute__((always_inline)) inline bool Mycelium::restsThisStep(TreeGameState& state, float now,
                                                                   uint32_t gone) {
    const auto count = static_cast<uint32_t>(threads.size());
    // Settled, or growing with its walk only moving tips on, at the step length it found that for.
    bool tipsOnly = false;
    if (!(_quietThreads != 0 && _quietThreads == count)) {
        if (!(_quietThreads == (count | kListsKept) && _tipOnlySteps != 0 &&
              _owedStepLength == state.stepLength))
            return false;
        tipsOnly = true;
    }
    const bool checksDue = now - _quietSinceT > kLostCollisionInterval;
    // A mycelium whose every collision names a link changes nothing at a due check but its list of
    // checks: the pass takes the checks itself, as the update would, and the mycelium rests. (Growing,
    // the walk would first give the threads the times a settled list owed them, which must come before.)
    if (checksDue &&
        (neighbors.changeStamp() != _collisionsLinkedAt || (tipsOnly ? _checkTimesOwed : _checkOrderStale)))
        return false;
    if (!(_quietMaxLength == maxLength && neighbors.changeStamp() == _linkedKindsOnlyAt &&
          gone == _linkedKindsGoneAtPrune && !(boundsMax.x == boundsMin.x && boundsMax.y == boundsMin.y) &&
          !(now - nextNeighborCheckT > 0.0f) && (mushroomType == EntityType::None || mushroomSurely(state))))
        return false;
    if (checksDue) {
        if (tipsOnly)
            renewStoppedChecks(now);
        else
            renewRestingChecks(now);
    }
    if (tipsOnly) {
        --_tipOnlySteps;
        ++_tipClock;
    }
    return true;
}

void Mycelium::updateContainer(TreeGameState& state, EntityVectorV2& myceliums) {
    if (!myceliums.holdsClass<Mycelium>()) return;
    // Nothing a mycelium's update does adds or removes an entity of a linked kind (a mycelium that
    // lost its mushroom is only marked), so the count of those gone holds for the whole pass. Nor is
    // a mycelium added while they update, so neither the count nor the addresses move.
    const auto gone = static_cast<uint32_t>(NetworkKindsGone(state.world));
    const int count = myceliums.size();
    Mycelium* const first = myceliums.begin<Mycelium>();
    const float now = state.world.t;
    PassBoxes& pass = ThePassBoxes();
    pass.first = first;
    pass.count = count;
    pass.looked = false;
    for (int i = 0; i < count; ++i) {
        Mycelium& mycelium = first[i];
        if (mycelium.restsThisStep(state, now, gone)) continue;
        const vec4 box = BoxOf(mycelium);
        mycelium.step(state, myceliums, i, gone);
        if (pass.index.covers(first, count) && !SameBox(box, mycelium)) pass.index.noteBox(i);
    }
    // The index stays: the next pass's first question finds what changed in between.
    pass.first = nullptr;
}

void Mycelium::update(TreeGameState& state) {
    EntityVectorV2& myceliums = Myceliums(state.world);
    step(state, myceliums, myceliums.indexOfEntity(*this),
         static_cast<uint32_t>(NetworkKindsGone(state.world)));
}

void Mycelium::step(TreeGameState& state, EntityVectorV2& myceliums, int index, uint32_t gone) {
    // The walk over the lists takes the tips that are due and leaves the others owing, while the step
    // is as long as the one their counts were found for; otherwise every tip takes what it owes first.
    // (The check times wait for what reads them: a settled mycelium's checks mostly do not.)
    const bool tipsDue = _quietThreads == (static_cast<uint32_t>(threads.size()) | kListsKept) &&
                         _quietMaxLength == maxLength && _owedStepLength == state.stepLength;
    if (!tipsDue) settleTips();
    ++_tipClock;
    _tipOnlySteps = 0;
    // Looked up at the first question: most updates never ask (a thread stopped by a root is not
    // stopped by this mycelium).
    uint64_t knownId = 0;
    bool idKnown = false;
    const auto ownId = [&] {
        if (!idKnown) knownId = myceliums.idOfEntityAtIndex(index);
        idKnown = true;
        return knownId;
    };
    WorldLinks links(state);
    // Dropping the links to entities that are gone asks after every link: worth it only when an entity
    // of a linked kind has gone since the last look, or when a link names another kind (a read world's).
    // Whether one does is looked at again only once the list has changed.
    if (neighbors.changeStamp() != _linkedKindsOnlyAt &&
        std::all_of(neighbors.entries.begin(), neighbors.entries.end(),
                    [](const EntityNeighbor& link) { return IsLinkedKind(link.entityType); }))
        _linkedKindsOnlyAt = neighbors.changeStamp();
    if (gone != _linkedKindsGoneAtPrune || neighbors.changeStamp() != _linkedKindsOnlyAt) {
        neighbors.prune(links);
        _linkedKindsGoneAtPrune = gone;
    }
    const float now = state.world.t;

    bool changed = false;
    const bool settled =
        _quietThreads != 0 && _quietThreads == threads.size() && _quietMaxLength == maxLength;
    if (!settled || now - _quietSinceT > kLostCollisionInterval) {
        // A thread stopped by something it no longer links to grows on.
        const auto keepOrLoseCollision = [&](MyceliumThread& thread) {
            thread.lastCollisionCheckT = now;
            // IsSelf, with the id asked only of a thread stopped by a mycelium.
            if (!(thread.collidingEntityType == EntityType::Mycelium &&
                  thread.collidingEntityId == ownId()) &&
                neighbors.changeStamp() != _collisionsLinkedAt &&
                !neighbors.contains(thread.collidingEntityType, thread.collidingEntityId,
                                    thread.collidingBranchId)) {
                thread.collidingEntityType = EntityType::None;
                thread.collidingEntityId = 0;
                thread.collidingBranchId = 0;
                // The failed look may have failed for this collision alone: look again.
                _collisionsTriedAt = std::numeric_limits<uint64_t>::max();
            }
        };
        // Scratch kept from update to update, so that an update does not allocate for it.
        thread_local MyceliumCandidates candidates;
        candidates.found = false;
        std::size_t i = 0;
        bool walkAll = !settled;
        if (settled) {
            // Every thread has stopped, and only a lost collision sets one growing again: until one
            // does, the colliding threads are all there is to look at. They are kept in the order of
            // their last checks, so the due ones lead (a later check is due no sooner); those are
            // looked at in thread order, as a walk over every thread meets them, and go to the end.
            if (_checkOrderStale) orderCollisionChecks();
            const std::size_t due = dueRestingChecks(now);
            // A resting mycelium's list seldom changes: one look at every colliding thread spares the
            // searches of the checks to come.
            if (due != 0 && neighbors.changeStamp() != _collisionsLinkedAt &&
                neighbors.changeStamp() != _collisionsTriedAt)
                noteCollisionsLinked(ownId());
            i = threads.size();
            if (neighbors.changeStamp() == _collisionsLinkedAt) {
                renewLinkedChecks(now, due);
            } else {
                thread_local std::vector<MyceliumCheck> checked;
                checked.clear();
                // A check that reads its thread reads the time the list holds for it.
                settleCheckTimes();
                layOutChecks();
                const auto dueEnd = _checkOrder.begin() + static_cast<std::ptrdiff_t>(due);
                for (auto at = _checkOrder.begin(); at != dueEnd; ++at) {
                    MyceliumThread& thread = threads[static_cast<std::size_t>(at->thread)];
                    keepOrLoseCollision(thread);
                    if (!thread.isFinished(maxLength)) {
                        i = static_cast<std::size_t>(at->thread);
                        break;
                    }
                    if (thread.collidingEntityId != 0) checked.push_back({at->thread, now});
                }
                if (i == threads.size()) requeueChecks(due, checked, now);
            }
            if (i < threads.size()) {
                threads[i].grow(state, *this, static_cast<int32_t>(i), changed, maxLength, &candidates);
                ++i;
                walkAll = true;
            }
        }
        if (walkAll) {
            // The length, the step and the threads' place are read once, not at every thread: the
            // walk's stores into a thread's floats could otherwise be stores into any of them, as far
            // as the compiler can tell. Nothing in the walk changes the first two, and only a lay
            // (which may add a fork) moves the threads.
            const float length = maxLength;
            const float stepLength = state.stepLength;
            MyceliumThread* walked = threads.data();
            std::size_t count = threads.size();
            // A walk from the first thread takes only the tips that are due and the stopped threads whose
            // checks are due, when it knows them (see `_growingTips`).
            const bool fromStart = i == 0;
            const bool listed = fromStart && _quietThreads == (static_cast<uint32_t>(count) | kListsKept) &&
                                _quietMaxLength == length;
            // The walk reads the last check of every thread it takes; one over the lists takes no
            // stopped thread whose time they keep (see `_stoppedTimesOwed`).
            if (listed)
                settleRestingCheckTimes();
            else
                settleCheckTimes();
            // One thread as the walk takes it (as thread.grow for a growing one), inline in both loops;
            // true when it has stopped after.
            const auto walkThread = [&](std::size_t k) __attribute__((always_inline)) {
                MyceliumThread& thread = walked[k];
                if (thread.isFinished(length)) {
                    if (thread.collidingEntityId == 0 ||
                        !(now - thread.lastCollisionCheckT > kLostCollisionInterval))
                        return true;
                    keepOrLoseCollision(thread);
                    if (thread.isFinished(length)) return true;
                }
                if (!thread.advanceTip(thread.distancePerSecond * stepLength, length))
                    return thread.isFinished(length);
                thread.layNextSegment(state, *this, static_cast<int32_t>(k), changed, length, &candidates);
                walked = threads.data();
                count = threads.size();
                return walked[k].isFinished(length);
            };
            // A thread just walked that grows on: its tip has taken this step, and its coming steps that
            // only move it on are left to the pass (none when the counts will not be kept).
            const auto tipAfterWalk = [&](std::size_t k) {
                const MyceliumThread& thread = walked[k];
                return MyceliumTip{static_cast<int32_t>(k), _tipClock,
                                   _tipClock + 1 +
                                       TipOnlySteps(thread.tipDistance, thread.tipMaxDistance,
                                                    thread.totalLength, length,
                                                    thread.distancePerSecond * stepLength)};
            };
            // The heap's order: the earliest due first. Every count lies within 2^20 steps of the clock,
            // so the difference orders them across a wrap of the clock too.
            const auto dueLater = [](const MyceliumTip& a, const MyceliumTip& b) {
                return static_cast<int32_t>(a.dueAt - b.dueAt) > 0;
            };
            // What the walk finds of each thread it takes: growing, or stopped by a collision to be
            // checked later (a stopped thread without one is never taken again). A walk over every
            // thread lists them afresh; a walk over the lists takes the due tips out of the heap and puts
            // those still growing back with their next counts, and lists the checks found after the rest.
            struct Scratch {
                std::vector<MyceliumCheck> stopped;
                std::vector<int32_t> dueThreads;
                std::vector<MyceliumTip> dueTips;
                std::vector<MyceliumTip> popped;
            };
            thread_local Scratch scratch;
            std::vector<MyceliumCheck>& stopped = scratch.stopped;
            stopped.clear();
            bool listsMoved = true; // whether the checks' list may have a new first entry
            const auto noteStopped = [&](std::size_t k) __attribute__((always_inline)) {
                const MyceliumThread& thread = walked[k];
                if (thread.collidingEntityId != 0 && !std::isnan(thread.lastCollisionCheckT))
                    stopped.push_back({static_cast<int32_t>(k), thread.lastCollisionCheckT});
            };
            // One thread of a walk that keeps the lists, growing tip or due check. The walk takes the
            // threads in thread order, so the tips due at the next step are listed in that order.
            const auto walkAndList = [&](std::size_t k) __attribute__((always_inline)) {
                if (!walkThread(k)) {
                    const MyceliumTip tip = tipAfterWalk(k);
                    if (tip.dueAt == _tipClock + 1) {
                        _nextStepTips.push_back(tip);
                    } else {
                        _growingTips.push_back(tip);
                        if (listed) std::push_heap(_growingTips.begin(), _growingTips.end(), dueLater);
                    }
                } else {
                    noteStopped(k);
                }
            };
            const auto byThread = [](const MyceliumTip& a, const MyceliumTip& b) {
                return a.thread < b.thread;
            };
            if (listed) {
                // The checks that are due lead the list (a later check is due no sooner); they are
                // taken with the due tips in thread order, as a walk over every thread meets them, and
                // leave the list (the walk lists them again as it finds them). The earliest check is
                // kept beside the list's validity, so most steps do not read the list.
                const std::size_t due =
                    now - _quietSinceT > kLostCollisionInterval ? dueStoppedChecks(now) : 0;
                std::vector<int32_t>& dueThreads = scratch.dueThreads;
                dueThreads.clear();
                listsMoved = due > 0;
                for (std::size_t n = 0; n < due; ++n)
                    dueThreads.push_back(_stoppedChecks[_stoppedHead + n].thread);
                // Those checked together come due together, already in thread order.
                if (due > 1 && !std::is_sorted(dueThreads.begin(), dueThreads.end()))
                    std::sort(dueThreads.begin(), dueThreads.end());
                if (due > 0) dropStoppedChecks(due);
                // The list seldom changes but for the links the walk's own segments add, which keep
                // what was found of it: one look at every colliding thread spares the checks to come
                // their searches and their reads of the threads.
                if (due > 0 && neighbors.changeStamp() != _collisionsLinkedAt &&
                    neighbors.changeStamp() != _collisionsTriedAt)
                    noteCollisionsLinked(ownId());
                // The tips that are due leave the heap, and join those listed for this step; the others
                // keep their places and their debts, and their threads are not read. With a step of
                // another length every tip is due (and has taken what it owed).
                std::vector<MyceliumTip>& dueTips = scratch.dueTips;
                std::vector<MyceliumTip>& popped = scratch.popped;
                dueTips.clear();
                popped.clear();
                if (!tipsDue) {
                    popped.swap(_growingTips);
                    _growingTips.clear();
                } else {
                    while (!_growingTips.empty() &&
                           !(static_cast<int32_t>(_growingTips.front().dueAt - _tipClock) > 0)) {
                        std::pop_heap(_growingTips.begin(), _growingTips.end(), dueLater);
                        popped.push_back(_growingTips.back());
                        _growingTips.pop_back();
                    }
                }
                if (popped.size() > 1) std::sort(popped.begin(), popped.end(), byThread);
                if (popped.empty())
                    dueTips.swap(_nextStepTips);
                else
                    std::merge(_nextStepTips.begin(), _nextStepTips.end(), popped.begin(), popped.end(),
                               std::back_inserter(dueTips), byThread);
                _nextStepTips.clear();
                const std::size_t before = count;
                const std::size_t dueTipCount = dueTips.size();
                std::size_t g = 0;
                std::size_t d = 0;
                while (g < dueTipCount || d < due) {
                    if (d == due || (g < dueTipCount && dueTips[g].thread < dueThreads[d])) {
                        const MyceliumTip tip = dueTips[g++];
                        const auto k = static_cast<std::size_t>(tip.thread);
                        // (A tip listed for this step owes none.)
                        if (tipsDue && tip.settledAt + 1 != _tipClock)
                            AdvanceTip(walked[k], _tipClock - 1 - tip.settledAt, stepLength);
                        walkAndList(k);
                    } else if (neighbors.changeStamp() == _collisionsLinkedAt) {
                        // Its collision names a link (or the mycelium itself) and holds: the check
                        // changes its time alone, which the list takes for now. The thread stays as
                        // it was, stopped, and is not read.
                        stopped.push_back({dueThreads[d++], now});
                        _stoppedTimesOwed = true;
                    } else {
                        walkAndList(static_cast<std::size_t>(dueThreads[d++]));
                    }
                }
                i = before;
            } else if (fromStart) {
                _growingTips.clear();
                _nextStepTips.clear();
            }
            if (fromStart) {
                for (; i < count; ++i)
                    walkAndList(i);
                if (!listed) std::make_heap(_growingTips.begin(), _growingTips.end(), dueLater);
                if (listed) {
                    for (const MyceliumCheck& check : stopped)
                        listStoppedCheck(check);
                } else if (!_growingTips.empty() || !_nextStepTips.empty()) {
                    // (With none growing the mycelium settles, and the lists are not kept.)
                    _stoppedChecks.assign(stopped.begin(), stopped.end());
                    _stoppedHead = 0;
                    std::sort(_stoppedChecks.begin(), _stoppedChecks.end(),
                              [](const MyceliumCheck& a, const MyceliumCheck& b) {
                                  return a.lastCheck < b.lastCheck;
                              });
                }
            } else {
                for (; i < count; ++i)
                    walkThread(i);
            }
            // A walk from the first thread that left a tip growing knows that not every thread has
            // stopped without looking at them again.
            const bool growing = !_growingTips.empty() || !_nextStepTips.empty();
            if (fromStart && growing) {
                _quietThreads = 0;
            } else {
                settleCheckTimes(); // the look reads every thread's last check
                noteQuietThreads();
            }
            if (fromStart && _quietThreads == 0 && growing) {
                _quietThreads = static_cast<uint32_t>(count) | kListsKept;
                _quietMaxLength = length;
                // The steps before the first tip falls due (every tip is due after this step).
                _tipOnlySteps = _nextStepTips.empty() ? _growingTips.front().dueAt - _tipClock - 1 : 0;
                _owedStepLength = stepLength;
                if (listsMoved || !stopped.empty())
                    _quietSinceT = _stoppedHead == _stoppedChecks.size()
                                       ? std::numeric_limits<float>::infinity()
                                       : _stoppedChecks[_stoppedHead].lastCheck;
            }
        }
    }

    if (changed || (boundsMax.x == boundsMin.x && boundsMax.y == boundsMin.y)) fitBoundsToThreads();

    if (mushroomType != EntityType::None && !mushroomSurely(state)) {
        const int32_t typeIndex = ToInt(mushroomType);
        const bool known =
            typeIndex >= 0 && typeIndex < static_cast<int32_t>(state.entityTypeRecords().size());
        const EntityTypeRecord* record = known ? &state.entityTypeRecord(mushroomType) : nullptr;
        if (record == nullptr || !record->findEntity || record->findEntity(mushroomId) == nullptr)
            myceliums.markEntityForDeletion(*this);
        else
            noteMushroomFound(state);
    }

    if (now - nextNeighborCheckT > 0.0f) {
        nextNeighborCheckT = now + state.world.random.range(1.0f, 2.0f);
        if (!_networkWalk.holds(gone)) walkNetwork(state, links, ownId(), gone);
        groundwaterCount = _networkGroundwater;
        const int32_t trees = _networkTrees;
        if (trees > 1) {
            int32_t& connected = state.world.entityStats[mushroomType]
                                     .entries[BPHistoryType::NumberOf]
                                     .entries[Activity::ConnectedTree]
                                     .value;
            connected = std::max(connected, trees);
        }
        if (_verticesMaybeMarked)
            for (MyceliumThread& thread : threads)
                thread.connectedVertexCount = 0;
        _verticesMaybeMarked = false;
        if (groundwaterCount > 0) markConnectedVertices(state, ownId());
    }
}

void Mycelium::noteMushroomFound(TreeGameState& state) {
    const EntityVectorV2* kind = MushroomContainer(state, mushroomType);
    _mushroomFoundType = kind != nullptr ? mushroomType : EntityType::None;
    _mushroomFoundId = mushroomId;
    if (kind != nullptr) _mushroomKindMark = ContainerMark::Of(*kind);
}

void Mycelium::walkNetwork(TreeGameState& state, EntityLinkResolver& links, uint64_t ownId, uint32_t gone) {
    thread_local NetworkWalkFacts facts;
    const std::vector<EntityNeighbor> members = ConnectedNetwork(links, EntityType::Mycelium, ownId, &facts);
    _networkGroundwater = 0;
    _networkTrees = 0;
    for (const EntityNeighbor& member : members) {
        if (member.entityType == EntityType::Groundwater) ++_networkGroundwater;
        if (isTreeType(member.entityType)) ++_networkTrees;
    }
    _networkWalk.note(gone, facts);
    if (!facts.onlyListKeepers) return;
    // The other myceliums a walk from would meet the same members find the same counts until
    // something changes: they are told now, and walk again only after a change.
    EntityVectorV2& myceliums = Myceliums(state.world);
    for (std::size_t k = 1; k < members.size(); ++k) {
        if (members[k].entityType != EntityType::Mycelium || facts.sameFromHere[k] == 0) continue;
        Mycelium* other = myceliums.findEntity<Mycelium>(members[k].entityId);
        if (other == nullptr) continue;
        other->_networkWalk = _networkWalk;
        other->_networkGroundwater = _networkGroundwater;
        other->_networkTrees = _networkTrees;
    }
}

void Mycelium::settleThreads() {
    settleCheckTimes();
    settleTips();
}

void Mycelium::settleCheckTimes() {
    settleStoppedCheckTimes();
    settleRestingCheckTimes();
}

void Mycelium::settleStoppedCheckTimes() {
    if (!_stoppedTimesOwed) return;
    _stoppedTimesOwed = false;
    // Every entry holds its thread's last check, whether the thread has taken it or not.
    for (std::size_t n = _stoppedHead; n < _stoppedChecks.size(); ++n)
        threads[static_cast<std::size_t>(_stoppedChecks[n].thread)].lastCollisionCheckT =
            _stoppedChecks[n].lastCheck;
}

void Mycelium::settleRestingCheckTimes() {
    if (!_checkTimesOwed) return;
    _checkTimesOwed = false;
    // Every entry of the ring, each thread's once: in any order.
    for (const MyceliumCheck& check : _checkOrder)
        threads[static_cast<std::size_t>(check.thread)].lastCollisionCheckT = check.lastCheck;
}

void Mycelium::settleTips() {
    // Asked at every step of a settled mycelium, whose lists are empty.
    const auto settle = [&](std::vector<MyceliumTip>& tips) {
        for (MyceliumTip& tip : tips) {
            if (tip.settledAt == _tipClock) continue;
            AdvanceTip(threads[static_cast<std::size_t>(tip.thread)], _tipClock - tip.settledAt,
                       _owedStepLength);
            tip.settledAt = _tipClock;
        }
    };
    if (!_growingTips.empty()) settle(_growingTips);
    if (!_nextStepTips.empty()) settle(_nextStepTips);
}

void Mycelium::noteQuietThreads() {
    _quietThreads = 0;
    float since = std::numeric_limits<float>::infinity();
    // From the last: the newest forks are the likeliest to be growing, and a growing one ends the look.
    // The earliest check comes out the same in either order (up to the sign of a zero, which compares
    // and subtracts as the other).
    for (auto thread = threads.rbegin(); thread != threads.rend(); ++thread) {
        if (!thread->isFinished(maxLength)) return;
        // Later checks are due no sooner: now - later <= now - earlier, rounding included.
        if (thread->collidingEntityId != 0) since = std::min(since, thread->lastCollisionCheckT);
    }
    _quietThreads = static_cast<uint32_t>(threads.size());
    _quietSinceT = since;
    _quietMaxLength = maxLength;
    // A settled mycelium's own checks move its threads' last checks: the growing and stopped threads
    // are found again once one grows on (the count just set holds no `kListsKept`).
    _checkOrderStale = true;
}

void Mycelium::noteCollisionsLinked(uint64_t ownId) {
    _collisionsTriedAt = neighbors.changeStamp();
    // Threads stopped side by side often met the same root: a collision the last search found is not
    // searched for again.
    const MyceliumThread* found = nullptr;
    for (const MyceliumThread& thread : threads) {
        if (thread.collidingEntityId == 0 ||
            IsSelf(thread.collidingEntityType, thread.collidingEntityId, ownId))
            continue;
        if (found != nullptr && found->collidingEntityId == thread.collidingEntityId &&
            found->collidingEntityType == thread.collidingEntityType &&
            found->collidingBranchId == thread.collidingBranchId)
            continue;
        if (!neighbors.contains(thread.collidingEntityType, thread.collidingEntityId,
                                thread.collidingBranchId))
            return;
        found = &thread;
    }
    _collisionsLinkedAt = _collisionsTriedAt;
}

std::size_t Mycelium::dueRestingChecks(float now) {
    const MyceliumCheck* const entries = _checkOrder.data();
    const std::size_t n = _checkOrder.size();
    std::size_t due = 0;
    for (std::size_t at = _checkHead; due < n && now - entries[at].lastCheck > kLostCollisionInterval; ++due)
        at = at + 1 == n ? 0 : at + 1;
    // Those checked together come due together, already in thread order.
    bool ordered = true;
    for (std::size_t k = 1, at = _checkHead; k < due && ordered; ++k) {
        const std::size_t next = at + 1 == n ? 0 : at + 1;
        ordered = !(entries[next].thread < entries[at].thread);
        at = next;
    }
    if (!ordered) {
        layOutChecks();
        std::sort(_checkOrder.begin(), _checkOrder.begin() + static_cast<std::ptrdiff_t>(due),
                  [](const MyceliumCheck& a, const MyceliumCheck& b) { return a.thread < b.thread; });
    }
    return due;
}

void Mycelium::renewLinkedChecks(float now, std::size_t due) {
    // Every collision names a link (or the mycelium itself): each check keeps its thread as it is but
    // for the time, which only the list takes for now (see `_checkTimesOwed`).
    if (due != 0) _checkTimesOwed = true;
    const std::size_t n = _checkOrder.size();
    // Almost always no check lies ahead of now, the last included: the checks just done then go last,
    // after every one still waiting, which is where the head's move leaves them. The last entry's kept
    // time tells without reading that far end.
    if (due == n || !(_checkBackT > now)) {
        std::size_t at = _checkHead;
        for (std::size_t k = 0; k < due; ++k) {
            _checkOrder[at].lastCheck = now;
            at = at + 1 == n ? 0 : at + 1;
        }
        _checkHead = static_cast<uint32_t>(at);
        if (due != 0) _checkBackT = now;
        _quietSinceT = n == 0 ? std::numeric_limits<float>::infinity() : _checkOrder[at].lastCheck;
        return;
    }
    // Some check lies ahead of now (a world read so): the ones done go before it.
    layOutChecks();
    thread_local std::vector<MyceliumCheck> checked;
    checked.clear();
    for (std::size_t k = 0; k < due; ++k)
        checked.push_back({_checkOrder[k].thread, now});
    requeueChecks(due, checked, now);
}

void Mycelium::renewRestingChecks(float now) {
    const std::size_t n = _checkOrder.size();
    if (n != 0 && _checkBackT > now) {
        renewLinkedChecks(now, dueRestingChecks(now));
        return;
    }
    // No check lies ahead of now: the due ones take the time where they stand, in one pass with the
    // look for them, and the head's move makes them the list's end. Those of one group are in thread
    // order already; groups that came due together are put in it after, as the list keeps them.
    MyceliumCheck* const entries = _checkOrder.data();
    std::size_t at = _checkHead;
    std::size_t due = 0;
    bool ordered = true;
    int32_t previous = std::numeric_limits<int32_t>::min();
    for (; due < n && now - entries[at].lastCheck > kLostCollisionInterval; ++due) {
        ordered = ordered && !(entries[at].thread < previous);
        previous = entries[at].thread;
        entries[at].lastCheck = now;
        at = at + 1 == n ? 0 : at + 1;
    }
    _checkHead = static_cast<uint32_t>(at);
    if (due != 0) {
        _checkTimesOwed = true;
        _checkBackT = now;
    }
    if (!ordered) {
        layOutChecks();
        std::sort(_checkOrder.end() - static_cast<std::ptrdiff_t>(due), _checkOrder.end(),
                  [](const MyceliumCheck& a, const MyceliumCheck& b) { return a.thread < b.thread; });
    }
    _quietSinceT = n == 0 ? std::numeric_limits<float>::infinity() : _checkOrder[_checkHead].lastCheck;
}

void Mycelium::renewStoppedChecks(float now) {
    // As the walk over the lists takes the due checks of a growing mycelium whose every collision names
    // a link, when no tip is due: the due ones leave the list, in thread order, and come back with the
    // time `now`, which the threads take when they are settled.
    const std::size_t due = dueStoppedChecks(now);
    if (due == 0) return;
    thread_local std::vector<int32_t> dueThreads;
    dueThreads.clear();
    for (std::size_t n = 0; n < due; ++n)
        dueThreads.push_back(_stoppedChecks[_stoppedHead + n].thread);
    if (due > 1 && !std::is_sorted(dueThreads.begin(), dueThreads.end()))
        std::sort(dueThreads.begin(), dueThreads.end());
    dropStoppedChecks(due);
    for (const int32_t thread : dueThreads)
        listStoppedCheck({thread, now});
    _stoppedTimesOwed = true;
    _quietSinceT = _stoppedChecks[_stoppedHead].lastCheck;
}

std::size_t Mycelium::dueStoppedChecks(float now) const {
    std::size_t at = _stoppedHead;
    while (at < _stoppedChecks.size() && now - _stoppedChecks[at].lastCheck > kLostCollisionInterval)
        ++at;
    return at - _stoppedHead;
}

void Mycelium::dropStoppedChecks(std::size_t due) {
    _stoppedHead += static_cast<uint32_t>(due);
    const std::size_t left = _stoppedChecks.size() - _stoppedHead;
    // The entries gone are dropped once they are as many as those left: each left entry moves at most
    // once for every entry that went before it.
    if (left == 0) {
        _stoppedChecks.clear();
        _stoppedHead = 0;
    } else if (_stoppedHead >= left) {
        _stoppedChecks.erase(_stoppedChecks.begin(),
                             _stoppedChecks.begin() + static_cast<std::ptrdiff_t>(_stoppedHead));
        _stoppedHead = 0;
    }
}

void Mycelium::insertStoppedCheck(const MyceliumCheck& check) {
    _stoppedChecks.insert(std::upper_bound(_stoppedChecks.begin() + static_cast<std::ptrdiff_t>(_stoppedHead),
                                           _stoppedChecks.end(), check,
                                           [](const MyceliumCheck& a, const MyceliumCheck& b) {
                                               return a.lastCheck < b.lastCheck;
                                           }),
                          check);
}

void Mycelium::layOutChecks() {
    if (_checkHead == 0) return;
    std::rotate(_checkOrder.begin(), _checkOrder.begin() + static_cast<std::ptrdiff_t>(_checkHead),
                _checkOrder.end());
    _checkHead = 0;
}

void Mycelium::requeueChecks(std::size_t due, const std::vector<MyceliumCheck>& checked, float now) {
    // The threads just checked were checked last, after every one still waiting except those whose last
    // check lies ahead of now.
    _checkOrder.erase(_checkOrder.begin(), _checkOrder.begin() + static_cast<std::ptrdiff_t>(due));
    const auto notAhead = [&](const MyceliumCheck& check) { return !(check.lastCheck > now); };
    // The last entry outlived the checks' removal, so its kept time holds.
    if (_checkOrder.empty() || !(_checkBackT > now)) {
        _checkOrder.insert(_checkOrder.end(), checked.begin(), checked.end());
        if (!checked.empty()) _checkBackT = now;
    } else
        _checkOrder.insert(std::partition_point(_checkOrder.begin(), _checkOrder.end(), notAhead),
                           checked.begin(), checked.end());
    _quietSinceT =
        _checkOrder.empty() ? std::numeric_limits<float>::infinity() : _checkOrder.front().lastCheck;
}

void Mycelium::addLink(EntityType type, uint64_t id, uint64_t branchId) {
    const uint64_t before = neighbors.changeStamp();
    if (!neighbors.add(type, id, branchId)) return;
    const uint64_t after = neighbors.changeStamp();
    if (_collisionsLinkedAt == before) _collisionsLinkedAt = _collisionsTriedAt = after;
    if (_linkedKindsOnlyAt == before && IsLinkedKind(type)) _linkedKindsOnlyAt = after;
}

namespace {

// A key whose order as an unsigned number is the order of the last check, then of the thread: the sign
// bit flipped for numbers from zero up, every bit for those below, and -0 made +0 first, as the two
// compare equal. Not for a number that is not one.
uint64_t CheckOrderKey(float lastCheck, std::size_t thread) {
    const uint32_t bits = std::bit_cast<uint32_t>(lastCheck + 0.0f);
    const uint32_t ordered = (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
    return static_cast<uint64_t>(ordered) << 32 | static_cast<uint32_t>(thread);
}

} // namespace

void Mycelium::orderCollisionChecks() {
    settleCheckTimes();
    // By last check, equal ones in thread order: the keys sort the same as a stable sort of the
    // indices would, without looking into the threads at every comparison.
    thread_local std::vector<uint64_t> keyed;
    keyed.clear();
    for (std::size_t k = 0; k < threads.size(); ++k) {
        const MyceliumThread& thread = threads[k];
        // A last check that is not a number is never due and never the earliest.
        if (thread.collidingEntityId != 0 && !std::isnan(thread.lastCollisionCheckT))
            keyed.push_back(CheckOrderKey(thread.lastCollisionCheckT, k));
    }
    std::sort(keyed.begin(), keyed.end());
    _checkOrder.resize(keyed.size());
    for (std::size_t n = 0; n < keyed.size(); ++n) {
        const auto k = static_cast<int32_t>(keyed[n] & 0xffffffffu);
        _checkOrder[n] = {k, threads[static_cast<std::size_t>(k)].lastCollisionCheckT};
    }
    _checkHead = 0;
    _checkOrderStale = false;
    if (!_checkOrder.empty()) _checkBackT = _checkOrder.back().lastCheck;
}

void Mycelium::markConnectedVertices(TreeGameState& state, uint64_t ownId) {
    _verticesMaybeMarked = true;
    EntityVectorV2& myceliums = Myceliums(state.world);
    for (MyceliumThread& thread : threads) {
        int32_t reached = -1;
        auto& records = thread.otherThreadCollisions;
        for (std::size_t r = 0; r < records.size();) {
            const MyceliumThreadCollision& record = records[r];
            const Mycelium* other = myceliums.findEntity<Mycelium>(record.otherMyceliumId);
            const bool valid =
                other != nullptr && record.otherThreadIndex >= 0 &&
                record.otherThreadIndex < static_cast<int32_t>(other->threads.size()) &&
                IsSelf(other->threads[static_cast<std::size_t>(record.otherThreadIndex)].collidingEntityType,
                       other->threads[static_cast<std::size_t>(record.otherThreadIndex)].collidingEntityId,
                       ownId);
            if (!valid) {
                records.erase(records.begin() + static_cast<std::ptrdiff_t>(r));
                continue;
            }
            reached = std::max(reached, record.targetVertexIndex);
            ++r;
        }
        const bool other = thread.collidingEntityType != EntityType::None &&
                           !IsSelf(thread.collidingEntityType, thread.collidingEntityId, ownId);
        if (thread.groundwaterIndex == -1 && reached == -1 && !other) continue;

        const int32_t lastVertex = static_cast<int32_t>(thread.vertices.size()) - 1;
        int32_t n = std::min(other ? lastVertex : std::max(thread.groundwaterIndex, reached), lastVertex);
        // Walk back through the forks to the origin; loaded records are checked, so every step is inside.
        for (int32_t current = static_cast<int32_t>(&thread - threads.data()); current != -1;) {
            MyceliumThread& on = threads[static_cast<std::size_t>(current)];
            on.keepConnectedWithin(on.vertices.size());
            const int32_t marked = std::min(n + 1, static_cast<int32_t>(on.vertices.size()));
            on.connectedVertexCount = std::max(on.connectedVertexCount, marked);
            n = on.parentVertexI;
            current = on.parentI;
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Ground editing and roots
// ---------------------------------------------------------------------------------------------------

void Mycelium::translate(vec2 offset) {
    forgetThreadIndex();
    position += offset;
    for (MyceliumThread& thread : threads) {
        for (vec2& v : thread.vertices)
            v += offset;
        thread.boundsMin += offset;
        thread.boundsMax += offset;
    }
    boundsMin += offset;
    boundsMax += offset;
}

void Mycelium::cutThread(int32_t threadIndex, int32_t vertexIndex, vec2 point) {
    settleThreads();
    _quietThreads = 0;
    forgetThreadIndex();
    MyceliumThread& cut = threads[static_cast<std::size_t>(threadIndex)];
    if (vertexIndex < 1 || vertexIndex >= static_cast<int32_t>(cut.vertices.size())) return;
    const vec2 previous = cut.vertices[static_cast<std::size_t>(vertexIndex) - 1];
    cut.tipMaxDistance = cut.tipDistance = glm::length(point - previous);
    cut.vertices.resize(static_cast<std::size_t>(vertexIndex) + 1);
    cut.vertices.back() = point;
    if (point != previous) cut.direction = glm::normalize(point - previous);
    cut.updateBounds();

    std::priority_queue<int32_t> doomed;
    for (std::size_t u = 0; u < threads.size(); ++u) {
        for (int32_t index = threads[u].parentI, fork = threads[u].parentVertexI; index != -1;) {
            if (index == threadIndex && fork >= vertexIndex) {
                doomed.push(static_cast<int32_t>(u));
                break;
            }
            const MyceliumThread& parent = threads[static_cast<std::size_t>(index)];
            fork = parent.parentVertexI;
            index = parent.parentI;
        }
    }
    while (!doomed.empty()) {
        const int32_t removed = doomed.top();
        doomed.pop();
        threads.erase(threads.begin() + removed);
        for (MyceliumThread& thread : threads)
            if (thread.parentI > removed) --thread.parentI;
    }
}

void Mycelium::trimAboveGround(TreeGameState& state) {
    settleThreads();
    _quietThreads = 0;
    const Ground* ground = WorldGround(state);
    if (ground == nullptr) return;
    const std::size_t rounds = threads.size();
    for (std::size_t round = 0; round < rounds; ++round) {
        bool cutSomething = false;
        for (std::size_t k = 0; k < threads.size() && !cutSomething; ++k) {
            const std::vector<vec2>& vertices = threads[k].vertices;
            for (std::size_t j = 1; j < vertices.size(); ++j) {
                if (!(vertices[j].y + kTrimMargin < ground->path.pointAtX(vertices[j].x).y)) continue;
                const vec2 from = vertices[j - 1];
                const vec2 towards = vertices[j] - from;
                const float length = glm::length(towards);
                const vec2 point = length > 0.0f ? from + towards / length * 0.1f : from;
                cutThread(static_cast<int32_t>(k), static_cast<int32_t>(j), point);
                cutSomething = true;
                break;
            }
        }
        if (!cutSomething) return;
    }
}

void Mycelium::fixPositionAfterLoad() {
    if (position == vec2(0.0f) && !threads.empty() && !threads.front().vertices.empty())
        position = threads.front().vertices.front();
}

// ---------------------------------------------------------------------------------------------------
// The mushrooms' share
// ---------------------------------------------------------------------------------------------------

bool ClickMushroom(TreeGameState& state, Entity& mushroom, EntityType type, uint64_t mushroomId,
                   const vec2& point, bool testOnly, uint64_t myceliumId) {
    if (point.x < mushroom.boundsMin.x || point.x > mushroom.boundsMax.x || point.y < mushroom.boundsMin.y ||
        point.y > mushroom.boundsMax.y)
        return false;
    state.hoveredType = type;
    state.hoveredId = mushroomId;
    if (Myceliums(state.world).findEntity<Mycelium>(myceliumId) != nullptr) {
        state.highlightedEntities.insert({EntityType::Mycelium, myceliumId});
        WorldLinks links(state);
        for (const EntityNeighbor& member : ConnectedNetwork(links, EntityType::Mycelium, myceliumId))
            state.highlightedEntities.insert({member.entityType, member.entityId});
    }
    if (!testOnly && state.isEraserSelected()) state.entityTypeRecord(type).removeEntity(&mushroom, false);
    return true;
}

void CrossRootWithMyceliums(TreeGameState& state, EntityType treeType, uint64_t treeId, uint64_t rootId,
                            NeighborList& treeNeighbors, vec2 back, vec2 tip) {
    EntityVectorV2& myceliums = state.world.untypedContainer(EntityType::Mycelium);
    if (back == tip || !myceliums.holdsClass<Mycelium>()) return;
    const vec2 boxMin = glm::min(back, tip);
    const vec2 boxMax = glm::max(back, tip);
    for (int i = 0; i < myceliums.size(); ++i) {
        Mycelium& m = myceliums.at<Mycelium>(i);
        if (!BoxesOverlap(boxMin, boxMax, m.boundsMin, m.boundsMax)) continue;
        float distance = 0.0f;
        const auto [k, j] = m.findThreadCrossing(back, tip, distance);
        if (k == -1) continue;
        m.settleThreads();
        MyceliumThread& thread = m.threads[static_cast<std::size_t>(k)];
        // The crossed thread's collision is new: a settled mycelium looks at its threads again (as a
        // walk over them all would check the crossed one when its check is due), and settles again.
        m._quietThreads = 0;
        m._checkOrderStale = true;
        thread.collidingEntityType = treeType;
        thread.collidingEntityId = treeId;
        thread.collidingBranchId = rootId;
        const int32_t lastVertex = static_cast<int32_t>(thread.vertices.size()) - 1;
        const bool leadsNowhere = !thread.isVertexConnected(0);
        if ((j == lastVertex && thread.groundwaterIndex != j) ||
            (leadsNowhere && thread.groundwaterIndex == -1))
            m.cutThread(k, j, back + glm::normalize(tip - back) * distance);
        const uint64_t myceliumId = myceliums.idOfEntityAtIndex(i);
        if (!treeNeighbors.contains(EntityType::Mycelium, myceliumId, 0))
            treeNeighbors.add(EntityType::Mycelium, myceliumId, 0);
        ShowNetworkHintOnce(state, treeType, tip);
        m.addLink(treeType, treeId, rootId);
    }
}

uint64_t SpawnMushroomMycelium(TreeGameState& state, const Entity& mushroom, EntityType type, uint64_t id,
                               float maxLength) {
    SpawnMycelium(state, false, mushroom.position, mushroom.groundOffset);
    EntityVectorV2& myceliums = Myceliums(state.world);
    const uint64_t myceliumId = myceliums.lastEntityId();
    Mycelium& mycelium = myceliums.entityWithId<Mycelium>(myceliumId);
    mycelium.mushroomId = id;
    mycelium.mushroomType = type;
    mycelium.maxLength = maxLength;
    return myceliumId;
}

} // namespace Process
