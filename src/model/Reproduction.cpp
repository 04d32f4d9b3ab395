#include "model/Reproduction.h"

#include "SimulationStep.h"
#include "TreeGameState.h"
#include "base/ProcessReset.h"
#include "container/ContainerMark.h"
#include "container/EntityVectorAccess.h"
#include "container/FindByHint.h"
#include "entities/fungi/BracketFungi.h"
#include "entities/interface/InfoCircle.h"
#include "entities/interface/InfoPopup.h"
#include "entities/smallplants/Lichen.h"
#include "entities/terrain/Ground.h"
#include "entities/terrain/PlacementRequirements.h"
#include "entities/terrain/Stone.h"
#include "entities/trees/FlyingSeed.h"
#include "entities/trees/Tree.h"
#include "serialization/EntityNames.h"
#include "text/TextKeys.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

namespace Process {

namespace {

using T = EntityType;

constexpr uint32_t kWarningColor = 0xff0d23aa;
constexpr uint32_t kWarningHoverColor = 0xff1432c8;
constexpr uint32_t kWarningTextColor = 0xff3333f2;

vec2 NoticeOffset(EntityType type) {
    return vec2(0.0f, type == T::BeeHive ? 90.0f : 40.0f);
}

EntityVectorV2& PopupContainer(GameWorld& world) {
    return world.container<InfoPopup>(T::InfoPopup);
}

template <class Visit> void ForEachPopup(TreeGameState& state, Visit&& visit) {
    EntityVectorV2& popups = PopupContainer(state.world);
    for (int i = 0; i < popups.size(); ++i)
        visit(popups.at<InfoPopup>(i));
}

// The range of a record's entities (empty without a container), asked for once per walk: the walks
// here add no entity of the kind and remove none at once (a removal only marks), so it stays valid
// throughout, and asking the record through its callable for every entity cost more than the walk.
EntityIterator EntitiesOf(const EntityTypeRecord& record) {
    return record.hasNoContainer || !record.begin ? EntityIterator() : record.begin();
}

// The same range for a record and the container of its type value at hand: a class record's range is
// that container's, read off it in place (the pass asks for it of every animal kind at every step).
EntityIterator EntitiesOf(const EntityTypeRecord& record, EntityVectorV2& container) {
    if (record.hasNoContainer || record.begin.container() != &container) return EntitiesOf(record);
    return EntityIterator(reinterpret_cast<uint8_t*>(container.rawBegin()), container.size(),
                          container.entityByteSize(), 0);
}

// ----- Warning circles and their popups

void OpenWarningPopup(TreeGameState& state, InfoCircle& circle, const char* key, PlacementRefusal reason) {
    const EntityType type = circle.targetType;
    InfoPopup& popup = AddInfoPopup(state, type, 0, circle.position, key);
    popup.markShown(state);
    popup.textColor = kWarningTextColor;
    const float u = state.uiScale;
    if (reason.empty()) {
        const HabitatRequirement& needs = state.entityInfo(type)->requirements;
        const size_t rows = needs.species.size() + needs.attributes.size() + needs.statistics.size();
        popup.extraHeight = (static_cast<float>(rows) * 21.0f + 40.0f) * u;
        popup.drawContent = [type](TreeGameState& s, ImDrawList*) {
            const EntityInfo& info = *s.entityInfo(type);
            const float west = info.dynamicInfo.habitatEdgeWest;
            const float east = info.dynamicInfo.habitatEdgeEast;
            for (const SpeciesRatio& species : info.requirements.species) {
                ImGui::Text("%s: %d / %d", s.localization.text(EntityTypeToString(species.type)),
                            s.countEntitiesInRange(species.type, west, east), species.countRatio.x);
            }
            for (const AttributeRatio& attribute : info.requirements.attributes) {
                ImGui::Text("%s: %d / %d", s.localization.text(EntityAttributeToString(attribute.type)),
                            s.countEntitiesWithAttribute(attribute.type, west, east), attribute.countRatio.x);
            }
            for (const StatisticRatio& statistic : info.requirements.statistics) {
                ImGui::Text("%s: %d / %d",
                            s.localization.text(StatisticNameKey(statistic.type, true).c_str()),
                            s.world.statisticValue(s, statistic.type), statistic.countRatio.x);
            }
        };
    } else {
        popup.extraHeight = 61.0f * u;
        popup.drawContent = [reason](TreeGameState& s, ImDrawList*) {
            ImGui::PushStyleColor(ImGuiCol_Text, kWarningTextColor);
            ImGui::TextWrapped("%s", RefusalText(s.localization, reason).c_str());
            ImGui::PopStyleColor();
        };
    }
}

uint64_t AddWarningCircle(TreeGameState& state, EntityType type, uint64_t id, const char* key,
                          PlacementRefusal reason) {
    const uint64_t circleId = AddInfoCircle(state, type, id, NoticeOffset(type));
    InfoCircle& circle = *FindInfoCircle(state, circleId);
    circle.label = "!";
    circle.color = kWarningColor;
    circle.hoverColor = kWarningHoverColor;
    circle.labelOffset = vec2(1.0f, 0.0f);
    circle.action = [circleId, key, reason](TreeGameState& s) {
        if (InfoCircle* self = FindInfoCircle(s, circleId)) OpenWarningPopup(s, *self, key, reason);
    };
    return circleId;
}

void ClearWarning(TreeGameState& state, Entity& entity) {
    DeleteInfoCircle(state, entity.warningCircleId);
    entity.warningCircleId = 0;
}

// ----- First-time notices

// The text key of each type's first-time notice, "<Kind>_info" ("Seed_info_first" for the seed),
// spelt once: the notices are looked at every step.
const std::string& EntityNoticeKey(EntityType type) {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> all;
        for (int value = 0; value < kEntityTypeSlotCount; ++value) {
            const EntityType kind = static_cast<EntityType>(value);
            all.push_back(std::string(EntityTypeToString(kind)) +
                          (kind == T::Seed ? "_info_first" : "_info"));
        }
        return all;
    }();
    return keys[static_cast<std::size_t>(ToInt(type))];
}

// "<Attribute>_info_first" for the two attributes that have a first-time notice.
const std::string& AttributeNoticeKey(EntityAttribute attribute) {
    static const std::string tree =
        std::string(EntityAttributeToString(EntityAttribute::Tree)) + "_info_first";
    static const std::string flower =
        std::string(EntityAttributeToString(EntityAttribute::Flower)) + "_info_first";
    return attribute == EntityAttribute::Tree ? tree : flower;
}

// Which first-time notices have a text, for the table version they were looked up in: asked for every
// kind every step, the answers stay the same until the table is read again or the language changes.
struct NoticeTexts {
    uint64_t tableVersion = 0;   // no table's
    std::vector<uint8_t> ofKind; // by type value
    bool tree = false;
    bool flower = false;
    // Whether any notice has a text: a table without one (or no table read) shows none.
    bool any = false;
};
NoticeTexts noticeTexts;
WILDMERE_PROCESS_RESET("the notice texts found", [] { noticeTexts = NoticeTexts(); });

const NoticeTexts& NoticeTextsOf(const Localization& table) {
    if (noticeTexts.tableVersion == table.version()) return noticeTexts;
    noticeTexts.tableVersion = table.version();
    noticeTexts.ofKind.resize(kEntityTypeSlotCount);
    for (int value = 0; value < kEntityTypeSlotCount; ++value)
        noticeTexts.ofKind[static_cast<std::size_t>(value)] =
            table.hasText(EntityNoticeKey(static_cast<EntityType>(value)).c_str()) ? 1 : 0;
    noticeTexts.tree = table.hasText(AttributeNoticeKey(EntityAttribute::Tree).c_str());
    noticeTexts.flower = table.hasText(AttributeNoticeKey(EntityAttribute::Flower).c_str());
    noticeTexts.any =
        noticeTexts.tree || noticeTexts.flower ||
        std::find(noticeTexts.ofKind.begin(), noticeTexts.ofKind.end(), 1) != noticeTexts.ofKind.end();
    return noticeTexts;
}

// ----- Seeds and candidate places

bool FlowerCrowded(TreeGameState& state, vec2 seed) {
    int kinds = 0;
    for (const EntityInfo* info : state.entityInfosWithAttribute(EntityAttribute::Flower)) {
        if (!info->requirements.notUnderTree) continue;
        const EntityIterator entities = EntitiesOf(state.entityTypeRecord(info->type));
        for (int64_t i = 0; i < entities.count; ++i) {
            if (std::abs(entities.entityAt(i)->position.x - seed.x) <= 500.0f) {
                ++kinds;
                break;
            }
        }
    }
    return kinds > 1;
}

// How alone a seed lies: for the dandelion the squared distance to the nearest dandelion, for trees
// the difference of ground offsets to the nearest tree of any species.
float SeedIsolation(TreeGameState& state, EntityType type, const FlyingSeed& seed) {
    float best = FLT_MAX;
    auto consider = [&](EntityType kind, auto&& measure) {
        const EntityIterator entities = EntitiesOf(state.entityTypeRecord(kind));
        for (int64_t i = 0; i < entities.count; ++i)
            best = std::min(best, measure(*entities.entityAt(i)));
    };
    if (type == T::Dandelion) {
        consider(T::Dandelion, [&](const Entity& e) {
            const vec2 d = e.position - seed.position;
            return glm::dot(d, d);
        });
    } else {
        for (int value = ToInt(T::Birch); value <= ToInt(T::MountainBirch); ++value)
            consider(static_cast<EntityType>(value),
                     [&](const Entity& e) { return std::abs(e.groundOffset - seed.groundOffset); });
    }
    return best;
}

int FindSeed(TreeGameState& state, EntityType type, const EntityInfo& info) {
    EntityVectorV2& seeds = state.world.untypedContainer(T::FlyingSeed);
    if (!seeds.holdsClass<FlyingSeed>()) return -1;
    int chosen = -1;
    float bestScore = 0.0f;
    for (int i = 0; i < seeds.size(); ++i) {
        const FlyingSeed& seed = seeds.at<FlyingSeed>(i);
        if (seed.treeEntityType != type || !seed.hasLanded) continue;
        if (seed.position.x < info.dynamicInfo.habitatEdgeWest ||
            seed.position.x > info.dynamicInfo.habitatEdgeEast)
            continue;
        // A root sprout grows from its parent's root whatever the ground is like.
        PlacementCheck check;
        check.ignoreGroundConditions = seed.parentTreeId != 0;
        if (!CheckPlacementRequirements(state, type, seed.position, check).empty()) continue;
        if (type != T::Dandelion && type != T::Willow && FlowerCrowded(state, seed.position)) continue;
        const float score = SeedIsolation(state, type, seed);
        if (score > bestScore) {
            bestScore = score;
            chosen = i;
        }
    }
    return chosen;
}

struct Candidate {
    vec2 point;
    float groundDistance;
};

bool BlockedByStone(TreeGameState& state, float x) {
    EntityVectorV2& stones = state.world.untypedContainer(T::Stone);
    if (!stones.holdsClass<Stone>()) return false;
    for (int i = 0; i < stones.size(); ++i) {
        const Stone& stone = stones.at<Stone>(i);
        if (!stone.isUnderground && stone.position.x + stone.minOffsetX < x &&
            x < stone.position.x + stone.maxOffsetX)
            return true;
    }
    return false;
}

bool CrowdedBySmallPlant(TreeGameState& state, const EntityInfo& info, float x) {
    for (int value = ToInt(T::Stone) + 1; value <= ToInt(T::Sundew); ++value) {
        const EntityType other = static_cast<EntityType>(value);
        if (other == T::Groundwater) continue;
        const EntityTypeRecord& record = state.entityTypeRecord(other);
        if (record.info == nullptr || record.info->canBePlantedOver != info.canBePlantedOver) continue;
        const EntityIterator entities = EntitiesOf(record);
        for (int64_t i = 0; i < entities.count; ++i)
            if (std::abs(entities.entityAt(i)->position.x - x) <= info.minSpacing) return true;
    }
    return false;
}

Candidate GroundPointUnder(TreeGameState& state, float x, float y) {
    Candidate candidate{vec2(x, y), 0.0f};
    state.world.ground().path.sampleWithDistance(vec2(x, y), candidate.point, candidate.groundDistance);
    return candidate;
}

std::vector<Candidate> SpawnCandidates(TreeGameState& state, EntityType type,
                                       const EntityTypeRecord& record) {
    const EntityInfo& info = *record.info;
    std::vector<Candidate> candidates;
    const EntityIterator entities = EntitiesOf(record);
    for (int64_t i = 0; i < entities.count; ++i) {
        const vec2 from = entities.entityAt(i)->position;
        for (float side : {1.0f, -1.0f}) {
            const float x =
                from.x + side * state.world.random.uniform(1.01f * info.minSpacing, 3.0f * info.minSpacing);
            if (x < info.dynamicInfo.habitatEdgeWest || x > info.dynamicInfo.habitatEdgeEast) continue;
            if (CrowdedBySmallPlant(state, info, x) || BlockedByStone(state, x)) continue;
            const Candidate candidate = GroundPointUnder(state, x, from.y);
            if (!CheckPlacementRequirements(state, type, candidate.point).empty()) continue;
            if (info.countPerPlacement > 1) {
                const float h = type == T::TallGrass ? 25.0f : 15.0f;
                PlacementCheck side;
                side.isSecondaryPoint = true;
                const bool sidesFree = CheckPlacementRequirements(
                                           state, type, GroundPointUnder(state, x - h, from.y).point, side)
                                           .empty() &&
                                       CheckPlacementRequirements(
                                           state, type, GroundPointUnder(state, x + h, from.y).point, side)
                                           .empty();
                if (!sidesFree) continue;
            }
            candidates.push_back(candidate);
        }
    }
    return candidates;
}

void CountAutoReproduction(TreeGameState& state, EntityType type) {
    state.world.entityStats[type].entries[BPHistoryType::NumberOf].entries[Activity::AutoReproduce].value +=
        1;
}

// ----- The kinds of reproduction; each returns the newest entity's id (0: none made)

uint64_t ReproduceAnimals(TreeGameState& state, EntityType type, EntityTypeRecord& record, int32_t n) {
    EntityInfo& info = *record.info;
    uint64_t newest = 0;
    for (; n > 0; --n) {
        if (!state.habitatSupports(info, info.dynamicInfo.unlockedCount + 1)) break;
        if (!record.spawn || !record.spawn(state, false, vec2(0.0f), 0.0f)) break;
        newest = record.lastEntityId(state);
        CountAutoReproduction(state, type);
        if (!state.world.hasAchievement(ACH_ANIMAL_REPRODUCTION))
            state.world.registerAchievement(state, ACH_ANIMAL_REPRODUCTION, false);
        info.dynamicInfo.unlockedCount += 1;
        info.maxEntityCount += 1;
        info.dynamicInfo.autoReproductionsTriggeredThisYear += 1;
    }
    return newest;
}

uint64_t ReproduceFromSeeds(TreeGameState& state, EntityType type, EntityTypeRecord& record, int32_t n) {
    EntityInfo& info = *record.info;
    DynamicEntityInfo& counts = info.dynamicInfo;
    uint64_t newest = 0;
    // FindSeed answers an index only where the container holds flying seeds.
    EntityVectorV2& seeds = state.world.untypedContainer(T::FlyingSeed);
    while (n > 0) {
        const int index = FindSeed(state, type, info);
        if (index < 0) {
            counts.autoReproductionsTriggeredThisYear = counts.reproductionPerYear;
            break;
        }
        const FlyingSeed seed = seeds.at<FlyingSeed>(index);
        n -= 1;
        counts.autoReproductionsTriggeredThisYear += 1;
        state.registerBPGainedFromActivity(1, info.type, Activity::PlantSeed, T::AutoReproduction, false,
                                           seed.position - vec2(0.0f, 14.0f), 1.5f);
        seeds.deleteEntityAtIndex<FlyingSeed>(index);
        if (!record.spawn || !record.spawn(state, false, seed.position, seed.groundOffset)) continue;
        newest = record.lastEntityId(state);
        CountAutoReproduction(state, type);
        // Through the tree's own setter, so an aspen sprout joins its colony's count and achievement.
        EntityVectorV2& born = state.world.untypedContainer(type);
        if (isTreeType(type) && born.holdsClass<Tree>())
            born.last<Tree>().setParentTreeId(state, seed.parentTreeId);
    }
    return newest;
}

uint64_t ReproduceBySpreading(TreeGameState& state, EntityType type, EntityTypeRecord& record, int32_t n) {
    EntityInfo& info = *record.info;
    DynamicEntityInfo& counts = info.dynamicInfo;
    uint64_t newest = 0;
    while (n > 0) {
        const std::vector<Candidate> candidates = SpawnCandidates(state, type, record);
        counts.autoReproductionsTriggeredThisYear += 1;
        n -= 1;
        if (candidates.empty()) continue;
        const Candidate& chosen =
            candidates[state.world.random.intRange(0, static_cast<int32_t>(candidates.size()) - 1)];
        const int32_t before = record.entityCount();
        record.spawn(state, false, chosen.point, chosen.groundDistance);
        const int32_t made = record.entityCount() - before;
        CountAutoReproduction(state, type);
        newest = record.lastEntityId(state);
        counts.unlockedCount += std::max(1, made);
        info.maxEntityCount += std::max(1, made);
        // A group placement counts as that many reproductions.
        if (made > 1) {
            n = std::max(0, n - (made - 1));
            counts.autoReproductionsTriggeredThisYear += made - 1;
        }
    }
    return newest;
}

// One try of a lichen's or bracket fungus's spread from the parent at `index` (a copy: the spread adds
// to the container the parent stands in).
bool SpreadFrom(TreeGameState& state, EntityType type, int index) {
    if (type == T::Lichen) {
        EntityVectorV2& lichens = state.world.untypedContainer(T::Lichen);
        return lichens.holdsClass<Lichen>() && ReproduceLichen(state, Lichen(lichens.at<Lichen>(index)));
    }
    EntityVectorV2& fungi = state.world.untypedContainer(T::BracketFungi);
    return fungi.holdsClass<BracketFungi>() &&
           TrySpreadBracketFungi(state, BracketFungi(fungi.at<BracketFungi>(index)));
}

// Lichen and bracket fungi spread from one of their own, picked at random: the spread starts from that
// very parent, not from whatever else stands at its position.
uint64_t ReproduceOnTrees(TreeGameState& state, EntityType type, EntityTypeRecord& record, int32_t n) {
    DynamicEntityInfo& counts = record.info->dynamicInfo;
    uint64_t newest = 0;
    while (n > 0 && record.entityCount() > 0) {
        for (int attempt = 0; attempt < 40; ++attempt) {
            const int32_t count = record.entityCount();
            const int index =
                static_cast<int>(state.world.random.uniform(0.0f, static_cast<float>(count - 1)));
            if (SpreadFrom(state, type, index)) {
                CountAutoReproduction(state, type);
                newest = record.lastEntityId(state);
                break;
            }
        }
        counts.autoReproductionsTriggeredThisYear += 1;
        n -= 1;
    }
    return newest;
}

// ----- Habitat warnings

// Where the warning circle of each animal stood among the circles when last found, by the kind's type
// value and the animal's index: a warned animal's circle is looked for at every step, and the index is
// tried before its id is looked up. Never saved: an entry that no longer holds the circle's id (the
// animal or the circle has moved) only costs the lookup.
std::vector<std::vector<int32_t>> warningCircleHints;
WILDMERE_PROCESS_RESET("the warned animals' circle places", [] { warningCircleHints.clear(); });

// What the last walk over a kind's animals saw when it changed nothing: the animals (none came or
// went), each one's circle id by index, the habitat's limit, the circles (none went, so each circle
// named is still there) and the oldest circle's birth time. While all of these are the same and the
// oldest circle has not had its year, a walk would change nothing again: the animals within the limit
// have no circle, those beyond it keep theirs, and none is old enough to leave. The circle ids are
// compared one by one because an animal placed anew starts without one. Never saved.
struct QuietWarnings {
    ContainerMark animals;
    ContainerMark circles;
    int32_t maxEntityCount = 0;
    float yearDuration = 0.0f;
    float oldestCircleT = FLT_MAX;
    std::vector<uint64_t> circleIds;
    // No animal had a circle: then each id is compared with 0, without reading the kept ones.
    bool noneWarned = false;
    bool kept = false;

    bool stillHolds(TreeGameState& state, EntityType type, const EntityTypeRecord& record) const {
        const EntityInfo& info = *record.info;
        if (!kept || info.maxEntityCount != maxEntityCount ||
            state.parameters.game.yearDuration != yearDuration)
            return false;
        // Monotonic in the birth time: if the oldest circle has not had its year, no other has.
        if (state.world.t - oldestCircleT > yearDuration) return false;
        EntityVectorV2& container = state.world.untypedContainer(type);
        if (container.entityByteSize() == 0 || !animals.lostNoneSince(container) ||
            container.nextEntityId() != animals.nextId)
            return false;
        // Without a circle among the animals, the circles cannot matter (and may not be bound).
        if (oldestCircleT != FLT_MAX &&
            !circles.lostNoneSince(state.world.untypedContainer(EntityType::InfoCircle)))
            return false;
        const EntityIterator entities = EntitiesOf(record, container);
        if (entities.count != static_cast<int64_t>(circleIds.size())) return false;
        // An address stepped by the stride (no multiplication per animal), four animals to a branch.
        const auto* at = reinterpret_cast<const uint8_t*>(entities.entityAt(0));
        const uint64_t stride = entities.stride;
        const auto circleAt = [](const uint8_t* animal) {
            return reinterpret_cast<const Entity*>(animal)->warningCircleId;
        };
        if (noneWarned) {
            uint64_t any = 0;
            int64_t left = entities.count;
            for (; left >= 4; left -= 4, at += 4 * stride)
                any |= circleAt(at) | circleAt(at + stride) | circleAt(at + 2 * stride) |
                       circleAt(at + 3 * stride);
            for (; left > 0; --left, at += stride)
                any |= circleAt(at);
            return any == 0;
        }
        const uint64_t* kept = circleIds.data();
        const uint64_t* const end = kept + circleIds.size();
        for (; end - kept >= 4; kept += 4, at += 4 * stride) {
            const uint64_t differ = (circleAt(at) ^ kept[0]) | (circleAt(at + stride) ^ kept[1]) |
                                    (circleAt(at + 2 * stride) ^ kept[2]) |
                                    (circleAt(at + 3 * stride) ^ kept[3]);
            if (differ != 0) return false;
        }
        for (; kept != end; ++kept, at += stride)
            if (circleAt(at) != *kept) return false;
        return true;
    }
};
std::vector<QuietWarnings> quietWarnings; // by type value
WILDMERE_PROCESS_RESET("the quiet animal warnings", [] { quietWarnings.clear(); });

// The walk over a kind's animals once its last walk's quiet no longer holds; out of line, as most steps
// every kind's quiet holds.
[[gnu::noinline]] void WalkWarnedAnimals(TreeGameState& state, EntityType type, EntityTypeRecord& record,
                                         QuietWarnings& quiet, const EntityIterator& entities) {
    const EntityInfo& info = *record.info;
    const int64_t count = entities.count;
    quiet.kept = false;
    bool changed = false;
    for (int64_t k = 0; k < count; ++k) {
        Entity& entity = *entities.entityAt(k);
        if (k < info.maxEntityCount) {
            if (entity.warningCircleId != 0) {
                ClearWarning(state, entity);
                changed = true;
            }
        } else if (entity.warningCircleId == 0) {
            entity.warningCircleId = AddWarningCircle(state, type, record.idOfEntity(entity),
                                                      "animal_habitat_gone_will_disappear", {});
            changed = true;
        }
    }
    const float yearDuration = state.parameters.game.yearDuration;
    const int32_t population = record.hasNoContainer ? info.maxEntityCount : static_cast<int32_t>(count);
    // Looked up once for the walk: the circles' container stays where it is while circles go.
    EntityVectorV2* circles = nullptr;
    std::vector<int32_t>* hints = nullptr;
    float oldest = FLT_MAX;
    for (int64_t k = count - 1; k >= 0; --k) {
        Entity& entity = *entities.entityAt(k);
        if (entity.warningCircleId == 0) break;
        if (circles == nullptr) {
            circles = &state.world.container<InfoCircle>(EntityType::InfoCircle);
            const auto value = static_cast<std::size_t>(ToInt(type));
            if (warningCircleHints.size() <= value) warningCircleHints.resize(value + 1);
            hints = &warningCircleHints[value];
            if (hints->size() < static_cast<std::size_t>(count))
                hints->resize(static_cast<std::size_t>(count), -1);
        }
        const InfoCircle* circle =
            FindByHint<InfoCircle>(*circles, entity.warningCircleId, (*hints)[static_cast<std::size_t>(k)]);
        if (circle == nullptr) {
            entity.warningCircleId = 0;
            changed = true;
            continue;
        }
        oldest = std::min(oldest, circle->createdT);
        if (population <= info.maxEntityCount) {
            ClearWarning(state, entity);
            changed = true;
        } else if (state.world.t - circle->createdT > yearDuration) {
            record.removeEntity(&entity, false);
            ClearWarning(state, entity);
            record.info->dynamicInfo.unlockedCount -= 1;
            changed = true;
        }
    }
    // Kinds kept without a container have no animals to walk.
    if (changed || record.hasNoContainer) return;
    const EntityVectorV2& container = state.world.untypedContainer(type);
    if (container.entityByteSize() == 0 || entities.count != container.size()) return;
    quiet.animals = ContainerMark::Of(container);
    if (oldest != FLT_MAX)
        quiet.circles = ContainerMark::Of(state.world.untypedContainer(EntityType::InfoCircle));
    quiet.maxEntityCount = info.maxEntityCount;
    quiet.yearDuration = yearDuration;
    quiet.oldestCircleT = oldest;
    quiet.circleIds.resize(static_cast<std::size_t>(count));
    quiet.noneWarned = true;
    for (int64_t k = 0; k < count; ++k) {
        const uint64_t circle = entities.entityAt(k)->warningCircleId;
        quiet.circleIds[static_cast<std::size_t>(k)] = circle;
        quiet.noneWarned = quiet.noneWarned && circle == 0;
    }
    quiet.kept = true;
}

void WarnAnimals(TreeGameState& state, EntityType type, EntityTypeRecord& record) {
    const auto value = static_cast<std::size_t>(ToInt(type));
    if (quietWarnings.size() <= value) quietWarnings.resize(value + 1);
    QuietWarnings& quiet = quietWarnings[value];
    if (!quiet.stillHolds(state, type, record))
        WalkWarnedAnimals(state, type, record, quiet, EntitiesOf(record));
}

// Out of line: it runs once a year, when spring starts.
[[gnu::noinline]] void WarnPlants(TreeGameState& state, EntityType type, EntityTypeRecord& record) {
    const EntityIterator entities = EntitiesOf(record);
    const int64_t count = entities.count;
    for (int64_t k = count - 1; k >= 0; --k) {
        Entity& entity = *entities.entityAt(k);
        if (entity.warningCircleId != 0) continue;
        const uint64_t id = record.idOfEntity(entity);
        PlacementCheck standing;
        standing.self = &entity;
        PlacementRefusal reason = CheckPlacementRequirements(state, type, entity.position, standing);
        if (!reason.empty())
            entity.warningCircleId =
                AddWarningCircle(state, type, id, "plant_habitat_gone_will_disappear", std::move(reason));
    }
    const float yearDuration = state.parameters.game.yearDuration;
    for (int64_t k = count - 1; k >= 0; --k) {
        Entity& entity = *entities.entityAt(k);
        if (entity.warningCircleId == 0) continue;
        const InfoCircle* circle = FindInfoCircle(state, entity.warningCircleId);
        if (circle == nullptr) {
            entity.warningCircleId = 0;
            continue;
        }
        if (state.world.t - circle->createdT < yearDuration) continue;
        PlacementCheck standing;
        standing.self = &entity;
        if (CheckPlacementRequirements(state, type, entity.position, standing).empty()) {
            ClearWarning(state, entity);
        } else {
            record.removeEntity(&entity, false);
            ClearWarning(state, entity);
            record.info->dynamicInfo.unlockedCount -= 1;
        }
    }
}

// ----- Notices

[[gnu::noinline]] void ShowReproductionNotice(TreeGameState& state, EntityType type, EntityTypeRecord& record,
                                              ReproductionClass kind, uint64_t newest) {
    UserSettings& settings = state.settings;
    const bool shown = kind == ReproductionClass::Animal ? settings.hasShownAnimalReproductionInfo
                       : kind == ReproductionClass::Tree ? settings.hasShownTreeReproductionInfo
                                                         : settings.hasShownPlantReproductionInfo;
    if (shown || state.world.disableTutorial || newest == 0 || record.findEntity(newest) == nullptr) return;
    bool reused = false;
    ForEachPopup(state, [&](InfoPopup& popup) {
        if (!popup.isReproductionInfo) return;
        if (ClassifyForReproduction(popup.targetType, state.entityTypeRecord(popup.targetType)) != kind)
            return;
        reused = true;
        if (popup.targetId == 0) {
            popup.targetType = type;
            popup.targetId = newest;
        }
    });
    if (reused) return;
    const char* key = kind == ReproductionClass::Animal ? "reproduction_info_animal"
                      : kind == ReproductionClass::Tree ? "reproduction_info_tree"
                                                        : "reproduction_info_plant";
    AddInfoPopup(state, type, record.lastEntityId(state), NoticeOffset(type), key).isReproductionInfo = true;
}

// This step's share of a kind's yearly quota, made the kind's way; the newest entity's id (0: none made).
// Out of line: most steps most kinds have no quota left.
[[gnu::noinline]] uint64_t ReproduceThisStep(TreeGameState& state, EntityType type, EntityTypeRecord& record,
                                             ReproductionClass kind) {
    const EntityInfo& info = *record.info;
    DynamicEntityInfo& counts = record.info->dynamicInfo;
    const int32_t done = counts.autoReproductionsTriggeredThisYear;
    const int32_t n = ReproductionsThisStep(counts.reproductionPerYear, done);
    uint64_t newest = 0;
    if (kind == ReproductionClass::Animal) {
        newest = ReproduceAnimals(state, type, record, n);
    } else if (kind == ReproductionClass::Tree || type == T::Dandelion) {
        newest = ReproduceFromSeeds(state, type, record, n);
    } else if (info.requirements.onTree) {
        if (type == T::Lichen || type == T::BracketFungi) newest = ReproduceOnTrees(state, type, record, n);
    } else {
        newest = ReproduceBySpreading(state, type, record, n);
    }
    // A step that made nothing lets the rest of the year's quota lapse.
    if (counts.autoReproductionsTriggeredThisYear == done)
        counts.autoReproductionsTriggeredThisYear = counts.reproductionPerYear;
    return newest;
}

} // namespace

ReproductionClass ClassifyForReproduction(EntityType type, const EntityTypeRecord& record) {
    if (isAnimalType(type)) return ReproductionClass::Animal;
    if (isTreeType(type)) return ReproductionClass::Tree;
    if (record.spawn) return ReproductionClass::SpawningPlant;
    return ReproductionClass::None;
}

int32_t ReproductionsThisStep(int32_t perYear, int32_t doneThisYear) {
    const int32_t share = static_cast<int32_t>(std::ceil(static_cast<double>(perYear) * 0.001));
    return std::max(0, std::min(perYear - doneThisYear, share));
}

void ShowFirstTimeNotices(TreeGameState& state) {
    if (state.world.disableTutorial) return;
    UserSettings& settings = state.settings;
    const NoticeTexts& texts = NoticeTextsOf(state.localization);
    if (!texts.any) return;
    // The shown attribute notices change only by a click on one, never during this pass: whether each
    // is due is asked once.
    const bool treeNoticeDue = texts.tree && settings.shownAttributePopups.count(EntityAttribute::Tree) == 0;
    const bool flowerNoticeDue =
        texts.flower && settings.shownAttributePopups.count(EntityAttribute::Flower) == 0;
    std::vector<EntityTypeRecord>& records = state.entityTypeRecords();
    for (size_t value = 0; value < records.size(); ++value) {
        const EntityType type = static_cast<EntityType>(value);
        EntityTypeRecord& record = records[value];
        if (record.info == nullptr) continue;
        // A notice without a text, or shown already, never shows: the kinds with none (most of them)
        // are passed over before anything else is asked.
        EntityAttribute attribute = EntityAttribute{};
        if (isTreeType(type)) {
            if (treeNoticeDue) attribute = EntityAttribute::Tree;
        } else if (flowerNoticeDue && record.info->hasAttribute(EntityAttribute::Flower)) {
            attribute = EntityAttribute::Flower;
        }
        const bool entityText = texts.ofKind[value] != 0;
        if (attribute == EntityAttribute{} && !entityText) continue;
        if (record.entityCount() == 0) continue;
        // Kinds kept without ids (falling leaves, bark beetles, hovering texts) have no entity a
        // notice could point at.
        if (!record.hasNoContainer && !state.world.untypedContainer(type).usesEntityIds()) continue;
        const bool attributeNoticeDue = attribute != EntityAttribute{};
        auto entityNoticeDue = [&] {
            return entityText && settings.shownEntityPopups.count(type) == 0 && !isToolType(type) &&
                   type != T::Groundwater && type != T::Mycelium;
        };
        if (!attributeNoticeDue && !entityNoticeDue()) continue;

        // The newest entity's id costs a few look-ups: taken at first need, which comes before any
        // notice is added.
        uint64_t newestId = 0;
        bool newestKnown = false;
        auto newest = [&] {
            if (!newestKnown) newestId = record.lastEntityId(state);
            newestKnown = true;
            return newestId;
        };
        if (attributeNoticeDue) {
            bool reused = false;
            ForEachPopup(state, [&](InfoPopup& popup) {
                if (popup.attribute != static_cast<int>(attribute)) return;
                reused = true;
                if (popup.targetId == 0) {
                    popup.targetType = type;
                    popup.targetId = newest();
                }
            });
            if (!reused) {
                AddInfoPopup(state, type, newest(), vec2(0.0f, 40.0f), AttributeNoticeKey(attribute))
                    .attribute = static_cast<int>(attribute);
                settings.shownEntityPopups.insert(type);
            }
        }

        if (!entityNoticeDue()) continue;
        const std::string& entityKey = EntityNoticeKey(type);
        bool reused = false;
        ForEachPopup(state, [&](InfoPopup& popup) {
            if (popup.isReproductionInfo || popup.targetType != type) return;
            reused = true;
            if (popup.targetId == 0) popup.targetId = newest();
        });
        if (!reused) AddInfoPopup(state, type, newest(), NoticeOffset(type), entityKey);
    }
}

// Out of line: the pass over every kind calls it only for the kinds whose turn has something to do.
[[gnu::noinline]] void ReproduceType(TreeGameState& state, EntityType type, EntityTypeRecord& record) {
    if (record.info == nullptr) return;
    EntityInfo& info = *record.info;
    DynamicEntityInfo& counts = info.dynamicInfo;
    const ReproductionClass kind = ClassifyForReproduction(type, record);
    if (state.springStarted) {
        counts.autoAbilitiesTriggeredThisYear = 0;
        counts.autoReproductionsTriggeredThisYear = 0;
    }
    uint64_t newest = 0;
    if (kind != ReproductionClass::None && state.yearPhase >= state.springStart &&
        counts.autoReproductionsTriggeredThisYear < counts.reproductionPerYear)
        newest = ReproduceThisStep(state, type, record, kind);

    if (kind == ReproductionClass::Animal) {
        WarnAnimals(state, type, record);
    } else if (kind == ReproductionClass::SpawningPlant && type != T::Stone && state.springStarted) {
        WarnPlants(state, type, record);
    }
    if (record.processPendingDeletions && !record.hasNoContainer && PendingPassHasWork(state, type))
        record.processPendingDeletions();
    // Only a step that made something has a notice to show.
    if (kind != ReproductionClass::None && newest != 0)
        ShowReproductionNotice(state, type, record, kind, newest);
}

namespace {

// Whether a kind's turn would do nothing before its pending deletions, in a step that is not spring's
// first (which starts the yearly counts afresh and looks at the plants' habitats): the kind has no share
// of its yearly quota to make now (and so no notice to show), and an animal's warnings are as quiet as
// its last walk over them left them. ReproduceType asks the same of the same state in the same order.
// Whether the quotas are due (the year's phase is past spring's start) is the same for every kind.
[[gnu::always_inline]] inline bool TurnIsQuietBeforePending(TreeGameState& state, EntityType type,
                                                            const EntityTypeRecord& record, bool quotasDue) {
    const bool animal = isAnimalType(type);
    if (quotasDue && (animal || isTreeType(type) || record.spawn)) {
        const DynamicEntityInfo& counts = record.info->dynamicInfo;
        if (counts.autoReproductionsTriggeredThisYear < counts.reproductionPerYear) return false;
    }
    if (!animal) return true;
    const auto value = static_cast<std::size_t>(ToInt(type));
    return value < quietWarnings.size() && quietWarnings[value].stillHolds(state, type, record);
}

// Whether nothing has been queued anywhere since a pending pass over every kind left no container with
// work: then no kind but a tree species has a pending pass to make (as PendingPassHasWork knows).
bool NothingQueuedSinceCleanPass(const TreeGameState& state) {
    return detail::lastCleanPendingPass.state == &state &&
           detail::lastCleanPendingPass.queued == PendingWorkQueuedCount();
}

} // namespace

void ReproduceEveryType(TreeGameState& state) {
    std::vector<EntityTypeRecord>& records = state.entityTypeRecords();
    // No turn changes the calendar: spring's first step is one for every kind, and so is the quotas' being
    // due. In spring's first step every kind's turn is taken whole.
    if (state.springStarted) {
        for (size_t value = 0; value < records.size(); ++value)
            if (records[value].info != nullptr)
                ReproduceType(state, static_cast<EntityType>(value), records[value]);
        return;
    }
    const bool quotasDue = state.yearPhase >= state.springStart;
    // Asked again after every turn or pass taken, as either may queue work.
    bool nothingQueued = NothingQueuedSinceCleanPass(state);
    for (size_t value = 0; value < records.size(); ++value) {
        EntityTypeRecord& record = records[value];
        if (record.info == nullptr) continue;
        const auto type = static_cast<EntityType>(value);
        if (!TurnIsQuietBeforePending(state, type, record, quotasDue)) {
            ReproduceType(state, type, record);
            nothingQueued = NothingQueuedSinceCleanPass(state);
        } else if ((!nothingQueued || isTreeType(type)) && record.processPendingDeletions &&
                   !record.hasNoContainer && detail::PendingPassHasWorkInFull(state, type)) {
            // All that the kind's turn would do.
            record.processPendingDeletions();
            nothingQueued = NothingQueuedSinceCleanPass(state);
        }
    }
}

} // namespace Process
