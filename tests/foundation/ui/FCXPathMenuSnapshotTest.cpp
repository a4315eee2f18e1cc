/*
 * Opens a three-item path menu in a 375 by 667 host and compares the rendered picture with the
 * stored path_menu_open snapshot. Each item is a flat colour of its own, so a wrong angle or
 * swapped order shows as a misplaced colour.
 */
#include "foundation/ui/FCXPathMenu.h"
#include "foundation/ui/UIColor+ZV.h"
#include "foundation/ui/UIImage+Alpha.h"
#include "platform/graphics/ImageCatalog.h"
#include "tests/platform/ui/SnapshotSupport.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

class PathMenuSnapshot : public kit::test::ControlSnapshot {
protected:
    // The catalog is shared by the whole process, so the destructor empties the search paths again
    // and later tests don't inherit this folder.
    PathMenuSnapshot() { kit::ImageCatalog::shared().setSearchPaths({ZOVA_GENERATED_IMAGES_DIR}); }
    ~PathMenuSnapshot() override { kit::ImageCatalog::shared().setSearchPaths({}); }
};

TEST_F(PathMenuSnapshot, OpenMenu) {
    auto host = std::make_shared<kit::View>(kit::Rect{0, 0, 375, 667});
    window->addSubview(host);
    constexpr double pi = std::numbers::pi;
    const char* colours[] = {"#F5A623", "#7ED321", "#BD10E0"};
    // Angles run counter-clockwise from the right: 3π/4 is upper left, π/2 straight up and π/4
    // upper right.
    const double angles[] = {3 * pi / 4, pi / 2, pi / 4};
    FCXPathMenu::MenusArray items;
    for (int i = 0; i < 3; ++i) {
        auto item = std::make_shared<FCXPathButtonItem>();
        item->setExpandAngle(angles[i]);
        item->setExpandLevel(1);
        item->setBackgroundImage(Alpha::imageFromColor(ZV::colorWithHexString(colours[i])), kit::ControlState::Normal);
        items.push_back(item);
    }
    auto menu = FCXPathMenu::initWithFrame({165, 590, 45, 45}, host, items);
    menu->mainButtonAction();
    EXPECT_TRUE(zova::test::matchesSnapshot(*picture(), zova::test::storedSnapshot(__FILE__, "path_menu_open")));
}

}  // namespace
