/*
 * Compares pictures of an alert, an action sheet and a heads-up overlay with stored snapshots.
 * Each test shows its overlay in the fixture's window, renders the window and matches the result
 * against an image found by this source file's path and a name. Renaming either one breaks the
 * link to the stored image.
 */
#include "platform/ui/AlertView.h"

#include "platform/layers/Layer.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/HeadsUpView.h"
#include "platform/ui/Label.h"
#include "tests/platform/ui/SnapshotSupport.h"

#include <gtest/gtest.h>

namespace kit {
namespace {

class AlertViewSnapshot : public test::ControlSnapshot {
protected:
    // The black strip lies beneath the overlays, so the pictures also show what an overlay does to
    // dark content.
    AlertViewSnapshot() {
        auto bar = std::make_shared<View>(Rect{0, 0, 375, 64});
        bar->setBackgroundColor(Color::black());
        window->addSubview(bar);
    }
};

TEST_F(AlertViewSnapshot, TwoButtonsSideBySide) {
    // The empty weak pointer means no delegate; nothing is tapped here, so nobody has to answer.
    auto alert = std::make_shared<AlertView>("提示", "你确定删除大小为12.5M的缓存文件", std::weak_ptr<AlertViewDelegate>{},
                                             "取消", std::vector<std::string>{"确定"});
    alert->show();
    const ImagePtr image = picture();
    ASSERT_TRUE(image);
    EXPECT_TRUE(zova::test::matchesSnapshot(*image, zova::test::storedSnapshot(__FILE__, "alert-view")));
}

TEST_F(AlertViewSnapshot, AnActionSheetWithItsCancelButtonApart) {
    // The cancel button comes first by index, since the others are added later, yet it is drawn
    // apart from them.
    auto sheet = std::make_shared<ActionSheet>("请选择录入库", std::weak_ptr<ActionSheetDelegate>{}, "取消");
    sheet->addButtonWithTitle("临时库");
    sheet->addButtonWithTitle("私有库");
    sheet->showInView(*window);
    const ImagePtr image = picture();
    ASSERT_TRUE(image);
    EXPECT_TRUE(zova::test::matchesSnapshot(*image, zova::test::storedSnapshot(__FILE__, "action-sheet")));
}

TEST_F(AlertViewSnapshot, AHeadsUpOverlayWithContentAndLabel) {
    auto hud = HeadsUpView::showAddedTo(*window, true);
    auto square = std::make_shared<View>(Rect{0, 0, 30, 30});
    square->layer().setBorderWidth(1.3);
    // Colour parts run from 0 to 1, so 0x44 becomes 68 / 255 = 0.267. The divisor must be 255.0,
    // because dividing whole numbers would give 0.
    square->layer().setBorderColor(Color{0x44 / 255.0, 0xC0 / 255.0, 0xFE / 255.0});
    hud->setCustomView(square);
    hud->setLabelText("L O A D I N G");
    hud->setLabelColor(Color{0x44 / 255.0, 0xC0 / 255.0, 0xFE / 255.0});
    const ImagePtr image = picture();
    // Stops the test before a missing picture is dereferenced.
    ASSERT_TRUE(image);
    EXPECT_TRUE(zova::test::matchesSnapshot(*image, zova::test::storedSnapshot(__FILE__, "heads-up-view")));
}

}  // namespace
}  // namespace kit
