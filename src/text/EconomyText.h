#pragma once
// The texts of the world's messages (notices, warnings, balance-point texts), looked up by key in the
// nine-language table "localization_economy.tsv". A lookup falls back to English, then to the key
// itself, so a missing text never leaves a blank. The names follow the game's text table so the
// calls can later be pointed at it unchanged.
#include <string>

namespace Process {

// The key's text in the current language, else in English, else the key (the very pointer passed).
const char* LocalizationText(const char* key);
// Whether the key has a text in the current language or in English.
bool LocalizationHasText(const char* key);
// 0 English … 8 Portuguese; other values are ignored.
void SetLocalizationLanguage(int language);
int LocalizationLanguage();
// Replaces the texts with those of a table file; a missing or malformed file leaves the rows read
// before the fault (none for a bad header). Called on first use with the asset folder's table.
void LoadLocalizationTexts(const std::string& path);

} // namespace Process
