/*
 * Checks how models built on ZVModel are filled from JSON and written back. Three sample models
 * each publish a static table that pairs a JSON key with a member; modelWithDic, modelWithJSON and
 * modelArrayWithJSON read through it and modelToJSONObject writes through it. The tests fix two
 * degrees of strictness: modelWithDic returns a blank model even for input that isn't a
 * dictionary, while modelWithJSON returns null for it. A value that doesn't fit its member leaves
 * the member's initial value in place.
 */
#include "foundation/state/ZVModel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

namespace {

// Models that use every kind of field the table offers.
class Account : public ZVModel<Account> {
public:
    static const ZVFieldTable<Account>& fieldTable() {
        // A function-local static is built on the first call and handed out by reference, so the
        // table is made once for the class. It needs no entry for "id": the base fills ID.
        static const ZVFieldTable<Account> table{
            {"name", &Account::name},
            {"balance", &Account::balance},
        };
        return table;
    }
    std::string name;
    std::optional<double> balance;
};

// count and title start from values that zero or empty input couldn't produce, so a test can tell
// a member left alone from one that was overwritten.
class Record : public ZVModel<Record> {
public:
    static const ZVFieldTable<Record>& fieldTable() {
        static const ZVFieldTable<Record> table{
            {"count", &Record::count},
            {"total", &Record::total},
            {"title", &Record::title},
            {"note", &Record::note},
            {"flags", &Record::flags, kit::Json::value_t::object},
            {"owner", &Record::owner},
            {"accounts", &Record::accounts},
            {"label", &Record::label, &Record::setLabel},
        };
        return table;
    }

    const std::string& label() const { return label_; }
    // Counts its calls, so a test can prove that the table goes through the setter. The table
    // entry names both label and setLabel because label_ itself is private.
    void setLabel(std::string label) {
        label_ = std::move(label);
        ++labelSets;
    }

    std::int32_t count = 5;
    std::int64_t total = 0;
    std::string title = "initial";
    std::optional<std::string> note;
    kit::Json flags;
    std::shared_ptr<Account> owner;
    Account::List accounts;
    int labelSets = 0;

private:
    std::string label_;
};

// A model that extends another.
class DetailedRecord : public ZVModel<DetailedRecord, Record> {
public:
    // Lists just the key this class adds. Naming Record as the second template argument of ZVModel
    // is what brings in the parent's fields.
    static const ZVFieldTable<DetailedRecord>& fieldTable() {
        static const ZVFieldTable<DetailedRecord> table{{"detail", &DetailedRecord::detail}};
        return table;
    }
    std::string detail;
};

TEST(ZVBaseModelTest, FillsFieldsByKeyAndIdIntoID) {
    // Values convert to the kind of their member: the number 8812 becomes the text "8812", the
    // text "12" becomes 12. 9007199254740993 is 2^53 + 1, which a double can't hold, so total
    // would come out one lower if it passed through floating point. The key "unknown" has no table
    // entry and is passed over.
    const auto record = Record::modelWithDic(*kit::parseJson(R"({
        "id": 8812, "count": "12", "total": 9007199254740993, "title": 77, "note": "",
        "flags": {"hy_qd": true}, "label": "x", "unknown": [1, 2]
    })"));
    static_assert(std::is_same_v<decltype(record), const std::shared_ptr<Record>>);
    EXPECT_EQ(record->ID, "8812");
    EXPECT_EQ(record->count, 12);
    EXPECT_EQ(record->total, 9007199254740993LL);
    EXPECT_EQ(record->title, "77");
    // An empty text counts as a value: note is present and holds "".
    EXPECT_EQ(record->note, "");
    EXPECT_EQ(record->flags, (kit::Json{{"hy_qd", true}}));
    EXPECT_EQ(record->label(), "x");
    EXPECT_EQ(record->labelSets, 1) << "a field behind a setter is set through it";
}

TEST(ZVBaseModelTest, MissingNullAndMismatchedValuesLeaveTheInitialValue) {
    // Mismatches by kind: null for a number, a dictionary for a text, a list for the dictionary
    // field, a text for a model and a dictionary for a list. "id" and "note" are missing
    // altogether.
    const auto record = Record::modelWithDic(*kit::parseJson(
        R"({"count": null, "title": {"a": 1}, "flags": [1], "owner": "nobody", "accounts": {}})"));
    EXPECT_EQ(record->ID, "");
    EXPECT_EQ(record->count, 5);
    EXPECT_EQ(record->title, "initial");
    EXPECT_FALSE(record->note);
    EXPECT_TRUE(record->flags.is_null());
    EXPECT_FALSE(record->owner);
    EXPECT_TRUE(record->accounts.empty());
}

TEST(ZVBaseModelTest, AnythingButADictionaryGivesABlankModel) {
    for (const char* text : {"null", "[]", "\"text\"", "3"}) {
        const auto record = Record::modelWithDic(*kit::parseJson(text));
        ASSERT_TRUE(record) << text;
        EXPECT_EQ(record->count, 5) << text;
        EXPECT_EQ(record->title, "initial") << text;
    }
}

TEST(ZVBaseModelTest, ReadsNestedModelsAndListsOfTheirElementClass) {
    const auto record = Record::modelWithJSON(std::string_view(R"({
        "owner": {"id": "u1", "name": "王", "balance": 12.5},
        "accounts": [{"name": "a", "balance": 1}, "skipped", null, {"name": "b"}]
    })"));
    ASSERT_TRUE(record);
    ASSERT_TRUE(record->owner);
    EXPECT_EQ(record->owner->ID, "u1");
    EXPECT_EQ(record->owner->name, "王");
    EXPECT_EQ(record->owner->balance, 12.5);
    // Four elements go in and two come out. The text and the null are dropped without leaving a
    // gap, so index 1 is "b".
    ASSERT_EQ(record->accounts.size(), 2u);
    EXPECT_EQ(record->accounts[0]->name, "a");
    EXPECT_EQ(record->accounts[0]->balance, 1.0);
    EXPECT_EQ(record->accounts[1]->name, "b");
    EXPECT_FALSE(record->accounts[1]->balance);
}

TEST(ZVBaseModelTest, ModelFromJSONNeedsADictionary) {
    EXPECT_TRUE(Record::modelWithJSON(kit::Json::object()));
    EXPECT_FALSE(Record::modelWithJSON(kit::Json::array()));
    EXPECT_FALSE(Record::modelWithJSON(std::string_view("[1]")));
    EXPECT_FALSE(Record::modelWithJSON(std::string_view("{not json")));
    EXPECT_FALSE(Record::modelWithJSON(std::string_view("")));
}

TEST(ZVBaseModelTest, ModelArraysSkipWhatIsNotADictionary) {
    // Skipping follows the same rule as in nested lists. A top level that isn't a list, or text
    // that doesn't parse, gives an empty result.
    const auto records = Record::modelArrayWithJSON(std::string_view(R"([{"count": 1}, 2, {"count": 3}])"));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]->count, 1);
    EXPECT_EQ(records[1]->count, 3);
    EXPECT_TRUE(Record::modelArrayWithJSON(kit::Json::object()).empty());
    EXPECT_TRUE(Record::modelArrayWithJSON(std::string_view("[")).empty());
}

TEST(ZVBaseModelTest, ASubclassReadsItsOwnAndItsParentsFields) {
    const auto detailed = DetailedRecord::modelWithDic(
        *kit::parseJson(R"({"id": "d", "count": 2, "detail": "more", "label": "l"})"));
    static_assert(std::is_same_v<decltype(detailed), const std::shared_ptr<DetailedRecord>>);
    EXPECT_EQ(detailed->ID, "d");
    EXPECT_EQ(detailed->count, 2);
    EXPECT_EQ(detailed->detail, "more");
    EXPECT_EQ(detailed->label(), "l");
}

TEST(ZVBaseModelTest, WritesBackWhatItReads) {
    // The values already have the kind of their members, so the output can equal the source. A
    // count given as "3" would come back as the number 3 and fail the comparison.
    const kit::Json source = *kit::parseJson(R"({
        "id": "r1", "count": 3, "total": 4, "title": "t", "note": "n", "flags": {"k": 1},
        "owner": {"id": "o", "name": "n", "balance": 2.5}, "accounts": [{"name": "a"}], "label": "l"
    })");
    const auto record = Record::modelWithDic(source);
    EXPECT_EQ(record->modelToJSONObject(), source);

    const auto blank = std::make_shared<Record>()->modelToJSONObject();
    EXPECT_FALSE(blank.contains("id"));
    EXPECT_FALSE(blank.contains("note")) << "absent values are left out";
    EXPECT_FALSE(blank.contains("owner"));
}

}  // namespace
