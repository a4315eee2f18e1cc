#pragma once

#include "foundation/state/ZVShopModel.h"
#include "foundation/ui/ZVBaseView.h"
#include "insight/map/ZVShopDetailViewDelegate.h"
#include "insight/map/ZVShopViewDelegate.h"

#include <memory>

class ZVShopDetailView;
class ZVShopListView;

// The sheet that a tapped pin raises over the shops map: as large as the map and transparent, with
// the list of the pin's shops at the bottom and the detail panel of one shop over the lower half;
// the two slide sideways against each other. One shop opens straight on its detail, several on
// the list. A touch on the empty part slides the sheet away. Main thread only.
class ZVShopView : public ZVBaseView, public ZVShopDetailViewDelegate {
public:
    static constexpr double kSlideDuration = 0.3;

    static std::shared_ptr<ZVShopView> init(const kit::Rect& frame);

    const std::shared_ptr<ZVShopListView>& listView() const { return listView_; }
    const std::shared_ptr<ZVShopDetailView>& detailView();
    const ZVShopModel::List& shopModels() const { return shopModels_; }
    // Shows the detail for one shop, the list for several; an empty list changes nothing.
    void setShopModels(ZVShopModel::List models);
    int userType() const { return userType_; }
    void setUserType(int userType);

    std::shared_ptr<ZVShopViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ZVShopViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // Slides the sheet below the map, then tells the delegate.
    void dismiss();
    // Back from the detail: to the list, or away when there is no list.
    void goBack() override;

    void touchesBegan(const kit::TouchSet& touches, const kit::Event& event) override;

private:
    void setBaseConfig();
    void showPanel(bool detail);

    std::shared_ptr<ZVShopListView> listView_;
    std::shared_ptr<ZVShopDetailView> detailView_;
    ZVShopModel::List shopModels_;
    std::weak_ptr<ZVShopViewDelegate> delegate_;
    int userType_ = 0;
};
