#include "services/ZVArbitrationCheckController.h"

#include "foundation/analytics/ZVAnalytics.h"
#include "foundation/state/ZVCityModel.h"
#include "foundation/state/ZVParamModel.h"
#include "foundation/state/ZVUserModel.h"
#include "platform/credit/CreditAuthClient.h"
#include "platform/credit/CreditAuthPage.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/media/ImagePickerController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "sandbox/Fault.h"
#include "selection/ZVCityCateVM.h"
#include "services/ZVArbitrationView.h"
#include "services/ZVCreditView.h"
#include "services/ZVIdentityCardView.h"
#include "services/ZVOtherCheckView.h"
#include "services/ZVSingleInputView.h"
#include "tests/services/CheckPageTexts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using zova::test::ServicesScreenHost;

kit::ImagePtr checkPhoto(kit::Color colour) {
    kit::BitmapContext bitmap({64, 48}, 1);
    bitmap.context().setFillColor(colour);
    bitmap.context().fillRect({0, 0, 64, 48});
    return bitmap.makeImage();
}

class ZVArbitrationCheckControllerIntegrationTest : public ::testing::Test {
protected:
    ZVArbitrationCheckControllerIntegrationTest() {
        ZVAnalytics::resetSharedInstanceForTests();
        kit::CreditAuthClient::resetSharedForTests();
    }
    ~ZVArbitrationCheckControllerIntegrationTest() override {
        host_.window.app.setRootViewController(nullptr);
        host_.session.env().runUntilIdle();
        kit::CreditAuthClient::resetSharedForTests();
        ZVAnalytics::resetSharedInstanceForTests();
        ZVCityCateVM::sharedCityCateVM()->setSortedFullCityArray(std::nullopt);
    }

    // liuyang, in the plus-menu layout, with the face page switched on.
    std::shared_ptr<ZVArbitrationCheckController> open() {
        EXPECT_TRUE(host_.session.signIn("liuyang", "Zova@100002"));
        ZVParamModel::sharedParamModel()->user()->interfaceCtrl["zp_zx"] = 1;
        host_.shell->crmLayout = false;
        screen_ = std::make_shared<ZVArbitrationCheckController>();
        host_.show(screen_, true);
        return screen_;
    }

    std::vector<sandbox::SandboxServer::Exchange> exchangesTo(const std::string& path) {
        std::vector<sandbox::SandboxServer::Exchange> found;
        for (const auto& exchange : host_.session.sandbox().server().exchanges()) {
            if (exchange.target.find(path) != std::string::npos) found.push_back(exchange);
        }
        return found;
    }

    void waitFor(const std::function<bool()>& done) {
        EXPECT_TRUE(host_.session.env().runUntil(done));
        host_.driver.advance(0.2);
    }

    void fillLicence(ZVArbitrationView& page) {
        auto city = std::make_shared<ZVCityModel>();
        city->cityid = 2;
        city->cityname = "上海";
        ZVCityCateVM::sharedCityCateVM()->setSortedFullCityArray(ZVCityCateVM::CitySections{{city}});
        const auto& fields = page.inputTFArray();
        const std::vector<std::string> texts{"北京顺达家政服务有限公司", "91110105MA01B3KQ4D", "王建国",
                                             "2016-05-12", "2036-05-11", "", "shundajiazheng"};
        for (std::size_t i = 0; i < texts.size(); ++i) fields[i]->setText(texts[i]);
        page.selectCity(0, 0);
        page.reSetImage(photo_);
    }

    ServicesScreenHost host_;
    std::shared_ptr<ZVArbitrationCheckController> screen_;
    kit::ImagePtr photo_ = checkPhoto(kit::Color::green());
};

TEST_F(ZVArbitrationCheckControllerIntegrationTest, EachUploadCarriesItsFieldsAndTheJpegParts) {
    const auto screen = open();

    fillLicence(*screen->arbitrationView());
    screen->arbitrationView()->uploadButton()->sendActionsForControlEvents(kit::ControlEvents::TouchUpInside);
    waitFor([&] { return screen->arbitrationView()->uploadButton()->isEnabled(); });

    const auto other = screen->otherView();
    other->inputTFArray()[0]->setText("2030-01-01");
    other->inputTFArray()[1]->setText("shundajiazheng");
    other->reSetImage(photo_);
    other->uploadButton()->sendActionsForControlEvents(kit::ControlEvents::TouchUpInside);
    waitFor([&] { return other->uploadButton()->isEnabled(); });

    const auto identity = screen->identityView();
    identity->inputTFArray()[0]->setText("王建国");
    identity->inputTFArray()[1]->setText("110105197803152310");
    identity->inputTFArray()[2]->setText("shundajiazheng");
    identity->reSetImage(photo_, 1);
    identity->reSetImage(checkPhoto(kit::Color::red()), 2);
    identity->uploadButton()->sendActionsForControlEvents(kit::ControlEvents::TouchUpInside);
    waitFor([&] { return identity->uploadButton()->isEnabled(); });

    // The sandbox answers an upload only when its type, its fields and its JPEG parts are all there.
    const auto licences = exchangesTo("/api/phone/paperscheck/license");
    const auto identities = exchangesTo("/api/phone/paperscheck/realnameauth");
    ASSERT_EQ(licences.size(), 2u);
    ASSERT_EQ(identities.size(), 1u);
    for (const auto* exchange : {&licences[0], &licences[1], &identities[0]}) {
        EXPECT_EQ(exchange->method, "POST");
        EXPECT_EQ(exchange->contentType.rfind("multipart/form-data; boundary=", 0), 0u) << exchange->contentType;
        EXPECT_EQ(exchange->status, 200);
    }
    for (const auto& page : {std::static_pointer_cast<kit::View>(screen->arbitrationView()),
                             std::static_pointer_cast<kit::View>(other), std::static_pointer_cast<kit::View>(identity)}) {
        EXPECT_EQ(zova::test::indicatorTexts(*page).back(), ZVArbitrationCheckController::kUploadedText);
    }
}

TEST_F(ZVArbitrationCheckControllerIntegrationTest, ALookupFillsTheLicenceAndARefusedUploadKeepsTheInput) {
    const auto screen = open();
    const auto licence = screen->arbitrationView();
    const auto& fields = licence->inputTFArray();
    fields[0]->setText("北京顺达家政服务有限公司");
    fields[6]->setText("shundajiazheng");
    licence->textFieldDidEndEditing(*fields[0]);
    licence->getContentInput();
    waitFor([&] { return fields[1]->text() == "91110105MA01B3KQ4D"; });
    EXPECT_EQ(fields[2]->text(), "王建国");
    EXPECT_EQ(fields[3]->text(), "2016-05-12");
    EXPECT_EQ(fields[4]->text(), "2036-05-11");
    EXPECT_EQ(fields[6]->text(), "") << "the account is emptied";

    fillLicence(*licence);
    host_.session.sandbox().server().injectFault(sandbox::Fault::Refused);
    licence->uploadButton()->sendActionsForControlEvents(kit::ControlEvents::TouchUpInside);
    licence->uploadButton()->sendActionsForControlEvents(kit::ControlEvents::TouchUpInside);
    waitFor([&] { return licence->uploadButton()->isEnabled(); });
    EXPECT_EQ(exchangesTo("/api/phone/paperscheck/license").size(), 1u) << "a double tap sends once";
    EXPECT_EQ(zova::test::indicatorTexts(*licence).back(), "该账号已停用，请联系管理员");
    EXPECT_EQ(fields[1]->text(), "91110105MA01B3KQ4D");
    EXPECT_EQ(fields[6]->text(), "shundajiazheng");
    EXPECT_TRUE(licence->hasSelectImg());
}

TEST_F(ZVArbitrationCheckControllerIntegrationTest, TheCreditFlowEndsFinishedOrCancelled) {
    const auto screen = open();
    const auto credit = screen->creditView();
    ASSERT_TRUE(credit);
    const auto navigation = screen->navigationController();
    ASSERT_TRUE(navigation);
    EXPECT_TRUE(navigation->isNavigationBarHidden());

    for (const bool finish : {true, false}) {
        SCOPED_TRACE(finish ? "finished" : "cancelled");
        credit->countInputView()->inputTF()->setText("shundajiazheng");
        credit->nextPage();
        waitFor([&] { return credit->getMesResult(); });
        EXPECT_EQ(credit->idPutView()->inputTF()->text(), "110***********2310");
        credit->uploadMess();
        waitFor([&] { return navigation->viewControllers().size() == 2; });
        EXPECT_FALSE(navigation->isNavigationBarHidden()) << "the client's pages need the bar";
        const auto summary = std::dynamic_pointer_cast<kit::CreditAuthPage>(navigation->topViewController());
        ASSERT_TRUE(summary);
        if (finish) {
            summary->proceed();
            host_.driver.advance(1);
            const auto liveness = std::dynamic_pointer_cast<kit::CreditAuthPage>(navigation->topViewController());
            ASSERT_TRUE(liveness && liveness->step() == kit::CreditAuthPage::Step::Liveness);
            kit::ImagePickerMediaInfo info;
            info.originalImage = photo_;
            auto picker = std::make_shared<kit::ImagePickerController>();
            liveness->imagePickerControllerDidFinishPickingMediaWithInfo(*picker, info);
            host_.driver.advance(1);
            const auto result = std::dynamic_pointer_cast<kit::CreditAuthPage>(navigation->topViewController());
            ASSERT_TRUE(result && result->step() == kit::CreditAuthPage::Step::Result);
            result->proceed();
            waitFor([&] { return !exchangesTo("/api/phone/paperscheck/checkusermobile").empty(); });
            EXPECT_EQ(exchangesTo("/api/phone/paperscheck/supplybodyauthdata").size(), 1u);
            EXPECT_EQ(credit->countInputView()->inputTF()->text(), "") << "a finished certification clears the page";
        } else {
            navigation->popViewControllerAnimated(false);
            host_.driver.advance(1);
            EXPECT_EQ(credit->countInputView()->inputTF()->text(), "shundajiazheng") << "a cancel keeps the input";
        }
        host_.driver.advance(1);
        EXPECT_EQ(navigation->topViewController(), screen);
        EXPECT_TRUE(navigation->isNavigationBarHidden());
        credit->lastPage();
        host_.driver.advance(1);
    }
}

}  // namespace
