#include "app/login/ZVLoginViewController.h"

#include "app/AppDelegate.h"
#include "app/login/LoginDefaults.h"
#include "app/login/ZVInputBgView.h"
#include "app/login/ZVInputView.h"
#include "foundation/analytics/ZVAnalytics.h"
#include "foundation/state/ZVParamModel.h"
#include "insight/map/ZVMap.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/UserDefaults.h"
#include "platform/graphics/ImageCatalog.h"
#include "platform/host/HeadlessHost.h"
#include "platform/layers/Layer.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/AutomationDriver.h"
#include "platform/ui/Key.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "sandbox/Fault.h"
#include "tests/selection/SelectionSession.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace {

using sandbox::Fault;
using zova::test::SandboxFixture;

constexpr const char* kAccount = "zhangwei";
constexpr const char* kPassword = "Zova@100001";
constexpr const char* kAgencyAccount = "wangfang";
constexpr const char* kAgencyPassword = "Zova@agency";
constexpr const char* kSignInPath = "/api/phone/login/ios";

// The client as it stands at launch against the in-process sandbox: the application with its
// delegate, the sign-in screen as root, a headless host and an automation driver that signs in
// through the window, and every console line kept.
class LoginFlowIntegrationTest : public ::testing::Test {
protected:
    static constexpr std::chrono::milliseconds kSlowReply{2000};  // long enough for the taps made meanwhile

    LoginFlowIntegrationTest() : session_(options()) {
        kit::ImageCatalog::shared().setSearchPaths({ZOVA_GENERATED_IMAGES_DIR});
        previousSink_ = kit::Log::setSink([this](std::string_view line) {
            std::lock_guard lock(linesMutex_);
            lines_.emplace_back(line);
        });
        app_.window()->makeKeyAndVisible();
        delegate_->setRootControllersWithLoginVc(true);
        host_.compositor().renderFrame();
    }

    ~LoginFlowIntegrationTest() override {
        session_.settle(0);
        if (ZVAnalytics::shareInstance()) ZVAnalytics::shareInstance()->waitUntilIdle();
        session_.env().runUntilIdle();
        ZVAnalytics::resetSharedInstanceForTests();
        ZVMap::resetSharedMapForTests();
        kit::Log::setSink(previousSink_);
        kit::ImageCatalog::shared().setSearchPaths({});
    }

    static SandboxFixture::Options options() {
        SandboxFixture::Options options;
        options.slowReplyDelay = kSlowReply;
        return options;
    }

    std::shared_ptr<ZVLoginViewController> loginScreen() const {
        return std::dynamic_pointer_cast<ZVLoginViewController>(app_.rootViewController());
    }
    ZVInputView& field() const { return *loginScreen()->inputBgView()->nameEditView(); }

    // Types the name and the password into the card and presses return after each, as a person
    // at the keyboard does.
    void enterAccount(const std::string& name, const std::string& password) {
        ASSERT_TRUE(driver_.tap(kit::ViewQuery::withPlaceholder(ZVInputView::kNamePlaceholder)))
            << driver_.lastError();
        ASSERT_TRUE(driver_.typeText(name));
        ASSERT_TRUE(driver_.pressKey(kit::Key::Return));
        ASSERT_EQ(field().editState(), ZVInputView::kPasswordState);
        enterPassword(password);
    }
    void enterPassword(const std::string& password) {
        ASSERT_TRUE(field().textField()->isFirstResponder() || driver_.tap(*field().textField()))
            << driver_.lastError();
        ASSERT_TRUE(driver_.typeText(password));
        ASSERT_TRUE(driver_.pressKey(kit::Key::Return));
    }

    bool signedInShellIsRoot() const { return app_.rootViewController() && !loginScreen(); }
    bool waitForAlert() {
        return session_.env().runUntil([&] { return !kit::AlertView::visibleAlerts(*app_.window()).empty(); });
    }

    std::vector<sandbox::SandboxServer::Exchange> signIns() const {
        std::vector<sandbox::SandboxServer::Exchange> found;
        for (auto& exchange : session_.sandbox().server().exchanges()) {
            if (exchange.target.starts_with(kSignInPath)) found.push_back(exchange);
        }
        return found;
    }
    std::vector<std::string> lines() {
        std::lock_guard lock(linesMutex_);
        return lines_;
    }

    mutable zova::test::SelectionSession session_;
    std::shared_ptr<AppDelegate> delegate_ = std::make_shared<AppDelegate>();
    kit::Application app_{delegate_};
    kit::HeadlessHost host_{app_.window(), session_.env().loop(), session_.env().clock()};
    kit::AutomationDriver driver_{host_.window(), host_.pointer(), host_.compositor(), session_.env().loop()};
    kit::Log::Sink previousSink_;
    std::mutex linesMutex_;
    std::vector<std::string> lines_;
};

TEST_F(LoginFlowIntegrationTest, ASuccessfulSignInFillsTheSessionRemembersTheAccountAndReplacesTheRoot) {
    const auto screen = loginScreen();
    ASSERT_TRUE(screen);
    EXPECT_EQ(delegate_->currentPage(), ZVLoginViewController::kPageName);

    // A touch that ends on the background puts the keyboard away; the field takes a tap again at
    // once (the card, which need not move, holds off no touches while the keyboard goes).
    ASSERT_TRUE(driver_.tap(kit::ViewQuery::withPlaceholder(ZVInputView::kNamePlaceholder)));
    ASSERT_TRUE(field().textField()->isFirstResponder());
    ASSERT_TRUE(driver_.drag({40, 120}, {40, 120}, 0));
    EXPECT_FALSE(field().textField()->isFirstResponder());
    ASSERT_TRUE(driver_.tap(kit::ViewQuery::withPlaceholder(ZVInputView::kNamePlaceholder)));
    EXPECT_TRUE(field().textField()->isFirstResponder());

    enterAccount(kAgencyAccount, kAgencyPassword);
    ASSERT_TRUE(session_.env().runUntil([&] { return signedInShellIsRoot(); }));

    const auto param = ZVParamModel::sharedParamModel();
    EXPECT_TRUE(param->isLogin());
    ASSERT_TRUE(param->user());
    EXPECT_EQ(param->user()->username, kAgencyAccount);
    EXPECT_EQ(param->user()->isAgency, 0) << "the agency flag of the reply is not kept";
    EXPECT_EQ(screen->phase(), ZVLoginViewController::Phase::Done);

    // The fix was stored before the request went out, and the request carries it.
    const auto sent = signIns();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].body.find("latlng=39.908692_116.397477"), std::string::npos) << sent[0].body;
    EXPECT_DOUBLE_EQ(param->userLatitude(), 39.908692);

    // LoginDefaults: the name for the next launch, and no picture entry for an account without one.
    auto& defaults = kit::UserDefaults::standardUserDefaults();
    EXPECT_EQ(LoginDefaults::lastUserName(defaults), kAgencyAccount);
    EXPECT_FALSE(defaults.objectForKey(kAgencyAccount));

    // The lists arrive in the session state on the main thread.
    ASSERT_TRUE(session_.env().runUntil([&] { return !param->cityModels().empty() && !param->cateModels().empty(); }));

    // The password is nowhere but in the encrypted request: not in the console, the user
    // defaults, the keychain store or what the screen shows.
    ASSERT_TRUE(defaults.synchronize());
    for (const auto& file : std::filesystem::recursive_directory_iterator(session_.env().dataFolder())) {
        if (!file.is_regular_file()) continue;
        const auto text = kit::Files::read(file.path());
        ASSERT_TRUE(text) << file.path();
        EXPECT_EQ(text->find(kAgencyPassword), std::string::npos) << file.path();
    }
    for (const auto& line : lines()) EXPECT_EQ(line.find(kAgencyPassword), std::string::npos) << line;
    EXPECT_EQ(sent[0].body.find(kAgencyPassword), std::string::npos);
}

// How a refused sign-in reads: the server's own message, or the network text for a transport
// error. Each time the field shakes, the overlay goes, the session stays signed out, and the field
// still takes a new password, which signs in.
struct FailureCase {
    const char* name;
    std::optional<Fault> fault;
    const char* password;
    const char* message;
};

class LoginFailureIntegrationTest : public LoginFlowIntegrationTest,
                                    public ::testing::WithParamInterface<FailureCase> {};

TEST_P(LoginFailureIntegrationTest, ShakesShowsTheAlertAndLeavesThePasswordStepEditable) {
    const FailureCase& c = GetParam();
    if (c.fault) session_.sandbox().server().injectFault(*c.fault);
    enterAccount(kAccount, c.password);
    ASSERT_TRUE(waitForAlert());

    const auto alerts = kit::AlertView::visibleAlerts(*app_.window());
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), ZVLoginViewController::kFailureTitle);
    EXPECT_EQ(alerts[0]->message(), c.message);
    EXPECT_EQ(alerts[0]->numberOfButtons(), 1);
    EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), ZVLoginViewController::kAlertButtonTitle);
    EXPECT_TRUE(field().layer().animationForKey("translate")) << "the field shakes";

    const auto screen = loginScreen();
    ASSERT_TRUE(screen) << "the sign-in screen stays";
    EXPECT_FALSE(ZVParamModel::sharedParamModel()->isLogin());
    EXPECT_EQ(screen->phase(), ZVLoginViewController::Phase::Idle);
    session_.env().runFor(1);
    EXPECT_FALSE(screen->loadingIndicator().hud()) << "the overlay has gone";

    // The card stays at the password step with the typed password, which shows as dots only.
    EXPECT_EQ(field().editState(), ZVInputView::kPasswordState);
    EXPECT_TRUE(field().textField()->isSecureTextEntry());
    EXPECT_EQ(field().textField()->text(), c.password);
    EXPECT_FALSE(driver_.findView(kit::ViewQuery::withText(c.password)));

    ASSERT_TRUE(driver_.tap(kit::ViewQuery::withText(ZVLoginViewController::kAlertButtonTitle)));
    ASSERT_TRUE(driver_.tap(*field().textField())) << driver_.lastError();
    for (std::size_t i = 0; i < std::string(c.password).size(); ++i) ASSERT_TRUE(driver_.deleteBackward());
    enterPassword(kPassword);
    ASSERT_TRUE(session_.env().runUntil([&] { return signedInShellIsRoot(); }));
    EXPECT_EQ(signIns().size(), 2u) << "a new attempt sends a new request";
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, LoginFailureIntegrationTest,
    ::testing::Values(FailureCase{"WrongPassword", std::nullopt, "Zova@wrong", "用户名或密码错误"},
                      FailureCase{"OperatorRefusal", Fault::Refused, kPassword, "该账号已停用，请联系管理员"},
                      FailureCase{"TransportError", Fault::TruncatedBody, kPassword,
                                  ZVLoginViewController::kNetworkFailureMessage}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoginFlowIntegrationTest, ASecondTapWhileTheFirstSignInIsInFlightSendsNothing) {
    session_.sandbox().server().injectFault(Fault::SlowReply);
    enterAccount(kAccount, kPassword);
    const auto screen = loginScreen();
    ASSERT_TRUE(session_.env().runUntil([&] { return screen->phase() == ZVLoginViewController::Phase::Requesting; }));
    ASSERT_EQ(screen->phase(), ZVLoginViewController::Phase::Requesting);

    // Before the overlay blocks touches, the next button still takes a tap.
    ASSERT_TRUE(driver_.tap(kit::ViewQuery::withTag(ZVInputView::kNextButtonTag))) << driver_.lastError();
    screen->loginWithUserName(kAccount, kPassword);  // and the card hands the same over again

    ASSERT_TRUE(session_.env().runUntil([&] { return signedInShellIsRoot(); }));
    // The server records an exchange once it has answered; stopping it lets every request still
    // held (a second, slow sign-in) answer first.
    session_.sandbox().server().stop();
    EXPECT_EQ(signIns().size(), 1u);
    EXPECT_TRUE(ZVParamModel::sharedParamModel()->isLogin());
}

TEST_F(LoginFlowIntegrationTest, OnlyTheFirstLocationResultOfAnAttemptSignsIn) {
    const auto screen = loginScreen();
    screen->loadViewIfNeeded();

    // A fix that another part of the client asked for, with no attempt under way.
    screen->userLocationResult({1, 2});
    session_.env().runFor(1);
    EXPECT_TRUE(signIns().empty());
    EXPECT_FALSE(screen->loadingIndicator().hud());
    EXPECT_TRUE(kit::AlertView::visibleAlerts(*app_.window()).empty());

    // Two results in one attempt (the analytics recorder's fix together with the screen's own).
    screen->loginWithUserName(kAccount, kPassword);
    EXPECT_TRUE(screen->isFirst()) << "armed before the fix is asked for";
    EXPECT_TRUE(screen->loadingIndicator().hud());
    screen->userLocationResult({});
    screen->userLocationResult({});
    ASSERT_TRUE(session_.env().runUntil([&] { return signedInShellIsRoot(); }));
    session_.sandbox().server().stop();  // every request sent has been answered and recorded
    EXPECT_EQ(signIns().size(), 1u);
}

}  // namespace
