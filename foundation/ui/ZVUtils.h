#pragma once

#include "platform/core/Date.h"
#include "platform/core/Json.h"
#include "platform/core/Text.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {
class ScrollView;
}

// Small shared helpers: the pull-to-refresh and load-more controls of list screens, relative-time
// texts, blank-text and phone-number tests and text search. The scroll-view helpers are main
// thread only; the rest are safe from any thread.
class ZVUtils {
public:
    using RefreshCallback = std::function<void()>;

    // A standard pull-to-refresh header whose refresh calls the callback; nothing without one.
    static void addPullRefreshForScrollView(kit::ScrollView* scrollView, RefreshCallback pullRefreshCallBack);
    // An automatic load-more footer whose refresh calls the callback; it hides while the list has
    // no rows. Nothing without a callback.
    static void addLoadMoreForScrollView(kit::ScrollView* scrollView, RefreshCallback loadMoreCallBack);
    static void beginPullRefreshForScrollView(kit::ScrollView& scrollView);
    static void endRefreshForScrollView(kit::ScrollView& scrollView);
    static void endLoadMoreForScrollView(kit::ScrollView& scrollView);
    static void noticeNoMoreDataForScrollView(kit::ScrollView& scrollView);
    static void resetNoMoreDataForScrollView(kit::ScrollView& scrollView);
    static bool headerIsRefreshForScrollView(const kit::ScrollView& scrollView);
    static bool footerIsLoadingForScrollView(const kit::ScrollView& scrollView);
    static void hiddenFooterForScrollView(kit::ScrollView& scrollView);
    static void hiddeAHeaderForScrollView(kit::ScrollView& scrollView);
    // Rows of all sections of a table view, items of all sections of a collection view, else 0.
    static long totalDataCountForScrollView(kit::ScrollView& scrollView);

    // The date in the device's locale and time zone with the given pattern.
    static std::string datestrFromDate(kit::Date date, std::string_view withDateFormat);
    // "刚刚", "%ld分钟前", "%ld小时前", "%ld天前", "%ld月前" or "%ld年前" for a time in seconds since
    // 1970, measured from now.
    static std::string updateTimeForTimeInterval(std::int64_t timeInterval);
    // True for anything but a text, and for a text that is empty once spaces and tabs are trimmed
    // from both ends (line breaks stay).
    static bool isBlankString(const kit::Json& object);
    // "" for a blank object, else the object.
    static kit::Json validString(const kit::Json& object);
    // A 1 by 1 point image at scale 1 filled with the colour.
    static kit::ImagePtr imageWithColor(const kit::Color& color);
    // True when the whole text is a mainland mobile number of one of the known operator ranges.
    static bool isMobile(std::string_view text);
    // Every occurrence of the needle in the text, in UTF-16 units, left to right without overlap.
    static std::vector<kit::Utf16Range> rangesOfString(std::string_view needle, std::string_view inString);

private:
    static std::string relativeTime(double secondsAgo);
};
