#include "platform/layers/LayerRasters.h"

#include "platform/core/Runtime.h"
#include "platform/layers/Layer.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace kit {

namespace {

// Buffers from this size on are mapped in huge pages (where the system has them) as far as they
// fill whole ones.
constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Borrowed buffers are at least this share of the budget (an eighth of a screen, the budget
// being three): spares stay few and large, kept for screen-sized groups and rasters.
constexpr std::size_t kSmallestBorrowShare = 24;

std::size_t pageBytes() {
#if defined(__linux__)
    static const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return page;
#else
    return 4096;
#endif
}

#if defined(__linux__) && defined(MADV_HUGEPAGE)
// The bytes of a mapping for `bytes`: whole pages.
std::size_t mappedSize(std::size_t bytes) {
    const std::size_t page = pageBytes();
    return (bytes + page - 1) / page * page;
}
#endif

// A buffer of at least `pixels` pixels; its capacity in pixels goes to `capacity`.
RasterPixels allocatePixels(std::size_t pixels, std::size_t& capacity) {
    capacity = 0;
    const std::size_t bytes = pixels * sizeof(std::uint32_t);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (bytes >= kHugePage) {
        // A mapping aligned to huge pages (map a huge page more, then give back what lies outside)
        // whose whole huge pages are asked for as such. The rest, less than one, stays in small
        // pages: a huge page there would be cleared and held whole for a few rows of pixels.
        const std::size_t size = mappedSize(bytes);
        void* mapped = ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) {
            return nullptr;
        }
        const auto start = reinterpret_cast<std::uintptr_t>(mapped);
        const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
        if (aligned > start) {
            ::munmap(mapped, aligned - start);
        }
        if (const std::size_t after = start + size + kHugePage - (aligned + size); after > 0) {
            ::munmap(reinterpret_cast<void*>(aligned + size), after);
        }
        // A hint: small pages work too.
        ::madvise(reinterpret_cast<void*>(aligned), bytes / kHugePage * kHugePage, MADV_HUGEPAGE);
        capacity = size / sizeof(std::uint32_t);
        return RasterPixels(reinterpret_cast<std::uint32_t*>(aligned), RasterPixelsFree{size});
    }
#endif
    void* memory = std::aligned_alloc(64, (bytes + 63) / 64 * 64);
    if (!memory) {
        return nullptr;
    }
    capacity = pixels;
    return RasterPixels(static_cast<std::uint32_t*>(memory));
}

std::size_t bytesOf(std::size_t pixels) {
    return pixels * sizeof(std::uint32_t);
}

// What allocatePixels takes for that many pixels.
std::size_t allocationBytes(std::size_t pixels) {
    std::size_t capacity = 0;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (bytesOf(pixels) >= kHugePage) {
        return mappedSize(bytesOf(pixels));
    }
#endif
    capacity = pixels;
    return bytesOf(capacity);
}

}  // namespace

void RasterPixelsFree::operator()(std::uint32_t* pixels) const {
#if defined(__linux__)
    if (mappedBytes > 0) {
        ::munmap(pixels, mappedBytes);
        return;
    }
#endif
    std::free(pixels);
}

struct LayerRasters::Preparation {
    RasterPixels pixels;
    std::size_t capacity = 0;  // in pixels; set before the worker starts
    std::atomic<bool> ready{false};

    // Writes every page of the buffer (zeros, as it reads already), so that the system gives
    // each its memory.
    void faultIn() {
        const std::size_t page = pageBytes();
        volatile unsigned char* const bytes = reinterpret_cast<unsigned char*>(pixels.get());
        const std::size_t size = bytesOf(capacity);
        for (std::size_t offset = 0; offset < size; offset += page) {
            bytes[offset] = 0;
        }
        ready.store(true, std::memory_order_release);
    }
};

LayerRasters::LayerRasters(std::size_t budget) : budget_(budget) {}

LayerRasters::~LayerRasters() = default;

LayerRasters::Raster::Raster(Raster&& other) noexcept
    : layer(std::move(other.layer)),
      surface(std::exchange(other.surface, nullptr)),
      pixels(std::move(other.pixels)),
      capacity(std::exchange(other.capacity, 0)),
      width(other.width),
      height(other.height),
      x(other.x),
      y(other.y),
      resolution(other.resolution),
      valid(std::exchange(other.valid, false)),
      dirty(std::move(other.dirty)),
      opaqueBox(std::move(other.opaqueBox)),
      lastDrawn(other.lastDrawn),
      lastUsed(other.lastUsed),
      givenUp(other.givenUp) {}

LayerRasters::Raster& LayerRasters::Raster::operator=(Raster&& other) noexcept {
    if (this != &other) {
        if (surface) {
            cairo_surface_destroy(surface);
        }
        layer = std::move(other.layer);
        surface = std::exchange(other.surface, nullptr);
        pixels = std::move(other.pixels);
        capacity = std::exchange(other.capacity, 0);
        width = other.width;
        height = other.height;
        x = other.x;
        y = other.y;
        resolution = other.resolution;
        valid = std::exchange(other.valid, false);
        dirty = std::move(other.dirty);
        opaqueBox = std::move(other.opaqueBox);
        lastDrawn = other.lastDrawn;
        lastUsed = other.lastUsed;
        givenUp = other.givenUp;
    }
    return *this;
}

LayerRasters::Raster::~Raster() {
    if (surface) {
        cairo_surface_destroy(surface);  // before the pixels it points into
    }
}

LayerRasters::Raster* LayerRasters::find(const Layer& layer) {
    const auto it = rasters_.find(&layer);
    if (it == rasters_.end()) {
        return nullptr;
    }
    if (it->second.layer.lock().get() != &layer) {
        // Another layer had this address and is gone.
        release(it->second);
        rasters_.erase(it);
        return nullptr;
    }
    return &it->second;
}

LayerRasters::Raster* LayerRasters::obtain(Layer& layer) {
    if (Raster* raster = find(layer)) {
        return raster;
    }
    std::weak_ptr<const Layer> owner = layer.weak_from_this();
    if (owner.expired()) {
        return nullptr;
    }
    Raster& raster = rasters_[&layer];
    raster.layer = std::move(owner);
    return &raster;
}

LayerRasters::Allocation LayerRasters::allocate(Raster& raster, int width, int height) {
    dropBitmap(raster);
    if (width <= 0 || height <= 0) {
        return Allocation::Refused;
    }
    const std::size_t needed = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    bool cleared = false;
    if (raster.capacity < needed) {
        if (raster.pixels) {
            spares_.emplace_back(std::move(raster.pixels), std::exchange(raster.capacity, 0));
        }
        const Allocation prepared = prepareBuffer(needed, &raster, raster.pixels, raster.capacity);
        if (prepared != Allocation::Made) {
            return prepared;
        }
        cleared = true;  // fresh pages, or faulted in as zeros
    }
    if (!cleared) {
        std::memset(raster.pixels.get(), 0, bytesOf(needed));
    }
    raster.surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(raster.pixels.get()),
                                                         CAIRO_FORMAT_ARGB32, width, height, width * 4);
    if (cairo_surface_status(raster.surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(raster.surface);
        raster.surface = nullptr;
        return Allocation::Refused;
    }
    raster.width = width;
    raster.height = height;
    return Allocation::Made;
}

void LayerRasters::invalidate(const Layer& layer) {
    if (Raster* raster = find(layer)) {
        raster->valid = false;
        raster->dirty.clear();
        raster->opaqueBox.reset();
    }
}

RasterPixels LayerRasters::borrow(std::size_t pixels, std::size_t& capacity, bool small) {
    capacity = 0;
    if (pixels == 0 || (!small && bytesOf(pixels) < budget_ / kSmallestBorrowShare)) {
        return nullptr;  // the heap serves it from memory already in
    }
    // In steps of the smallest size: a group or mask that grows from frame to frame (a screen
    // sliding in) finds the last frame's buffer big enough.
    const std::size_t step = budget_ / kSmallestBorrowShare / sizeof(std::uint32_t);
    bool cleared = false;
    RasterPixels buffer = takeBuffer((pixels + step - 1) / step * step, nullptr, capacity, cleared);
    if (buffer && !cleared) {
        std::memset(buffer.get(), 0, bytesOf(pixels));
    }
    return buffer;
}

RasterPixels LayerRasters::takeBuffer(std::size_t pixels, const Raster* keep, std::size_t& capacity, bool& cleared) {
    capacity = 0;
    cleared = false;
    std::size_t best = spares_.size();
    for (std::size_t i = 0; i < spares_.size(); ++i) {
        if (spares_[i].second >= pixels && (best == spares_.size() || spares_[i].second < spares_[best].second)) {
            best = i;
        }
    }
    if (best < spares_.size()) {
        RasterPixels buffer = std::move(spares_[best].first);
        capacity = spares_[best].second;
        spares_.erase(spares_.begin() + static_cast<std::ptrdiff_t>(best));
        return buffer;
    }
    if (!makeRoom(allocationBytes(pixels), keep)) {
        return nullptr;
    }
    RasterPixels buffer = allocatePixels(pixels, capacity);
    cleared = buffer && buffer.get_deleter().mappedBytes > 0;  // fresh pages read as zeros
    return buffer;
}

LayerRasters::Allocation LayerRasters::prepareBuffer(std::size_t pixels, const Raster* keep, RasterPixels& buffer,
                                                     std::size_t& capacity) {
    if (preparing_ && preparing_->ready.load(std::memory_order_acquire)) {
        // Ready: a spare like any other.
        spares_.emplace_back(std::move(preparing_->pixels), preparing_->capacity);
        preparing_.reset();
    }
    bool cleared = false;
    if (std::any_of(spares_.begin(), spares_.end(), [&](const auto& spare) { return spare.second >= pixels; })) {
        buffer = takeBuffer(pixels, keep, capacity, cleared);
        if (!cleared) {
            std::memset(buffer.get(), 0, bytesOf(pixels));
        }
        return Allocation::Made;
    }
    if (preparing_) {
        // Another size is on its way: it stays a spare when it comes.
        return preparing_->capacity >= pixels ? Allocation::Later : Allocation::Refused;
    }
    buffer = takeBuffer(pixels, keep, capacity, cleared);
    if (!buffer) {
        return Allocation::Refused;
    }
    if (buffer.get_deleter().mappedBytes == 0) {
        std::memset(buffer.get(), 0, bytesOf(pixels));  // from the heap: mostly memory already in
        return Allocation::Made;
    }
    auto preparation = std::make_shared<Preparation>();
    preparation->pixels = std::move(buffer);
    preparation->capacity = std::exchange(capacity, 0);
    if (!Runtime::exists()) {
        preparation->faultIn();
        buffer = std::move(preparation->pixels);
        capacity = preparation->capacity;
        return Allocation::Made;
    }
    preparing_ = preparation;
    Runtime::current().globalQueue().async([preparation] { preparation->faultIn(); });
    return Allocation::Later;
}

void LayerRasters::giveBack(RasterPixels pixels, std::size_t capacity) {
    if (pixels) {
        spares_.emplace_back(std::move(pixels), capacity);
    }
}

std::optional<Rect> LayerRasters::opaqueBox(const Layer& layer) {
    const Raster* raster = find(layer);
    if (!raster || !raster->valid || !raster->dirty.empty()) {
        return std::nullopt;
    }
    return raster->opaqueBox;
}

void LayerRasters::sweep(const Layer& root, const std::function<bool(const Layer&)>& moving) {
    for (auto it = rasters_.begin(); it != rasters_.end();) {
        Raster& raster = it->second;
        const std::shared_ptr<const Layer> layer = raster.layer.lock();
        const bool present = layer.get() == it->first && &layer->rootLayer() == &root;
        raster.resting = !present || !moving(*layer);
        if (raster.resting) {
            raster.givenUp = false;  // the next move starts afresh
        }
        if (!present || (raster.resting && (!raster.valid || !raster.surface))) {
            release(raster);
            it = rasters_.erase(it);
            continue;
        }
        ++it;
    }
    makeRoom(0, nullptr);
    ++frame_;
}

bool LayerRasters::makeRoom(std::size_t bytes, const Raster* keep) {
    std::sort(spares_.begin(), spares_.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    while (heldBytes() + bytes > budget_) {
        if (!spares_.empty()) {
            spares_.erase(spares_.begin());  // the largest: the fewest buffers go
            continue;
        }
        auto oldest = rasters_.end();
        for (auto it = rasters_.begin(); it != rasters_.end(); ++it) {
            if (it->second.resting && &it->second != keep && it->second.pixels &&
                (oldest == rasters_.end() || it->second.lastUsed < oldest->second.lastUsed)) {
                oldest = it;
            }
        }
        if (oldest == rasters_.end()) {
            return false;  // all held by moving layers
        }
        release(oldest->second);
        spares_.clear();  // its buffer is not kept: the room is wanted
        rasters_.erase(oldest);
    }
    return true;
}

std::size_t LayerRasters::heldBytes() const {
    std::size_t bytes = spareBytes() + (preparing_ ? bytesOf(preparing_->capacity) : 0);
    for (const auto& [address, raster] : rasters_) {
        bytes += bytesOf(raster.capacity);
    }
    return bytes;
}

std::size_t LayerRasters::spareBytes() const {
    std::size_t bytes = 0;
    for (const auto& spare : spares_) {
        bytes += bytesOf(spare.second);
    }
    return bytes;
}

void LayerRasters::dropBitmap(Raster& raster) {
    raster.valid = false;
    raster.dirty.clear();
    raster.opaqueBox.reset();
    if (raster.surface) {
        cairo_surface_destroy(raster.surface);
        raster.surface = nullptr;
    }
}

void LayerRasters::release(Raster& raster) {
    dropBitmap(raster);
    if (raster.pixels) {
        spares_.emplace_back(std::move(raster.pixels), raster.capacity);
    }
    raster.capacity = 0;
}

}  // namespace kit
