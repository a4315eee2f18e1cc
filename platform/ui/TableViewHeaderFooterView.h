#pragma once

#include "platform/graphics/Color.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>

namespace kit {

class Label;

// A reusable section header or footer: a content view for its own subviews and a text label, over
// a background (the tint colour when set and no background view is given). Tables reuse them by
// identifier like cells. Main thread only.
class TableViewHeaderFooterView : public View {
public:
    explicit TableViewHeaderFooterView(std::string reuseIdentifier = {});

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    View& contentView() const { return *contentView_; }
    Label& textLabel() const { return *textLabel_; }

    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);
    // The background's colour while no background view is set; clear shows what is behind.
    const std::optional<Color>& tintColor() const { return tintColor_; }
    void setTintColor(std::optional<Color> color);

    virtual void prepareForReuse() {}

    void layoutSubviews() override;

private:
    void updateBackground();

    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<View> backgroundView_;
    std::optional<Color> tintColor_;
};

}  // namespace kit
