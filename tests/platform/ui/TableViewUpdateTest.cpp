/*
 * Checks how a batch of table edits maps old rows and sections to new positions, or is refused. A
 * case gives the row counts per section before and after, and a function that records edits on a
 * fresh TableViewUpdate; resolve then weighs the edits against both counts. One suite compares the
 * resulting mapping, the other expects no mapping and a non-empty error text.
 */
#include "platform/ui/TableViewUpdate.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kit {
namespace {

using Animation = TableViewRowAnimation;

// Where the old rows go, written as the new index of each old row (−1: gone), section by section.
struct MappingCase {
    const char* name;
    // One entry per section holding its row count, so {2, 1, 2} is three sections.
    std::vector<long> before;
    std::vector<long> after;
    std::function<void(TableViewUpdate&)> changes;
    std::vector<long> sections;
    // The outer index is the old section, the inner one the old row, and the value is the row's
    // index inside its new section. Rows of an inserted section have no entry.
    std::vector<std::vector<long>> rows;
};

class TableViewUpdateMapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(TableViewUpdateMapping, FollowsThePlatformsIndexRules) {
    const MappingCase& c = GetParam();
    TableViewUpdate update;
    c.changes(update);
    std::string error;
    const auto mapping = update.resolve(c.before, c.after, error);
    // Stops on a refusal, because the lines below dereference mapping.
    ASSERT_TRUE(mapping) << error;
    EXPECT_EQ(mapping->sections, c.sections);
    EXPECT_EQ(mapping->rows, c.rows);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TableViewUpdateMapping,
    ::testing::Values(
        MappingCase{"DeleteAndInsertInOneSection", {4}, {4},
                    [](TableViewUpdate& u) {
                        u.insertRows({{0, 0}}, Animation::Fade);  // a new first row
                        // Index 2 counts in the old table although the insert was recorded first.
                        // Old rows 0 and 1 move to 1 and 2, row 2 goes, and row 3 stays at 3.
                        u.deleteRows({{0, 2}}, Animation::Fade);  // the old third row
                    },
                    {0}, {{1, 2, -1, 3}}},
        MappingCase{"ReloadKeepsThePlaceButNotTheCell", {3}, {3},
                    [](TableViewUpdate& u) { u.reloadRows({{0, 1}}, Animation::None); }, {0}, {{0, -1, 2}}},
        MappingCase{"DeletedSectionShiftsTheOnesAfter", {2, 1, 2}, {2, 2},
                    [](TableViewUpdate& u) { u.deleteSections({1}, Animation::Fade); }, {0, -1, 1},
                    {{0, 1}, {-1}, {0, 1}}},
        MappingCase{"InsertedSectionBeforeTheOldOnes", {1}, {3, 1},
                    [](TableViewUpdate& u) { u.insertSections({0}, Animation::Fade); }, {1}, {{0}}},
        MappingCase{"ReloadedSectionGetsAnyNumberOfFreshRows", {2, 2}, {2, 5},
                    [](TableViewUpdate& u) { u.reloadSections({1}, Animation::Automatic); }, {0, 1},
                    {{0, 1}, {-1, -1}}}),
    [](const ::testing::TestParamInfo<MappingCase>& info) { return info.param.name; });

struct RefusedCase {
    const char* name;
    std::vector<long> before;
    std::vector<long> after;
    std::function<void(TableViewUpdate&)> changes;
};

class TableViewUpdateRefusal : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(TableViewUpdateRefusal, NamesWhatDoesNotFit) {
    const RefusedCase& c = GetParam();
    TableViewUpdate update;
    c.changes(update);
    std::string error;
    EXPECT_FALSE(update.resolve(c.before, c.after, error));
    EXPECT_FALSE(error.empty());
}

// Several cases pass counts that add up, so the index itself has to be refused: RowPastTheEnd has
// 3 − 1 = 2, RowTwice 3 − 2 = 1. CountsDoNotAddUp is the reverse, a valid index where 3 + 1 is not
// 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, TableViewUpdateRefusal,
    ::testing::Values(
        RefusedCase{"RowPastTheEnd", {3}, {2}, [](TableViewUpdate& u) { u.deleteRows({{0, 3}}, Animation::Fade); }},
        RefusedCase{"NegativeRow", {3}, {2}, [](TableViewUpdate& u) { u.deleteRows({{0, -1}}, Animation::Fade); }},
        RefusedCase{"SectionPastTheEnd", {3}, {3}, [](TableViewUpdate& u) { u.reloadSections({1}, Animation::Fade); }},
        RefusedCase{"RowTwice", {3}, {1},
                    [](TableViewUpdate& u) { u.deleteRows({{0, 1}, {0, 1}}, Animation::Fade); }},
        RefusedCase{"DeletedAndReloaded", {3}, {2},
                    [](TableViewUpdate& u) {
                        u.deleteRows({{0, 1}}, Animation::Fade);
                        // The new count fits a lone delete, 3 − 1 = 2, so the refusal comes from
                        // naming row 1 in both lists.
                        u.reloadRows({{0, 1}}, Animation::Fade);
                    }},
        RefusedCase{"CountsDoNotAddUp", {3}, {3}, [](TableViewUpdate& u) { u.insertRows({{0, 0}}, Animation::Fade); }},
        RefusedCase{"SectionCountsDoNotAddUp", {3}, {3, 1},
                    [](TableViewUpdate& u) { u.deleteSections({0}, Animation::Fade); }},
        RefusedCase{"InsertPastTheNewEnd", {1}, {2}, [](TableViewUpdate& u) { u.insertRows({{0, 2}}, Animation::Fade); }}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

}  // namespace
}  // namespace kit
