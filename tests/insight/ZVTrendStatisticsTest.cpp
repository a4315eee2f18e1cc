/*
 * Feeds replies straight into the trend statistics and checks three results: the series and dates
 * kept for the charts, the calls made to the screen, and the cache versions in the user defaults.
 * A test signs in to set the product line and paths, attaches the recording screen, then hands
 * JSON to acceptReply() with a tag that selects the statistic. The static helpers for dates,
 * sorting, trimming and sums are also tested on their own, because some expected values are built
 * with them.
 */
#include "insight/ZVTrendStatistics.h"

#include "foundation/state/ZVParamModel.h"
#include "foundation/state/ZVUserModel.h"
#include "platform/core/UserDefaults.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using kit::Json;
using Strings = std::vector<std::string>;

// Writes down what the statistics ask of the screen, one line per call.
class RecordingTrendScreen : public ZVTrendStatisticsDelegate {
public:
    void reloadLineViewWithUnitString(const std::string& unit, bool compared) override {
        calls.push_back("traffic chart " + unit + (compared ? " compared" : ""));
    }
    void reloadLinevipViewWithUnitString(const std::string& unit, bool compared) override {
        calls.push_back("member chart " + unit + (compared ? " compared" : ""));
    }
    void refreshPieViewData(bool) override { calls.push_back("pie"); }
    void createMonthViewByDates(const Strings& dates) override {
        calls.push_back("traffic months " + std::to_string(dates.size()));
    }
    void createVipMonthViewByDates(const Strings& dates) override {
        calls.push_back("member months " + std::to_string(dates.size()));
    }
    void resetCounter(ZVTrendCounter counter) override {
        calls.push_back("counter " + std::to_string(static_cast<int>(counter)));
    }
    void showNoData(ZVTrendPage page) override {
        calls.push_back(page == ZVTrendPage::Traffic ? "no data traffic" : "no data member");
    }
    void getDataFailMsg(const ZVFailure&, ZVTrendPage) override { calls.push_back("failure"); }

    // One list for all calls lets a test check their order as well as their content. Arguments
    // that are not written down, such as the pie's flag, do not affect the comparison.
    Strings calls;
};

class ZVTrendStatisticsTest : public zova::test::RuntimeTest {
protected:
    // May be called repeatedly in one test: the statistics were given this same param_ object, so
    // new paths take effect at the next setUrlPathParam().
    void signIn(std::int32_t productLine, const std::string& cityPath, const std::string& catePath) {
        auto user = ZVUserModel::modelWithDic(Json{{"productLine", productLine}});
        param_->setUser(user);
        param_->setCityFullPath(cityPath);
        param_->setCateFullPath(catePath);
    }

    // The days from `last` back, `count` of them, ascending.
    static Strings days(const std::string& last, int count) { return ZVTrendStatistics::handleDisxTitleWithDate(last, count); }

    // One row carries the traffic, member and resume fields together, so the same rows serve
    // replies with different tags. vipAverPv is text and the other values are numbers; the
    // statistics must turn both into text.
    static Json rowsFor(const Strings& dates) {
        Json rows = Json::array();
        for (std::size_t i = 0; i < dates.size(); ++i) {
            rows.push_back({{"rptDate", dates[i]}, {"pcPv", static_cast<int>(i)}, {"mobilePv", 1},
                            {"regularAverPv", 2.5}, {"vipAverPv", "7"}, {"regularResumeNum", 3}, {"vipResumeNum", 9}});
        }
        return rows;
    }

    // Must stay declared before statistics_, whose initialiser takes it; members are constructed
    // in the order of declaration.
    std::shared_ptr<ZVParamModel> param_ = std::make_shared<ZVParamModel>();
    std::shared_ptr<ZVTrendStatistics> statistics_ = std::make_shared<ZVTrendStatistics>(param_);
    std::shared_ptr<RecordingTrendScreen> screen_ = std::make_shared<RecordingTrendScreen>();
};

TEST_F(ZVTrendStatisticsTest, PathArgumentsFollowTheProductLine) {
    struct Case {
        std::int32_t productLine;
        const char* city;
        const char* cate;
        const char* sentCity;
        const char* sentCate;
    };
    // For 100001 a city path of one level gets ",0" and the category stays as it is. For 100002
    // the city stays, and a category path of exactly two levels gets ",0"; one or three levels are
    // sent unchanged.
    const Case cases[] = {
        {100001, "1", "9224", "1,0", "9224"},
        {100001, "1,5", "9224", "1,5", "9224"},
        {100001, "1", "9224,9225", "1,0", "9224,9225"},
        {100002, "1", "9224,9225", "1", "9224,9225,0"},
        {100002, "1,1142", "9224", "1,1142", "9224"},
        {100002, "1", "9224,9225,9226", "1", "9224,9225,9226"},
    };
    for (const auto& c : cases) {
        signIn(c.productLine, c.city, c.cate);
        statistics_->setUrlPathParam();
        EXPECT_EQ(statistics_->dispCityFullPath, c.sentCity) << c.productLine << " " << c.city;
        EXPECT_EQ(statistics_->dispCateFullPath, c.sentCate) << c.productLine << " " << c.cate;
    }
}

TEST_F(ZVTrendStatisticsTest, DisplayDatesAreTheNinetyDaysEndingWithTheDay) {
    // One day of March, 28 of February and 31 of January make 60, so the other 30 come from
    // December and the window opens on the 2nd. These fixed dates also back up the tests that use
    // days() for their expected values.
    const auto window = days("2017-03-01", 90);
    ASSERT_EQ(window.size(), 90u);
    EXPECT_EQ(window.front(), "2016-12-02");
    EXPECT_EQ(window.back(), "2017-03-01");
    EXPECT_EQ(days("2016-03-01", 2), (Strings{"2016-02-29", "2016-03-01"}));
    // A day that does not exist gives no dates instead of rolling over into March, and an empty
    // text gives none either.
    EXPECT_TRUE(days("2017-02-30", 90).empty());
    EXPECT_TRUE(days("", 90).empty());
}

TEST_F(ZVTrendStatisticsTest, TrimsByDateToTheWindowOfTheLastRow) {
    struct Case {
        const char* name;
        Strings dates;
        std::size_t kept;
        const char* firstKept;
    };
    // Takes the list by value, so the caller's dates stay untouched when the day is erased.
    auto withoutDay = [](Strings dates, const std::string& day) {
        std::erase(dates, day);
        return dates;
    };
    // The limit is a span of 90 days counted back from the last row, not a number of rows.
    // Ninety-one days without February 10 are 90 rows, but January 2 lies outside the span, so 89
    // remain. Trimming by count would keep it.
    const Case cases[] = {
        {"95 days", days("2017-04-02", 95), 90, "2017-01-03"},
        {"91 days lose the first", days("2017-04-02", 91), 90, "2017-01-03"},
        {"91 days with one missing keep the window only", withoutDay(days("2017-04-02", 91), "2017-02-10"), 89,
         "2017-01-03"},
        {"a short list stays whole", days("2017-04-02", 13), 13, "2017-03-21"},
    };
    for (const auto& c : cases) {
        const auto kept = ZVTrendStatistics::handleData(ZVTrendStatistics::sortedArrayByDate(rowsFor(c.dates)), 90);
        ASSERT_EQ(kept.size(), c.kept) << c.name;
        EXPECT_EQ(kept.front()->rptDate, c.firstKept) << c.name;
        EXPECT_EQ(kept.back()->rptDate, "2017-04-02") << c.name;
    }
}

TEST_F(ZVTrendStatisticsTest, SortsByDateKeepingRowsOfOneDay) {
    // The entry that is not an object is dropped, which leaves three rows. The two rows of January
    // 3 keep their incoming order, 3 before 4, so the sort has to be stable.
    const Json rows = Json::array({{{"rptDate", "2017-01-03"}, {"pcPv", 3}},
                                   {{"rptDate", "2017-01-01"}, {"pcPv", 1}},
                                   "not a row",
                                   {{"rptDate", "2017-01-03"}, {"pcPv", 4}}});
    const auto sorted = ZVTrendStatistics::sortedArrayByDate(rows);
    ASSERT_EQ(sorted.size(), 3u);
    EXPECT_EQ(sorted[0]->pcPv, "1");
    EXPECT_EQ(sorted[1]->pcPv, "3");
    EXPECT_EQ(sorted[2]->pcPv, "4");
    // Sums go pair by pair and stop at the shorter list, so "12.5" has no partner and is left out.
    // Whole sums are written without a decimal point, while fractions are kept.
    EXPECT_EQ(ZVTrendStatistics::getSumArray({"1", "2", "12.5"}, {"3", "4"}), (Strings{"4", "6"}));
    EXPECT_EQ(ZVTrendStatistics::getSumArray({"12.5"}, {"0.25"}), (Strings{"12.75"}));
}

TEST_F(ZVTrendStatisticsTest, DailyTrafficBecomesTotalAndMobileSeries) {
    signIn(100001, "1", "9224");
    statistics_->setDelegate(screen_);
    // The list arrives newest first and mixes text with numbers, so this covers sorting and
    // conversion too. April 1 gives a total of 1 + 3 = 4 and April 2 gives 2 + 4 = 6; the second
    // series holds the mobile values 3 and 4 alone.
    const Json reply = {{"cacheCode", 1},
                        {"cacheVersion", "v1"},
                        {"list", Json::array({{{"rptDate", "2017-04-02"}, {"pcPv", 2}, {"mobilePv", 4}},
                                              {{"rptDate", "2017-04-01"}, {"pcPv", "1"}, {"mobilePv", 3}}})},
                        {"sub90", Json::array({{{"dispCateName", "a"}}})},
                        {"pv90", Json::array()}};
    statistics_->acceptReply(ZVTrendStatistics::TagPV, reply);
    EXPECT_EQ(statistics_->xTitileArray, (Strings{"2017-04-01", "2017-04-02"}));
    ASSERT_EQ(statistics_->yValueArrays.size(), 2u);
    EXPECT_EQ(statistics_->yValueArrays[0], (Strings{"4", "6"}));
    EXPECT_EQ(statistics_->yValueArrays[1], (Strings{"3", "4"}));
    // The display dates fill the whole 90 days up to the last row, although only two days have
    // data. The month strip is still built from those two dates, as the recorded call shows.
    EXPECT_EQ(statistics_->xDisTitileArray, days("2017-04-02", 90));
    EXPECT_EQ(statistics_->piePopularTypeData.size(), 1u);
    EXPECT_EQ(screen_->calls, (Strings{"pie", "traffic months 2", "traffic chart 单位(人)"}));
    EXPECT_EQ(kit::UserDefaults::standardUserDefaults().objectForKey("cacheVersion_pv"), Json("v1"));
}

TEST_F(ZVTrendStatisticsTest, RepliesWithoutNewsOrOfTheWrongShapeChangeNothing) {
    signIn(100001, "1", "9224");
    statistics_->setDelegate(screen_);
    // A marker value: if a reply below were accepted, the marker would be replaced.
    statistics_->xTitileArray = {"kept"};
    // A cacheCode of 0 means nothing new, as a number or as text, even when a version or a list
    // comes with it. Version "v2" must therefore not be stored.
    for (const Json& reply : {Json("请求成功"), Json::object(), Json{{"cacheCode", 0}, {"cacheVersion", "v2"}},
                              Json{{"cacheCode", "0"}, {"list", Json::array()}}, Json::array({1, 2})}) {
        statistics_->acceptReply(ZVTrendStatistics::TagPV, reply);
    }
    EXPECT_EQ(statistics_->xTitileArray, (Strings{"kept"}));
    EXPECT_TRUE(screen_->calls.empty());
    EXPECT_FALSE(kit::UserDefaults::standardUserDefaults().objectForKey("cacheVersion_pv"));

    // A list that is not a list clears the state but leaves the chart as drawn.
    statistics_->acceptReply(ZVTrendStatistics::TagPV, Json{{"cacheCode", 1}, {"list", "none"}});
    EXPECT_TRUE(statistics_->xTitileArray.empty());
    EXPECT_EQ(screen_->calls, (Strings{"pie"}));
}

TEST_F(ZVTrendStatisticsTest, AFreshReplyWithoutAVersionLeavesNoneStored) {
    signIn(100001, "1", "9224");
    statistics_->setDelegate(screen_);
    auto& defaults = kit::UserDefaults::standardUserDefaults();
    for (const Json& reply : {Json{{"cacheCode", 1}, {"list", Json::array()}},
                              Json{{"cacheCode", 1}, {"cacheVersion", nullptr}, {"list", Json::array()}}}) {
        // Both versions are set again for each reply, because the first one removes the traffic
        // version. Keeping "v1" would pair an old version with the newly accepted data. A null
        // version counts as none, and the comparison's own version must survive.
        defaults.setObject(Json("v1"), "cacheVersion_pv");
        defaults.setObject(Json("c1"), "cacheVersion_pvCom");
        statistics_->acceptReply(ZVTrendStatistics::TagPV, reply);
        EXPECT_FALSE(defaults.objectForKey("cacheVersion_pv")) << reply.dump();
        EXPECT_EQ(defaults.objectForKey("cacheVersion_pvCom"), Json("c1")) << reply.dump();
    }
}

TEST_F(ZVTrendStatisticsTest, EmptyListsShowNoDataOnTheirPage) {
    signIn(100001, "1", "9224");
    statistics_->setDelegate(screen_);
    statistics_->acceptReply(ZVTrendStatistics::TagPV, Json{{"cacheCode", 1}, {"list", Json::array()}});
    // The digits are the values of ZVTrendCounter: 0 and 1 are reset for the traffic page, 2 and 3
    // for the member page. Reordering that enum would break these texts. The chart is still
    // reloaded, after the no-data call, but no month strip is requested.
    EXPECT_EQ(screen_->calls, (Strings{"pie", "counter 0", "counter 1", "no data traffic", "traffic chart 单位(人)"}));
    screen_->calls.clear();
    // A comparison reply touches the member page alone, so neither the pie nor a traffic call may
    // appear.
    statistics_->acceptReply(ZVTrendStatistics::TagPVCompare, Json{{"cacheCode", 1}, {"list", Json::array()}});
    EXPECT_EQ(screen_->calls, (Strings{"counter 2", "counter 3", "no data member", "member chart 单位(人) compared"}));
}

TEST_F(ZVTrendStatisticsTest, MemberComparisonsTrimTrafficButNotResumes) {
    signIn(100002, "1", "9224");
    statistics_->setDelegate(screen_);
    // The 95 rows are cut to the last 90 days. The first series holds regularAverPv and the second
    // vipAverPv.
    statistics_->acceptReply(ZVTrendStatistics::TagPVCompare,
                             Json{{"cacheCode", 1}, {"list", rowsFor(days("2017-04-02", 95))}});
    EXPECT_EQ(statistics_->xTitileArrayvip.size(), 90u);
    EXPECT_EQ(statistics_->xDisTitileArrayvip, days("2017-04-02", 90));
    ASSERT_EQ(statistics_->yValueArraysvip.size(), 2u);
    EXPECT_EQ(statistics_->yValueArraysvip[0].front(), "2.5");
    EXPECT_EQ(statistics_->yValueArraysvip[1].front(), "7");

    screen_->calls.clear();
    const auto weeks = Strings{"2017-01-01", "2017-01-08", "2017-01-15", "2017-01-22", "2017-01-29",
                               "2017-02-05", "2017-02-12", "2017-02-19", "2017-02-26", "2017-03-05",
                               "2017-03-12", "2017-03-19", "2017-03-26"};
    // The resume comparison writes to the same member fields as the traffic comparison above, so
    // its 13 rows replace the 90. Its weekly dates also serve as display dates and are not filled
    // up to single days. A cacheCode of 2 is accepted just like 1, and the unit changes with the
    // statistic.
    statistics_->acceptReply(ZVTrendStatistics::TagCompareResume, Json{{"cacheCode", 2}, {"cacheVersion", 7},
                                                                       {"list", rowsFor(weeks)}});
    EXPECT_EQ(statistics_->xTitileArrayvip, weeks);
    EXPECT_EQ(statistics_->xDisTitileArrayvip, weeks);
    EXPECT_EQ(statistics_->yValueArraysvip[0].front(), "3");
    EXPECT_EQ(statistics_->yValueArraysvip[1].front(), "9");
    EXPECT_EQ(screen_->calls, (Strings{"member months 13", "member chart 单位(个) compared"}));

    // Each statistic keeps its own version.
    statistics_->acceptReply(ZVTrendStatistics::TagActiveResume,
                             Json{{"cacheCode", 1}, {"cacheVersion", "a1"}, {"list", rowsFor(weeks)}});
    const auto& defaults = kit::UserDefaults::standardUserDefaults();
    // The numeric version is stored as a number, not as text, and the later reply for active
    // resumes leaves it alone. The traffic comparison brought no version, so its key stays absent.
    EXPECT_EQ(defaults.objectForKey("cacheVersion_resume_com"), Json(7));
    EXPECT_EQ(defaults.objectForKey("cacheVersion_resume_active"), Json("a1"));
    EXPECT_FALSE(defaults.objectForKey("cacheVersion_pvCom"));
    // Active resumes have a list of their own, and all 13 rows are kept.
    EXPECT_EQ(statistics_->activeResumeData.size(), 13u);
}

}  // namespace
