#include "platform/ui/RollingCounterView.h"

#include "platform/graphics/BitmapContext.h"
#include "platform/layers/Layer.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace kit {
namespace {

class RollingCounter : public zova::test::RuntimeTest {
protected:
    // The counter drawn on white at scale 1.
    ImagePtr render() {
        BitmapContext bitmap({120, 40}, 1);
        bitmap.context().setFillColor(Color::white());
        bitmap.context().fillRect({0, 0, 120, 40});
        counter->layer().renderInContext(bitmap.context());
        return bitmap.makeImage();
    }

    static bool samePixels(const Image& a, const Image& b) {
        for (int y = 0; y < a.pixelHeight(); ++y) {
            for (int x = 0; x < a.pixelWidth(); ++x) {
                if (a.pixel(x, y) != b.pixel(x, y)) {
                    return false;
                }
            }
        }
        return true;
    }

    // The rows of the picture where something is drawn: the first and the one past the last.
    static std::pair<int, int> inkedRows(const Image& picture) {
        int first = picture.pixelHeight();
        int end = 0;
        for (int y = 0; y < picture.pixelHeight(); ++y) {
            for (int x = 0; x < picture.pixelWidth(); ++x) {
                const Color c = picture.pixel(x, y);
                if (c.r + c.g + c.b < 2.7) {
                    first = std::min(first, y);
                    end = y + 1;
                    break;
                }
            }
        }
        return {first, end};
    }

    std::shared_ptr<RollingCounterView> counter = std::make_shared<RollingCounterView>(Rect{0, 0, 120, 40});
};

TEST_F(RollingCounter, ShowsNegativeValuesAndThePercentSign) {
    counter->setValue(-37);
    EXPECT_EQ(counter->text(), "-37");
    counter->setShowsPercentSign(true);
    EXPECT_EQ(counter->text(), "-37%");
    counter->setValue(0);
    EXPECT_EQ(counter->text(), "0%");
}

TEST_F(RollingCounter, RollsUpAndComesToRestOnTheValue) {
    counter->setValue(4096);
    const ImagePtr atRest = render();
    counter->startRolling();
    EXPECT_TRUE(counter->isRolling());
    env_.runFor(RollingCounterView::kDuration / 2);
    EXPECT_TRUE(counter->isRolling());
    EXPECT_FALSE(samePixels(*render(), *atRest));  // digits on their way
    env_.runFor(RollingCounterView::kDuration);
    EXPECT_FALSE(counter->isRolling());
    EXPECT_TRUE(samePixels(*render(), *atRest));
}

// What the inspector reads of a counter is where its digits come to rest; while they roll they
// show only within that band, never in the room the font keeps above and below its figures,
// where a caption next to the counter may stand.
TEST_F(RollingCounter, DigitsShowOnlyWhereTheyComeToRest) {
    counter->setValue(4096);
    counter->setShowsPercentSign(true);
    const DrawnText drawn = counter->drawnText();
    EXPECT_EQ(drawn.text, "4096%");
    const auto [top, end] = inkedRows(*render());
    EXPECT_NEAR(drawn.ink.minY(), top, 1);
    EXPECT_NEAR(drawn.ink.maxY(), end, 1);
    counter->startRolling();
    for (int step = 1; step < 10; ++step) {
        env_.runFor(RollingCounterView::kDuration / 10);
        const auto [rollingTop, rollingEnd] = inkedRows(*render());
        EXPECT_GE(rollingTop, top - 1) << step;
        EXPECT_LE(rollingEnd, end + 1) << step;
    }
}

TEST_F(RollingCounter, SettingAValueStopsTheRoll) {
    counter->setValue(12);
    counter->startRolling();
    env_.runFor(0.2);
    counter->setValue(99);
    EXPECT_FALSE(counter->isRolling());
    const ImagePtr now = render();
    counter->setValue(99);
    EXPECT_TRUE(samePixels(*render(), *now));
}

}  // namespace
}  // namespace kit
