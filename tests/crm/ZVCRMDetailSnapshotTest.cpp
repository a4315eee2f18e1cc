/*
 * Drives the CRM screens from the home through a pool list to the detail of its first row, and
 * compares the driver's picture with a stored one. showDetail makes the walk and waits for the
 * list and the detail to load; the tests then open a pop-up or a section, and matches takes the
 * picture. After its last change a test advances the driver, so that the picture shows the settled
 * screen.
 */
#include "crm/ZVCRMDetailAddUserView.h"
#include "crm/ZVCRMDetailController.h"
#include "crm/ZVCRMDetailMoreMessageController.h"
#include "crm/ZVCRMDetailMoreMessageSectionHeader.h"
#include "crm/ZVCRMListController.h"
#include "crm/ZVRepoListController.h"
#include "foundation/ui/UIViewController+ZVAddition.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "tests/crm/CrmSession.h"
#include "tests/support/Snapshots.h"

#include <gtest/gtest.h>

namespace {

using zova::test::CrmSession;

// An opportunity's screens under the shell's black bar, against the sandbox's sample data.
class ZVCRMDetailSnapshotTest : public ::testing::Test {
protected:
    ZVCRMDetailSnapshotTest() {
        // Fonts and bar colour are set before a screen is built, because both affect how it is
        // drawn.
        zova::test::pinFonts();
        kit::NavigationBar::appearance().barTintColor = kit::Color::black();
        EXPECT_TRUE(crm_.session.signInYellowPages());
        kit::ViewControllerRegistry::shared().registerClass<ZVCRMDetailController>(ZVCRMDetailController::kClassName);
    }
    // The appearance is shared by the whole process, so a black bar left behind would reach later
    // tests.
    ~ZVCRMDetailSnapshotTest() override { kit::NavigationBar::appearance() = {}; }

    // The home, the pool and the detail of its first row, loaded.
    std::shared_ptr<ZVCRMDetailController> showDetail(unsigned type) {
        auto home = std::make_shared<ZVCRMListController>();
        home->setTitle("CRM");
        crm_.show(home);
        crm_.driver.advance(0.5);
        auto pool = std::make_shared<ZVRepoListController>(type);
        ZVAddition::pushVc(*home, pool);
        crm_.waitFor([&] { return !pool->isLoading(); });
        // Row 0 needs the loaded list, hence the wait before the tap. The detail is then read as
        // the top screen at once.
        pool->tableViewDidSelectRowAtIndexPath(*pool->tableView(), {0, 0});
        auto detail = std::dynamic_pointer_cast<ZVCRMDetailController>(crm_.navigation->topViewController());
        // A fatal assertion cannot be used in a function that returns a value, so the callers
        // assert on the null result.
        EXPECT_TRUE(detail);
        if (!detail) return nullptr;
        crm_.waitFor([&] { return !detail->hasPendingLoad(); });
        crm_.driver.advance(1);
        return detail;
    }

    ::testing::AssertionResult matches(const std::string& name) {
        return zova::test::matchesSnapshot(*crm_.driver.snapshot(), zova::test::storedSnapshot(__FILE__, name));
    }

    CrmSession crm_;
};

TEST_F(ZVCRMDetailSnapshotTest, AnOpportunityAndAKeyCustomer) {
    ASSERT_TRUE(showDetail(0));
    EXPECT_TRUE(matches("detail_temporary"));
    ASSERT_TRUE(showDetail(3));
    EXPECT_TRUE(matches("detail_key_customer"));
}

TEST_F(ZVCRMDetailSnapshotTest, TheAddUserPopUpWithTheKeyboardUp) {
    const auto detail = showDetail(0);
    ASSERT_TRUE(detail);
    detail->addUser();
    detail->addUserView()->nameTF().setText("shunda");
    crm_.driver.advance(1);
    EXPECT_TRUE(matches("detail_add_user"));
}

TEST_F(ZVCRMDetailSnapshotTest, MoreInfoWithOneSectionOpen) {
    const auto detail = showDetail(0);
    ASSERT_TRUE(detail);
    const auto more = crm_.openMoreInfo(*detail);
    ASSERT_TRUE(more);
    auto header =
        std::dynamic_pointer_cast<ZVCRMDetailMoreMessageSectionHeader>(more->tableView().headerViewForSection(0));
    ASSERT_TRUE(header);
    header->expandBtnClick();
    crm_.driver.advance(1);
    EXPECT_TRUE(matches("more_info_basic_open"));
}

}  // namespace
