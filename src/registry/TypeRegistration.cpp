/*
 * Turns the registration table into the lookups the game asks for by layer, statistic or entity
 * type. The list and map views are each built by a lambda that initialises a function-local
 * static, so the first call scans the table and later calls return the same container. The draw
 * and underground views hold pointers into the table, so its rows must keep their addresses while
 * the views are in use. Lookups by type index the table directly, which relies on row n describing
 * value n.
 */
#include "registry/TypeRegistration.h"

#include <algorithm>
#include <array>
#include <map>

namespace Process {

const std::vector<const TypeRegistration*>& RowsDrawnIn(DrawLayer layer) {
    static const auto layers = [] {
        struct Entry {
            const TypeRegistration* row;
            int16_t order;
        };
        std::array<std::vector<Entry>, kDrawLayerCount> entries;
        for (const TypeRegistration& row : RegistrationTable()) {
            for (int i = 0; i < row.drawPartCount; ++i) {
                const DrawPart& part = row.drawParts[static_cast<std::size_t>(i)];
                if (part.layer == DrawLayer::None) continue;
                auto& list = entries[static_cast<int>(part.layer)];
                // Looks at the entries already in this layer, so the first row with a hook sets
                // the order for all rows sharing it: if orders 5 and 2 share a hook and 5 comes
                // first in the table, the layer lists that row at 5. Rows without a hook are never
                // merged.
                const bool hookDrawn =
                    row.drawHook != nullptr && std::any_of(list.begin(), list.end(), [&](const Entry& e) {
                        return e.row->drawHook == row.drawHook;
                    });
                if (!hookDrawn) list.push_back({&row, part.order});
            }
        }
        // The table is in value order, so a stable sort leaves ties by value.
        std::array<std::vector<const TypeRegistration*>, kDrawLayerCount> rows;
        for (int layer = 0; layer < kDrawLayerCount; ++layer) {
            auto& list = entries[static_cast<std::size_t>(layer)];
            std::stable_sort(list.begin(), list.end(),
                             [](const Entry& a, const Entry& b) { return a.order < b.order; });
            for (const Entry& e : list)
                rows[static_cast<std::size_t>(layer)].push_back(e.row);
        }
        return rows;
    }();
    return layers[static_cast<int>(layer)];
}

const std::vector<EntityType>& HitTestOrder() {
    static const auto order = [] {
        std::vector<const TypeRegistration*> rows;
        for (const TypeRegistration& row : RegistrationTable()) {
            if (row.hitPriority > 0) rows.push_back(&row);
        }
        // Equal priorities keep their table order: priorities 3, 7, 3 at values 0, 1, 2 give the
        // order 1, 0, 2.
        std::stable_sort(rows.begin(), rows.end(), [](const TypeRegistration* a, const TypeRegistration* b) {
            return a->hitPriority > b->hitPriority;
        });
        std::vector<EntityType> types;
        types.reserve(rows.size());
        for (const TypeRegistration* row : rows)
            types.push_back(row->type);
        return types;
    }();
    return order;
}

HabitatCount HabitatCountOf(EntityType type) {
    const auto& table = RegistrationTable();
    const int index = ToInt(type);
    if (index < 0 || index >= static_cast<int>(table.size())) return HabitatCount::Unlocked;
    return table[static_cast<std::size_t>(index)].habitatCount;
}

namespace {
// Checks the range before indexing, so a negative or too large value gives null and each caller
// supplies its own answer for it.
const TypeRegistration* RowOf(EntityType type) {
    const auto& table = RegistrationTable();
    const int index = ToInt(type);
    if (index < 0 || index >= static_cast<int>(table.size())) return nullptr;
    return &table[static_cast<std::size_t>(index)];
}
} // namespace

BranchClickHook BranchClickHookOf(EntityType type) {
    const TypeRegistration* row = RowOf(type);
    return row != nullptr ? row->branchClick : nullptr;
}

TerrainEditHook TerrainEditHookOf(EntityType type) {
    const TypeRegistration* row = RowOf(type);
    return row != nullptr ? row->terrainEdit : nullptr;
}

bool ErasedWhereHit(EntityType type) {
    const TypeRegistration* row = RowOf(type);
    return row != nullptr && row->erasedWhereHit;
}

bool IsAnimalOrPlantClick(EntityType type) {
    const TypeRegistration* row = RowOf(type);
    // The null test cannot be folded into the negated flag: a value outside the table has no flag
    // at all, yet must not count as an animal or plant.
    return row != nullptr && !row->notAnimalOrPlant;
}

EntityType KindReproducingIn(StatisticType statistic) {
    static const auto kinds = [] {
        std::map<StatisticType, EntityType> map;
        for (const TypeRegistration& row : RegistrationTable()) {
            // emplace keeps the first row for a statistic, so the lowest value wins if two rows
            // name the same one. None stays out of the map, so asking for it gives
            // EntityType::None.
            if (row.reproductionStatistic != StatisticType::None)
                map.emplace(row.reproductionStatistic, row.type);
        }
        return map;
    }();
    const auto it = kinds.find(statistic);
    return it != kinds.end() ? it->second : EntityType::None;
}

const std::vector<const TypeRegistration*>& RowsWorkingUnderground() {
    static const auto rows = [] {
        std::vector<const TypeRegistration*> list;
        for (const TypeRegistration& row : RegistrationTable()) {
            if (row.worksUnderground != nullptr) list.push_back(&row);
        }
        return list;
    }();
    return rows;
}

const std::vector<AfterLoadHook>& AfterLoadHooks() {
    static const auto hooks = [] {
        std::vector<AfterLoadHook> list;
        for (const TypeRegistration& row : RegistrationTable()) {
            // Searching the hooks kept so far preserves the order of first appearance, which a
            // sorted set of pointers would lose.
            if (row.afterLoad != nullptr && std::find(list.begin(), list.end(), row.afterLoad) == list.end())
                list.push_back(row.afterLoad);
        }
        return list;
    }();
    return hooks;
}

} // namespace Process
