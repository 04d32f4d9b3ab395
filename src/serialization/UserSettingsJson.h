#pragma once
// The names under which the settings file stores its enumerations. A value outside a table is written
// as "Unknown"; a name outside a table reads as 0 (no evolution, QualityLow, English, an entity link).
// The returned texts are constant and live as long as the program.
#include "UserSettings.h"
#include "model/Evolution.h"
#include "text/Language.h"
#include "text/LinkType.h"

#include <string_view>

namespace Process {

const char* EvolutionToString(Evolution evolution);
Evolution EvolutionFromString(std::string_view name);

const char* RenderQualityToString(RenderQuality quality);
RenderQuality RenderQualityFromString(std::string_view name);

const char* LanguageToString(Language language);
Language LanguageFromString(std::string_view name);

const char* LinkTypeToString(LinkType type);
LinkType LinkTypeFromString(std::string_view name);

} // namespace Process
