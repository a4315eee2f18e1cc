/*
 * Runs the tile grid of the CRM home, from building the models to opening the chosen screen.
 * Loading the view creates the nine models and, through the first call of collectionView, the grid
 * itself, which then asks this controller for its cells. A tap travels from the cell's handler to
 * pushViewControllerWithItme, which records the event, has screenForItem make the screen, hands
 * over the page reporter and pushes. The tile's type number is the link between model, grid
 * position and screen.
 */
#include "crm/ZVCRMListController.h"

#include "crm/ZVCRMItemViewCell.h"
#include "crm/ZVInputListController.h"
#include "crm/ZVRepoListController.h"
#include "foundation/analytics/ZVAnalytics.h"
#include "foundation/ui/UIViewController+ZVAddition.h"
#include "platform/graphics/Image.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SideMenuViewController.h"
#include "platform/ui/ViewControllerRegistry.h"

void ZVCRMListController::viewDidLoad() {
    ZVBaseViewController::viewDidLoad();
    configNavBar();
    setupData();
}

void ZVCRMListController::viewWillAppear(bool animated) {
    ZVBaseViewController::viewWillAppear(animated);
    // The bar is shared with the pushed screens, which may restyle it.
    configNavBar();
    pageWillAppear(kPageName);
}

void ZVCRMListController::viewWillDisappear(bool animated) {
    ZVBaseViewController::viewWillDisappear(animated);
    pageWillDisappear(kPageName);
}

void ZVCRMListController::configNavBar() {
    configTabNavigationBar();
}

void ZVCRMListController::setupData() {
    // Emptied first so that another call rebuilds the nine tiles instead of adding nine more.
    dataArray_.clear();
    for (unsigned type = 0; type < kItemCount; ++type) {
        auto item = std::make_shared<ZVCRMItem>();
        item->setItemType(type);
        dataArray_.push_back(std::move(item));
    }
    // On the first call this also builds the grid and adds it to the view; the models are ready by
    // then.
    collectionView()->reloadData();
}

// Builds the grid once and returns the same one afterwards. It needs the controller to be owned by
// a shared_ptr, since it registers the controller as data source and delegate.
const std::shared_ptr<kit::CollectionView>& ZVCRMListController::collectionView() {
    if (collectionView_) return collectionView_;
    const auto& root = view();
    // Takes off the 10-point insets on both sides and the two 5-point gaps between three tiles: a
    // width of 330 gives (330 - 30) / 3 = 100. The side is worked out once, from the width at
    // creation, so these numbers must match the insets and spacing below.
    const double side = (root->bounds().width() - 20 - 10) / 3;
    kit::CollectionViewFlowLayout layout;
    layout.sectionInset = {10, 10, 10, 10};
    layout.minimumLineSpacing = 5;
    layout.minimumInteritemSpacing = 5;
    layout.itemSize = {side, side};
    collectionView_ = std::make_shared<kit::CollectionView>(root->bounds(), layout);
    auto background = std::make_shared<kit::ImageView>(kit::Image::named(kBackgroundImageName));
    collectionView_->setBackgroundView(std::move(background));
    const auto self = std::static_pointer_cast<ZVCRMListController>(shared_from_this());
    collectionView_->setDataSource(std::static_pointer_cast<kit::CollectionViewDataSource>(self));
    collectionView_->setDelegate(std::static_pointer_cast<kit::CollectionViewDelegate>(self));
    collectionView_->setShowsHorizontalScrollIndicator(false);
    root->addSubview(collectionView_);
    // Ties the grid to all four edges, so it follows later size changes of the root view.
    kit::LayoutConstraint::activateConstraints({
        collectionView_->topAnchor().constraintEqualToAnchor(root->topAnchor()),
        collectionView_->leftAnchor().constraintEqualToAnchor(root->leftAnchor()),
        collectionView_->rightAnchor().constraintEqualToAnchor(root->rightAnchor()),
        collectionView_->bottomAnchor().constraintEqualToAnchor(root->bottomAnchor()),
    });
    return collectionView_;
}

long ZVCRMListController::collectionViewNumberOfItemsInSection(kit::CollectionView&, long) {
    return static_cast<long>(dataArray_.size());
}

std::shared_ptr<kit::CollectionViewCell> ZVCRMListController::collectionViewCellForItemAtIndexPath(
    kit::CollectionView& collectionView, const kit::IndexPath& indexPath) {
    auto cell = ZVBaseCollectionViewCell::cellWithCollectionView<ZVCRMItemViewCell>(collectionView, indexPath);
    if (!cell) return cell;
    // An index outside the models leaves the cell's item as it is instead of reading past the
    // array.
    if (indexPath.item() >= 0 && static_cast<std::size_t>(indexPath.item()) < dataArray_.size()) {
        cell->setItem(dataArray_[static_cast<std::size_t>(indexPath.item())]);
    }
    // A strong capture would close a cycle from the controller through the grid and its cell back
    // to the controller.
    const std::weak_ptr<ZVCRMListController> weakSelf =
        std::static_pointer_cast<ZVCRMListController>(shared_from_this());
    // Set on each request for a cell. The item is read from the tapped cell at tap time, so the
    // handler holds no index that reuse could make stale.
    cell->setupItemClickHandle([weakSelf](ZVCRMItemViewCell& tapped) {
        const auto self = weakSelf.lock();
        if (self && tapped.item()) self->pushViewControllerWithItme(*tapped.item());
    });
    return cell;
}

// Maps the type to a screen. The argument of ZVRepoListController is a numbering of its own: tiles
// 0, 1, 2 and 6 pass 1, 2, 0 and 3, so the tile type must not be passed on directly.
std::shared_ptr<kit::ViewController> ZVCRMListController::screenForItem(const ZVCRMItem& item) {
    std::shared_ptr<kit::ViewController> screen;
    const auto& registry = kit::ViewControllerRegistry::shared();
    switch (item.itemType()) {
        case 0: screen = std::make_shared<ZVRepoListController>(1); break;
        case 1: screen = std::make_shared<ZVRepoListController>(2); break;
        case 2: screen = std::make_shared<ZVRepoListController>(0); break;
        case 3: screen = registry.instantiate("ZVChargeViewController"); break;
        case 4: screen = registry.instantiate("ZVArbitrationCheckController"); break;
        case 5: screen = std::make_shared<ZVInputListController>(); break;
        case 6: screen = std::make_shared<ZVRepoListController>(3); break;
        case 7: screen = registry.instantiate("ZVMyContractViewController"); break;
        case 8: screen = registry.instantiate("ZVPriceViewController"); break;
        default: return nullptr;
    }
    const unsigned type = item.itemType();
    // The registry's result is tested for null before use. Of the screens made here only types 4,
    // 5 and 8 take their title from the tile.
    if (screen && (type == 4 || type == 5 || type == 8)) screen->navigationItem()->setTitle(item.itemTitle);
    return screen;
}

void ZVCRMListController::pushViewControllerWithItme(const ZVCRMItem& item) {
    // Recorded before the screen is made, so the tap counts even when no screen results.
    if (!item.operateType.empty()) ZVAnalytics::doEvent(item.operateType);
    auto screen = screenForItem(item);
    // Must come before the push, so that the new screen already has the reporter when it first
    // appears.
    if (screen) handPageReporterTo(*screen);
    ZVAddition::pushVc(*this, std::move(screen));
}
