#pragma once

#include "platform/ui/Clipboard.h"

namespace kit {

// The desktop's clipboard through SDL, shared with the other programs of the session. Only while
// SDL's video system runs (the SDL host's lifetime).
class SdlClipboard final : public Clipboard {
public:
    std::optional<std::string> text() const override;
    void setText(const std::string& text) override;
};

}  // namespace kit
