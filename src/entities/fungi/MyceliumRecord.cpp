// The saved record of a mycelium with its threads and the crossings of other threads, and the check
// that keeps a damaged thread list out of the world.
#include "TreeGameState.h"
#include "base/Log.h"
#include "entities/fungi/Mycelium.h"
#include "serialization/EntityJson.h"
#include "serialization/EntityNames.h"
#include "serialization/RecordDescription.h"

#include <fmt/format.h>

namespace Process {

namespace {

const RecordDescription<MyceliumThreadCollision>& CollisionRecord() {
    static const auto record = RecordDescription<MyceliumThreadCollision>()
                                   .value("otherMyceliumId", &MyceliumThreadCollision::otherMyceliumId)
                                   .value("otherThreadIndex", &MyceliumThreadCollision::otherThreadIndex)
                                   .value("targetVertexIndex", &MyceliumThreadCollision::targetVertexIndex);
    return record;
}

const RecordDescription<MyceliumThread>& ThreadRecord() {
    using T = MyceliumThread;
    static const auto record =
        RecordDescription<T>()
            .list("vertices", &T::vertices, kOmitWhenEmpty)
            .value("direction", &T::direction)
            .value("distancePerSecond", &T::distancePerSecond)
            .value("tipDistance", &T::tipDistance)
            .value("tipMaxDistance", &T::tipMaxDistance)
            .value("groundwaterIndex", &T::groundwaterIndex)
            .value("totalLength", &T::totalLength)
            .value("lastCollisionCheckT", &T::lastCollisionCheckT)
            .name("collidingEntityType", &T::collidingEntityType, EntityTypeToString, EntityTypeFromString)
            .value("collidingEntityId", &T::collidingEntityId)
            .value("collidingBranchId", &T::collidingBranchId)
            .records("otherThreadCollisions", &T::otherThreadCollisions, CollisionRecord(), kOmitWhenEmpty)
            .value("boundsMin", &T::boundsMin)
            .value("boundsMax", &T::boundsMax)
            .value("parentI", &T::parentI)
            .value("parentVertexI", &T::parentVertexI);
    return record;
}

const RecordDescription<Mycelium>& MyceliumRecord() {
    static const auto record =
        RecordDescription<Mycelium>(EntityRecord())
            .record("neighbors", &Mycelium::neighbors, NeighborListRecord())
            .value("nextNeighborCheckT", &Mycelium::nextNeighborCheckT)
            .value("groundwaterCount", &Mycelium::groundwaterCount)
            .name("mushroomType", &Mycelium::mushroomType, EntityTypeToString, EntityTypeFromString)
            .value("mushroomId", &Mycelium::mushroomId)
            .records("threads", &Mycelium::threads, ThreadRecord(), kOmitWhenEmpty)
            .custom(
                "random", [](const Mycelium& m, JSONAllocator& a) { return RandomToJSON(m.random, a); },
                [](const JSONValue& v, Mycelium& m) {
                    if (v.IsObject()) m.random = RandomFromJSON(v, m.random);
                })
            .value("maxLength", &Mycelium::maxLength)
            .afterReading([](Mycelium& m) { m.fixPositionAfterLoad(); });
    return record;
}

// An integer member as the reader leaves it in a new thread: the saved value, else the default.
int32_t IntOr(const JSONValue& object, const char* key, int32_t fallback) {
    int32_t value = fallback;
    ReadInt(object, key, value);
    return value;
}

} // namespace

std::string CheckMyceliumThreads(const JSONValue& record) {
    const JSONValue* threads = FindMember(record, "threads");
    if (threads == nullptr) return {};
    if (std::string error = ThreadRecord().checkList("threads", *threads); !error.empty()) return error;
    std::vector<int32_t> vertexCounts;
    for (rapidjson::SizeType i = 0; i < threads->Size(); ++i) {
        const JSONValue& thread = (*threads)[i];
        const JSONValue* vertices = FindMember(thread, "vertices");
        const int32_t count = vertices != nullptr ? static_cast<int32_t>(vertices->Size()) : 0;
        if (count < 2) return fmt::format("thread {} has {} vertices; a thread needs at least two", i, count);
        const int32_t parent = IntOr(thread, "parentI", -1);
        if (parent < -1 || parent >= static_cast<int32_t>(i))
            return fmt::format("thread {} names the parent thread {}, which does not come before it", i,
                               parent);
        if (parent != -1) {
            const int32_t fork = IntOr(thread, "parentVertexI", -1);
            if (fork < 0 || fork >= vertexCounts[static_cast<std::size_t>(parent)])
                return fmt::format("thread {} forks at vertex {}, outside its parent thread", i, fork);
        }
        // A cut shortens a thread and leaves its groundwater and crossed vertices as they were, so a
        // saved index may lie past the last vertex: the connected stretch they mark is bounded by the
        // thread wherever they are read. Only one below the first vertex is damage.
        const int32_t groundwater = IntOr(thread, "groundwaterIndex", -1);
        if (groundwater < -1)
            return fmt::format("thread {} reaches groundwater at vertex {}, outside the thread", i,
                               groundwater);
        if (const JSONValue* crossings = FindMember(thread, "otherThreadCollisions")) {
            for (const JSONValue& crossing : crossings->GetArray()) {
                const int32_t target = IntOr(crossing, "targetVertexIndex", 0);
                if (target < 0)
                    return fmt::format("thread {} was crossed at vertex {}, outside the thread", i, target);
            }
        }
        vertexCounts.push_back(count);
    }
    return {};
}

JSONValue Mycelium::JSONRepresentation(JSONAllocator& allocator, TreeGameState&) const {
    // The record holds the threads as they stand: settling changes no value the mycelium stands for,
    // only writes what its steps kept elsewhere.
    const_cast<Mycelium*>(this)->settleThreads();
    return MyceliumRecord().write(*this, allocator);
}

void Mycelium::setupFromJSON(const JSONValue& value, TreeGameState&) {
    _quietThreads = 0;
    _tipOnlySteps = 0;
    _growingTips.clear(); // they named the threads read over
    _nextStepTips.clear();
    _checkTimesOwed = false;
    _stoppedTimesOwed = false;
    _linkedKindsOnlyAt = std::numeric_limits<uint64_t>::max();
    _collisionsLinkedAt = _collisionsTriedAt = std::numeric_limits<uint64_t>::max();
    _networkWalk.forget();
    _mushroomFoundType = EntityType::None;
    forgetThreadIndex();
    const std::string problem = CheckMyceliumThreads(value);
    if (problem.empty()) {
        MyceliumRecord().read(value, *this);
        return;
    }
    // The rest of the record is still read, so the mycelium stays tied to its mushroom and its links.
    LOG_ERROR("A mycelium's threads were refused: {}", problem);
    std::vector<MyceliumThread> kept = std::move(threads);
    MyceliumRecord().read(value, *this);
    threads = std::move(kept);
    fixPositionAfterLoad();
}

} // namespace Process
