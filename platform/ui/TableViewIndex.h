#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/ui/View.h"

#include <functional>
#include <string>
#include <vector>

namespace kit {

// The section index of a table: its titles stacked in the middle of a narrow strip along the
// right edge. The strip is as wide as its widest title in the title font with a little room either
// side, and never narrower than kMinimumWidth. A touch on a title, and a finger moving along the
// strip, choose that title; while a finger is on it the strip shows its tracking background. Main
// thread only.
class TableViewIndex : public View {
public:
    static constexpr double kMinimumWidth = 16;
    static constexpr double kTitlePadding = 2;
    static constexpr double kTitleHeight = 14;

    static Font titleFont();

    explicit TableViewIndex(std::function<void(long index, const std::string& title)> chosen);

    const std::vector<std::string>& titles() const { return titles_; }
    void setTitles(std::vector<std::string> titles);
    // The width of the strip for its titles.
    double fittingWidth() const { return fittingWidth_; }
    void setColors(const Color& text, const Color& background, const Color& trackingBackground);

    // The title at a point in the strip's coordinates (the nearest one along the strip); −1
    // without titles.
    long indexAtPoint(Point point) const;

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    void draw(GraphicsContext& context, const Rect& rect) override;

private:
    void choose(const TouchSet& touches);
    void setTracking(bool tracking);

    std::function<void(long, const std::string&)> chosen_;
    std::vector<std::string> titles_;
    double fittingWidth_ = kMinimumWidth;
    Color textColor_ = Color::systemBlue();
    Color background_ = Color::clear();
    Color trackingBackground_ = Color::clear();
    bool tracking_ = false;
    long lastChosen_ = -1;
};

}  // namespace kit
