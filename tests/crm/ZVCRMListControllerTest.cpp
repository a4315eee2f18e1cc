/*
 * Checks the CRM home from two sides: how an item type becomes a tile and a screen, and how the
 * tiles are laid out. The first test sets types 0 to 8 on an item, compares the texts that
 * setItemType fills in, and passes the item to screenForItem. The second puts the home in a window
 * 375 points wide and reads the grid's frames. Some screens are looked up by class name in the
 * shared registry, so the fixture registers small named screens there for the length of each test.
 */
#include "crm/ZVCRMListController.h"

#include "crm/ZVCRMItemViewCell.h"
#include "crm/ZVCRMItemViewCellItemBtn.h"
#include "crm/ZVInputListController.h"
#include "crm/ZVRepoListController.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ViewControllerRegistry.h"
#include "platform/ui/Window.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

namespace {

// A screen of another part of the client, made by class name.
class NamedScreen : public kit::ViewController {
public:
    explicit NamedScreen(std::string name) : name_(std::move(name)) {}
    std::string className() const override { return name_; }

private:
    std::string name_;
};

class ZVCRMListControllerTest : public zova::test::RuntimeTest {
protected:
    static constexpr const char* kOthers[] = {"ZVChargeViewController", "ZVArbitrationCheckController",
                                              "ZVMyContractViewController", "ZVPriceViewController"};
    ZVCRMListControllerTest() {
        for (const char* name : kOthers) {
            // The lambda copies only the pointer. That is enough because the names are string
            // literals, which outlive the registry entry.
            kit::ViewControllerRegistry::shared().registerClass(name,
                                                                [name] { return std::make_shared<NamedScreen>(name); });
        }
    }
    ~ZVCRMListControllerTest() override {
        // The registry is shared by the whole process, so a name left in it would still be found
        // by tests that run later.
        for (const char* name : kOthers) kit::ViewControllerRegistry::shared().unregisterClass(name);
    }
};

TEST_F(ZVCRMListControllerTest, EachTileOpensItsScreen) {
    const struct {
        const char* title;
        const char* image;
        const char* event;
        const char* screen;
        int pool;                 // -1: not a pool
        const char* navigationTitle;  // "" when the home sets none
    } tiles[] = {
        {"私有库", "zv_crm_private", "btn_click_crm_privatePods", "ZVRepoListController", 1, ""},
        {"公海", "zv_crm_sea", "btn_click_crm_publicPods", "ZVRepoListController", 2, ""},
        {"临时库", "zv_crm_tmp", "btn_click_crm_tempPods", "ZVRepoListController", 0, ""},
        {"收款", "zv_crm_collection", "btn_click_crm_charge", "ZVChargeViewController", -1, ""},
        {"资质审核", "zv_crm_check", "btn_click_arbitration_pageView", "ZVArbitrationCheckController", -1, "资质审核"},
        {"商机录入", "zv_crm_oppInput", "btn_click_crm_businessInput", "ZVInputListController", -1, "商机录入"},
        {"重点客户", "zv_crm_customer", "btn_click_crm_vipCustomer", "ZVRepoListController", 3, ""},
        {"我的合同", "zv_crm_contract", "btn_click_priceList_pageView", "ZVMyContractViewController", -1, ""},
        {"价格查询", "zv_crm_priceSearch", "btn_click_priceList_pageView", "ZVPriceViewController", -1, "价格查询"},
    };
    // The position in the table is the item type, so the rows must stay in type order.
    for (unsigned type = 0; type < std::size(tiles); ++type) {
        const auto& tile = tiles[type];
        SCOPED_TRACE(tile.title);
        ZVCRMItem item;
        item.setItemType(type);
        EXPECT_EQ(item.itemTitle, tile.title);
        EXPECT_EQ(item.itemImgName, tile.image);
        EXPECT_EQ(item.operateType, tile.event);
        const auto screen = ZVCRMListController::screenForItem(item);
        ASSERT_TRUE(screen);
        // Pool 0 is a real pool, hence -1 as the mark for no pool. Tile order and pool number
        // differ: types 0, 1, 2 and 6 open pools 1, 2, 0 and 3.
        if (tile.pool >= 0) {
            const auto pool = std::dynamic_pointer_cast<ZVRepoListController>(screen);
            ASSERT_TRUE(pool);
            EXPECT_EQ(pool->type(), static_cast<unsigned>(tile.pool));
        } else if (type == 5) {
            EXPECT_TRUE(std::dynamic_pointer_cast<ZVInputListController>(screen));
        } else {
            EXPECT_EQ(screen->className(), tile.screen);
        }
        // Types 4, 5 and 8 get their title from the home. For the others the title must still be
        // empty at this point.
        EXPECT_EQ(screen->navigationItem()->title(), tile.navigationTitle);
    }

    ZVCRMItem outside;
    // Type 4 goes first so that there are texts to keep: type 9, one past the last tile, is stored
    // but leaves the title of type 4, and no screen is made for it.
    outside.setItemType(4);
    outside.setItemType(9);
    EXPECT_EQ(outside.itemType(), 9u);
    EXPECT_EQ(outside.itemTitle, "资质审核");
    EXPECT_FALSE(ZVCRMListController::screenForItem(outside));
}

TEST_F(ZVCRMListControllerTest, NineTilesThreeToARowAt375) {
    auto window = std::make_shared<kit::Window>(kit::Rect{0, 0, 375, 667});
    auto home = std::make_shared<ZVCRMListController>();
    home->view()->setFrame({0, 0, 375, 603});
    window->addSubview(home->view());
    window->layoutIfNeeded();
    auto& grid = *home->collectionView();
    ASSERT_EQ(grid.numberOfItemsInSection(0), 9);
    // The width adds up as 10 + 3 × 115 + 2 × 5 + 10 = 375. A step is 115 + 5 = 120, so the third
    // tile starts at 10 + 2 × 120 = 250 and the second row at 10 + 120 = 130.
    EXPECT_EQ(grid.frameForItemAtIndexPath(kit::IndexPath::forItem(0, 0)), (kit::Rect{10, 10, 115, 115}));
    EXPECT_EQ(grid.frameForItemAtIndexPath(kit::IndexPath::forItem(2, 0)), (kit::Rect{250, 10, 115, 115}));
    EXPECT_EQ(grid.frameForItemAtIndexPath(kit::IndexPath::forItem(3, 0)), (kit::Rect{10, 130, 115, 115}));

    const auto cell =
        std::dynamic_pointer_cast<ZVCRMItemViewCell>(grid.cellForItemAtIndexPath(kit::IndexPath::forItem(0, 0)));
    ASSERT_TRUE(cell);
    // The cell is laid out before its button, because the button takes its frame from the cell and
    // places its image and title only in its own layout.
    cell->layoutIfNeeded();
    auto& button = cell->itemBtn();
    button.layoutIfNeeded();
    EXPECT_EQ(button.frame(), (kit::Rect{0, 0, 115, 115}));
    // The image takes 0.6 of the tile's height, 115 × 0.6 = 69, and the title starts 7 points
    // below it, at 76.
    EXPECT_DOUBLE_EQ(button.imageView().frame().height(), 69);
    EXPECT_DOUBLE_EQ(button.titleLabel().frame().minY(), 76);
    EXPECT_EQ(button.titleForState(kit::ControlState::Normal), "私有库");
}

}  // namespace
