#pragma once

#include "foundation/analytics/ZVAnalytics.h"
#include "foundation/network/RequestMaker.h"
#include "foundation/network/ZVCryptor.h"
#include "foundation/network/ZVNetwork.h"
#include "foundation/network/ZVRequestCache.h"
#include "foundation/state/ZVParamModel.h"
#include "platform/net/URLSession.h"
#include "selection/ZVCityCateVM.h"
#include "tests/support/SandboxFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace zova::test {

// The in-process sandbox with the client's shared state reset around each test, and a sign-in
// that keeps the reply's user in the session as the sign-in screen does (agency flag 0).
class SelectionSession {
public:
    explicit SelectionSession(SandboxFixture::Options options = {}) : sandbox_(std::move(options)) { resetShared(); }
    ~SelectionSession() {
        ZVRequestCache::sharedCache().waitUntilWritesFinished();
        sandbox_.env().runUntilIdle();
        resetShared();
    }
    SelectionSession(const SelectionSession&) = delete;
    SelectionSession& operator=(const SelectionSession&) = delete;

    SandboxFixture& sandbox() { return sandbox_; }
    TestRuntime& env() { return sandbox_.env(); }

    // Signs in; false when the sandbox refused.
    bool signIn(const std::string& name, const std::string& password) {
        bool answered = false;
        bool signedIn = false;
        RequestMaker::login(
            name, password,
            [&](const kit::Json& user) {
                answered = true;
                signedIn = true;
                const auto param = ZVParamModel::sharedParamModel();
                param->setUser(ZVUserModel::modelWithDic(user));
                param->user()->isAgency = 0;
                param->setIsLogin(true);
            },
            [&](const ZVFailure&) { answered = true; });
        EXPECT_TRUE(env().runUntil([&] { return answered; }));
        return signedIn;
    }
    bool signInYellowPages() { return signIn("zhangwei", "Zova@100001"); }
    bool signInRecruitment() { return signIn("liuyang", "Zova@100002"); }

    // Waits until the sandbox has answered `count` requests in all and the answers have run: the
    // client has received every answer (under load it receives them well after the sandbox sent
    // them) and what they started has finished.
    void settle(std::size_t count) {
        EXPECT_TRUE(env().runUntil([&] {
            return sandbox_.server().exchanges().size() >= count && kit::URLSession::shared().requestsInFlight() == 0;
        }));
        for (int pass = 0; pass < 3; ++pass) {
            ZVRequestCache::sharedCache().waitUntilWritesFinished();
            env().runUntilIdle();
        }
    }

private:
    static void resetShared() {
        ZVAnalytics::resetSharedInstanceForTests();  // its worker reaches the runtime
        ZVCityCateVM::resetSharedCityCateVMForTests();
        ZVRequestCache::resetSharedCacheForTests();
        ZVParamModel::resetSharedParamModelForTests();
        ZVCryptor::resetForTests();
        ZVNetwork::resetForTests();
    }

    SandboxFixture sandbox_;
};

}  // namespace zova::test
