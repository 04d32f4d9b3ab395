#pragma once
// One row of the registration table: everything a world's set-up decides for one EntityType value.
// The table itself (RegisterEntityTypes.cpp) has one row per value, in value order.
#include "model/EntityType.h"
#include "base/MathTypes.h"

#include <vector>

namespace Process {

struct EntityInfo;
struct TreeGameState;
class GameWorld;
struct TypeRegistration;

// What makes the value's record: its class's builder, or the do-nothing builder.
enum class RecordKind : uint8_t { Class, Default };
// How the value's container is bound: not at all, to a class with its save hooks, or by size alone
// (such a container is never saved).
enum class Storage : uint8_t { Unbound, Bound, SizeOnly };
// The second registration pass runs right after the first, on the same world.
enum class Pass : uint8_t { First, Second };

using InfoSource = EntityInfo* (*)(TreeGameState&, EntityType);
using SpawnPointer = bool (*)(TreeGameState&, bool, const vec2&, float);

struct RegistrationContext {
    TreeGameState& state;
    GameWorld& world;
};
// Binds the row's container to its class and builds the class record; an instance of a template over
// the class (registry/BindClass.h). Null while the kind's class is not built yet.
using ClassBinder = void (*)(RegistrationContext&, const TypeRegistration&);

struct TypeRegistration {
    EntityType type = EntityType{0};
    RecordKind record = RecordKind::Default;
    Storage storage = Storage::Unbound;
    bool idsOff = false;
    // The ground and the water-body preview: every new world starts with one of each.
    bool startsWithOne = false;
    Pass pass = Pass::First;
    // Null: the builder's own default description.
    InfoSource info = nullptr;
    // Null: the type has no spawn operation.
    SpawnPointer spawn = nullptr;
    ClassBinder bind = nullptr;

    constexpr TypeRegistration sizeOnly() const {
        TypeRegistration row = *this;
        row.storage = Storage::SizeOnly;
        return row;
    }
    constexpr TypeRegistration withoutIds() const {
        TypeRegistration row = *this;
        row.idsOff = true;
        return row;
    }
    constexpr TypeRegistration withOneAtStart() const {
        TypeRegistration row = *this;
        row.startsWithOne = true;
        return row;
    }
    constexpr TypeRegistration inSecondPass() const {
        TypeRegistration row = *this;
        row.pass = Pass::Second;
        return row;
    }
    // The row wants a class that is not bound yet.
    constexpr bool awaitsClass() const {
        return bind == nullptr && (record == RecordKind::Class || storage != Storage::Unbound);
    }
};

// The table, one row per value 0 … 133 in value order.
const std::vector<TypeRegistration>& RegistrationTable();

// The values whose class is not bound yet: they keep a do-nothing record (carrying their own
// description where they have one) and an unbound container until their class is registered.
std::vector<EntityType> UnboundEntityTypes();

} // namespace Process
