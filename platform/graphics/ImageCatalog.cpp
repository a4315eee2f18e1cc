/*
 * Finds images by name in a list of folders and caches them. image() answers from cache_ or marks
 * the name in loading_, reads the file with mutex_ released, and records the outcome through
 * endLoad(), which wakes the threads waiting for that name. generation_ counts changes of the
 * folders, so that a load begun before a change is not cached after it.
 */
#include "platform/graphics/ImageCatalog.h"

#include <cairo.h>


namespace kit {

namespace {

bool isSafeRelativeName(const std::filesystem::path& name) {
    if (name.empty() || name.is_absolute() || name.has_root_name() || name.has_root_directory()) {
        return false;
    }
    for (const auto& part : name) {
        if (part == "..") {
            return false;
        }
    }
    return true;
}

bool hasImageExtension(std::string_view name) {
    for (std::string_view ext : {".png", ".jpg", ".jpeg"}) {
        if (name.size() > ext.size() && name.substr(name.size() - ext.size()) == ext) {
            return true;
        }
    }
    return false;
}

struct Candidate {
    std::string file;
    double scale;
};

// The files that may hold `name`, best first.
std::vector<Candidate> candidatesFor(std::string_view name) {
    std::string base(name);
    std::string ext = ".png";
    if (hasImageExtension(name)) {
        const auto dot = base.rfind('.');
        ext = base.substr(dot);
        base.resize(dot);
    }
    constexpr std::string_view kDouble = "@2x";
    if (base.size() > kDouble.size() && std::string_view(base).substr(base.size() - kDouble.size()) == kDouble) {
        return {{base + ext, 2.0}};
    }
    return {{base + "@2x" + ext, 2.0}, {base + ext, 1.0}};
}

}  // namespace

ImageCatalog::ImageCatalog(std::vector<std::filesystem::path> folders) : folders_(std::move(folders)) {}

ImageCatalog& ImageCatalog::shared() {
    static ImageCatalog catalog;
    return catalog;
}

void ImageCatalog::setSearchPaths(std::vector<std::filesystem::path> folders) {
    std::lock_guard lock(mutex_);
    folders_ = std::move(folders);
    cache_.clear();
    ++generation_;
}

std::vector<std::filesystem::path> ImageCatalog::searchPaths() const {
    std::lock_guard lock(mutex_);
    return folders_;
}

ImagePtr ImageCatalog::image(std::string_view name) {
    const std::string key(name);
    std::uint64_t generation = 0;
    {
        std::unique_lock lock(mutex_);
        // A thread asking for a name that is being loaded waits and then looks in the cache. A
        // failed load is not cached, so the waiter then tries for itself.
        loadEnded_.wait(lock, [&] { return !loading_.contains(key); });
        if (const auto it = cache_.find(key); it != cache_.end()) {
            if (it->second.kept) return it->second.kept;
            if (ImagePtr shown = it->second.held.lock()) return shown;
            cache_.erase(it);
        }
        loading_.insert(key);
        generation = generation_;
    }
    ImagePtr loaded;
    try {
        // Runs without the lock, since load() takes mutex_ itself through searchPaths() and other
        // names should not wait for a file.
        loaded = load(name);
    } catch (...) {
        // Without this the name would stay in loading_ and requests for it would wait forever.
        endLoad(key, nullptr, generation);
        throw;
    }
    endLoad(key, loaded, generation);
    return loaded;
}

void ImageCatalog::endLoad(const std::string& key, const ImagePtr& loaded, std::uint64_t generation) {
    {
        std::lock_guard lock(mutex_);
        loading_.erase(key);
        // An image read from folders that have changed meanwhile is handed out but not kept.
        if (loaded && generation == generation_) {
            const auto bytes = static_cast<std::size_t>(cairo_image_surface_get_stride(loaded->surface())) *
                               static_cast<std::size_t>(loaded->pixelHeight());
            // Images above the limit are held weakly: the cache finds them while someone uses them
            // but does not keep them in memory.
            cache_.insert_or_assign(key, bytes > kKeptPixelBytes ? Entry{nullptr, loaded} : Entry{loaded, {}});
        }
    }
    loadEnded_.notify_all();
}

void ImageCatalog::clearCache() {
    std::lock_guard lock(mutex_);
    // generation_ stays as it is, so a load under way is still cached afterwards.
    cache_.clear();
}

ImagePtr ImageCatalog::load(std::string_view name) const {
    if (name.empty() || !isSafeRelativeName(std::filesystem::path(name))) {
        return nullptr;
    }
    const std::vector<std::filesystem::path> folders = searchPaths();
    const std::vector<Candidate> candidates = candidatesFor(name);
    // Folders come before scales: a 1x file in the first folder wins over a 2x file in the second.
    // A file that can't be decoded doesn't end the search.
    for (const auto& folder : folders) {
        for (const Candidate& candidate : candidates) {
            const std::filesystem::path file = folder / candidate.file;
            std::error_code ec;
            if (!std::filesystem::is_regular_file(file, ec)) {
                continue;
            }
            if (ImagePtr image = Image::fromFile(file, candidate.scale)) {
                return image;
            }
        }
    }
    return nullptr;
}

}  // namespace kit
