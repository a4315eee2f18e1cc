/*
 * Checks how the opportunity models are filled from JSON, without a session or a server. Texts
 * accept numbers, balances accept numeric texts, and null or missing values leave optional fields
 * unset. List entries that are not objects are dropped, and a payload that is not an object gives
 * null instead of an empty model.
 */
#include "crm/ZVCRMBusinessDetailModel.h"
#include "crm/ZVCRMBusinessDetailMoreModel.h"
#include "crm/ZVRepoListModel.h"
#include "crm/ZVRepoListVipModel.h"
#include "crm/ZVRepoReleaseTypeModel.h"

#include <gtest/gtest.h>

namespace {

using kit::Json;

// Both "id" and "ID" are in the row so that the result shows which key is read: 900001 comes from
// "id", and the text under "ID" is passed over.
TEST(ZVOpportunityModelsTest, TextFieldsTakeTextsAndNumbersAndIdFillsID) {
    const auto row = ZVRepoListModel::modelWithJSON(
        Json{{"id", 900001}, {"ID", "ignored"}, {"customerName", "顺达家政"}, {"stageName", nullptr}, {"extra", 1}});
    ASSERT_TRUE(row);
    EXPECT_EQ(row->ID, "900001");
    EXPECT_EQ(row->customerName, "顺达家政");
    EXPECT_FALSE(row->stageName);  // null stays absent
    EXPECT_FALSE(row->name);       // missing stays absent

    // 1700000000123 does not fit in 32 bits, and default floating-point formatting would turn it
    // into 1.7e+12, which no longer identifies the record.
    const auto vip = ZVRepoListVipModel::modelWithJSON(
        Json{{"vipId", 1700000000123}, {"custTypeId", 1}, {"userZ", 2}, {"bindusers", {"a-0", "nodash"}}});
    ASSERT_TRUE(vip);
    EXPECT_EQ(vip->vipId, "1700000000123");  // large ids in plain decimal
    EXPECT_EQ(vip->custTypeId, "1");
    EXPECT_EQ(vip->bindusers, (Json{"a-0", "nodash"}));  // kept as they come

    const auto reasons = ZVRepoReleaseTypeModel::modelArrayWithJSON(
        Json::array({{{"releaseTypesName", "客户无意向"}, {"releaseTypesid", 2}}, "not an object"}));
    // Two entries go in and one comes out, since the plain text is skipped without failing the
    // whole array.
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_EQ(reasons[0]->releaseTypesid, "2");
    EXPECT_EQ(ZVRepoListModel::modelWithJSON(Json::array()), nullptr);
}

TEST(ZVOpportunityModelsTest, BalancesTakeNumbersAndNumericTexts) {
    // The whole text has to be a number apart from outer blanks: " 7 " gives 7, but "12.5元" gives
    // nothing rather than 12.5. An empty text is no value, not zero.
    const struct {
        Json value;
        std::optional<double> expected;
    } cases[] = {
        {12.5, 12.5},       {"12.5", 12.5}, {" 7 ", 7.0}, {"12.5元", std::nullopt}, {nullptr, std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.value.dump());
        const auto user = ZVCRMBusinessDetailUser::modelWithJSON(Json{{"userZovaye", entry.value}});
        EXPECT_EQ(user->userZovaye, entry.expected);
        // The other balance was not in the JSON and has to stay unset, so one key does not fill
        // both.
        EXPECT_FALSE(user->userZovatgye);
    }
}

// The list is optional so that callers can tell "not sent" from "sent with no users"; folding both
// into an empty list would lose that.
TEST(ZVOpportunityModelsTest, AMissingListDiffersFromAnEmptyOne) {
    const auto missing = ZVCRMBusinessDetailModel::modelWithJSON(Json{{"customerName", "顺达"}});
    EXPECT_FALSE(missing->userlist);
    const auto empty = ZVCRMBusinessDetailModel::modelWithJSON(Json{{"userlist", Json::array()}});
    ASSERT_TRUE(empty->userlist);
    EXPECT_TRUE(empty->userlist->empty());
    // The 3 is not an object and is dropped, which leaves one user of the two entries.
    const auto filled = ZVCRMBusinessDetailModel::modelWithJSON(
        Json{{"userlist", {{{"id", 5}, {"name", "shunda"}, {"userZovatgye", 1.25}}, 3}}});
    ASSERT_TRUE(filled->userlist);
    ASSERT_EQ(filled->userlist->size(), 1u);
    EXPECT_EQ(filled->userlist->front()->ID, "5");
    EXPECT_EQ(filled->userlist->front()->userZovatgye, 1.25);
}

TEST(ZVOpportunityModelsTest, TheMoreInfoPayloadFillsItsParts) {
    const auto more = ZVCRMBusinessDetailMoreModel::modelWithJSON(Json{
        {"infotype", "2"},
        {"baseinfo", {{"custTypeId", "1"}, {"levelName", "A"}, {"cityId", 1}}},
        {"contcatinfo", {{{"fullName", "王芳"}}}},
        {"followrecordinfo", {{{"title", "电话回访"}}}},
        {"otherinfo", "not an object"},
    });
    ASSERT_TRUE(more);
    // The payload carries the text "2", which is read into an integer field.
    EXPECT_EQ(more->infotype, 2);
    ASSERT_TRUE(more->baseinfo);
    EXPECT_EQ(more->baseinfo->custTypeId, 1);  // an integer here, a text in the key-customer record
    EXPECT_EQ(more->baseinfo->cityId, "1");
    // An absent list becomes an empty one here, so it fails the size check instead of being
    // dereferenced. Passing it is what allows front() below.
    ASSERT_EQ(more->contcatinfo.value_or(ZVCRMBusinessDetailMore_Contcatinfo::List()).size(), 1u);
    ASSERT_EQ(more->followrecordinfo.value_or(ZVCRMBusinessDetailMore_Followrecordinfo::List()).size(), 1u);
    const auto& record = *more->followrecordinfo->front();
    // The record has only a title, so both stage numbers fall back to 0 instead of being unset
    // like the optional texts.
    EXPECT_EQ(record.stageId, 0);  // shown as "0-0"
    EXPECT_EQ(record.previousStageId, 0);
    // A part of the wrong kind is left unset, while the rest of the payload is still filled.
    EXPECT_FALSE(more->otherinfo);
    EXPECT_EQ(ZVCRMBusinessDetailMoreModel::modelWithJSON(Json("text")), nullptr);
}

}  // namespace
