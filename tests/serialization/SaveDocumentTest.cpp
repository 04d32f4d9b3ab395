/*
 * Saves and loads JSON documents through real files and checks the bytes on disk, the values read
 * back and the error texts. The path's ending picks the form when saving, a zip archive or plain
 * text, while loading also looks at the content. Errors come back as text, with empty meaning no
 * error, and a failed load must leave the caller's document untouched. Archives are also opened
 * with libzip directly, so that the reader under test isn't the only judge of the writer. Damaged
 * input is made by cutting or flipping the bytes of good archives or by building odd ones with
 * libzip.
 */
#include "serialization/SaveDocument.h"

#include "TempFolder.h"

#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <vector>

namespace Process {
namespace {

using namespace Testing;
namespace fs = std::filesystem;

// A parse error is only recorded, since a function that returns a value can't use ASSERT; the
// caller then goes on with whatever document resulted.
rapidjson::Document Parsed(const char* json) {
    rapidjson::Document document;
    document.Parse(json);
    EXPECT_FALSE(document.HasParseError()) << json;
    return document;
}

// A document shaped like a small saved world: nested objects and arrays, floats that are no short
// decimals, the largest 64-bit id, text beyond ASCII.
rapidjson::Document SampleWorld() {
    rapidjson::Document document(rapidjson::kObjectType);
    auto& allocator = document.GetAllocator();
    rapidjson::Value world(rapidjson::kObjectType);
    // Passing the allocator makes the value own a copy of the text. The escaped bytes are UTF-8
    // sequences of two and three bytes.
    world.AddMember("name", rapidjson::Value("Mossy Hollow \xc3\xa5\xe2\x9c\xbf", allocator), allocator);
    // Needs all 64 bits, so it would come back changed if it were read as a double.
    world.AddMember("seed", rapidjson::Value(std::numeric_limits<uint64_t>::max()), allocator);
    // A float widened to double, as opposed to "precise" below, which is a double no float can
    // hold. Both are written as 0.1, which is why SameAsRead has to treat them differently.
    world.AddMember("t", static_cast<double>(0.1f), allocator);
    world.AddMember("tiny", static_cast<double>(1e-6f), allocator);
    world.AddMember("smallest", static_cast<double>(FLT_TRUE_MIN), allocator);
    world.AddMember("largest", static_cast<double>(FLT_MAX), allocator);
    world.AddMember("negativeZero", -0.0, allocator);
    world.AddMember("precise", 0.1, allocator);
    world.AddMember("count", -7, allocator);
    world.AddMember("paused", true, allocator);
    world.AddMember("nothing", rapidjson::Value(), allocator);
    rapidjson::Value points(rapidjson::kArrayType);
    for (float x : {0.5f, -2.0f, 3.14159274f, 12345.678f})
        points.PushBack(static_cast<double>(x), allocator);
    // AddMember moves the value, so `points` is null afterwards and can't be used again; the same
    // goes for `world` below.
    world.AddMember("points", points, allocator);
    document.AddMember("world", world, allocator);
    return document;
}

// Equal as the game reads them back: floats compare as floats, everything else exactly.
::testing::AssertionResult SameAsRead(const rapidjson::Value& expected, const rapidjson::Value& actual,
                                      const std::string& where = "root") {
    // `where` grows with each level, as in root.world.points[2], so a failure names the exact
    // value.
    if (expected.IsDouble() && actual.IsNumber()) {
        double e = expected.GetDouble();
        // A double that survives the trip through float is taken to be a saved float and compared
        // as one. 0.1f widened is 0.100000001490116..., but its text 0.1 reads back as the double
        // 0.1; the two are equal only after narrowing. Other doubles must match exactly.
        bool same = static_cast<double>(static_cast<float>(e)) == e
                        ? static_cast<float>(actual.GetDouble()) == static_cast<float>(e)
                        : actual.GetDouble() == e;
        // -0.0 equals 0.0 in a comparison, so the sign is checked on its own.
        if (same && std::signbit(e) == std::signbit(actual.GetDouble())) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << where << ": " << e << " read back as " << actual.GetDouble();
    }
    // Equal member counts, together with the lookup of each expected key, leave no room for extra
    // members; their order isn't compared.
    if (expected.IsObject() && actual.IsObject() && expected.MemberCount() == actual.MemberCount()) {
        for (auto& member : expected.GetObject()) {
            std::string key = member.name.GetString();
            if (!actual.HasMember(key)) return ::testing::AssertionFailure() << where << ": no " << key;
            if (auto result = SameAsRead(member.value, actual[key], where + "." + key); !result)
                return result;
        }
        return ::testing::AssertionSuccess();
    }
    if (expected.IsArray() && actual.IsArray() && expected.Size() == actual.Size()) {
        for (rapidjson::SizeType i = 0; i < expected.Size(); ++i)
            if (auto result = SameAsRead(expected[i], actual[i], where + "[" + std::to_string(i) + "]");
                !result)
                return result;
        return ::testing::AssertionSuccess();
    }
    // Reached by texts, whole numbers, booleans and nulls, and also by values whose kinds or sizes
    // differ, which compare as unequal.
    if (expected == actual) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << where << " differs";
}

// Gives the text the writer makes without touching the disk.
std::string CompactText(const rapidjson::Value& value) {
    std::string text, error;
    EXPECT_TRUE(WriteCompactJson(value, text, error)) << error;
    return text;
}

class SaveDocumentRoundTrip : public ::testing::TestWithParam<const char*> {};

// The parameter is the file ending, so the same document goes through both forms. The "saves"
// folder doesn't exist beforehand; saving has to create it.
TEST_P(SaveDocumentRoundTrip, ADocumentReadsBackAsWritten) {
    TempFolder folder;
    const std::string path = folder / (std::string("saves/forest") + GetParam());
    rapidjson::Document written = SampleWorld();
    ASSERT_EQ(SaveDocumentToFile(path, written), "");

    rapidjson::Document read;
    ASSERT_EQ(LoadDocumentFromFile(path, read), "");
    EXPECT_TRUE(SameAsRead(written, read));
    EXPECT_EQ(read["world"]["seed"].GetUint64(), std::numeric_limits<uint64_t>::max());
    EXPECT_STREQ(read["world"]["name"].GetString(), "Mossy Hollow \xc3\xa5\xe2\x9c\xbf");

    // Saving what was read gives the same bytes of JSON again.
    EXPECT_EQ(CompactText(read), CompactText(written));
}

// Skips the dot of ".zip" and ".json", because a test name may not contain one.
INSTANTIATE_TEST_SUITE_P(ZipAndPlain, SaveDocumentRoundTrip, ::testing::Values(".zip", ".json"),
                         [](const auto& info) { return std::string(info.param + 1); });

TEST(SaveDocument, AnArchiveHoldsOneEntryWithTheCompactTextAndAPlainFileTheTextAlone) {
    TempFolder folder;
    rapidjson::Document document = Parsed(R"({"a": 0.5, "b": [1, -3], "c": "x"})");
    const std::string expected = R"({"a":0.5,"b":[1,-3],"c":"x"})";

    ASSERT_EQ(SaveDocumentToFile(folder / "plain.json", document), "");
    EXPECT_EQ(ReadTextFile(folder / "plain.json"), expected);

    ASSERT_EQ(SaveDocumentToFile(folder / "forest.zip", document), "");
    int error = 0;
    // Opened with libzip rather than the loader, to see the archive as any other zip program
    // would.
    zip_t* zip = zip_open((folder / "forest.zip").c_str(), ZIP_RDONLY, &error);
    ASSERT_NE(zip, nullptr);
    ASSERT_EQ(zip_get_num_entries(zip, 0), 1);
    EXPECT_STREQ(zip_get_name(zip, 0, 0), "forest.json");
    // Has room for 16 bytes more than expected, so an entry that is too long shows as a difference
    // instead of being cut to the right length.
    std::string entry(expected.size() + 16, '\0');
    zip_file_t* file = zip_fopen_index(zip, 0, 0);
    ASSERT_NE(file, nullptr);
    entry.resize(static_cast<size_t>(zip_fread(file, entry.data(), entry.size())));
    zip_fclose(file);
    zip_close(zip);
    EXPECT_EQ(entry, expected);
}

// A saved forest's text is tens of megabytes and is deflated in pieces of a few: the pieces must join
// into one stream that both readers inflate whole, with the whole text's size and checksum.
TEST(SaveDocument, ATextOfManyDeflatedPiecesReadsBackWholeThroughEitherReader) {
    TempFolder folder;
    std::string text = "[";
    uint32_t value = 12345;
    // Nine megabytes, to be well past the size of a single piece.
    while (text.size() < 9 * 1024 * 1024) {
        // Unsigned overflow wraps, so the sequence is the same on every run.
        value = value * 1664525u + 1013904223u; // varied numbers, so the text packs like a save
        text += "{\"x\":" + std::to_string(value % 100000) + ".25,\"n\":\"tree\"},";
    }
    // Each element ends in a comma, so a last value without one is needed to close the array as
    // valid JSON.
    text += "0]";
    const std::string path = folder / "large.zip";
    ASSERT_EQ(SaveTextToFile(path, text), "");
    EXPECT_LT(fs::file_size(path), text.size() / 2);

    int error = 0;
    // ZIP_CHECKCONS makes libzip compare the archive's headers with each other and refuse the file
    // when they disagree.
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    ASSERT_NE(zip, nullptr);
    zip_file_t* file = zip_fopen_index(zip, 0, 0);
    ASSERT_NE(file, nullptr);
    // The spare room lets the read go on to the end of the entry, where the checksum is compared.
    std::string entry(text.size() + 16, '\0');
    const zip_int64_t read = zip_fread(file, entry.data(), entry.size()); // checks the checksum at the end
    zip_fclose(file);
    zip_close(zip);
    ASSERT_EQ(read, static_cast<zip_int64_t>(text.size()));
    entry.resize(static_cast<std::size_t>(read));
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts, megabytes of them, on
    // a failure.
    EXPECT_TRUE(entry == text);

    rapidjson::Document document;
    ASSERT_EQ(LoadDocumentFromFile(path, document), "");
    ASSERT_TRUE(document.IsArray());
    EXPECT_EQ(document[0]["n"], "tree");
}

// A value that is exactly a float gets the shortest digits for a float, so 0.1f gives "0.1";
// 16777217, one more than 2 to the 24th, is no float and needs its digits as a double. Whole
// values keep ".0", which makes them read back as doubles, not integers.
TEST(SaveDocument, NumbersAreWrittenAsTheShortestTextThatReadsBackExactly) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0.1f, "0.1"},
        {2.0f, "2.0"},
        {1e-6f, "1e-06"},
        {-0.0, "-0.0"},
        {0.0, "0.0"},
        {12345.678f, "12345.678"},
        {0.1, "0.1"},
        {16777217.0, "16777217.0"},
        {1.0 / 3.0, "0.3333333333333333"},
        {1e300, "1e+300"},
    };
    for (const Case& c : cases) {
        rapidjson::Value value(c.value);
        EXPECT_EQ(CompactText(value), c.text) << c.value;
    }
    rapidjson::Value id(std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(CompactText(id), "18446744073709551615");
}

// Takes 32-bit patterns as floats, which reaches tiny, huge and negative values alike. The fixed
// start makes a failure repeatable.
TEST(SaveDocument, FloatsFromAcrossTheWholeRangeReadBackBitForBit) {
    TempFolder folder;
    rapidjson::Document document(rapidjson::kArrayType);
    std::vector<float> floats;
    uint32_t bits = 12345;
    while (floats.size() < 100000) {
        bits = bits * 1664525u + 1013904223u;
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        // Patterns for NaN and infinity are skipped, since they are written as zero and couldn't
        // read back the same.
        if (!std::isfinite(value)) continue;
        floats.push_back(value);
        document.PushBack(static_cast<double>(value), document.GetAllocator());
    }
    ASSERT_EQ(SaveDocumentToFile(folder / "floats.json", document), "");
    rapidjson::Document read;
    ASSERT_EQ(LoadDocumentFromFile(folder / "floats.json", read), "");
    ASSERT_EQ(read.Size(), floats.size());
    for (size_t i = 0; i < floats.size(); ++i) {
        float back = static_cast<float>(read[static_cast<rapidjson::SizeType>(i)].GetDouble());
        // Compares bytes, not values, so a lost minus sign on zero would be noticed.
        ASSERT_EQ(std::memcmp(&back, &floats[i], sizeof(float)), 0) << floats[i];
    }
}

// JSON has no text for NaN or infinity, and one bad number must not cost the player the whole
// save. The sign of the infinity isn't kept either.
TEST(SaveDocument, ANonFiniteNumberIsWrittenAsZeroAndTheSaveStillSucceeds) {
    TempFolder folder;
    rapidjson::Document document(rapidjson::kObjectType);
    document.AddMember("speed", std::numeric_limits<double>::quiet_NaN(), document.GetAllocator());
    document.AddMember("far", -std::numeric_limits<double>::infinity(), document.GetAllocator());
    for (const char* name : {"nan.json", "nan.zip"}) {
        ASSERT_EQ(SaveDocumentToFile(folder / name, document), "");
        rapidjson::Document read;
        ASSERT_EQ(LoadDocumentFromFile(folder / name, read), "");
        EXPECT_EQ(read["speed"].GetDouble(), 0.0);
        EXPECT_EQ(read["far"].GetDouble(), 0.0);
    }
}

// Only the end of the path counts, so "forest.zip.backup" is no archive path even though it may
// hold a copy of one.
TEST(SaveDocument, OnlyALowerCaseZipEndingMakesAnArchive) {
    for (const char* path : {"forest.zip", "my.old.forest.zip", "a.zip", ".zip"})
        EXPECT_TRUE(IsZipPath(path)) << path;
    for (const char* path : {"forest.ZIP", "forest.zip.backup", "zip", "", "forest.json"})
        EXPECT_FALSE(IsZipPath(path)) << path;
}

// windowBits chooses the wrapping: 15 gives a zlib stream and 15 + 16 a gzip one. deflateBound
// gives enough room for the worst case, so a single call with Z_FINISH completes the stream, and
// total_out then gives its true length.
std::string Compressed(const std::string& text, int windowBits) {
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, text.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// The name only suggests an archive; the content decides. The same JSON is stored bare, as gzip
// and as zlib, each under a .zip name.
TEST(SaveDocument, AZipPathHoldingPlainOrCompressedJsonIsReadAsSuch) {
    TempFolder folder;
    const std::string json = R"({"world":{"t":1.5}})";
    const std::pair<const char*, std::string> files[] = {
        {"plain.zip", json},
        {"gzip.zip", Compressed(json, 15 + 16)},
        {"zlib.zip", Compressed(json, 15)},
    };
    for (const auto& [name, bytes] : files) {
        WriteTextFile(folder / name, bytes);
        rapidjson::Document read;
        ASSERT_EQ(LoadDocumentFromFile(folder / name, read), "") << name;
        EXPECT_EQ(read["world"]["t"].GetDouble(), 1.5) << name;
    }
}

// A missing file is not an error: the result is empty just as after a good load. A caller that has
// to tell the two apart can't do so from the result alone.
TEST(SaveDocument, AMissingFileLeavesTheDocumentAsItWas) {
    TempFolder folder;
    rapidjson::Document document = Parsed(R"({"kept": true})");
    EXPECT_EQ(LoadDocumentFromFile(folder / "missing.zip", document), "");
    EXPECT_EQ(LoadDocumentFromFile(folder / "missing.json", document), "");
    EXPECT_TRUE(document["kept"].GetBool());
}

// Also leaves valid.zip in the folder. The bytes returned are what the damaged cases are cut and
// flipped from.
std::string ValidArchiveBytes(const TempFolder& folder) {
    rapidjson::Document document = SampleWorld();
    EXPECT_EQ(SaveDocumentToFile(folder / "valid.zip", document), "");
    return ReadTextFile(folder / "valid.zip");
}

// Builds an archive with libzip alone, for contents the game's writer doesn't make. ZIP_TRUNCATE
// drops what an earlier call left in built.zip. Entry data is read only in zip_close, so whatever
// `fill` points to must still exist after it returns.
std::string ArchiveWith(const TempFolder& folder, const std::function<void(zip_t*)>& fill) {
    const std::string path = folder / "built.zip";
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    fill(zip);
    zip_close(zip);
    return ReadTextFile(path);
}

// The last argument 0 of zip_source_buffer means libzip neither copies nor frees the text, so it
// must live until the archive is closed. The length comes from strlen, so the text can't contain a
// zero byte.
void AddEntry(zip_t* zip, const char* name, const char* text) {
    zip_file_add(zip, name, zip_source_buffer(zip, text, std::strlen(text), 0), ZIP_FL_OVERWRITE);
}

TEST(SaveDocument, DamagedFilesGiveAnErrorTextAndLeaveTheDocumentAsItWas) {
    TempFolder folder;
    const std::string archive = ValidArchiveBytes(folder);
    std::string flipped = archive;
    // The entry's deflated data starts after the 30-byte local header and the 11-byte name.
    for (size_t i = 45; i < 60; ++i)
        flipped[i] = static_cast<char>(flipped[i] ^ 0x5a);

    // `fileName` matters as much as `bytes`, since its ending affects how the file is read.
    // `inError` need only be a part of the error text.
    struct Case {
        const char* what;
        const char* fileName;
        std::string bytes;
        const char* inError;
    };
    const Case cases[] = {
        {"truncated archive", "forest.zip", archive.substr(0, archive.size() / 2), "no archive"},
        {"archive cut before its last byte", "forest.zip", archive.substr(0, archive.size() - 1),
         "no archive"},
        {"archive with damaged entry data", "forest.zip", flipped, "forest.zip"},
        {"binary junk under a zip name", "forest.zip", std::string("\x01\x02\xff\xfe junk", 9), "no JSON"},
        {"text that is no JSON", "forest.json", "hello forest", "kParseErrorValueInvalid"},
        {"empty file", "user_settings.json", "", "kParseErrorDocumentEmpty"},
        {"two root values", "user_settings.json", "{} {}", "kParseErrorDocumentRootNotSingular"},
        {"cut-off object", "user_settings.json", R"({"settings": {"uiScale": 1.)",
         "kParseErrorNumberMissFraction"},
        {"NaN in a plain file", "plain.json", R"({"t": NaN})", "kParseErrorValueInvalid"},
        {"deep nesting", "deep.json", std::string(100000, '[') + std::string(100000, ']'), "nest deeper"},
        {"deep nesting in an archive", "deep.zip",
         ArchiveWith(folder,
                     [](zip_t* zip) {
                         // Static because the entry is read when ArchiveWith closes the archive,
                         // after this lambda has ended; a local string would be gone by then.
                         static const std::string deep = std::string(5000, '[') + std::string(5000, ']');
                         AddEntry(zip, "forest.json", deep.c_str());
                     }),
         "nest deeper"},
        {"lone brace in an archive", "brace.zip",
         ArchiveWith(folder, [](zip_t* zip) { AddEntry(zip, "forest.json", "{"); }),
         "kParseErrorObjectMissName"},
        {"archive holding only a folder", "folder.zip",
         ArchiveWith(folder, [](zip_t* zip) { zip_dir_add(zip, "forest", 0); }), "holds no file"},
        {"truncated gzip under a zip name", "gzip.zip",
         Compressed(R"({"world":{"t":1.5}})", 31).substr(0, 12), "compressed data"},
    };
    for (const Case& c : cases) {
        const std::string path = folder / c.fileName;
        WriteTextFile(path, c.bytes);
        // The member "before" marks the old content, so a load that clears or partly fills the
        // document before failing is caught.
        rapidjson::Document document = Parsed(R"({"before": 1})");
        std::string error = LoadDocumentFromFile(path, document);
        EXPECT_NE(error.find(c.inError), std::string::npos) << c.what << ": " << error;
        // Must stop here if it fails, as HasMember may only be called on an object.
        ASSERT_TRUE(document.IsObject()) << c.what;
        EXPECT_TRUE(document.HasMember("before")) << c.what;
    }
}

// A saved world's text, deflated in many pieces and read as a large document (inflated straight from
// the archive, parsed where it stands), reads as the whole-file read gives it, and data damaged
// anywhere, early or late, is refused as damaged.
TEST(SaveDocument, ALargeDocumentOfManyPiecesReadsAsAWholeReadAndRefusesDamage) {
    TempFolder folder;
    std::string text = "{\"world\":[";
    for (int i = 0; i < 60000; ++i)
        text += "{\"id\":" + std::to_string(i) + ",\"x\":" + std::to_string(i * 0.37) + ",\"name\":\"tree \\u00e5" +
                std::to_string(i % 97) + "\"},";
    text += "null]}";
    ASSERT_GT(text.size(), 2u << 20); // more than one deflated piece
    const std::string path = folder / "large.zip";
    ASSERT_EQ(SaveTextToFile(path, text), "");
    rapidjson::Document whole;
    ASSERT_EQ(LoadDocumentFromFile(path, whole), "");
    {
        // The block ends the large document's life before the damaged copies are loaded.
        // document() is asked for only after load() has succeeded.
        LargeDocument large;
        ASSERT_EQ(large.load(path), "");
        ASSERT_NE(large.document(), nullptr);
        EXPECT_TRUE(*large.document() == whole);
    }

    const std::string archive = ReadTextFile(path);
    // The places are fractions of the archive's size, so they still fall early, midway and late if
    // the text changes. Eight bytes are flipped at each, always starting from the intact archive,
    // so damage doesn't add up.
    for (const double at : {0.1, 0.5, 0.97}) {
        std::string damaged = archive;
        const auto i = static_cast<std::size_t>(static_cast<double>(archive.size()) * at);
        for (std::size_t k = i; k < i + 8; ++k)
            damaged[k] = static_cast<char>(damaged[k] ^ 0x5a);
        const std::string damagedPath = folder / "damaged.zip";
        WriteTextFile(damagedPath, damaged);
        LargeDocument large;
        const std::string error = large.load(damagedPath);
        // Only the file's name is required in the error, because the same damage may be noticed
        // while inflating or at a later check.
        EXPECT_NE(error.find("damaged.zip"), std::string::npos) << at << ": " << error;
    }
}

// Unlike a missing file, a folder under that name is reported, and the document stays null.
TEST(SaveDocument, AFolderAtTheLoadPathIsAnError) {
    TempFolder folder;
    fs::create_directory(folder / "forest.json");
    rapidjson::Document document;
    EXPECT_NE(LoadDocumentFromFile(folder / "forest.json", document), "");
    EXPECT_TRUE(document.IsNull());
}

// The error from making the folder has to reach the caller through SaveDocumentToFile, and the
// file in the way keeps its content.
TEST(SaveDocument, SavingIntoAFileThatStandsWhereTheFolderShouldBeIsAnError) {
    TempFolder folder;
    WriteTextFile(folder / "freeplay_forests", "a file");
    rapidjson::Document document = SampleWorld();
    EXPECT_NE(SaveDocumentToFile(folder / "freeplay_forests/wood.zip", document), "");
    EXPECT_EQ(ReadTextFile(folder / "freeplay_forests"), "a file");
}

// StringRef stores only a pointer, so the original document depends on the two strings for its key
// and its values.
TEST(SaveDocument, AnOwningCopyKeepsItsTextsWhenTheOriginalsChange) {
    std::string forestName = "Mossy Hollow";
    std::string key = "name";
    rapidjson::Document original(rapidjson::kObjectType);
    original.AddMember(rapidjson::StringRef(key.c_str()), rapidjson::StringRef(forestName.c_str()),
                       original.GetAllocator());
    rapidjson::Value list(rapidjson::kArrayType);
    list.PushBack(rapidjson::StringRef(forestName.c_str()), original.GetAllocator());
    list.PushBack(0.25, original.GetAllocator());
    original.AddMember("list", list, original.GetAllocator());

    rapidjson::Document copy = CopyDocumentOwningStrings(original);
    // Both replacements have the same length as the old text, so they overwrite the characters the
    // original points at. A copy that still shared them would show "nope" and "Burnt Stump!".
    forestName.replace(0, forestName.size(), "Burnt Stump!");
    key.replace(0, key.size(), "nope");
    EXPECT_EQ(CompactText(copy), R"({"name":"Mossy Hollow","list":["Mossy Hollow",0.25]})");
}

// Here a missing file is an error, unlike in LoadDocumentFromFile.
TEST(SaveDocument, ReadFileToStringKeepsEveryByteAndReportsAMissingFile) {
    TempFolder folder;
    // The length is given because of the zero byte in the middle, where a plain C string would
    // end.
    const std::string bytes("line one\r\nline two\0three\n", 25);
    WriteTextFile(folder / "text.tsv", bytes);
    std::string text;
    EXPECT_EQ(ReadFileToString(folder / "text.tsv", text), "");
    EXPECT_EQ(text, bytes);
    EXPECT_EQ(ReadFileToString(folder / "missing.tsv", text), "Failed to open file");
    // The text still held the first file's bytes before the failed read, so this shows that a
    // failure clears it.
    EXPECT_EQ(text, "");
}

} // namespace
} // namespace Process
