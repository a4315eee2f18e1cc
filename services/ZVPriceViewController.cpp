/*
 * Runs the price query page: a top bar for city and category over a table of prices. Each query
 * turns the chosen paths into ids, stores them in the user defaults under RequestMaker's keys and
 * then asks for the list. The reply comes back to listArrived, which fills the table, or to
 * listFailed, which shows the failure; both end the loading indicator. The first query starts when
 * the view loads, later ones when the bar reports a title filter while shouldRst_ is set.
 */
#include "services/ZVPriceViewController.h"

#include "foundation/analytics/ZVAnalytics.h"
#include "foundation/network/RequestMaker.h"
#include "foundation/network/ZVNetwork.h"
#include "foundation/ui/ZVFailureIndicator.h"
#include "platform/core/Text.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/Screen.h"
#include "selection/ZVTopBarView.h"
#include "services/ZVPriceFormView.h"
#include "services/ZVServicesShell.h"

namespace {

std::vector<std::string> priceQueryParts(const std::string& path) {
    // An empty path has no levels, and the level counts in priceIdsFor depend on getting 0 for it.
    if (path.empty()) return {};
    return kit::split(path, ",");
}

void priceQueryStore(std::int64_t value, const char* key) {
    auto& defaults = kit::UserDefaults::standardUserDefaults();
    defaults.setInteger(value, key);
    defaults.synchronize();
}

}  // namespace

// Turns comma-separated paths into ids. An id left unset differs from 0: handleCateAndCity does
// not overwrite a stored id with an unset one, but does store 0. The city is the first level of
// its path, and an empty city path leaves it unset.
ZVPriceViewController::PriceIds ZVPriceViewController::priceIdsFor(const std::string& cityFullPath,
                                                                   const std::string& cateFullPath,
                                                                   std::int32_t productLine) {
    PriceIds ids;
    const auto city = priceQueryParts(cityFullPath);
    if (!city.empty()) ids.cityId = kit::integerValue(city[0]);

    const auto cate = priceQueryParts(cateFullPath);
    const std::size_t count = cate.size();
    if (productLine == kYellowPagesLine) {
        // This line uses the second level: "7,20" gives 20 and "7,20,300" gives 20 as well. With
        // fewer levels the category stays unset.
        if (count >= 2) ids.cateId = kit::integerValue(cate[1]);
    } else if (count >= 3) {
        // A third level of "0" falls back to the second: "7,20,0" gives 20, while "7,20,300" gives
        // 300.
        ids.cateId = kit::integerValue(cate[2] == "0" ? cate[1] : cate[2]);
    } else if (count == 2) {
        // "7,20" gives 20, but "7,0" leaves the category unset, unlike a path of one level or
        // none, which sets it to 0 below.
        if (cate[1] != "0") ids.cateId = kit::integerValue(cate[1]);
    } else {
        ids.cateId = 0;
    }
    return ids;
}

bool ZVPriceViewController::shouldChange() const { return ZVServicesShell::layoutShouldChange(); }

const std::shared_ptr<kit::View>& ZVPriceViewController::bgView() {
    if (!bgView_) bgView_ = std::make_shared<kit::View>();
    return bgView_;
}

const std::shared_ptr<ZVTopBarView>& ZVPriceViewController::topBarView() {
    if (!topBarView_) {
        topBarView_ = ZVTopBarView::init();
        // Needs a shared_ptr that already owns the controller, so the bar cannot be made from the
        // constructor.
        topBarView_->setDelegate(std::dynamic_pointer_cast<ZVPriceViewController>(shared_from_this()));
        topBarView_->setTopBarAlignment(1);
        topBarView_->setHideDate(true);
        const auto user = param()->user();
        // Read once, when the bar is first made; a later change of the user's product line does
        // not alter the depths. Without a user the depths of the other lines apply.
        const bool yellowPages = user && user->productLine == kYellowPagesLine;
        topBarView_->setCityDepth(yellowPages ? 1 : 0);
        topBarView_->setCateDepth(yellowPages ? 1 : 2);
    }
    return topBarView_;
}

const std::shared_ptr<ZVPriceFormView>& ZVPriceViewController::priceForm() {
    if (!priceForm_) priceForm_ = ZVPriceFormView::create();
    return priceForm_;
}

void ZVPriceViewController::viewDidLoad() {
    ZVBaseViewController::viewDidLoad();
    view()->setBackgroundColor(kit::Color::white());
    if (!shouldChange()) createNavigationView();
    // The views come before the request, so that the table and the page under the loading
    // indicator are in place when the reply arrives.
    layoutViews();
    requestData();
}

void ZVPriceViewController::layoutViews() {
    const kit::Rect bounds = view()->bounds();
    const kit::Size screen = kit::Screen::mainScreen().bounds().size;
    const auto& background = bgView();
    background->setFrame({0, shouldChange() ? 0.0 : ZVBaseViewController::kBarHeight, bounds.size.width,
                          bounds.size.height - ZVBaseViewController::kBarHeight});
    view()->addSubview(background);

    const auto& bar = topBarView();
    background->addSubview(bar);
    kit::LayoutConstraint::activateConstraints({
        bar->leftAnchor().constraintEqualToAnchor(background->leftAnchor()),
        bar->rightAnchor().constraintEqualToAnchor(background->rightAnchor()),
        bar->topAnchor().constraintEqualToAnchor(background->topAnchor()),
        bar->heightAnchor().constraintEqualToConstant(ZVTopBarView::kStripHeight),
    });

    const auto& form = priceForm();
    const double top = 16.0 / 667 * screen.height + ZVTopBarView::kStripHeight;
    // Coordinates are those of the background view, which already starts below any bar; the height
    // leaves 10 points free at its bottom.
    form->setFrame({0.04 * screen.width, top, 343.0 / 375 * screen.width, background->frame().size.height - top - 10});
    form->setBackgroundColor(kit::Color::clear());
    // Index 0 puts the table behind the top bar, although the bar was added first.
    background->insertSubview(form, 0);
}

void ZVPriceViewController::handleCateAndCity() {
    const auto& state = *param();
    const auto user = state.user();
    PriceIds ids = priceIdsFor(state.cityFullPath().value_or(""), state.cateFullPath().value_or(""), user ? user->productLine : 0);
    // With no city in the path, the id stored by an earlier query stays in force.
    if (ids.cityId) priceQueryStore(*ids.cityId, RequestMaker::kProductCityIdKey);
    // A one-level category path of the yellow-pages line keeps the earlier category; before any
    // earlier query the list asks for every category of the line (0).
    if (!ids.cateId && !kit::UserDefaults::standardUserDefaults().objectForKey(RequestMaker::kProductCateIdKey)) {
        ids.cateId = 0;
    }
    if (ids.cateId) priceQueryStore(*ids.cateId, RequestMaker::kProductCateIdKey);
}

void ZVPriceViewController::requestData() {
    // The ids must be stored before the list is requested, or the defaults would still hold those
    // of the previous query.
    handleCateAndCity();
    loadingIndicator().showAddenToView(*view(), true);
    // The callbacks hold the page weakly, so a pending request does not keep it alive, and a reply
    // after its end is dropped.
    const std::weak_ptr<kit::ViewController> weakSelf = weak_from_this();
    RequestMaker::getProductPriceList(
        *param(), kit::Json(),
        [weakSelf](const kit::Json& rows) {
            if (const auto self = std::static_pointer_cast<ZVPriceViewController>(weakSelf.lock())) {
                self->listArrived(rows);
            }
        },
        [weakSelf](const ZVFailure& failure) {
            if (const auto self = std::static_pointer_cast<ZVPriceViewController>(weakSelf.lock())) {
                self->listFailed(failure);
            }
        });
}

void ZVPriceViewController::listArrived(const kit::Json& rows) {
    // Anything but a list of rows keeps the table as it is.
    if (!rows.is_array()) {
        // Goes through listFailed so that the loading indicator is hidden on this path too.
        listFailed(ZVFailure(std::string(ZVNetwork::kFormatErrorMessage)));
        return;
    }
    priceForm()->setPriceDatas(rows);
    loadingIndicator().hide();
}

void ZVPriceViewController::listFailed(const ZVFailure& failure) {
    // Leaves the table alone, so the rows of the last successful query stay visible after a
    // failure.
    loadingIndicator().hide();
    ZVFailureIndicator::showAddedToView(*view(), failure);
}

void ZVPriceViewController::topBarViewTitleFilter() {
    // Without this check every call would repeat the query. The flag is cleared after the request
    // has been started, so further calls do nothing until it is set again.
    if (!shouldRst_) return;
    requestData();
    shouldRst_ = false;
}

void ZVPriceViewController::viewWillAppear(bool animated) {
    ZVBaseViewController::viewWillAppear(animated);
    ZVServicesShell::reportCurrentPage(std::string(kPageName));
    ZVAnalytics::beginPage(kPageName);
}

void ZVPriceViewController::viewWillDisappear(bool animated) {
    ZVBaseViewController::viewWillDisappear(animated);
    // Closes the page opened by beginPage in viewWillAppear, under the same name.
    ZVAnalytics::endPage(kPageName);
}
