/*
 * Draws a column of short titles and turns touches on it into calls to the chosen callback. A
 * touch passes through choose, which asks indexAtPoint for the title and drops repeats by
 * lastChosen_. Drawing and hit testing each work out the same centred column, so the two have to
 * change together.
 */
#include "platform/ui/TableViewIndex.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextMeasurer.h"
#include "platform/ui/Touch.h"

#include <algorithm>
#include <cmath>

namespace kit {

TableViewIndex::TableViewIndex(std::function<void(long, const std::string&)> chosen) : chosen_(std::move(chosen)) {}

void TableViewIndex::setTitles(std::vector<std::string> titles) {
    if (titles == titles_) {
        return;
    }
    titles_ = std::move(titles);
    double widest = 0;
    for (const std::string& title : titles_) {
        widest = std::max(widest, TextMeasurer::lineSize(title, titleFont()).width);
    }
    // A widest title of 14.5 gives 15 + 4 = 19; one of 8.2 gives 13 and is raised to 16.
    fittingWidth_ = std::max(kMinimumWidth, std::ceil(widest) + 2 * kTitlePadding);
    setNeedsDisplay();
}

Font TableViewIndex::titleFont() { return Font::boldSystemFont(11); }

void TableViewIndex::setColors(const Color& text, const Color& background, const Color& trackingBackground) {
    textColor_ = text;
    background_ = background;
    trackingBackground_ = trackingBackground;
    setBackgroundColor(tracking_ ? trackingBackground_ : background_);
    setNeedsDisplay();
}

long TableViewIndex::indexAtPoint(Point point) const {
    if (titles_.empty()) {
        return -1;
    }
    const Rect b = bounds();
    const double total = kTitleHeight * static_cast<double>(titles_.size());
    const double top = b.origin.y + (b.size.height - total) / 2;
    // In a strip 400 high from 0, ten titles take 140 and start at 130, so a touch at 150 gives 20
    // / 14, title 1. Points above or below the column are clamped to the first or last title.
    const long index = static_cast<long>(std::floor((point.y - top) / kTitleHeight));
    return std::clamp(index, 0L, static_cast<long>(titles_.size()) - 1);
}

void TableViewIndex::setTracking(bool tracking) {
    tracking_ = tracking;
    setBackgroundColor(tracking_ ? trackingBackground_ : background_);
}

void TableViewIndex::choose(const TouchSet& touches) {
    const long index = indexAtPoint(touches.front()->locationInView(this));
    // A finger moving within one title reports it once.
    if (index < 0 || index == lastChosen_) {
        return;
    }
    lastChosen_ = index;
    if (chosen_) {
        chosen_(index, titles_[static_cast<std::size_t>(index)]);
    }
}

void TableViewIndex::touchesBegan(const TouchSet& touches, const Event&) {
    // Forgets the last touch's title, so that touching the same one again chooses it again.
    lastChosen_ = -1;
    setTracking(true);
    choose(touches);
}

void TableViewIndex::touchesMoved(const TouchSet& touches, const Event&) {
    choose(touches);
}

void TableViewIndex::touchesEnded(const TouchSet&, const Event&) {
    setTracking(false);
}

void TableViewIndex::touchesCancelled(const TouchSet&, const Event&) {
    setTracking(false);
}

void TableViewIndex::draw(GraphicsContext& context, const Rect&) {
    const Rect b = bounds();
    const double total = kTitleHeight * static_cast<double>(titles_.size());
    // The same top as in indexAtPoint, so each title is drawn where a touch finds it.
    double y = b.origin.y + (b.size.height - total) / 2;
    TextStyle style;
    style.font = titleFont();
    style.color = textColor_;
    style.alignment = TextAlignment::Center;
    style.numberOfLines = 1;
    style.lineBreakMode = LineBreakMode::Clip;
    for (const std::string& title : titles_) {
        context.drawText(title, {b.origin.x, y, b.size.width, kTitleHeight}, style);
        y += kTitleHeight;
    }
}

}  // namespace kit
