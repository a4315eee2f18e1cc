/*
 * Adds a single photo and a date picker to the common check form. buildDocument creates both, and
 * photoRow later places the photo view in a table row whose height follows the photo's frame. The
 * picker overlaps the table's lower end, so showing, hiding and laying out all go through
 * setDatePickerShown, which keeps the table's bottom inset in step. Derived classes supply the
 * photo request and the use of the chosen date.
 */
#include "services/ZVDocumentFormView.h"

#include "platform/ui/DatePicker.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <algorithm>

namespace {
// These three belong together. For a photo 170 high, it covers y 20 to 190, the button offset is
// 205 and the row is 290 high. A change to one needs a look at the others.
constexpr double kDocumentPhotoTop = 20;
constexpr double kDocumentButtonGap = 35;
constexpr double kDocumentPhotoRowExtra = 120;
}  // namespace

ZVDocumentFormView::ZVDocumentFormView(const kit::Rect& frame, std::size_t contentCount, std::string hintText,
                                       std::size_t hintBlackCount, const char* placeholderImageName, long takePhotoTag)
    : ZVCheckFormView(frame, contentCount, std::move(hintText), hintBlackCount),
      placeholderImageName_(placeholderImageName),
      takePhotoTag_(takePhotoTag) {}

// Must run on an object already held by a shared_ptr, because of shared_from_this. The common
// parts come first, so the picker is added later and lies on top of them.
void ZVDocumentFormView::buildDocument() {
    buildCommon();
    const double w = bounds().size.width;
    defaultImg_ = kit::Image::named(placeholderImageName_);
    // Without the placeholder image, 240 by 170 stands in, so the photo row still has a usable
    // size.
    const kit::Size placeholder = defaultImg_ ? defaultImg_->size() : kit::Size{240, 170};
    contentImg_ = std::make_shared<kit::ImageView>(
        kit::Rect{(w - placeholder.width) / 2, kDocumentPhotoTop, placeholder.width, placeholder.height});
    contentImg_->setImage(defaultImg_);

    datePicker_ = std::make_shared<kit::DatePicker>(kit::Rect{0, bounds().size.height - kPickerHeight, w, kPickerHeight});
    datePicker_->setTextColor(kit::Color::white());
    datePicker_->setBackgroundColor(kit::Color::black());
    datePicker_->setHidden(true);
    const std::weak_ptr<ZVDocumentFormView> weak = std::static_pointer_cast<ZVDocumentFormView>(shared_from_this());
    datePicker_->addTarget(
        [weak](kit::Control&) {
            if (const auto page = weak.lock()) page->dateChanged();
        },
        kit::ControlEvents::ValueChanged);
    addSubview(datePicker_);
}

void ZVDocumentFormView::layoutSubviews() {
    // The base class lays out first, because the overlap worked out below depends on the table's
    // new frame.
    ZVCheckFormView::layoutSubviews();
    const kit::Size size = bounds().size;
    // Layout can be asked for before buildDocument has made the picker.
    if (!datePicker_) return;
    datePicker_->setFrame({0, size.height - kPickerHeight, size.width, kPickerHeight});
    // Keeps the picker's current state and works out the inset again for the new frames.
    setDatePickerShown(!datePicker_->isHidden());
}

void ZVDocumentFormView::setDatePickerShown(bool shown) {
    datePicker_->setHidden(!shown);
    // The picker lies over the form's lower end: the form's last rows can scroll up above it.
    const double under = shown ? std::max(0.0, myTabelView_->frame().maxY() - datePicker_->frame().minY()) : 0.0;
    kit::EdgeInsets insets = myTabelView_->contentInset();
    if (insets.bottom == under) return;
    insets.bottom = under;
    myTabelView_->setContentInset(insets);
}

// The photo view is a member, so the chosen photo and its frame carry over when the row is built
// again.
std::shared_ptr<kit::TableViewCell> ZVDocumentFormView::photoRow() {
    auto row = makePhotoCell();
    row->contentView().addSubview(contentImg_);
    addTakePhotoButton(*row, contentImg_->frame().size.height + kDocumentButtonGap, takePhotoTag_);
    return row;
}

double ZVDocumentFormView::photoRowHeight() const { return contentImg_->frame().size.height + kDocumentPhotoRowExtra; }

void ZVDocumentFormView::reSetImage(const kit::ImagePtr& image) {
    if (!image) return;
    hasSelectImg_ = true;
    // Measures against the placeholder and not the last photo, so picking several photos in turn
    // does not change the target size.
    const kit::Size placeholder = defaultImg_ ? defaultImg_->size() : contentImg_->frame().size;
    contentImg_->setFrame(photoFrame(image, placeholder, bounds().size.width, kDocumentPhotoTop));
    contentImg_->setImage(image);
    // Comes after the new frame is set, since photoRowHeight reads that frame.
    reloadPhotoRow();
}

// The tag is ignored because this form has one photo to take.
void ZVDocumentFormView::getPicture(long) {
    setDatePickerShown(false);
    requestPhoto();
}

void ZVDocumentFormView::formRowTapped() {
    setDatePickerShown(false);
    ZVCheckFormView::formRowTapped();
}
