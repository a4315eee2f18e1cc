/*
 * Checks how ZVCRMDetailTool turns CRM records into the titled rows of the detail and more-info
 * screens. Each test builds a model from JSON, passes it to the tool and compares the result after
 * rowsOf or listsOf has flattened it to pairs of title and content. The order of the rows is part
 * of what is checked, and so is the difference between no result and an empty one, which the
 * flattened form cannot show and which is therefore asserted on the optional itself.
 */
#include "crm/ZVCRMDetailTool.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using kit::Json;
using Rows = std::vector<std::pair<std::string, std::string>>;

// A missing result and an empty one both come out as no rows. A title or content that was never
// set reads "?", which keeps it apart from an empty text: the tests expect "" for a field the
// record lacks.
Rows rowsOf(const std::optional<ZVCRMDetailTool::Items>& items) {
    Rows rows;
    if (!items) return rows;
    for (const auto& item : *items) rows.emplace_back(item->title.value_or("?"), item->content.value_or("?"));
    return rows;
}

// Keeps one entry for each inner list, even an empty one, so a group without rows still counts in
// the comparison.
std::vector<Rows> listsOf(const std::optional<ZVCRMDetailTool::ItemLists>& lists) {
    std::vector<Rows> result;
    if (!lists) return result;
    for (const auto& items : *lists) result.push_back(rowsOf(items));
    return result;
}

TEST(ZVCRMDetailToolTest, OpportunityCompanyAndUsers) {
    // The record has no contact person, yet its row is expected with empty content. The balances
    // arrive as a number, as the text "3" and not at all, to show that each form ends as two
    // decimals. The nearest single-precision number to 12.345 is about 12.3450003, which rounds
    // up.
    const auto detail = ZVCRMBusinessDetailModel::modelWithJSON(
        Json{{"customerName", "顺达家政"},
             {"customerTelephone", "010-6655"},
             {"mobilePhone", "13800000000"},
             {"userlist",
              {{{"id", 1}, {"name", "shunda"}, {"userZovaye", 12.345}, {"userZovatgye", "3"}}, {{"name", "nobalance"}}}}});
    ASSERT_TRUE(detail);
    EXPECT_EQ(rowsOf(ZVCRMDetailTool::companyInfoWithDetailM(detail.get())),
              (Rows{{"公司名称", "顺达家政"}, {"公司电话", "010-6655"}, {"联系人", ""}, {"移动电话", "13800000000"}}));
    // Balances round as single-precision numbers (12.345 -> 12.35); a missing one reads 0.00.
    EXPECT_EQ(listsOf(ZVCRMDetailTool::usersWithDetailM(detail.get())),
              (std::vector<Rows>{{{"用户名", "shunda"}, {"Zova余额", "12.35"}, {"推广余额", "3.00"}},
                                 {{"用户名", "nobalance"}, {"Zova余额", "0.00"}, {"推广余额", "0.00"}}}));

    // Without accounts: an empty list, never nothing; without a record: nothing.
    const ZVCRMBusinessDetailModel empty;
    ASSERT_TRUE(ZVCRMDetailTool::usersWithDetailM(&empty));
    EXPECT_TRUE(ZVCRMDetailTool::usersWithDetailM(&empty)->empty());
    EXPECT_FALSE(ZVCRMDetailTool::usersWithDetailM(nullptr));
    EXPECT_FALSE(ZVCRMDetailTool::companyInfoWithDetailM(nullptr));
}

TEST(ZVCRMDetailToolTest, KeyCustomerCompanyAndBoundAccounts) {
    // The bound accounts are split at the dash and the first part becomes the user name: "yw-0"
    // gives "yw" and "tv-1" gives "tv". "nodash" has one part, "a-b-0" has three and 5 is not a
    // text, so these three give no row.
    const auto vip = ZVRepoListVipModel::modelWithJSON(Json{{"custName", "永旺五金"},
                                                            {"contactFullName", "王永旺"},
                                                            {"telephone", "13900000000"},
                                                            {"bindusers", {"yw-0", "nodash", "a-b-0", "tv-1", 5}}});
    ASSERT_TRUE(vip);
    EXPECT_EQ(rowsOf(ZVCRMDetailTool::companyInfoWithVipM(vip.get())),
              (Rows{{"公司名称", "永旺五金"}, {"联系人", "王永旺"}, {"移动电话", "13900000000"}}));
    // Only texts of exactly two parts give a row.
    EXPECT_EQ(listsOf(ZVCRMDetailTool::usersWithVipM(vip.get())),
              (std::vector<Rows>{{{"用户名", "yw"}}, {{"用户名", "tv"}}}));

    // For a key customer, a null and an empty array of accounts both give nothing, unlike the
    // opportunity's users, where no accounts give an empty list. The dump names the failing case.
    for (const Json& bound : {Json(nullptr), Json::array()}) {
        ZVRepoListVipModel none;
        none.bindusers = bound;
        EXPECT_FALSE(ZVCRMDetailTool::usersWithVipM(&none)) << bound.dump();
    }
}

TEST(ZVCRMDetailToolTest, MoreInfoSections) {
    // All four parts are filled, so that each title can be traced to its key. The keys must match
    // the model letter for letter, or their rows would lose their values. The second follow-up
    // record carries only a title, to show what the other rows fall back to.
    const auto more = ZVCRMBusinessDetailMoreModel::modelWithJSON(Json{
        {"baseinfo",
         {{"name", "顺达-新商机"}, {"customerName", "顺达家政"}, {"customerTelephone", "010-6655"}, {"cityName", "北京"},
          {"productLineName", "黄页"}, {"industryName", "家政"}, {"levelName", "B类客户"}, {"libraryTypeName", "私有库"},
          {"statusName", "跟进中"}, {"ownerName", "李明"}, {"stageName", "初步接触"}, {"basicLeadId", "L1"}}},
        {"contcatinfo",
         {{{"fullName", "张三"}, {"telephone", "010-1"}, {"mobilePhone", "138"}, {"emailAddress", "z@x.cn"}}}},
        {"followrecordinfo",
         {{{"title", "电话回访"}, {"previousStageId", 2}, {"stageId", 5}, {"subject", "有意向"},
           {"createdByName", "李明"}, {"createdOn", "2026-12-01"}},
          {{"title", "无阶段"}}}},
        {"otherinfo",
         {{"releasedNumber", 3}, {"dateToBeReleased", "2027-01-01"}, {"lastestReleasedTime", "2026-11-01"},
          {"currentDataSourceName", "销售录入"}, {"hitTimes", 7}, {"refreshTime", "2026-12-02"},
          {"createdOn", "2026-10-01"}, {"customerAddress", "北京市"}}}});
    ASSERT_TRUE(more);
    EXPECT_EQ(rowsOf(ZVCRMDetailTool::basicInfoWithMoreM(more.get())),
              (Rows{{"商机主题", "顺达-新商机"}, {"公司名称", "顺达家政"}, {"公司电话", "010-6655"}, {"城市", "北京"},
                    {"产品线", "黄页"}, {"行业", "家政"}, {"标签", "B类客户"}, {"库类型", "私有库"},
                    {"商机状态", "跟进中"}, {"绑定人", "李明"}, {"完成度", "初步接触"}, {"基准线索ID", "L1"}}));
    EXPECT_EQ(listsOf(ZVCRMDetailTool::contactInfosWithMoreM(more.get())),
              (std::vector<Rows>{{{"姓名", "张三"}, {"固定电话", "010-1"}, {"移动电话", "138"}, {"电子邮箱", "z@x.cn"}}}));
    // The stage change joins the previous and the current stage number: 2 and 5 give "2-5".
    // Without them both count as 0, giving "0-0", while the missing texts stay empty.
    EXPECT_EQ(listsOf(ZVCRMDetailTool::recordInfosWithMoreM(more.get())),
              (std::vector<Rows>{{{"跟进主题", "电话回访"}, {"完成度变化", "2-5"}, {"跟进详情", "有意向"},
                                  {"跟进人", "李明"}, {"跟进日期", "2026-12-01"}},
                                 {{"跟进主题", "无阶段"}, {"完成度变化", "0-0"}, {"跟进详情", ""}, {"跟进人", ""},
                                  {"跟进日期", ""}}}));
    EXPECT_EQ(rowsOf(ZVCRMDetailTool::otherInfosWithMoreM(more.get())),
              (Rows{{"释放次数", "3"}, {"即将释放时间", "2027-01-01"}, {"上次释放时间", "2026-11-01"},
                    {"当前数据来源", "销售录入"}, {"意向刷新次数", "7"}, {"刷新时间", "2026-12-02"},
                    {"创建时间", "2026-10-01"}, {"地址", "北京市"}}));
}

TEST(ZVCRMDetailToolTest, MoreInfoWithoutItsParts) {
    // Only the contact list is present, and it is empty; the other three parts are absent, which
    // the tool answers in different ways.
    const auto bare = ZVCRMBusinessDetailMoreModel::modelWithJSON(Json{{"contcatinfo", Json::array()}});
    ASSERT_TRUE(bare);
    EXPECT_FALSE(ZVCRMDetailTool::basicInfoWithMoreM(bare.get()));
    ASSERT_TRUE(ZVCRMDetailTool::contactInfosWithMoreM(bare.get()));  // an empty list gives an empty result
    EXPECT_TRUE(ZVCRMDetailTool::contactInfosWithMoreM(bare.get())->empty());
    EXPECT_FALSE(ZVCRMDetailTool::recordInfosWithMoreM(bare.get()));  // no list gives nothing
    // The other information keeps its eight rows, counting 0.
    EXPECT_EQ(rowsOf(ZVCRMDetailTool::otherInfosWithMoreM(bare.get())),
              (Rows{{"释放次数", "0"}, {"即将释放时间", ""}, {"上次释放时间", ""}, {"当前数据来源", ""},
                    {"意向刷新次数", "0"}, {"刷新时间", ""}, {"创建时间", ""}, {"地址", ""}}));
    EXPECT_FALSE(ZVCRMDetailTool::otherInfosWithMoreM(nullptr));
}

}  // namespace
