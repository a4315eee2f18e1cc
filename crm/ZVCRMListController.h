#pragma once

#include "crm/ZVCRMItem.h"
#include "crm/ZVCRMPageReporting.h"
#include "foundation/ui/ZVBaseViewController.h"
#include "platform/ui/CollectionViewDataSource.h"
#include "platform/ui/CollectionViewDelegate.h"

#include <memory>
#include <string>
#include <vector>

namespace kit {
class CollectionView;
}

// The root screen of the CRM tab: nine tiles, three to a row, each opening one screen (the four
// pools, the input form, payment collection, my contracts, the qualification check and the price
// query). Screens of other parts of the client are made by class name through the screen
// registry. The bar's menu button opens the side menu. Reports the page "page_view_crm" and hands
// its page reporter on to the screens it opens. Main thread only.
class ZVCRMListController : public ZVBaseViewController,
                            public ZVCRMPageReporting,
                            public kit::CollectionViewDataSource,
                            public kit::CollectionViewDelegate {
public:
    static constexpr const char* kClassName = "ZVCRMListController";
    static constexpr const char* kPageName = "page_view_crm";
    static constexpr const char* kBackgroundImageName = "background";
    static constexpr unsigned kItemCount = 9;

    std::string className() const override { return kClassName; }

    const std::vector<std::shared_ptr<ZVCRMItem>>& dataArray() const { return dataArray_; }
    const std::shared_ptr<kit::CollectionView>& collectionView();

    void configNavBar();
    void setupData();
    // Records the tile's event and pushes its screen.
    void pushViewControllerWithItme(const ZVCRMItem& item);
    // The screen a tile opens, with its navigation title where the tile gives one; null for a
    // type outside the grid.
    static std::shared_ptr<kit::ViewController> screenForItem(const ZVCRMItem& item);

    long collectionViewNumberOfItemsInSection(kit::CollectionView& collectionView, long section) override;
    std::shared_ptr<kit::CollectionViewCell> collectionViewCellForItemAtIndexPath(
        kit::CollectionView& collectionView, const kit::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    std::vector<std::shared_ptr<ZVCRMItem>> dataArray_;
    std::shared_ptr<kit::CollectionView> collectionView_;
};
