#pragma once

#include "services/ZVDocumentFormView.h"

#include <memory>
#include <string>

class ZVOtherCheckViewDelegate;

// The other-documents page "其他证件": a photo of the document, the date until which it is valid
// (from a date picker that offers nothing before the page was made) and the merchant's account
// name. Hands photo taking and the upload to its delegate. Made with make(); main thread only.
class ZVOtherCheckView : public ZVDocumentFormView {
public:
    static constexpr const char* kHintText = "请您选择其他证件认证";
    static constexpr const char* kPlaceholderImageName = "Arbitration-defult";
    static constexpr long kTakePhotoTag = 4103;  // for scripts

    static std::shared_ptr<ZVOtherCheckView> make(const kit::Rect& frame);
    explicit ZVOtherCheckView(const kit::Rect& frame);

    void setDelegate(std::weak_ptr<ZVOtherCheckViewDelegate> delegate) { delegate_ = std::move(delegate); }

    void dateChanged() override;

    bool textFieldShouldBeginEditing(kit::TextField& textField) override;
    void textFieldDidBeginEditing(kit::TextField& textField) override;
    void uploadMessage() override;

protected:
    void requestPhoto() override;

private:
    void build();

    std::weak_ptr<ZVOtherCheckViewDelegate> delegate_;
};
