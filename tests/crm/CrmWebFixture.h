#pragma once

#include "crm/ContractToken.h"
#include "foundation/analytics/ZVAnalytics.h"
#include "foundation/network/NSString+URL.h"
#include "foundation/state/ZVParamModel.h"
#include "foundation/state/ZVUserModel.h"
#include "foundation/network/ZVNetwork.h"
#include "platform/net/URLSession.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "platform/web/FakeWebEngine.h"
#include "sandbox/EContractService.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace zova::test {

// A web screen of the CRM whose page engine is the scripted fake.
template <class Screen>
class OnFakeEngine : public Screen {
public:
    explicit OnFakeEngine(std::shared_ptr<kit::FakeWebEngine> engine) : engine_(std::move(engine)) {}

protected:
    std::shared_ptr<kit::WebEngine> makeWebEngine() override { return engine_; }

private:
    std::shared_ptr<kit::FakeWebEngine> engine_;
};

// The e-contract service's key pair, made once per test program.
inline const sandbox::EContractService& contractService() {
    static const TemporaryFolder folder;
    static const std::unique_ptr<sandbox::EContractService> service = [] {
        std::string error;
        auto made = sandbox::EContractService::loadOrCreate(folder.path(), error);
        EXPECT_TRUE(made) << error;
        return made;
    }();
    return *service;
}

// The token of an e-contract page address, opened by the service; nothing when it does not open.
inline std::optional<kit::Json> openedToken(const std::string& address) {
    const auto at = address.find("?token=");
    if (at == std::string::npos) return std::nullopt;
    const auto token = URL::urlDecodedString(address.substr(at + 7));
    return token ? contractService().openToken(*token) : std::nullopt;
}

// An application on the manual clock whose window shows a navigation controller over a plain root
// screen, the e-contract settings, and a signed-in salesperson.
class CrmWebScreenTest : public ::testing::Test {
protected:
    static constexpr const char* kHost = "https://contracts.example";
    static constexpr const char* kSaleId = "20018832";

    static kit::Json settings() {
        return {{"econtract", {{"base", kHost}, {"publicKey", contractService().publicKeyHex()}}}};
    }

    CrmWebScreenTest() : env_(settings()), app_(nullptr) {
        ZVParamModel::resetSharedParamModelForTests();
        auto user = std::make_shared<ZVUserModel>();
        user->userId = kSaleId;
        user->ownCityId = 1;
        user->ownCityName = "北京";
        ZVParamModel::sharedParamModel()->setUser(user);
        app_.window()->makeKeyAndVisible();
        navigation = std::make_shared<kit::NavigationController>(root);
        app_.setRootViewController(navigation);
        env_.runFor(1);
    }
    ~CrmWebScreenTest() override {
        if (ZVAnalytics::shareInstance()) ZVAnalytics::shareInstance()->waitUntilIdle();
        ZVAnalytics::resetSharedInstanceForTests();
        ZVParamModel::resetSharedParamModelForTests();
        ZVNetwork::resetForTests();
    }

    template <class Screen>
    std::shared_ptr<OnFakeEngine<Screen>> push() {
        auto screen = std::make_shared<OnFakeEngine<Screen>>(engine);
        pushScreen(screen);
        return screen;
    }
    void pushScreen(const std::shared_ptr<kit::ViewController>& screen) {
        navigation->pushViewController(screen, false);
        env_.runFor(1);
    }

    std::vector<std::shared_ptr<kit::AlertView>> alerts() const {
        return kit::AlertView::visibleAlerts(*app_.window());
    }

    TestRuntime env_;
    kit::URLSession session_{env_.loop(), {}};  // the payment screen asks the API, which is not there
    kit::Application app_;
    std::shared_ptr<kit::FakeWebEngine> engine = std::make_shared<kit::FakeWebEngine>(env_.loop());
    std::shared_ptr<kit::ViewController> root = std::make_shared<kit::ViewController>();
    std::shared_ptr<kit::NavigationController> navigation;
};

}  // namespace zova::test
