#pragma once

#include "sandbox/WebPage.h"

#include <string>
#include <string_view>

namespace sandbox {

// The plain mobile pages of the sandbox's web services: one look for all of them.
class HtmlPage {
public:
    // The text with "&", "<", ">", '"' and "'" written as character references.
    static std::string escape(std::string_view text);

    // A page of the given status: a bar across the top with the title (and, when `backLink` is
    // given, that address as a link over the bar's left part), then the body's markup as it is.
    static WebPage make(int status, std::string_view title, std::string_view bodyMarkup,
                        std::string_view backLink = {});
};

}  // namespace sandbox
