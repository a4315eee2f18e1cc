#pragma once

#include "services/ZVCheckFormView.h"

#include <memory>
#include <string>
#include <vector>

namespace kit {
class ImageView;
}  // namespace kit

class ZVIdentityViewDelegate;

// The ID-card page "身份验证": a photo of the card's front and one of the card held in the hand,
// the name, the ID number (checked for its form before it goes out) and the merchant's account
// name. Hands photo taking and the upload to its delegate. Made with make(); main thread only.
class ZVIdentityCardView : public ZVCheckFormView {
public:
    static constexpr const char* kBadNumberText = "请校对您得身份证信息";
    static constexpr const char* kHintText = "请上传本人证件照";
    static constexpr const char* kFrontImageName = "Arbitration-identity";
    static constexpr const char* kHandImageName = "Arbitration-takeIdentity";
    static constexpr long kFrontIndex = 1;
    static constexpr long kHandIndex = 2;
    static constexpr std::size_t kNumberIndex = 1;

    static std::shared_ptr<ZVIdentityCardView> make(const kit::Rect& frame);
    explicit ZVIdentityCardView(const kit::Rect& frame);

    // 15 or 18 characters, all digits but the last, which may also be "x" or "X".
    static bool validateIdentityCard(const std::string& text);

    void setDelegate(std::weak_ptr<ZVIdentityViewDelegate> delegate) { delegate_ = std::move(delegate); }
    bool hasSelectImg() const { return hasSelectImg_; }
    bool hasSelectTakeImg() const { return hasSelectTakeImg_; }
    const std::shared_ptr<kit::ImageView>& contentImg() const { return contentImg_; }
    const std::shared_ptr<kit::ImageView>& contentTakeIDImg() const { return contentTakeIDImg_; }

    void reSetImage(const kit::ImagePtr& image, long index);

    void textFieldDidBeginEditing(kit::TextField& textField) override;
    void uploadMessage() override;
    void getPicture(long tag) override;

protected:
    std::shared_ptr<kit::TableViewCell> photoRow() override;
    double photoRowHeight() const override;

private:
    void build();

    std::weak_ptr<ZVIdentityViewDelegate> delegate_;
    bool hasSelectImg_ = false;
    bool hasSelectTakeImg_ = false;
    kit::Size frontSize_{260, 165};
    kit::Size handSize_{260, 165};
    std::shared_ptr<kit::ImageView> contentImg_;
    std::shared_ptr<kit::ImageView> contentTakeIDImg_;
};
