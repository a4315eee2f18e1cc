#pragma once

#include <functional>
#include <string_view>

namespace kit {

// Console diagnostics. Lines are written exactly as given, one per call, with no prefix and no
// level: the client's diagnostics are plain console lines. Never pass a secret, a token or an
// address with a token to it.
class Log {
public:
    using Sink = std::function<void(std::string_view line)>;

    static void line(std::string_view text);

    // Replaces where lines go (standard error by default); an empty sink restores the default.
    // Returns the previous sink. Tests use it to read what was written.
    static Sink setSink(Sink sink);
};

}  // namespace kit
