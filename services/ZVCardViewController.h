#pragma once

#include "foundation/ui/ZVBaseViewController.h"
#include "platform/core/Json.h"
#include "platform/core/Subscription.h"
#include "platform/graphics/Image.h"
#include "platform/media/ImagePickerControllerDelegate.h"
#include "platform/ui/ActionSheetDelegate.h"
#include "platform/ui/TextFieldDelegate.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {
class ActionSheet;
class Button;
class ImageView;
class TextField;
}  // namespace kit

// The business card editor, "编辑资料": the name and department read-only, the contact number
// (at most 20 characters) and the QR picture, chosen through the image picker with its square
// crop step. "完成" in the navigation bar stores the number under "<account name>-phoneNuber" and
// writes a pending picture as the account's QR file (ZVCardStore); it is enabled by any change
// and disabled again by a successful save. Opening the editor with no number stored stores the
// user's own number at once. The keyboard lifts the screen so that the field being edited stays
// 90 points above it. Always pushed on a navigation controller. Main thread only.
class ZVCardViewController : public ZVBaseViewController,
                             public kit::TextFieldDelegate,
                             public kit::ActionSheetDelegate,
                             public kit::ImagePickerControllerDelegate {
public:
    static constexpr const char* kClassName = "ZVCardViewController";
    static constexpr const char* kPageName = "page_view_editeInfo";
    static constexpr const char* kTitle = "编辑资料";
    static constexpr const char* kDoneTitle = "完成";
    static constexpr const char* kIconImageName = "card_qrcode";
    static constexpr const char* kSavedText = "保存成功";
    static constexpr const char* kPictureFailedText = "图片保存失败";
    static constexpr std::size_t kMaxNumberLength = 20;
    static constexpr long kNumberFieldTag = 102;
    static constexpr long kQrFieldTag = 103;
    static constexpr double kKeyboardGap = 90;

    std::string className() const override { return kClassName; }

    // The first `limit` characters of the text (UTF-16 units, never half a character).
    static std::string limitedNumber(const std::string& text, std::size_t limit);

    const std::optional<std::string>& phoneNumber() const { return phoneNumber_; }
    const kit::ImagePtr& qrcodeImg() const { return qrcodeImg_; }
    bool canTakePhoto() const { return canTakePhoto_; }
    const std::shared_ptr<kit::Button>& rightBtn() const { return rightBtn_; }
    const std::shared_ptr<kit::Button>& placeholdBtn() const { return placeholdBtn_; }
    const std::vector<std::shared_ptr<kit::View>>& cells() const { return cells_; }
    kit::TextField* numberField() const;
    kit::TextField* qrField() const;
    double oldY() const { return oldY_; }

    void finishBtnEnable(bool enable);
    void chooseImg();
    void finishBtnDidClick();
    bool saveData();
    bool saveQrcodeImg();
    // The field's text changed (the fields' editing-changed action).
    void textFieldDidChange(kit::TextField& textField);

    bool textFieldShouldBeginEditing(kit::TextField& textField) override;
    void textFieldDidBeginEditing(kit::TextField& textField) override;
    bool textFieldShouldReturn(kit::TextField& textField) override;
    void textFieldDidEndEditing(kit::TextField& textField) override;
    void actionSheetClickedButtonAtIndex(kit::ActionSheet& actionSheet, long buttonIndex) override;
    void imagePickerControllerDidFinishPickingMediaWithInfo(kit::ImagePickerController& picker,
                                                            const kit::ImagePickerMediaInfo& info) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void setDefault();
    void addObserver();
    void custumNavigationBar();
    void createSubViews();
    std::shared_ptr<kit::View> cellWithSize(kit::Size size, const std::string& title,
                                            const std::optional<std::string>& content,
                                            const std::optional<std::string>& placeHolder,
                                            const std::optional<std::string>& contentImg, bool bottomLine, long row);
    void presentPicker(bool camera);
    void keyboardWasShown(const kit::Json& userInfo);
    void keyboardWillBeHidden(const kit::Json& userInfo);
    kit::Responder* getFirstResponder() const;
    std::string username();
    std::shared_ptr<ZVCardViewController> self();

    std::optional<std::string> phoneNumber_;
    std::vector<std::shared_ptr<kit::View>> cells_;
    std::shared_ptr<kit::Button> rightBtn_;
    std::shared_ptr<kit::Button> placeholdBtn_;
    std::shared_ptr<kit::ImageView> pictureView_;
    double oldY_ = 0;
    kit::ImagePtr qrcodeImg_;
    bool canTakePhoto_ = true;
    kit::Subscription keyboardShowObserver_;
    kit::Subscription keyboardHideObserver_;
};
