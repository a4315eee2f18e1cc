#pragma once

#include "insight/ZVIndustryDataModel.h"
#include "insight/ZVTrendStatisticsDelegate.h"
#include "platform/core/Json.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ZVParamModel;

// The statistics side of the data-trends screen: which statistics the signed-in product line asks
// for, with which path arguments, dates and stored versions, and how each reply becomes the date
// lists and value series the two line charts draw. Replies land in the state below and are
// announced to the delegate (the screen). Main thread only.
//
// Each statistic numbers its requests: a reply or failure of a request that a later one of the
// same statistic has replaced is dropped, so a slow reply for an earlier filter selection never
// lands over the current one.
class ZVTrendStatistics : public std::enable_shared_from_this<ZVTrendStatistics> {
public:
    static constexpr std::int32_t kProductLineYellowPages = 100001;
    static constexpr std::int32_t kProductLineRecruitment = 100002;
    static constexpr int kDateType = 90;
    static constexpr const char* kUnitPeople = "单位(人)";
    static constexpr const char* kUnitItems = "单位(个)";

    // The statistics by reply tag, and the user-default key of each one's version.
    enum Tag { TagPV = 0, TagActiveResume = 1, TagCompareResume = 2, TagDeliveryResume = 3, TagPVCompare = 4 };
    static const char* cacheVersionKey(int tag);

    explicit ZVTrendStatistics(std::shared_ptr<ZVParamModel> param);

    void setDelegate(std::weak_ptr<ZVTrendStatisticsDelegate> delegate) { delegate_ = std::move(delegate); }
    std::int32_t productLine() const;
    bool isYellowPages() const { return productLine() == kProductLineYellowPages; }

    // Forms the path arguments, then sends the product line's requests.
    void requestData();
    void setUrlPathParam();
    void requestPVData();
    void requestPVCompareData();
    void requestActiveResumeData();
    void requestDeliveryResumeData();
    void requestCompareResumePData();

    // A reply of the statistic with the tag into state; other tags and non-object replies change
    // nothing.
    void resolveData(const kit::Json& reply, int tag);
    // A successful reply of the statistic with the tag: only a reply object whose cacheCode is not
    // zero stores its cacheVersion under the statistic's own key (removing the stored one when it
    // carries none) and is resolved.
    void acceptReply(int tag, const kit::Json& reply);

    // The sorted rows that fall into the `dateType` days ending with the last row's date (all of
    // them for an empty list). Rows are kept by their date, so a missing day never lets a row from
    // before the window in.
    static ZVIndustryDataModel::List handleData(const ZVIndustryDataModel::List& rows, int dateType);
    // The `dateType` days ending with the given "yyyy-MM-dd" day, ascending; empty for a text that
    // is not a day.
    static std::vector<std::string> handleDisxTitleWithDate(const std::string& date, int dateType);
    // The rows sorted ascending by rptDate; rows of one day keep their order.
    static ZVIndustryDataModel::List sortedArrayByDate(const kit::Json& rows);
    // Element i is the shortest decimal text of the sum of element i of both; as long as the
    // shorter list.
    static std::vector<std::string> getSumArray(const std::vector<std::string>& first,
                                                const std::vector<std::string>& second);

    // State the charts and counters read. The series are the charts' own lists: a chart writes its
    // gap markers into them.
    int dateType = kDateType;
    std::string dispCityFullPath;
    std::string dispCateFullPath;
    std::vector<std::string> xTitileArray;
    std::vector<std::string> xDisTitileArray;
    std::vector<std::string> yValueArray;
    std::vector<std::vector<std::string>> yValueArrays;
    std::vector<std::string> xTitileArrayvip;
    std::vector<std::string> xDisTitileArrayvip;
    std::vector<std::string> yValueArrayvip;
    std::vector<std::vector<std::string>> yValueArraysvip;
    ZVIndustryDataModel::List activeResumeData;
    ZVIndustryDataModel::List deliveryResumeData;
    kit::Json piePopularTypeData = kit::Json::array();
    kit::Json piePopularRegionData = kit::Json::array();

private:
    void send(int tag);
    void handleSuccess(int tag, std::uint64_t sequence, const kit::Json& reply);
    void handleFailure(int tag, std::uint64_t sequence, const ZVFailure& failure);
    void resolvePV(const kit::Json& reply);
    void resolveCompare(const kit::Json& reply, int tag);
    void clearPV();
    void clearCompare();
    std::optional<std::string> storedVersion(int tag) const;
    std::shared_ptr<ZVTrendStatisticsDelegate> delegate() const { return delegate_.lock(); }

    std::shared_ptr<ZVParamModel> param_;
    std::weak_ptr<ZVTrendStatisticsDelegate> delegate_;
    std::array<std::uint64_t, 5> sequence_{};
};
