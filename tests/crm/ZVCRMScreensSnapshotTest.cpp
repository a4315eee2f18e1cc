/*
 * Compares whole CRM screens with stored pictures. Each test first shows the home as the root,
 * pushes a screen on it where needed, lets the driver's clock run until the picture has settled,
 * and then compares the driver's snapshot with the one stored under a name beside this source. The
 * session must be signed in before a screen is shown, which the fixture's constructor does.
 */
#include "crm/ZVCRMListController.h"
#include "crm/ZVInputListController.h"
#include "crm/ZVRepoListController.h"
#include "foundation/ui/UIViewController+ZVAddition.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "tests/crm/CrmSession.h"
#include "tests/support/Snapshots.h"

#include <gtest/gtest.h>

namespace {

using zova::test::CrmSession;

// The CRM screens under the shell's black bar, against the sandbox's sample data.
class ZVCRMScreensSnapshotTest : public ::testing::Test {
protected:
    ZVCRMScreensSnapshotTest() {
        zova::test::pinFonts();
        kit::NavigationBar::appearance().barTintColor = kit::Color::black();
        EXPECT_TRUE(crm_.session.signInYellowPages());
    }
    // The appearance is shared by all bars in the process, so the black tint is taken back for the
    // tests that follow.
    ~ZVCRMScreensSnapshotTest() override { kit::NavigationBar::appearance() = {}; }

    // The home as the tab's root, as the shell shows it; it styles the tab's bar.
    std::shared_ptr<ZVCRMListController> showHome() {
        auto home = std::make_shared<ZVCRMListController>();
        home->setTitle("CRM");
        crm_.show(home);
        crm_.driver.advance(0.5);
        return home;
    }

    ::testing::AssertionResult matches(const std::string& name) {
        return zova::test::matchesSnapshot(*crm_.driver.snapshot(), zova::test::storedSnapshot(__FILE__, name));
    }

    CrmSession crm_;
};

TEST_F(ZVCRMScreensSnapshotTest, TheHomeGrid) {
    showHome();
    EXPECT_TRUE(matches("crm_home"));
}

TEST_F(ZVCRMScreensSnapshotTest, ThePrivatePoolWithItsSortBar) {
    const auto home = showHome();
    auto pool = std::make_shared<ZVRepoListController>(1);
    ZVAddition::pushVc(*home, pool);
    // The list is filled by a request, so the test waits for its end and then gives the push and
    // the drawing another second.
    crm_.waitFor([&] { return !pool->isLoading(); });
    crm_.driver.advance(1);
    EXPECT_TRUE(matches("private_pool"));
}

TEST_F(ZVCRMScreensSnapshotTest, TheInputFormForACompanyAndForAPerson) {
    const auto root = showHome();
    auto form = std::make_shared<ZVInputListController>();
    form->navigationItem()->setTitle("商机录入");
    ZVAddition::pushVc(*root, form);
    crm_.driver.advance(1);
    EXPECT_TRUE(matches("input_enterprise"));
    // The form opens on the company variant. The tap on this text switches the same form to the
    // person variant, so both pictures come from one screen.
    ASSERT_TRUE(crm_.driver.tap(kit::ViewQuery::withText("个人")));
    crm_.driver.advance(0.5);
    EXPECT_TRUE(matches("input_personal"));
}

}  // namespace
