#pragma once

#include "platform/ui/Label.h"
#include "tests/services/ServicesScreenHost.h"

#include <string>
#include <vector>

namespace zova::test {

// The texts of the failure overlays shown in a view, oldest first.
inline std::vector<std::string> indicatorTexts(const kit::View& view) {
    std::vector<std::string> texts;
    const std::function<void(const kit::View&)> walk = [&](const kit::View& node) {
        if (const auto* label = dynamic_cast<const kit::Label*>(&node); label && !label->text().empty()) {
            texts.push_back(label->text());
        }
        for (const auto& child : node.subviews()) walk(*child);
    };
    for (const auto& indicator : ServicesWindow::failures(view)) walk(*indicator);
    return texts;
}

}  // namespace zova::test
