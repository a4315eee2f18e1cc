/*
 * Checks images from encoded bytes to named files: PNG and JPEG round trips, refusal of damaged or
 * oversized data, reduced copies for drawing small, and the catalogue that finds pictures by name.
 * Small bitmaps are drawn or filled with noise in memory, encoded, and decoded again, so the
 * decoding tests need no sample files. Random data comes from fixed seeds, which makes a failure
 * repeatable. The catalogue tests write pictures of different colours and sizes into a temporary
 * folder and tell from the pixels which file was chosen.
 */
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageCatalog.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/SurfacePtr.h"

#include "tests/platform/graphics/GraphicsTestSupport.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace kit {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::colorNear;

// Left half opaque red, right half blue at alpha 0.5.
ImagePtr sampleImage(int width = 16, int height = 16) {
    // At the default 16 by 16 the halves meet between columns 7 and 8, which the tests below rely
    // on when they pick their pixels.
    BitmapContext bitmap(Size{static_cast<double>(width), static_cast<double>(height)}, 1);
    bitmap.context().setFillColor(Color::red());
    bitmap.context().fillRect({0, 0, width / 2.0, static_cast<double>(height)});
    bitmap.context().setFillColor(Color::blue().withAlpha(0.5));
    bitmap.context().fillRect({width / 2.0, 0, width / 2.0, static_cast<double>(height)});
    return bitmap.makeImage();
}

// Opaque noise: compresses badly, so JPEG quality shows in the size.
ImagePtr noiseImage() {
    BitmapContext bitmap(Size{32, 32}, 1);
    // The generator starts from the same seed on every run, so the sizes compared by the quality
    // test do not vary.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            bitmap.context().setFillColor({unit(random), unit(random), unit(random)});
            bitmap.context().fillRect({static_cast<double>(x), static_cast<double>(y), 1, 1});
        }
    }
    return bitmap.makeImage();
}

void writeFile(const std::filesystem::path& file, const Bytes& bytes) {
    // Binary mode keeps newline bytes inside the picture from being translated on platforms that
    // do so.
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The checksum that PNG stores after each chunk, worked out bit by bit without a table. It starts
// with all bits set and is inverted at the end, as the format demands.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) {
            // 0 - (crc & 1) is all ones when the low bit is set and 0 otherwise, so the constant
            // is XORed in just when a 1 is shifted out, without a branch.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// The pixels of an image surface, row by row without the stride's padding.
std::vector<std::uint32_t> surfacePixels(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<std::uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        // Rows start a stride apart, which may be more than width * 4 bytes. Copying by width
        // leaves out the padding, whose content means nothing and would upset a comparison.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        pixels.insert(pixels.end(), row, row + width);
    }
    return pixels;
}

void putBigEndian(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        // The most significant byte goes first, as PNG stores its numbers: 30000 is 0x7530 and
        // becomes 00 00 75 30. The caller must make sure that four bytes exist from at onwards.
        bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    }
}

TEST(ImageTest, PngRoundTripKeepsPixelsAndAlpha) {
    const ImagePtr image = sampleImage();
    const auto png = image->pngData();
    ASSERT_TRUE(png);
    EXPECT_EQ(ImageCodec::sniff(*png), ImageCodec::Format::Png);
    // The scale is not taken from the data but given here: 16 pixels at scale 2 are 8 points.
    const ImagePtr decoded = Image::fromData(*png, 2);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixelWidth(), 16);
    EXPECT_EQ(decoded->scale(), 2);
    EXPECT_EQ(decoded->size(), Size(8, 8));
    // Columns 7 and 8 lie on either side of the colour change, so a picture shifted by one column
    // would be noticed.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{7, 15}, std::pair{8, 0}, std::pair{15, 15}}) {
        EXPECT_TRUE(colorNear(decoded->pixel(x, y), image->pixel(x, y), 1.0 / 255)) << x << "," << y;
    }
    EXPECT_TRUE(colorNear(decoded->pixel(12, 3), Color::blue().withAlpha(0.5)));
}

TEST(ImageTest, JpegRoundTripIsCloseAndDropsTransparencyToBlack) {
    const ImagePtr image = sampleImage();
    const auto jpeg = image->jpegData(0.9);
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(ImageCodec::sniff(*jpeg), ImageCodec::Format::Jpeg);
    const ImagePtr decoded = Image::fromData(*jpeg);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixelWidth(), 16);
    // Sampled well away from the colour change, as JPEG smears colours across nearby pixels; the
    // wider tolerance allows for the loss that remains.
    EXPECT_TRUE(colorNear(decoded->pixel(2, 8), Color::red(), 0.08));
    // Half-transparent blue comes out as half-dark opaque blue.
    EXPECT_TRUE(colorNear(decoded->pixel(13, 8), {0, 0, 0.5}, 0.08));
}

TEST(ImageTest, JpegQualityTradesSizeForFidelity) {
    const ImagePtr noise = noiseImage();
    const auto low = noise->jpegData(0.1);
    const auto high = noise->jpegData(1.0);
    ASSERT_TRUE(low && high);
    // A factor of two, not just a smaller size, shows that the quality really reaches the encoder.
    EXPECT_LT(low->size() * 2, high->size());
    EXPECT_TRUE(noise->jpegData(-3));  // clamped, not refused
    EXPECT_TRUE(noise->jpegData(NAN));
}

// One damaged input and the error it must give. Telling the errors apart matters: a test that
// looked for any failure would also pass if the data were refused for the wrong reason.
struct CorruptCase {
    const char* name;
    // A plain function pointer, which lambdas without captures convert to. The bytes are thus made
    // when the test runs, not while the table is being registered.
    Bytes (*make)();
    ImageCodec::Error error;
};

Bytes validPng() {
    return *sampleImage()->pngData();
}
Bytes validJpeg() {
    return *sampleImage()->jpegData(0.8);
}

class ImageCorruptTest : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(ImageCorruptTest, FailsAsAValue) {
    const Bytes bytes = GetParam().make();
    const ImageCodec::Decoded decoded = ImageCodec::decode(bytes);
    EXPECT_EQ(decoded.error, GetParam().error);
    // A failure must leave no half-filled surface behind, and Image::fromData must turn it into a
    // null image.
    EXPECT_EQ(decoded.surface, nullptr);
    EXPECT_EQ(Image::fromData(bytes), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ImageCorruptTest,
    ::testing::Values(
        CorruptCase{"empty", [] { return Bytes{}; }, ImageCodec::Error::Empty},
        CorruptCase{"text", [] { return Bytes{'h', 'e', 'l', 'l', 'o'}; }, ImageCodec::Error::UnknownFormat},
        CorruptCase{"png_signature_then_garbage",
                    [] {
                        // The full eight-byte signature is in place, so the data counts as a PNG
                        // and fails as corrupt, not as an unknown format.
                        Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
                        b.insert(b.end(), 40, 0xAB);
                        return b;
                    },
                    ImageCodec::Error::Corrupt},
        CorruptCase{"png_cut_in_half",
                    [] {
                        Bytes b = validPng();
                        // The header survives and the pixel data breaks off, so the failure comes
                        // after the size has been read.
                        b.resize(b.size() / 2);
                        return b;
                    },
                    ImageCodec::Error::Corrupt},
        CorruptCase{"png_claiming_30000_pixels_a_side",
                    [] {
                        // IHDR starts at byte 8: length, "IHDR", width, height, ..., CRC at 29.
                        Bytes b = validPng();
                        // The width is at 8 + 4 + 4 = 16, behind the signature, the chunk length
                        // and its type, and the height follows at 20.
                        putBigEndian(b, 16, 30000);
                        putBigEndian(b, 20, 30000);
                        // The checksum covers the 4 type bytes and 13 data bytes from offset 12
                        // and is stored right behind them, at 12 + 17 = 29. It is renewed so that
                        // the claimed size, not a wrong checksum, is what gets refused.
                        putBigEndian(b, 29, crc32(b.data() + 12, 17));
                        return b;
                    },
                    ImageCodec::Error::TooLarge},
        CorruptCase{"jpeg_header_cut_short",
                    [] {
                        Bytes b = validJpeg();
                        // Twenty bytes keep the start marker, so the data is still recognised as
                        // JPEG, but end before the header is complete.
                        b.resize(20);
                        return b;
                    },
                    ImageCodec::Error::Corrupt},
        CorruptCase{"jpeg_marker_then_garbage",
                    [] {
                        Bytes b = {0xFF, 0xD8, 0xFF};
                        b.insert(b.end(), 64, 0x5A);
                        return b;
                    },
                    ImageCodec::Error::Corrupt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ImageTest, DecodedSizeLimitsAreCheckedBeforeDecoding) {
    const Bytes png = validPng();
    const Bytes jpeg = validJpeg();
    ImageCodec::Limits small;
    // Both pictures are 16 pixels a side, twice what this allows.
    small.maxDimension = 8;
    EXPECT_EQ(ImageCodec::decode(png, small).error, ImageCodec::Error::TooLarge);
    EXPECT_EQ(ImageCodec::decode(jpeg, small).error, ImageCodec::Error::TooLarge);
    ImageCodec::Limits fewPixels;
    // 16 * 16 = 256 pixels, one more than allowed, although each side alone is within the default
    // limit.
    fewPixels.maxPixels = 255;
    EXPECT_EQ(ImageCodec::decode(png, fewPixels).error, ImageCodec::Error::TooLarge);
    EXPECT_EQ(ImageCodec::decode(png, ImageCodec::Limits{}).error, ImageCodec::Error::None);
}

TEST(ImageTest, DamagedBytesNeverCrashTheDecoders) {
    std::mt19937 random(2024);
    // Goes through one picture of each format, so both decoders meet the damage.
    for (const Bytes& valid : {validPng(), validJpeg()}) {
        std::uniform_int_distribution<std::size_t> position(0, valid.size() - 1);
        std::uniform_int_distribution<int> byte(0, 255);
        for (int round = 0; round < 300; ++round) {
            Bytes damaged = valid;
            // One to eight bytes are overwritten. A new value may equal the old one or hit the
            // same place twice, so some rounds do less damage than that.
            const int flips = 1 + round % 8;
            for (int i = 0; i < flips; ++i) {
                damaged[position(random)] = static_cast<std::uint8_t>(byte(random));
            }
            // Cuts 0 to 49 bytes off the end. It comes after the overwriting because the positions
            // were drawn for the full length.
            damaged.resize(std::max<std::size_t>(3, damaged.size() - round % 50));
            const ImageCodec::Decoded decoded = ImageCodec::decode(damaged);
            // Damage does not have to be noticed, so both outcomes are accepted. What must hold is
            // that a surface is present exactly when there is no error.
            if (decoded.error == ImageCodec::Error::None) {
                ASSERT_NE(decoded.surface, nullptr);
                EXPECT_LE(cairo_image_surface_get_width(decoded.surface.get()), 16384);
            } else {
                EXPECT_EQ(decoded.surface, nullptr);
            }
        }
    }
}

TEST(ImageTest, ImageFromAColourHasTheSizeAndScaleAsked) {
    const ImagePtr image = Image::withColor(Color::green().withAlpha(0.25), {20, 20});
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), Size(20, 20));
    EXPECT_EQ(image->pixelWidth(), 20);
    EXPECT_TRUE(colorNear(image->pixel(19, 19), Color::green().withAlpha(0.25)));
    // Column 20 is one past the last; reading outside the image gives clear and not stray memory.
    EXPECT_TRUE(colorNear(image->pixel(20, 0), Color::clear()));  // outside
    // One point at scale 2 takes two pixels a side, while the size in points stays as asked.
    const ImagePtr retina = Image::withColor(Color::black(), {1, 1}, 2);
    EXPECT_EQ(retina->pixelWidth(), 2);
    EXPECT_EQ(retina->size(), Size(1, 1));
    EXPECT_EQ(Image::withColor(Color::black(), {1, 1}, 0), nullptr);
}

// ---- Reduced copies ----

// Premultiplied noise, opaque or with random alpha, written straight into a surface.
ImagePtr noisePhoto(int width, int height, bool opaque) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::mt19937 random(11);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            // Opaque pixels draw no random number for their alpha, so the two kinds of photo
            // differ in their colours as well.
            const std::uint32_t alpha = opaque ? 255 : random() % 256;
            std::uint32_t pixel = alpha << 24;
            // The remainder by alpha + 1 keeps each colour byte between 0 and alpha, which
            // premultiplied pixels require: at alpha 0 all three are 0. The shifts 0, 8 and 16
            // fill the three bytes below the alpha.
            for (int shift = 0; shift < 24; shift += 8) pixel |= (random() % (alpha + 1)) << shift;
            row[x] = pixel;
        }
    }
    // Tells Cairo that the memory was changed behind its back; otherwise it might go on using what
    // it knew of the surface before.
    cairo_surface_mark_dirty(surface);
    // The surface is handed on here, which is why this function does not destroy it.
    return Image::adopt(surface, 1);
}

// The bitmap reduced by `factor` in one pass of Cairo's filter: what a reduced copy must hold.
std::vector<std::uint32_t> reducedWhole(const Image& image, double factor, int width, int height) {
    // Uses the format of the source's drawing surface, so that the pixel words can be compared
    // directly with those of the reduced copy.
    const SurfacePtr whole(cairo_image_surface_create(
        cairo_image_surface_get_format(image.drawingSurface()), width, height));
    cairo_t* cr = cairo_create(whole.get());
    // The scale has to be set before the source: Cairo fixes a source to the coordinates in force
    // when it is set, so scaling later would leave the picture at full size.
    cairo_scale(cr, factor, factor);
    cairo_set_source_surface(cr, image.drawingSurface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    // Writes the filtered pixels as they are, alpha included, instead of blending them over the
    // empty surface.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(whole.get());
    return surfacePixels(whole.get());
}

// A big photo's reduced copy is filtered in bands of rows on several threads: the bands must meet
// without a seam, a row lost or shifted, or the edge padding showing inside the picture.
TEST(ImageTest, AReducedCopyMatchesTheBitmapFilteredWhole) {
    const struct {
        const char* name;
        int width;
        int height;
        bool opaque;
        // The scale asked for is rounded up to a halving: 0.3 gives 1/2, as 1/4 would be too
        // small, and 0.2 gives 1/4. The copy is thus never smaller than what will be drawn.
        double scale;
        int halvings;
    } cases[] = {
        {"an opaque photo, halved (banded)", 1201, 1003, true, 0.3, 1},
        {"a photo with transparency, halved (banded)", 1101, 1001, false, 0.4, 1},
        {"an opaque photo, quartered (one band)", 1201, 1003, true, 0.2, 2},
        {"a small bitmap, halved (one band)", 37, 23, false, 0.45, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ImagePtr photo = noisePhoto(c.width, c.height, c.opaque);
        ASSERT_TRUE(photo);
        int width = 0;
        int height = 0;
        cairo_surface_t* reduced = photo->surfaceForScale(c.scale, width, height);
        // Two halvings give 1 / (1 << 2) = 0.25. A width of 1201 then makes 300.25, rounded up to
        // 301, so the odd sizes also test the partly covered last row and column.
        const double factor = 1.0 / (1 << c.halvings);
        ASSERT_EQ(width, static_cast<int>(std::ceil(c.width * factor)));
        ASSERT_EQ(height, static_cast<int>(std::ceil(c.height * factor)));
        // Compared without a tolerance: a seam between bands that is off by a single step in one
        // byte fails the test.
        EXPECT_EQ(surfacePixels(reduced), reducedWhole(*photo, factor, width, height));
        int again = 0;
        // The same pointer must come back, not an equal copy. The sizes are of no interest here,
        // so both go into one variable.
        EXPECT_EQ(photo->surfaceForScale(c.scale, again, again), reduced) << "made once and kept";
    }
}

// ---- Images by name ----

class ImageCatalogTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(first() / "sub");
        std::filesystem::create_directories(second());
        // Every picture that competes for a name has its own colour, and the double-scale arrow
        // also has its own size, so a pixel is enough to tell which file was read.
        put(first() / "arrow@2x.png", Color::red(), 8);
        put(first() / "arrow.png", Color::blue(), 4);
        put(first() / "plain.png", Color::green(), 4);
        put(second() / "plain.png", Color::red(), 4);
        put(second() / "only-second.png", Color::blue(), 2);
        put(first() / "sub" / "nested.png", Color::blue(), 2);
        writeFile(first() / "photo.jpg", *Image::withColor(Color::white(), {6, 6})->jpegData(0.9));
        // Begins like a PNG but breaks off inside the signature, so the file is found by name and
        // then fails to decode.
        writeFile(first() / "broken.png", Bytes{0x89, 'P', 'N', 'G', 1, 2, 3});
        catalog_.setSearchPaths({first(), second()});
    }

    std::filesystem::path first() const { return folder_.path() / "one"; }
    std::filesystem::path second() const { return folder_.path() / "two"; }

    static void put(const std::filesystem::path& file, const Color& color, double pixels) {
        writeFile(file, *Image::withColor(color, {pixels, pixels})->pngData());
    }

    zova::test::TemporaryFolder folder_;
    ImageCatalog catalog_;
};

TEST_F(ImageCatalogTest, PrefersTheDoubleScaleVariant) {
    const ImagePtr arrow = catalog_.image("arrow");
    ASSERT_TRUE(arrow);
    EXPECT_EQ(arrow->scale(), 2);
    // The file is 8 pixels a side; at scale 2 that is 4 points, the same as the plain file, so the
    // choice of variant does not change the layout.
    EXPECT_EQ(arrow->size(), Size(4, 4));
    EXPECT_TRUE(colorNear(arrow->pixel(0, 0), Color::red()));
    // With an extension the "@2x" file still comes first.
    ASSERT_TRUE(catalog_.image("arrow.png"));
    EXPECT_EQ(catalog_.image("arrow.png")->scale(), 2);
}

TEST_F(ImageCatalogTest, FallsBackToScaleOneAndToLaterFolders) {
    const ImagePtr plain = catalog_.image("plain");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->scale(), 1);
    EXPECT_TRUE(colorNear(plain->pixel(0, 0), Color::green()));  // the first folder wins
    // Found in the second folder, as the first has no such file. A name may also lead into a
    // subfolder of a search path, as the next line shows.
    EXPECT_TRUE(catalog_.image("only-second"));
    EXPECT_TRUE(catalog_.image("sub/nested"));
    const ImagePtr photo = catalog_.image("photo.jpg");
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->pixelWidth(), 6);
}

TEST_F(ImageCatalogTest, MissingBrokenAndEscapingNamesGiveNoImage) {
    // "photo" is missing because the JPEG is found just by its full name. "../two/plain" and
    // "sub/../plain" lead to pictures that exist and are still refused: a name must not contain a
    // step upwards.
    for (const char* name : {"missing", "", "broken", "photo", "../two/plain", "/etc/hostname", "sub/../plain"}) {
        EXPECT_EQ(catalog_.image(name), nullptr) << name;
    }
}

TEST_F(ImageCatalogTest, KeepsFoundImagesUntilCleared) {
    const ImagePtr once = catalog_.image("arrow");
    EXPECT_EQ(catalog_.image("arrow"), once);
    catalog_.clearCache();
    // The old image is still held by once, so the new one can't be placed at the same address, and
    // different pointers prove that the file was read again.
    EXPECT_NE(catalog_.image("arrow"), once);
    // A name missing at first is found once the file appears.
    EXPECT_EQ(catalog_.image("later"), nullptr);
    // The name was asked for and not found just before, so this fails if the catalogue remembers
    // misses.
    put(first() / "later.png", Color::red(), 2);
    EXPECT_TRUE(catalog_.image("later"));
}

TEST_F(ImageCatalogTest, KeepsLargePicturesOnlyWhileHeld) {
    put(first() / "poster.png", Color::red(), 600);  // 1.4 MB of pixels
    // The returned pointer dies at the end of this statement. From then on the catalogue alone can
    // keep the small image alive, which the last check relies on.
    const std::weak_ptr<const Image> smallSeen = catalog_.image("plain");
    ImagePtr poster = catalog_.image("poster");
    ASSERT_TRUE(poster);
    EXPECT_EQ(catalog_.image("poster"), poster) << "shared while held";
    const std::weak_ptr<const Image> posterSeen = poster;
    // Lets go of the last strong pointer in the test. If the catalogue held one as well, the weak
    // pointer would not expire.
    poster.reset();
    EXPECT_TRUE(posterSeen.expired()) << "the catalogue let go of the unheld picture";
    ASSERT_TRUE(catalog_.image("poster")) << "read again when asked";
    EXPECT_FALSE(smallSeen.expired()) << "small images stay";
}

TEST(GeneratedImagesTest, BackChevronIsDrawnAtDoubleScale) {
    // The folder comes from a macro set by the build and holds pictures made during it, so this
    // test depends on that step having run.
    ImageCatalog catalog({ZOVA_GENERATED_IMAGES_DIR});
    const ImagePtr back = catalog.image("ICON-Back");
    ASSERT_TRUE(back) << ZOVA_GENERATED_IMAGES_DIR;
    EXPECT_EQ(back->scale(), 2);
    // 12 by 21 points at scale 2 are 24 by 42 pixels, so row 21 below is the first one under the
    // middle.
    EXPECT_EQ(back->size(), Size(12, 21));
    EXPECT_TRUE(colorNear(back->pixel(0, 0), Color::clear()));
    // The point of the chevron, on the left at mid height, is white for the black bars.
    EXPECT_TRUE(colorNear(back->pixel(5, 21), Color::white(), 0.05));
    // At the same height the right side is empty, so the chevron opens to the right and points to
    // the left.
    EXPECT_TRUE(colorNear(back->pixel(20, 21), Color::clear()));
}

}  // namespace
}  // namespace kit
