#pragma once

#include <string_view>

namespace kit {

// Why a page is about to load, as the navigation decision reports it.
enum class WebNavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

// The type of a navigation that a page asked for, from the browser's reason ("anchorClick",
// "formSubmissionGet", "formSubmissionPost", "reload", ...). Unknown reasons are Other.
constexpr WebNavigationType webNavigationTypeForReason(std::string_view reason) {
    if (reason == "anchorClick") return WebNavigationType::LinkClicked;
    if (reason == "formSubmissionGet" || reason == "formSubmissionPost") return WebNavigationType::FormSubmitted;
    if (reason == "reload") return WebNavigationType::Reload;
    return WebNavigationType::Other;
}

}  // namespace kit
