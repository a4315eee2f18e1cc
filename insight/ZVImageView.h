#pragma once

#include "platform/ui/ImageView.h"

#include <string>

// A line chart's point marker with the texts of its point. A placeholder (tag kPlaceholderTag,
// no frame, no texts) stands for a day without a value so that marker and value indexes agree;
// it is never shown.
class ZVImageView : public kit::ImageView {
public:
    static constexpr long kPlaceholderTag = 101;

    using kit::ImageView::ImageView;

    std::string valueString;
    std::string dateString;
    std::string mobileString;
};
