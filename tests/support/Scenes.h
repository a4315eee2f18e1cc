#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Rect.h"
#include "platform/ui/Window.h"
#include "tests/support/SceneLabel.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zova::test {

// Screens built from views and layers alone, for the snapshot tests, the render benchmark and
// the scene viewer (tests/support/SceneViewer.cpp):
//   "list"   — the reference screen: a bar, a 12-row list of Chinese and Latin text with icons,
//              a dashed line chart of 90 points over a gradient fill and a pie of 8 slices;
//   "layers" — corner radii, borders, shadows, shapes (dashes, joins, stroke end), a gradient,
//              group opacity, rotation, stretched contents and wrapped, truncated text.
// Tapping a list row highlights it.
struct Scene {
    std::shared_ptr<kit::Window> window;
    // In the list scene: the first row's count, the label a benchmark changes.
    std::shared_ptr<SceneLabel> changingLabel;
};

Scene makeScene(std::string_view name);
std::vector<std::string> sceneNames();

// Loads resources/fonts/fonts.conf from the source tree so the scenes' text is stable.
bool loadSceneFonts(const std::filesystem::path& sourceRoot);

// What the list scene shows, for drawing it another way.
struct SceneRow {
    std::string title;
    std::string detail;
    kit::Color color;
};
const std::vector<SceneRow>& sceneRows();
const std::vector<double>& sceneChartValues();
const std::vector<double>& scenePieValues();
const std::vector<kit::Color>& scenePieColors();
// The round icon of a row: 24 x 24 points at scale 2.
kit::ImagePtr sceneIcon(const kit::Color& color);

namespace listLayout {
constexpr double kBarHeight = 64;
constexpr double kRowHeight = 36;
constexpr double kIconSize = 24;
constexpr kit::Rect kChart{0, 496, 235, 171};
constexpr double kChartInset = 12;
constexpr kit::Rect kPie{235, 496, 140, 171};
constexpr double kPieRadius = 55;
const kit::Color kBarColor{0.16, 0.5, 0.93};
const kit::Color kChartColor{0.95, 0.45, 0.1};
}  // namespace listLayout

}  // namespace zova::test
