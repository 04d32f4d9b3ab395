/*
 * Turns the user settings and the progress in each level into JSON objects and back. Both
 * directions run over the same member lists: VisitSettingsMembers and VisitProgressMembers hand
 * each key and member to a visitor, and the member's type picks the overload of Writer or Reader
 * that handles it. Enumerations travel as names, through EnumNames and, for some of them, the
 * tables kept here. Levels nest: the overload for the level map calls LevelProgress, which starts
 * a visitor of its own. Writing allocates from the caller's allocator; reading lays the file over
 * what the members already hold.
 */
#include "serialization/UserSettingsJson.h"

#include "serialization/EntityNames.h"
#include "serialization/NameTable.h"

#include <algorithm>
#include <vector>

namespace Process {

namespace {

// ---------------------------------------------------------------------------------------------------
// Name tables

const NameTable<25>& EvolutionTable() {
    // The position of a name is the number of its enumerator: "Unknown" is 0, "CutBranch" 2,
    // "CreateBranch" 3. A name added in the middle must go into the enumeration at the same place,
    // or every later value is saved under its neighbour's name. Files hold these texts, so a
    // renamed entry is no longer found when an older file is read.
    static const NameTable<25> table({
        "Unknown",
        "Eraser",
        "CutBranch",
        "CreateBranch",
        "MoreBPPerClick",
        "MoreBPPerClickLevel2",
        "MorePoop",
        "MorePoopLevel2",
        "MorePointsFromNectar",
        "MoreStartingPoints",
        "MoreStartingPointsLevel2",
        "MorePointsFromEggs",
        "CheaperReproduction",
        "CheaperReproductionLevel2",
        "MoreBeesAndAntsPerClick",
        "CheaperExpandForest",
        "CheaperExpandForestLevel2",
        "CheaperAutoBehaviors",
        "CheaperAutoBehaviorsLevel2",
        "AutoClicker",
        "AutoClickerLevel2",
        "MorePointsFromHunting",
        "CheaperPlants",
        "CheaperAnimals",
        "Count",
    });
    return table;
}

// The end marker has an entry too: "QualityCount" is 3, the number of qualities before it.
const NameTable<4>& RenderQualityTable() {
    static const NameTable<4> table({"QualityLow", "QualityMedium", "QualityHigh", "QualityCount"});
    return table;
}

// The order must follow Language, since a language is looked up by its number: 0 is "English" and
// 8 "Portuguese".
const NameTable<10>& LanguageTable() {
    static const NameTable<10> table({"English", "ChineseSimplified", "Swedish", "Japanese", "French",
                                      "German", "Russian", "Spanish", "Portuguese", "Count"});
    return table;
}

// Serves LinkTypeToString and LinkTypeFromString alone; there is no EnumNames entry for link
// types, so the member lists below cannot hold one.
const NameTable<2>& LinkTypeTable() {
    static const NameTable<2> table({"Entity", "Attribute"});
    return table;
}

// The enumerations that travel by name, for the generic set and map code below.
template <class E> struct EnumNames;
// The general template has no body, so listing a member of an enumeration that lacks a
// specialization stops the build. A new enumeration in the settings needs its pair of functions
// here first.
template <> struct EnumNames<Evolution> {
    static const char* to(Evolution v) { return EvolutionToString(v); }
    static Evolution from(std::string_view n) { return EvolutionFromString(n); }
};
template <> struct EnumNames<EntityType> {
    static const char* to(EntityType v) { return EntityTypeToString(v); }
    static EntityType from(std::string_view n) { return EntityTypeFromString(n); }
};
template <> struct EnumNames<EntityAttribute> {
    static const char* to(EntityAttribute v) { return EntityAttributeToString(v); }
    static EntityAttribute from(std::string_view n) { return EntityAttributeFromString(n); }
};
template <> struct EnumNames<StatisticType> {
    static const char* to(StatisticType v) { return StatisticTypeToString(v); }
    static StatisticType from(std::string_view n) { return StatisticTypeFromString(n); }
};
template <> struct EnumNames<RenderQuality> {
    static const char* to(RenderQuality v) { return RenderQualityToString(v); }
    static RenderQuality from(std::string_view n) { return RenderQualityFromString(n); }
};
template <> struct EnumNames<Language> {
    static const char* to(Language v) { return LanguageToString(v); }
    static Language from(std::string_view n) { return LanguageFromString(n); }
};

// The view points into the value's own characters, so it is good only while that value lives
// unchanged. The value must be a string, which the callers check first. Taking the stored length
// keeps a text with a zero character in it whole.
std::string_view TextOf(const JsonValue& value) {
    return {value.GetString(), value.GetStringLength()};
}

// ---------------------------------------------------------------------------------------------------
// The members in file order, listed once for the writer and the reader.

template <class Settings, class Visitor> void VisitSettingsMembers(Settings& s, Visitor& v) {
    // For writing, `s` is const and `v` a Writer; for reading, `s` is mutable and `v` a Reader.
    // The order of these lines sets the order of keys in the file, while the reader looks each one
    // up by name. Renaming a key therefore makes older files lose that setting, whereas moving a
    // line does not.
    v("disableTutorial", s.disableTutorial);
    v("hasShownAnimalReproductionInfo", s.hasShownAnimalReproductionInfo);
    v("hasShownTreeReproductionInfo", s.hasShownTreeReproductionInfo);
    v("hasShownPlantReproductionInfo", s.hasShownPlantReproductionInfo);
    v("hasShownHuntingInfo", s.hasShownHuntingInfo);
    v("hasShownGroundwaterInfo", s.hasShownGroundwaterInfo);
    v("hasShownAutoReproductionArrow", s.hasShownAutoReproductionArrow);
    v("hasShownCampaignCompleteInfo", s.hasShownCampaignCompleteInfo);
    v("hasShownEvolutionInfo", s.hasShownEvolutionInfo);
    v("hasShownBalancePointsInfo", s.hasShownBalancePointsInfo);
    v("hasShownPlantsAndAnimalsMenuInfo", s.hasShownPlantsAndAnimalsMenuInfo);
    v("hasShownToolsMenuInfo", s.hasShownToolsMenuInfo);
    v("hasShownMyceliumNetworkInfo", s.hasShownMyceliumNetworkInfo);
    v("hasPlacedPlant", s.hasPlacedPlant);
    v("hasMovedCamera", s.hasMovedCamera);
    v("hasZoomedCamera", s.hasZoomedCamera);
    v("soundVolume", s.soundVolume);
    v("musicVolume", s.musicVolume);
    v("currentSongIndex", s.currentSongIndex);
    v("fullScreen", s.fullScreen);
    v("hasShownDragOnMapInfo", s.hasShownDragOnMapInfo);
    v("hasShownDragOnWaterInfo", s.hasShownDragOnWaterInfo);
    v("hasShownDragOnGroundInfo", s.hasShownDragOnGroundInfo);
    // Goes into the file as a name such as "QualityHigh", so the file does not depend on the
    // enumerator's number.
    v("renderQuality", s.renderQuality);
    v("hasShownDeadTreeInfo", s.hasShownDeadTreeInfo);
    v("hasShownSmallDeadTreeInfo", s.hasShownSmallDeadTreeInfo);
    v("hasShownAspenSproutInfo", s.hasShownAspenSproutInfo);
    v("hasShownMoveAnimalToNewAreaInfo", s.hasShownMoveAnimalToNewAreaInfo);
    v("lastOpenedBuild", s.lastOpenedBuild);
    v("hasUsedBarkBeetleSwarm", s.hasUsedBarkBeetleSwarm);
    v("levelsCompletedWithoutExpanding", s.levelsCompletedWithoutExpanding);
    v("levelsCompletedInLessThan10Years", s.levelsCompletedInLessThan10Years);
    v("uiScale", s.uiScale);
    v("chosenLanguage", s.chosenLanguage);
    v("autoSaveIntervalInMinutes", s.autoSaveIntervalInMinutes);
    v("disableBPAndWarningPopups", s.disableBPAndWarningPopups);
    v("evolutions", s.evolutions);
    v("shownAttributePopups", s.shownAttributePopups);
    v("shownEntityPopups", s.shownEntityPopups);
    // Each level becomes an object of its own, filled by VisitProgressMembers.
    v("levelProgress", s.levelProgress);
}

// These keys stand inside one level's object, so they cannot clash with the settings' keys.
template <class Progress, class Visitor> void VisitProgressMembers(Progress& p, Visitor& v) {
    v("completed", p.completed);
    v("species", p.species);
    v("attributes", p.attributes);
    v("statistics", p.statistics);
}

// ---------------------------------------------------------------------------------------------------
// Writing. Collections are written in sorted order so the file stays the same from run to run.

struct Writer {
    // Both are references, so a Writer must not outlive the call that made it. The allocator has
    // to be the one of the document that will take the finished object in, because arrays and
    // copied texts are placed there.
    JsonValue& object;
    JsonAllocator& allocator;

    // The scalar overloads are told apart by the member's type. A double would convert equally
    // well to bool, float or int32_t, so such a member does not compile until it gets an overload.
    void operator()(const char* key, bool value) { AddBoolMember(object, key, value, allocator); }
    void operator()(const char* key, float value) { AddFloatMember(object, key, value, allocator); }
    void operator()(const char* key, int32_t value) { AddIntMember(object, key, value, allocator); }
    void operator()(const char* key, const std::string& value) {
        AddStringMember(object, key, value, allocator);
    }

    template <class E>
    requires std::is_enum_v<E>
    void operator()(const char* key, E value) {
        // StringRef keeps only the pointer, so the name must outlive the document; names from the
        // constant tables do.
        AddMember(object, key, JsonValue(rapidjson::StringRef(EnumNames<E>::to(value))), allocator);
    }

    void operator()(const char* key, const std::unordered_set<std::string>& texts) {
        // An empty set gets no key at all. Since the reader leaves a member alone when its key is
        // absent, emptiness comes back only into an object whose set is empty to begin with.
        if (texts.empty()) return;
        // Views suffice for sorting because the set is not touched until the array is built. The
        // order is by character, so "level10" comes before "level2".
        std::vector<std::string_view> sorted(texts.begin(), texts.end());
        std::sort(sorted.begin(), sorted.end());
        JsonValue array(rapidjson::kArrayType);
        // Passing the allocator makes the value copy the characters; the document stays valid when
        // the set changes later.
        for (std::string_view text : sorted)
            array.PushBack(JsonValue(text.data(), static_cast<rapidjson::SizeType>(text.size()), allocator),
                           allocator);
        AddMember(object, key, std::move(array), allocator);
    }

    template <class E> void operator()(const char* key, const std::unordered_set<E>& values) {
        if (values.empty()) return;
        std::vector<E> sorted(values.begin(), values.end());
        // Sorts by enumerator number, not by name: CutBranch (2) goes before CreateBranch (3),
        // although the alphabet would have them the other way round.
        std::sort(sorted.begin(), sorted.end());
        JsonValue array(rapidjson::kArrayType);
        for (E value : sorted)
            array.PushBack(rapidjson::StringRef(EnumNames<E>::to(value)), allocator);
        AddMember(object, key, std::move(array), allocator);
    }

    // Counts become a list of pairs, not an object: CutBranch counted 4 times gives
    // [["CutBranch",4]].
    template <class E> void operator()(const char* key, const std::unordered_map<E, int32_t>& counts) {
        if (counts.empty()) return;
        std::vector<std::pair<E, int32_t>> sorted(counts.begin(), counts.end());
        // Pairs compare by key first, and keys in a map are unique, so the count never decides the
        // order.
        std::sort(sorted.begin(), sorted.end());
        JsonValue array(rapidjson::kArrayType);
        for (const auto& [name, count] : sorted) {
            JsonValue pair(rapidjson::kArrayType);
            pair.PushBack(rapidjson::StringRef(EnumNames<E>::to(name)), allocator);
            pair.PushBack(count, allocator);
            // PushBack moves the pair's content out and leaves it null, which is why each round
            // builds a new one.
            array.PushBack(pair, allocator);
        }
        AddMember(object, key, std::move(array), allocator);
    }

    void operator()(const char* key, const std::unordered_map<std::string, LevelProgress>& levels) {
        if (levels.empty()) return;
        // Pointers spare a copy of every level's collections. They hold as long as the map is not
        // changed, and nothing here changes it.
        std::vector<const std::pair<const std::string, LevelProgress>*> sorted;
        for (const auto& entry : levels)
            sorted.push_back(&entry);
        // Without this comparison the pointers would be sorted by address, and the order could
        // differ between runs.
        std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->first < b->first; });
        JsonValue array(rapidjson::kArrayType);
        for (const auto* entry : sorted) {
            JsonValue pair(rapidjson::kArrayType);
            pair.PushBack(JsonValue(entry->first.c_str(),
                                    static_cast<rapidjson::SizeType>(entry->first.size()), allocator),
                          allocator);
            // The nested object must come from the same allocator as the array that takes it in,
            // since the array holds its memory without copying it.
            pair.PushBack(entry->second.JSONRepresentation(allocator), allocator);
            array.PushBack(pair, allocator);
        }
        AddMember(object, key, std::move(array), allocator);
    }
};

// ---------------------------------------------------------------------------------------------------
// Reading. A key that is absent, or holds a value of another kind, leaves the member as it was; an
// element of a collection that has the wrong shape is passed over.

struct Reader {
    const JsonValue& object;

    // Members are bound by reference, so a type must match an overload exactly; nothing is
    // converted on the way in.
    void operator()(std::string_view key, bool& value) { ReadBool(object, key, value); }
    void operator()(std::string_view key, float& value) { ReadFloat(object, key, value); }
    void operator()(std::string_view key, int32_t& value) { ReadInt(object, key, value); }
    void operator()(std::string_view key, std::string& value) { ReadString(object, key, value); }

    template <class E>
    requires std::is_enum_v<E>
    void operator()(std::string_view key, E& value) {
        const JsonValue* member = FindMember(object, key);
        // A string that is not in the table still sets the member: "Ultra" as render quality gives
        // QualityLow. A number or null in its place leaves the former value.
        if (member && member->IsString()) value = EnumNames<E>::from(TextOf(*member));
    }

    void operator()(std::string_view key, std::unordered_set<std::string>& texts) {
        const JsonValue* array = FindMember(object, key);
        if (!array || !array->IsArray()) return;
        // Texts are added to those already held, and nothing is cleared. The reserve is an upper
        // bound: 2 held and 3 in the file make room for 5, though duplicates among them collapse.
        texts.reserve(texts.size() + array->Size());
        for (const JsonValue& element : array->GetArray())
            if (element.IsString()) texts.emplace(TextOf(element));
    }

    template <class E> void operator()(std::string_view key, std::unordered_set<E>& values) {
        const JsonValue* array = FindMember(object, key);
        if (!array || !array->IsArray()) return;
        values.reserve(values.size() + array->Size());
        // Names missing from a table share the value 0, so several of them add a single entry to
        // the set.
        for (const JsonValue& element : array->GetArray())
            if (element.IsString()) values.insert(EnumNames<E>::from(TextOf(element)));
    }

    // The pairs [key, value] of a pair list that have that shape.
    template <class Use> static void ForEachPair(const JsonValue* array, Use&& use) {
        if (!array || !array->IsArray()) return;
        // The size is tested before the elements are indexed, as RapidJSON requires an index
        // within the array. ["CutBranch",4] is passed on, while ["CutBranch"] and [4,"CutBranch"]
        // are skipped. The kind of the second element is left for `use` to check.
        for (const JsonValue& pair : array->GetArray())
            if (pair.IsArray() && pair.Size() == 2 && pair[0].IsString()) use(TextOf(pair[0]), pair[1]);
    }

    template <class E> void operator()(std::string_view key, std::unordered_map<E, int32_t>& counts) {
        ForEachPair(FindMember(object, key), [&](std::string_view name, const JsonValue& count) {
            // The entry is made only once the number has been accepted, so a bad count adds no
            // key. A repeated name overwrites: [["CutBranch",2],["CutBranch",5]] leaves 5.
            if (int32_t value = 0; NumberAsInt(count, value)) counts[EnumNames<E>::from(name)] = value;
        });
    }

    void operator()(std::string_view key, std::unordered_map<std::string, LevelProgress>& levels) {
        ForEachPair(FindMember(object, key), [&](std::string_view level, const JsonValue& progress) {
            // Indexing creates the level if it is new, hence the check for an object first. A
            // level already present is read over, so its sets gain entries instead of being
            // replaced.
            if (progress.IsObject()) levels[std::string(level)].setupFromJSON(progress);
        });
    }
};

} // namespace

// ---------------------------------------------------------------------------------------------------

const char* EvolutionToString(Evolution evolution) {
    return EvolutionTable().name(static_cast<int32_t>(evolution));
}
Evolution EvolutionFromString(std::string_view name) {
    // The table yields the enumerator's number, so the cast completes the conversion: "Eraser"
    // gives 1.
    return static_cast<Evolution>(EvolutionTable().value(name));
}

const char* RenderQualityToString(RenderQuality quality) {
    return RenderQualityTable().name(static_cast<int32_t>(quality));
}
RenderQuality RenderQualityFromString(std::string_view name) {
    return static_cast<RenderQuality>(RenderQualityTable().value(name));
}

const char* LanguageToString(Language language) {
    return LanguageTable().name(static_cast<int32_t>(language));
}
Language LanguageFromString(std::string_view name) {
    return static_cast<Language>(LanguageTable().value(name));
}

const char* LinkTypeToString(LinkType type) {
    return LinkTypeTable().name(static_cast<int32_t>(type));
}
LinkType LinkTypeFromString(std::string_view name) {
    return static_cast<LinkType>(LinkTypeTable().value(name));
}

// The returned object lives in `allocator`'s memory and must not be used after that allocator is
// gone.
JsonValue LevelProgress::JSONRepresentation(JsonAllocator& allocator) const {
    JsonValue object(rapidjson::kObjectType);
    Writer writer{object, allocator};
    VisitProgressMembers(*this, writer);
    return object;
}

// The level reader calls this with objects only. Keys that are absent keep what the level already
// had.
void LevelProgress::setupFromJSON(const JsonValue& value) {
    Reader reader{value};
    VisitProgressMembers(*this, reader);
}

JsonValue UserSettings::JSONRepresentation(JsonAllocator& allocator) const {
    JsonValue object(rapidjson::kObjectType);
    Writer writer{object, allocator};
    VisitSettingsMembers(*this, writer);
    return object;
}

// Defaults must be in place before this call, because a setting the file does not name is not
// reset.
void UserSettings::setupFromJSON(const JsonValue& value) {
    Reader reader{value};
    VisitSettingsMembers(*this, reader);
}

} // namespace Process
