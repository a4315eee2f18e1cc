#pragma once

#include "platform/graphics/Image.h"

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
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
// resource folders; tests make their own. Thread-safe.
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

    mutable std::mutex mutex_;
    std::vector<std::filesystem::path> folders_;
    std::unordered_map<std::string, ImagePtr> cache_;
};

}  // namespace kit
