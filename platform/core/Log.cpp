/*
 * Sends a line to the installed sink, or to standard error without one, under a mutex shared with
 * setSink.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace kit {
namespace {

std::mutex& sinkMutex() {
    static std::mutex mutex;
    return mutex;
}

Log::Sink& currentSink() {
    static Log::Sink sink;
    return sink;
}

}  // namespace

void Log::line(std::string_view text) {
    // Held while the sink runs, so a sink must not call line or setSink itself.
    std::lock_guard lock(sinkMutex());
    if (const auto& sink = currentSink()) {
        sink(text);
        return;
    }
    std::string out(text);
    out += '\n';
    std::fwrite(out.data(), 1, out.size(), stderr);
}

Log::Sink Log::setSink(Sink sink) {
    std::lock_guard lock(sinkMutex());
    Sink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

}  // namespace kit
