#pragma once

#include "platform/core/Json.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/View.h"
#include "foundation/network/ZVFailure.h"

#include <memory>
#include <string>
#include <variant>

namespace kit {
class Button;
class ImageView;
class Label;
class ScrollView;
class TextField;
}  // namespace kit

class ZVCreditViewDelegate;
class ZVSingleInputView;

// The quick credit certification page "人脸验证": on its first page the merchant's account name,
// whose registered identity the screen looks up; on its second the name and ID number, shown
// masked when the lookup found them (the full values are kept for the hand-over), or typed by
// the person. Only its buttons turn its pages. Made with make(); main thread only.
class ZVCreditView : public kit::View, public kit::TextFieldDelegate {
public:
    // What the screen hands back after the identity lookup.
    using LookupOutcome = std::variant<kit::Json, ZVFailure>;

    static constexpr const char* kEmptyAccountText = "账户名不能为空";
    static constexpr const char* kIncompleteText = "请完善您的资料后提交";
    static constexpr const char* kNetworkFailureText = "网络请求失败";
    static constexpr const char* kInputHint = "请输入您的真实资料用于认证";
    static constexpr const char* kCheckHint = "请核对以下信息是否正确";
    static constexpr long kAccountTag = 10;
    static constexpr long kNameTag = 11;
    static constexpr long kIdTag = 12;

    static std::shared_ptr<ZVCreditView> make(const kit::Rect& frame);
    explicit ZVCreditView(const kit::Rect& frame);

    // The name with its first character as "*".
    static std::string maskedName(const std::string& name);
    // The number with the eleven characters from the fourth on as "*"; a number too short for
    // that is masked whole.
    static std::string maskedIdCard(const std::string& number);

    void setDelegate(std::weak_ptr<ZVCreditViewDelegate> delegate) { delegate_ = std::move(delegate); }
    bool getMesResult() const { return getMesResult_; }
    bool onSecondPage() const;
    const std::shared_ptr<ZVSingleInputView>& countInputView() const { return countInputView_; }
    const std::shared_ptr<ZVSingleInputView>& nameInputView() const { return nameInputView_; }
    const std::shared_ptr<ZVSingleInputView>& idPutView() const { return idPutView_; }
    const std::shared_ptr<kit::Button>& nextButton() const { return nextButton_; }
    const std::shared_ptr<kit::Button>& lastButton() const { return lastButton_; }
    const std::shared_ptr<kit::Button>& uploadButton() const { return uploadButton_; }
    const std::shared_ptr<kit::Label>& secondPageDisL() const { return secondPageDisL_; }
    const std::shared_ptr<kit::ScrollView>& contentView() const { return contentView_; }

    void getIdMessageFinish(const LookupOutcome& outcome);
    void creditFinish();
    void nextPage();
    void lastPage();
    void uploadMess();
    void textFieldDidChanged();

    void textFieldDidBeginEditing(kit::TextField& textField) override;
    void textFieldDidEndEditing(kit::TextField& textField) override;
    bool textFieldShouldReturn(kit::TextField& textField) override;

private:
    void build();
    void showPage(bool second);
    void setHint(const std::string& text);
    void setUploadEnabled(bool enabled);
    void showMessage(const std::string& text);
    void moveCenterY(double y);

    std::weak_ptr<ZVCreditViewDelegate> delegate_;
    double originalY_ = 0;
    double height_ = 0;
    bool getMesResult_ = false;
    std::string nameText_;
    std::string idCardText_;
    std::shared_ptr<kit::ScrollView> contentView_;
    std::shared_ptr<ZVSingleInputView> countInputView_;
    std::shared_ptr<ZVSingleInputView> nameInputView_;
    std::shared_ptr<ZVSingleInputView> idPutView_;
    std::shared_ptr<kit::Button> nextButton_;
    std::shared_ptr<kit::Button> lastButton_;
    std::shared_ptr<kit::Button> uploadButton_;
    std::shared_ptr<kit::Label> secondPageDisL_;
};
