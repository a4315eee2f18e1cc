/*
 * Launches the whole application against a sandbox server, once for each kind of version reply,
 * and checks what the launch resets and what the reply then changes. Launched ties the sandbox,
 * the delegate and the application together for one case. Each case first plants leftovers of an
 * earlier run, launches, checks the state before the reply, and then waits for the reply before it
 * looks at the flag and the alerts.
 */
#include "app/AppDelegate.h"

#include "app/login/ZVLoginViewController.h"
#include "foundation/network/ZVAPIAddress.h"
#include "foundation/state/ZVParamModel.h"
#include "platform/core/Log.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "tests/app/LaunchedClient.h"
#include "tests/support/SandboxFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A launch of the application against the sandbox, whose version check answers with a named
// sample reply.
class Launched {
public:
    explicit Launched(const char* versionReply) : sandbox_(options(versionReply)) {
        app_.window()->makeKeyAndVisible();
    }
    // The body runs before the members are destroyed, so the sandbox's runtime is still there for
    // the reset.
    ~Launched() { zova::test::resetLaunchedClient(sandbox_.env().runtime()); }

    zova::test::SandboxFixture& sandbox() { return sandbox_; }
    kit::Application& app() { return app_; }
    AppDelegate& delegate() { return *delegate_; }
    kit::UserDefaults& defaults() { return sandbox_.env().runtime().userDefaults(); }

    // Waits for the version reply to be handled: every sample reply is an object, which the
    // delegate keeps.
    bool versionChecked() {
        return sandbox_.env().runUntil([this] { return delegate_->versionInfo().is_object(); });
    }

    std::vector<std::shared_ptr<kit::AlertView>> alerts() const { return kit::AlertView::visibleAlerts(*app_.window()); }

private:
    // Static because it runs in the initializer list, before any member exists.
    static zova::test::SandboxFixture::Options options(const char* versionReply) {
        zova::test::SandboxFixture::Options options;
        options.versionReply = versionReply;
        return options;
    }

    // The order of these members matters: the sandbox comes up before the delegate is made, and
    // the application is built from the delegate. They are destroyed in reverse.
    zova::test::SandboxFixture sandbox_;
    std::shared_ptr<AppDelegate> delegate_ = std::make_shared<AppDelegate>();
    kit::Application app_{delegate_};
};

TEST(AppDelegateLaunchIntegrationTest, ALaunchStartsSignedOutAndTheVersionReplyDecidesTheOffer) {
    const struct {
        const char* reply;
        bool flag;  // what Kovra_IsHttps holds after the reply
        std::vector<std::string> buttons;  // of the update alert; none when nothing is offered
    } cases[] = {
        {"", true, {}},
        {"optional", true, {"取消", "安装"}},
        {"forced", true, {"安装"}},
        {"http", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        // One launch for each case; its destructor resets the client before the next case starts.
        Launched launched(c.reply);
        // The badge, the https flag and the login state are all set to what a launch must undo, so
        // the checks below cannot pass on default values.
        launched.app().setApplicationIconBadgeNumber(4);
        launched.defaults().setBool(true, ZVAPIAddress::kIsHttpsKey);  // what a previous run left
        ZVParamModel::sharedParamModel()->setIsLogin(true);

        ASSERT_TRUE(launched.app().launch());
        EXPECT_TRUE(std::dynamic_pointer_cast<ZVLoginViewController>(launched.app().rootViewController()));
        EXPECT_FALSE(ZVParamModel::sharedParamModel()->isLogin());
        EXPECT_FALSE(launched.delegate().tb());
        EXPECT_EQ(launched.app().applicationIconBadgeNumber(), 0);
        EXPECT_EQ(launched.app().statusBarStyle(), kit::StatusBarStyle::LightContent);
        // Nothing has waited for the server yet, so this sees the flag as launch left it.
        EXPECT_FALSE(launched.defaults().boolForKey(ZVAPIAddress::kIsHttpsKey)) << "cleared until the reply";

        // In the "http" case the flag is false before and after the reply, so its check says
        // something only once the reply has been handled.
        ASSERT_TRUE(launched.versionChecked());
        EXPECT_EQ(launched.defaults().boolForKey(ZVAPIAddress::kIsHttpsKey), c.flag);
        const auto alerts = launched.alerts();
        // An assertion, since alerts[0] is read below.
        ASSERT_EQ(alerts.size(), c.buttons.empty() ? 0u : 1u);
        if (!c.buttons.empty()) {
            std::vector<std::string> titles;
            for (long i = 0; i < alerts[0]->numberOfButtons(); ++i) titles.push_back(*alerts[0]->buttonTitleAtIndex(i));
            EXPECT_EQ(titles, c.buttons);
            EXPECT_EQ(alerts[0]->tag(), AppDelegate::kUpdateAlertTag);
        }
        // Whatever the reply said of https, every request went over it, the version check first.
        for (const auto& exchange : launched.sandbox().server().exchanges()) {
            if (exchange.target.starts_with("/api/")) {
                EXPECT_TRUE(exchange.secure) << exchange.target;
            }
        }
    }
}

}  // namespace
