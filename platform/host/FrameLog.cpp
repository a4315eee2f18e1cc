/*
 * Writes one tab-separated line of timings per frame to a file that the object owns from create()
 * until its destructor closes it.
 */
#include "platform/host/FrameLog.h"

namespace kit {

namespace {

double milliseconds(std::chrono::nanoseconds duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

}  // namespace

std::unique_ptr<FrameLog> FrameLog::create(const std::filesystem::path& file) {
    std::FILE* handle = std::fopen(file.c_str(), "w");
    if (!handle) {
        return nullptr;
    }
    // Mode "w" has emptied an existing file by now, so the header is the first line.
    std::fputs("frame\tstart_ms\tlayout_ms\tdraw_ms\ttotal_ms\tcpu_ms\tpixels\n", handle);
    std::fflush(handle);
    return std::unique_ptr<FrameLog>(new FrameLog(handle));
}

FrameLog::FrameLog(std::FILE* file) : file_(file) {}

FrameLog::~FrameLog() {
    std::fclose(file_);
}

void FrameLog::record(const Compositor::FrameTiming& timing) {
    // The first frame's start becomes the zero point, so its start_ms reads 0.000 and later frames
    // count from it.
    if (frames_ == 0) {
        origin_ = timing.start;
    }
    ++frames_;
    std::fprintf(file_, "%llu\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%lld\n", static_cast<unsigned long long>(frames_),
                 milliseconds(timing.start - origin_), milliseconds(timing.layout), milliseconds(timing.draw),
                 milliseconds(timing.total), milliseconds(timing.cpu), timing.pixels);
    std::fflush(file_);
}

}  // namespace kit
