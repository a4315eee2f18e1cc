#include "platform/graphics/Font.h"
#include "platform/graphics/FontLibrary.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/TextMeasurer.h"

#include "tests/platform/graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace kit {
namespace {

// Measuring runs on worker threads as well as on the main thread; each thread has its own Pango
// font map, and all of them must agree.
TEST(TextConcurrencyTest, ThreadsMeasureTheSameAsTheMainThread) {
    test::useAppFonts();
    const std::vector<std::string> texts = {"客户管理", "Hello, world", "效果控 2024-05-01",
                                            "请输入您的真实资料用于认证", "-12.5%"};
    const std::vector<Font> fonts = {Font::named("FZLanTingHei-L-GBK", 16).value(), Font::systemFont(14),
                                     Font::named("DINCond-Light", 22).value(), Font::boldSystemFont(12)};
    std::vector<Size> expected;
    for (const auto& text : texts) {
        for (const auto& font : fonts) {
            expected.push_back(TextMeasurer::boundingSize(text, font, {90, 1e300}));
        }
    }

    constexpr int kThreads = 4;
    std::vector<std::vector<Size>> results(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 5; ++round) {
                std::vector<Size> sizes;
                for (const auto& text : texts) {
                    for (const auto& font : fonts) {
                        sizes.push_back(TextMeasurer::boundingSize(text, font, {90, 1e300}));
                        EXPECT_TRUE(Font::named("Helvetica Neue", 12).has_value());
                    }
                }
                results[t] = std::move(sizes);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(results[t], expected) << "thread " << t;
    }
}

// Start-up opens the first frame's faces on a worker thread that then ends, while other threads
// lay out text: the faces it opened serve them all, and every thread still measures as before.
TEST(TextConcurrencyTest, FacesOpenedOnAnEndingThreadServeEveryThread) {
    test::useAppFonts();
    const std::vector<Font> fonts = {Font::systemFont(20), Font::boldSystemFont(12)};
    const std::vector<std::string> texts = {"输入帐号", "09:41", "请输入密码 Zova"};
    const auto measureAll = [&] {
        std::vector<Size> sizes;
        for (const auto& text : texts) {
            for (const auto& font : fonts) sizes.push_back(TextMeasurer::boundingSize(text, font, {300, 1e300}));
        }
        return sizes;
    };
    const std::vector<Size> expected = measureAll();

    std::vector<std::vector<Size>> results(2);
    {
        std::thread opening([&] { FontLibrary::shared().openFaces(fonts); });
        std::thread measuring([&] { results[0] = measureAll(); });
        opening.join();
        measuring.join();
    }
    std::thread after([&] { results[1] = measureAll(); });
    after.join();
    EXPECT_EQ(results[0], expected);
    EXPECT_EQ(results[1], expected);
    EXPECT_EQ(measureAll(), expected);
}

}  // namespace
}  // namespace kit
