/*
 * Checks an identity form with three text fields and two photos, one of the card's front and one
 * held in the hand. Submitting first looks for missing entries, then validates the number, and
 * only then passes texts and images to the delegate. From that moment the button is disabled until
 * uploadFinish is called. The tests supply photos through reSetImage with an index that picks the
 * slot, and press the button by sending its touch event.
 */
#include "services/ZVIdentityCardView.h"

#include "foundation/analytics/ZVAnalytics.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextField.h"
#include "services/ZVIdentityViewDelegate.h"
#include "tests/services/CheckPageTexts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Only the length, the digits and the place of the X count. The first and third cases share their
// first 17 digits and differ in the last character, and both pass, so that character is not
// compared with the others. An X before the end fails even at 18 characters, and surrounding
// blanks are not trimmed.
TEST(ZVIdentityCardViewNumberTest, FifteenOrEighteenCharactersAllDigitsButAnXAtTheEnd) {
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"11010519491231002X", true}, {"11010519491231002x", true}, {"110105194912310021", true},
        {"110105491231002", true},    {"11010549123100x", true},    {"1101054912310021", false},
        {"11010519491231002", false}, {"1101051949123100X2", false}, {"11010519491231 021", false},
        {" 110105491231002", false},  {"110105491231002 ", false},  {"", false},
        {"1101054912310２1", false},  // a full-width digit
    };
    for (const auto& c : cases) EXPECT_EQ(ZVIdentityCardView::validateIdentityCard(c.text), c.valid) << c.text;
}

// Keeps the texts of each upload in the order they arrive and expects two images with them, one
// for each photo slot.
class RecordingIdentityDelegate : public ZVIdentityViewDelegate {
public:
    std::vector<long> photoRequests;
    std::vector<std::vector<std::string>> uploads;
    void identityViewtakePhoto(ZVIdentityCardView&, long index) override { photoRequests.push_back(index); }
    void identityCardViewUploadMessage(ZVIdentityCardView&, const std::vector<std::string>& messages,
                                       const std::vector<kit::ImagePtr>& images) override {
        uploads.push_back(messages);
        EXPECT_EQ(images.size(), 2u);
    }
};

// The scale of 1 makes the pixel size equal to the given width and height, so the tests can choose
// the aspect ratio directly.
kit::ImagePtr identityTestImage(double width, double height) {
    kit::BitmapContext bitmap({width, height}, 1);
    bitmap.context().setFillColor(kit::Color::blue());
    bitmap.context().fillRect({0, 0, width, height});
    return bitmap.makeImage();
}

class ZVIdentityCardViewTest : public ::testing::Test {
protected:
    ZVIdentityCardViewTest() {
        ZVAnalytics::resetSharedInstanceForTests();
        page_ = ZVIdentityCardView::make({0, 0, 375, 559});
        page_->setDelegate(delegate_);
        window_.app.window()->addSubview(page_);
    }
    ~ZVIdentityCardViewTest() override {
        page_->removeFromSuperview();
        env_.runUntilIdle();
        ZVAnalytics::resetSharedInstanceForTests();
    }
    // The indexes fix the order of name, number and account, the same order in which the delegate
    // receives them. No editing event is sent, so the page has to read the fields when the button
    // is pressed.
    void fill(const std::string& name, const std::string& number, const std::string& account) {
        page_->inputTFArray()[0]->setText(name);
        page_->inputTFArray()[1]->setText(number);
        page_->inputTFArray()[2]->setText(account);
    }

    zova::test::TestRuntime env_;
    zova::test::ServicesWindow window_{env_};
    std::shared_ptr<RecordingIdentityDelegate> delegate_ = std::make_shared<RecordingIdentityDelegate>();
    std::shared_ptr<ZVIdentityCardView> page_;
};

TEST_F(ZVIdentityCardViewTest, IncompleteFormsAndBadNumbersAreRefusedOnThePage) {
    // All three texts are valid, so the missing front photo alone causes the refusal.
    fill("王芳", "11010519491231002X", "shop_8861");
    page_->reSetImage(identityTestImage(60, 40), ZVIdentityCardView::kHandIndex);
    page_->uploadButton()->sendActionsForControlEvents(kit::ControlEvents::TouchUpInside);
    EXPECT_EQ(zova::test::indicatorTexts(*page_), std::vector<std::string>{ZVCheckFormView::kIncompleteText})
        << "the front photo is missing";

    page_->reSetImage(identityTestImage(60, 40), ZVIdentityCardView::kFrontIndex);
    // Both photos are now set, which takes the submit past the completeness check. The number has
    // 16 characters, neither 15 nor 18, so the next check refuses it, clears that field and gives
    // it the focus for retyping.
    fill("王芳", "1101051949123100", "shop_8861");
    page_->uploadButton()->sendActionsForControlEvents(kit::ControlEvents::TouchUpInside);
    EXPECT_EQ(zova::test::indicatorTexts(*page_).back(), ZVIdentityCardView::kBadNumberText);
    EXPECT_EQ(page_->inputTFArray()[0]->text(), "王芳");
    EXPECT_EQ(page_->inputTFArray()[1]->text(), "") << "only the number is cleared";
    EXPECT_EQ(page_->inputTFArray()[2]->text(), "shop_8861");
    EXPECT_TRUE(page_->inputTFArray()[1]->isFirstResponder());
    EXPECT_TRUE(delegate_->uploads.empty());
    EXPECT_TRUE(page_->uploadButton()->isEnabled());
}

TEST_F(ZVIdentityCardViewTest, AnAcceptedSubmitSendsOnceUntilTheUploadEnds) {
    page_->reSetImage(identityTestImage(60, 40), ZVIdentityCardView::kFrontIndex);
    page_->reSetImage(identityTestImage(60, 40), ZVIdentityCardView::kHandIndex);
    fill("王芳", "11010519491231002X", "shop_8861");
    page_->uploadButton()->sendActionsForControlEvents(kit::ControlEvents::TouchUpInside);
    // The second press arrives while the first upload is still open. The event goes straight to
    // the button instead of through a tap, and the delegate must still see one upload.
    page_->uploadButton()->sendActionsForControlEvents(kit::ControlEvents::TouchUpInside);
    ASSERT_EQ(delegate_->uploads.size(), 1u);
    EXPECT_EQ(delegate_->uploads[0], (std::vector<std::string>{"王芳", "11010519491231002X", "shop_8861"}));
    EXPECT_FALSE(page_->uploadButton()->isEnabled());
    page_->uploadFinish();
    EXPECT_TRUE(page_->uploadButton()->isEnabled());
    EXPECT_EQ(page_->inputTFArray()[1]->text(), "11010519491231002X") << "nothing is cleared by an upload";
}

TEST_F(ZVIdentityCardViewTest, ATallerFrontPhotoMovesTheHandHeldPhotoDown) {
    // The position and width are read before the photo is set, as the layout changes with it.
    const double restingHandY = page_->contentTakeIDImg()->frame().origin.y;
    const double frontWidth = page_->contentImg()->frame().size.width;
    page_->reSetImage(identityTestImage(100, 100), ZVIdentityCardView::kFrontIndex);
    // The photo fills the width and keeps its ratio: at 100 by 100 the height equals the width.
    // The hand-held photo then starts 220 below that height, so its position depends on the front
    // photo's shape.
    EXPECT_DOUBLE_EQ(page_->contentImg()->frame().size.height, frontWidth);
    EXPECT_DOUBLE_EQ(page_->contentTakeIDImg()->frame().origin.y, frontWidth + 220);
    EXPECT_GT(page_->contentTakeIDImg()->frame().origin.y, restingHandY);
    // Each slot has its own flag, so setting the front photo must not mark the hand-held one as
    // chosen.
    EXPECT_TRUE(page_->hasSelectImg());
    EXPECT_FALSE(page_->hasSelectTakeImg());
}

}  // namespace
