#pragma once

#include "platform/layers/Compositor.h"

#include <cstdio>
#include <filesystem>
#include <memory>

namespace kit {

// Writes the time of every frame a compositor hands to its host to a text file, one line a frame
// after a header line, in tab-separated columns: the frame's number, when it started (ms since the
// first frame's start), the layout, drawing and whole times and the main thread's CPU time (ms),
// and the pixels redrawn. Lines are written as frames end, so the file can be followed.
class FrameLog {
public:
    // Nothing when the file cannot be created.
    static std::unique_ptr<FrameLog> create(const std::filesystem::path& file);
    ~FrameLog();
    FrameLog(const FrameLog&) = delete;
    FrameLog& operator=(const FrameLog&) = delete;

    void record(const Compositor::FrameTiming& timing);

private:
    explicit FrameLog(std::FILE* file);

    std::FILE* file_;
    std::uint64_t frames_ = 0;
    std::chrono::steady_clock::time_point origin_;
};

}  // namespace kit
