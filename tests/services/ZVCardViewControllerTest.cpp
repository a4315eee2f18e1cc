/*
 * Drives the card editor, on which a user changes the phone number and QR picture, through taps,
 * typing and the photo picker. The fixture signs in one user, opens the editor in a window and
 * points the photo library at a temporary folder. A picked picture stays pending on the screen
 * until the done button writes it with the number through ZVCardStore, so the tests look at both
 * the controls and the store. Time moves only when a test advances the driver, which is why most
 * interactions are followed by such a step.
 */
#include "services/ZVCardViewController.h"

#include "foundation/analytics/ZVAnalytics.h"
#include "foundation/state/ZVParamModel.h"
#include "foundation/state/ZVUserModel.h"
#include "platform/core/Files.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/media/CameraDevice.h"
#include "platform/media/ImageCropView.h"
#include "platform/media/ImagePickerController.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextField.h"
#include "services/ZVCardStore.h"
#include "services/ZVPersonMessageViewController.h"
#include "tests/services/ServicesScreenHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using zova::test::ServicesWindow;

// Lengths count UTF-16 units, so the emoji takes two. Nineteen digits and an emoji make 21 units;
// cutting at 20 would split the pair, so only the 19 digits stay. Eighteen digits and an emoji
// fill the 20 exactly, and just the trailing 9 is dropped.
TEST(ZVCardViewControllerLimitTest, NumbersAreCutToTwentyUnitsNeverInsideACharacter) {
    const struct {
        std::string text;
        std::string kept;
    } cases[] = {
        {"1234567890123456789012345", "12345678901234567890"},
        {"12345678901234567890", "12345678901234567890"},
        {"123", "123"},
        {"1234567890123456789😀", "1234567890123456789"},  // the pair would be cut in half
        {"123456789012345678😀9", "123456789012345678😀"},
    };
    for (const auto& c : cases) EXPECT_EQ(ZVCardViewController::limitedNumber(c.text, 20), c.kept) << c.text;
}

// The editor pushed on a navigation controller for zhangwei, the photo library in a test folder
// and no camera.
class ZVCardViewControllerTest : public ::testing::Test {
protected:
    // The shared analytics and parameter objects are reset first so that nothing from an earlier
    // test is carried over. The camera provider hands out a null pointer, which the editor takes
    // as having no camera. The user has to be set before open(), because the editor takes its
    // account name and first number from it.
    ZVCardViewControllerTest() {
        ZVAnalytics::resetSharedInstanceForTests();
        ZVParamModel::resetSharedParamModelForTests();
        kit::CameraDevice::setProvider([] { return std::shared_ptr<kit::CameraDevice>(); });
        auto user = std::make_shared<ZVUserModel>();
        user->username = "zhangwei";
        user->userId = "20018832";
        user->department = "北京分公司-本地服务销售一部";
        user->contactNum = "13800138001";
        ZVParamModel::sharedParamModel()->setUser(user);
        kit::Files::createDirectories(photos_.path());
    }
    ~ZVCardViewControllerTest() override {
        // The screens record their page ends as they leave; the recorder writes on its own
        // thread, into this test's runtime.
        window_.app.setRootViewController(nullptr);
        // Pending work runs before the analytics object is reset, and the runtime itself goes
        // later still, when the members are destroyed after this body.
        env_.runUntilIdle();
        ZVAnalytics::resetSharedInstanceForTests();
        kit::CameraDevice::setProvider({});
        ZVParamModel::resetSharedParamModelForTests();
    }

    // Keeps the newest editor in screen_, where pickFirstPhoto looks for the presented picker, so
    // this has to run before that helper. Calling it again builds a fresh controller with no
    // pending picture.
    std::shared_ptr<ZVCardViewController> open() {
        screen_ = std::make_shared<ZVCardViewController>();
        window_.show(screen_, true);
        return screen_;
    }

    // Writes a 60 by 40 single-colour PNG into the library folder. The width and height differ on
    // purpose of the crop check: a square result can then only come from cropping. The view over
    // the bytes is given its size, since PNG data contains zero bytes that would end a C string
    // early.
    void writePhoto(const std::string& name, kit::Color colour) {
        kit::BitmapContext bitmap({60, 40}, 1);
        bitmap.context().setFillColor(colour);
        bitmap.context().fillRect({0, 0, 60, 40});
        const auto png = *bitmap.makeImage()->pngData();
        ASSERT_TRUE(kit::Files::writeAtomically(photos_.path() / name,
                                                std::string_view(reinterpret_cast<const char*>(png.data()), png.size())));
    }

    // Opens the picture choice from the QR row, picks the library's first photo and crops it.
    void pickFirstPhoto() {
        // A failed ASSERT in this helper leaves only the helper, and the test goes on; callers
        // therefore check qrcodeImg() afterwards. Each one-second step lets the sheet, picker or
        // crop view settle before the next tap looks for its target.
        ASSERT_TRUE(window_.driver.tap(kit::ViewQuery::withPlaceholder("请上传您的身份二维码"))) << window_.driver.lastError();
        window_.driver.advance(1);
        ASSERT_TRUE(window_.driver.tap(kit::ViewQuery::withText("从相册选取"))) << window_.driver.lastError();
        window_.driver.advance(1);
        const auto picker = std::dynamic_pointer_cast<kit::ImagePickerController>(screen_->presentedViewController());
        ASSERT_TRUE(picker);
        EXPECT_TRUE(picker->allowsEditing());
        ASSERT_TRUE(window_.driver.tap(kit::ViewQuery::withTag(kit::ImagePickerController::kThumbnailBaseTag)))
            << window_.driver.lastError();
        window_.driver.advance(1);
        ASSERT_TRUE(picker->cropView());
        ASSERT_TRUE(window_.driver.tap(kit::ViewQuery::withText(kit::ImagePickerController::kChooseTitle)));
        window_.driver.advance(1);
    }

    // The order of these members matters. The runtime's settings read the path of photos_, and the
    // window is built on env_; destruction runs the other way, so the folder outlives the runtime
    // and the window goes before both.
    zova::test::TemporaryFolder photos_;
    zova::test::TestRuntime env_{kit::Json{{"photos", {{"folder", photos_.path().string()}}}}};
    ServicesWindow window_{env_};
    std::shared_ptr<ZVCardViewController> screen_;
};

// With nothing stored for the account, opening the editor copies contactNum into the store at
// once. The done button stays disabled because the user has changed nothing.
TEST_F(ZVCardViewControllerTest, TheFirstOpeningStoresTheUsersOwnNumberForTheCard) {
    const auto screen = open();
    ASSERT_TRUE(screen->numberField());
    EXPECT_EQ(screen->numberField()->text(), "13800138001");
    EXPECT_EQ(ZVCardStore::storedNumber("zhangwei"), "13800138001");
    EXPECT_FALSE(screen->rightBtn()->isEnabled());
    EXPECT_EQ(screen->title(), "编辑资料");

    // Leaving without saving keeps that number on the card.
    ZVParamModel::sharedParamModel()->user()->contactNum = "13900000000";
    auto card = std::make_shared<ZVPersonMessageViewController>();
    EXPECT_EQ(card->cardNumber(), "13800138001");
}

TEST_F(ZVCardViewControllerTest, TypingPastTwentyKeepsTwentyClosesTheKeyboardAndSavingTrimsBlanks) {
    // The stored text is 10 units long, counting both blanks and the tab. Typing 16 more would
    // make 26, so the limit keeps the first 10 typed digits. Saving then strips the leading blank
    // only, as the inner blank and the tab have digits on both sides, and 19 units are stored.
    ZVCardStore::storeNumber("zhangwei", std::string(" 010 6552\t"));
    const auto screen = open();
    auto& field = *screen->numberField();
    ASSERT_TRUE(window_.driver.tap(field)) << window_.driver.lastError();
    window_.driver.advance(1);
    ASSERT_TRUE(field.isFirstResponder());
    ASSERT_TRUE(window_.driver.typeText("1234567890123456"));
    window_.driver.advance(1);
    EXPECT_EQ(field.text(), " 010 6552\t1234567890");  // the first 20 units
    EXPECT_FALSE(field.isFirstResponder()) << "the keyboard closes at the limit";
    EXPECT_TRUE(screen->rightBtn()->isEnabled());

    ASSERT_TRUE(window_.driver.tap(*screen->rightBtn())) << window_.driver.lastError();
    window_.driver.advance(0.5);
    EXPECT_EQ(ZVCardStore::storedNumber("zhangwei"), "010 6552\t1234567890") << "blanks inside stay";
    EXPECT_FALSE(screen->rightBtn()->isEnabled());
    EXPECT_TRUE(window_.driver.expectView(kit::ViewQuery::withText(ZVCardViewController::kSavedText), true));
}

TEST_F(ZVCardViewControllerTest, TheKeyboardLiftsTheScreenUntilTheFieldIsNinetyAboveIt) {
    const auto screen = open();
    const kit::Rect resting = screen->view()->frame();
    EXPECT_EQ(resting.origin.y, 64);
    ASSERT_TRUE(window_.driver.tap(*screen->numberField()));
    window_.driver.advance(1);
    const auto keyboard = kit::Keyboard::keyboardIn(*window_.app.window());
    ASSERT_TRUE(keyboard && keyboard->isShown());
    // The field's bottom edge is its y plus its height; taken from the keyboard's top edge it
    // leaves the gap of 90. The small tolerance allows for rounding in the converted coordinates.
    const kit::Rect field = screen->numberField()->convertRectToView(screen->numberField()->bounds(), nullptr);
    EXPECT_NEAR(keyboard->frame().origin.y - (field.origin.y + field.size.height), 90, 1e-9);

    // A tap on the screen's own view, beside the field (its labels take no touches).
    const auto caption = window_.driver.findView(kit::ViewQuery::withText("姓名"));
    ASSERT_TRUE(caption);
    ASSERT_TRUE(window_.driver.tap(*caption->superview())) << window_.driver.lastError();
    window_.driver.advance(1);
    EXPECT_FALSE(screen->numberField()->isFirstResponder()) << "a touch outside the field closes the keyboard";
    EXPECT_EQ(screen->view()->frame().origin.y, 64);
}

// Follows one picture from library to store. The QR row shows either the text field, when there is
// no picture, or the icon button, when one is pending or stored, so the two hidden flags are
// checked as opposites.
TEST_F(ZVCardViewControllerTest, APickedPictureIsCroppedShownAsPendingAndWrittenOnSave) {
    writePhoto("qr.png", kit::Color::green());
    const auto screen = open();
    EXPECT_TRUE(screen->placeholdBtn()->isHidden());
    EXPECT_FALSE(screen->qrField()->isHidden());

    pickFirstPhoto();
    EXPECT_FALSE(screen->presentedViewController());
    ASSERT_TRUE(screen->qrcodeImg());
    EXPECT_EQ(screen->qrcodeImg()->pixelWidth(), screen->qrcodeImg()->pixelHeight()) << "cropped square";
    EXPECT_TRUE(screen->qrField()->isHidden());
    EXPECT_FALSE(screen->placeholdBtn()->isHidden());
    EXPECT_TRUE(screen->rightBtn()->isEnabled());
    EXPECT_FALSE(ZVCardStore::loadQrCode("zhangwei")) << "nothing written before the save";
    // No page of ours while the picker shows; ours again once it is gone.
    const auto& pages = window_.shell->pages;
    ASSERT_GE(pages.size(), 2u);
    EXPECT_EQ(pages[pages.size() - 2], std::nullopt);
    EXPECT_EQ(pages.back(), std::optional<std::string>(ZVCardViewController::kPageName));

    ASSERT_TRUE(window_.driver.tap(*screen->rightBtn()));
    window_.driver.advance(0.5);
    const auto stored = ZVCardStore::loadQrCode("zhangwei");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->pixel(5, 5), kit::Color::green());
    EXPECT_FALSE(screen->rightBtn()->isEnabled());

    // Opened again, the editor shows the icon for the stored picture.
    const auto again = open();
    EXPECT_FALSE(again->placeholdBtn()->isHidden());
    EXPECT_TRUE(again->qrField()->isHidden());
}

// The fixture's provider returns no device, so canTakePhoto() is false and the sheet leaves out
// the camera entry. Cancelling has to leave nothing presented.
TEST_F(ZVCardViewControllerTest, WithoutACameraTheChoiceOffersOnlyTheLibrary) {
    const auto screen = open();
    screen->chooseImg();
    window_.driver.advance(1);
    EXPECT_FALSE(screen->canTakePhoto());
    EXPECT_TRUE(window_.driver.expectView(kit::ViewQuery::withText("从相册选取"), true));
    EXPECT_TRUE(window_.driver.expectView(kit::ViewQuery::withText("拍照"), false));
    ASSERT_TRUE(window_.driver.tap(kit::ViewQuery::withText("取消")));
    window_.driver.advance(1);
    EXPECT_FALSE(screen->presentedViewController());
}

TEST_F(ZVCardViewControllerTest, AFailedPictureWriteKeepsTheNumberAndTheDoneButton) {
    writePhoto("qr.png", kit::Color::green());
    const auto screen = open();
    pickFirstPhoto();
    ASSERT_TRUE(screen->qrcodeImg());
    // The folder's place is taken by a file: the picture cannot be written.
    ASSERT_TRUE(kit::Files::writeAtomically(ZVCardStore::qrCodeFolder(), "in the way"));
    screen->numberField()->setText("01065529988");
    // The change handler is called directly after setText, so the editor handles the new number as
    // an edit before the save.
    screen->textFieldDidChange(*screen->numberField());
    // Number and picture succeed or fail separately: the number is stored although the picture is
    // not, and the button stays enabled so that the user can try again.
    screen->finishBtnDidClick();
    window_.driver.advance(0.5);
    EXPECT_TRUE(window_.driver.expectView(kit::ViewQuery::withText(ZVCardViewController::kPictureFailedText), true));
    EXPECT_EQ(ZVCardStore::storedNumber("zhangwei"), "01065529988");
    EXPECT_TRUE(screen->rightBtn()->isEnabled());
}

TEST_F(ZVCardViewControllerTest, APictureThatDoesNotDecodeLeavesTheOldOneInPlace) {
    ASSERT_TRUE(ZVCardStore::saveQrCode("zhangwei", *kit::Image::withColor(kit::Color::blue(), {8, 8})));
    // The bytes begin like a PNG signature, 0x89 and then "PNG", but no image follows. The escape
    // ends at the P because that is not a hex digit.
    ASSERT_TRUE(kit::Files::writeAtomically(photos_.path() / "broken.png", "\x89PNG not really"));
    const auto screen = open();
    screen->chooseImg();
    window_.driver.advance(1);
    ASSERT_TRUE(window_.driver.tap(kit::ViewQuery::withText("从相册选取")));
    window_.driver.advance(1);
    const auto picker = std::dynamic_pointer_cast<kit::ImagePickerController>(screen->presentedViewController());
    ASSERT_TRUE(picker);
    // A photo that cannot be decoded makes choosePhoto return false without opening the crop view.
    // The picker is still up at that point, hence the cancel() below.
    EXPECT_FALSE(picker->choosePhoto(0));
    EXPECT_FALSE(picker->cropView());
    picker->cancel();
    window_.driver.advance(1);
    // With no pending picture there is nothing to save: the button stays disabled and the blue
    // picture stored before the opening is still the one on file.
    EXPECT_FALSE(screen->qrcodeImg());
    EXPECT_FALSE(screen->rightBtn()->isEnabled());
    const auto stored = ZVCardStore::loadQrCode("zhangwei");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->pixel(4, 4), kit::Color::blue());
}

}  // namespace
