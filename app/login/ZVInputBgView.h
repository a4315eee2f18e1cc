#pragma once

#include "app/login/ZVInputBgViewDelegate.h"
#include "app/login/ZVInputViewDelegate.h"
#include "foundation/ui/ZVBaseView.h"
#include "platform/core/Json.h"
#include "platform/core/Subscription.h"

#include <memory>
#include <string>

namespace kit {
class Button;
class ImageView;
class Label;
}  // namespace kit

class ZVInputView;

// The card in the middle of the sign-in screen: a circular logo on a head image and, below it, the
// one animated input field (ZVInputView) that takes the account name and then, in place, the
// password. A completed name rises as a label under the logo with a back button beside it, and
// the logo shows that account's picture when a sign-in left one (LoginDefaults). The card opens
// at the password step for the last signed-in account, lifts itself above the keyboard where the
// keyboard would cover it, and hands name and password to its delegate. Main thread only.
class ZVInputBgView : public ZVBaseView, public ZVInputViewDelegate {
public:
    // The back button's tag, by which automation scripts find it ("tap tag=1072").
    static constexpr long kBackButtonTag = 1072;
    static constexpr const char* kNameColor = "#44C0FE";

    // The card with its content, observing the keyboard; oldY is its centre y as made.
    static std::shared_ptr<ZVInputBgView> initWithFrame(const kit::Rect& frame);

    explicit ZVInputBgView(const kit::Rect& frame);
    ~ZVInputBgView() override;

    std::shared_ptr<ZVInputBgViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ZVInputBgViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // The field's refusal shake; the sign-in screen calls it when a sign-in fails.
    void shakeInputView();

    const std::shared_ptr<kit::ImageView>& logoIV() const { return logoIV_; }
    const std::shared_ptr<kit::ImageView>& headBackgroundIV() const { return headBackgroundIV_; }
    const std::shared_ptr<ZVInputView>& nameEditView() const { return nameEditView_; }
    // Made on first use.
    const std::shared_ptr<kit::Label>& nameLabel();
    const std::shared_ptr<kit::Button>& backButton();
    const std::string& username() const { return username_; }
    double oldY() const { return oldY_; }

    // ZVInputViewDelegate.
    void inputViewNameDidEndEditing(ZVInputView& view, const std::string& text) override;
    void inputViewPasswordDidEndEditing(ZVInputView& view, const std::string& text) override;

    // Back to the name step: the label sinks into the field, which takes its text again.
    void backButtonClick(kit::Button& sender);

    // A touch that begins on the card ends editing in it.
    void touchesBegan(const kit::TouchSet& touches, const kit::Event& event) override;

private:
    void setDefault();
    void addObservers();
    void updateNameLabelWithText(const std::string& text);
    void keyboardWillShow(const kit::Json& userInfo);
    void keyboardWillHide(const kit::Json& userInfo);
    void moveCenterY(double y, double duration);
    std::weak_ptr<ZVInputBgView> weakSelf();

    std::shared_ptr<kit::ImageView> logoIV_;
    std::shared_ptr<kit::ImageView> headBackgroundIV_;
    std::shared_ptr<ZVInputView> nameEditView_;
    std::shared_ptr<kit::Label> nameLabel_;
    std::shared_ptr<kit::Button> backButton_;
    std::string username_;
    std::string password_;
    double oldY_ = 0;
    std::weak_ptr<ZVInputBgViewDelegate> delegate_;
    kit::Subscription keyboardShowObserver_;
    kit::Subscription keyboardHideObserver_;
};
