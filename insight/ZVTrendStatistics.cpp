/*
 * Requests the trend figures, turns the replies into parallel arrays of dates and values, and
 * tells the delegate screen to redraw. requestData first prepares the category and city paths,
 * then sends two requests for yellow pages or four otherwise, each kind marked by a tag. A reply
 * passes through handleSuccess, acceptReply and resolveData; a failure clears the data of its kind
 * in handleFailure. A counter per tag lets only the latest request of a kind take effect, and the
 * version of the last accepted reply is kept in the user defaults and sent with the next request.
 * The arrays are filled before the screen is told to reload, because those calls carry just a unit
 * and a flag.
 */
#include "insight/ZVTrendStatistics.h"

#include "foundation/network/RequestMaker.h"
#include "foundation/state/ZVFieldConversion.h"
#include "foundation/state/ZVParamModel.h"
#include "foundation/ui/CalculateUtil.h"
#include "platform/core/Calendar.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/NumberConversion.h"
#include "platform/core/Runtime.h"
#include "platform/core/Text.h"
#include "platform/core/UserDefaults.h"

#include <algorithm>
#include <utility>

namespace {

constexpr const char* kTrendNoDayPattern = "yyyy-MM-dd";

// The reply's cacheCode as an integer: a number, or a text of digits; 0 for anything else.
std::int64_t trendCacheCode(const kit::Json& reply) {
    const auto found = reply.find("cacheCode");
    if (found == reply.end()) return 0;
    if (found->is_string()) return kit::integerValue(found->get<std::string>());
    return kit::jsonInteger(*found).value_or(0);
}

std::vector<std::string> trendDatesOf(const ZVIndustryDataModel::List& rows) {
    std::vector<std::string> dates;
    dates.reserve(rows.size());
    for (const auto& row : rows) dates.push_back(row->rptDate);
    return dates;
}

}  // namespace

// Each kind of request keeps its version under its own key, so one reply does not overwrite the
// version of another. An unknown tag gives null, which acceptReply uses to turn it away.
const char* ZVTrendStatistics::cacheVersionKey(int tag) {
    switch (tag) {
        case TagPV:
            return "cacheVersion_pv";
        case TagActiveResume:
            return "cacheVersion_resume_active";
        case TagCompareResume:
            return "cacheVersion_resume_com";
        case TagDeliveryResume:
            return "cacheVersion_resume_delivery";
        case TagPVCompare:
            return "cacheVersion_pvCom";
        default:
            return nullptr;
    }
}

ZVTrendStatistics::ZVTrendStatistics(std::shared_ptr<ZVParamModel> param) : param_(std::move(param)) {}

std::int32_t ZVTrendStatistics::productLine() const {
    const auto user = param_ ? param_->user() : nullptr;
    return user ? user->productLine : 0;
}

void ZVTrendStatistics::requestData() {
    // The paths come first because send reads them for every request below.
    setUrlPathParam();
    if (isYellowPages()) {
        requestPVData();
        requestPVCompareData();
    } else {
        requestPVData();
        requestActiveResumeData();
        requestDeliveryResumeData();
        requestCompareResumePData();
    }
}

void ZVTrendStatistics::setUrlPathParam() {
    dispCateFullPath = param_ ? param_->cateFullPath().value_or("") : "";
    dispCityFullPath = param_ ? param_->cityFullPath().value_or("") : "";
    if (productLine() == kProductLineRecruitment) {
        // For recruitment a category path of two parts gets a third, so "1,2" becomes "1,2,0"; for
        // the other product lines a city path of one part gets a second, so "1" becomes "1,0".
        // Both paths are read afresh from the parameters on each call, so the suffix does not pile
        // up.
        if (kit::split(dispCateFullPath, ",").size() == 2) dispCateFullPath += ",0";
    } else if (kit::split(dispCityFullPath, ",").size() <= 1) {
        dispCityFullPath += ",0";
    }
}

void ZVTrendStatistics::requestPVData() { send(TagPV); }
void ZVTrendStatistics::requestPVCompareData() { send(TagPVCompare); }
void ZVTrendStatistics::requestActiveResumeData() { send(TagActiveResume); }
void ZVTrendStatistics::requestDeliveryResumeData() { send(TagDeliveryResume); }
void ZVTrendStatistics::requestCompareResumePData() { send(TagCompareResume); }

std::optional<std::string> ZVTrendStatistics::storedVersion(int tag) const {
    const auto value = kit::UserDefaults::standardUserDefaults().objectForKey(cacheVersionKey(tag));
    if (!value) return std::nullopt;
    // acceptReply stores the version as it came in the reply, so it may be a text or a number;
    // both leave here as text. The tag must have a key.
    if (value->is_string()) return value->get<std::string>();
    return ZVFieldConversion::numberText(*value);
}

void ZVTrendStatistics::send(int tag) {
    // The new number makes every earlier request of this tag out of date. If requests 4 and 5 are
    // both under way, the answer to 4 is dropped whichever arrives first. The tag is also the
    // index into sequence_, so it must lie within its range.
    const std::uint64_t sequence = ++sequence_[static_cast<std::size_t>(tag)];
    // A request under way does not keep this object alive; an answer that comes after its end is
    // ignored.
    const std::weak_ptr<ZVTrendStatistics> weak = weak_from_this();
    auto success = [weak, tag, sequence](const kit::Json& reply) {
        if (const auto self = weak.lock()) self->handleSuccess(tag, sequence, reply);
    };
    auto failure = [weak, tag, sequence](const ZVFailure& failure) {
        if (const auto self = weak.lock()) self->handleFailure(tag, sequence, failure);
    };
    const kit::Date now = kit::Date::fromTimeInterval(kit::Runtime::current().clock().secondsSince1970());
    const std::string start = CalculateUtil::getStartDateToDate(kDateType, now);
    const std::string end = CalculateUtil::getCurrentDate();
    const auto version = storedVersion(tag);
    const std::int32_t line = productLine();
    switch (tag) {
        case TagPV:
            RequestMaker::getPVData(line, dispCityFullPath, dispCateFullPath, start, end, version, success, failure);
            break;
        case TagPVCompare:
            RequestMaker::getPVCompareData(line, dispCityFullPath, dispCateFullPath, start, end, version, success,
                                           failure);
            break;
        case TagActiveResume:
            RequestMaker::getActiveResumeData(line, dispCityFullPath, dispCateFullPath, start, end, version, success,
                                              failure);
            break;
        case TagDeliveryResume:
            RequestMaker::getDeliveryResumeData(line, dispCityFullPath, dispCateFullPath, start, end, version,
                                                success, failure);
            break;
        case TagCompareResume:
            RequestMaker::getCompareResumeData(line, dispCityFullPath, dispCateFullPath, start, end, version, success,
                                               failure);
            break;
        default:
            break;
    }
}

void ZVTrendStatistics::handleSuccess(int tag, std::uint64_t sequence, const kit::Json& reply) {
    if (sequence != sequence_[static_cast<std::size_t>(tag)]) return;  // replaced by a later request
    acceptReply(tag, reply);
}

void ZVTrendStatistics::acceptReply(int tag, const kit::Json& reply) {
    // From here to the end nothing changes unless the reply is accepted: a cacheCode of 0 leaves
    // the stored version and the present data as they are.
    if (!cacheVersionKey(tag)) return;
    // A reply without a payload arrives as its message text: nothing new.
    if (!reply.is_object() || trendCacheCode(reply) == 0) return;
    // The reply's version replaces the stored one; a reply without one leaves none stored.
    const auto version = reply.find("cacheVersion");
    auto& defaults = kit::UserDefaults::standardUserDefaults();
    if (version != reply.end() && !version->is_null()) {
        defaults.setObject(*version, cacheVersionKey(tag));
    } else {
        defaults.removeObjectForKey(cacheVersionKey(tag));
    }
    defaults.synchronize();
    resolveData(reply, tag);
}

void ZVTrendStatistics::handleFailure(int tag, std::uint64_t sequence, const ZVFailure& failure) {
    if (sequence != sequence_[static_cast<std::size_t>(tag)]) return;
    // The delegate may be gone. The data is still cleared then, and only the calls to the screen
    // are left out.
    const auto screen = delegate();
    switch (tag) {
        case TagPV:
            clearPV();
            if (screen) screen->refreshPieViewData(true);
            // Outside yellow pages the two traffic counters belong to the active and delivery
            // résumé requests below, so a failed page view request leaves them alone.
            if (screen && isYellowPages()) {
                screen->resetCounter(ZVTrendCounter::TrafficLeft);
                screen->resetCounter(ZVTrendCounter::TrafficRight);
            }
            if (screen) {
                screen->getDataFailMsg(failure, ZVTrendPage::Traffic);
                screen->reloadLineViewWithUnitString(kUnitPeople, false);
            }
            break;
        case TagPVCompare:
        case TagCompareResume:
            // Both comparison kinds fill the same arrays and counters; just the unit differs.
            // Clearing before the reload makes the chart draw without the old values.
            clearCompare();
            if (screen) {
                screen->resetCounter(ZVTrendCounter::MemberLeft);
                screen->resetCounter(ZVTrendCounter::MemberRight);
                screen->getDataFailMsg(failure, ZVTrendPage::Member);
                screen->reloadLinevipViewWithUnitString(tag == TagPVCompare ? kUnitPeople : kUnitItems, true);
            }
            break;
        case TagActiveResume:
            activeResumeData.clear();
            if (screen) {
                screen->resetCounter(ZVTrendCounter::TrafficLeft);
                screen->getDataFailMsg(failure, ZVTrendPage::Member);
            }
            break;
        case TagDeliveryResume:
            deliveryResumeData.clear();
            if (screen) {
                screen->resetCounter(ZVTrendCounter::TrafficRight);
                screen->getDataFailMsg(failure, ZVTrendPage::Member);
            }
            break;
        default:
            break;
    }
}

void ZVTrendStatistics::resolveData(const kit::Json& reply, int tag) {
    if (!reply.is_object()) return;
    switch (tag) {
        case TagPV:
            resolvePV(reply);
            break;
        case TagPVCompare:
        case TagCompareResume:
            resolveCompare(reply, tag);
            break;
        case TagActiveResume:
        case TagDeliveryResume: {
            const auto list = reply.find("list");
            // A reply without a list puts empty rows in place of the earlier ones, so old figures
            // do not linger.
            auto rows = list != reply.end() ? sortedArrayByDate(*list) : ZVIndustryDataModel::List();
            (tag == TagActiveResume ? activeResumeData : deliveryResumeData) = std::move(rows);
            break;
        }
        default:
            break;
    }
}

void ZVTrendStatistics::clearPV() {
    xTitileArray.clear();
    yValueArray.clear();
    yValueArrays.clear();
    piePopularTypeData = kit::Json::array();
    piePopularRegionData = kit::Json::array();
    xDisTitileArray.clear();
}

void ZVTrendStatistics::clearCompare() {
    xTitileArrayvip.clear();
    yValueArrayvip.clear();
    yValueArraysvip.clear();
    xDisTitileArrayvip.clear();
}

void ZVTrendStatistics::resolvePV(const kit::Json& reply) {
    clearPV();
    const auto screen = delegate();
    if (isYellowPages()) {
        for (const char* key : {"sub90", "pv90"}) {
            const auto rows = reply.find(key);
            // A missing list leaves its pie empty, since clearPV has already emptied both, and the
            // other pie is still filled.
            if (rows == reply.end() || !rows->is_array()) continue;
            auto& target = std::string_view(key) == "sub90" ? piePopularTypeData : piePopularRegionData;
            for (const auto& row : *rows) target.push_back(row);
        }
        if (screen) screen->refreshPieViewData(true);
    }
    const auto list = reply.find("list");
    if (list == reply.end() || !list->is_array()) return;
    const auto rows = sortedArrayByDate(*list);
    if (rows.empty()) {
        if (screen && isYellowPages()) {
            screen->resetCounter(ZVTrendCounter::TrafficLeft);
            screen->resetCounter(ZVTrendCounter::TrafficRight);
        }
        if (screen) {
            screen->showNoData(ZVTrendPage::Traffic);
            screen->reloadLineViewWithUnitString(kUnitPeople, false);
        }
        return;
    }
    // The rows are sorted in ascending order, so the last one is the newest. The axis ends on that
    // day and not on today, which keeps the chart filled up to its right end when the figures lag
    // behind.
    xDisTitileArray = handleDisxTitleWithDate(rows.back()->rptDate, dateType);
    const auto kept = handleData(rows, dateType);
    std::vector<std::string> mobile;
    for (const auto& row : kept) {
        xTitileArray.push_back(row->rptDate);
        // One entry per row goes into each of the three lists, so the same index means the same
        // day in all of them.
        yValueArray.push_back(row->pcPv);
        mobile.push_back(row->mobilePv);
    }
    if (screen) screen->createMonthViewByDates(xTitileArray);
    // Series 0 is the total and series 1 the mobile part: with 120 from pcPv and 80 from mobilePv
    // the chart gets 200 and 80. yValueArray itself keeps the pcPv values.
    yValueArrays = {getSumArray(yValueArray, mobile), mobile};
    if (screen) screen->reloadLineViewWithUnitString(kUnitPeople, false);
}

void ZVTrendStatistics::resolveCompare(const kit::Json& reply, int tag) {
    clearCompare();
    const auto screen = delegate();
    const bool resumes = tag == TagCompareResume;
    const char* unit = resumes ? kUnitItems : kUnitPeople;
    const auto list = reply.find("list");
    if (list == reply.end() || !list->is_array()) return;
    const auto rows = sortedArrayByDate(*list);
    if (rows.empty()) {
        if (screen) {
            screen->resetCounter(ZVTrendCounter::MemberLeft);
            screen->resetCounter(ZVTrendCounter::MemberRight);
            screen->showNoData(ZVTrendPage::Member);
            screen->reloadLinevipViewWithUnitString(unit, true);
        }
        return;
    }
    // The résumé comparison is weekly: its own row dates are the axis, untrimmed.
    xDisTitileArrayvip = resumes ? trendDatesOf(rows) : handleDisxTitleWithDate(rows.back()->rptDate, dateType);
    if (screen) screen->createVipMonthViewByDates(xDisTitileArrayvip);
    // Weekly rows are all kept, to match the untrimmed axis; daily rows are cut to the same window
    // as the axis.
    const auto kept = resumes ? rows : handleData(rows, dateType);
    std::vector<std::string> regular;
    for (const auto& row : kept) {
        xTitileArrayvip.push_back(row->rptDate);
        regular.push_back(resumes ? row->regularResumeNum : row->regularAverPv);
        yValueArrayvip.push_back(resumes ? row->vipResumeNum : row->vipAverPv);
    }
    // Series 0 holds the regular values and series 1 the member values. regular is no longer
    // needed and is moved, while yValueArrayvip is a member and is copied.
    yValueArraysvip = {std::move(regular), yValueArrayvip};
    if (screen) screen->reloadLinevipViewWithUnitString(unit, true);
}

ZVIndustryDataModel::List ZVTrendStatistics::handleData(const ZVIndustryDataModel::List& rows, int dateType) {
    if (rows.empty()) return rows;
    const auto window = handleDisxTitleWithDate(rows.back()->rptDate, dateType);
    // The window is empty when the newest date cannot be parsed or dateType is not positive; the
    // rows then stay untrimmed.
    if (window.empty()) return rows;
    ZVIndustryDataModel::List kept;
    for (const auto& row : rows) {
        // Texts in the form yyyy-MM-dd sort in the same order as the days they name, so comparing
        // them as strings is enough. Both ends of the window are included.
        if (row->rptDate >= window.front() && row->rptDate <= window.back()) kept.push_back(row);
    }
    return kept;
}

std::vector<std::string> ZVTrendStatistics::handleDisxTitleWithDate(const std::string& date, int dateType) {
    std::vector<std::string> days;
    const auto day = kit::DateFormatter(kTrendNoDayPattern).parse(date);
    // The check has to come before reserve: a negative dateType turned into a size would ask for
    // an enormous amount of memory.
    if (!day || dateType <= 0) return days;
    days.reserve(static_cast<std::size_t>(dateType));
    // Counts down so that the days come out oldest first, with the given day added last. A
    // dateType of 3 yields the entries for 2 back, 1 back and the day itself, three in all.
    for (int back = dateType - 1; back >= 1; --back) days.push_back(CalculateUtil::getStartDateToDate(back, *day));
    days.push_back(CalculateUtil::getStringFromDate(*day));
    return days;
}

ZVIndustryDataModel::List ZVTrendStatistics::sortedArrayByDate(const kit::Json& rows) {
    auto models = ZVIndustryDataModel::modelArrayWithJSON(rows);
    // A stable sort keeps rows of the same day in the order of the reply. The callers rely on the
    // ascending order when they take the last row as the newest.
    std::stable_sort(models.begin(), models.end(),
                     [](const auto& left, const auto& right) { return left->rptDate < right->rptDate; });
    return models;
}

std::vector<std::string> ZVTrendStatistics::getSumArray(const std::vector<std::string>& first,
                                                        const std::vector<std::string>& second) {
    std::vector<std::string> sums;
    // Values are added index by index up to the shorter list, so three against two values give two
    // sums.
    const std::size_t count = std::min(first.size(), second.size());
    sums.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double sum = kit::doubleValue(first[i]) + kit::doubleValue(second[i]);
        // A sum that has no number text is written as 0, which keeps the following sums at their
        // places.
        sums.push_back(ZVFieldConversion::numberText(kit::Json(sum)).value_or("0"));
    }
    return sums;
}
