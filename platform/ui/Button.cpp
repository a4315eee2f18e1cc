/*
 * Keeps titles, colours and images in maps keyed by control state and shows the values for the
 * current state through a label and an image view. A changed value or state runs updateContent(),
 * which fills both subviews and asks for layout and drawing; layoutSubviews() then places them as
 * one group. The background image takes another path: draw() looks it up and paints it beneath the
 * subviews. One hit-area rule is shared by the buttons of the whole process.
 */
#include "platform/ui/Button.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <algorithm>
#include <typeinfo>

namespace kit {

namespace {

// A function-local static is built on first use, so a rule can be installed during the start-up of
// another file without depending on initialisation order.
Button::HitAreaRule& rule() {
    static Button::HitAreaRule installed;
    return installed;
}

unsigned key(ControlState state) {
    return static_cast<unsigned>(state);
}

// Tests one flag within a combination: Selected | Highlighted passes for Highlighted.
bool has(ControlState state, ControlState flag) {
    return (state & flag) == flag;
}

}  // namespace

Button::Button(ButtonType type) : Button(type, Rect{}) {}

Button::Button(ButtonType type, const Rect& frame)
    : Control(frame),
      type_(type),
      titleLabel_(std::make_shared<Label>()),
      imageView_(std::make_shared<ImageView>()) {
    titleLabel_->setFont(Font::systemFont(15));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setLineBreakMode(LineBreakMode::TruncateMiddle);
    imageView_->setContentMode(ViewContentMode::Center);
    // The title is added after the image, so it lies on top where insets make the two overlap.
    addSubview(imageView_);
    addSubview(titleLabel_);
    updateContent();
}

std::shared_ptr<Button> Button::buttonWithType(ButtonType type) {
    return std::make_shared<Button>(type);
}

// Looks for the exact combination of flags, then for Normal, with nothing in between: Selected |
// Highlighted without its own entry does not try Selected. The pointer refers into the map, so
// callers copy the value before the map can change.
template <class T>
const T* Button::valueFor(const std::map<unsigned, T>& values, ControlState state) {
    if (const auto it = values.find(key(state)); it != values.end()) {
        return &it->second;
    }
    if (const auto it = values.find(key(ControlState::Normal)); it != values.end()) {
        return &it->second;
    }
    return nullptr;
}

void Button::setTitle(std::optional<std::string> title, ControlState state) {
    // No title erases the entry, so the state shows the Normal title again. An empty string is
    // kept as an entry and hides the title in that state.
    if (title) {
        titles_[key(state)] = std::move(*title);
    } else {
        titles_.erase(key(state));
    }
    updateContent();
}

std::optional<std::string> Button::titleForState(ControlState state) const {
    if (const std::string* title = valueFor(titles_, state)) {
        return *title;
    }
    return std::nullopt;
}

void Button::setTitleColor(std::optional<Color> color, ControlState state) {
    if (color) {
        titleColors_[key(state)] = *color;
    } else {
        titleColors_.erase(key(state));
    }
    updateContent();
}

Color Button::titleColorForState(ControlState state) const {
    // A colour set for exactly this state wins for both button types; the rules below cover states
    // without one.
    if (const auto it = titleColors_.find(key(state)); it != titleColors_.end()) {
        return it->second;
    }
    const auto normal = titleColors_.find(key(ControlState::Normal));
    if (type_ == ButtonType::Custom) {
        return normal != titleColors_.end() ? normal->second : Color::white();
    }
    // System buttons: the tint (or the normal colour), greyed when disabled, faded when highlighted.
    if (has(state, ControlState::Disabled)) {
        return Color::withWhite(0.56);
    }
    const Color base = normal != titleColors_.end() ? normal->second : tintColor_;
    return has(state, ControlState::Highlighted) ? base.withAlpha(base.a * 0.2) : base;
}

void Button::setImage(ImagePtr image, ControlState state) {
    if (image) {
        images_[key(state)] = std::move(image);
    } else {
        images_.erase(key(state));
    }
    updateContent();
}

ImagePtr Button::imageForState(ControlState state) const {
    const ImagePtr* image = valueFor(images_, state);
    return image ? *image : nullptr;
}

void Button::setBackgroundImage(ImagePtr image, ControlState state) {
    if (image) {
        backgroundImages_[key(state)] = std::move(image);
    } else {
        backgroundImages_.erase(key(state));
    }
    // The background takes no part in sizing or placing the subviews, so a redraw is enough.
    setNeedsDisplay();
}

ImagePtr Button::backgroundImageForState(ControlState state) const {
    const ImagePtr* image = valueFor(backgroundImages_, state);
    return image ? *image : nullptr;
}

void Button::setTintColor(const Color& color) {
    if (color == tintColor_) {
        return;
    }
    tintColor_ = color;
    updateContent();
}

void Button::setContentEdgeInsets(const EdgeInsets& insets) {
    contentInsets_ = insets;
    setNeedsLayout();
}

void Button::setTitleEdgeInsets(const EdgeInsets& insets) {
    titleInsets_ = insets;
    setNeedsLayout();
}

void Button::setImageEdgeInsets(const EdgeInsets& insets) {
    imageInsets_ = insets;
    setNeedsLayout();
}

void Button::setHitAreaRule(HitAreaRule hitAreaRule) {
    rule() = std::move(hitAreaRule);
}

const Button::HitAreaRule& Button::hitAreaRule() {
    return rule();
}

bool Button::pointInside(Point point, const Event* event) const {
    // An installed rule replaces the bounds test altogether. It must not call pointInside() on the
    // same button, since that would lead straight back to the rule.
    if (const HitAreaRule& installed = rule()) {
        return installed(*this, point);
    }
    return Control::pointInside(point, event);
}

void Button::stateDidChange() {
    updateContent();
}

void Button::updateContent() {
    const ControlState current = state();
    const std::optional<std::string> title = titleForState(current);
    titleLabel_->setText(title.value_or(""));
    titleLabel_->setTextColor(titleColorForState(current));
    // The hidden flags also steer measuring: sizeThatFits() and layoutSubviews() count a hidden
    // title or image as having no size.
    titleLabel_->setHidden(!title || title->empty());
    const ImagePtr image = imageForState(current);
    imageView_->setImage(image);
    imageView_->setHidden(!image);
    // The background may differ between states too, so a redraw is asked for along with the
    // layout.
    setNeedsDisplay();
    setNeedsLayout();
}

Size Button::titleSize(double maxWidth) const {
    if (titleLabel_->isHidden()) {
        return {};
    }
    Size size = titleLabel_->sizeThatFits({std::max(maxWidth, 0.0), 0});
    // An image wider than the content leaves negative room: content 80 and image 100 give −20,
    // which counts as 0. The cap holds whatever width the label answers.
    size.width = std::min(size.width, std::max(maxWidth, 0.0));
    return size;
}

// Ignores the size offered and gives the natural one. Image 20 × 20, title 60 × 18 and content
// insets of 10 left and right, 5 top and bottom, give 100 × 30. Title and image insets are left
// out, as they move the parts without adding room.
Size Button::sizeThatFits(Size) const {
    const ImagePtr image = imageView_->isHidden() ? nullptr : imageView_->image();
    const Size imageSize = image ? image->size() : Size{};
    const Size title = titleLabel_->isHidden() ? Size{} : titleLabel_->sizeThatFits({0, 0});
    return {imageSize.width + title.width + contentInsets_.horizontal(),
            std::max(imageSize.height, title.height) + contentInsets_.vertical()};
}

void Button::layoutSubviews() {
    const Rect content = bounds().inset(contentInsets_);
    const ImagePtr image = imageView_->isHidden() ? nullptr : imageView_->image();
    const Size imageSize = image ? image->size() : Size{};
    const bool fill = contentHorizontalAlignment() == ControlContentHorizontalAlignment::Fill;
    Size title = titleSize(content.size.width - imageSize.width);
    // Fill stretches the title over the width the image leaves, so the text's own alignment
    // decides where it sits there.
    if (fill) {
        title.width = std::max(content.size.width - imageSize.width, 0.0);
    }
    const double total = imageSize.width + title.width;

    // These starting values serve the default case: the group begins at the left edge, and both
    // parts move by their left insets.
    double x = content.origin.x;
    double dxImage = imageInsets_.left;
    double dxTitle = titleInsets_.left;
    switch (contentHorizontalAlignment()) {
        case ControlContentHorizontalAlignment::Center:
            // With content 200 wide, an image of 20 and a title of 80, the group starts at 50 and
            // the title at 70. A left title inset of 10 with none on the right moves the title to
            // 75 and leaves the image alone.
            x = content.origin.x + (content.size.width - total) / 2;
            dxImage = (imageInsets_.left - imageInsets_.right) / 2;
            dxTitle = (titleInsets_.left - titleInsets_.right) / 2;
            break;
        case ControlContentHorizontalAlignment::Right:
            x = content.origin.x + content.size.width - total;
            // A right inset pushes away from the right edge, hence the minus sign.
            dxImage = -imageInsets_.right;
            dxTitle = -titleInsets_.right;
            break;
        default: break;
    }

    auto placeY = [&](double height, const EdgeInsets& insets) {
        switch (contentVerticalAlignment()) {
            case ControlContentVerticalAlignment::Top: return content.origin.y + insets.top;
            case ControlContentVerticalAlignment::Bottom:
                return content.origin.y + content.size.height - height - insets.bottom;
            case ControlContentVerticalAlignment::Fill: return content.origin.y + insets.top;
            default: return content.origin.y + (content.size.height - height) / 2 + (insets.top - insets.bottom) / 2;
        }
    };
    // Under Fill the vertical insets shrink the part instead of just shifting it: content 40 high
    // with insets 4 and 6 gives a height of 30, starting 4 below the top.
    const bool fillHeight = contentVerticalAlignment() == ControlContentVerticalAlignment::Fill;
    const double imageHeight = fillHeight ? content.size.height - imageInsets_.vertical() : imageSize.height;
    const double titleHeight = fillHeight ? content.size.height - titleInsets_.vertical() : title.height;

    imageView_->setFrame({x + dxImage, placeY(imageHeight, imageInsets_), imageSize.width, imageHeight});
    titleLabel_->setFrame({x + imageSize.width + dxTitle, placeY(titleHeight, titleInsets_), title.width, titleHeight});
}

int Button::drawingPaints(const Layer& layer) const {
    // Compares the exact dynamic type, so even a subclass that leaves draw() alone gets the
    // general answer of View.
    if (typeid(*this) != typeid(Button)) {
        return View::drawingPaints(layer);  // a subclass may draw more
    }
    return currentBackgroundImage() ? 1 : 0;
}

void Button::draw(GraphicsContext& context, const Rect&) {
    if (const ImagePtr background = currentBackgroundImage()) {
        context.drawImage(*background, bounds());
    }
}

}  // namespace kit
