#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/EdgeInsets.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Control.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace kit {

class ImageView;
class Label;

enum class ButtonType { Custom = 0, System = 1 };

// A push button: a title and an image side by side over a background image, each set per control
// state. A value set for a state (Highlighted, Selected, Selected | Highlighted, Disabled) shows in
// exactly that state; a state without its own value shows the Normal one.
//
// Layout follows the platform: the image and the title (one line by default) stand side by side
// within the bounds less the content insets, placed as a group by the content alignment; the
// image and title insets then shift each of them (centred: by (left − right) / 2 horizontally and
// (top − bottom) / 2 vertically; aligned to an edge: by the inset on that edge).
//
// System buttons take their title colour from the tint (systemBlue), fade it while highlighted and
// grey it while disabled, unless a colour is set for those states; custom buttons show exactly the
// colours set (white by default).
//
// Hit-testing asks the hit-area rule when one is installed: a process-wide hook that a client
// installs at start to change where every button takes touches (for example a minimum area).
class Button : public Control {
public:
    using HitAreaRule = std::function<bool(const Button& button, Point point)>;

    explicit Button(ButtonType type = ButtonType::Custom);
    Button(ButtonType type, const Rect& frame);
    static std::shared_ptr<Button> buttonWithType(ButtonType type);

    ButtonType buttonType() const { return type_; }

    void setTitle(std::optional<std::string> title, ControlState state);
    std::optional<std::string> titleForState(ControlState state) const;
    void setTitleColor(std::optional<Color> color, ControlState state);
    Color titleColorForState(ControlState state) const;
    void setImage(ImagePtr image, ControlState state);
    ImagePtr imageForState(ControlState state) const;
    void setBackgroundImage(ImagePtr image, ControlState state);
    ImagePtr backgroundImageForState(ControlState state) const;

    // What shows in the current state.
    std::optional<std::string> currentTitle() const { return titleForState(state()); }
    Color currentTitleColor() const { return titleColorForState(state()); }
    ImagePtr currentImage() const { return imageForState(state()); }
    ImagePtr currentBackgroundImage() const { return backgroundImageForState(state()); }

    const Color& tintColor() const { return tintColor_; }
    void setTintColor(const Color& color);

    // The title's label (font, line count, alignment) and the image's view; the button sets their
    // text, colour and image.
    Label& titleLabel() const { return *titleLabel_; }
    ImageView& imageView() const { return *imageView_; }

    const EdgeInsets& contentEdgeInsets() const { return contentInsets_; }
    void setContentEdgeInsets(const EdgeInsets& insets);
    const EdgeInsets& titleEdgeInsets() const { return titleInsets_; }
    void setTitleEdgeInsets(const EdgeInsets& insets);
    const EdgeInsets& imageEdgeInsets() const { return imageInsets_; }
    void setImageEdgeInsets(const EdgeInsets& insets);

    // Installs the rule for every button (an empty one restores the bounds test).
    static void setHitAreaRule(HitAreaRule rule);
    static const HitAreaRule& hitAreaRule();

    bool pointInside(Point point, const Event* event) const override;
    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    void draw(GraphicsContext& context, const Rect& rect) override;
    // Its background image, if it has one for the state: one paint or none (title and image are
    // subviews).
    int drawingPaints(const Layer& layer) const override;

protected:
    void stateDidChange() override;

private:
    template <class T>
    static const T* valueFor(const std::map<unsigned, T>& values, ControlState state);

    void updateContent();
    Size titleSize(double maxWidth) const;

    ButtonType type_;
    std::map<unsigned, std::string> titles_;
    std::map<unsigned, Color> titleColors_;
    std::map<unsigned, ImagePtr> images_;
    std::map<unsigned, ImagePtr> backgroundImages_;
    Color tintColor_ = Color::systemBlue();
    EdgeInsets contentInsets_;
    EdgeInsets titleInsets_;
    EdgeInsets imageInsets_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
};

}  // namespace kit
