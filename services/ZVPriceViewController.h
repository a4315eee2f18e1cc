#pragma once

#include "foundation/ui/ZVBaseViewController.h"
#include "platform/core/Json.h"
#include "selection/ZVTopBarViewDelegate.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class ZVFailure;
class ZVPriceFormView;
class ZVTopBarView;

// The price query: the filter bar (city and category, no date) over the price table of the chosen
// city and category. The chosen paths become one city id and one category id, stored under
// "product_CityId" and "product_CateId", which the price-list request reads. The list loads when
// the view loads and again only when a filter panel closes after a final row was chosen in it.
// Presented from the plus menu it draws its own bar; pushed from the CRM home it does not. Main
// thread only.
class ZVPriceViewController : public ZVBaseViewController, public ZVTopBarViewDelegate {
public:
    static constexpr const char* kClassName = "ZVPriceViewController";
    static constexpr const char* kPageName = "page_view_priceList";
    static constexpr std::int32_t kYellowPagesLine = 100001;

    // The ids one filter choice gives; nothing for an id that stays as it is stored.
    struct PriceIds {
        std::optional<std::int64_t> cityId;
        std::optional<std::int64_t> cateId;
        bool operator==(const PriceIds&) const = default;
    };
    static PriceIds priceIdsFor(const std::string& cityFullPath, const std::string& cateFullPath,
                                std::int32_t productLine);

    std::string className() const override { return kClassName; }

    bool shouldChange() const;
    // Derives the ids from the session's paths and stores them.
    void handleCateAndCity();
    // Stores the ids, shows the loading overlay and asks for the list.
    void requestData();

    const std::shared_ptr<ZVTopBarView>& topBarView();
    const std::shared_ptr<ZVPriceFormView>& priceForm();
    const std::shared_ptr<kit::View>& bgView();
    bool shouldRst() const { return shouldRst_; }

    void topBarViewTitleClick() override {}
    void topBarViewTitleFilter() override;
    void topBarViewDidSelectedLastitem() override { shouldRst_ = true; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void layoutViews();
    void listArrived(const kit::Json& rows);
    void listFailed(const ZVFailure& failure);

    std::shared_ptr<ZVTopBarView> topBarView_;
    std::shared_ptr<ZVPriceFormView> priceForm_;
    std::shared_ptr<kit::View> bgView_;
    bool shouldRst_ = false;
};
