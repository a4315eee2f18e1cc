#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/EdgeInsets.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>

namespace kit {

class Button;
class ImageView;
class Label;

// The platform's standard cell layouts.
enum class TableViewCellStyle {
    Default = 0,   // an image and a title at the left
    Value1 = 1,    // a title at the left, a grey detail at the right
    Value2 = 2,    // a small blue title right-aligned in a column, a detail after it
    Subtitle = 3,  // a title with a smaller grey detail under it
};

enum class TableViewCellSelectionStyle { None = 0, Blue = 1, Gray = 2, Default = 3 };
enum class TableViewCellEditingStyle { None = 0, Delete = 1, Insert = 2 };

// One row of a table: a content view for the row's own subviews, with the standard image view and
// labels laid out by the style, over a background view; while highlighted or selected it shows
// the selected background (unless the selection style is None) and its labels and image view
// turn highlighted. Cells with a reuse identifier go back to their table when they scroll out of
// view and come back through dequeue with prepareForReuse called.
//
// The table sets the cell's frame, separator and swipe-to-delete button. Main thread only.
class TableViewCell : public View {
public:
    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default, std::string reuseIdentifier = {});

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    TableViewCellStyle style() const { return style_; }

    View& contentView() const { return *contentView_; }
    ImageView& imageView() const { return *imageView_; }
    Label& textLabel() const { return *textLabel_; }
    // Null in the Default style, which has no detail.
    Label* detailTextLabel() const { return detailTextLabel_.get(); }

    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);
    // A grey view unless one is set.
    const std::shared_ptr<View>& selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(std::shared_ptr<View> view);
    TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(TableViewCellSelectionStyle style);

    bool isSelected() const { return selected_; }
    void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted, bool animated = false);

    // Where the separator below the row starts and ends.
    const EdgeInsets& separatorInset() const { return separatorInset_; }
    void setSeparatorInset(const EdgeInsets& insets);

    // Called before dequeue hands the cell out again: clears the selection and the highlight.
    virtual void prepareForReuse();

    // The delete button revealed by a swipe, or null.
    Button* deleteConfirmationButton() const { return deleteButton_.get(); }

    void layoutSubviews() override;

private:
    friend class TableView;

    void updateSelectionLook(bool animated);
    // For the table: the line below the row, the room kept at the right (a section index) and
    // the swipe: the content moved left by `offset`, with the delete button in the room freed.
    void setSeparator(bool visible, const Color& color);
    void setTrailingInset(double inset);
    void setSwipeOffset(double offset, bool animated);
    double swipeOffset() const { return swipeOffset_; }
    void showDeleteButton(const std::string& title, std::function<void()> action);
    double deleteButtonWidth() const;

    std::string reuseIdentifier_;
    TableViewCellStyle style_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<Label> detailTextLabel_;
    std::shared_ptr<View> backgroundView_;
    std::shared_ptr<View> selectedBackgroundView_;
    std::shared_ptr<View> separator_;
    std::shared_ptr<Button> deleteButton_;
    TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Default;
    EdgeInsets separatorInset_{0, 15, 0, 0};
    bool selected_ = false;
    bool highlighted_ = false;
    double trailingInset_ = 0;
    double swipeOffset_ = 0;
};

}  // namespace kit
