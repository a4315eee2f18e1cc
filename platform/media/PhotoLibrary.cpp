/*
 * Finds the folder of the user's pictures, lists its picture files and turns them into full images
 * or square thumbnails. The folder comes from the settings if a runtime exists and they name one,
 * and otherwise from the XDG configuration with a fallback under the home folder. Listing looks
 * only at file type and extension; whether a file really holds a picture shows when load decodes
 * it, so callers must expect null for a listed path.
 */
#include "platform/media/PhotoLibrary.h"

#include "platform/core/Files.h"
#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"
#include "platform/core/Text.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/ImageCodec.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <span>
#include <system_error>

namespace kit {

namespace {

std::filesystem::path photoLibraryHome() {
    const char* home = std::getenv("HOME");
    // An unset and an empty HOME are treated alike, so the result is an absolute path in both
    // cases.
    return home && *home ? std::filesystem::path(home) : std::filesystem::path("/");
}

bool photoLibraryIsPicture(const std::filesystem::path& file) {
    const std::string extension = toLower(file.extension().string());
    return extension == ".jpg" || extension == ".jpeg" || extension == ".png";
}

}  // namespace

PhotoLibrary PhotoLibrary::standard() {
    if (Runtime::exists()) return PhotoLibrary(defaultFolder(Runtime::current().settings()));
    return PhotoLibrary(xdgPicturesFolder());
}

std::filesystem::path PhotoLibrary::defaultFolder(const Settings& settings) {
    if (const auto folder = settings.path(kFolderSetting)) return *folder;
    return xdgPicturesFolder();
}

// Takes the first usable pictures entry. Entries that are neither under $HOME nor absolute are
// passed over, and a missing file simply yields no lines, so both cases end at the Pictures
// folder.
std::filesystem::path PhotoLibrary::xdgPicturesFolder() {
    const std::filesystem::path home = photoLibraryHome();
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::filesystem::path configFolder = config && *config ? std::filesystem::path(config) : home / ".config";
    std::ifstream dirs(configFolder / "user-dirs.dirs");
    std::string line;
    while (std::getline(dirs, line)) {
        // XDG_PICTURES_DIR="$HOME/Pictures"
        const std::string key = "XDG_PICTURES_DIR=";
        if (line.rfind(key, 0) != 0) continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        // For "$HOME/Pictures" the rest is "/Pictures"; relative_path drops its leading slash,
        // since joining an absolute path would replace the home folder.
        if (value.rfind("$HOME", 0) == 0) return home / std::filesystem::path(value.substr(5)).relative_path();
        if (!value.empty() && value.front() == '/') return value;
    }
    return home / "Pictures";
}

std::vector<std::filesystem::path> PhotoLibrary::photos() const {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // With the error code given, a folder that cannot be opened yields an empty list and no
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
        std::error_code typeError;
        if (entry.is_regular_file(typeError) && photoLibraryIsPicture(entry.path())) files.push_back(entry.path());
    }
    // Directory order is unspecified, so sorting comes before the cut; the same first 500 paths
    // are then kept on each call.
    std::sort(files.begin(), files.end());
    if (files.size() > kMaxPhotos) files.resize(kMaxPhotos);
    return files;
}

ImagePtr PhotoLibrary::load(const std::filesystem::path& file) {
    // The size is checked first, so an oversized file is never read into memory.
    const auto size = Files::fileSize(file);
    if (!size || *size == 0 || *size > kMaxFileBytes) return nullptr;
    const auto bytes = Files::read(file);
    if (!bytes) return nullptr;
    ImageCodec::Limits limits;
    // The side cap alone would admit 8192 by 8192, about 67 million pixels, four times the pixel
    // cap.
    limits.maxDimension = kMaxDimension;
    limits.maxPixels = kMaxPixels;
    auto decoded =
        ImageCodec::decode(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()), limits);
    if (decoded.error != ImageCodec::Error::None) return nullptr;
    return Image::adopt(decoded.surface.release(), 1);
}

ImagePtr PhotoLibrary::thumbnail(const Image& picture, double side, double scale) {
    const Size size = picture.size();
    if (size.width <= 0 || size.height <= 0 || side <= 0) return nullptr;
    BitmapContext bitmap({side, side}, scale);
    if (!bitmap.isValid()) return nullptr;
    // The larger ratio covers the square: a 400 by 200 picture for a side of 100 is scaled by 0.5
    // to 200 by 100 and drawn from x -50, losing 50 at either end.
    const double fill = std::max(side / size.width, side / size.height);
    const double width = size.width * fill;
    const double height = size.height * fill;
    bitmap.context().drawImage(picture, {(side - width) / 2, (side - height) / 2, width, height});
    return bitmap.makeImage();
}

}  // namespace kit
