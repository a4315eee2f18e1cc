/*
 * Runs request calls that lack something they need and checks that each fails locally with its own
 * message. A table pairs a call with its expected text, and one loop works through it: make the
 * call, check that nothing was reported yet, drain the event queue, then compare the single
 * failure. The fixture resets the shared parameter model and the key settings before and after the
 * test, because both outlive a test object and would carry over into the next one.
 */
#include "foundation/network/RequestMaker.h"
#include "foundation/network/ZVCryptor.h"
#include "foundation/state/ZVParamModel.h"
#include "foundation/state/ZVShopModel.h"
#include "platform/graphics/Image.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using kit::Json;

// Calls that cannot form their request. There is no URL session here: a call that sent anything
// would abort the test program.
class RequestMakerLocalFailureTest : public ::testing::Test {
protected:
    RequestMakerLocalFailureTest() : env_(Json{{"api", {{"httpBase", "http://127.0.0.1:18080/"}}}}) {
        ZVParamModel::resetSharedParamModelForTests();
        // Keys that cannot be loaded: the public tool has no key.
        ZVCryptor::resetForTests();
        ZVCryptor::configure({env_.dataFolder() / "missing.der", env_.dataFolder() / "missing.p12", "x"});
    }
    ~RequestMakerLocalFailureTest() override {
        ZVCryptor::resetForTests();
        ZVParamModel::resetSharedParamModelForTests();
    }

    // Built before the constructor body, which needs its data folder, and destroyed after the
    // destructor body, so both rounds of resets run while the runtime exists.
    zova::test::TestRuntime env_;
};

TEST_F(RequestMakerLocalFailureTest, EachReportsItsMessageLaterOnTheMainThreadWithoutSending) {
    const auto param = ZVParamModel::sharedParamModel();
    const auto image = kit::Image::withColor(kit::Color(0, 0, 0, 1), {4, 4});
    auto noPaths = std::make_shared<ZVShopModel>();
    noPaths->dispCityFullPath = "1,1103";  // the category path is missing

    using Call = std::function<void(RequestMaker::Success, RequestMaker::Failure)>;
    struct Case {
        const char* name;
        Call call;
        const char* message;
    };
    // Some entries capture param, image and noPaths by reference, so the table must not outlive
    // these locals.
    const Case cases[] = {
        {"a password that cannot be encrypted", [](auto s, auto f) { RequestMaker::login("zhangwei", "secret", s, f); },
         RequestMaker::kPasswordNotEncrypted},
        {"an identity upload with one image",
         [&](auto s, auto f) { RequestMaker::uploadIdentityMessage(Json::object(), {image}, s, f); },
         RequestMaker::kMissingIdentityImages},
        {"a price list before the price screen stored its ids",
         [&](auto s, auto f) { RequestMaker::getProductPriceList(*param, Json::object(), s, f); },
         RequestMaker::kMissingElement},
        {"a statistic without a city path",
         [](auto s, auto f) {
             // Only the city path is absent. The other arguments carry values, so the failure can
             // be put down to the path.
             RequestMaker::getPVData(100001, std::nullopt, "8601", "2026-09-18", "2026-12-17", "3", s, f);
         },
         RequestMaker::kMissingElement},
        {"a statistic without an end date",
         [](auto s, auto f) {
             RequestMaker::getCompareResumeData(100002, "2", "9224,9225,0", "2026-09-18", std::nullopt, "3", s, f);
         },
         RequestMaker::kMissingElement},
        {"a shop detail without a shop",
         [&](auto s, auto f) { RequestMaker::getShopDetailDataGlbParam(*param, nullptr, Json::object(), s, f); },
         RequestMaker::kMissingElement},
        {"a shop detail without the shop's category path",
         [&](auto s, auto f) { RequestMaker::getShopDetailDataGlbParam(*param, noPaths, Json::object(), s, f); },
         RequestMaker::kMissingElement},
        {"shops around without a category path",
         [&](auto s, auto f) {
             // Runs when the entry is called, not when the table is built. It changes the shared
             // model, so an entry added after this one would also find the path cleared.
             param->setCateFullPath(std::nullopt);
             RequestMaker::getAroundShopDataGlobalParam(*param, Json::object(), Json::object(), s, f);
         },
         RequestMaker::kMissingElement},
    };
    for (const auto& c : cases) {
        int successes = 0;
        std::vector<ZVFailure> failures;
        c.call([&](const Json&) { ++successes; }, [&](const ZVFailure& failure) { failures.push_back(failure); });
        EXPECT_TRUE(failures.empty()) << c.name << ": reported before the call returned";
        // The callbacks hold references to this iteration's locals, so the queue has to be drained
        // before the iteration ends.
        env_.runUntilIdle();
        EXPECT_EQ(successes, 0) << c.name;
        // Stops the test on a count other than one, because the next line reads the first element.
        // A failure reported twice is caught here as well.
        ASSERT_EQ(failures.size(), 1u) << c.name;
        EXPECT_EQ(failures[0], ZVFailure(std::string(c.message))) << c.name;
    }
}

}  // namespace
