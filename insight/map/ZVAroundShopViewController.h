#pragma once

#include "foundation/network/ZVFailure.h"
#include "foundation/state/ZVCityModel.h"
#include "foundation/state/ZVShopModel.h"
#include "foundation/ui/ZVBaseViewController.h"
#include "insight/map/ZVShopMapViewDelegate.h"
#include "insight/map/ZVUserMenuDelegate.h"
#include "platform/core/Json.h"
#include "selection/ZVTopBarViewDelegate.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class ZVShopMapView;
class ZVTopBarView;
class ZVUserMenu;

// The third tab, "比邻": the shops around a centre on the map, under the city and category bar
// and the member filter. It loads the shops around the point the map moved to, the user's own
// position or the selected city's centre, and follows the bar, the member filter and the map.
// Only the reply to the latest request is shown. Main thread only.
class ZVAroundShopViewController : public ZVBaseViewController,
                                   public ZVShopMapViewDelegate,
                                   public ZVTopBarViewDelegate,
                                   public ZVUserMenuDelegate {
public:
    static constexpr const char* kClassName = "ZVAroundShopViewController";
    static constexpr const char* kPageName = "page_view_nearbyBusiness";
    static constexpr double kBarHeight = 50;

    using PageHandler = std::function<void(const std::string& page)>;

    std::string className() const override { return kClassName; }
    // Told the page's name each time the screen appears (the application's current page).
    void setCurrentPageHandler(PageHandler handler) { currentPageHandler_ = std::move(handler); }

    const std::shared_ptr<ZVShopMapView>& shopMapView();
    const std::shared_ptr<ZVTopBarView>& topView();
    const std::shared_ptr<ZVUserMenu>& userMenu();

    int userType() const { return userType_; }
    bool isOwnPlace() const { return isOwnPlace_; }
    int range() const { return range_; }
    const ZVShopModel::List& modelArray() const { return modelArray_; }
    const std::shared_ptr<ZVCityModel>& currentCity() const { return currentCity_; }
    // The parameters of the next request.
    kit::Json requestParameters() const;

    void requestData() override;
    void reverseGeoCodeResult(const std::string& cityName) override;
    void changeShopsRange(int range) override { range_ = range; }
    void requestDataWithCurrentCoordnate(kit::Coordinate2D coordinate) override;

    void topBarViewTitleClick() override;
    void topBarViewTitleFilter() override;
    void topBarViewDidSelectedLastitem() override { shouldRsq_ = true; }

    void didShowUserTypeMenu() override;
    void didSelectedUserType(int userType) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void setDefault();
    void configNavBar();
    void configSubViews();
    void getServerData();
    void handleReply(std::uint64_t request, const kit::Json& value);
    void handleFailure(std::uint64_t request, const ZVFailure& failure);
    void refreshShopsData();
    void ownPlaceData();
    void getUserCity(const std::string& cityName);
    void centerOnSelectedCity();
    std::shared_ptr<ZVCityModel> cityNamed(const std::string& cityName) const;

    std::shared_ptr<ZVShopMapView> shopMapView_;
    std::shared_ptr<ZVTopBarView> topView_;
    std::shared_ptr<ZVUserMenu> userMenu_;
    PageHandler currentPageHandler_;
    int userType_ = 1;
    bool isOwnPlace_ = false;
    bool isFirst_ = false;
    int range_ = -1;
    std::string latLon_;
    ZVShopModel::List modelArray_;
    std::shared_ptr<ZVCityModel> currentCity_;
    bool isout_ = false;
    bool isIgnore_ = false;
    bool shouldRsq_ = true;
    std::uint64_t requestNumber_ = 0;  // of the latest request
};
