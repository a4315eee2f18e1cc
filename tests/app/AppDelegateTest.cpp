/*
 * Tests the delegate by calling its methods directly, without launching the application.
 * AppDelegateTest needs no window and covers the layout choice, the page name and the shared
 * objects. AppDelegateAlerts adds a visible window, a simulated finger and an address opener that
 * records instead of opening, so a test can raise an alert, tap it and see which address was asked
 * for. The update tests share one path: store the version info, raise the alert, tap a button,
 * then look at opened_ and at the alerts that remain.
 */
#include "app/AppDelegate.h"

#include "foundation/analytics/ZVAnalytics.h"
#include "foundation/state/ZVMapLink.h"
#include "foundation/state/ZVParamModel.h"
#include "insight/map/ZVMap.h"
#include "platform/core/Log.h"
#include "platform/services/URLOpener.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/SideMenuViewController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "push/ZOVAPushMessage.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class AppDelegateTest : public zova::test::RuntimeTest {
protected:
    // The map and the session model are shared by the whole process, so a user set in one test
    // would otherwise reach the next. This body runs while delegate_ still exists.
    ~AppDelegateTest() override {
        ZVMap::resetSharedMapForTests();
        ZVParamModel::resetSharedParamModelForTests();
    }

    AppDelegate delegate_;
};

TEST_F(AppDelegateTest, ChoosesTheCrmLayoutExceptForAgencyAndRecruitmentUsers) {
    EXPECT_TRUE(delegate_.shouldChange()) << "before sign-in";

    // Either condition alone is enough to lose the CRM layout: {0, 100002} fails on the product
    // line and {1, 100001} on the agency flag. {0, 0} shows that a product line other than
    // recruitment keeps it.
    const struct {
        std::int32_t isAgency;
        std::int32_t productLine;
        bool expected;
    } cases[] = {
        {0, 100001, true},
        {0, 100002, false},
        {1, 100001, false},
        {1, 100002, false},
        {0, 0, true},
    };
    for (const auto& c : cases) {
        auto user = std::make_shared<ZVUserModel>();
        user->isAgency = c.isAgency;
        user->productLine = c.productLine;
        // The same delegate serves every case, so shouldChange has to read the user at each call
        // and not keep an earlier answer.
        delegate_.param()->setUser(user);
        EXPECT_EQ(delegate_.shouldChange(), c.expected) << c.isAgency << " " << c.productLine;
    }
}

TEST_F(AppDelegateTest, KeepsTheLastReportedPage) {
    EXPECT_FALSE(delegate_.currentPage());
    delegate_.setCurrentPage("page_view_login");
    delegate_.setCurrentPage("page_view_dataTrends");
    EXPECT_EQ(delegate_.currentPage(), "page_view_dataTrends");
}

TEST_F(AppDelegateTest, SharesTheSessionStateAndLinksTheMapComponentWhileItLives) {
    EXPECT_EQ(delegate_.param(), ZVParamModel::sharedParamModel());
    EXPECT_EQ(ZVMapLink::shared(), ZVMap::sharedMap());
    {
        // Made and destroyed at once. The link is gone afterwards although delegate_ is still
        // alive, so two delegates do not share it.
        AppDelegate other;
    }
    EXPECT_FALSE(ZVMapLink::shared()) << "destroying the delegate removes the link";
}

// --- Update alerts and notices ----------------------------------------------------------------------

// The delegate inside an application whose window shows alerts and whose address opener records.
class AppDelegateAlerts : public zova::test::RuntimeTest {
protected:
    AppDelegateAlerts() {
        app_.window()->makeKeyAndVisible();
        // Keeps the last argument, which the tests compare with the address, and reports success,
        // so no real address is opened.
        app_.setURLOpener(kit::URLOpener([this](const std::vector<std::string>& arguments) {
            opened_.push_back(arguments.back());
            return true;
        }));
    }
    ~AppDelegateAlerts() override {
        ZVAnalytics::resetSharedInstanceForTests();  // its worker finishes the page records first
        ZVMap::resetSharedMapForTests();
        ZVParamModel::resetSharedParamModelForTests();
    }

    std::vector<std::shared_ptr<kit::AlertView>> alerts() const {
        auto shown = kit::AlertView::visibleAlerts(*app_.window());
        // Drops alerts that the window lists but that do not report themselves visible, so the
        // counts in the tests cover just those on show.
        std::erase_if(shown, [](const auto& alert) { return !alert->isVisible(); });
        return shown;
    }
    static std::vector<std::string> titles(const kit::AlertView& alert) {
        std::vector<std::string> titles;
        // A missing title becomes an empty text, which shows up as a mismatch in the comparison.
        for (long i = 0; i < alert.numberOfButtons(); ++i) titles.push_back(alert.buttonTitleAtIndex(i).value_or(""));
        return titles;
    }
    // Taps a button of the alert with a finger, then lets the closing animation end.
    void tap(kit::AlertView& alert, long index) {
        kit::Button* const button = alert.buttonAtIndex(index);
        // A fatal assertion in a helper leaves just the helper; the test that called tap goes on.
        ASSERT_TRUE(button);
        // The layout must be settled before the button's position is read, or the press could land
        // beside it.
        app_.window()->layoutIfNeeded();
        const auto at = button->convertRectToView(button->bounds(), nullptr).center();
        finger_.press(at);
        finger_.release(at);
        env_.runFor(1);
    }
    void closeAll() {
        // alerts() returns a copy, so dismissing does not disturb the loop. Index 0 is the install
        // button of a forced alert, yet dismissing it from code does not bring it back as a tap
        // does: the next case expects exactly one alert.
        for (const auto& alert : alerts()) alert->dismissWithClickedButtonIndex(0, false);
        env_.runFor(1);
    }
    void receive(const kit::Json& payload) {
        delegate_->pushDidReceivedMessage(ZOVAPushMessage::messageWithPayload(payload));
    }

    // Builds a version reply. In the content the doubled backslash leaves two characters, a
    // backslash and an n, which the delegate turns into a line break.
    static kit::Json reply(const char* version, kit::Json forced) {
        kit::Json info{{"version", version}, {"title", "发现新版本"}, {"content", "第一行\\n第二行"},
                       {"address", "https://example.com/zova.ipa"}};
        // A null leaves the key out altogether, which is a different case from the text "false"
        // and from the boolean false.
        if (!forced.is_null()) info["isForcedToUpdate"] = std::move(forced);
        return info;
    }

    // Declared in the order of need: the application takes the delegate, and the finger takes the
    // application's window.
    std::shared_ptr<AppDelegate> delegate_ = std::make_shared<AppDelegate>();
    kit::Application app_{delegate_};
    kit::PointerInput finger_{*app_.window(), env_.clock()};
    std::vector<std::string> opened_;
};

TEST_F(AppDelegateAlerts, OnlyANewerServerVersionRaisesTheUpdateAlert) {
    // Versions compare number by number: 1.10 is newer than 1.9, although as text it would sort
    // before it. An extra part makes 2.0.1 newer than 2.0, and an empty server version is not
    // newer than anything here.
    const struct {
        const char* server;
        const char* local;
        bool alert;
    } cases[] = {
        {"1.10", "1.9", true},  {"2.0.1", "2.0", true},   {"1.9", "1.10", false},
        {"2.0", "2.0", false},  {"1.0.0", "1.0.0", false}, {"", "1.0.0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.server) + " against " + c.local);
        // The alert takes its texts from the stored info, so the info has to be in place before
        // the comparison.
        delegate_->setVersionInfo(reply(c.server, "false"));
        delegate_->compareVersion(c.server, c.local);
        EXPECT_EQ(alerts().size(), c.alert ? 1u : 0u);
        closeAll();
    }
    // The info of the last case is still stored, so it is the absent version that keeps the alert
    // away.
    delegate_->compareVersion(std::nullopt, "1.0.0");
    EXPECT_TRUE(alerts().empty()) << "a reply without a version";
}

TEST_F(AppDelegateAlerts, AnOptionalUpdateCanBeDeclinedAndAForcedOneStaysAfterEveryInstallTap) {
    // The text "false" is the one value here that makes an update optional. With the key left out,
    // or with a boolean false, the update is forced.
    const struct {
        const char* name;
        kit::Json forced;
        std::vector<std::string> buttons;
    } cases[] = {
        {"optional", "false", {"取消", "安装"}},
        {"forced", "true", {"安装"}},
        {"no key", nullptr, {"安装"}},
        {"not a text", false, {"安装"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        opened_.clear();
        delegate_->setVersionInfo(reply("9.0", c.forced));
        delegate_->alertUpgradeVersion();
        auto shown = alerts();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0]->tag(), AppDelegate::kUpdateAlertTag);
        EXPECT_EQ(titles(*shown[0]), c.buttons);
        EXPECT_EQ(shown[0]->title(), "发现新版本");
        EXPECT_EQ(shown[0]->message(), "第一行\n第二行") << "a backslash and n stand for a line break";

        const bool optional = c.buttons.size() == 2;
        // Install is the last button: index 1 beside a cancel button, index 0 when it stands
        // alone.
        tap(*shown[0], optional ? 1 : 0);
        EXPECT_EQ(opened_, std::vector<std::string>{"https://example.com/zova.ipa"});
        // An optional alert closes for good after the tap, while a forced one is replaced, so one
        // still shows.
        EXPECT_EQ(alerts().size(), optional ? 0u : 1u);
        if (optional) {
            delegate_->alertUpgradeVersion();
            // The temporary list holds the alert until tap returns, even if the tap takes it off
            // the window.
            tap(*alerts().at(0), 0);
            EXPECT_EQ(opened_.size(), 1u) << "cancel opens nothing";
        } else {
            tap(*alerts().at(0), 0);
            EXPECT_EQ(opened_.size(), 2u);
            EXPECT_EQ(alerts().size(), 1u) << "still there after the second tap";
        }
        closeAll();
    }
}

TEST_F(AppDelegateAlerts, AForcedInstallTapBringsUpTheUpdateStoredLast) {
    delegate_->setVersionInfo(reply("9.0", "true"));
    delegate_->alertUpgradeVersion();
    // Holding the first alert keeps it alive, so the comparison below cannot be misled by a new
    // alert at the same address in memory.
    const auto first = alerts();
    ASSERT_EQ(first.size(), 1u);

    // A later reply replaces the info while the first alert still shows.
    kit::Json later{{"version", "9.1"}, {"title", "紧急更新"}, {"content", "修复\\n问题"},
                    {"address", "https://example.com/zova-9.1.ipa"}, {"isForcedToUpdate", "true"}};
    // The info alone is replaced and no new alert is raised. The address that opens is then the
    // later one, which shows that it is read at the tap and not when the alert was built.
    delegate_->setVersionInfo(later);
    tap(*first[0], 0);

    EXPECT_EQ(opened_, std::vector<std::string>{"https://example.com/zova-9.1.ipa"});
    const auto shown = alerts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0], first[0]) << "a new alert, not the tapped one again";
    EXPECT_EQ(shown[0]->tag(), AppDelegate::kUpdateAlertTag);
    EXPECT_EQ(shown[0]->title(), "紧急更新");
    EXPECT_EQ(shown[0]->message(), "修复\n问题");
    EXPECT_EQ(titles(*shown[0]), std::vector<std::string>{"安装"});
}

TEST_F(AppDelegateAlerts, EachUpdateAlertKeepsItsOwnButtonsWhenANewerOfferArrives) {
    delegate_->setVersionInfo(reply("9.0", "true"));
    delegate_->alertUpgradeVersion();
    // Type "0" is an update offer. It raises a second alert and also replaces the stored info,
    // this time with an optional update.
    receive({{"aps", {{"alert", "新版本"}}},
             {"custom_info", R"j({"type":"0","ios_url":"https://example.com/new.ipa","ios_content":"更新"})j"}});
    auto shown = alerts();
    ASSERT_EQ(shown.size(), 2u);

    // The offer on top: its cancel button stays a cancel button.
    tap(*shown[1], 0);
    EXPECT_TRUE(opened_.empty());
    // The forced alert's only button still installs, although the info stored last is optional;
    // the alert that comes back is built from that info.
    tap(*shown[0], 0);
    EXPECT_EQ(opened_, std::vector<std::string>{"https://example.com/new.ipa"});
    const auto after = alerts();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0]->title(), "新版本");
    EXPECT_EQ(titles(*after[0]), (std::vector<std::string>{"取消", "安装"}));
}

TEST_F(AppDelegateAlerts, PushMessagesBecomeOffersOrNoticesAndAlwaysClearTheBadge) {
    const struct {
        const char* name;
        kit::Json customInfo;
        long tag;  // 0: no alert
    } cases[] = {
        {"update offer", R"j({"type":"0","ios_url":"https://example.com/a.ipa","ios_content":"a\\nb"})j",
         AppDelegate::kUpdateAlertTag},
        {"plain notice", R"j({"type":"1","ios_content":"维护通知"})j", AppDelegate::kNoticeAlertTag},
        {"missing", nullptr, 0},
        {"empty", "", 0},
        {"not JSON", "type=0", 0},
        {"not an object", R"j(["0"])j", 0},
        {"another type", R"j({"type":"2","ios_content":"x"})j", 0},
        {"type as a number", R"j({"type":0,"ios_content":"x"})j", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each case, so the zero below proves the clearing even for messages that
        // show no alert.
        app_.setApplicationIconBadgeNumber(7);
        kit::Json payload{{"aps", {{"alert", "通知标题"}}}, {"id", "m1"}};
        if (!c.customInfo.is_null()) payload["custom_info"] = c.customInfo;
        receive(payload);
        EXPECT_EQ(app_.applicationIconBadgeNumber(), 0);
        const auto shown = alerts();
        ASSERT_EQ(shown.size(), c.tag ? 1u : 0u);
        if (c.tag) {
            EXPECT_EQ(shown[0]->tag(), c.tag);
            EXPECT_EQ(shown[0]->title(), "通知标题");
        }
        if (c.tag == AppDelegate::kUpdateAlertTag) {
            EXPECT_EQ(titles(*shown[0]), (std::vector<std::string>{"取消", "安装"}));
            // The raw string holds two backslashes, which JSON reads as one, so the message has a
            // backslash and an n. Unlike a server reply, it gets no line break.
            EXPECT_EQ(shown[0]->message(), "a\\nb") << "a notice's text is shown unchanged";
            // The offer is stored in the form of a server reply, marked optional, so the install
            // button finds its address in the usual place.
            EXPECT_EQ(delegate_->versionInfo()["address"], "https://example.com/a.ipa");
            EXPECT_EQ(delegate_->versionInfo()["isForcedToUpdate"], "false");
        }
        if (c.tag == AppDelegate::kNoticeAlertTag) {
            EXPECT_EQ(titles(*shown[0]), std::vector<std::string>{"确定"});
            tap(*shown[0], 0);
            EXPECT_TRUE(opened_.empty());
        }
        closeAll();
    }
}

TEST_F(AppDelegateAlerts, ALaunchingNotificationShowsItsNoticeOnce) {
    // Neither absent options nor options without the notification key may raise an alert.
    delegate_->addNotifiConfigWithLaunchOptions(nullptr);
    delegate_->addNotifiConfigWithLaunchOptions(kit::Json{{"other", 1}});
    EXPECT_TRUE(alerts().empty());

    // The offer is complete except that its address is not a web address, so the alert appears and
    // the refusal comes at the tap.
    const kit::Json payload{{"aps", {{"alert", "新版本"}}},
                            {"custom_info", R"j({"type":"0","ios_url":"javascript:alert(1)","ios_content":"更新"})j"}};
    delegate_->addNotifiConfigWithLaunchOptions(kit::Json{{kit::kApplicationLaunchOptionsRemoteNotificationKey, payload}});
    const auto shown = alerts();
    ASSERT_EQ(shown.size(), 1u);
    // Log lines are swallowed during the tap. The sink is global, so the previous one is put back
    // before the test ends.
    const auto previous = kit::Log::setSink([](std::string_view) {});
    tap(*shown[0], 1);
    kit::Log::setSink(previous);
    EXPECT_TRUE(opened_.empty()) << "only web addresses are opened";
}

TEST_F(AppDelegateAlerts, TheSideMenuIsTimedAsAPageOfItsOwn) {
    EXPECT_FALSE(delegate_->currentPage());
    delegate_->setCurrentPage("page_view_dataTrends");
    const auto previous = kit::Log::setSink([](std::string_view) {});
    // Plain controllers are enough, because the delegate's methods are called directly and no menu
    // is really shown.
    kit::ViewController menu;
    kit::SideMenuViewController container(std::make_shared<kit::ViewController>(), std::make_shared<kit::ViewController>());
    delegate_->sideMenuWillShowMenuViewController(container, menu);
    EXPECT_EQ(delegate_->currentPage(), AppDelegate::kLeftMenuPage);
    delegate_->sideMenuWillHideMenuViewController(container, menu);
    kit::Log::setSink(previous);
    EXPECT_EQ(delegate_->currentPage(), AppDelegate::kLeftMenuPage) << "kept until the next screen reports itself";
}

}  // namespace
