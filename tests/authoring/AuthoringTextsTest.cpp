// The text table's way to translators and back, script indentation, and where the editors may save.
#include "tools/authoring/AuthoringFiles.h"
#include "tools/authoring/TableCsv.h"
#include "tools/authoring/widgets/ParameterListEditor.h"
#include "tools/authoring/widgets/ScriptIndent.h"

#include "LogCapture.h"
#include "TempFolder.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace Process {
namespace {

using Testing::TempFolder;

// Binary mode keeps the line endings as they are on disk, which the byte-for-byte comparisons
// below need. A file that cannot be opened reads as empty text, not as an error.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every language of every row of `table`, read through the game's own reader of the table.
void ExpectSameTexts(const std::string& expectedTable, const std::string& actualTable) {
    Localization expected, actual;
    // A failed ASSERT returns from this helper only; the test that called it goes on.
    ASSERT_TRUE(expected.setupFromText(expectedTable));
    ASSERT_TRUE(actual.setupFromText(actualTable));
    const auto keys = expected.keys();
    ASSERT_EQ(actual.keys().size(), keys.size());
    for (int language = 0; language < kLanguageCount; ++language)
        for (std::string_view key : keys) {
            // textIn takes a C string, and a string_view need not end in a null character, so the
            // key is copied first.
            const std::string k(key);
            const char* want = expected.textIn(static_cast<Language>(language), k.c_str());
            const char* got = actual.textIn(static_cast<Language>(language), k.c_str());
            // A null pointer means the language has no text for the key. Both tables must agree on
            // that before the texts themselves are compared.
            ASSERT_EQ(want == nullptr, got == nullptr) << k << " in language " << language;
            if (want) EXPECT_STREQ(got, want) << k << " in language " << language;
        }
}

TEST(TableCsv, QuotesCommasLineBreaksAndBackslashesComeBackFromNineFiles) {
    // In this literal \\n is the two-character escape as the table file stores it, while a plain
    // \n ends a row. The path_text row mixes doubled and single backslashes, and both kinds must
    // return unchanged. The last two rows leave most languages empty, so empty cells make the
    // round trip too.
    const std::string table =
        "key\tComment\tEnglish Text\tSimplified Chinese\tSwedish\tJapanese\tFrench\tGerman\tRussian\tSpanish\tPortuguese\n"
        "greeting\tsaid once\tSay \"hi\", then go\t说\"你好\"，然后走\tSäg \"hej\", gå sen\t「こんにちは」と言う\t"
        "Dis « salut », puis pars\tSag \"hallo\", dann geh\tСкажи «привет», потом иди\tDi \"hola\", y vete\t"
        "Diga \"olá\", e vá\n"
        "two_lines\t\tFirst line\\nsecond, line\t第一行\\n第二行\tFörsta\\nandra\t一行目\\n二行目\tPremière\\nseconde\t"
        "Erste\\nzweite\tПервая\\nвторая\tPrimera\\nsegunda\tPrimeira\\nsegunda\n"
        "path_text\t\tC:\\\\folder\\\\file, a \\ backslash\t\t\t\t\t\t\t\t\n"
        "linked\t\tSee [birches](A:Birch), please\t见[白桦](A:Birch)\t\t\t\t\t\t\t\n";
    std::string error;
    const TextTable read = ReadTextTable(table, error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_EQ(read.rows.size(), 4u);
    // Cell 0 is the key, cell 1 the comment, and the languages start at cell 2. Reading turns the
    // escape in the file into a real line break in memory; writing has to turn it back.
    EXPECT_EQ(read.rows[1][2], "First line\nsecond, line");

    std::array<std::string, kLanguageCount> files;
    for (int language = 0; language < kLanguageCount; ++language) {
        files[static_cast<size_t>(language)] = LanguageCsvText(read, static_cast<Language>(language), error);
        ASSERT_TRUE(error.empty()) << error;
    }
    // A quote inside a text is written as \" and not doubled, and a comma needs no escape because
    // the whole text is quoted.
    EXPECT_EQ(files[0].substr(0, files[0].find('\n')), R"("greeting","Say \"hi\", then go")");
    // One record a line: the line breaks of a text are written as \n.
    EXPECT_EQ(std::count(files[3].begin(), files[3].end(), '\n'), 4);

    // Starts at -1 so that the 0 expected below can only have been set by the call.
    int dropped = -1;
    const TextTable back = TableFromCsvTexts(files, "", read, dropped);
    EXPECT_EQ(dropped, 0);
    EXPECT_EQ(back.rows, read.rows) << "comments come from the table read before";
    const std::string written = WriteTextTable(back, error);
    ASSERT_TRUE(error.empty()) << error;
    EXPECT_EQ(written, table);
    ExpectSameTexts(table, written);
}

TEST(TableCsv, KeysComeFromTheEnglishFileWithItsDuplicatesAndWhatCannotReadBackIsNotWritten) {
    // The English file has three records, so there are three rows, and both "one" rows get "One
    // again". In the Chinese file "three" has no English record and is the one counted as dropped;
    // the repeated "one" is not counted.
    std::array<std::string, kLanguageCount> files;
    files[0] = "\"one\",\"One\"\n\"two\",\"Two\"\n\"one\",\"One again\"\n";
    files[1] = "\"two\",\"二\"\n\"three\",\"三\"\n";
    int dropped = 0;
    const TextTable table = TableFromCsvTexts(files, "", TextTable{}, dropped);
    ASSERT_EQ(table.rows.size(), 3u) << "one row per record of the English file";
    EXPECT_EQ(table.rows[0][0], "one");
    EXPECT_EQ(table.rows[0][2], "One again") << "a key's last record wins";
    EXPECT_EQ(table.rows[2][0], "one");
    EXPECT_EQ(table.rows[2][2], "One again");
    EXPECT_EQ(table.rows[1][3], "二");
    EXPECT_EQ(dropped, 1);
    EXPECT_EQ(table.header.size(), static_cast<size_t>(Localization::kCellsPerRow));

    // A tab inside a text cannot stand in the tab-separated table.
    TextTable withTab = table;
    // A real tab would end the cell early and push every later language one column to the right.
    // The writer returns empty text instead and names the key in the error.
    withTab.rows[0][2] = "a\tb";
    std::string error;
    EXPECT_TRUE(WriteTextTable(withTab, error).empty());
    EXPECT_NE(error.find("\"one\""), std::string::npos) << error;

    // Nor can a file hold a quote in a key, a text that ends in a backslash, or the reader's stand-in.
    for (const auto& [key, text] : {std::pair<std::string, std::string>{"say \"hi\"", "Hi"},
                                    {"path", "C:\\folder\\"},
                                    {"odd", "a <EMBEDDED_COMMA> b"}}) {
        // Since \" stands for a quote, a text ending in a backslash would be written as
        // "C:\folder\" and its closing quote would read as part of the text. Each case is refused
        // for the whole file, with the key named in the error.
        TextTable odd;
        odd.rows.push_back(std::vector<std::string>(Localization::kCellsPerRow));
        odd.rows[0][0] = key;
        odd.rows[0][2] = text;
        // Cleared so that the key found in the message below comes from this case and not from the
        // one before.
        error.clear();
        EXPECT_TRUE(LanguageCsvText(odd, Language::English, error).empty()) << key;
        EXPECT_NE(error.find(key), std::string::npos) << error;
    }
}

TEST(TableCsv, TheGamesTableGoesOutAndComesBackTheSame) {
    TempFolder folder;
    const std::string tablePath = std::string(WILDMERE_ASSET_DIR) + "/localization.tsv";
    // Export and import return an empty string when they succeed and a message when they do not.
    ASSERT_EQ(ExportTableToCsv(tablePath, folder / "csv"), "");
    for (int language = 0; language < kLanguageCount; ++language)
        EXPECT_TRUE(std::filesystem::exists(folder / ("csv/" + LanguageCsvFileName(static_cast<Language>(language)))));
    // The import replaces its target, so it works on a copy and leaves the game's own table alone.
    std::filesystem::copy_file(tablePath, folder / "table.tsv");
    EXPECT_NE(ImportTableFromCsv(folder / "csv", folder / "table.tsv", false), "") << "never replaced unasked";
    ASSERT_EQ(ImportTableFromCsv(folder / "csv", folder / "table.tsv", true), "");
    EXPECT_EQ(ReadAll(folder / "table.tsv"), ReadAll(tablePath));

    // Into a new table: the comments come back from their own file, and so does the whole table.
    EXPECT_TRUE(std::filesystem::exists(folder / ("csv/" + std::string(kCommentsCsvFileName))));
    // new.tsv does not exist yet, so no permission to replace is needed. It also means there is no
    // earlier table to take comments from: they have to come out of the csv folder.
    ASSERT_EQ(ImportTableFromCsv(folder / "csv", folder / "new.tsv", false), "");
    EXPECT_EQ(ReadAll(folder / "new.tsv"), ReadAll(tablePath)) << "byte for byte, comments included";

    // A folder without the comments file (written before it was carried) still gives the texts, and
    // the import says that the new table's comments are empty.
    std::filesystem::remove(folder / ("csv/" + std::string(kCommentsCsvFileName)));
    {
        Testing::LogCapture log;
        ASSERT_EQ(ImportTableFromCsv(folder / "csv", folder / "bare.tsv", false), "");
        EXPECT_NE(log.text().find("has no comments.csv"), std::string::npos) << log.text();
    }
    // Without comments the bytes differ from the game's table, so just the keys and texts are
    // compared.
    ExpectSameTexts(ReadAll(tablePath), ReadAll(folder / "bare.tsv"));

    // The translators' four columns: every key of the table with its English and Chinese cells as the
    // table holds them, link markup and all, so that they can go back into the table.
    Localization game;
    ASSERT_TRUE(game.setup(tablePath));
    {
        Testing::LogCapture log;
        ASSERT_EQ(ExportTranslatorsTable(folder / "csv", folder / "four.tsv", false), "");
        EXPECT_NE(log.text().find("texts keep their link markup as written"), std::string::npos)
            << log.text();
    }
    EXPECT_NE(ExportTranslatorsTable(folder / "csv", folder / "four.tsv", false), "")
        << "never replaced unasked";
    std::string error;
    const TextTable table = ReadTextTable(ReadAll(tablePath), error);
    ASSERT_TRUE(error.empty()) << error;
    std::string expected = "key\tComment\tEnglish Text\tSimplified Chinese\n";
    // Writes line breaks back as the two characters \n, on a copy of the cell. For "a", a break
    // and "b" the break is at 1, the replacement fills 1 and 2, and the search goes on at 3.
    auto cell = [](std::string text) {
        for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
            text.replace(at, 1, "\\n");
        return text;
    };
    // Counts the English cells that contain a link. If the game's table lost its links, the
    // comparison of markup below would still pass while proving nothing.
    size_t linked = 0;
    for (const std::vector<std::string>& row : table.rows) {
        expected += row[0] + "\t\t" + cell(row[2]) + "\t" + cell(row[3]) + "\n";
        linked += row[2].find("](") != std::string::npos ? 1 : 0;
    }
    EXPECT_GT(linked, 10u) << "the table has texts with links to keep";
    EXPECT_EQ(ReadAll(folder / "four.tsv"), expected);
    EXPECT_EQ(table.rows.size(), game.keys().size());
}

TEST(TableCsv, TheTranslatorsTableKeepsLinkMarkupAsWrittenAndCountsIt) {
    const std::string english = "\"plain\",\"No link\"\n"
                                "\"linked\",\"See [birches](A:Birch)\\nnow\"\n"
                                "\"broken\",\"A [x](E:Tree) rest\"\n";
    const std::string chinese = "\"linked\",\"见[白桦](A:Birch)\"\n";
    int linked = -1;
    // The rows follow the list of keys, so "plain", listed twice, is written twice. A key without
    // a Chinese record gets an empty cell, and the escaped line break stays escaped.
    const std::string table =
        TranslatorsTableText({"plain", "linked", "broken", "plain"}, english, chinese, linked);
    EXPECT_EQ(table, "key\tComment\tEnglish Text\tSimplified Chinese\n"
                     "plain\t\tNo link\t\n"
                     "linked\t\tSee [birches](A:Birch)\\nnow\t见[白桦](A:Birch)\n"
                     "broken\t\tA [x](E:Tree) rest\t\n"
                     "plain\t\tNo link\t\n");
    // Cells are counted, not rows: "linked" counts once for English and once for Chinese, "broken"
    // once for English.
    EXPECT_EQ(linked, 3) << "two links and one damaged markup the game would have changed";
}

TEST(ScriptIndent, EnterIndentsByTheStatementItsBracesAndItsOpenParenthesis) {
    struct Case {
        std::string typed; // the text up to the cursor, ending in the newline just typed
        std::string indentation;
    };
    // A line ending in an open brace adds four spaces to its own indentation: two become six.
    // Inside an open parenthesis the new line starts just after it, so "call(" gives 5, and the
    // brace in "x(y, {" adds nothing to the 2 of "x(". Once the parenthesis closes, the
    // indentation returns to that of the line where the statement began, 2 and not 4 for f(a, b).
    // A leading tab gives no indentation. In say("(") the one closing bracket pairs with the
    // quoted one, which leaves the bracket after "say" open at 4.
    const std::vector<Case> cases = {
        {"if (a > b) {\n", "    "},
        {"    x = 1;\n", "    "},
        {"  if (ready) {\n", "      "},
        {"call(first,\n", "     "},
        {"  f(a,\n    b);\n", "  "},
        {"  }\n", "  "},
        {"x(y, {\n", "  "},
        {"\tindented;\n", ""},
        {"say(\"(\");\n", "    "}, // brackets in quotes count too
        {"\n", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScriptIndentation(c.typed, static_cast<int>(c.typed.size())), c.indentation) << c.typed;
}

TEST(AuthoringFiles, SavingStaysInsideTheChosenFolderAndAsksBeforeReplacing) {
    TempFolder folder;
    TempFolder elsewhere;
    const std::string root = folder / "assets";
    std::filesystem::create_directories(root + "/sub");
    std::filesystem::create_symlink(elsewhere.path(), root + "/out");
    // The link's target is never created, so a link has to be noticed even when nothing exists
    // behind it.
    std::filesystem::create_symlink(elsewhere / "target.json", root + "/linked.json");

    struct Case {
        std::string path;
        bool allowed;
    };
    // Folders that do not exist yet are allowed, as in sub/new. A path with dot parts is refused
    // even when it would end up inside the root, as ./sub/../sub/x.json does. An empty path and
    // one ending in a slash name no file.
    const std::vector<Case> cases = {
        {"tree_game.json", true},
        {"sub/new/kinds.json", true},
        {"./sub/../sub/x.json", false},
        {"../escape.json", false},
        {"sub/../../escape.json", false},
        {elsewhere / "absolute.json", false},
        {"/etc/passwd", false},
        {"out/through_link.json", false},
        {"linked.json", false},
        {"", false},
        {"sub/", false},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::string path = PathInsideFolder(root, c.path, error);
        // Either a path or an error comes back, never both and never neither.
        EXPECT_EQ(!path.empty(), c.allowed) << c.path << ": " << error;
        EXPECT_EQ(error.empty(), c.allowed) << c.path;
    }

    // Starts as true so that the false expected after the first save must come from the call. The
    // saves build on each other: the first creates the file, the second is refused and leaves
    // "first" in place, the third may replace it.
    bool existed = true;
    EXPECT_EQ(SaveInsideFolder(root, "sub/a.json", "first", false, existed), "");
    EXPECT_FALSE(existed);
    EXPECT_NE(SaveInsideFolder(root, "sub/a.json", "second", false, existed), "");
    EXPECT_TRUE(existed);
    EXPECT_EQ(ReadAll(root + "/sub/a.json"), "first");
    EXPECT_EQ(SaveInsideFolder(root, "sub/a.json", "second", true, existed), "");
    EXPECT_EQ(ReadAll(root + "/sub/a.json"), "second");
    // Permission to replace does not loosen the folder rule: a path through the link is still
    // refused, and nothing is written behind it.
    EXPECT_NE(SaveInsideFolder(root, "out/x.json", "escaped", true, existed), "");
    EXPECT_FALSE(std::filesystem::exists(elsewhere / "x.json"));
}

TEST(ParameterEditor, ValueEditsSetTheKeyAtTheCurrentTimeAndRangeChangesRescale) {
    Parameter parameter;
    parameter.type = ParameterType::Float;
    parameter.maxValue = vec4(10.0f);
    KeyFrame a, b;
    // In a key, value.x is the time and value.y the value at that time; the curve is kept in order
    // of time.
    a.value = vec2(0.0f, 2.0f);
    b.value = vec2(1.0f, 4.0f);
    parameter.keyFrames[0].curve = {a, b};

    parameter.lastKeyFrameInput = 0.995f; // within 0.01 of the last key: that key takes the value
    parameter.numericValue.x = 7.0f;
    SetKeyFrameAtLastInput(parameter, 0);
    ASSERT_EQ(parameter.keyFrames[0].curve.size(), 2u);
    EXPECT_FLOAT_EQ(parameter.keyFrames[0].curve[1].value.y, 7.0f);

    parameter.lastKeyFrameInput = 0.5f; // elsewhere a key is added in time order
    parameter.numericValue.x = 12.0f;   // beyond the range: clamped
    SetKeyFrameAtLastInput(parameter, 0);
    ASSERT_EQ(parameter.keyFrames[0].curve.size(), 3u);
    EXPECT_EQ(parameter.keyFrames[0].curve[1].value, vec2(0.5f, 10.0f));
    SetKeyFrameAtLastInput(parameter, 3); // no such list: nothing

    struct Remap {
        float t, a, b, c, d, expected;
    };
    // The position in a..b is carried over to c..d: 5 in 0..10 is halfway, which is 10 in 0..20
    // and also in the reversed 20..0. 15 lies beyond the source range and stops at the end, 1. The
    // range 2..2 has no width to divide by; the result there is the start 5 plus the offset 3 - 2,
    // which is 6.
    for (const Remap& r : {Remap{5, 0, 10, 0, 20, 10}, Remap{5, 0, 10, 20, 0, 10}, Remap{15, 0, 10, 0, 1, 1},
                           Remap{3, 2, 2, 5, 9, 6}})
        EXPECT_FLOAT_EQ(RemapToRange(r.t, r.a, r.b, r.c, r.d), r.expected) << r.t << " " << r.a << " " << r.b;
}

} // namespace
} // namespace Process
