/*
 * Runs a form page whose table, text fields and submit button all report back to the page itself.
 * A subclass constructs it, calls buildCommon once a shared_ptr owns it, then registers its fields
 * and rows; the photo row, picture choice and upload are left to its overrides. Typed text reaches
 * contentArray_ when a field ends editing or when readFields is called, matched by position in
 * inputTFArray_. The keyboard lift moves the whole page relative to originalY_, so that value has
 * to be the resting centre.
 */
#include "services/ZVCheckFormView.h"

#include "foundation/ui/UIColor+ZV.h"
#include "foundation/ui/UIView+ZV.h"
#include "foundation/ui/ZVFailureIndicator.h"
#include "platform/core/Text.h"
#include "platform/layers/Layer.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "services/ZVCheckCellBase.h"

#include <algorithm>

namespace {
constexpr double kCheckFormButtonHeight = 50;
constexpr double kCheckFormButtonBottom = 25;
// Between the form's end and the submit button.
constexpr double kCheckFormButtonGap = 8;
constexpr double kCheckFormLiftDuration = 0.3;
}  // namespace

// contentArray_ starts with contentCount empty strings and nothing here resizes it, so fields are
// matched to existing slots. The resting centre is first taken from the frame, until setOriginalY
// replaces it.
ZVCheckFormView::ZVCheckFormView(const kit::Rect& frame, std::size_t contentCount, std::string hintText,
                                 std::size_t hintBlackCount)
    : kit::View(frame), contentArray_(contentCount), hintText_(std::move(hintText)), hintBlackCount_(hintBlackCount) {
    originalY_ = ZV::centerY(*this);
}

// Kept out of the constructor because shared_from_this works only once a shared_ptr owns the page.
void ZVCheckFormView::buildCommon() {
    myTabelView_ = std::make_shared<kit::TableView>(formFrame(), kit::TableViewStyle::Plain);
    myTabelView_->setTag(kFormTag);
    myTabelView_->setAlwaysBounceVertical(true);
    // The cast goes down to this class first, since a static cast cannot go straight from the view
    // base to the unrelated data source interface.
    myTabelView_->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(
        std::static_pointer_cast<ZVCheckFormView>(shared_from_this())));
    myTabelView_->setDelegate(std::static_pointer_cast<kit::TableViewDelegate>(
        std::static_pointer_cast<ZVCheckFormView>(shared_from_this())));
    addSubview(myTabelView_);
    setBackgroundColor(kit::Color::white());

    uploadButton_ = std::make_shared<kit::Button>(kit::ButtonType::Custom, kit::Rect{});
    uploadButton_->setTitle(kSubmitTitle, kit::ControlState::Normal);
    uploadButton_->setTitleColor(kit::Color::white(), kit::ControlState::Normal);
    uploadButton_->layer().setCornerRadius(5);
    uploadButton_->setBackgroundColor(ZV::colorWithHexString(kEnabledHex));
    // The page owns the button and the button keeps this action, so a strong pointer here would
    // form a cycle and the page would never be freed.
    const std::weak_ptr<ZVCheckFormView> weak = std::static_pointer_cast<ZVCheckFormView>(shared_from_this());
    uploadButton_->addTarget(
        [weak](kit::Control&) {
            if (const auto page = weak.lock()) page->uploadMessage();
        },
        kit::ControlEvents::TouchUpInside);
    addSubview(uploadButton_);
    // Without the image the height stays at 36, the same fallback height addTakePhotoButton uses.
    if (const auto image = kit::Image::named(kTakePhotoImageName)) takePhotoHeight_ = image->size().height;
}

// For a page 600 high the button starts at 600 - 25 - 50 = 525 and the form is 517 high. A page
// too short for the button gives height 0, not a negative one.
kit::Rect ZVCheckFormView::formFrame() const {
    const kit::Size size = bounds().size;
    const double buttonTop = size.height - kCheckFormButtonBottom - kCheckFormButtonHeight;
    return {0, 0, size.width, std::max(0.0, buttonTop - kCheckFormButtonGap)};
}

// The null checks cover a layout pass that comes before buildCommon has made the views.
void ZVCheckFormView::layoutSubviews() {
    kit::View::layoutSubviews();
    const kit::Size size = bounds().size;
    if (uploadButton_) {
        uploadButton_->setFrame({10, size.height - kCheckFormButtonBottom - kCheckFormButtonHeight, size.width - 20,
                                 kCheckFormButtonHeight});
    }
    if (myTabelView_) myTabelView_->setFrame(formFrame());
}

std::shared_ptr<kit::TextFieldDelegate> ZVCheckFormView::selfDelegate() {
    return std::static_pointer_cast<kit::TextFieldDelegate>(std::static_pointer_cast<ZVCheckFormView>(shared_from_this()));
}

// Looks at the stored strings, not the fields, so text still being edited counts only after
// readFields. With no entries at all the result is false.
bool ZVCheckFormView::hasEmptyContent() const {
    return std::any_of(contentArray_.begin(), contentArray_.end(), [](const std::string& text) { return text.empty(); });
}

void ZVCheckFormView::uploadFinish() { setSubmitEnabled(true); }

// Needs buildCommon to have run, as the button is used unchecked. The grey background is set by
// hand along with the state.
void ZVCheckFormView::setSubmitEnabled(bool enabled) {
    uploadButton_->setEnabled(enabled);
    uploadButton_->setBackgroundColor(enabled ? ZV::colorWithHexString(kEnabledHex) : kit::Color::lightGray());
}

void ZVCheckFormView::showMessage(const std::string& text) {
    ZVFailureIndicator::showAddedToView(*this, ZVFailure(text));
}

// Compares addresses, so only the very object that was registered matches.
long ZVCheckFormView::indexOfField(const kit::TextField& field) const {
    for (std::size_t i = 0; i < inputTFArray_.size(); ++i) {
        if (inputTFArray_[i].get() == &field) return static_cast<long>(i);
    }
    return -1;
}

// The order of these calls decides which contentArray_ entry each field fills: the third field
// added writes entry 2.
void ZVCheckFormView::addInputField(const std::shared_ptr<kit::TextField>& field) {
    field->setDelegate(selfDelegate());
    inputTFArray_.push_back(field);
}

void ZVCheckFormView::addFieldRow(const std::shared_ptr<kit::TableViewCell>& row) {
    row->setFrame({0, 0, bounds().size.width, ZVCheckCellBase::kRowHeight});
    fieldRows_.push_back(row);
}

// Rows are searched by containment because field and row indexes can differ: a row may hold two
// fields. A field found in no row skips the scrolling and still gets the keyboard.
void ZVCheckFormView::focusField(kit::TextField& field) {
    for (std::size_t i = 0; i < fieldRows_.size(); ++i) {
        if (!field.isDescendantOfView(&fieldRows_[i]->contentView())) continue;
        myTabelView_->setNeedsLayout();  // the rows' places
        myTabelView_->layoutIfNeeded();
        // Scrolled without animation and laid out at once, so the row is already in place when the
        // field takes the keyboard.
        myTabelView_->scrollToRowAtIndexPath({0, kFirstFieldRow + static_cast<long>(i)},
                                             kit::TableViewScrollPosition::None, false);
        myTabelView_->layoutIfNeeded();
        break;
    }
    field.becomeFirstResponder();
}

// Picks up the field still being edited, whose text has not yet come through
// textFieldDidEndEditing. Stops at the end of the shorter array.
void ZVCheckFormView::readFields() {
    for (std::size_t i = 0; i < inputTFArray_.size() && i < contentArray_.size(); ++i) {
        contentArray_[i] = inputTFArray_[i]->text();
    }
}

bool ZVCheckFormView::textFieldShouldReturn(kit::TextField& textField) {
    textField.resignFirstResponder();
    return true;
}

// The index check also covers -1 for an unregistered field and a field beyond the content entries;
// the page drops back in either case.
void ZVCheckFormView::textFieldDidEndEditing(kit::TextField& textField) {
    const long index = indexOfField(textField);
    if (index >= 0 && static_cast<std::size_t>(index) < contentArray_.size()) {
        contentArray_[static_cast<std::size_t>(index)] = textField.text();
    }
    dropBack();
}

// The target is counted from the resting centre, not the current one, so moving from field to
// field does not add up lifts. With originalY_ 300, a field tagged 10 moves the centre to 120,
// others to 80.
void ZVCheckFormView::liftForField(const kit::TextField& field) {
    const double target = originalY_ - (field.tag() == kShortLiftTag ? kShortLift : kLongLift);
    const std::weak_ptr<kit::View> weak = std::static_pointer_cast<kit::View>(shared_from_this());
    kit::View::animateWithDuration(kCheckFormLiftDuration, [weak, target] {
        if (const auto page = weak.lock()) ZV::setCenterY(*page, target);
    });
}

void ZVCheckFormView::dropBack() {
    const double target = originalY_;
    const std::weak_ptr<kit::View> weak = std::static_pointer_cast<kit::View>(shared_from_this());
    kit::View::animateWithDuration(kCheckFormLiftDuration, [weak, target] {
        if (const auto page = weak.lock()) ZV::setCenterY(*page, target);
    });
}

// The form table.

long ZVCheckFormView::tableViewNumberOfRowsInSection(kit::TableView&, long section) {
    // Three field rows give 2 + 3 = 5 rows; table row 2 is then fieldRows_[0].
    return section == 0 ? kFirstFieldRow + static_cast<long>(fieldRows_.size()) : 0;
}

std::shared_ptr<kit::TableViewCell> ZVCheckFormView::tableViewCellForRowAtIndexPath(kit::TableView&,
                                                                                   const kit::IndexPath& indexPath) {
    if (indexPath.row == kHintRow) return hintRow();
    if (indexPath.row == kPhotoRow) return photoRow();
    const auto index = static_cast<std::size_t>(indexPath.row - kFirstFieldRow);
    // Hands out the same cell object each time, so the fields inside keep their text when the
    // table asks again.
    return index < fieldRows_.size() ? fieldRows_[index] : nullptr;
}

std::optional<double> ZVCheckFormView::tableViewHeightForRowAtIndexPath(kit::TableView&,
                                                                        const kit::IndexPath& indexPath) {
    return indexPath.row == kPhotoRow ? photoRowHeight() : ZVCheckCellBase::kRowHeight;
}

// Goes through the virtual formRowTapped, so a page can change what a tap does without touching
// the table delegate.
void ZVCheckFormView::tableViewDidSelectRowAtIndexPath(kit::TableView&, const kit::IndexPath&) { formRowTapped(); }

void ZVCheckFormView::formRowTapped() { endEditing(true); }

void ZVCheckFormView::reloadPhotoRow() {
    myTabelView_->reloadRowsAtIndexPaths({kit::IndexPath(0, kPhotoRow)}, kit::TableViewRowAnimation::Automatic);
}

std::shared_ptr<kit::TableViewCell> ZVCheckFormView::hintRow() const {
    auto row = std::make_shared<kit::TableViewCell>(kit::TableViewCellStyle::Default);
    row->setSelectionStyle(kit::TableViewCellSelectionStyle::None);
    kit::AttributedString hint(hintText_);
    const std::size_t length = kit::utf16Length(hintText_);
    // The ranges count UTF-16 units, not bytes. Capping keeps length - black from wrapping round:
    // with 12 units and a count of 20, black is 12 and the second range is empty.
    const std::size_t black = std::min(hintBlackCount_, length);
    hint.addAttributes(0, black, ZV::colorWithHexString("#000000"), kit::Font::systemFont(14));
    hint.addAttributes(black, length - black, ZV::colorWithHexString("#B4355E"), kit::Font::systemFont(14));
    row->textLabel().setAttributedText(std::move(hint));
    return row;
}

// The height comes from the subclass's photoRowHeight, so whatever that depends on must be up to
// date before the cell is made.
std::shared_ptr<kit::TableViewCell> ZVCheckFormView::makePhotoCell() const {
    auto row = std::make_shared<kit::TableViewCell>(kit::TableViewCellStyle::Default);
    row->setSelectionStyle(kit::TableViewCellSelectionStyle::None);
    row->setFrame({0, 0, bounds().size.width, photoRowHeight()});
    return row;
}

// Button and note together take the image height plus 30 below y, which the row's height has to
// leave room for. The tag is passed on to getPicture, letting a page with several buttons tell
// which was tapped.
std::shared_ptr<kit::Button> ZVCheckFormView::addTakePhotoButton(kit::TableViewCell& row, double y, long tag) {
    const double width = bounds().size.width;
    const auto image = kit::Image::named(kTakePhotoImageName);
    const kit::Size size = image ? image->size() : kit::Size{120, 36};
    auto button = std::make_shared<kit::Button>(kit::ButtonType::Custom,
                                                kit::Rect{(width - size.width) / 2, y, size.width, size.height});
    button->setBackgroundImage(image, kit::ControlState::Normal);
    button->setTag(tag);
    const std::weak_ptr<ZVCheckFormView> weak = std::static_pointer_cast<ZVCheckFormView>(shared_from_this());
    button->addTarget(
        [weak, tag](kit::Control&) {
            if (const auto page = weak.lock()) page->getPicture(tag);
        },
        kit::ControlEvents::TouchUpInside);
    row.contentView().addSubview(button);

    auto note = std::make_shared<kit::Label>(kit::Rect{(width - 200) / 2, y + size.height, 200, 30});
    note->setText(kPhotoNote);
    note->setTextAlignment(kit::TextAlignment::Center);
    note->setTextColor(ZV::colorWithHexString("#000000"));
    note->setFont(kit::Font::systemFont(14));
    row.contentView().addSubview(note);
    return button;
}

kit::Rect ZVCheckFormView::photoFrame(const kit::ImagePtr& image, kit::Size placeholder, double pageWidth, double y) {
    double height = placeholder.height;
    // Keeps the image's proportions: 800 by 600 at placeholder width 200 gives 600 * 200 / 800 =
    // 150. A missing image or one of zero width keeps the placeholder's height, which also avoids
    // dividing by zero.
    if (image && image->size().width > 0) height = image->size().height * placeholder.width / image->size().width;
    return {(pageWidth - placeholder.width) / 2, y, placeholder.width, height};
}
