/*
 * Checks the base classes for screens, views, cells and view models. Their param() hands out the
 * one shared ZVParamModel. The screen tests cover the loading overlay, which is made on first use,
 * and the navigation bar with its title and back area. The cell tests cover the helpers that take
 * a reusable cell or header from a table or collection, using a class name constant as the basis
 * of the identifier.
 */
#include "foundation/ui/ZVBaseCollectionViewCell.h"
#include "foundation/ui/ZVBaseTableHeaderFooterView.h"
#include "foundation/ui/ZVBaseTableViewCell.h"
#include "foundation/ui/ZVBaseVM.h"
#include "foundation/ui/ZVBaseView.h"
#include "foundation/ui/ZVBaseViewController.h"
#include "platform/graphics/ImageCatalog.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "tests/platform/ui/ViewControllerTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using kit::Rect;

// kClassName is the basis of the reuse identifier: cellWithTableView appends "CellID", which gives
// "SalesCellCellID".
class SalesCell : public ZVBaseTableViewCell {
public:
    static constexpr const char* kClassName = "SalesCell";
    using ZVBaseTableViewCell::ZVBaseTableViewCell;
};

class SalesHeader : public ZVBaseTableHeaderFooterView {
public:
    // Headers get a suffix of their own, so the identifier becomes "SalesHeaderHeaderFooterID".
    static constexpr const char* kClassName = "SalesHeader";
    using ZVBaseTableHeaderFooterView::ZVBaseTableHeaderFooterView;
};

class SalesItemCell : public ZVBaseCollectionViewCell {
public:
    // Collection cells use this name as it stands, without a suffix.
    static constexpr const char* kClassName = "SalesItemCell";
    using ZVBaseCollectionViewCell::ZVBaseCollectionViewCell;
};

class BasesTest : public kit::test::ScreenTest {
protected:
    // Drops shared state left by earlier tests and points the image catalog at the generated
    // images, which the bar needs for its back picture. The destructor undoes both.
    BasesTest() {
        ZVParamModel::resetSharedParamModelForTests();
        kit::ImageCatalog::shared().setSearchPaths({ZOVA_GENERATED_IMAGES_DIR});
    }
    ~BasesTest() override {
        kit::ImageCatalog::shared().setSearchPaths({});
        ZVParamModel::resetSharedParamModelForTests();
    }
};

TEST_F(BasesTest, EveryParamIsTheOneSharedState) {
    // Covers two screens, a view, a view model and a cell. Comparing pointers proves that they
    // share one object and don't just hold equal copies.
    auto first = std::make_shared<ZVBaseViewController>();
    auto second = std::make_shared<ZVBaseViewController>();
    auto view = std::make_shared<ZVBaseView>(Rect{0, 0, 10, 10});
    ZVBaseVM model;
    const auto shared = ZVParamModel::sharedParamModel();
    EXPECT_EQ(first->param(), shared);
    EXPECT_EQ(second->param(), shared);
    EXPECT_EQ(view->param(), shared);
    EXPECT_EQ(model.param(), shared);
    EXPECT_EQ(SalesCell::cellWithTableView<SalesCell>(nullptr)->param(), shared);
}

TEST_F(BasesTest, TheLoadingOverlayIsMadeOnlyWhenUsedAndKept) {
    auto screen = std::make_shared<ZVBaseViewController>();
    // Loading the view alone mustn't create the overlay; the first call of loadingIndicator does.
    // The second call has to return the same address, as callers may keep the reference.
    screen->loadViewIfNeeded();
    EXPECT_FALSE(screen->hasLoadingIndicator());
    ZVLoadingIndicator& loading = screen->loadingIndicator();
    EXPECT_TRUE(screen->hasLoadingIndicator());
    EXPECT_EQ(&screen->loadingIndicator(), &loading);
}

TEST_F(BasesTest, ContentStaysClearOfTheBars) {
    auto screen = std::make_shared<ZVBaseViewController>();
    screen->loadViewIfNeeded();
    EXPECT_EQ(screen->edgesForExtendedLayout(), kit::RectEdge::None);
}

TEST_F(BasesTest, TheOwnBarAndItsBackAreaDismissTheScreen) {
    auto root = std::make_shared<ZVBaseViewController>();
    app.setRootViewController(root);
    auto modal = std::make_shared<ZVBaseViewController>();
    root->presentViewController(modal, false);
    // The order matters: the bar copies the title while it is built, so the title set on the next
    // line doesn't reach the label.
    modal->createNavigationView();
    modal->setTitleText("later");  // read only when the bar is built

    const auto& bar = modal->navigationView();
    ASSERT_TRUE(bar);
    const double width = modal->view()->bounds().size.width;
    EXPECT_EQ(bar->frame(), Rect(0, 0, width, 64));
    EXPECT_EQ(bar->backgroundColor(), kit::Color::black());
    // The subviews are found by position: the back picture at 0, the touch area at 1 and the title
    // label as the third. Adding a view in between would break the lookups below.
    ASSERT_EQ(bar->subviews().size(), 3u);
    const auto* image = dynamic_cast<kit::ImageView*>(bar->subviews()[0].get());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->frame(), Rect(15, 33, 18, 18));
    EXPECT_TRUE(image->image());
    EXPECT_EQ(bar->subviews()[1]->frame(), Rect(0, 20, 44, 44));
    // The label is 150 points wide and centred: on a width of 375 it starts at (375 - 150) / 2 =
    // 112.5.
    EXPECT_EQ(modal->titleLabel()->frame(), Rect((width - 150) / 2, 20, 150, 44));
    EXPECT_EQ(modal->titleLabel()->text(), "");

    // The status bar's 20 points above the area take nothing.
    tap({22, 10});
    // Lets time pass, so that a dismissal started by the tap would have taken effect before the
    // check.
    env_.runFor(1);
    EXPECT_EQ(root->presentedViewController(), modal);
    // The area spans 0 to 44 across and 20 to 64 down, so (40, 60) lies just inside, well away
    // from the 18-point picture. The touch area, not the picture, must take the tap.
    tap({40, 60});  // the area's far corner
    env_.runFor(1);
    EXPECT_FALSE(root->presentedViewController());
}

TEST_F(BasesTest, TheBarShowsTheTitleSetBeforeIt) {
    auto screen = std::make_shared<ZVBaseViewController>();
    // The reverse order of the test before: set first, the title is there when the bar reads it.
    screen->setTitleText("名片");
    screen->createNavigationView();
    EXPECT_EQ(screen->titleLabel()->text(), "名片");
}

TEST_F(BasesTest, TableCellsAndHeadersByIdentifier) {
    auto table = std::make_shared<kit::TableView>(Rect{0, 0, 375, 600});
    const auto first = SalesCell::cellWithTableView<SalesCell>(table.get());
    // Neither cell has been handed back to the table, yet the second request must succeed too.
    const auto second = SalesCell::cellWithTableView<SalesCell>(table.get());
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_EQ(first->reuseIdentifier(), "SalesCellCellID");
    EXPECT_EQ(second->reuseIdentifier(), "SalesCellCellID");

    // Without a table there is no reuse: each call makes a new cell with an empty identifier.
    const auto loose = SalesCell::cellWithTableView<SalesCell>(nullptr);
    EXPECT_NE(loose, SalesCell::cellWithTableView<SalesCell>(nullptr));
    EXPECT_TRUE(loose->reuseIdentifier().empty());

    const auto header = SalesHeader::headerFooterViewWithTableView<SalesHeader>(table.get());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->reuseIdentifier(), "SalesHeaderHeaderFooterID");
    EXPECT_TRUE(SalesHeader::headerFooterViewWithTableView<SalesHeader>(nullptr));
}

TEST_F(BasesTest, CollectionCellsByClassName) {
    auto collection = std::make_shared<kit::CollectionView>(Rect{0, 0, 375, 600});
    // The class is given as a template argument, because the static helper is called on the base
    // and couldn't otherwise know which name to use.
    EXPECT_EQ(ZVBaseCollectionViewCell::identifer<SalesItemCell>(), "SalesItemCell");
    const auto cell = ZVBaseCollectionViewCell::cellWithCollectionView<SalesItemCell>(*collection, kit::IndexPath(0, 0));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->reuseIdentifier(), "SalesItemCell");
}

}  // namespace
