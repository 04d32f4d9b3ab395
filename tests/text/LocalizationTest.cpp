/*
 * Checks a multi-language text table from loading to lookup, together with its helpers for
 * splitting lines into cells, comparing printf conversions, cutting UTF-8 and turning link markup
 * into ranges. Most tests build a small table in memory from kHeader and Row, load it with
 * setupFromText, pick a language and compare what text(), links() or FormatText answer. Where a
 * test reads log output, its LogCapture is created before the load, so that the messages of the
 * load land in it. Languages are numbered by column with English as 0, so Swedish is 2 and
 * Portuguese 8 in the messages checked here.
 */
#include "text/Localization.h"

#include "LogCapture.h"
#include "TempFolder.h"
#include "TestPaths.h"
#include "text/FormattedTexts.h"

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <sstream>

namespace Process {
namespace {

// Eleven columns, the count the loader insists on for the header and for the rows. The first two
// are not languages, so a language's number is its column index minus 2: sv is column 4 and
// language 2.
const std::string kHeader = "key\tComment\ten\tzh\tsv\tja\tfr\tde\tru\tes\tpt\n";

// Builds a row of exactly eleven cells: the 2 + 2 + 6 tabs put en in column 2, sv in column 4 and
// pt in column 10. The other cells stay empty, so a test for a language such as German sees a
// missing translation. A changed tab count would make the loader stop at the row.
std::string Row(const std::string& key, const std::string& en, const std::string& sv = "",
                const std::string& pt = "") {
    return key + "\t\t" + en + "\t\t" + sv + "\t\t\t\t\t\t" + pt + "\n";
}

using Testing::LogCapture;

// A line always yields at least one cell, even when it is blank or the input is empty. A trailing
// tab adds an empty last cell, carriage returns are dropped wherever they stand, and quotes are
// ordinary characters that don't group anything.
TEST(TextTable, SplitsLinesIntoCellsAtTabs) {
    struct Case {
        std::string line;
        std::vector<std::string> cells;
    } cases[] = {
        {"a\tb\n", {"a", "b"}},
        {"a\tb\t\n", {"a", "b", ""}},
        {"a\r\tb\r\n", {"a", "b"}},
        {"\n", {""}},
        {"", {""}},
        {"a\"b\"\tc", {"a\"b\"", "c"}},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.line);
        EXPECT_EQ(ReadTabSeparatedLine(in), c.cells) << c.line;
    }
}

TEST(TextTable, LooksUpTheLanguageThenEnglishThenTheKey) {
    Localization table;
    // The third row is written by hand to end in \r\n and to hold backslash escapes. Its 2 + 8
    // tabs again make eleven cells.
    ASSERT_TRUE(table.setupFromText(kHeader + Row("hello", "Hello", "Hej") + Row("only_sv", "", "Bara") +
                                    "escape\t\tLine\\none\\tx\t\t\t\t\t\t\t\t\r\n"));
    const char* missing = "no_such_key";
    EXPECT_STREQ(table.text("hello"), "Hello");
    // Compares pointers, not characters: an unknown key is handed back as the very pointer passed
    // in, so the answer lives only as long as the caller's key.
    EXPECT_EQ(table.text(missing), missing);
    // Only the two characters \n become a line break; a written \t stays as a backslash and a t.
    EXPECT_STREQ(table.text("escape"), "Line\none\\tx");
    // The fallback runs towards English and never sideways: the Swedish text is not offered to an
    // English reader, who gets the key.
    EXPECT_EQ(table.text("only_sv"), std::string("only_sv"));
    table.setLanguage(static_cast<int>(Language::Swedish));
    EXPECT_STREQ(table.text("hello"), "Hej");
    EXPECT_STREQ(table.text("only_sv"), "Bara");
    EXPECT_STREQ(table.text("escape"), "Line\none\\tx");
    table.setLanguage(static_cast<int>(Language::Portuguese));
    EXPECT_STREQ(table.text("hello"), "Hello");
    EXPECT_TRUE(table.hasText("hello"));
    // hasText follows the same path as text(): it is false here because neither Portuguese nor
    // English has a text, although Swedish does.
    EXPECT_FALSE(table.hasText("only_sv"));
    // A number outside the known languages is ignored and the current language stays.
    table.setLanguage(42);
    EXPECT_EQ(table.language(), static_cast<int>(Language::Portuguese));
}

// What keeps an answer of the lookups beside the version relies on this: any load, even one that
// fails, and any switch to another language give the table a version no table had before.
TEST(TextTable, TheVersionChangesWithEveryLoadAndSwitchOfLanguageAndOnlyThen) {
    LogCapture log;
    Localization table;
    Localization other;
    EXPECT_NE(table.version(), other.version());
    uint64_t seen = table.version();
    // Compares with the version at the previous call and then remembers the new one, so each call
    // covers just the steps since the last. The comparison with the other table catches versions
    // counted per table, which could coincide.
    const auto changed = [&] {
        const bool moved = table.version() != seen && table.version() != other.version();
        seen = table.version();
        return moved;
    };
    table.setupFromText(kHeader + Row("hello", "Hello", "Hej"));
    EXPECT_TRUE(changed());
    EXPECT_TRUE(table.hasText("hello"));
    table.setLanguage(static_cast<int>(Language::English));
    EXPECT_FALSE(changed()) << "lookups and the language already shown";
    table.setLanguage(static_cast<int>(Language::Swedish));
    EXPECT_TRUE(changed());
    EXPECT_FALSE(table.setupFromText("too\tfew\n"));
    EXPECT_TRUE(changed()) << "a damaged table";
    // A move carries the version along with the contents, so answers kept beside it stay valid for
    // the new owner. The emptied source must get a fresh version, or answers kept for its old
    // contents would still seem current.
    Localization moved = std::move(table);
    EXPECT_EQ(moved.version(), seen);
    EXPECT_TRUE(changed()) << "the table moved from";
}

TEST(TextTable, AKeyListedTwiceKeepsTheLaterTextWhereItHasOne) {
    Localization table;
    // Rows merge cell by cell: the second row replaces the English text, while its empty Swedish
    // cell leaves the earlier one in place.
    table.setupFromText(kHeader + Row("k", "First", "Första") + Row("k", "Second", ""));
    EXPECT_STREQ(table.text("k"), "Second");
    table.setLanguage(static_cast<int>(Language::Swedish));
    EXPECT_STREQ(table.text("k"), "Första");
}

// Loading ends at the bad row instead of skipping it: the rows before it stay usable and those
// after it answer with their keys. A blank line counts as a row of one cell, so it ends the table
// too.
TEST(TextTable, StopsAtTheFirstRowWithoutElevenCells) {
    struct Case {
        std::string name, between;
        bool logged;
    } cases[] = {
        {"ten cells", "bad\t\tx\t\t\t\t\t\t\t\n", true},
        {"twelve cells", "bad\t\tx\t\t\t\t\t\t\t\t\t\n", true},
        {"blank line", "\n", true},
    };
    for (const Case& c : cases) {
        LogCapture log;
        Localization table;
        table.setupFromText(kHeader + Row("before", "B") + c.between + Row("after", "A"));
        EXPECT_STREQ(table.text("before"), "B") << c.name;
        EXPECT_STREQ(table.text("after"), "after") << c.name;
        EXPECT_EQ(log.text().find("instead of 11") != std::string::npos, c.logged) << c.name;
    }
    LogCapture log;
    Localization table;
    // The end of the input must be told apart from a blank line, though both split into one empty
    // cell; only the blank line is logged.
    table.setupFromText(kHeader + Row("last", "L", "", ""));
    EXPECT_STREQ(table.text("last"), "L");
    EXPECT_EQ(log.text(), "") << "a table ending normally logs nothing";
}

// The header needs exactly eleven cells, so twelve are refused as well, and the well-formed row
// below it is not read.
TEST(TextTable, AHeaderWithoutElevenCellsLoadsNothing) {
    LogCapture log;
    Localization table;
    EXPECT_FALSE(table.setupFromText("a\tb\tc\td\te\tf\tg\th\ti\tj\tk\tl\n" + Row("k", "K")));
    EXPECT_EQ(log.text(), "Can't parse localization, too few tokens in header: 12\n");
    EXPECT_STREQ(table.text("k"), "k");
    EXPECT_FALSE(table.hasText("k"));
}

TEST(TextTable, AFileThatCannotBeReadIsLoggedAndLeavesTheKeys) {
    LogCapture log;
    Localization table;
    Testing::TempFolder folder;
    EXPECT_FALSE(table.setup(folder / "missing.tsv"));
    EXPECT_NE(log.text().find("Could not read the text table"), std::string::npos);
    EXPECT_STREQ(table.text("k"), "k");
}

TEST(TextTable, ATranslationWithOtherConversionsFallsBackToEnglish) {
    LogCapture log;
    Localization table;
    // The Swedish "price" asks for a string where English asks for an integer, so English stands
    // in, while the Portuguese one agrees and stays. In "100% bra" the unescaped percent sign
    // starts a conversion that "Fine" doesn't have.
    table.setupFromText(kHeader + Row("price", "Costs %d BP", "Kostar %s BP", "Custa %d PE") +
                        Row("plain", "Fine", "100% bra"));
    table.setLanguage(static_cast<int>(Language::Swedish));
    EXPECT_STREQ(table.text("price"), "Costs %d BP");
    EXPECT_STREQ(table.text("plain"), "Fine");
    table.setLanguage(static_cast<int>(Language::Portuguese));
    EXPECT_STREQ(table.text("price"), "Custa %d PE");
    EXPECT_NE(log.text().find("'price' in language 2"), std::string::npos);
    // Flags, width and precision are kept in this list, an escaped %% is left out and a lone % at
    // the end becomes a question mark.
    EXPECT_EQ(PrintfConversions("%5.2f%% of %s and %-3d %"), "5.2f s -3d ?");
}

// A text the game fills with printf is checked against what the call passes, in every language: an
// edited English "Year %s" for the integer year is refused (a crash of the date before), and a
// translation that matches the call stays even when English is the one refused.
TEST(TextTable, AFormattedTextMustAskForWhatTheGamePasses) {
    {
        LogCapture log;
        Localization table;
        table.setup(std::string(WILDMERE_SOURCE_DIR) +
                    "/tests/fixtures/damaged/localization--year-number-text-conversion.tsv");
        EXPECT_STREQ(table.text("year_number"), "year_number") << "refused: the key stands in";
        EXPECT_EQ(FormatText<"year_number">(table, 12), "year_number");
        EXPECT_NE(log.text().find("'year_number' in language 0 has the conversions \"s\" where the game "
                                  "passes \"d\""),
                  std::string::npos)
            << log.text();
    }
    LogCapture log;
    Localization table;
    // Each row breaks the match differently: English itself is wrong for the year, two
    // translations change the type of the amount, and the Portuguese prefix text has the right
    // types in the wrong order, "ds" for "sd".
    table.setupFromText(kHeader + Row("year_number", "Year %s", "År %d", "Ano %d") +
                        Row("bp_amount_format", "%d BP", "%s BP", "%.1f PE") +
                        Row("bp_amount_with_prefix", "%s: %d BP", "%s: %d BP", "%d: %s PE"));
    EXPECT_STREQ(table.text("year_number"), "year_number");
    EXPECT_EQ(FormatText<"bp_amount_format">(table, 40), "40 BP");
    EXPECT_EQ(FormatText<"bp_amount_with_prefix">(table, "Birch", 7), "Birch: 7 BP");
    table.setLanguage(static_cast<int>(Language::Swedish));
    EXPECT_EQ(FormatText<"year_number">(table, 3), "År 3") << "checked against the call, not English";
    EXPECT_EQ(FormatText<"bp_amount_format">(table, 40), "40 BP") << "refused: English stands in";
    table.setLanguage(static_cast<int>(Language::Portuguese));
    EXPECT_EQ(FormatText<"bp_amount_format">(table, 40), "40 BP");
    EXPECT_EQ(FormatText<"bp_amount_with_prefix">(table, "Bétula", 7), "Bétula: 7 BP");
    for (const char* refused : {"'year_number' in language 0", "'bp_amount_format' in language 2",
                                "'bp_amount_format' in language 8", "'bp_amount_with_prefix' in language 8"})
        EXPECT_NE(log.text().find(refused), std::string::npos) << refused;

    struct Case {
        const char* text;
        const char* kinds;
    };
    // Conversions are reduced to the type of argument they read, so %c and %x both count as d, and
    // width or precision don't matter. Forms that are not supported give a question mark, among
    // them %n, a width taken from an argument and numbered arguments.
    const Case cases[] = {{"%5.2f%% of %s and %-3d", "fsd"},
                          {"%ld and %lu", "ll"},
                          {"%c%x", "dd"},
                          {"%n", "?"},
                          {"%*d", "?"},
                          {"%1$s", "?"},
                          {"%lld", "?"},
                          {"%hs", "?"},
                          {"ends in %", "?"},
                          {"100%% sure", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(ConversionKinds(c.text), c.kinds) << c.text;
}

TEST(TextTable, CutsTextsOnlyAtCharacterBoundaries) {
    // The limit counts bytes and a character that doesn't fit whole is dropped: é takes bytes 1
    // and 2, 中 bytes 3 to 5, so a limit of 5 falls inside 中 and the cut moves back to 3.
    const std::string text = "aé中b"; // 1 + 2 + 3 + 1 bytes
    EXPECT_EQ(CutUtf8(text, 100), text);
    EXPECT_EQ(CutUtf8(text, 2), "a");
    EXPECT_EQ(CutUtf8(text, 3), "aé");
    EXPECT_EQ(CutUtf8(text, 5), "aé");
    EXPECT_EQ(CutUtf8(text, 6), "aé中");
    EXPECT_EQ(CutUtf8(text, 0), "");
}

// ---------------------------------------------------------------------------------------------
// Link markup
// ---------------------------------------------------------------------------------------------

struct LinkCase {
    std::string markup, text;
    // Positions are byte offsets into the text after the markup is removed, and the end is
    // inclusive: "conifers" in "Plant conifers" is 6 to 13. An empty link therefore ends one
    // before its start, as 0 and -1.
    std::vector<std::array<int, 4>> links; // start, end, kind, id
    std::string log;
};

TEST(TextLinks, MarkupBecomesLinksAndMalformedLinksStopWithTheirMessage) {
    // Markup is removed while parsing, so a malformed link leaves the text half stripped: links
    // found earlier stay, and whatever follows the fault keeps its brackets. Plain parentheses and
    // a stray ] are untouched. Names are looked up per kind, which is why Tree works after A but
    // not after E, and None the other way round.
    const LinkCase cases[] = {
        {"Plant [conifers](A:Conifer) near [water](E:WaterBody).",
         "Plant conifers near water.",
         {{6, 13, 1, 2}, {20, 24, 0, 36}},
         ""},
        {"[a](E:Birch)[b](A:Tree)", "ab", {{0, 0, 0, 51}, {1, 1, 1, 1}}, ""},
        {"Oak (Quercus) gives [acorns](E:Seed).", "Oak (Quercus) gives acorns.", {{20, 25, 0, 11}}, ""},
        {"[](E:Oak)", "", {{0, -1, 0, 57}}, ""},
        {"[x](E:None)", "x", {{0, 0, 0, 1}}, ""},
        {"a] [b](E:Oak)", "a] b", {{3, 3, 0, 57}}, ""},
        {"[x](E:Tree) rest",
         "xTree) rest",
         {},
         "Failed to find target id for link target name: Tree, in string: xTree) rest, targetEndI: 5, "
         "linkEndI: 1\n"},
        {"[x](Q:Oak)", "xQ:Oak)", {}, "Couldn't identify link target type: Q\n"},
        {"a [b](E:Oak) [c](Q:x) [d](E:Oak)",
         "a b cQ:x) [d](E:Oak)",
         {{2, 2, 0, 57}},
         "Couldn't identify link target type: Q\n"},
        {"[x]", "x", {}, "Couldn't link target start, too short\n"},
        {"[x](E;Oak)", "x;Oak)", {}, "Wrong separator for links\n"},
        {"[x](A:None)",
         "xNone)",
         {},
         "Failed to find target id for link target name: None, in string: xNone), targetEndI: 5, linkEndI: "
         "1\n"},
        {"[x", "x", {}, "Couldn't find end I for link in string: x\n"},
        {"[x] y", "x y", {}, "No link start ( found, in string: x y\n"},
        {"[x](", "x", {}, "Couldn't find link target type, too short\n"},
        {"[x](E", "x", {}, "Couldn't find link target, too short\n"},
        {"[x](E:Oak", "xOak", {}, "Failed to find ending ) for link target\n"},
    };
    for (const LinkCase& c : cases) {
        LogCapture log;
        std::string text = c.markup;
        std::vector<Link> links;
        Localization::findLinks(text, links);
        EXPECT_EQ(text, c.text) << c.markup;
        EXPECT_EQ(log.text(), c.log) << c.markup;
        // Has to stop the test on a mismatch, since the loop below indexes both lists by the same
        // counter.
        ASSERT_EQ(links.size(), c.links.size()) << c.markup;
        for (size_t i = 0; i < links.size(); ++i) {
            EXPECT_EQ(links[i].startI, c.links[i][0]) << c.markup;
            EXPECT_EQ(links[i].endI, c.links[i][1]) << c.markup;
            EXPECT_EQ(static_cast<int>(links[i].targetKind), c.links[i][2]) << c.markup;
            EXPECT_EQ(links[i].targetId, c.links[i][3]) << c.markup;
            // A new link has no place on screen yet, which the first rectangle marks with
            // kNotDrawn.
            EXPECT_EQ(links[i].lineRects[0].minX, Link::kNotDrawn);
        }
    }
}

TEST(TextLinks, AreKeptPerLanguageWithoutFallback) {
    Localization table;
    table.setupFromText(kHeader + Row("l", "See [oaks](E:Oak).", "Se ekar.",
                                      "Veja [carvalhos](E:Oak) e [água](E:WaterBody)."));
    ASSERT_NE(table.links("l"), nullptr);
    EXPECT_EQ(table.links("l")->size(), 1u);
    EXPECT_STREQ(table.text("l"), "See oaks.");
    table.setLanguage(static_cast<int>(Language::Swedish));
    // A text without links answers with a null pointer, not an empty list, so callers must check
    // before using it.
    EXPECT_EQ(table.links("l"), nullptr);
    table.setLanguage(static_cast<int>(Language::German));
    EXPECT_EQ(table.links("l"), nullptr) << "the English fallback has no links";
    table.setLanguage(static_cast<int>(Language::Portuguese));
    ASSERT_NE(table.links("l"), nullptr);
    EXPECT_EQ(table.links("l")->size(), 2u);
    // Offsets refer to the stripped Portuguese text "Veja carvalhos e água.", where the second
    // link starts at byte 17.
    EXPECT_EQ(table.links("l")->at(1).startI, 17);
}

// The links belong to the text they were found in: a later row of the key without links leaves its
// text none, so no link range reaches past the text shown.
TEST(TextLinks, AKeyListedTwiceTakesItsLinksFromTheRowItsTextComesFrom) {
    Localization table;
    // The first row's links reach up to byte 24, far past the 7 bytes of "A stone". The second key
    // goes the other way, gaining a link with its later text.
    table.setupFromText(kHeader + Row("k", "Plant [conifers](A:Conifer) near [water](E:WaterBody).") +
                        Row("k", "A stone") + Row("m", "Short") + Row("m", "See [oaks](E:Oak)."));
    EXPECT_STREQ(table.text("k"), "A stone");
    EXPECT_EQ(table.links("k"), nullptr);
    ASSERT_NE(table.links("m"), nullptr);
    ASSERT_EQ(table.links("m")->size(), 1u);
    EXPECT_LT(table.links("m")->at(0).endI, static_cast<int32_t>(std::string(table.text("m")).size()));
}

// A text is a C string to whoever shows it and ends at a NUL byte, while its links were found over the
// whole cell: a cell holding one is left out (English answers), and so is a row whose key holds one,
// so no link reaches past the text shown.
TEST(TextLinks, ACellHoldingANulByteIsLeftOutWithItsLinks) {
    LogCapture log;
    Localization table;
    // Built by count, because a string literal converted to std::string would end at the NUL.
    const std::string nul(1, '\0');
    table.setupFromText(
        kHeader + Row("k", "See [oaks](E:Oak).", "Se" + nul + " [ekar](E:Oak) och [vatten](E:WaterBody).") +
        Row("a" + nul + "b", "Hidden") + Row("m", "Plain"));
    table.setLanguage(static_cast<int>(Language::Swedish));
    EXPECT_STREQ(table.text("k"), "See oaks.");
    EXPECT_EQ(table.links("k"), nullptr);
    EXPECT_NE(log.text().find("'k' in language 2 holds a NUL byte"), std::string::npos) << log.text();
    EXPECT_NE(log.text().find("the key on line 3 holds a NUL byte"), std::string::npos) << log.text();
    EXPECT_STREQ(table.text("m"), "Plain") << "the rows after it are read";
    EXPECT_EQ(table.keys().size(), 2u);
}

} // namespace
} // namespace Process
