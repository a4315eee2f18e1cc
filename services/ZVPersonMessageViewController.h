#pragma once

#include "foundation/ui/ZVBaseViewController.h"

#include <memory>
#include <string>

namespace kit {
class ImageView;
class Label;
class ScrollView;
}  // namespace kit

// The salesperson's own business card, "我的名片": the round picture, the account name, the
// department, "NO.<userId>", the contact number grouped in fours and the QR picture, all from
// the signed-in user and the card items the editor keeps on the device (ZVCardStore). Built once
// when the view loads; nothing is fetched but the picture. Presented from the plus menu it draws
// its own bar; pushed from the side menu it sits under the navigation bar. Main thread only.
class ZVPersonMessageViewController : public ZVBaseViewController {
public:
    static constexpr const char* kClassName = "ZVPersonMessageViewController";
    static constexpr const char* kPageName = "page_view_eCard_ecard";
    static constexpr const char* kPlaceholderImageName = "login_logo_Zova";

    std::string className() const override { return kClassName; }

    bool shouldChange() const;

    // The number grouped in fours from its end, the separator between the groups; blanks and
    // line breaks around the number are trimmed first, every other character counts.
    static std::string number(const std::string& number, const std::string& formatter);
    // The number the card shows: the stored card number when there is one, else the user's.
    std::string cardNumber();
    // The height of a line of the card's labels in the system font of that size, in whole points.
    static double lineHeight(double fontSize);

    const std::shared_ptr<kit::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<kit::ImageView>& pictureView() const { return pictureView_; }
    const std::shared_ptr<kit::Label>& numberLabel() const { return numberLabel_; }
    const std::shared_ptr<kit::Label>& qrTitleLabel() const { return qrTitleLabel_; }
    const std::shared_ptr<kit::ImageView>& qrImageView() const { return qrImageView_; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void createSubViews();
    // Which edge of its place a label taller than the place keeps.
    enum class Anchor { Top, Centre };

    std::shared_ptr<kit::Label> labelWithText(const std::string& text, double fontSize);
    // A label of the scroll view's width in the place from `top` of `height`, grown to its font's
    // line height where that is more.
    std::shared_ptr<kit::Label> placeLabel(const std::string& text, double fontSize, double top, double height,
                                           Anchor anchor);

    std::shared_ptr<kit::ScrollView> scrollView_;
    std::shared_ptr<kit::ImageView> pictureView_;
    std::shared_ptr<kit::Label> numberLabel_;
    std::shared_ptr<kit::Label> qrTitleLabel_;
    std::shared_ptr<kit::ImageView> qrImageView_;
};
