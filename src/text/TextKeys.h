#pragma once
// Text keys composed from the name of a statistic, for the places that name one to the player: a
// habitat need, a level goal, the warning over an animal whose habitat is gone. Every key composed here
// has a text in all nine languages (the key check of the tests asks for each).
#include "model/EntityType.h"
#include "serialization/EntityNames.h"

#include <string>

namespace Process {

// "statistics_<Name>_singular" for a count of one, "statistics_<Name>_plural" for more.
inline std::string StatisticNameKey(StatisticType statistic, bool plural) {
    return std::string("statistics_") + StatisticTypeToString(statistic) + (plural ? "_plural" : "_singular");
}

} // namespace Process
