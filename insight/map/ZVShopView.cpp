/*
 * Shows the shops of one pin in a sheet with two panels side by side, a list and a detail, of
 * which one is in view and the other is parked beyond the edge. A single shop opens the detail
 * directly; several open the list, and a tapped row slides the detail in. An empty list is the
 * sign that there is nothing to go back to, so goBack then closes the sheet. The delegate hears of
 * the closing after the slide has ended.
 */
#include "insight/map/ZVShopView.h"

#include "foundation/analytics/ZVAnalytics.h"
#include "insight/map/ZVShopDetailView.h"
#include "insight/map/ZVShopListView.h"
#include "platform/ui/SwipeGestureRecognizer.h"

std::shared_ptr<ZVShopView> ZVShopView::init(const kit::Rect& frame) {
    auto sheet = std::make_shared<ZVShopView>();
    sheet->setFrame(frame);
    sheet->setBackgroundColor(kit::Color::clear());
    sheet->setBaseConfig();
    return sheet;
}

void ZVShopView::setBaseConfig() {
    // The frame must be set before this, as init does. On a 667-point screen with a sheet of the
    // same height, the list is 150 points high and starts at 517.
    const kit::Size size = bounds().size;
    const double height = 3 * ZVShopListView::rowHeight();
    listView_ = ZVShopListView::init({0, size.height - height, size.width, height});
    // The sheet owns the list and the list keeps the block, so a strong reference would form a
    // cycle.
    const std::weak_ptr<ZVShopView> weak = std::static_pointer_cast<ZVShopView>(shared_from_this());
    listView_->setPushDetailView([weak](const std::shared_ptr<ZVShopModel>& shop) {
        const auto sheet = weak.lock();
        if (!sheet) return;
        kit::View::animateWithDuration(kSlideDuration, [sheet, shop] {
            sheet->showPanel(true);
            sheet->detailView()->setModel(shop);
        });
    });
    insertSubview(listView_, 0);
}

const std::shared_ptr<ZVShopDetailView>& ZVShopView::detailView() {
    if (detailView_) return detailView_;
    const kit::Size size = bounds().size;
    // Parked one width to the right, in the lower half, until showPanel moves it in.
    detailView_ = ZVShopDetailView::init({size.width, size.height / 2, size.width, size.height / 2});
    detailView_->setDelegate(std::static_pointer_cast<ZVShopDetailViewDelegate>(
        std::static_pointer_cast<ZVShopView>(shared_from_this())));
    detailView_->setBackgroundColor(kit::Color::clear());
    detailView_->setCustomUserType(userType_);
    const std::weak_ptr<ZVShopView> weak = std::static_pointer_cast<ZVShopView>(shared_from_this());
    detailView_->addGestureRecognizer(std::make_shared<kit::SwipeGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (const auto sheet = weak.lock()) sheet->goBack();
    }));
    addSubview(detailView_);
    return detailView_;
}

void ZVShopView::showPanel(bool detail) {
    const double width = bounds().size.width;
    kit::Rect list = listView_->frame();
    // With a width of 375 the detail puts the list at -375 and the panel at 0; the list puts them
    // at 0 and 375. Called inside an animation block this slides, called directly it jumps.
    list.origin.x = detail ? -width : 0;
    listView_->setFrame(list);
    kit::Rect panel = detailView()->frame();
    panel.origin.x = detail ? 0 : width;
    detailView_->setFrame(panel);
}

void ZVShopView::setShopModels(ZVShopModel::List models) {
    shopModels_ = std::move(models);
    if (shopModels_.empty()) return;
    if (shopModels_.size() == 1) {
        // Empties the list so that goBack closes the sheet instead of showing rows left from an
        // earlier pin.
        listView_->removeAllModels();
        showPanel(true);
        detailView_->setModel(shopModels_.front());
        return;
    }
    // An earlier pin may have left the detail in view, so the list is brought back first.
    showPanel(false);
    listView_->setModelArray(shopModels_);
    ZVAnalytics::doEvent("btn_click_nearbyBusiness_businessList");
}

void ZVShopView::setUserType(int userType) {
    userType_ = userType;
    detailView()->setCustomUserType(userType);
}

void ZVShopView::dismiss() {
    const auto self = std::static_pointer_cast<ZVShopView>(shared_from_this());
    const std::weak_ptr<ZVShopView> weak = self;
    kit::View::animateWithDuration(
        kSlideDuration,
        [self] {
            kit::Rect frame = self->frame();
            frame.origin.y = frame.size.height;
            self->setFrame(frame);
        },
        [weak](bool) {
            // The completion holds the sheet weakly: if the sheet is gone by then, nobody is told.
            const auto sheet = weak.lock();
            if (!sheet) return;
            if (const auto owner = sheet->delegate()) owner->dismissFromSuperView(*sheet);
        });
}

void ZVShopView::goBack() {
    ZVAnalytics::doEvent("btn_click_nearbyBusiness_back");
    if (listView_->modelArray().empty()) {
        dismiss();
        return;
    }
    const auto self = std::static_pointer_cast<ZVShopView>(shared_from_this());
    kit::View::animateWithDuration(kSlideDuration, [self] { self->showPanel(false); });
}

// A touch that reaches the sheet itself closes it, whichever panel is in view and without the back
// event.
void ZVShopView::touchesBegan(const kit::TouchSet&, const kit::Event&) { dismiss(); }
