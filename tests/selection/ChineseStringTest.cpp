/*
 * Checks how texts are keyed, sorted and cut into lettered sections. A key is built from a table
 * that maps one UTF-16 unit to a lowercase letter or '#'. Texts are sorted by key, and the key's
 * first character names the section. The letter list and the group list are parallel, so index i
 * must mean the same section in both. Small lists pin single rules, and a file of 3000 names
 * checks that the three results agree.
 */
#include "selection/ChineseString.h"

#include "selection/HanziInitialLetter.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// A file that cannot be opened gives an empty list, because getline fails at once; the caller's
// check for 3000 names catches that.
Texts cityNames() {
    std::ifstream in(zova::test::sourceRoot() / "tests/data/city-names.txt");
    Texts names;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) names.push_back(line);
    }
    return names;
}

// No pinyin syllable begins with i, u or v, so a table entry with one of them is wrong although it
// is a lowercase letter.
bool isInitial(char c) { return c >= 'a' && c <= 'z' && c != 'i' && c != 'u' && c != 'v'; }

TEST(HanziInitialLetterTest, GivesTheFirstLetterOfAReadingOfEveryIdeograph) {
    const struct {
        char16_t unit;
        char letter;
    } rows[] = {
        {u'北', 'b'}, {u'京', 'j'}, {u'上', 's'}, {u'海', 'h'}, {u'广', 'g'}, {u'州', 'z'},
        {u'深', 's'}, {u'圳', 'z'}, {u'春', 'c'}, {u'庆', 'q'}, {u'长', 'z'}, {u'重', 'z'},
        {u'一', 'y'}, {u'龥', 'y'},  // U+4E00 and U+9FA5, the ends of the table
    };
    for (const auto& row : rows) {
        EXPECT_EQ(hanziInitialLetter(row.unit), row.letter) << static_cast<int>(row.unit);
    }
    for (char16_t unit = 0x4E00; unit <= 0x9FA5; ++unit) {
        ASSERT_TRUE(isInitial(hanziInitialLetter(unit))) << static_cast<int>(unit);
    }
}

TEST(HanziInitialLetterTest, GivesHashForEverythingElse) {
    for (const char16_t unit : {u'A', u'z', u'1', u' ', u'，', u'あ', char16_t{0x4DFF}, char16_t{0x9FA6},
                                char16_t{0xD83D}, char16_t{0xDE00}, char16_t{0xFFFF}}) {
        EXPECT_EQ(hanziInitialLetter(unit), '#') << static_cast<int>(unit);
    }
}

// An ideograph gives its table letter in upper case, so 重庆 becomes ZQ. Latin letters alone become
// one capitalised word, but a mixed text is keyed unit by unit: KFC1 gives four '#', and A股 gives
// '#' for A and G for 股.
TEST(ChineseStringTest, KeysTheCleanedTexts) {
    const struct {
        const char* text;
        const char* cleaned;
        const char* key;
    } cases[] = {
        {" 上海 ", "上海", "SH"},
        {"\n北京\t", "北京", "BJ"},
        {"　深圳", "深圳", "SZ"},  // an ideographic space is trimmed too
        {"beijing", "beijing", "Beijing"},
        {"BEIJING", "BEIJING", "Beijing"},
        {"KFC1", "KFC1", "####"},
        {"A股", "A股", "#G"},
        {"重庆", "重庆", "ZQ"},
        {"长春", "长春", "ZC"},
        {"😀", "😀", "##"},  // one character, two UTF-16 units
        {" \t\n", "", ""},
    };
    for (const auto& c : cases) {
        const auto sorted = ChineseString::ReturnSortChineseArrar({c.text});
        ASSERT_EQ(sorted.size(), 1u);
        EXPECT_EQ(sorted[0].string, c.cleaned) << c.text;
        EXPECT_EQ(sorted[0].pinYin, c.key) << c.text;
    }
}

TEST(ChineseStringTest, OrdersByCharacterCode) {
    // The keys are #G, AQ, BJ, BY, Beijing and SH. The Y of BY (0x59) is below the e of Beijing
    // (0x65), so 八一 comes first within the shared section B.
    const Texts texts = {"Beijing", "北京", "A股", "上海", "八一", "安庆"};
    EXPECT_EQ(ChineseString::SortArray(texts), (Texts{"A股", "安庆", "北京", "八一", "Beijing", "上海"}));
    EXPECT_EQ(ChineseString::IndexArray(texts), (Texts{"#", "A", "B", "S"}));
    EXPECT_EQ(ChineseString::LetterSortArray(texts),
              (std::vector<Texts>{{"A股"}, {"安庆"}, {"北京", "八一", "Beijing"}, {"上海"}}));
}

TEST(ChineseStringTest, KeepsTextsOfEqualKeysTogetherInTheirOrder) {
    const Texts texts = {"北京", "上海", "包局", "博爵"};  // three keys BJ
    EXPECT_EQ(ChineseString::LetterSortArray(texts), (std::vector<Texts>{{"北京", "包局", "博爵"}, {"上海"}}));
}

TEST(ChineseStringTest, FilesATextEmptyAfterTrimmingUnderHash) {
    // The blank text is cleaned to an empty string with an empty key. That sorts before #G and has
    // no first character, so '#' stands in and the text joins the group of A股.
    const Texts texts = {"北京", "  ", "A股"};
    EXPECT_EQ(ChineseString::SortArray(texts), (Texts{"", "A股", "北京"}));
    EXPECT_EQ(ChineseString::IndexArray(texts), (Texts{"#", "B"}));
    EXPECT_EQ(ChineseString::LetterSortArray(texts), (std::vector<Texts>{{"", "A股"}, {"北京"}}));
    EXPECT_EQ(ChineseString::IndexArray({""}), Texts{"#"});
}

TEST(ChineseStringTest, GivesNothingForNoTexts) {
    EXPECT_TRUE(ChineseString::ReturnSortChineseArrar({}).empty());
    EXPECT_TRUE(ChineseString::SortArray({}).empty());
    EXPECT_TRUE(ChineseString::IndexArray({}).empty());
    EXPECT_TRUE(ChineseString::LetterSortArray({}).empty());
}

TEST(ChineseStringTest, SectionsRealCityNames) {
    const auto names = cityNames();
    ASSERT_EQ(names.size(), 3000u);

    const auto letters = ChineseString::IndexArray(names);
    const auto groups = ChineseString::LetterSortArray(names);
    const auto sorted = ChineseString::SortArray(names);
    ASSERT_EQ(letters.size(), groups.size());
    EXPECT_TRUE(std::is_sorted(letters.begin(), letters.end()));
    EXPECT_EQ(std::adjacent_find(letters.begin(), letters.end()), letters.end()) << "each letter once";

    Texts flattened;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        ASSERT_FALSE(groups[i].empty());
        for (const auto& name : groups[i]) {
            const auto key = ChineseString::ReturnSortChineseArrar({name})[0].pinYin;
            EXPECT_EQ(key.front(), letters[i].front()) << name;
            flattened.push_back(name);
        }
    }
    EXPECT_EQ(flattened, sorted);
    // Sorting both copies compares them as multisets: a name listed twice must come out twice.
    auto expected = names;
    auto actual = sorted;
    std::sort(expected.begin(), expected.end());
    std::sort(actual.begin(), actual.end());
    EXPECT_EQ(actual, expected) << "every name once, none lost";

    const auto groupOf = [&](const std::string& name) {
        for (std::size_t i = 0; i < groups.size(); ++i) {
            if (std::find(groups[i].begin(), groups[i].end(), name) != groups[i].end()) return letters[i];
        }
        return std::string("?");
    };
    EXPECT_EQ(groupOf("北京"), "B");
    EXPECT_EQ(groupOf("上海"), "S");
    EXPECT_EQ(groupOf("石家庄"), "S");
    // The table holds one reading per character, z for 长 and 重, so these stay under Z here; the
    // city loader moves them to C.
    EXPECT_EQ(groupOf("长春"), "Z");
    EXPECT_EQ(groupOf("长沙"), "Z");
    EXPECT_EQ(groupOf("重庆"), "Z");
    EXPECT_EQ(groupOf("乌鲁木齐"), "W");
}

}  // namespace
