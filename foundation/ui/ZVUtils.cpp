/*
 * Gathers stateless helpers for list screens, dates and text. The scroll-view functions install a
 * refresh header or load-more footer and later drive whichever one is attached, doing nothing if
 * it is absent. The text functions turn timestamps into relative phrases, classify JSON values and
 * phone numbers, and locate substrings.
 */
#include "foundation/ui/ZVUtils.h"

#include "platform/core/Clock.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/Runtime.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableView.h"

#include <array>
#include <cmath>
#include <memory>

void ZVUtils::addPullRefreshForScrollView(kit::ScrollView* scrollView, RefreshCallback pullRefreshCallBack) {
    // An empty callback is refused here, so a control is never installed with nothing to call, and
    // any header already attached stays in place.
    if (!scrollView || !pullRefreshCallBack) return;
    scrollView->setRefreshHeader(std::make_shared<kit::RefreshHeader>(std::move(pullRefreshCallBack)));
}

void ZVUtils::addLoadMoreForScrollView(kit::ScrollView* scrollView, RefreshCallback loadMoreCallBack) {
    if (!scrollView || !loadMoreCallBack) return;
    auto footer = std::make_shared<kit::LoadMoreFooter>(std::move(loadMoreCallBack));
    footer->setAutomaticallyHidden(true);
    scrollView->setLoadMoreFooter(std::move(footer));
}

void ZVUtils::beginPullRefreshForScrollView(kit::ScrollView& scrollView) {
    if (const auto& header = scrollView.refreshHeader()) header->beginRefreshing();
}

void ZVUtils::endRefreshForScrollView(kit::ScrollView& scrollView) {
    if (const auto& header = scrollView.refreshHeader()) header->endRefreshing();
}

void ZVUtils::endLoadMoreForScrollView(kit::ScrollView& scrollView) {
    if (const auto& footer = scrollView.loadMoreFooter()) footer->endRefreshing();
}

void ZVUtils::noticeNoMoreDataForScrollView(kit::ScrollView& scrollView) {
    // Ends the load in a different state from endLoadMoreForScrollView;
    // resetNoMoreDataForScrollView is the counterpart that undoes it.
    if (const auto& footer = scrollView.loadMoreFooter()) footer->endRefreshingWithNoMoreData();
}

void ZVUtils::resetNoMoreDataForScrollView(kit::ScrollView& scrollView) {
    if (const auto& footer = scrollView.loadMoreFooter()) footer->resetNoMoreData();
}

bool ZVUtils::headerIsRefreshForScrollView(const kit::ScrollView& scrollView) {
    const auto& header = scrollView.refreshHeader();
    // A scroll view without a header counts as not refreshing.
    return header && header->isRefreshing();
}

bool ZVUtils::footerIsLoadingForScrollView(const kit::ScrollView& scrollView) {
    const auto& footer = scrollView.loadMoreFooter();
    return footer && footer->isRefreshing();
}

void ZVUtils::hiddenFooterForScrollView(kit::ScrollView& scrollView) {
    if (const auto& footer = scrollView.loadMoreFooter()) footer->setHidden(true);
}

void ZVUtils::hiddeAHeaderForScrollView(kit::ScrollView& scrollView) {
    if (const auto& header = scrollView.refreshHeader()) header->setHidden(true);
}

// Sums over the sections, so a table with sections of 2, 0 and 5 rows gives 7. The concrete type
// is found at run time, and a plain scroll view falls through both casts to 0.
long ZVUtils::totalDataCountForScrollView(kit::ScrollView& scrollView) {
    long total = 0;
    if (auto* table = dynamic_cast<kit::TableView*>(&scrollView)) {
        const long sections = table->numberOfSections();
        for (long section = 0; section < sections; ++section) total += table->numberOfRowsInSection(section);
    } else if (auto* collection = dynamic_cast<kit::CollectionView*>(&scrollView)) {
        const long sections = collection->numberOfSections();
        for (long section = 0; section < sections; ++section) total += collection->numberOfItemsInSection(section);
    }
    return total;
}

std::string ZVUtils::datestrFromDate(kit::Date date, std::string_view withDateFormat) {
    return kit::DateFormatter(withDateFormat).format(date);
}

std::string ZVUtils::updateTimeForTimeInterval(std::int64_t timeInterval) {
    const double now = kit::Runtime::current().clock().secondsSince1970();
    // A timestamp in the future gives a negative difference, which relativeTime reports as "刚刚".
    return relativeTime(now - static_cast<double>(timeInterval));
}

// Each unit is truncated and tried from the smallest up, so the first one within its limit wins.
// 3599 seconds is 59 minutes, while 3600 gives 60 minutes, fails that limit and becomes 1 hour.
// Months count as 30 days and years as 12 such months, so 360 days already reads as 1 year. The
// limits must stay in step with the divisors, or a value could be reported as 0 of the next unit.
std::string ZVUtils::relativeTime(double d) {
    if (d < 60) return "刚刚";
    const auto whole = [](double value) { return static_cast<long>(std::trunc(value)); };
    if (const long minutes = whole(d / 60); minutes <= 59) return kit::format("%ld分钟前", minutes);
    if (const long hours = whole(d / 3600); hours <= 23) return kit::format("%ld小时前", hours);
    if (const long days = whole(d / 3600 / 24); days <= 29) return kit::format("%ld天前", days);
    if (const long months = whole(d / 3600 / 24 / 30); months <= 11) return kit::format("%ld月前", months);
    return kit::format("%ld年前", whole(d / 3600 / 24 / 30 / 12));
}

bool ZVUtils::isBlankString(const kit::Json& object) {
    // The type test must come first, because get_ref throws on a value that is not a string.
    if (!object.is_string()) return true;
    const std::string& text = object.get_ref<const std::string&>();
    return text.find_first_not_of(" \t") == std::string::npos;
}

// Text that is not blank is returned untrimmed, with its outer spaces intact.
kit::Json ZVUtils::validString(const kit::Json& object) { return isBlankString(object) ? kit::Json("") : object; }

kit::ImagePtr ZVUtils::imageWithColor(const kit::Color& color) { return kit::Image::withColor(color, {1, 1}, 1); }

bool ZVUtils::isMobile(std::string_view text) {
    static constexpr std::array<std::string_view, 4> kPatterns = {
        R"(^1(3[0-9]|5[0-35-9]|8[025-9])\d{8}$)",
        R"(^1(34[0-8]|(3[5-9]|5[017-9]|8[2378])\d)\d{7}$)",
        R"(^1((33|53|8[019])[0-9]|349)\d{7}$)",
        R"(^1(3[0-2]|5[256]|8[56])\d{8}$)",
    };
    // One matching pattern is enough, and the patterns overlap. Each asks for 11 digits starting
    // with 1, so separators or a country prefix make the test fail. The later patterns still
    // matter: a number starting with 183 passes only through the second, and one starting with 181
    // only through the third.
    for (const std::string_view pattern : kPatterns) {
        if (kit::fullMatch(text, pattern)) return true;
    }
    return false;
}

std::vector<kit::Utf16Range> ZVUtils::rangesOfString(std::string_view needle, std::string_view inString) {
    std::vector<kit::Utf16Range> ranges;
    const std::u16string haystack = kit::toUtf16(inString);
    const std::u16string pattern = kit::toUtf16(needle);
    // An empty pattern would match at every position while the search advanced by zero, so the
    // loop below would never end.
    if (pattern.empty()) return ranges;
    // The search resumes after the whole match, so "aa" in "aaa" gives one range, at 0 with length
    // 2. Offsets count UTF-16 units: in "中a" the letter is at 1, although it is the fourth byte of
    // the UTF-8 input.
    for (std::size_t at = haystack.find(pattern); at != std::u16string::npos;
         at = haystack.find(pattern, at + pattern.size())) {
        ranges.push_back({at, pattern.size()});
    }
    return ranges;
}
