/*
 * Tests the map view's static decisions without creating a map. After each move, the distances and
 * zoom levels decide whether to geocode again, whether to load shops and which range code to use.
 * Two smaller tests cover the range table and the shortening of city names.
 */
#include "insight/map/ZVShopMapView.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One move of the map with the answers expected. The two distances work apart: the first decides
// geocoding, the second loading, which a zoom step can also cause.
struct RegionCase {
    const char* name;
    double centerDistance;  // from ZVMap's centre, in points
    double lastDistance;    // from the last load's centre, in points
    double newZoom;
    double oldZoom;
    bool regeocode;
    bool load;
    bool changeRange;
    // Compared only when changeRange is set; in the other rows it has no effect.
    int range;
};

// A map 375 points wide: half its width is 187.5, truncated to 187.
const RegionCase kRegionCases[] = {
    {"a pan of 100 at zoom 14 loads", 100, 100, 14, 14, false, true, false, 5},
    {"the same pan at zoom 15 does not", 100, 100, 15, 15, false, false, false, 5},
    {"79 points at zoom 14 do not load", 79, 79, 14, 14, false, false, false, 5},
    {"80 points at zoom 14 load", 80, 80, 14, 14, false, true, false, 5},
    {"200 points at zoom 16 load", 200, 200, 16, 16, true, true, false, 3},
    {"a zoom step of 0.4 does nothing", 0, 0, 14.4, 14, false, false, false, 5},
    {"a zoom step to 15.2 loads with range 5", 0, 0, 15.2, 14, false, true, true, 5},
    {"a zoom step down to 13 loads with range 7", 0, 0, 13, 14, false, true, true, 7},
    {"half the width does not re-geocode", 187.9, 0, 14, 14, false, false, false, 5},
    {"more than half the width re-geocodes", 188, 0, 14, 14, true, false, false, 5},
    {"a far last centre never loads by distance", 0, 10001, 14, 14, false, false, false, 5},
    {"a far last centre still loads on a zoom step", 0, 20000, 17.6, 16, false, true, true, 2},
    {"10000 points still count", 0, 10000, 14, 14, false, true, false, 5},
};

TEST(ZVShopMapViewRegionChange, DecidesReloadAndGeocodeAfterEveryMove) {
    for (const auto& c : kRegionCases) {
        SCOPED_TRACE(c.name);
        const auto change =
            ZVShopMapView::regionChangeDecision(c.centerDistance, 375, c.lastDistance, c.newZoom, c.oldZoom);
        EXPECT_EQ(change.regeocode, c.regeocode);
        EXPECT_EQ(change.load, c.load);
        EXPECT_EQ(change.changeRange, c.changeRange);
        // The new zoom is stored exactly when the range changes. After 14 to 14.4 it is not, so
        // the old zoom stays the base for the next move.
        EXPECT_EQ(change.storeZoom, c.changeRange);
        if (c.changeRange) {
            EXPECT_EQ(change.range, c.range);
        }
    }
}

TEST(ZVShopMapViewRegionChange, RangeCodesFollowTheWholeZoomLevel) {
    // Levels outside 13 to 18 give -1. A fractional zoom uses its whole part: 17.6 in the cases
    // above becomes 17 and gives range 2.
    const std::pair<int, int> table[] = {{12, -1}, {13, 7}, {14, 5}, {15, 5}, {16, 3}, {17, 2}, {18, 1}, {19, -1}};
    for (const auto& [zoom, range] : table) EXPECT_EQ(ZVShopMapView::getMapDataRangeWithZoomLevel(zoom), range) << zoom;
}

TEST(ZVShopMapViewGeocoding, TheCityNameLosesItsLastCharacterOnly) {
    EXPECT_EQ(ZVShopMapView::cityNameWithoutSuffix("北京市"), "北京");
    // Whatever the last character is, it goes, even when it belongs to the name. It is a whole
    // character, not a byte: these take three bytes each in UTF-8.
    EXPECT_EQ(ZVShopMapView::cityNameWithoutSuffix("呼和浩特"), "呼和浩");
    EXPECT_EQ(ZVShopMapView::cityNameWithoutSuffix("市"), "");
    EXPECT_EQ(ZVShopMapView::cityNameWithoutSuffix(""), "");
    EXPECT_EQ(ZVShopMapView::cityNameWithoutSuffix("Xi'an"), "Xi'a");
}

}  // namespace
