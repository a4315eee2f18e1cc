/*
 * Covers small independent helpers: text measuring, field lists, time and date texts, string
 * checks, refresh controls, the key-value cache and a generator of declarations. Most tests call a
 * function with a table of inputs and compare the results. Those that need the clock or the data
 * folder use a fixture derived from RuntimeTest and read both through the current runtime. Two
 * tests redirect the log into a local list and must reset the sink before that list goes out of
 * scope.
 */
#include "foundation/ui/CalculateUtil.h"
#include "foundation/ui/KeyValueCache.h"
#include "foundation/state/ZVModel.h"
#include "foundation/ui/NSArray+ZV.h"
#include "foundation/ui/NSAttributedString+Size.h"
#include "foundation/ui/NSDictionary+ZVAddition.h"
#include "foundation/ui/NSString+Size.h"
#include "foundation/ui/ZVCacheHelper.h"
#include "foundation/ui/ZVUtils.h"
#include "platform/core/Clock.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/graphics/TextMeasurer.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/ScrollView.h"
#include "tests/support/Snapshots.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// --- NSString(Size) ---

TEST(TextSize, MeasuresInTheSystemFontWhenNoneIsGivenAndRoundsUp) {
    zova::test::pinFonts();
    const std::string text = "客户名称 Customer name, a text long enough to wrap over several lines";
    // No font is given, so the system font at its standard size applies; the same call with that
    // font named must agree.
    const double height = Size::heightWithFont(text, std::nullopt, 100);
    EXPECT_EQ(height, std::ceil(height));
    const kit::Font system = kit::Font::systemFont(kit::Font::kSystemFontSize);
    EXPECT_EQ(height, Size::heightWithFont(text, system, 100));
    // The huge height leaves just the width of 100 to constrain the text. The raw height may be
    // fractional, and the helper rounds it up so that the last line isn't cut off.
    const kit::Size raw = kit::TextMeasurer::boundingSize(text, system, {100, 1e300});
    EXPECT_EQ(height, std::ceil(raw.height));
    EXPECT_GT(height, Size::heightWithFont(text, system, 1000));  // narrower is taller

    const kit::Size line = Size::sizeWithFontConstrainedToHeight("一行", kit::Font::systemFont(17), 30);
    EXPECT_EQ(line.width, std::ceil(line.width));
    EXPECT_GT(line.width, 0);
    // The width helper must give the same rounded width as the full size measurement.
    EXPECT_EQ(Size::widthWithFont("一行", kit::Font::systemFont(17), 30), line.width);
}

// --- NSArray(ZV) ---

struct BaseRecord : ZVModel<BaseRecord> {
    std::string name;
    // Maps each key to a member. The table is a function-local static, so it's built once, on
    // first use.
    static const ZVFieldTable<BaseRecord>& fieldTable() {
        static const ZVFieldTable<BaseRecord> table{{"name", &BaseRecord::name}};
        return table;
    }
};

// Adds two fields to those of BaseRecord. Its own table leaves out the inherited name, which is
// what the property test relies on.
struct ShopRecord : ZVModel<ShopRecord, BaseRecord> {
    std::int64_t ID = 0;
    std::string address;
    static const ZVFieldTable<ShopRecord>& fieldTable() {
        // The key and the member may differ: the member ID is known as "id", and the property list
        // reports the key.
        static const ZVFieldTable<ShopRecord> table{{"id", &ShopRecord::ID}, {"address", &ShopRecord::address}};
        return table;
    }
};

TEST(Properties, OnlyTheClassesOwnFieldsInDeclarationOrder) {
    // The inherited "name" must be absent, and the order is that of the table, not alphabetical.
    EXPECT_EQ(ZV::getPropoerties<ShopRecord>(), (std::vector<std::string>{"id", "address"}));
    EXPECT_EQ(ZV::getPropoerties<BaseRecord>(), (std::vector<std::string>{"name"}));
}

// --- NSAttributedString(Size) ---

TEST(AttributedTextSize, HeightAddsThreePointsAndALargerRunFontWidensAndHeightens) {
    zova::test::pinFonts();
    const std::string text = "合同金额 12,000 元";
    const kit::AttributedString plain(text);
    kit::AttributedString emphasised(text);
    // Start 5 and length 6 cover "12,000": four characters and a space come before it. The rest
    // keeps the default font.
    ASSERT_TRUE(emphasised.addAttributes(5, 6, std::nullopt, kit::Font::systemFont(24)));

    const kit::Font defaultFont = kit::Font::systemFont(Size::kDefaultAttributedFontSize);
    const kit::Size raw = kit::TextMeasurer::boundingSize(text, defaultFont, {1000, 1e300});
    // The extra 3 points are added to the raw height, which is not rounded up here, unlike in the
    // plain text helpers.
    EXPECT_DOUBLE_EQ(Size::boundingHeightForWidth(plain, 1000), raw.height + 3);
    EXPECT_DOUBLE_EQ(Size::heightWithConstrainedWidth(plain, 1000), Size::boundingHeightForWidth(plain, 1000));
    EXPECT_GT(Size::boundingHeightForWidth(plain, 40), Size::boundingHeightForWidth(plain, 1000));  // wraps

    // One larger run is enough to widen the line and to raise it, so runs must be measured in
    // their own fonts.
    EXPECT_GT(Size::boundingWidthForHeight(emphasised, 100), Size::boundingWidthForHeight(plain, 100));
    EXPECT_GT(Size::boundingHeightForWidth(emphasised, 1000), Size::boundingHeightForWidth(plain, 1000));
    // An empty text measures zero, which leaves only the added 3 points.
    EXPECT_DOUBLE_EQ(Size::boundingHeightForWidth(kit::AttributedString(), 100), 3);
}

TEST(TextSize, ReverseStringReversesUtf16Units) {
    EXPECT_EQ(Size::reverseString("abc"), "cba");
    // Each of these characters is one UTF-16 unit, so the text reverses character by character.
    // Reversing its UTF-8 bytes would garble it.
    EXPECT_EQ(Size::reverseString("客户A"), "A户客");
    EXPECT_EQ(Size::reverseString(""), "");
}

// --- ZVUtils ---

class ZVUtilsTest : public zova::test::RuntimeTest {};

TEST_F(ZVUtilsTest, RelativeTimeTexts) {
    const double now = kit::Runtime::current().clock().secondsSince1970();
    // Flooring can add up to a second to the elapsed time. With now at 1000.4, "60 seconds ago"
    // becomes 940, which is 60.4 seconds back and still one minute.
    const auto ago = [now](double seconds) {
        return ZVUtils::updateTimeForTimeInterval(static_cast<std::int64_t>(std::floor(now - seconds)));
    };
    // The clock may stand at a fraction of a second; whole seconds ago are measured from it.
    const double fraction = now - std::floor(now);
    struct Case {
        double secondsAgo;
        const char* expected;
    };
    // Units are cut off, not rounded: 3599 seconds is 59 minutes and 86399 is 23 hours. A month
    // counts as 30 days and a year as 360, so 359 days gives 11 months and 360 gives one year. A
    // time in the future reads as "just now".
    const Case cases[] = {
        {-100, "刚刚"},          {59 - fraction, "刚刚"},       {60, "1分钟前"},
        {3599, "59分钟前"},       {3600, "1小时前"},             {86399, "23小时前"},
        {86400, "1天前"},         {29 * 86400, "29天前"},        {30 * 86400, "1月前"},
        {359 * 86400, "11月前"},  {360 * 86400, "1年前"},        {3 * 360 * 86400, "3年前"},
    };
    for (const Case& c : cases) EXPECT_EQ(ago(c.secondsAgo), c.expected) << c.secondsAgo;
}

TEST(ZVUtilsText, BlankTest) {
    struct Case {
        kit::Json object;
        bool blank;
    };
    // Anything that isn't a string counts as blank, including the number 42. Of the whitespace
    // tried here, spaces and tabs are blank but a newline is not.
    const Case cases[] = {
        {nullptr, true},           {kit::Json::object(), true}, {42, true},        {kit::Json::array(), true},
        {"", true},                {"   ", true},              {"\t \t", true},    {"\n", false},
        {" a ", false},
    };
    for (const Case& c : cases) EXPECT_EQ(ZVUtils::isBlankString(c.object), c.blank) << c.object.dump();
    // Blank texts and values of other types become the empty string; a usable text comes back
    // unchanged.
    EXPECT_EQ(ZVUtils::validString("  "), "");
    EXPECT_EQ(ZVUtils::validString(7), "");
    EXPECT_EQ(ZVUtils::validString("张三"), "张三");
}

TEST(ZVUtilsText, MobileNumbers) {
    struct Case {
        const char* text;
        bool mobile;
    };
    // The whole text must match: eleven digits with an accepted prefix. 129 and 154 are rejected
    // although their length is right, and a leading space is not trimmed.
    const Case cases[] = {
        {"13912345678", true},  {"139123456789", false}, {"12912345678", false}, {"15012345678", true},
        {"15412345678", false}, {"18212345678", true},   {"13412345678", true},  {"1391234567a", false},
        {"", false},            {" 13912345678", false},
    };
    for (const Case& c : cases) EXPECT_EQ(ZVUtils::isMobile(c.text), c.mobile) << c.text;
}

TEST(ZVUtilsText, RangesDoNotOverlapAndCountUtf16Units) {
    using R = kit::Utf16Range;
    // The search resumes after the end of a match, so "aa" is found at 0 and 2 but not at 1. In
    // "aaa" the single letter left over can't match.
    EXPECT_EQ(ZVUtils::rangesOfString("aa", "aaaa"), (std::vector<R>{{0, 2}, {2, 2}}));
    EXPECT_EQ(ZVUtils::rangesOfString("aa", "aaa"), (std::vector<R>{{0, 2}}));
    // Positions are in UTF-16 units, one for each of these characters, so the second match starts
    // at 5. In UTF-8 bytes it would start at 15.
    EXPECT_EQ(ZVUtils::rangesOfString("客户", "新客户和老客户"), (std::vector<R>{{1, 2}, {5, 2}}));
    EXPECT_TRUE(ZVUtils::rangesOfString("x", "abc").empty());
    // An empty search text matches nothing, not every position.
    EXPECT_TRUE(ZVUtils::rangesOfString("", "abc").empty());
}

TEST(ZVUtilsText, ColourImageIsOnePoint) {
    const kit::ImagePtr image = ZVUtils::imageWithColor(kit::Color::red());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), kit::Size(1, 1));
    EXPECT_EQ(image->pixel(0, 0), kit::Color::red());
}

TEST_F(ZVUtilsTest, RefreshControlsAreAddedOnlyWithACallbackAndDriveIt) {
    auto scroll = std::make_shared<kit::ScrollView>(kit::Rect{0, 0, 375, 600});
    // Without a callback no control is added, since it would have nothing to run.
    ZVUtils::addPullRefreshForScrollView(scroll.get(), nullptr);
    ZVUtils::addLoadMoreForScrollView(scroll.get(), nullptr);
    EXPECT_FALSE(scroll->refreshHeader());
    EXPECT_FALSE(scroll->loadMoreFooter());
    // A null scroll view is accepted and ignored; the test passes by getting beyond this line.
    ZVUtils::addPullRefreshForScrollView(nullptr, [] {});

    int refreshes = 0;
    ZVUtils::addPullRefreshForScrollView(scroll.get(), [&] { ++refreshes; });
    ZVUtils::addLoadMoreForScrollView(scroll.get(), [] {});
    ASSERT_TRUE(scroll->refreshHeader());
    ASSERT_TRUE(scroll->loadMoreFooter());
    EXPECT_TRUE(scroll->loadMoreFooter()->isAutomaticallyHidden());

    // Starting the refresh in code runs the callback too, once. The header then stays in the
    // refreshing state until endRefreshForScrollView is called, however long the load takes.
    ZVUtils::beginPullRefreshForScrollView(*scroll);
    env_.runFor(1);
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(ZVUtils::headerIsRefreshForScrollView(*scroll));
    ZVUtils::endRefreshForScrollView(*scroll);
    env_.runFor(1);
    EXPECT_FALSE(ZVUtils::headerIsRefreshForScrollView(*scroll));

    // The no-more-data state persists until it is reset explicitly, after which the footer is idle
    // and can load again.
    ZVUtils::noticeNoMoreDataForScrollView(*scroll);
    EXPECT_EQ(scroll->loadMoreFooter()->state(), kit::RefreshState::NoMoreData);
    ZVUtils::resetNoMoreDataForScrollView(*scroll);
    EXPECT_EQ(scroll->loadMoreFooter()->state(), kit::RefreshState::Idle);
    EXPECT_FALSE(ZVUtils::footerIsLoadingForScrollView(*scroll));
    ZVUtils::hiddenFooterForScrollView(*scroll);
    ZVUtils::hiddeAHeaderForScrollView(*scroll);
    EXPECT_TRUE(scroll->loadMoreFooter()->isHidden());
    EXPECT_TRUE(scroll->refreshHeader()->isHidden());
    // A plain scroll view has no rows to count, so the total is zero.
    EXPECT_EQ(ZVUtils::totalDataCountForScrollView(*scroll), 0);
}

// --- CalculateUtil ---

TEST(CalculateUtilDates, DaysBeforeAcrossMonths) {
    const auto may31 = CalculateUtil::getDateFromString("2024-05-31");
    ASSERT_TRUE(may31);
    // Counting back 90 days: 31 lead to April 30, another 30 to March 31, and the remaining 29 to
    // March 2.
    EXPECT_EQ(CalculateUtil::getStartDateToDate(90, *may31), "2024-03-02");
    EXPECT_EQ(CalculateUtil::getStartDateToDate(0, *may31), "2024-05-31");
    // A negative count goes forward, here over the end of the month.
    EXPECT_EQ(CalculateUtil::getStartDateToDate(-1, *may31), "2024-06-01");
    EXPECT_EQ(CalculateUtil::getStringFromDate(*may31), "2024-05-31");
    const auto parts = CalculateUtil::getDateComponentFromDate(*may31);
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->year, 2024);
    EXPECT_EQ(parts->month, 5);
    EXPECT_EQ(parts->day, 31);
    // A text without a time is read as midnight, in the same time zone that the components are
    // taken in.
    EXPECT_EQ(parts->hour, 0);
}

TEST(CalculateUtilDates, AnUnreadableTextGivesNothingAndSaysSo) {
    std::vector<std::string> lines;
    // The sink writes to the local list by reference, so it has to be reset before the test
    // returns.
    kit::Log::setSink([&](std::string_view line) { lines.emplace_back(line); });
    // An impossible day is refused and doesn't roll over into March.
    EXPECT_FALSE(CalculateUtil::getDateFromString("2024-02-30"));
    EXPECT_FALSE(CalculateUtil::getDateFromString("31/05/2024"));
    kit::Log::setSink(nullptr);
    // Each failed parse logs one line, so two failures give two.
    EXPECT_EQ(lines, (std::vector<std::string>{"(null)", "(null)"}));
}

TEST_F(ZVUtilsTest, CurrentDateFollowsTheClock) {
    // Takes the time from the runtime's clock, so the expected date agrees with the helper's
    // whatever the test clock shows.
    const kit::Date now = kit::Date::fromTimeInterval(kit::Runtime::current().clock().secondsSince1970());
    EXPECT_EQ(CalculateUtil::getCurrentDate(), CalculateUtil::getStringFromDate(now));
    EXPECT_TRUE(kit::hasPrefix(CalculateUtil::currentDateDescription(), CalculateUtil::getCurrentDate() + " "));
    // Compares the length with that of the pattern, which shows that milliseconds are included
    // without depending on their value.
    EXPECT_EQ(CalculateUtil::currentDateDescription().size(), std::string("yyyy-MM-dd HH:mm:ss.SSS").size());
}

// --- ZVCacheHelper and the key-value cache ---

class CacheHelperTest : public zova::test::RuntimeTest {};

TEST_F(CacheHelperTest, SavesQueriesUpdatesAndDeletesByKey) {
    ZVCacheHelper helper("lists");
    EXPECT_EQ(helper.cache()->folder(), ZVCacheHelper::defaultCacheDirectory() / "lists");
    EXPECT_EQ(ZVCacheHelper::defaultCacheDirectory(),
              kit::Runtime::current().dataFolder().caches() / "ZV_default_cache_Kovra");

    helper.saveObject({{"name", "北京"}}, "city");
    ASSERT_TRUE(helper.queryObjectForKey("city"));
    EXPECT_EQ((*helper.queryObjectForKey("city"))["name"], "北京");

    // An update replaces an object that exists, even with one of another type, but never creates
    // one: "other" stays absent below.
    helper.updateObject("新", "city");
    EXPECT_EQ(helper.queryObjectForKey("city"), kit::Json("新"));
    helper.updateObject("never", "other");
    EXPECT_FALSE(helper.queryObjectForKey("other"));

    // An empty key and a null object are both ignored on saving, so a later query finds nothing.
    helper.saveObject("x", "");
    EXPECT_FALSE(helper.queryObjectForKey(""));
    helper.saveObject(nullptr, "nothing");
    EXPECT_FALSE(helper.queryObjectForKey("nothing"));

    helper.deleteObjectForKey("city");
    EXPECT_FALSE(helper.queryObjectForKey("city"));
}

TEST_F(CacheHelperTest, ObjectsOutliveTheHelperAndKeysNeverBecomeFileNames) {
    // Used as a path, this key would lead out of the cache folder, so it shows whether keys ever
    // reach the file system as they are.
    const std::string key = "../../escape/../key with spaces";
    {
        ZVCacheHelper helper("lists");
        helper.saveObject(kit::Json::array({1, 2, 3}), key);
    }
    // A new helper with the same name finds the object, so it must have been written to disk when
    // the first one went away.
    ZVCacheHelper again("lists");
    EXPECT_EQ(again.queryObjectForKey(key), kit::Json::array({1, 2, 3}));
    // Only hashed names in the store's own folder, nothing outside it.
    const auto folder = ZVCacheHelper::defaultCacheDirectory() / "lists";
    for (const auto& entry : kit::Files::walk(ZVCacheHelper::defaultCacheDirectory())) {
        if (entry.isDirectory) continue;
        EXPECT_EQ(entry.path.parent_path(), folder);
        EXPECT_EQ(entry.path.filename().string().size(), 64u);
    }
    EXPECT_FALSE(kit::Files::exists(kit::Runtime::current().dataFolder().caches() / "escape"));
}

TEST_F(CacheHelperTest, KeysThatHashAlikeStayApart) {
    KeyValueCache first(ZVCacheHelper::defaultCacheDirectory() / "raw");
    // The length is given explicitly because a view made from the bare literal would end at the
    // zero byte and become the key "a".
    first.setObject(1, std::string_view("a\0b", 3));
    // A second cache on the folder starts without the first one's memory, so both lookups are
    // answered from the stored files.
    KeyValueCache second(ZVCacheHelper::defaultCacheDirectory() / "raw");
    EXPECT_FALSE(second.objectForKey("a"));
    EXPECT_EQ(second.objectForKey(std::string_view("a\0b", 3)), kit::Json(1));
}

TEST_F(CacheHelperTest, AnUnsafeNameKeepsItsObjectsInMemory) {
    // A name that would leave the cache directory gets no folder. Saving and querying still work
    // for this helper, and nothing appears on disk.
    ZVCacheHelper helper("../outside");
    helper.saveObject(5, "k");
    EXPECT_EQ(helper.queryObjectForKey("k"), kit::Json(5));
    EXPECT_TRUE(kit::Files::walk(kit::Runtime::current().dataFolder().caches()).empty());
}

TEST(CacheHelperChecks, ResponseShapes) {
    const kit::Json null;
    const kit::Json list = kit::Json::array();
    const kit::Json dictionary = kit::Json::object();
    // A missing response and a JSON null both fail the base check.
    EXPECT_FALSE(ZVCacheHelper::checkBaseResponse(nullptr));
    EXPECT_FALSE(ZVCacheHelper::checkBaseResponse(&null));
    // Only the type counts: an empty array or dictionary passes its own check and fails the
    // other's.
    EXPECT_TRUE(ZVCacheHelper::checkArrayResponse(&list));
    EXPECT_FALSE(ZVCacheHelper::checkArrayResponse(&dictionary));
    EXPECT_TRUE(ZVCacheHelper::checkDictionaryResponse(&dictionary));
    EXPECT_FALSE(ZVCacheHelper::checkDictionaryResponse(&list));
}

}  // namespace

namespace {

// --- NSDictionary(ZVAddition) ---

TEST(PropertyCode, DeclaresEachEntryAndPrintsNestedDictionariesFirst) {
    std::vector<std::string> lines;
    kit::Log::setSink([&](std::string_view line) { lines.emplace_back(line); });
    // Holds one entry of each kind, a list that mixes a dictionary with a plain number, and a
    // nested dictionary.
    const auto reply = kit::parseJson(R"({"name": "x", "vip": true, "count": 3, "rate": 0.5, "none": null,
        "users": [{"id": 1}, 7], "shop": {"open": false}})");
    ASSERT_TRUE(reply);
    const std::string code = ZVAddition::propertyCode(*reply);
    kit::Log::setSink(nullptr);

    // Whole and fractional numbers both become long, a null gives the line "(null)", and nested
    // values are declared as plain Json containers with their own type as default.
    for (const char* declaration : {"std::string name;\n", "bool vip = false;\n", "long count = 0;\n",
                                    "long rate = 0;\n", "(null)\n", "kit::Json users = kit::Json::array();\n",
                                    "kit::Json shop = kit::Json::object();\n"}) {
        EXPECT_TRUE(kit::contains(code, declaration)) << declaration;
    }
    // One line for shop, three for users and one for the whole reply. Shop is printed before users
    // although it comes later in the text.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "bool open = false;\n");  // the nested dictionary first
    EXPECT_EQ(lines[1], "----users列表");
    // Only the dictionary in the list yields declarations; the 7 beside it prints nothing between
    // the two marker lines.
    EXPECT_EQ(lines[2], "long id = 0;\n");
    EXPECT_EQ(lines[3], "----users列表");
    // The outermost code is logged last and is also the return value, so the nested declarations
    // appear in the log alone.
    EXPECT_EQ(lines[4], code);
    EXPECT_EQ(ZVAddition::propertyCode(kit::Json::array()), "");
}

}  // namespace
