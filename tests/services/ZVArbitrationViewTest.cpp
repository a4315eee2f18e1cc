#include "services/ZVArbitrationView.h"

#include "foundation/analytics/ZVAnalytics.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/TextField.h"
#include "services/ZVArbitrationDelegate.h"
#include "services/ZVOtherCheckView.h"
#include "services/ZVOtherCheckViewDelegate.h"
#include "tests/services/CheckPageTexts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class RecordingLicenceDelegate : public ZVArbitrationDelegate, public ZVOtherCheckViewDelegate {
public:
    std::vector<std::string> lookups;
    std::vector<std::vector<std::string>> uploads;
    void takePhoto(ZVArbitrationView&) override {}
    void getContentInput(ZVArbitrationView&, const std::string& companyName) override {
        lookups.push_back(companyName);
    }
    void arbitrationViewUploadMessage(ZVArbitrationView&, const std::vector<std::string>& messages,
                                      const kit::ImagePtr&) override {
        uploads.push_back(messages);
    }
    void otherCheckViewTakePhoto(ZVOtherCheckView&) override {}
    void otherCheckViewUploadMessage(ZVOtherCheckView&, const std::vector<std::string>& messages,
                                     const kit::ImagePtr&) override {
        uploads.push_back(messages);
    }
};

kit::ImagePtr licenceTestImage() {
    kit::BitmapContext bitmap({80, 60}, 1);
    bitmap.context().setFillColor(kit::Color::red());
    bitmap.context().fillRect({0, 0, 80, 60});
    return bitmap.makeImage();
}

class ZVArbitrationViewTest : public ::testing::Test {
protected:
    ZVArbitrationViewTest() {
        ZVAnalytics::resetSharedInstanceForTests();
        licence_ = ZVArbitrationView::make({0, 0, 375, 559});
        licence_->setDelegate(delegate_);
        other_ = ZVOtherCheckView::make({0, 0, 375, 559});
        other_->setDelegate(delegate_);
        window_.app.window()->addSubview(licence_);
        window_.app.window()->addSubview(other_);
    }
    ~ZVArbitrationViewTest() override {
        licence_->removeFromSuperview();
        other_->removeFromSuperview();
        env_.runUntilIdle();
        ZVAnalytics::resetSharedInstanceForTests();
    }

    zova::test::TestRuntime env_;
    zova::test::ServicesWindow window_{env_};
    std::shared_ptr<RecordingLicenceDelegate> delegate_ = std::make_shared<RecordingLicenceDelegate>();
    std::shared_ptr<ZVArbitrationView> licence_;
    std::shared_ptr<ZVOtherCheckView> other_;
};

TEST_F(ZVArbitrationViewTest, EachPageRefusesAnIncompleteFormWithItsMessage) {
    const auto& fields = licence_->inputTFArray();
    ASSERT_EQ(fields.size(), 7u);
    licence_->getContentInput();
    EXPECT_EQ(zova::test::indicatorTexts(*licence_), std::vector<std::string>{ZVArbitrationView::kEmptyCompanyText});
    EXPECT_TRUE(delegate_->lookups.empty());

    // Everything typed but no photo and no city.
    for (std::size_t i = 0; i < fields.size(); ++i) fields[i]->setText("值" + std::to_string(i));
    licence_->uploadButton()->sendActionsForControlEvents(kit::ControlEvents::TouchUpInside);
    licence_->reSetImage(licenceTestImage());
    licence_->uploadButton()->sendActionsForControlEvents(kit::ControlEvents::TouchUpInside);
    EXPECT_EQ(zova::test::indicatorTexts(*licence_).size(), 3u);
    EXPECT_EQ(zova::test::indicatorTexts(*licence_).back(), ZVCheckFormView::kIncompleteText);
    EXPECT_TRUE(delegate_->uploads.empty()) << "the typed city name is no city";

    other_->inputTFArray()[1]->setText("shop_8861");
    other_->reSetImage(licenceTestImage());
    other_->uploadButton()->sendActionsForControlEvents(kit::ControlEvents::TouchUpInside);
    EXPECT_EQ(zova::test::indicatorTexts(*other_), std::vector<std::string>{ZVCheckFormView::kIncompleteText});
    EXPECT_TRUE(delegate_->uploads.empty());
}

TEST_F(ZVArbitrationViewTest, ALookupAnswerFillsTheFieldsAfterTheCompanyAndEmptiesTheAccount) {
    const auto& fields = licence_->inputTFArray();
    fields[0]->setText("北京鑫源商贸有限公司");
    fields[6]->setText("shop_8861");
    licence_->textFieldDidEndEditing(*fields[0]);
    licence_->getContentInput();
    EXPECT_EQ(delegate_->lookups, std::vector<std::string>{"北京鑫源商贸有限公司"});

    licence_->updateData(std::vector<std::string>{"110105012345678", "", "", "", ""});
    const std::vector<std::string> expected{"北京鑫源商贸有限公司", "110105012345678", "", "", "", "", ""};
    for (std::size_t i = 0; i < fields.size(); ++i) EXPECT_EQ(fields[i]->text(), expected[i]) << i;
    EXPECT_FALSE(licence_->selectedCityModel());
}

TEST_F(ZVArbitrationViewTest, TheOtherDocumentsDateIsWrittenOnlyByThePickerAndNeverBeforeToday) {
    auto& picker = *other_->datePicker();
    ASSERT_TRUE(picker.minimumDate());
    EXPECT_FALSE(other_->textFieldShouldBeginEditing(*other_->inputTFArray()[0]));
    EXPECT_FALSE(picker.isHidden());
    EXPECT_EQ(other_->inputTFArray()[0]->text(), "") << "opening the picker writes nothing";
    picker.setDate(picker.minimumDate()->addingTimeInterval(-86400 * 3));
    EXPECT_EQ(picker.date(), *picker.minimumDate());
    EXPECT_TRUE(other_->textFieldShouldBeginEditing(*other_->inputTFArray()[1]));
    EXPECT_TRUE(picker.isHidden());
}

}  // namespace
