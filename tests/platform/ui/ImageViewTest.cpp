/*
 * Checks image views from four sides: where a still image lands for a content mode, whether a
 * large picture looks the same before and after background reduction, how an animation steps
 * through its images, and how remote images are delivered. The content mode test is a plain one;
 * the others build on a runtime fixture, whose env_ lets a test advance time and run the event
 * loop by hand. The remote tests also hold back network answers, so a test decides when and in
 * what order downloads finish.
 */
#include "platform/ui/ImageView.h"

#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/layers/Layer.h"
#include "platform/net/RemoteImageLoader.h"
#include "platform/ui/Screen.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace kit {
namespace {

struct ModeCase {
    ViewContentMode mode;
    Rect expected;
};

TEST(ImageViewContentMode, PlacesTheImageInTheBounds) {
    // A 40 x 20 image in a 100 x 100 view.
    ImageView view(Rect{0, 0, 100, 100});
    view.setImage(Image::withColor(Color::red(), {40, 20}));
    // The factors that stretch the image to the view are 100 / 40 = 2.5 and 100 / 20 = 5. Fit
    // takes the smaller, giving 100 x 50 with 25 points free above and below; fill takes the
    // larger, giving 200 x 100 that hangs over by 50 on the left and right. The last three modes
    // keep the 40 x 20 size, so BottomRight starts at 100 - 40 and 100 - 20.
    for (const ModeCase& c : std::vector<ModeCase>{
             {ViewContentMode::ScaleToFill, {0, 0, 100, 100}},
             {ViewContentMode::ScaleAspectFit, {0, 25, 100, 50}},
             {ViewContentMode::ScaleAspectFill, {-50, 0, 200, 100}},
             {ViewContentMode::Center, {30, 40, 40, 20}},
             {ViewContentMode::Top, {30, 0, 40, 20}},
             {ViewContentMode::BottomRight, {60, 80, 40, 20}},
         }) {
        view.setContentMode(c.mode);
        EXPECT_EQ(view.imageRect(), c.expected) << static_cast<int>(c.mode);
    }
    EXPECT_EQ(view.sizeThatFits({}), (Size{40, 20}));
    // The highlighted image takes the place of the normal one while the highlight is on; its
    // different size tells the two apart.
    view.setHighlightedImage(Image::withColor(Color::blue(), {10, 10}));
    view.setHighlighted(true);
    EXPECT_EQ(view.displayedImage()->size(), (Size{10, 10}));
}

// A big picture set on a small view is reduced on a worker thread while the view may already be
// drawn: what shows is the same as drawing the picture with nothing prepared, whenever the frame
// comes (under the thread sanitizer, also without a race on the reduced copy).
class ImageViewBigPicture : public zova::test::RuntimeTest {
protected:
    // A 1600 x 1200 photo of coloured bands.
    static ImagePtr photo() {
        // Twelve bands of 100 add up to the full height of 1200, so no part of the bitmap is left
        // unpainted.
        BitmapContext bitmap({1600, 1200}, 1);
        for (int band = 0; band < 12; ++band) {
            bitmap.context().setFillColor(Color{band / 12.0, 0.4, 1 - band / 12.0, 1});
            bitmap.context().fillRect({0, band * 100.0, 1600, 100});
        }
        return bitmap.makeImage();
    }

    // Renders the view's layer into a bitmap of the view's size at the screen's scale. The
    // expected picture is made with the same size and scale, without which the two could not
    // match.
    static ImagePtr drawn(ImageView& view) {
        BitmapContext bitmap(view.bounds().size, Screen::mainScreen().scale());
        view.layer().renderInContext(bitmap.context());
        return bitmap.makeImage();
    }

    // Compares the encoded PNG bytes, so a difference in size counts too. If either image cannot
    // be encoded the answer is false, so two failures do not pass as a match.
    static bool samePixels(const Image& a, const Image& b) {
        const auto pa = a.pngData();
        const auto pb = b.pngData();
        return pa && pb && *pa == *pb;
    }
};

TEST_F(ImageViewBigPicture, ShowsTheSameWhetherOrNotItsReductionWasReady) {
    const Rect frame{0, 0, 240, 180};
    BitmapContext direct(frame.size, Screen::mainScreen().scale());
    direct.context().drawImage(*photo(), frame);  // a fresh picture, reduced as it is drawn
    const ImagePtr expected = direct.makeImage();
    ASSERT_TRUE(expected);
    for (const bool framedAfter : {false, true}) {
        for (const bool waitForWorkers : {false, true}) {
            SCOPED_TRACE(framedAfter ? "made at the picture's size, then framed and laid out" : "set on the view");
            SCOPED_TRACE(waitForWorkers ? "drawn once the workers are idle" : "drawn at once");
            std::shared_ptr<ImageView> view;
            if (framedAfter) {
                // photo() makes a new image for each case, so none begins with an image object
                // that an earlier case has drawn. Here the frame comes after the image, so the
                // view gets its picture before its final size is known.
                view = std::make_shared<ImageView>(photo());
                view->setFrame(frame);
                view->layoutIfNeeded();
            } else {
                view = std::make_shared<ImageView>(frame);
                view->setImage(photo());
            }
            if (waitForWorkers) Runtime::current().globalQueue().waitIdle();
            EXPECT_TRUE(samePixels(*drawn(*view), *expected));
            // When the view was drawn at once, work on its picture may still be running; it is
            // finished here before the view is released and the next case starts.
            Runtime::current().globalQueue().waitIdle();
        }
    }
}

class ImageViewAnimation : public zova::test::RuntimeTest {};

TEST_F(ImageViewAnimation, PlaysItsImagesInTurnForTheRepeatCount) {
    auto view = std::make_shared<ImageView>(Rect{0, 0, 10, 10});
    std::vector<ImagePtr> frames;
    for (const Color& c : {Color::red(), Color::green(), Color::blue()}) {
        frames.push_back(Image::withColor(c, {1, 1}));
    }
    view->setAnimationImages(frames);
    view->setAnimationDuration(1);
    view->setAnimationRepeatCount(2);
    view->startAnimating();
    // Three images in 1 second get 1/3 second each. The first sample is taken at the start and
    // five more follow at 1/3 to 5/3, which covers both rounds; the step after the loop reaches 2
    // seconds, where the second round ends.
    std::vector<ImagePtr> seen{view->displayedImage()};
    for (int i = 0; i < 5; ++i) {
        env_.runFor(1.0 / 3);
        seen.push_back(view->displayedImage());
    }
    EXPECT_EQ(seen, (std::vector<ImagePtr>{frames[0], frames[1], frames[2], frames[0], frames[1], frames[2]}));
    env_.runFor(1.0 / 3);
    EXPECT_FALSE(view->isAnimating());
    EXPECT_EQ(view->displayedImage(), nullptr);  // no still image set
}

// Image views on a loader whose transport the test answers.
class ImageViewRemote : public zova::test::RuntimeTest {
protected:
    // The transport just notes the address and stores the callback, so no download completes until
    // answer() is called. A repeated request shows up as another entry in requests, but replaces
    // the earlier callback in waiting.
    ImageViewRemote()
        : loader([this](HttpRequest request, std::function<void(HttpResult)> done) {
                     requests.push_back(request.url);
                     waiting[request.url] = std::move(done);
                 },
                 env_.loop(), env_.runtime().globalQueue()) {}

    // Completes a held request with a 2 x 2 PNG; at() throws if the address was not requested.
    // Once the image is in the cache, the loop runs until idle so that pending deliveries to views
    // get their turn, which lets a test check that a view did not change.
    void answer(const std::string& url, const Color& color) {
        const auto png = Image::withColor(color, {2, 2})->pngData();
        waiting.at(url)(HttpResponse{200, "image/png", std::string(png->begin(), png->end())});
        ASSERT_TRUE(env_.runUntil([&] { return loader.cachedImage(url) != nullptr; }));
        env_.runUntilIdle();
    }

    std::vector<std::string> requests;
    std::map<std::string, std::function<void(HttpResult)>> waiting;
    // Declared after the two containers its transport writes to, so it is destroyed before them.
    RemoteImageLoader loader;
    ImagePtr placeholder = Image::withColor(Color::white(), {2, 2});
};

TEST_F(ImageViewRemote, ALateImageIsIgnoredByAViewThatMovedOn) {
    auto view = std::make_shared<ImageView>(Rect{0, 0, 40, 40});
    view->setImageWithURL("http://img.example/old.png", placeholder);
    EXPECT_EQ(view->image(), placeholder);
    view->setImageWithURL("http://img.example/new.png", placeholder);
    answer("http://img.example/old.png", Color::red());
    EXPECT_EQ(view->image(), placeholder);
    answer("http://img.example/new.png", Color::green());
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->image()->pixel(0, 0), Color::green());
    EXPECT_EQ(view->imageURL(), "http://img.example/new.png");

    // Another view asking for a loaded address shows it at once.
    ImageView other(Rect{0, 0, 40, 40});
    other.setImageWithURL("http://img.example/old.png", placeholder);
    EXPECT_EQ(other.image()->pixel(0, 0), Color::red());
    // Still two requests: the second view was served from the cache, which kept the old image
    // although the first view ignored it.
    EXPECT_EQ(requests.size(), 2u);
}

TEST_F(ImageViewRemote, SettingAnImageOrAnUnloadableAddressDropsTheWait) {
    auto view = std::make_shared<ImageView>(Rect{0, 0, 40, 40});
    view->setImageWithURL("https://img.example/a.png", placeholder);
    const ImagePtr chosen = Image::withColor(Color::blue(), {1, 1});
    view->setImage(chosen);
    answer("https://img.example/a.png", Color::red());
    EXPECT_EQ(view->image(), chosen);

    view->setImageWithURL("ftp://img.example/a.png", placeholder);
    EXPECT_EQ(view->image(), placeholder);
    // The one request is the https one; the ftp address did not reach the transport.
    EXPECT_EQ(requests.size(), 1u);
}

}  // namespace
}  // namespace kit
