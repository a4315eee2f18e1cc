/*
 * Shows the user's picture and four rows, of which the contact number and the QR picture can be
 * changed. Edits gather in phoneNumber_ and qrcodeImg_ and light up the Done button; pressing it
 * passes both to ZVCardStore under the current user name. viewDidLoad fixes the order of setup:
 * the stored number is read and the Done button made before the rows are built. Field, button,
 * sheet and picker events come back to this object, and the keyboard notifications shift the whole
 * view so that the field being edited stays visible.
 */
#include "services/ZVCardViewController.h"

#include "foundation/analytics/ZVAnalytics.h"
#include "foundation/ui/UIColor+ZV.h"
#include "foundation/ui/UIView+ZV.h"
#include "foundation/ui/ZVFailureIndicator.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Runtime.h"
#include "platform/core/Text.h"
#include "platform/layers/Layer.h"
#include "platform/media/ImagePickerController.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "services/ZVCardStore.h"
#include "services/ZVPersonMessageViewController.h"
#include "services/ZVServicesShell.h"

namespace {

// The editor's view: a touch that no field or button takes closes the keyboard.
class ZVCardEditorRootView : public kit::View {
public:
    using kit::View::View;
    void touchesEnded(const kit::TouchSet&, const kit::Event&) override { endEditing(true); }
};

// Added to the row index to make a field's tag, so the number row (2) gets 102 and the QR row (3)
// gets 103. kNumberFieldTag and kQrFieldTag have to agree with these. The base also keeps field
// tags apart from the cells' own tags 0 to 3.
constexpr long kCardEditorFieldTagBase = 100;
constexpr double kCardEditorDoneSide = 44;

}  // namespace

std::string ZVCardViewController::limitedNumber(const std::string& text, std::size_t limit) {
    // Counts UTF-16 units, not bytes or characters. With a limit of 3, "12😀" has 4 units and a cut
    // at 3 would split the emoji, so the fallback cuts at 2 and gives "12".
    if (kit::utf16Length(text) <= limit) return text;
    // A cut between the halves of a pair keeps the whole pair out.
    if (auto cut = kit::utf16Substring(text, 0, limit)) return *cut;
    return kit::utf16Substring(text, 0, limit - 1).value_or(std::string());
}

std::shared_ptr<ZVCardViewController> ZVCardViewController::self() {
    // Needs the object to be owned by a shared_ptr already, so nothing that calls this may run
    // from the constructor.
    return std::static_pointer_cast<ZVCardViewController>(shared_from_this());
}

std::string ZVCardViewController::username() {
    const auto user = param()->user();
    // Without a user this is an empty name, which the store still turns into a key and a file
    // name.
    return user ? user->username : std::string();
}

kit::TextField* ZVCardViewController::numberField() const {
    // cells_ holds just the two editable rows in the order they were built: index 0 is the number
    // row and index 1 the QR row. Before createSubViews has run it is empty, and the result is
    // null.
    return cells_.size() > 0 ? dynamic_cast<kit::TextField*>(cells_[0]->viewWithTag(kNumberFieldTag)) : nullptr;
}

kit::TextField* ZVCardViewController::qrField() const {
    return cells_.size() > 1 ? dynamic_cast<kit::TextField*>(cells_[1]->viewWithTag(kQrFieldTag)) : nullptr;
}

void ZVCardViewController::loadView() {
    setView(std::make_shared<ZVCardEditorRootView>(kit::Screen::mainScreen().bounds()));
}

void ZVCardViewController::viewDidLoad() {
    ZVBaseViewController::viewDidLoad();
    canTakePhoto_ = true;
    // The order matters from here on. setDefault empties cells_ and loads phoneNumber_, which the
    // number row reads while it is built, and custumNavigationBar makes rightBtn_, which
    // finishBtnEnable uses without a null check.
    setDefault();
    addObserver();
    custumNavigationBar();
    createSubViews();
}

void ZVCardViewController::setDefault() {
    oldY_ = ZV::centerY(*view());
    setTitle(kTitle);
    view()->setBackgroundColor(kit::Color::white());
    cells_.clear();
    // Stays without a value when nothing is stored, which is different from a stored empty text;
    // the number row uses that difference to decide whether to fall back on the user's own number.
    phoneNumber_ = ZVCardStore::storedNumber(username());
}

void ZVCardViewController::addObserver() {
    if (!kit::Runtime::exists()) return;
    auto& center = kit::Runtime::current().notificationCenter();
    // The callbacks hold the screen weakly, so that being registered with the notification centre
    // does not keep it alive; a notification that arrives after it is gone does nothing.
    const std::weak_ptr<ZVCardViewController> weak = self();
    keyboardShowObserver_ = center.addObserver(std::string(kit::Keyboard::kWillShowNotification),
                                               [weak](const kit::Notification& notification) {
                                                   if (const auto screen = weak.lock())
                                                       screen->keyboardWasShown(notification.userInfo);
                                               });
    keyboardHideObserver_ = center.addObserver(std::string(kit::Keyboard::kWillHideNotification),
                                               [weak](const kit::Notification& notification) {
                                                   if (const auto screen = weak.lock())
                                                       screen->keyboardWillBeHidden(notification.userInfo);
                                               });
}

void ZVCardViewController::custumNavigationBar() {
    if (const auto navigation = navigationController()) {
        navigation->navigationBar()->setBarTintColor(kit::Color::black());
        navigation->navigationBar()->setTitleTextAttributes({std::nullopt, kit::Color::white()});
    }
    rightBtn_ = std::make_shared<kit::Button>(kit::ButtonType::Custom,
                                              kit::Rect{0, 0, kCardEditorDoneSide, kCardEditorDoneSide});
    rightBtn_->setTitle(kDoneTitle, kit::ControlState::Normal);
    rightBtn_->titleLabel().setFont(kit::Font::systemFont(14));
    const std::weak_ptr<ZVCardViewController> weak = self();
    rightBtn_->addTarget(
        [weak](kit::Control&) {
            if (const auto screen = weak.lock()) screen->finishBtnDidClick();
        },
        kit::ControlEvents::TouchUpInside);
    navigationItem()->setRightBarButtonItem(std::make_shared<kit::BarButtonItem>(rightBtn_));
    // There is nothing to save yet. A change to the number or a newly picked picture enables the
    // button.
    finishBtnEnable(false);
}

void ZVCardViewController::finishBtnEnable(bool enable) {
    rightBtn_->setEnabled(enable);
    const kit::Color colour = enable ? kit::Color::white() : kit::Color::lightGray();
    // Both states get the same colour, so the title follows the flag whichever state the button
    // draws.
    rightBtn_->setTitleColor(colour, kit::ControlState::Normal);
    rightBtn_->setTitleColor(colour, kit::ControlState::Disabled);
}

void ZVCardViewController::createSubViews() {
    const kit::Size screen = kit::Screen::mainScreen().bounds().size;
    // Vertical measures are scaled from a screen 667 points high, while the picture's side follows
    // the screen's width. On a 375 x 667 screen hs is 1, a row is 41 high, the side is 180 and the
    // rows start at 21 + 180 + 21 = 222.
    const double hs = screen.height / 667;
    const double width = view()->bounds().size.width;
    const double rowHeight = 41 * hs;
    const auto user = param()->user();

    const double side = 0.48 * screen.width;
    pictureView_ = std::make_shared<kit::ImageView>(kit::Rect{(width - side) / 2, 21 * hs, side, side});
    // Half the side as radius, together with clipping, makes the square picture a circle.
    pictureView_->layer().setCornerRadius(side / 2);
    pictureView_->setClipsToBounds(true);
    const auto placeholder = kit::Image::named(ZVPersonMessageViewController::kPlaceholderImageName);
    if (user && !user->userPic.empty()) {
        pictureView_->setImageWithURL(user->userPic, placeholder);
    } else {
        pictureView_->setImage(placeholder);
    }
    view()->addSubview(pictureView_);

    const double top = 21 * hs + side + 21 * hs;
    auto container = std::make_shared<kit::View>(kit::Rect{0, top, width, 4 * rowHeight});
    view()->addSubview(container);
    const kit::Size rowSize{width, rowHeight};
    // The optional entries decide what a row is made of: a content gives a fixed label, a
    // placeholder gives a text field and an icon gives a button. The last row has no line of its
    // own because the container's closing line is drawn there.
    const struct {
        const char* title;
        std::optional<std::string> content;
        std::optional<std::string> placeHolder;
        std::optional<std::string> icon;
        bool bottomLine;
    } rows[] = {
        {"姓名", user ? user->username : std::string(), std::nullopt, std::nullopt, true},
        {"部门", user ? user->department : std::string(), std::nullopt, std::nullopt, true},
        {"联系方式", std::nullopt, std::string("请输入您有效的联系方式"), std::nullopt, true},
        {"微信二维码", std::nullopt, std::string("请上传您的身份二维码"), std::string(kIconImageName), false},
    };
    for (long row = 0; row < 4; ++row) {
        const auto& spec = rows[row];
        auto cell = cellWithSize(rowSize, spec.title, spec.content, spec.placeHolder, spec.icon, spec.bottomLine, row);
        cell->setFrame({0, rowHeight * row, rowSize.width, rowSize.height});
        cell->setTag(row);
        container->addSubview(cell);
        // Only the two rows with a field are kept. numberField and qrField rely on this order, so
        // inserting or moving a row means adjusting their indexes, the field tags and the row test
        // in cellWithSize.
        if (row >= 2) cells_.push_back(cell);
    }
    // The top and bottom edges of the block. They are added after the rows and so lie above them;
    // with rows 41 high the second one is at 163, the last point inside the 164 high container.
    for (const double y : {0.0, 4 * rowHeight - 1}) {
        auto line = std::make_shared<kit::View>(kit::Rect{0, y, width, 1});
        line->setBackgroundColor(kit::Color::withWhite(0.85));
        container->addSubview(line);
    }
}

std::shared_ptr<kit::View> ZVCardViewController::cellWithSize(kit::Size size, const std::string& title,
                                                              const std::optional<std::string>& content,
                                                              const std::optional<std::string>& placeHolder,
                                                              const std::optional<std::string>& contentImg,
                                                              bool bottomLine, long row) {
    const double w = size.width;
    const double h = size.height;
    auto cell = std::make_shared<kit::View>(kit::Rect{0, 0, w, h});

    auto titleLabel = std::make_shared<kit::Label>(kit::Rect{15, 0, 0.33 * w - 15, h});
    titleLabel->setText(title);
    titleLabel->setFont(kit::Font::systemFont(14));
    titleLabel->setTextColor(ZV::colorWithHexString("#686868"));
    titleLabel->setTextAlignment(kit::TextAlignment::Left);
    cell->addSubview(titleLabel);

    if (bottomLine) {
        auto line = std::make_shared<kit::View>(kit::Rect{15, h - 1, w - 15, 1});
        line->setBackgroundColor(kit::Color::withWhite(0.9));
        cell->addSubview(line);
    }
    // The content column begins exactly where the title column ends. For a width of 375 the title
    // runs from 15 to 123.75, and the content is 236.25 wide and also starts at 123.75, leaving 15
    // free on the right.
    const double contentWidth = 0.67 * w - 15;
    const kit::Rect contentFrame{w - 15 - contentWidth, 0, contentWidth, h};
    if (content) {
        auto label = std::make_shared<kit::Label>(contentFrame);
        label->setText(*content);
        label->setFont(kit::Font::systemFont(15));
        label->setTextColor(kit::Color::black());
        label->setTextAlignment(kit::TextAlignment::Right);
        cell->addSubview(label);
    }
    std::shared_ptr<kit::TextField> field;
    if (placeHolder) {
        field = std::make_shared<kit::TextField>(contentFrame);
        field->setPlaceholder(*placeHolder);
        field->setTag(kCardEditorFieldTagBase + row);
        field->setFont(kit::Font::systemFont(14));
        field->setTextColor(kit::Color::black());
        field->setTextAlignment(kit::TextAlignment::Right);
        field->setKeyboardType(kit::KeyboardType::PhonePad);
        field->setPlaceholderColor(ZV::colorWithHexString("#9b9b9b"));
        field->setDelegate(std::static_pointer_cast<kit::TextFieldDelegate>(self()));
        // The field belongs to a view of this screen, so a strong pointer in its handler would
        // form a cycle and neither would be released.
        const std::weak_ptr<ZVCardViewController> weak = self();
        field->addTarget(
            [weak](kit::Control& sender) {
                if (const auto screen = weak.lock()) screen->textFieldDidChange(static_cast<kit::TextField&>(sender));
            },
            kit::ControlEvents::EditingChanged);
        // A stored number, even an empty one, wins. Otherwise the user's own contact number, or an
        // empty text without a user, is shown and stored at once, without waiting for the Done
        // button. From then on phoneNumber_ has a value, and the next opening reads the stored
        // number.
        if (row == 2) {
            if (phoneNumber_) {
                field->setText(*phoneNumber_);
            } else {
                const auto user = param()->user();
                const std::string own = user ? user->contactNum : std::string();
                field->setText(own);
                phoneNumber_ = own;
                ZVCardStore::storeNumber(username(), own);
            }
        }
        cell->addSubview(field);
    }
    if (contentImg) {
        const auto icon = kit::Image::named(*contentImg);
        // The button takes the icon's size, or 20 x 20 when the image cannot be found, which keeps
        // it tappable. It sits 15 from the right edge and is centred vertically: 20 in a row of 41
        // gives a top of 10.5.
        const kit::Size iconSize = icon ? icon->size() : kit::Size{20, 20};
        placeholdBtn_ = std::make_shared<kit::Button>(
            kit::ButtonType::Custom,
            kit::Rect{w - 15 - iconSize.width, (h - iconSize.height) / 2, iconSize.width, iconSize.height});
        placeholdBtn_->setBackgroundImage(icon, kit::ControlState::Normal);
        const std::weak_ptr<ZVCardViewController> weak = self();
        placeholdBtn_->addTarget(
            [weak](kit::Control&) {
                if (const auto screen = weak.lock()) screen->chooseImg();
            },
            kit::ControlEvents::TouchUpInside);
        // The button and the placeholder field share the row's right side and exactly one of them
        // is visible: the button when a picture can be loaded, the field otherwise. A file that
        // does not decode therefore counts as no picture. Both lead to chooseImg.
        const bool stored = ZVCardStore::loadQrCode(username()) != nullptr;
        placeholdBtn_->setHidden(!stored);
        if (field) field->setHidden(stored);
        cell->addSubview(placeholdBtn_);
    }
    return cell;
}

void ZVCardViewController::viewWillAppear(bool animated) {
    ZVBaseViewController::viewWillAppear(animated);
    // Paired with endPage in viewWillDisappear; both must use the same page name.
    ZVAnalytics::beginPage(kPageName);
    ZVServicesShell::reportCurrentPage(std::string(kPageName));
    if (kit::Application::exists()) {
        auto& application = kit::Application::sharedApplication();
        application.setStatusBarHidden(false);
        application.setStatusBarStyle(kit::StatusBarStyle::LightContent);
    }
}

void ZVCardViewController::viewWillDisappear(bool animated) {
    ZVBaseViewController::viewWillDisappear(animated);
    ZVAnalytics::endPage(kPageName);
}

// Text fields.

bool ZVCardViewController::textFieldShouldBeginEditing(kit::TextField& textField) {
    // The QR field acts as a button: it opens the picture choice and refuses editing, so no text
    // can be typed into it. Ending the editing closes a keyboard that the number field may still
    // have open.
    if (textField.tag() == kQrFieldTag) {
        chooseImg();
        view()->endEditing(true);
        return false;
    }
    return true;
}

void ZVCardViewController::textFieldDidBeginEditing(kit::TextField& textField) {
    if (textField.tag() == kNumberFieldTag) ZVAnalytics::doEvent(std::string("btn_click_editeInfo_changeNumber"));
}

bool ZVCardViewController::textFieldShouldReturn(kit::TextField&) {
    view()->endEditing(true);
    return true;
}

void ZVCardViewController::textFieldDidEndEditing(kit::TextField& textField) { phoneNumber_ = textField.text(); }

void ZVCardViewController::textFieldDidChange(kit::TextField& textField) {
    // Text over the limit is cut back and the keyboard closed. phoneNumber_ is taken from the
    // field after the cut, so it never receives the overlong text here.
    if (kit::utf16Length(textField.text()) > kMaxNumberLength) {
        textField.setText(limitedNumber(textField.text(), kMaxNumberLength));
        view()->endEditing(true);
    }
    finishBtnEnable(true);
    phoneNumber_ = textField.text();
}

// The picture.

void ZVCardViewController::chooseImg() {
    ZVAnalytics::doEvent(std::string("btn_click_editeInfo_choosePic"));
    // Asked anew each time the sheet is shown, because the answer decides how many titles there
    // are and actionSheetClickedButtonAtIndex later reads the same flag.
    canTakePhoto_ = kit::ImagePickerController::isSourceTypeAvailable(kit::ImagePickerControllerSourceType::Camera);
    std::vector<std::string> titles{"从相册选取"};
    if (canTakePhoto_) titles.emplace_back("拍照");
    auto sheet = std::make_shared<kit::ActionSheet>(std::nullopt, std::static_pointer_cast<kit::ActionSheetDelegate>(self()),
                                                    std::string("取消"), std::move(titles));
    sheet->showInView(*view());
}

void ZVCardViewController::actionSheetClickedButtonAtIndex(kit::ActionSheet& actionSheet, long buttonIndex) {
    // Cancel is told by the sheet's own index and must be ruled out first. The remaining indexes
    // follow the titles from chooseImg: 0 is the album and 1 the camera, the latter only if it was
    // offered.
    if (buttonIndex == actionSheet.cancelButtonIndex()) return;
    if (buttonIndex == 0) {
        presentPicker(false);
    } else if (buttonIndex == 1 && canTakePhoto_) {
        presentPicker(true);
    }
}

void ZVCardViewController::presentPicker(bool camera) {
    ZVServicesShell::reportCurrentPage(std::nullopt);
    auto picker = std::make_shared<kit::ImagePickerController>();
    picker->setSourceType(camera ? kit::ImagePickerControllerSourceType::Camera
                                 : kit::ImagePickerControllerSourceType::PhotoLibrary);
    picker->setDelegate(std::static_pointer_cast<kit::ImagePickerControllerDelegate>(self()));
    // The delegate method below accepts nothing but the edited image, so editing has to be allowed
    // for a choice to have any effect.
    picker->setAllowsEditing(true);
    presentViewController(picker, true);
}

void ZVCardViewController::imagePickerControllerDidFinishPickingMediaWithInfo(kit::ImagePickerController& picker,
                                                                              const kit::ImagePickerMediaInfo& info) {
    picker.dismissViewControllerAnimated(true);
    // With no edited image the earlier picture, the row and the Done button stay as they were.
    if (!info.editedImage) return;
    // Held in memory only; the file is written when Done is pressed, so leaving the screen before
    // that keeps the old picture.
    qrcodeImg_ = info.editedImage;
    if (auto* field = qrField()) field->setHidden(true);
    placeholdBtn_->setHidden(false);
    finishBtnEnable(true);
}

// Saving.

void ZVCardViewController::finishBtnDidClick() {
    // Editing ends first, so that textFieldDidEndEditing has put the field's final text into
    // phoneNumber_ before it is saved.
    view()->endEditing(true);
    // After a failure the button stays enabled and the user can try again.
    if (saveData()) finishBtnEnable(false);
}

bool ZVCardViewController::saveData() {
    ZVAnalytics::doEvent(std::string("btn_click_editeInfo_save"));
    // Trims the value to be stored; the text shown in the field is left alone.
    if (phoneNumber_) phoneNumber_ = kit::trimWhitespace(*phoneNumber_);
    ZVCardStore::storeNumber(username(), phoneNumber_);
    // With no new picture there is nothing that can fail, and the result is true. The number has
    // been stored by this point, so false speaks of the picture alone.
    const bool saved = !qrcodeImg_ || saveQrcodeImg();
    ZVFailureIndicator::showAddedToView(*view(), ZVFailure(std::string(saved ? kSavedText : kPictureFailedText)));
    return saved;
}

bool ZVCardViewController::saveQrcodeImg() {
    return qrcodeImg_ && ZVCardStore::saveQrCode(username(), *qrcodeImg_);
}

// The keyboard.

kit::Responder* ZVCardViewController::getFirstResponder() const {
    if (!kit::Application::exists()) return nullptr;
    const auto window = kit::Application::sharedApplication().window();
    return window ? window->firstResponder() : nullptr;
}

void ZVCardViewController::keyboardWasShown(const kit::Json& userInfo) {
    const auto end = kit::Keyboard::frameEnd(userInfo);
    auto* field = dynamic_cast<kit::TextField*>(getFirstResponder());
    // Without a keyboard frame, or when the focus is not on a text field inside this screen's
    // view, the view stays where it is.
    if (!end || !field || !field->isDescendantOfView(view().get())) return;
    // The keyboard's top and the field's bottom, both where the screen's view has them.
    const double keyboardTop = view()->convertRectFromView(*end, nullptr).origin.y;
    const kit::Rect fieldFrame = field->convertRectToView(field->bounds(), view().get());
    const double fieldBottom = fieldFrame.origin.y + fieldFrame.size.height;
    // The view moves only if the keyboard would cover the field or come closer than the gap. With
    // the view at rest, a field bottom at 400 and a keyboard top at 380, it rises by 20 plus
    // kKeyboardGap, which leaves exactly the gap between the two.
    if (keyboardTop < fieldBottom + kKeyboardGap) {
        // From where the view rests under the navigation bar, where the keyboard's hiding puts it.
        const double restingCenterY = ZVBaseViewController::kBarHeight + view()->bounds().size.height / 2;
        ZV::setCenterY(*view(), restingCenterY - (fieldBottom - keyboardTop) - kKeyboardGap);
    }
}

// Puts the top edge back at the bar's height. This is the same resting place keyboardWasShown
// measures from, there written as a centre, so the two must change together.
void ZVCardViewController::keyboardWillBeHidden(const kit::Json&) { ZV::setY(*view(), ZVBaseViewController::kBarHeight); }
