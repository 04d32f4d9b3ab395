#pragma once
// Whether the habitat at a point meets what a kind needs: water depth, burnt ground, altitude, rock,
// soil, neighbours, stones, spacing and trees overhead, checked in that order. The player's placement,
// the automatic reproduction and the habitat warnings all ask this one check; the first unmet need
// becomes the refusal the player reads.
#include "base/MathTypes.h"
#include "model/EntityType.h"

#include <cstdint>
#include <string>

namespace Process {

class Entity;
class Ground;
class Localization;
struct EntityInfo;
struct TreeGameState;

// Why a kind may not stand somewhere: a text key with the one number or name that the text carries.
// An empty key: nothing stands against it.
struct PlacementRefusal {
    enum class Fill : uint8_t { None, Number, Name };
    std::string key;
    Fill fill = Fill::None;
    int32_t number = 0;
    // A text key whose localised text fills the "%s" (a kind's or an attribute's name).
    std::string nameKey;

    bool empty() const { return key.empty(); }
    static PlacementRefusal Plain(std::string key) { return {std::move(key), Fill::None, 0, {}}; }
    static PlacementRefusal WithNumber(std::string key, int32_t number) {
        return {std::move(key), Fill::Number, number, {}};
    }
    static PlacementRefusal WithName(std::string key, std::string nameKey) {
        return {std::move(key), Fill::Name, 0, std::move(nameKey)};
    }
    bool operator==(const PlacementRefusal&) const = default;
};

// The refusal as the player reads it in the current language: the number or name filled in without
// reading the text as a printf format (a translation cannot break it), cut to 63 bytes on a
// character boundary.
std::string RefusalText(const Localization& texts, const PlacementRefusal& refusal);

struct PlacementCheck {
    // Burnt ground, altitude and soil are not asked.
    bool ignoreGroundConditions = false;
    // One of the extra points of a group placement: burnt ground, soil, stones and spacing are not
    // asked.
    bool isSecondaryPoint = false;
    // An entity checked again where it stands does not crowd itself.
    const Entity* self = nullptr;
};

// The water plants: kinds that grow under water and nowhere else.
bool LivesOnlyUnderWater(const EntityInfo& info);
// Kinds that grow only where the soil has been fertilised: a need of the place they stand on.
bool NeedsFertilisedSoil(const EntityInfo& info);
// Whether the soil at x along the ground is of a level the kind grows on (the placement's soil test).
bool SoilSuitsAt(const Ground& ground, const EntityInfo& info, float x);

// Every need in its order while `refusal` is still empty; a refusal the caller wrote beforehand (the
// price it cannot pay) survives every test but the first ("must be on a tree").
void CheckPlacementRequirements(TreeGameState& state, vec2 point, const EntityInfo& info,
                                PlacementRefusal& refusal, const PlacementCheck& check = {});
// Whether x lies strictly inside the span of some tree's crown (the bounds of its stem with every
// branch above it).
bool TreeStemOver(TreeGameState& state, float x);
// The same for a type's own description, starting from no refusal.
PlacementRefusal CheckPlacementRequirements(TreeGameState& state, EntityType type, vec2 point,
                                            const PlacementCheck& check = {});

} // namespace Process
