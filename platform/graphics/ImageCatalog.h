#pragma once

#include "platform/graphics/Image.h"

#include <condition_variable>
#include <cstdint>
#include <filesystem>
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
// and are asked again next time (images may be generated later).
//
// One shared catalogue per process, configured at start (setSearchPaths) by whoever knows the
// resource folders; tests make their own. Thread-safe: a name is read and decoded once at a time,
// so a caller asking for an image that another thread is loading waits for that load (start-up
// decodes its largest picture on a worker thread this way while the main thread goes on).
class ImageCatalog {
public:
    ImageCatalog() = default;
    explicit ImageCatalog(std::vector<std::filesystem::path> folders);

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
    std::unordered_map<std::string, ImagePtr> cache_;
    std::unordered_set<std::string> loading_;  // names being read now
    std::uint64_t generation_ = 0;             // counts changes of the folders
};

}  // namespace kit
