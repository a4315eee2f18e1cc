/*
 * Wraps a Cairo ARGB32 surface as an immutable picture and chooses the pixels that drawing reads
 * from it. Images are built through adopt(), which checks the surface and hands its reference to
 * the constructor, where transparency is looked for once. surfaceForScale() serves copies reduced
 * by halvings, kept in reduced_ under reducedMutex_; resampled() serves copies of an exact size,
 * kept in the Resamples that queued tasks share. Both caches fill on demand from const methods, so
 * their locks matter even to readers.
 */
#include "platform/graphics/Image.h"

#include "platform/core/Runtime.h"
#include "platform/graphics/ImageCatalog.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/SurfacePtr.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <system_error>
#include <thread>
#include <vector>

namespace kit {

namespace {

// Resource images are small; anything larger than this is not read into memory.
constexpr std::uintmax_t kMaxImageFileBytes = 64u * 1024 * 1024;

// A reduced copy of at least this many pixels is made by several threads, each its own band of rows.
constexpr long kBandedReductionPixels = 256 * 1024;
constexpr unsigned kMostReductionBands = 4;

// Paints `source`, scaled, over `target` (replacing what it held) from its row `top` down.
void paintScaled(cairo_surface_t* target, int top, cairo_surface_t* source, double scaleX, double scaleY,
                 cairo_filter_t filter) {
    cairo_t* cr = cairo_create(target);
    // The shift comes before the scale, so it counts in target rows: a band whose top is 100 shows
    // the scaled picture's row 100 in its own row 0.
    cairo_translate(cr, 0, -top);
    cairo_scale(cr, scaleX, scaleY);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), filter);
    // Samples past the source's edge repeat the edge pixels; otherwise the border would mix with
    // transparency.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(target);
}

// Rows [top, bottom) of `target` (a new image surface), `source` drawn into it scaled by `factor`.
// Each pixel is filtered from the source alone, so bands made apart match a copy made whole.
void reduceRows(cairo_surface_t* source, cairo_surface_t* target, double factor, int top, int bottom) {
    unsigned char* data = cairo_image_surface_get_data(target);
    const int stride = cairo_image_surface_get_stride(target);
    // A view of the target's own memory, not a copy, with the target's stride. Bands cover
    // separate rows, so threads never write the same bytes.
    SurfacePtr band(cairo_image_surface_create_for_data(data + static_cast<std::ptrdiff_t>(top) * stride,
                                                        cairo_image_surface_get_format(target),
                                                        cairo_image_surface_get_width(target), bottom - top, stride));
    paintScaled(band.get(), top, source, factor, factor, CAIRO_FILTER_GOOD);
}

// `source` scaled by `factor` into `target`: a big copy in bands on worker threads and this one, so
// that a photo first drawn small costs the calling (often the main) thread a part of the filtering.
void reduceInto(cairo_surface_t* source, cairo_surface_t* target, double factor) {
    const int height = cairo_image_surface_get_height(target);
    const long pixels = static_cast<long>(cairo_image_surface_get_width(target)) * height;
    const unsigned cores = std::max(std::thread::hardware_concurrency(), 1u);
    const int bands = pixels < kBandedReductionPixels ? 1 : static_cast<int>(std::min(cores, kMostReductionBands));
    // Neighbours share one boundary and the last band ends at `height`, so no row is missed or
    // done twice: 1000 rows in 3 bands split at 333 and 666.
    const auto bandTop = [height, bands](int band) { return static_cast<int>(static_cast<long>(height) * band / bands); };
    std::vector<std::thread> workers;
    for (int band = 1; band < bands; ++band) {
        try {
            workers.emplace_back(reduceRows, source, target, factor, bandTop(band), bandTop(band + 1));
        } catch (const std::system_error&) {
            reduceRows(source, target, factor, bandTop(band), bandTop(band + 1));  // no thread to be had
        }
    }
    reduceRows(source, target, factor, 0, bandTop(1));
    // The workers use the caller's surfaces, and destroying a std::thread that is still joinable
    // ends the program, so they are joined before returning.
    for (std::thread& worker : workers) {
        worker.join();
    }
    // The rows were written through other surfaces on the same memory, which Cairo can't know
    // unless told.
    cairo_surface_mark_dirty(target);
}

// `from` resampled to `width` x `height` through the scale, as drawImage would read it scaled.
SurfacePtr resample(cairo_surface_t* from, double scaleX, double scaleY, int width, int height) {
    SurfacePtr made(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    paintScaled(made.get(), 0, from, scaleX, scaleY, CAIRO_FILTER_BILINEAR);
    if (cairo_surface_status(made.get()) != CAIRO_STATUS_SUCCESS) {
        return nullptr;
    }
    return made;
}

}  // namespace

// Held by shared_ptr, so a task still queued when its image is destroyed has a live mutex and list
// to finish with. The mutex guards the other fields.
struct Image::Resamples {
    struct Kept {
        const cairo_surface_t* source;  // what it was made from, for finding it
        int width;
        int height;
        SurfacePtr surface;
    };
    std::mutex mutex;
    std::vector<Kept> kept;  // the latest used first
    bool making = false;     // one at a time
};

// Takes over the caller's reference to `surface`. A single pixel with alpha below 0xff ends the
// scan and leaves opaque_ null, so drawingSurface() falls back to surface_.
Image::Image(cairo_surface_t* surface, double scale)
    : surface_(surface), scale_(scale), resamples_(std::make_shared<Resamples>()) {
    cairo_surface_flush(surface_);
    unsigned char* data = cairo_image_surface_get_data(surface_);
    const int width = cairo_image_surface_get_width(surface_);
    const int height = cairo_image_surface_get_height(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    if (!data) {
        return;
    }
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            if ((row[x] >> 24) != 0xff) {
                return;
            }
        }
    }
    // RGB24 has the same 32-bit layout with the top byte ignored, so this surface can use
    // surface_'s memory without a copy. It does not own that memory.
    cairo_surface_t* opaque = cairo_image_surface_create_for_data(data, CAIRO_FORMAT_RGB24, width, height, stride);
    if (cairo_surface_status(opaque) == CAIRO_STATUS_SUCCESS) {
        opaque_ = opaque;
    } else {
        cairo_surface_destroy(opaque);
    }
}

Image::~Image() {
    for (cairo_surface_t* reduced : reduced_) {
        cairo_surface_destroy(reduced);
    }
    // opaque_ borrows surface_'s pixels, so it goes before them.
    if (opaque_) {
        cairo_surface_destroy(opaque_);
    }
    cairo_surface_destroy(surface_);
}

// For a 1000 x 600 bitmap at scale 0.2 the loop goes 0.2, 0.4, 0.8: two halvings, factor 0.25, a
// copy of 250 x 150 in reduced_[1], to be read at 0.8. The image owns the returned surface; the
// caller gets no reference and must keep the image alive while using it.
cairo_surface_t* Image::surfaceForScale(double scale, int& width, int& height) const {
    width = pixelWidth();
    height = pixelHeight();
    constexpr std::size_t kMostHalvings = 8;
    std::size_t halvings = 0;
    // A zero, negative or NaN scale reduces nothing, and neither does exactly 0.5. Halving also
    // stops once either side is down to one pixel.
    while (scale > 0 && scale < 0.5 && halvings < kMostHalvings && (width >> halvings) > 1 &&
           (height >> halvings) > 1) {
        scale *= 2;
        ++halvings;
    }
    if (halvings == 0) {
        return drawingSurface();
    }
    const double factor = 1.0 / static_cast<double>(1 << halvings);
    // Rounding up keeps a partly covered last column or row: 5 pixels halved make 3.
    width = static_cast<int>(std::ceil(width * factor));
    height = static_cast<int>(std::ceil(height * factor));
    // Held while the copy is made, so a second thread asking for the same reduction waits and then
    // finds it.
    const std::lock_guard lock(reducedMutex_);
    if (reduced_.size() < halvings) {
        reduced_.resize(halvings, nullptr);
    }
    cairo_surface_t*& reduced = reduced_[halvings - 1];
    if (!reduced) {
        cairo_surface_t* made = cairo_image_surface_create(opaque_ ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, width, height);
        if (cairo_surface_status(made) == CAIRO_STATUS_SUCCESS) {
            reduceInto(drawingSurface(), made, factor);
        }
        // Covers creation and filling alike. The slot stays null, so a later call tries again, and
        // the sizes must go back to the full bitmap's because they were already reduced above.
        if (cairo_surface_status(made) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(made);
            width = pixelWidth();
            height = pixelHeight();
            return drawingSurface();
        }
        reduced = made;
    }
    return reduced;
}

void Image::prepareForDrawing(double scale) const {
    int width = 0;
    int height = 0;
    (void)surfaceForScale(scale, width, height);
}

SurfacePtr Image::resampled(cairo_surface_t* source, double scaleX, double scaleY, int width, int height) const {
    if (!source || width <= 0 || height <= 0 || !(scaleX > 0) || !(scaleY > 0)) {
        return nullptr;
    }
    // An opaque bitmap is read from its ARGB pixels (the same): Pixman resamples RGB24 through its
    // general path, twenty times slower. The copy is ARGB too, so that it blends with an alpha
    // exactly as the scaled bitmap would. Either surface finds the one copy.
    if (source == opaque_) {
        source = surface_;
    }
    // Moves a match to the front: kept {A, B} becomes {B, A} when B is found, so the last entry is
    // the one unused longest and the first to be dropped. The reference is taken under the lock,
    // so the caller's surface survives its removal from the list.
    const auto find = [&]() -> SurfacePtr {
        const std::lock_guard lock(resamples_->mutex);
        auto& kept = resamples_->kept;
        const auto it = std::find_if(kept.begin(), kept.end(), [&](const Resamples::Kept& k) {
            return k.source == source && k.width == width && k.height == height;
        });
        if (it == kept.end()) {
            return nullptr;
        }
        std::rotate(kept.begin(), it, it + 1);
        return SurfacePtr(cairo_surface_reference(kept.front().surface.get()));
    };
    if (SurfacePtr found = find()) {
        return found;
    }
    {
        const std::lock_guard lock(resamples_->mutex);
        if (resamples_->making) {
            return nullptr;
        }
        resamples_->making = true;
    }
    // The task needs its own reference, as the image may be gone before it runs. `source` can't be
    // opaque_ here, whose reference would not keep the borrowed pixels alive.
    const std::shared_ptr<cairo_surface_t> from(cairo_surface_reference(source), cairo_surface_destroy);
    // Clears `making` when the task is done with or dropped unrun.
    struct Ending {
        std::shared_ptr<Resamples> resamples;
        ~Ending() {
            const std::lock_guard lock(resamples->mutex);
            resamples->making = false;
        }
    };
    auto make = [ending = std::make_shared<Ending>(Ending{resamples_}), from, source, scaleX, scaleY, width, height] {
        SurfacePtr made = resample(from.get(), scaleX, scaleY, width, height);
        if (!made) {
            return;
        }
        Resamples& resamples = *ending->resamples;
        const std::lock_guard lock(resamples.mutex);
        if (resamples.kept.size() >= static_cast<std::size_t>(kResampledSizes)) {
            resamples.kept.pop_back();
        }
        resamples.kept.insert(resamples.kept.begin(), Resamples::Kept{source, width, height, std::move(made)});
    };
    // With a runtime the caller gets null now, and a later call finds the copy. Without one the
    // copy is made at once and the second find() returns it, or null if it failed.
    if (Runtime::exists()) {
        Runtime::current().globalQueue().async(std::move(make));
        return nullptr;
    }
    make();
    return find();
}

ImagePtr Image::adopt(cairo_surface_t* surface, double scale) {
    // Owns the reference from the start, so each refusal below also releases the surface; only
    // success passes it on to the image.
    SurfacePtr owned(surface);
    if (!owned || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32 || !(scale > 0) || !std::isfinite(scale)) {
        return nullptr;
    }
    return ImagePtr(new Image(owned.release(), scale));
}

ImagePtr Image::fromData(std::span<const std::uint8_t> data, double scale) {
    ImageCodec::Decoded decoded = ImageCodec::decode(data);
    if (decoded.error != ImageCodec::Error::None) {
        return nullptr;
    }
    return adopt(decoded.surface.release(), scale);
}

ImagePtr Image::fromFile(const std::filesystem::path& file, double scale) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size == 0 || size > kMaxImageFileBytes) {
        return nullptr;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return nullptr;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (in.gcount() != static_cast<std::streamsize>(bytes.size())) {
        return nullptr;
    }
    return fromData(bytes, scale);
}

ImagePtr Image::named(std::string_view name) {
    return ImageCatalog::shared().image(name);
}

ImagePtr Image::withColor(const Color& color, Size size, double scale) {
    if (!(scale > 0) || !std::isfinite(scale) || !(size.width >= 0) || !(size.height >= 0)) {
        return nullptr;
    }
    // Rounds up to whole pixels, so size() can exceed what was asked: 10.3 points at scale 2 are
    // 20.6, made 21 pixels, which is 10.5 points.
    const double w = std::ceil(size.width * scale);
    const double h = std::ceil(size.height * scale);
    if (w > 32767 || h > 32767) {
        return nullptr;
    }
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(w), static_cast<int>(h)));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        return nullptr;
    }
    cairo_t* cr = cairo_create(surface.get());
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
    cairo_paint(cr);
    cairo_destroy(cr);
    return adopt(surface.release(), scale);
}

Size Image::size() const {
    return {pixelWidth() / scale_, pixelHeight() / scale_};
}

int Image::pixelWidth() const {
    return cairo_image_surface_get_width(surface_);
}

int Image::pixelHeight() const {
    return cairo_image_surface_get_height(surface_);
}

std::optional<std::vector<std::uint8_t>> Image::pngData() const {
    return ImageCodec::encodePng(surface_);
}

std::optional<std::vector<std::uint8_t>> Image::jpegData(double quality) const {
    return ImageCodec::encodeJpeg(surface_, quality);
}

Color Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight()) {
        return Color::clear();
    }
    cairo_surface_flush(surface_);
    const unsigned char* row = cairo_image_surface_get_data(surface_) +
                               static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(surface_);
    std::uint32_t argb = 0;
    std::copy_n(row + static_cast<std::ptrdiff_t>(x) * 4, 4, reinterpret_cast<unsigned char*>(&argb));
    const double a = ((argb >> 24) & 0xFF) / 255.0;
    if (a == 0) {
        return Color::clear();
    }
    // Undoes the premultiplication: in 0x80400000 alpha is 128/255 and red 64/255, which gives a
    // straight red of 0.5. The cap holds when a stored channel exceeds its alpha; a zero alpha has
    // returned above, before it could divide.
    const auto channel = [&](int shift) { return std::min(1.0, ((argb >> shift) & 0xFF) / 255.0 / a); };
    return {channel(16), channel(8), channel(0), a};
}

}  // namespace kit
