/*
 * Checks that a record written by the archiver comes back equal through the unarchiver, and that
 * bad data is refused. The sample record encodes and decodes its fields under the same keys, and
 * the tests either archive it whole or write single keys by hand to make odd archives. Absent and
 * nil keys count as harmless defaults, while a value of the wrong kind makes the entire read fail.
 * Data that lacks the expected envelope is turned away before a key is looked at.
 */
#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace {

using kit::Json;
using kit::KeyedArchiver;
using kit::KeyedUnarchiver;

// A record with a field of every kind the coder carries.
struct Sample : kit::Coding {
    std::string name;
    std::optional<std::string> note;
    Json rows = Json::array();
    std::int32_t small = 0;
    std::int64_t large = 0;
    double ratio = 0;

    void encodeWithCoder(KeyedArchiver& coder) const override {
        coder.encodeObject(name, "name");
        coder.encodeObject(note, "note");
        coder.encodeObject(rows, "rows");
        coder.encodeInt32(small, "small");
        coder.encodeInt64(large, "large");
        coder.encodeDouble(ratio, "ratio");
    }
    // Keys must match those used when encoding. The two texts differ on purpose: a nil name
    // collapses into an empty string, while note keeps nil apart from empty.
    void initWithCoder(KeyedUnarchiver& coder) override {
        name = coder.decodeString("name").value_or("");
        note = coder.decodeString("note");
        rows = coder.decodeArray("rows");
        small = coder.decodeInt32("small");
        large = coder.decodeInt64("large");
        ratio = coder.decodeDouble("ratio");
    }
};

TEST(KeyedArchiver, RoundTripsEveryKindOfValue) {
    Sample sample;
    sample.name = "顺达家政 \"quoted\"\n";
    sample.rows = Json::array({Json{{"title", "保洁"}, {"infoPv", 12}}, "text"});
    sample.small = std::numeric_limits<std::int32_t>::min();
    sample.large = 41'000'000'074;  // beyond 32 bits
    sample.ratio = 2.0;             // a whole double stays a double
    const auto copy = KeyedUnarchiver::unarchiveObjectWithData<Sample>(KeyedArchiver::archivedDataWithRootObject(sample));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name, sample.name);
    EXPECT_EQ(copy->note, std::nullopt);  // nil stays nil
    EXPECT_EQ(copy->rows, sample.rows);
    EXPECT_EQ(copy->small, sample.small);
    EXPECT_EQ(copy->large, sample.large);
    EXPECT_EQ(copy->ratio, 2.0);

    // The second pass covers what the first left out: an empty text, which must not come back as
    // nil, and a fraction that needs the full precision of a double.
    sample.note = "";
    sample.ratio = -116.40394012345678;
    const auto again = KeyedUnarchiver::unarchiveObjectWithData<Sample>(KeyedArchiver::archivedDataWithRootObject(sample));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->note, std::optional<std::string>(""));
    EXPECT_EQ(again->ratio, sample.ratio);  // every bit of the double
}

// An explicit nil and an absent key differ only for containsValueForKey. The record reads both as
// its defaults, so "name" stored as null and "large" never stored give "" and 0.
TEST(KeyedArchiver, MissingAndNilKeysReadAsNothingAndZero) {
    KeyedArchiver archiver;
    archiver.encodeObject(Json(), "name");
    archiver.encodeDouble(std::nan(""), "ratio");  // cannot be archived: nil
    auto coder = KeyedUnarchiver::forReadingWithData(archiver.encodedData());
    ASSERT_TRUE(coder);
    EXPECT_TRUE(coder->containsValueForKey("name"));
    EXPECT_FALSE(coder->containsValueForKey("large"));

    const auto sample = KeyedUnarchiver::unarchiveObjectWithData<Sample>(archiver.encodedData());
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->name, "");
    EXPECT_EQ(sample->note, std::nullopt);
    EXPECT_EQ(sample->rows, Json::array());
    EXPECT_EQ(sample->small, 0);
    EXPECT_EQ(sample->large, 0);
    EXPECT_EQ(sample->ratio, 0);
}

// Nothing is converted or cut to fit. For example, 1 << 40 is 1099511627776, which a 32-bit field
// cannot hold, so it is an error and not a saturated value; true is not taken as 1 either.
TEST(KeyedArchiver, AValueOfAnotherKindFailsTheWholeArchive) {
    const struct {
        const char* key;
        Json stored;
    } cases[] = {
        {"small", "12"},                                 // a text where an integer belongs
        {"small", std::int64_t{1} << 40},                // beyond 32 bits
        {"small", 1.5},                                  // a fraction
        {"large", std::numeric_limits<std::uint64_t>::max()},  // beyond the signed range
        {"large", true},
        {"ratio", "39.9"},
        {"name", 7},
        {"note", Json::array()},
        {"rows", Json::object()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.stored.dump());
        Sample sample;
        sample.name = "kept";
        KeyedArchiver archiver;
        sample.encodeWithCoder(archiver);
        // Written after the valid record so that exactly one key is wrong and the rest still
        // decode.
        archiver.encodeObject(c.stored, c.key);  // the last value of a key holds
        auto coder = KeyedUnarchiver::forReadingWithData(archiver.encodedData());
        // Opening succeeds although a value is wrong, because kinds are checked only when a key is
        // decoded. The failure then shows in failed() and error().
        ASSERT_TRUE(coder);
        Sample read;
        read.initWithCoder(*coder);
        EXPECT_TRUE(coder->failed());
        // rfind with position 0 can only match at the start, so this tests that the message begins
        // with the offending key and a colon.
        EXPECT_EQ(coder->error().rfind(std::string(c.key) + ":", 0), 0u) << coder->error();
        // The one-call form hides the half-filled record: it gives no object at all, where the
        // manual route above leaves one behind along with the error.
        EXPECT_FALSE(KeyedUnarchiver::unarchiveObjectWithData<Sample>(archiver.encodedData()));
    }
}

// The last four texts each differ in one member from the accepted one below: the archiver name,
// the version number, the kind of "$top", and a version given as text.
TEST(KeyedArchiver, DataThatIsNoArchiveIsRefused) {
    for (const char* data : {"", "not json", "[]", "{}", R"({"$archiver":"other","$version":1,"$top":{}})",
                             R"({"$archiver":"kit.KeyedArchiver","$version":2,"$top":{}})",
                             R"({"$archiver":"kit.KeyedArchiver","$version":1,"$top":[]})",
                             R"({"$archiver":"kit.KeyedArchiver","$version":"1","$top":{}})"}) {
        EXPECT_FALSE(KeyedUnarchiver::forReadingWithData(data)) << data;
        EXPECT_FALSE(KeyedUnarchiver::unarchiveObjectWithData<Sample>(data)) << data;
    }
    // The counterpart to the refusals: an archive with no keys is valid, so the rows above fail
    // for their own defect and not for being empty.
    EXPECT_TRUE(KeyedUnarchiver::forReadingWithData(R"({"$archiver":"kit.KeyedArchiver","$version":1,"$top":{}})"));
}

}  // namespace
