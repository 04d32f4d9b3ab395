#pragma once
// The names under which the entity enumerations travel in files. A value outside its table is written
// as "Unknown"; a name outside its table reads as 0. Names compare byte for byte, case-sensitively.
// The returned texts are constant and live as long as the program, so documents may hold them by
// reference.
#include "model/Activity.h"
#include "model/EntityType.h"

#include <string_view>

namespace Process {

const char* EntityTypeToString(EntityType type);
EntityType EntityTypeFromString(std::string_view name);

const char* ActivityToString(Activity activity);
Activity ActivityFromString(std::string_view name);

const char* EntityAttributeToString(EntityAttribute attribute);
EntityAttribute EntityAttributeFromString(std::string_view name);

const char* StatisticTypeToString(StatisticType statistic);
StatisticType StatisticTypeFromString(std::string_view name);

const char* SoilNutrientLevelToString(SoilNutrientLevel level);
SoilNutrientLevel SoilNutrientLevelFromString(std::string_view name);

} // namespace Process
