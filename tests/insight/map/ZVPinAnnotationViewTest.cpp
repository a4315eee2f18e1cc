/*
 * Checks which pin image a map annotation view shows and how its count label looks. A table drives
 * the static name lookup alone; the fixture then builds real views, giving each an annotation, a
 * cluster size and a shop model, and reads back name, image and label. The image directory is set
 * on a catalog shared by the whole process, so the fixture sets it before a view is built and
 * empties it afterwards.
 */
#include "insight/map/ZVPinAnnotationView.h"

#include "insight/map/ZVPointAnnotation.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageCatalog.h"
#include "platform/ui/Label.h"
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct PinCase {
    std::int32_t userType;
    std::size_t size;
    bool selected;
    std::optional<std::string> image;
};

// Types 0 and 1 share the vip images, type 2 takes the nvip ones, and 3 and -1 give no name at
// all. Only a size of exactly 1 picks "one": {2, 0, true} expects pin_nvip_select_multi, so an
// empty cluster counts as multi.
const PinCase kPinCases[] = {
    {1, 1, false, "pin_vip_nor_one"},       {1, 2, false, "pin_vip_nor_multi"},
    {1, 1, true, "pin_vip_select_one"},     {1, 40, true, "pin_vip_select_multi"},
    {0, 1, false, "pin_vip_nor_one"},       {0, 3, true, "pin_vip_select_multi"},
    {2, 1, false, "pin_nvip_nor_one"},      {2, 5, false, "pin_nvip_nor_multi"},
    {2, 1, true, "pin_nvip_select_one"},    {2, 0, true, "pin_nvip_select_multi"},
    {3, 1, false, std::nullopt},            {-1, 1, true, std::nullopt},
};

TEST(ZVPinAnnotationViewImages, FollowTheFirstShopsMemberTypeAndTheClusterSize) {
    for (const auto& c : kPinCases) {
        EXPECT_EQ(ZVPinAnnotationView::pinImageName(c.userType, c.size, c.selected), c.image)
            << c.userType << " " << c.size << " " << c.selected;
    }
}

class ZVPinAnnotationViewTest : public ::testing::Test {
protected:
    ZVPinAnnotationViewTest() { kit::ImageCatalog::shared().setSearchPaths({ZOVA_GENERATED_IMAGES_DIR}); }
    ~ZVPinAnnotationViewTest() override { kit::ImageCatalog::shared().setSearchPaths({}); }

    std::shared_ptr<ZVPinAnnotationView> pin(std::int32_t userType, std::size_t size, bool located = false) {
        auto shop = std::make_shared<ZVShopModel>();
        shop->userType = userType;
        shop->isLocated = located;
        auto view = std::make_shared<ZVPinAnnotationView>(std::make_shared<ZVPointAnnotation>(),
                                                          ZVPinAnnotationView::kReuseIdentifier);
        // The size is in place before the model arrives, so the image can be picked from both.
        view->setSize(size);
        view->setModel(shop);
        return view;
    }

    zova::test::TestRuntime env_;
};

TEST_F(ZVPinAnnotationViewTest, TheCountShowsAboveOneInASmallerFontAboveNinetyNine) {
    const struct {
        std::size_t size;
        const char* text;
        double fontSize;
    } cases[] = {{1, "", 10}, {2, "2", 10}, {99, "99", 10}, {100, "100", 9}};
    // The label is empty for a single shop, and the font step lies between 99 (10 points) and 100
    // (9 points).
    for (const auto& c : cases) {
        const auto view = pin(1, c.size);
        EXPECT_EQ(view->title().text(), c.text) << c.size;
        EXPECT_DOUBLE_EQ(view->title().font().pointSize(), c.fontSize) << c.size;
    }
}

TEST_F(ZVPinAnnotationViewTest, TakesItsImageFromTheShopAndKeepsTheLastOneForOtherTypes) {
    EXPECT_EQ(pin(2, 4)->imageName(), "pin_nvip_nor_multi");
    EXPECT_EQ(pin(1, 1, true)->imageName(), "pin_vip_select_one");
    const auto unknown = pin(3, 1);
    EXPECT_EQ(unknown->imageName(), "");
    EXPECT_EQ(unknown->image(), nullptr);

    const auto view = pin(1, 1);
    // Stops here on a null image, because the last check reads its height.
    ASSERT_NE(view->image(), nullptr);
    auto other = std::make_shared<ZVShopModel>();
    // Type 7 has no image name, so the view must stay on the one that type 1 gave it.
    other->userType = 7;
    view->setModel(other);
    EXPECT_EQ(view->imageName(), "pin_vip_nor_one");
    // The count label stands centred near the top of the image.
    EXPECT_DOUBLE_EQ(view->title().frame().size.width, 30);
    EXPECT_DOUBLE_EQ(view->title().frame().origin.y, view->image()->size().height * 0.16);
}

}  // namespace
