#include "app/AppDelegate.h"

#include "foundation/state/ZVMapLink.h"
#include "foundation/state/ZVParamModel.h"
#include "insight/map/ZVMap.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

namespace {

class AppDelegateTest : public zova::test::RuntimeTest {
protected:
    ~AppDelegateTest() override {
        ZVMap::resetSharedMapForTests();
        ZVParamModel::resetSharedParamModelForTests();
    }

    AppDelegate delegate_;
};

TEST_F(AppDelegateTest, ChoosesTheCrmLayoutExceptForAgencyAndRecruitmentUsers) {
    EXPECT_TRUE(delegate_.shouldChange()) << "before sign-in";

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
        AppDelegate other;
    }
    EXPECT_FALSE(ZVMapLink::shared()) << "destroying the delegate removes the link";
}

}  // namespace
