/*
 * Tests the image loader against a transport that the test itself plays. A call to loadImage
 * leaves its request in a list, the test answers it by address, and the loader decodes the bytes
 * on the global queue and calls back through the main loop. For that reason a test has to run the
 * loop before it can see an image. The cases cover shared downloads, refusals, cancelling, the
 * memory limit and many decodes at once.
 */
#include "platform/net/RemoteImageLoader.h"

#include "platform/core/Runtime.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace kit {
namespace {

// Goes through the real encoder, so the loader gets bytes it can decode. Building the string from
// a range keeps the zero bytes.
std::string png(const Color& color, Size size = {4, 4}) {
    const auto bytes = Image::withColor(color, size)->pngData();
    return {bytes->begin(), bytes->end()};
}

// A loader on a scripted transport: requests wait until the test answers them.
class RemoteImageLoaderFixture : public zova::test::RuntimeTest {
protected:
    explicit RemoteImageLoaderFixture(RemoteImageLoader::Configuration configuration = {})
        : loader([this](HttpRequest request, std::function<void(HttpResult)> done) {
                     // The lambda writes to requests and waiting, which are declared above the
                     // loader. They are therefore built before it and destroyed after it.
                     requests.push_back(request.url);
                     waiting[request.url].push_back(std::move(done));
                 },
                 env_.loop(), env_.runtime().globalQueue(), configuration) {}

    void answer(const std::string& url, HttpResult result) {
        // The callbacks are taken out and the entry erased before any of them runs, so a callback
        // may ask for the same address again without disturbing this loop. If nobody waits for the
        // address, nothing is called.
        auto callbacks = std::move(waiting[url]);
        waiting.erase(url);
        for (auto& done : callbacks) {
            done(result);
        }
    }

    static HttpResult ok(std::string body) { return HttpResponse{200, "image/png", std::move(body)}; }

    std::vector<std::string> requests;
    std::map<std::string, std::vector<std::function<void(HttpResult)>>> waiting;
    RemoteImageLoader loader;
};

TEST_F(RemoteImageLoaderFixture, OneDownloadServesEveryoneWhoAskedAndStaysInMemory) {
    std::vector<ImagePtr> got;
    loader.loadImage("https://img.example/a.png", [&](ImagePtr image) { got.push_back(image); });
    // Asked while the first download is still open, so it has to join that one and send no second
    // request.
    loader.loadImage("https://img.example/a.png", [&](ImagePtr image) { got.push_back(image); });
    EXPECT_EQ(requests.size(), 1u);
    EXPECT_TRUE(got.empty());
    answer("https://img.example/a.png", ok(png(Color::red())));
    // Decoding happens on another thread and its result comes through the loop, so answering alone
    // delivers nothing yet.
    ASSERT_TRUE(env_.runUntil([&] { return got.size() == 2; }));
    ASSERT_TRUE(got[0]);
    // Both callers get the same image object, not two decoded copies.
    EXPECT_EQ(got[0], got[1]);
    EXPECT_EQ(got[0]->pixel(1, 1), Color::red());
    EXPECT_EQ(loader.cachedImage("https://img.example/a.png"), got[0]);

    bool again = false;
    loader.loadImage("https://img.example/a.png", [&](ImagePtr image) { again = image == got[0]; });
    EXPECT_FALSE(again);  // never inside the call
    env_.runUntilIdle();
    EXPECT_TRUE(again);
    EXPECT_EQ(requests.size(), 1u);

    loader.clearMemory();
    EXPECT_FALSE(loader.cachedImage("https://img.example/a.png"));
    EXPECT_EQ(loader.memoryCacheCost(), 0u);
}

struct Refusal {
    const char* name;
    const char* url;
    HttpResult reply;
};

class RemoteImageLoaderRefusal : public RemoteImageLoaderFixture, public ::testing::WithParamInterface<Refusal> {
protected:
    RemoteImageLoaderRefusal() : RemoteImageLoaderFixture(config()) {}
    static RemoteImageLoader::Configuration config() {
        RemoteImageLoader::Configuration c;
        // The TooLarge reply is a valid picture followed by 2000 zero bytes, so its length alone
        // must get it refused.
        c.maxImageBytes = 1000;
        return c;
    }
};

TEST_P(RemoteImageLoaderRefusal, GivesNoImageAndKeepsNothing) {
    const Refusal& r = GetParam();
    bool called = false;
    // Starts as a real image, so that finding it null later proves the callback delivered null.
    ImagePtr image = Image::withColor(Color::blue(), {1, 1});
    loader.loadImage(r.url, [&](ImagePtr got) {
        called = true;
        image = got;
    });
    // When the address itself is refused, no request reaches the transport and there is nothing to
    // answer.
    if (!requests.empty()) {
        answer(r.url, r.reply);
    }
    ASSERT_TRUE(env_.runUntil([&] { return called; }));
    EXPECT_FALSE(image);
    EXPECT_FALSE(loader.cachedImage(r.url));
}

// The 404 reply carries a valid PNG, which shows that the status decides before the body is looked
// at as a picture.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemoteImageLoaderRefusal,
    ::testing::Values(Refusal{"FileAddress", "file:///etc/passwd", HttpResponse{}},
                      Refusal{"DataAddress", "data:image/png;base64,AAAA", HttpResponse{}},
                      Refusal{"RelativePath", "/images/a.png", HttpResponse{}},
                      Refusal{"BadStatus", "http://img.example/404.png", HttpResponse{404, "text/html", png(Color::red())}},
                      Refusal{"TooLarge", "http://img.example/big.png",
                              HttpResponse{200, "image/png", png(Color::red()) + std::string(2000, '\0')}},
                      Refusal{"NotAnImage", "http://img.example/a.png", HttpResponse{200, "image/png", "<html>"}},
                      Refusal{"TransportError", "http://img.example/a.png",
                              TransportError{TransportError::Kind::TimedOut, 28, "timed out"}}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return info.param.name; });

TEST_F(RemoteImageLoaderFixture, ACancelledRequestIsNotCalledBackButItsImageIsKept) {
    bool called = false;
    const auto ticket = loader.loadImage("http://img.example/a.png", [&](ImagePtr) { called = true; });
    loader.cancel(ticket);
    // The cancel drops the caller but not the download, so the transport's callback is still
    // waiting to be answered.
    answer("http://img.example/a.png", ok(png(Color::green())));
    // No callback will come, so the cache is what tells that decoding has finished. The idle run
    // after it gives a stray callback the chance to show up.
    ASSERT_TRUE(env_.runUntil([&] { return loader.cachedImage("http://img.example/a.png") != nullptr; }));
    env_.runUntilIdle();
    EXPECT_FALSE(called);
}

class RemoteImageLoaderSmallCache : public RemoteImageLoaderFixture {
protected:
    RemoteImageLoaderSmallCache() : RemoteImageLoaderFixture(config()) {}
    static RemoteImageLoader::Configuration config() {
        RemoteImageLoader::Configuration c;
        // A pixel takes 4 bytes, so one image costs 4 * 4 * 4 = 64 and the cache holds 128.
        c.memoryCacheBytes = 2 * 4 * 4 * 4;  // two 4 x 4 images
        return c;
    }
    void load(const std::string& url) {
        bool done = false;
        loader.loadImage(url, [&](ImagePtr) { done = true; });
        // An address that is still cached sends no request, and then the callback comes without an
        // answer.
        if (waiting.contains(url)) {
            answer(url, ok(png(Color::red())));
        }
        ASSERT_TRUE(env_.runUntil([&] { return done; }));
    }
};

TEST_F(RemoteImageLoaderSmallCache, TheLeastRecentlyUsedImageLeavesFirst) {
    load("http://i/1");
    load("http://i/2");
    // Looking an image up counts as using it. The order becomes 2, 1, so loading 3 pushes out 2,
    // although 1 was loaded earlier.
    EXPECT_TRUE(loader.cachedImage("http://i/1"));  // 1 is now the most recent
    load("http://i/3");
    EXPECT_TRUE(loader.cachedImage("http://i/1"));
    EXPECT_FALSE(loader.cachedImage("http://i/2"));
    EXPECT_TRUE(loader.cachedImage("http://i/3"));
    // Three images of 64 bytes less the one pushed out make 128, exactly the limit.
    EXPECT_EQ(loader.memoryCacheCost(), 2u * 4 * 4 * 4);
}

// Decoding runs on the global queue's threads; the images come back on the main thread.
class RemoteImageLoaderConcurrency : public RemoteImageLoaderFixture {};

TEST_F(RemoteImageLoaderConcurrency, ManyDecodesCompleteOnTheMainThread) {
    constexpr int kCount = 40;
    // Plain variables are enough here because the callbacks are expected on the main thread, the
    // same one that reads them.
    int completed = 0;
    bool allOnMain = true;
    for (int i = 0; i < kCount; ++i) {
        loader.loadImage("http://img.example/" + std::to_string(i), [&](ImagePtr image) {
            allOnMain = allOnMain && Runtime::current().isMainThread() && image != nullptr;
            ++completed;
        });
    }
    for (int i = 0; i < kCount; ++i) {
        // The answers start after the last request has been sent, so many decodes can be under way
        // together.
        answer("http://img.example/" + std::to_string(i), ok(png(Color::fromHSB(i / 40.0, 1, 1))));
    }
    ASSERT_TRUE(env_.runUntil([&] { return completed == kCount; }));
    EXPECT_TRUE(allOnMain);
}

}  // namespace
}  // namespace kit
