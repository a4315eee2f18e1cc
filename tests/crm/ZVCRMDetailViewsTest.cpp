/*
 * Checks the building blocks of the detail screen without its controller: the cell that stacks
 * item views, the bar of action buttons and the pop-up for adding a user. The tests set a frame
 * and a model or type, force the layout, and then compare frames, texts and hidden states. Taps
 * are sent as control events to the real buttons, so the path from button to callback is covered
 * too.
 */
#include "crm/ZVCRMDetailAddUserView.h"
#include "crm/ZVCRMDetailOperateView.h"
#include "crm/ZVCRMDetailViewCell.h"
#include "crm/ZVCRMDetailViewCellItemV.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ZVCRMDetailViewsTest = zova::test::RuntimeTest;

// Titles and contents are numbered from 0, so the text tells which item a view is showing.
ZVCRMDetailViewCell::Items detailItems(std::size_t count) {
    ZVCRMDetailViewCell::Items items;
    for (std::size_t index = 0; index < count; ++index) {
        auto item = std::make_shared<ZVCRMDetailItemModel>();
        item->title = "标题" + std::to_string(index);
        item->content = "值" + std::to_string(index);
        items.push_back(item);
    }
    return items;
}

TEST_F(ZVCRMDetailViewsTest, CellReusesItemViewsByTagAndStacksThem) {
    auto cell = std::make_shared<ZVCRMDetailViewCell>();
    cell->setFrame({0, 0, 375, 100});
    // At height 100, a margin of 8 at top and bottom leaves 84, or 21 for each of the four items.
    // The second view therefore starts at 8 + 21 = 29.
    cell->setItemMs(detailItems(4));
    cell->layoutIfNeeded();
    auto* fourth = cell->itemViewAt(3);
    ASSERT_TRUE(fourth);
    EXPECT_EQ(cell->itemViewAt(1)->frame(), (kit::Rect{0, 8 + 21, 375, 21}));  // (100 - 16) / 4
    EXPECT_EQ(fourth->titleL().text(), "标题3");
    EXPECT_EQ(fourth->contentL().text(), "值3");
    EXPECT_EQ(cell->drawupBtn().frame(), (kit::Rect{375 - 78, 10, 70, 20}));

    // Reused with three items: the same views, the fourth hidden.
    auto* first = cell->itemViewAt(0);
    // The kept pointers prove the reuse: the first view must be the same object, and the fourth
    // must still be there, only hidden.
    cell->setItemMs(detailItems(3));
    EXPECT_EQ(cell->itemViewAt(0), first);
    EXPECT_TRUE(fourth->isHidden());
    EXPECT_FALSE(cell->itemViewAt(2)->isHidden());

    // Empty: every item view hidden, nothing laid out, the button keeps its frame.
    cell->setItemMs({});
    // The width changes as well: a button laid out again from the right edge would move to 320 -
    // 78 = 242, so the old 297 shows that layout left it alone.
    cell->setFrame({0, 0, 320, 35});
    cell->layoutIfNeeded();
    for (std::size_t index = 0; index < 4; ++index) EXPECT_TRUE(cell->itemViewAt(index)->isHidden());
    EXPECT_EQ(cell->drawupBtn().frame(), (kit::Rect{375 - 78, 10, 70, 20}));

    int taps = 0;
    // A tap counts only if the callback is handed this very cell.
    cell->setupDrawupItemClickHandle([&](ZVCRMDetailViewCell& tapped) { taps += &tapped == cell.get(); });
    cell->drawupBtn().sendActionsForControlEvents(kit::ControlEvents::TouchUpInside);
    EXPECT_EQ(taps, 1);
}

TEST_F(ZVCRMDetailViewsTest, ActionBarPerType) {
    // With two buttons, 2 points stay free at each side and 4 between them: (375 - 8) / 2 = 183.5,
    // and the second starts at 2 + 183.5 + 4 = 189.5. A single button fills the bar.
    const struct {
        unsigned type;
        std::vector<std::pair<std::string, kit::Rect>> buttons;  // left to right
    } cases[] = {
        {0, {{"释放", {0, 0, 375, 40}}}},
        {1, {{"绑定", {0, 0, 375, 40}}}},
        {2, {{"转至私有库", {2, 0, 183.5, 40}}, {"释放", {189.5, 0, 183.5, 40}}}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.type);
        auto bar = std::make_shared<ZVCRMDetailOperateView>();
        bar->setFrame({0, 0, 375, 40});
        bar->setType(entry.type);
        bar->layoutIfNeeded();
        std::vector<std::pair<std::string, kit::Rect>> shown;
        // These accessors give null for a button that has not been made, so asking does not create
        // it. They are listed in the left-to-right order of the expected buttons.
        for (auto* button : {bar->existingTransBtn(), bar->existingReleaseBtn(), bar->existingBindingBtn()}) {
            if (button) shown.emplace_back(button->currentTitle().value_or(""), button->frame());
        }
        EXPECT_EQ(shown, entry.buttons);  // only the type's buttons exist
    }

    auto bar = std::make_shared<ZVCRMDetailOperateView>();
    std::vector<std::string> runs;
    bar->setReleaseItemClickHandle([&] { runs.emplace_back("release"); });
    bar->setTransItemClickHandle([&] { runs.emplace_back("trans"); });
    // This bar was never given a type; its buttons are reached directly, to test the callbacks
    // apart from the layout.
    bar->transBtn().sendActionsForControlEvents(kit::ControlEvents::TouchUpInside);
    bar->releaseBtn().sendActionsForControlEvents(kit::ControlEvents::TouchUpInside);
    bar->bindingBtn().sendActionsForControlEvents(kit::ControlEvents::TouchUpInside);  // no handle: nothing
    EXPECT_EQ(runs, (std::vector<std::string>{"trans", "release"}));
}

TEST_F(ZVCRMDetailViewsTest, AddUserCardFitsTheScreen) {
    // The three taller cases fit 0.6 × (screen height - card height - 280): for 667 that is 0.6 ×
    // (667 - 190 - 280) = 118.2. At 480 the same sum would give 18, but 30 is expected.
    const struct {
        kit::Rect screen;
        double height;
        double top;
        double margins;
        double fieldRight;
    } cases[] = {
        {{0, 0, 320, 480}, 170, 30, 15, 20},
        {{0, 0, 320, 568}, 170, 70.8, 15, 20},
        {{0, 0, 375, 667}, 190, 118.2, 30, 40},
        {{0, 0, 414, 736}, 190, 159.6, 30, 40},
    };
    for (const auto& entry : cases) {
        const auto geometry = ZVCRMDetailAddUserView::geometryFor(entry.screen);
        EXPECT_EQ(geometry.contentVH, entry.height);
        EXPECT_NEAR(geometry.contentTopMargin, entry.top, 1e-9);
        EXPECT_EQ(geometry.platformLeftMargin, entry.margins);
        EXPECT_EQ(geometry.nameLeftMargin, entry.margins);
        EXPECT_EQ(geometry.userTFRightMargin, entry.fieldRight);
    }
}

TEST_F(ZVCRMDetailViewsTest, AddUserConfirmReportsTheOwnSiteAndTheTextAsItIs) {
    auto host = std::make_shared<kit::View>(kit::Rect{0, 0, 375, 667});
    auto popup = ZVCRMDetailAddUserView::userView();
    popup->addBtnClick(popup->sureBtn());  // no callback yet: nothing
    std::vector<std::pair<bool, std::string>> confirmed;
    popup->setAddItemClickHandle(
        [&](ZVCRMDetailAddUserView&, bool isZova, const std::string& name) { confirmed.emplace_back(isZova, name); });
    // The other site is chosen first, so that the reset made by showing the pop-up can be seen.
    popup->tarvoBtnClick(popup->tarvoBtn());
    EXPECT_FALSE(popup->zovaBtn().isSelected());
    popup->showInView(host.get());  // every show chooses the own site again
    EXPECT_EQ(popup->frame(), host->bounds());
    EXPECT_TRUE(popup->tarvoBtn().isHidden());
    EXPECT_TRUE(popup->zovaBtn().isSelected());
    popup->zovaBtnClick(popup->zovaBtn());  // the chosen one again: no change
    EXPECT_TRUE(popup->zovaBtn().isSelected());
    // The name field is still empty here, and the confirm is reported all the same, with an empty
    // name.
    popup->sureBtn().sendActionsForControlEvents(kit::ControlEvents::TouchUpInside);
    popup->nameTF().setText("shunda");
    popup->sureBtn().sendActionsForControlEvents(kit::ControlEvents::TouchUpInside);
    EXPECT_EQ(confirmed, (std::vector<std::pair<bool, std::string>>{{true, ""}, {true, "shunda"}}));
    EXPECT_EQ(popup->superview(), host);  // confirm leaves it open

    popup->cancelBtn().sendActionsForControlEvents(kit::ControlEvents::TouchUpInside);
    // The pop-up is gone only after some run time. The count below shows that cancelling reports
    // nothing.
    env_.runFor(0.3);
    EXPECT_EQ(popup->superview(), nullptr);
    EXPECT_EQ(confirmed.size(), 2u);
}

}  // namespace
