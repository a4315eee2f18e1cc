#pragma once

#include <optional>
#include <string>

namespace kit {

// Where copied text waits to be pasted: the host's (the desktop's) clipboard, or a clipboard of
// the process's own where there is none. Main thread only.
class Clipboard {
public:
    virtual ~Clipboard() = default;

    // The text held; nothing when the clipboard holds no text.
    virtual std::optional<std::string> text() const = 0;
    virtual void setText(const std::string& text) = 0;
};

}  // namespace kit
