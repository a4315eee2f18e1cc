/*
 * Turns a list of titles into tagged buttons and tracks which one is chosen. setTitles builds the
 * buttons, and layoutSubviews later sizes them and creates the underline, so the line has to wait
 * for real bounds. Taps and clickDefault both end in btnClick, which moves the selected state,
 * slides the line and then calls the handle.
 */
#include "crm/ZVRepoListFilterView.h"

#include "foundation/ui/NSString+Size.h"
#include "foundation/ui/UIColor+ZV.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

ZVRepoListFilterView::ZVRepoListFilterView() { setBackgroundColor(kit::Color::fromHSB(0, 0, 0.07)); }

void ZVRepoListFilterView::setTitles(std::vector<std::string> titles) {
    titles_ = std::move(titles);
    const auto normal = ZV::colorWithHexString(kNormalColor);
    const auto selected = ZV::colorWithHexString(kSelectedColor);
    // shared_from_this needs the view to be owned by a shared_ptr already, so this cannot run from
    // the constructor. The weak pointer avoids a cycle from view to button to closure and back.
    const std::weak_ptr<ZVRepoListFilterView> weakSelf =
        std::static_pointer_cast<ZVRepoListFilterView>(shared_from_this());
    for (std::size_t index = 0; index < titles_.size(); ++index) {
        auto button = std::make_shared<kit::Button>(kit::ButtonType::Custom);
        button->setTag(static_cast<long>(index) + 1);
        button->titleLabel().setFont(font_);
        button->setTitle(titles_[index], kit::ControlState::Normal);
        button->setTitleColor(normal, kit::ControlState::Normal);
        button->setTitleColor(selected, kit::ControlState::Selected);
        button->setTitleColor(selected, kit::ControlState::Selected | kit::ControlState::Highlighted);
        button->addTarget(
            [weakSelf](kit::Control& control) {
                if (const auto self = weakSelf.lock()) self->btnClick(static_cast<kit::Button*>(&control));
            },
            kit::ControlEvents::TouchUpInside);
        addSubview(button);
        buttons_.push_back(std::move(button));
    }
    // Gives lineFrame a button to measure at the first layout, before anything has been clicked.
    if (!buttons_.empty()) selectedBtn_ = buttons_.front();
    setNeedsLayout();
}

void ZVRepoListFilterView::clickDefault() {
    if (!buttons_.empty()) btnClick(buttons_.front().get());
}

void ZVRepoListFilterView::btnClick(kit::Button* button) {
    if (!button || button->isSelected()) return;
    if (const auto previous = selectedBtn_.lock()) previous->setSelected(false);
    button->setSelected(true);
    // Finds the owning pointer for the raw one; a button that is not in buttons_ leaves
    // selectedBtn_ as it was.
    for (const auto& candidate : buttons_) {
        if (candidate.get() == button) selectedBtn_ = candidate;
    }
    if (lineV_) {
        const auto frame = lineFrame();
        const std::weak_ptr<kit::View> line = lineV_;
        kit::View::animateWithDuration(kAnimationDuration, [line, frame] {
            if (const auto view = line.lock()) view->setFrame(frame);
        });
    }
    if (itemClickHandle_) {
        // The handle may replace itself; call a copy.
        const auto handle = itemClickHandle_;
        // Tags start at 1, so the first button, tag 1, reports index 0.
        handle(*this, button->tag() - 1);
    }
}

kit::Rect ZVRepoListFilterView::lineFrame() const {
    const auto button = selectedBtn_.lock();
    if (!button) return {};
    const double height = bounds().height();
    const double width = Size::widthWithFont(button->titleForState(kit::ControlState::Normal).value_or(""),
                                             button->titleLabel().font(), height - 2);
    const double centerX = button->frame().midX();
    // With a height of 40, a text width of 32 and a button centred at 80, this gives x 64, y 37,
    // width 32 and height 2.
    return {centerX - width / 2, height - kLineBottomGap, width, kLineHeight};
}

void ZVRepoListFilterView::layoutSubviews() {
    kit::View::layoutSubviews();
    if (buttons_.empty()) return;
    // The check above keeps this from dividing by zero. A width of 320 with 4 titles gives buttons
    // 80 wide at 0, 80, 160 and 240.
    const double width = bounds().width() / static_cast<double>(buttons_.size());
    const double height = bounds().height();
    for (std::size_t index = 0; index < buttons_.size(); ++index) {
        buttons_[index]->setFrame({static_cast<double>(index) * width, 0, width, height});
    }
    if (!lineV_) {
        lineV_ = std::make_shared<kit::View>();
        lineV_->setBackgroundColor(ZV::colorWithHexString(kSelectedColor));
        addSubview(lineV_);
    }
    lineV_->setFrame(lineFrame());
}
