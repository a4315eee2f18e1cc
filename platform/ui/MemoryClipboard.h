#pragma once

#include "platform/ui/Clipboard.h"

namespace kit {

// A clipboard that lives in the process: a window's own until its host gives it the desktop's,
// and the one headless hosts and tests use.
class MemoryClipboard final : public Clipboard {
public:
    std::optional<std::string> text() const override { return text_; }
    void setText(const std::string& text) override { text_ = text; }

private:
    std::optional<std::string> text_;
};

}  // namespace kit
