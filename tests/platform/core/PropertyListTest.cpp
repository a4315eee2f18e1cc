/*
 * Checks a property list reader and writer limited to a dictionary whose values are arrays of
 * strings. One sample is serialized and parsed back, hand-written XML stands for other writers,
 * and a parameterized suite pairs each bad document with its error. A parse gives either the whole
 * dictionary or nullopt, with the reason going to an optional out parameter. Cutting the
 * serialized sample short must never yield a smaller dictionary.
 */
#include "platform/core/PropertyList.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kit::PropertyList;
using Error = PropertyList::Error;

// Chosen for what XML handling tends to lose: markup characters in a key, an empty string, a
// carriage return before a line feed, blanks at both ends, text beyond ASCII, and a key with no
// values.
const PropertyList::StringArrayDictionary kSample = {
    {"http://127.0.0.1/api/phone/utils/cities/0/7/ios", {"ec0405c5aef93e771cd80e0db180b88b", "1767225600.250000",
                                                         "http://127.0.0.1/api/phone/utils/cities/0/7/ios"}},
    {"a&b<c>d\"e'f", {"", "line\r\nbreak", "\t tab and blanks "}},
    {"城市", {"北京"}},
    {"no values", {}},
};

TEST(PropertyList, RoundTripsTexts) {
    const std::string xml = PropertyList::serialize(kSample);
    // Starts as an error so that the later check proves the parser wrote None on success, and did
    // not just leave the variable alone.
    Error error = Error::Malformed;
    EXPECT_EQ(PropertyList::parseDictionary(xml, &error), kSample);
    EXPECT_EQ(error, Error::None);

    // An empty dictionary is a valid result, distinct from nullopt, and the error pointer may be
    // omitted.
    EXPECT_EQ(PropertyList::parseDictionary(PropertyList::serialize({})), PropertyList::StringArrayDictionary{});
}

TEST(PropertyList, ReadsOtherWritersLayout) {
    // Covers layout that differs between writers: a byte order mark, a doctype, comments between
    // elements, and self-closing forms, where <string/> is an empty text and <key/> an empty key.
    const std::string xml =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Example//DTD PLIST 1.0//EN\" \"http://example.com/PropertyList-1.0.dtd\">\n"
        "<!-- written elsewhere -->\n"
        "<plist version=\"1.0\"><dict>"
        "<key>k1</key><array><string/><string>&#x4E2D;&#22269;&amp;&lt;&gt;&quot;&apos;</string></array>"
        "<key/><array/>"
        "<key>k1</key> <!-- a repeated key: the last one holds -->\n<array><string>last</string></array>"
        "</dict></plist>\n";
    const auto dictionary = PropertyList::parseDictionary(xml);
    ASSERT_TRUE(dictionary.has_value());
    EXPECT_EQ(*dictionary, (PropertyList::StringArrayDictionary{{"k1", {"last"}}, {"", {}}}));

    // Parses the character references again on their own, because in the document above the
    // repeated key discards the array that held them. Hexadecimal 4E2D is 中 and decimal 22269 is
    // 国.
    const auto entities = PropertyList::parseDictionary(
        "<plist><dict><key>k</key><array><string>&#x4E2D;&#22269;&amp;&lt;&gt;&quot;&apos;</string></array></dict>"
        "</plist>");
    ASSERT_TRUE(entities.has_value());
    EXPECT_EQ(entities->at("k").at(0), "中国&<>\"'");
}

struct BadList {
    const char* name;
    std::string xml;
    Error error;
};

class PropertyListErrors : public ::testing::TestWithParam<BadList> {};

TEST_P(PropertyListErrors, AreRefusedWithTheirReason) {
    // Starts as None, the opposite of the round trip test, so a refusal that sets no reason fails
    // the comparison.
    Error error = Error::None;
    EXPECT_FALSE(PropertyList::parseDictionary(GetParam().xml, &error).has_value());
    EXPECT_EQ(error, GetParam().error);
}

// Leaves the plist element open, so each case supplies its own ending and one can leave it out.
const std::string kOpen = "<?xml version=\"1.0\"?><plist version=\"1.0\">";

// The three reasons separate as follows: a root of another known kind is RootNotDictionary; a
// known kind such as integer, real or a nested dict in place of a string array is
// UnsupportedValue; broken XML, unknown elements and a key without its value are Malformed. The
// lambda turns the names into gtest test names, which must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    PropertyList, PropertyListErrors,
    ::testing::Values(
        BadList{"Empty", "", Error::Malformed},
        BadList{"NotXml", "{\"k\": [\"v\"]}", Error::Malformed},
        BadList{"NoPlistElement", "<dict></dict>", Error::Malformed},
        BadList{"ArrayRoot", kOpen + "<array><string>v</string></array></plist>", Error::RootNotDictionary},
        BadList{"TextRoot", kOpen + "<string>v</string></plist>", Error::RootNotDictionary},
        BadList{"EmptyArrayRoot", kOpen + "<array/></plist>", Error::RootNotDictionary},
        BadList{"IntegerValue", kOpen + "<dict><key>k</key><integer>1</integer></dict></plist>",
                Error::UnsupportedValue},
        BadList{"NestedDictionary", kOpen + "<dict><key>k</key><dict/></dict></plist>", Error::UnsupportedValue},
        BadList{"NumberInArray", kOpen + "<dict><key>k</key><array><real>1</real></array></dict></plist>",
                Error::UnsupportedValue},
        BadList{"KeyWithoutValue", kOpen + "<dict><key>k</key></dict></plist>", Error::Malformed},
        BadList{"ValueWithoutKey", kOpen + "<dict><array/></dict></plist>", Error::Malformed},
        BadList{"UnknownElement", kOpen + "<dict><key>k</key><list/></dict></plist>", Error::Malformed},
        BadList{"MissingPlistEnd", kOpen + "<dict/>", Error::Malformed},
        BadList{"TrailingGarbage", kOpen + "<dict/></plist>x", Error::Malformed},
        BadList{"SecondRoot", kOpen + "<dict/><dict/></plist>", Error::Malformed},
        BadList{"UnknownEntity", kOpen + "<dict><key>&nbsp;</key><array/></dict></plist>", Error::Malformed},
        BadList{"ZeroCharacterReference", kOpen + "<dict><key>&#0;</key><array/></dict></plist>", Error::Malformed},
        BadList{"RawLessThanInText", kOpen + "<dict><key>a<b</key><array/></dict></plist>", Error::Malformed},
        BadList{"InvalidUtf8", kOpen + "<dict><key>\xff</key><array/></dict></plist>", Error::Malformed},
        BadList{"UnterminatedComment", kOpen + "<dict/></plist><!-- ", Error::Malformed},
        BadList{"MismatchedClose", kOpen + "<dict><key>k</string><array/></dict></plist>", Error::Malformed}),
    [](const auto& info) { return std::string(info.param.name); });

// A file cut anywhere by a crash must never read as a smaller index.
TEST(PropertyList, EveryTruncationIsRefused) {
    const std::string xml = PropertyList::serialize(kSample);
    // The offset just past the closing tag. Anything after it is not needed for a complete
    // document, so the loop stops earlier: its longest cut lacks only the final ">".
    const std::size_t complete = xml.rfind("</plist>") + std::string_view("</plist>").size();
    for (std::size_t length = 0; length < complete; ++length) {
        EXPECT_FALSE(PropertyList::parseDictionary(std::string_view(xml).substr(0, length)).has_value())
            << "cut after " << length << " bytes";
    }
}

}  // namespace
