#pragma once

#include <string_view>

namespace kit {

// True when the text is an absolute http or https address with a host that libcurl's address
// parser accepts as it stands (no blanks, no characters an address cannot hold).
bool isValidHttpURL(std::string_view text);

}  // namespace kit
