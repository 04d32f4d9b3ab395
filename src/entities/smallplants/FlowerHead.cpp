#include "entities/smallplants/FlowerHead.h"

#include "TreeGameState.h"
#include "base/ProcessReset.h"
#include "container/ContainerMark.h"
#include "container/FindByHint.h"
#include "serialization/EntityJson.h"
#include "serialization/EntityNames.h"
#include "serialization/RecordDescription.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace Process {

namespace {

EntityVectorV2& Heads(GameWorld& world) {
    return world.container<FlowerHead>(EntityType::FlowerHead);
}

// Where the entities of a kind a link names are looked up: the type's record (null for a type outside
// the table) and, for a record with a container, the container of its type value.
struct LinkKind {
    const EntityTypeRecord* record = nullptr;
    EntityVectorV2* container = nullptr;
};

LinkKind KindOfLink(TreeGameState& state, EntityType type) {
    const int value = ToInt(type);
    if (value < 0 || value >= static_cast<int>(state.entityTypeRecords().size())) return {};
    const EntityTypeRecord& record = state.entityTypeRecord(type);
    EntityVectorV2* container =
        record.hasNoContainer || record.type != type ? nullptr : &state.world.untypedContainer(type);
    return {&record, container};
}

// Whether the id standing at `hint` in the kind's container is the link's: then the link holds, as
// the search below would find, and the hint stays. Every head asks this of its owner every step.
inline bool HintHolds(const LinkKind& kind, uint64_t id, int32_t hint) {
    return kind.container != nullptr && id != 0 && kind.container->idAtIndexOrZero(hint) == id;
}

// The entity of a (type, id) link through the type's record. A type outside the table or one without
// a lookup (a damaged save may name one) finds nothing. A record with a container looks in the
// container of its type value, so the id standing at `hint` there answers the same without the
// search; the hint follows the entity whenever the search runs.
bool LinkExists(const LinkKind& kind, uint64_t id, int32_t& hint) {
    if (kind.record == nullptr) return false;
    if (HintHolds(kind, id, hint)) return true;
    EntityVectorV2* container = kind.container;
    const bool found = kind.record->findEntity && kind.record->findEntity(id) != nullptr;
    hint =
        found && container != nullptr && container->usesEntityIds() ? container->indexOfEntityWithId(id) : -1;
    return found;
}

// A head leaves at the end of the step once its owner is gone (then this answers false), and lets go
// of an insect that is gone. `kindOf` hands out the kind of a type (kept by the caller while the pass
// runs). `ownerKnown`: the owner is known to be there, and is not looked up.
template <class KindOf>
bool WatchLinks(FlowerHead& head, EntityVectorV2& heads, KindOf&& kindOf, bool ownerKnown = false) {
    bool ownerThere = true;
    if (!ownerKnown) {
        const LinkKind& owner = kindOf(head.flowerType);
        ownerThere = HintHolds(owner, head.flowerId, head.flowerHint) ||
                     LinkExists(owner, head.flowerId, head.flowerHint);
        if (!ownerThere) heads.markEntityForDeletion(head);
    }
    if (head.isFree()) return ownerThere;
    const LinkKind& insect = kindOf(head.targetedByEntityType);
    if (!HintHolds(insect, head.targetedByEntityId, head.targetedByHint) &&
        !LinkExists(insect, head.targetedByEntityId, head.targetedByHint)) {
        head.targetedByEntityType = EntityType::None;
        head.targetedByEntityId = 0;
    }
    return ownerThere;
}

// What the last pass over the heads found: every head then in the container (the first `count`)
// had its owner, in the containers of `kinds` (the heads' own among them). While none of those has
// lost an entity since, those owners are all still there and those heads stand where they stood, so
// the next pass looks up the owners of the heads added since alone. Owners never change; an insect's
// claim may come at any time, and is looked up every pass.
struct KeptOwners {
    const EntityVectorV2* heads = nullptr;
    int count = 0;
    std::vector<std::pair<EntityType, ContainerMark>> kinds;

    // How many heads, from the first, are known to have their owners.
    int known(GameWorld& world, const EntityVectorV2& of) const {
        if (heads != &of) return 0;
        for (const auto& [type, mark] : kinds)
            if (!mark.lostNoneSince(world.untypedContainer(type))) return 0;
        return count;
    }
    // Nothing known; the list keeps its room, so that the step does not allocate.
    void forget() {
        heads = nullptr;
        count = 0;
        kinds.clear();
    }
};
KeptOwners keptOwners;
WILDMERE_PROCESS_RESET("the flower heads' owners found", [] { keptOwners = KeptOwners(); });

} // namespace

uint64_t AddFlowerHead(TreeGameState& state, EntityType ownerType, uint64_t ownerId, float pointMultiplier,
                       vec2 position) {
    EntityVectorV2& heads = Heads(state.world);
    FlowerHead& head = heads.addEntity<FlowerHead>();
    head.flowerType = ownerType;
    head.flowerId = ownerId;
    head.pointMultiplier = pointMultiplier;
    head.position = position;
    return heads.lastEntityId();
}

FlowerHead* FindFlowerHead(TreeGameState& state, uint64_t id) {
    if (id == 0) return nullptr;
    return Heads(state.world).findEntity<FlowerHead>(id);
}

FlowerHead* FindFlowerHead(EntityVectorV2& heads, uint64_t id, int32_t& hint) {
    if (id == 0) return nullptr;
    // Nearly every owner finds its head where it stood last step.
    if (heads.idAtIndexOrZero(hint) == id) return heads.begin<FlowerHead>() + hint;
    return FindByHint<FlowerHead>(heads, id, hint);
}

FlowerHead* FindFlowerHead(TreeGameState& state, uint64_t id, int32_t& hint) {
    return FindFlowerHead(Heads(state.world), id, hint);
}

void PlaceFlowerHead(TreeGameState& state, uint64_t id, vec2 position) {
    if (FlowerHead* head = FindFlowerHead(state, id)) head->position = position;
}

void PlaceFlowerHead(EntityVectorV2& heads, uint64_t id, FlowerHeadLink& link, vec2 position,
                     uint64_t resets) {
    if (link.placedAlready(id, position, resets)) return;
    if (FlowerHead* head = FindFlowerHead(heads, id, link.hint)) {
        head->position = position;
        link.notePlaced(id, position, resets);
    }
}

void PlaceFlowerHeadAnew(TreeGameState& state, uint64_t id, FlowerHeadLink& link, vec2 position,
                         uint64_t resets) {
    // A head that sways stands where it stood last step: one read of the id there (the class is
    // checked as the heads are read).
    if (PlaceFlowerHeadAtHint(state.world.untypedContainer(EntityType::FlowerHead), id, link, position,
                              resets))
        return;
    PlaceFlowerHead(Heads(state.world), id, link, position, resets);
}

void FlowerHead::update(TreeGameState& state) {
    LinkKind kind;
    WatchLinks(*this, Heads(state.world), [&](EntityType type) -> const LinkKind& {
        kind = KindOfLink(state, type);
        return kind;
    });
}

namespace {

// Whether the four heads from `first` on are all free, asked in one branch: a free head's claim is
// None, so its type's bits differ from None's in none of them.
[[gnu::always_inline]] inline bool NoneClaimed(const FlowerHead* first) {
    const auto bits = [first](int k) {
        return static_cast<uint32_t>(ToInt(first[k].targetedByEntityType) ^ ToInt(EntityType::None));
    };
    return (bits(0) | bits(1) | bits(2) | bits(3)) == 0;
}

} // namespace

void FlowerHead::updateContainer(TreeGameState& state, EntityVectorV2& heads) {
    if (!heads.holdsClass<FlowerHead>()) return;
    // No record or container is added or moved during the pass, and marking a head for deletion moves
    // no head: each kind is found once, at the first head that names it.
    thread_local std::vector<std::pair<bool, LinkKind>> kinds;
    kinds.assign(state.entityTypeRecords().size(), {false, LinkKind{}});
    static const LinkKind kNone;
    const auto kindOf = [&](EntityType type) -> const LinkKind& {
        const auto value = static_cast<std::size_t>(ToInt(type));
        if (value >= kinds.size()) return kNone;
        auto& [known, kind] = kinds[value];
        if (!known) {
            kind = KindOfLink(state, type);
            known = true;
        }
        return kind;
    };
    const int count = heads.size();
    FlowerHead* const first = heads.begin<FlowerHead>();
    const int known = std::min(keptOwners.known(state.world, heads), count);
    // Kept when every owner was found, each in a container whose losses its size tells.
    bool keep = true;
    // The heads whose owners are known have only their claims looked up, and most hold none: four heads
    // are passed over together when none of them holds one (a claim's look changes its own head alone).
    int i = 0;
    for (; i + 4 <= known; i += 4) {
        if (NoneClaimed(first + i)) continue;
        for (int k = i; k < i + 4; ++k)
            if (!first[k].isFree()) WatchLinks(first[k], heads, kindOf, true);
    }
    for (; i < known; ++i)
        if (!first[i].isFree()) WatchLinks(first[i], heads, kindOf, true);
    for (int i = known; i < count; ++i) {
        if (!WatchLinks(first[i], heads, kindOf)) keep = false;
        if (kindOf(first[i].flowerType).container == nullptr) keep = false;
    }
    if (!keep) {
        keptOwners.forget();
        return;
    }
    // The kinds kept before (none lost an entity) and those the new heads name, as they stand now.
    auto& kept = keptOwners.kinds;
    if (known == 0) kept.clear();
    const auto keepKind = [&kept](EntityType type) {
        for (const auto& kind : kept)
            if (kind.first == type) return;
        kept.emplace_back(type, ContainerMark());
    };
    keepKind(EntityType::FlowerHead);
    for (int i = known; i < count; ++i)
        keepKind(first[i].flowerType);
    for (auto& [type, mark] : kept)
        mark = ContainerMark::Of(state.world.untypedContainer(type));
    keptOwners.heads = &heads;
    keptOwners.count = count;
}

namespace {

const RecordDescription<FlowerHead>& FlowerHeadRecord() {
    static const auto record =
        RecordDescription<FlowerHead>(EntityRecord())
            .name("targetedByEntityType", &FlowerHead::targetedByEntityType, EntityTypeToString,
                  EntityTypeFromString)
            .value("targetedByEntityId", &FlowerHead::targetedByEntityId)
            .name("flowerType", &FlowerHead::flowerType, EntityTypeToString, EntityTypeFromString)
            .value("flowerId", &FlowerHead::flowerId)
            .value("pointMultiplier", &FlowerHead::pointMultiplier);
    return record;
}

} // namespace

WILDMERE_ENTITY_RECORD(FlowerHead, FlowerHeadRecord)

} // namespace Process
