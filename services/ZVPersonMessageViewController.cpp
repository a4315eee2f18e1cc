/*
 * Lays out a business card as one column in a scroll view, from the signed-in user and the items
 * in ZVCardStore. viewDidLoad first settles which bar is shown, then createSubViews places each
 * element from the frame of one above it, so a change to one height or gap moves what follows.
 * Label heights come from measured font lines, and the contact number is grouped in fours before
 * display. Parts without data are either left blank or not created, so the number label and the QR
 * picture can stay null.
 */
#include "services/ZVPersonMessageViewController.h"

#include "foundation/analytics/ZVAnalytics.h"
#include "platform/core/Text.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextMeasurer.h"
#include "platform/layers/Layer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "services/ZVCardStore.h"
#include "services/ZVServicesShell.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Splits a UTF-8 text into its characters (code points, as byte strings).
std::vector<std::string> personMessageCharacters(const std::string& text) {
    std::vector<std::string> characters;
    for (std::size_t i = 0; i < text.size();) {
        // The lead byte tells how many bytes the character has: "中" starts with 0xE4, so three
        // bytes are taken together. A stray continuation byte (0x80 to 0xBF) counts as a character
        // of its own, so the loop moves on even in malformed text.
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        if (lead >= 0xF0) {
            length = 4;
        } else if (lead >= 0xE0) {
            length = 3;
        } else if (lead >= 0xC0) {
            length = 2;
        }
        // A sequence cut off at the end of the text yields just the bytes that are left.
        length = std::min(length, text.size() - i);
        characters.push_back(text.substr(i, length));
        i += length;
    }
    return characters;
}

}  // namespace

bool ZVPersonMessageViewController::shouldChange() const { return ZVServicesShell::layoutShouldChange(); }

std::string ZVPersonMessageViewController::number(const std::string& number, const std::string& formatter) {
    const auto characters = personMessageCharacters(kit::trimWhitespaceAndNewlines(number));
    std::string result;
    std::size_t taken = 0;
    // Walks from the last character to the first, so that the incomplete group ends up in front:
    // "13812345678" with "-" grows from "-5678" over "-1234-5678" to "138-1234-5678". Whole
    // characters are inserted, which keeps multi-byte ones intact.
    for (auto it = characters.rbegin(); it != characters.rend(); ++it) {
        result.insert(0, *it);
        ++taken;
        if (taken % 4 == 0) result.insert(0, formatter);
    }
    // A count divisible by four leaves a separator in front of the first group, as in "-1234-5678"
    // for eight digits; it is removed here.
    if (!formatter.empty() && kit::hasPrefix(result, formatter)) result.erase(0, formatter.size());
    return result;
}

std::string ZVPersonMessageViewController::cardNumber() {
    const auto user = param()->user();
    if (!user) return {};
    // The test is for a stored value, not for its content: a stored empty text would win over the
    // user's contact number, and the card would then have no number label.
    if (const auto stored = ZVCardStore::storedNumber(user->username)) return *stored;
    return user->contactNum;
}

void ZVPersonMessageViewController::viewDidLoad() {
    ZVBaseViewController::viewDidLoad();
    // When the page draws its own bar, the navigation controller's bar is hidden, or the page
    // would show two.
    if (!shouldChange()) {
        createNavigationView();
        if (const auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
    }
    view()->setBackgroundColor(kit::Color::white());
    createSubViews();
}

void ZVPersonMessageViewController::viewWillAppear(bool animated) {
    ZVBaseViewController::viewWillAppear(animated);
    // Paired with endPage in viewWillDisappear; both must use the same page name.
    ZVAnalytics::beginPage(kPageName);
    ZVServicesShell::reportCurrentPage(std::string(kPageName));
}

void ZVPersonMessageViewController::viewWillDisappear(bool animated) {
    ZVBaseViewController::viewWillDisappear(animated);
    ZVAnalytics::endPage(kPageName);
}

std::shared_ptr<kit::Label> ZVPersonMessageViewController::labelWithText(const std::string& text, double fontSize) {
    auto label = std::make_shared<kit::Label>();
    label->setText(text);
    label->setFont(kit::Font::systemFont(fontSize));
    label->setTextColor(kit::Color::black());
    label->setTextAlignment(kit::TextAlignment::Center);
    scrollView_->addSubview(label);
    return label;
}

double ZVPersonMessageViewController::lineHeight(double fontSize) {
    // Latin with ascenders and descenders and a CJK character: the fonts a card text may fall to.
    return std::ceil(kit::TextMeasurer::lineSize("Ag_中", kit::Font::systemFont(fontSize)).height);
}

std::shared_ptr<kit::Label> ZVPersonMessageViewController::placeLabel(const std::string& text, double fontSize,
                                                                       double top, double height, Anchor anchor) {
    auto label = labelWithText(text, fontSize);
    // The place only grows, never shrinks. For a place 4 high and a line of 15, Anchor::Top keeps
    // y at top, while Anchor::Centre gives top - 5.5, so the extra height spreads evenly above and
    // below.
    const double line = std::max(lineHeight(fontSize), height);
    const double y = anchor == Anchor::Top ? top : top + (height - line) / 2;
    label->setFrame({0, y, scrollView_->bounds().size.width, line});
    return label;
}

void ZVPersonMessageViewController::createSubViews() {
    // The scroll view doubles as the mark that the card is built; a second call would otherwise
    // stack another set of views on it.
    if (scrollView_) return;
    const kit::Size screen = kit::Screen::mainScreen().bounds().size;
    // Vertical distances are given for a screen 667 points high and scaled by this factor.
    const double hs = screen.height / 667;
    const kit::Rect bounds = view()->bounds();
    const double top = shouldChange() ? 0 : ZVBaseViewController::kBarHeight;

    scrollView_ = std::make_shared<kit::ScrollView>(
        kit::Rect{0, top, bounds.size.width, bounds.size.height - ZVBaseViewController::kBarHeight});
    scrollView_->setContentSize(scrollView_->bounds().size);
    view()->addSubview(scrollView_);

    const auto user = param()->user();
    const double side = 0.48 * screen.width;
    pictureView_ = std::make_shared<kit::ImageView>(kit::Rect{(bounds.size.width - side) / 2, 21 * hs, side, side});
    // Half the side as radius turns the square into a circle; clipping makes the picture follow
    // it.
    pictureView_->layer().setCornerRadius(side / 2);
    pictureView_->setClipsToBounds(true);
    const auto placeholder = kit::Image::named(kPlaceholderImageName);
    if (user && !user->userPic.empty()) {
        pictureView_->setImageWithURL(user->userPic, placeholder);
    } else {
        pictureView_->setImage(placeholder);
    }
    scrollView_->addSubview(pictureView_);

    // Each label is as high as its font's line, so no letter is cut; the gaps between the elements
    // stay. The dot and the number, which sit in the gap under the element above them, keep their
    // centres, so that neither reaches the element below.
    auto bottom = [](const std::shared_ptr<kit::View>& view) { return view->frame().origin.y + view->frame().size.height; };
    // Without a user the labels are still placed, with empty texts, because the positions below
    // are computed from their frames.
    const auto name = placeLabel(user ? user->username : "", 20, bottom(pictureView_) + 21 * hs, 20 * hs, Anchor::Top);
    placeLabel("●", 12, bottom(name) + 7 * hs, 4 * hs, Anchor::Centre);
    const auto department =
        placeLabel(user ? user->department : "", 18, bottom(name) + 18 * hs, 17.5 * hs, Anchor::Top);
    const auto account = placeLabel("NO." + (user ? user->userId.value_or("") : std::string()), 18,
                                    bottom(department) + 14 * hs, 17.5 * hs, Anchor::Top);
    const auto contactTitle = placeLabel("联系方式", 18, bottom(account) + 24 * hs, 17.5 * hs, Anchor::Top);
    const std::string shown = cardNumber();
    if (!shown.empty()) {
        // Hangs in the gap between the contact title and the QR title. No later position depends
        // on it, so a card without a number keeps the same layout.
        numberLabel_ =
            placeLabel(number(shown, "-"), 18, bottom(contactTitle) + 14 * hs, 17.5 * hs, Anchor::Centre);
    }
    // On a 667-point screen the offset is (4 + 74) * 667 / 1334 = 39 points below the contact
    // title. The number's place ends at 14 + 17.5 = 31.5, which leaves room for its taller line.
    qrTitleLabel_ = placeLabel("微信二维码", 14, bottom(contactTitle) + (4 * hs + 74) * screen.height / 1334,
                               17.5 * hs, Anchor::Top);

    if (user) {
        // The QR picture is looked up by account name; with none stored the title remains without
        // a picture.
        if (const auto qrCode = ZVCardStore::loadQrCode(user->username)) {
            const double qrSide = 0.344 * screen.width;
            qrImageView_ = std::make_shared<kit::ImageView>(
                kit::Rect{bounds.size.width / 2 - qrSide / 2, bottom(qrTitleLabel_) + 8 * hs, qrSide, qrSide});
            qrImageView_->setImage(qrCode);
            scrollView_->addSubview(qrImageView_);
        }
    }
}
