/*
 * Compares the failure and loading overlays with stored pictures. Each test shows one overlay on a
 * light grey host that starts 64 points below the window's top, then takes the picture of the
 * whole window. The image folder is set for the fixture's lifetime and cleared afterwards.
 */
#include "foundation/ui/ZVFailureIndicator.h"
#include "foundation/ui/ZVLoadingIndicator.h"
#include "platform/graphics/ImageCatalog.h"
#include "tests/platform/ui/SnapshotSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class IndicatorSnapshot : public kit::test::ControlSnapshot {
protected:
    IndicatorSnapshot() {
        kit::ImageCatalog::shared().setSearchPaths({ZOVA_GENERATED_IMAGES_DIR});
        host = std::make_shared<kit::View>(kit::Rect{0, 64, 375, 603});
        host->setBackgroundColor(kit::Color::withWhite(0.9));
        window->addSubview(host);
    }
    ~IndicatorSnapshot() override { kit::ImageCatalog::shared().setSearchPaths({}); }

    std::shared_ptr<kit::View> host;
};

TEST_F(IndicatorSnapshot, FailurePill) {
    // A message gives the text pill. The callback is null because nothing is tapped here.
    ZVFailureIndicator::showAddedToView(*host, std::string("用户名或密码错误"), 4, nullptr);
    EXPECT_TRUE(zova::test::matchesSnapshot(*picture(), zova::test::storedSnapshot(__FILE__, "failure_pill")));
}

TEST_F(IndicatorSnapshot, FailureRefreshImage) {
    // A transport error draws the refresh image in place of any text, so this picture depends on
    // the generated images being found.
    ZVFailureIndicator::showAddedToView(*host, kit::TransportError{}, 4, nullptr);
    EXPECT_TRUE(zova::test::matchesSnapshot(*picture(), zova::test::storedSnapshot(__FILE__, "failure_refresh")));
}

TEST_F(IndicatorSnapshot, LoadingOverlayOverTheDimBackdrop) {
    ZVLoadingIndicator loading;
    // The true asks for the dim backdrop, which must lie beneath the spinner and the text.
    loading.showAddenToView(*host, true);
    EXPECT_TRUE(zova::test::matchesSnapshot(*picture(), zova::test::storedSnapshot(__FILE__, "loading_overlay")));
}

}  // namespace
