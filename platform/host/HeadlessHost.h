#pragma once

#include "platform/host/Host.h"

namespace kit {

// A host without a window: the screen exists only as a bitmap. Tests drive it through pointer()
// and the keyboard calls and read snapshot().
class HeadlessHost final : public Host {
public:
    HeadlessHost(std::shared_ptr<Window> window, RunLoop& loop, const Clock& clock, HostOptions options = {})
        : Host(std::move(window), loop, clock, std::move(options)) {}
};

}  // namespace kit
