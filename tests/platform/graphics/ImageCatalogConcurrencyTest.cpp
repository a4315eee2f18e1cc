#include "platform/core/Files.h"
#include "platform/graphics/ImageCatalog.h"

#include "tests/platform/graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace kit {
namespace {

// Named images are asked for from worker threads too (start-up decodes its largest picture on
// one while the main thread sets up the platform).
class ImageCatalogConcurrencyTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(first());
        // Large enough that a decode takes a while beside the other threads.
        putPicture(first(), Color::red(), 600);
    }

    static void putPicture(const std::filesystem::path& folder, const Color& color, double pixels) {
        const auto png = *Image::withColor(color, {pixels, pixels}, 1)->pngData();
        Files::writeAtomically(folder / "picture.png",
                               std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
    }

    std::filesystem::path first() const { return folder_.path() / "one"; }

    zova::test::TemporaryFolder folder_;
};

TEST_F(ImageCatalogConcurrencyTest, ThreadsAskingForOneNameAtOnceShareOneImage) {
    ImageCatalog catalog({first()});
    constexpr int kThreads = 8;
    std::vector<ImagePtr> images(kThreads);
    {
        std::vector<std::jthread> threads;
        for (int i = 0; i < kThreads; ++i) {
            threads.emplace_back([&catalog, &images, i] { images[static_cast<std::size_t>(i)] = catalog.image("picture"); });
        }
    }
    ASSERT_TRUE(images.front());
    for (const auto& image : images) EXPECT_EQ(image, images.front());
    EXPECT_EQ(catalog.image("picture"), images.front());
}

}  // namespace
}  // namespace kit
