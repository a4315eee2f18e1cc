#pragma once

#include "app/login/ZVInputViewDelegate.h"
#include "platform/core/Subscription.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace kit {
class Button;
class ImageView;
class ShapeLayer;
class TextField;
}  // namespace kit

// The animated input field of the sign-in card: a pill with a circular icon at its left end, one
// text field and a next button at its right end. It first takes the account name; a completed
// non-empty name slides the name icon out to the right, clears the text and turns the same text
// field into a secure password entry. beganEdit brings the name step back (the icons slide in
// from the left with a small spring), shake plays the refusal shake. The field keeps no account
// data of its own: it tells its delegate when a step ends. Main thread only.
//
// Below, H is the field's height and W its current width.
class ZVInputView : public kit::View, public kit::TextFieldDelegate {
public:
    enum EditState : unsigned { kNameState = 0, kPasswordState = 1 };

    static constexpr double kMaxWidth = 325;
    static constexpr const char* kBorderColor = "#44C0FE";
    static constexpr const char* kNamePlaceholder = "输入帐号";
    static constexpr const char* kPasswordPlaceholder = "输入密码";
    // The next button's tag, by which automation scripts find it ("tap tag=1071").
    static constexpr long kNextButtonTag = 1071;

    // The field with its pill look, circles, next button and text field, in the name step.
    static std::shared_ptr<ZVInputView> initWithFrame(const kit::Rect& frame);

    explicit ZVInputView(const kit::Rect& frame);
    ~ZVInputView() override;

    // Ends the current step: tells the delegate; in the name step a non-empty text then switches
    // to the password step (0.7 s, ease-in).
    void userNameClick();
    // Returns to the name step (0.3 s, ease-in-out, then a spring of the icons).
    void beganEdit();
    // The refusal shake; a second one while one runs restarts the field's own movement.
    void shake();

    unsigned editState() const { return editState_; }
    // A different value is stored and the placeholder and secure entry follow it.
    void setEditState(unsigned state);

    std::shared_ptr<ZVInputViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ZVInputViewDelegate> delegate) { delegate_ = std::move(delegate); }

    double originalWidth() const { return originalWidth_; }
    double maxWidth() const { return maxWidth_; }
    void setMaxWidth(double width) { maxWidth_ = width; }

    const std::shared_ptr<kit::TextField>& textField() const { return textField_; }
    const std::shared_ptr<kit::Button>& nextButton() const { return nextButton_; }
    const std::shared_ptr<kit::ImageView>& nextImageView() const { return nextImageView_; }
    const std::shared_ptr<kit::ImageView>& nameIV() const { return nameIV_; }
    const std::shared_ptr<kit::ImageView>& nameSubIV() const { return nameSubIV_; }
    const std::shared_ptr<kit::ImageView>& passwordIV() const { return passwordIV_; }
    const std::shared_ptr<kit::ImageView>& passwordSubIV() const { return passwordSubIV_; }
    const std::shared_ptr<kit::ShapeLayer>& shapeLayer() const { return shapeLayer_; }
    const std::vector<std::shared_ptr<kit::ImageView>>& IVArray() const { return IVArray_; }

    // The width of the text in the text field's font as the growth rule measures it (plus 15).
    double widthOfText(const std::string& text) const;

    // The return key: the key the next step will show, then the next button's action.
    bool textFieldShouldReturn(kit::TextField& textField) override;

private:
    void configSelf();
    void setupSubViews();
    void setupImageView();
    void setupNextButton();
    void setupTitleLabelAndTextField();
    void setTextFieldPlaceHoder();
    void addTextObserver();

    void touchDownAction(kit::Button& sender);
    void touchUpOutSide(kit::Button& sender);
    void nextAction(kit::Button& sender);

    void updateImageViewState();
    void animateSubView();
    // The growth with the text, on every change of the text.
    void calculateAndChange();
    void changeFrame();

    double height() const;
    std::weak_ptr<ZVInputView> weakSelf();

    double originalWidth_ = 0;
    std::shared_ptr<kit::ImageView> nextImageView_;
    std::shared_ptr<kit::ImageView> nameSubIV_;
    std::shared_ptr<kit::ImageView> passwordSubIV_;
    unsigned editState_ = kNameState;
    std::shared_ptr<kit::TextField> textField_;
    std::weak_ptr<ZVInputViewDelegate> delegate_;
    double maxWidth_ = kMaxWidth;
    std::shared_ptr<kit::ImageView> nameIV_;
    std::shared_ptr<kit::ImageView> passwordIV_;
    std::shared_ptr<kit::ShapeLayer> shapeLayer_;
    std::shared_ptr<kit::Button> nextButton_;
    std::vector<std::shared_ptr<kit::ImageView>> IVArray_;
    kit::Subscription textObserver_;
};
