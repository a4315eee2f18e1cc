#pragma once

#include "platform/graphics/Image.h"

#include <condition_variable>
#include <cstdint>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kit {

// Images by name from the application's resource folders, the platform's named-image cache.
//
// A name without an extension means a PNG; "ICON-Back" is looked up as "ICON-Back@2x.png" (scale
// 2) and then "ICON-Back.png" (scale 1) in each folder in turn. A name with an extension (".png",
// ".jpg", ".jpeg") tries its "@2x" form first the same way. Names are relative to the folders:
// absolute names and ".." parts find nothing. Found images are kept; missing names give no image
// and are asked again next time (images may be generated later). Large images (full-screen
// pictures, above kKeptPixelBytes) are kept only while something else holds them: once no view
// shows one its pixels are freed, and the next ask reads the file again.
//
// One shared catalogue per process, configured at start (setSearchPaths) by whoever knows the
// resource folders; tests make their own. Thread-safe: a name is read and decoded once at a time,
// so a caller asking for an image that another thread is loading waits for that load (start-up
// decodes its largest picture on a worker thread this way while the main thread goes on).
class ImageCatalog {
public:
    ImageCatalog() = default;
    explicit ImageCatalog(std::vector<std::filesystem::path> folders);

    // Images with more pixel bytes than this are held weakly.
    static constexpr std::size_t kKeptPixelBytes = 1024 * 1024;

    static ImageCatalog& shared();

    void setSearchPaths(std::vector<std::filesystem::path> folders);
    std::vector<std::filesystem::path> searchPaths() const;

    ImagePtr image(std::string_view name);

    void clearCache();

private:
    ImagePtr load(std::string_view name) const;
    // Ends the load of `key` begun under `generation`: keeps what it found and wakes the waiters.
    void endLoad(const std::string& key, const ImagePtr& loaded, std::uint64_t generation);

    mutable std::mutex mutex_;
    std::condition_variable loadEnded_;
    std::vector<std::filesystem::path> folders_;
    struct Entry {
        ImagePtr kept;                    // small images
        std::weak_ptr<const Image> held;  // large ones, while shown
    };
    std::unordered_map<std::string, Entry> cache_;
    std::unordered_set<std::string> loading_;  // names being read now
    std::uint64_t generation_ = 0;             // counts changes of the folders
};

}  // namespace kit
