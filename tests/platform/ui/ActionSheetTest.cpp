/*
 * Shows action sheets in a test window, taps their buttons and checks which index the delegate
 * receives. Indexes follow the order in which buttons are added: constructor titles, then the
 * cancel button, then later additions. A tap is reported at once, while the sheet leaves its
 * superview only after the closing animation. The sheet's tag is recorded with the index to tell
 * which sheet was tapped.
 */
#include "platform/ui/ActionSheet.h"

#include "platform/ui/Button.h"
#include "tests/platform/ui/ControlTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace kit {
namespace {

class Choices : public ActionSheetDelegate {
public:
    void actionSheetClickedButtonAtIndex(ActionSheet& sheet, long index) override {
        clicks.emplace_back(sheet.tag(), index);
    }
    std::vector<std::pair<long, long>> clicks;
};

class ActionSheetShowing : public test::ControlTest {
protected:
    // Taps the way a user would, by position. Layout has to run first, or the button's bounds
    // would be out of date; its centre is then converted to window coordinates.
    void tapButton(const ActionSheet& sheet, long index) {
        Button* const button = sheet.buttonAtIndex(index);
        ASSERT_TRUE(button);
        window->layoutIfNeeded();
        tap(button->convertRectToView(button->bounds(), nullptr).center());
    }

    std::shared_ptr<Choices> delegate = std::make_shared<Choices>();
};

TEST_F(ActionSheetShowing, ButtonsAddedAfterTheCancelButtonCountFromOne) {
    auto sheet = std::make_shared<ActionSheet>(std::nullopt, delegate, "取消");
    sheet->setTag(101);
    // No titles went to the constructor, so the cancel button already holds index 0 and the first
    // added button gets 1.
    EXPECT_EQ(sheet->addButtonWithTitle("临时库"), 1);
    EXPECT_EQ(sheet->addButtonWithTitle("私有库"), 2);
    EXPECT_EQ(sheet->cancelButtonIndex(), 0);
    ASSERT_TRUE(sheet->showInView(*window));
    tapButton(*sheet, 2);
    // The sheet is still in the window while it closes, so this tap lands on it and must be
    // ignored.
    tapButton(*sheet, 1);  // closed already
    EXPECT_EQ(delegate->clicks, (std::vector<std::pair<long, long>>{{101, 2}}));
    settle(1);
    EXPECT_FALSE(sheet->superview());
}

TEST_F(ActionSheetShowing, ButtonsGivenToTheConstructorComeBeforeTheCancelButton) {
    auto view = std::make_shared<View>(window->bounds());
    window->addSubview(view);
    // Two titles take the indexes 0 and 1, which moves the cancel button to 2.
    auto sheet = std::make_shared<ActionSheet>(std::nullopt, delegate, "取消", std::vector<std::string>{"从相册选择", "拍照"});
    EXPECT_EQ(sheet->cancelButtonIndex(), 2);
    EXPECT_EQ(sheet->buttonTitleAtIndex(0), "从相册选择");
    sheet->showInView(*view);
    sheet->layoutIfNeeded();
    // The cancel button stands apart at the bottom.
    const Rect cancel = sheet->buttonAtIndex(2)->convertRectToView(sheet->buttonAtIndex(2)->bounds(), nullptr);
    const Rect camera = sheet->buttonAtIndex(1)->convertRectToView(sheet->buttonAtIndex(1)->bounds(), nullptr);
    // The window is 667 high, so the cancel button's lower edge lies one margin above its bottom.
    // The last ordinary button has to end above the cancel button.
    EXPECT_NEAR(cancel.maxY(), 667 - ActionSheet::kMargin, 0.01);
    EXPECT_LT(camera.maxY(), cancel.minY());
    tapButton(*sheet, 2);
    // The tag was not set and is reported as 0.
    EXPECT_EQ(delegate->clicks, (std::vector<std::pair<long, long>>{{0, 2}}));
}

TEST_F(ActionSheetShowing, ASheetNeedsAWindow) {
    // A view that belongs to no window gives the sheet nowhere to appear, so showing it is
    // refused.
    View loose;
    ActionSheet sheet(std::nullopt, delegate, "取消");
    EXPECT_FALSE(sheet.showInView(loose));
}

}  // namespace
}  // namespace kit
