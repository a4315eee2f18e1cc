#pragma once

#include "platform/graphics/Image.h"
#include "platform/graphics/Size.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class Settings;

// The user's photo library: the JPEG and PNG files of one folder (not its sub-folders), in name
// order. The folder is the settings' "photos.folder" when given, else the XDG pictures folder
// ($XDG_CONFIG_HOME/user-dirs.dirs, else ~/Pictures). Pictures are decoded with caps on the file
// size and the pixel count, so a hostile or huge file is refused instead of taking all memory.
class PhotoLibrary {
public:
    static constexpr const char* kFolderSetting = "photos.folder";
    static constexpr std::uint64_t kMaxFileBytes = 40u * 1024 * 1024;
    static constexpr int kMaxDimension = 8192;
    static constexpr std::int64_t kMaxPixels = 4096 * 4096;
    static constexpr std::size_t kMaxPhotos = 500;

    explicit PhotoLibrary(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // The library of the running application's settings.
    static PhotoLibrary standard();
    // The folder the settings and the environment give.
    static std::filesystem::path defaultFolder(const Settings& settings);
    // The XDG pictures folder of the environment.
    static std::filesystem::path xdgPicturesFolder();

    const std::filesystem::path& folder() const { return folder_; }
    // The picture files, at most kMaxPhotos of them.
    std::vector<std::filesystem::path> photos() const;
    // A picture decoded within the caps, or null.
    static ImagePtr load(const std::filesystem::path& file);
    // The picture scaled to fill a square of the side (in points, at the scale), cut to its middle.
    static ImagePtr thumbnail(const Image& picture, double side, double scale);

private:
    std::filesystem::path folder_;
};

}  // namespace kit
