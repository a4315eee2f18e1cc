/*
 * Walks the document check screen through its pages and compares the window with a named reference
 * picture at each stage. The fixture signs in, builds the screen in a hosted window and leaves it
 * on the licence page; the tests reach other pages by pressing segment buttons and fill them
 * through the page views. Every comparison comes after the driver has been advanced, so that
 * pending layout and drawing are done. The credit test also waits on work that finishes later and
 * follows it onto pages opened over the screen.
 */
#include "services/ZVArbitrationCheckController.h"

#include "foundation/analytics/ZVAnalytics.h"
#include "foundation/state/ZVParamModel.h"
#include "foundation/state/ZVUserModel.h"
#include "platform/credit/CreditAuthClient.h"
#include "platform/credit/CreditAuthPage.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/media/ImagePickerController.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "services/ZVArbitrationView.h"
#include "services/ZVCreditView.h"
#include "services/ZVIdentityCardView.h"
#include "services/ZVOtherCheckView.h"
#include "services/ZVSegmentScrollView.h"
#include "services/ZVSegmentView.h"
#include "services/ZVSingleInputView.h"
#include "tests/services/ServicesScreenHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

using zova::test::ServicesScreenHost;

kit::ImagePtr snapshotLicencePhoto(kit::Color paper) {
    kit::BitmapContext bitmap({160, 110}, 1);
    bitmap.context().setFillColor(paper);
    bitmap.context().fillRect({0, 0, 160, 110});
    bitmap.context().setFillColor(kit::Color(0.6, 0.1, 0.1));
    bitmap.context().fillRect({10, 10, 140, 14});
    bitmap.context().setFillColor(kit::Color::gray());
    // The bars start at y 36, 50, 64, 78 and 92; the last ends at 98, inside the 110 high bitmap.
    for (int line = 0; line < 5; ++line) bitmap.context().fillRect({14, 36.0 + line * 14, 100, 6});
    return bitmap.makeImage();
}

class ZVArbitrationCheckControllerSnapshotTest : public ::testing::Test {
protected:
    ZVArbitrationCheckControllerSnapshotTest() {
        // Shared instances outlive a test, so they are reset here and again in the destructor.
        ZVAnalytics::resetSharedInstanceForTests();
        kit::CreditAuthClient::resetSharedForTests();
        EXPECT_TRUE(host_.session.signInRecruitment());
        // This and the shell layout are set before the screen is built, so both hold from its
        // first load.
        ZVParamModel::sharedParamModel()->user()->interfaceCtrl["zp_zx"] = 1;
        host_.shell->crmLayout = false;
        screen_ = std::make_shared<ZVArbitrationCheckController>();
        screen_->setTitleText("资质认证");
        host_.show(screen_, true);
        host_.driver.advance(1);
    }
    ~ZVArbitrationCheckControllerSnapshotTest() override {
        // Drops the root controller first, then lets queued work run out while the session still
        // exists, and only then resets the shared objects that work could use.
        host_.window.app.setRootViewController(nullptr);
        host_.session.env().runUntilIdle();
        kit::CreditAuthClient::resetSharedForTests();
        ZVAnalytics::resetSharedInstanceForTests();
    }
    // The form's last rows in view.
    void scrollToEnd(kit::ScrollView& form) {
        // With content 700 high in a 559 high view the offset is 141. Content shorter than the
        // view would give a negative offset, so 0 keeps it at the top.
        form.setContentOffset({0, std::max(0.0, form.contentSize().height - form.bounds().size.height)});
        host_.driver.advance(1);
    }
    // Tabs count from 1, so showTab(2) presses btns()[1]; 0 would index out of range. The event
    // sent is TouchDown, not TouchUpInside.
    void showTab(long tab) {
        screen_->segmentView()->segmentToolView()->btns()[static_cast<std::size_t>(tab - 1)]->sendActionsForControlEvents(
            kit::ControlEvents::TouchDown);
        host_.driver.advance(1);
    }

    // Declared before screen_, so it is destroyed after the screen is released.
    ServicesScreenHost host_;
    std::shared_ptr<ZVArbitrationCheckController> screen_;
};

TEST_F(ZVArbitrationCheckControllerSnapshotTest, TheLicencePageEmptyAndFilled) {
    EXPECT_TRUE(host_.window.matches("check_licence_empty", __FILE__));
    const auto& licence = screen_->arbitrationView();
    licence->reSetImage(snapshotLicencePhoto(kit::Color(0.95, 0.92, 0.85)));
    const char* texts[] = {"北京顺达家政服务有限公司", "91110105MA01B3KQ4D", "王建国", "2016-05-12", "2036-05-11"};
    // Fills fields 0 to 4 only; later fields stay as they were.
    for (std::size_t i = 0; i < 5; ++i) licence->inputTFArray()[i]->setText(texts[i]);
    host_.driver.advance(1);
    EXPECT_TRUE(host_.window.matches("check_licence_filled", __FILE__));
}

TEST_F(ZVArbitrationCheckControllerSnapshotTest, TheIdCardAndOtherDocumentPages) {
    showTab(2);
    EXPECT_TRUE(host_.window.matches("check_identity_empty", __FILE__));
    screen_->identityView()->reSetImage(snapshotLicencePhoto(kit::Color(0.85, 0.9, 0.97)), 1);
    host_.driver.advance(1);
    EXPECT_TRUE(host_.window.matches("check_identity_filled", __FILE__));
    const auto& identity = screen_->identityView();
    // The last argument selects the photo: 1 above, 2 here.
    identity->reSetImage(snapshotLicencePhoto(kit::Color(0.93, 0.88, 0.8)), 2);
    const char* identityTexts[] = {"王建国", "110105197803152310", "shundajiazheng"};
    for (std::size_t i = 0; i < 3; ++i) identity->inputTFArray()[i]->setText(identityTexts[i]);
    host_.driver.advance(1);
    scrollToEnd(*identity->myTabelView());
    EXPECT_TRUE(host_.window.matches("check_identity_complete", __FILE__));
    showTab(4);
    EXPECT_TRUE(host_.window.matches("check_other_empty", __FILE__));
    screen_->otherView()->inputTFArray()[1]->setText("shundajiazheng");
    host_.driver.advance(1);
    EXPECT_TRUE(host_.window.matches("check_other_typed", __FILE__));
    screen_->otherView()->reSetImage(snapshotLicencePhoto(kit::Color(0.9, 0.95, 0.88)));
    // Set directly on the field, without going through the date picker.
    screen_->otherView()->inputTFArray()[0]->setText("2030-01-01");
    host_.driver.advance(1);
    scrollToEnd(*screen_->otherView()->myTabelView());
    EXPECT_TRUE(host_.window.matches("check_other_filled", __FILE__));
}

TEST_F(ZVArbitrationCheckControllerSnapshotTest, TheCreditPageMaskedAndTheClientsSummary) {
    showTab(3);
    EXPECT_TRUE(host_.window.matches("check_credit_empty", __FILE__));
    const auto& credit = screen_->creditView();
    credit->countInputView()->inputTF()->setText("shundajiazheng");
    credit->nextPage();
    // The answer arrives through the event loop, so the loop is run until the page reports it;
    // submitting before that would be too early.
    ASSERT_TRUE(host_.session.env().runUntil([&] { return credit->getMesResult(); }));
    host_.driver.advance(1);
    EXPECT_TRUE(host_.window.matches("check_credit_masked", __FILE__));
    credit->uploadMess();
    ASSERT_TRUE(host_.session.env().runUntil(
        [&] { return screen_->navigationController()->viewControllers().size() == 2; }));
    host_.driver.advance(1);
    EXPECT_TRUE(host_.window.matches("credit_client_summary", __FILE__));

    // The face step and the result that a picked picture leads to.
    const auto navigation = screen_->navigationController();
    std::dynamic_pointer_cast<kit::CreditAuthPage>(navigation->topViewController())->proceed();
    host_.driver.advance(1);
    EXPECT_TRUE(host_.window.matches("credit_client_liveness", __FILE__));
    kit::ImagePickerMediaInfo info;
    info.originalImage = snapshotLicencePhoto(kit::Color::white());
    auto picker = std::make_shared<kit::ImagePickerController>();
    // The top controller is asked for again, so this reaches whatever page is on top after
    // proceed. The picker is never presented; it only fills the argument.
    std::dynamic_pointer_cast<kit::CreditAuthPage>(navigation->topViewController())
        ->imagePickerControllerDidFinishPickingMediaWithInfo(*picker, info);
    host_.driver.advance(1);
    EXPECT_TRUE(host_.window.matches("credit_client_result", __FILE__));
}

}  // namespace
