/*
 * Builds two fixed screens out of views and layers, and holds the data that the list screen shows.
 * A scene is made by name: its window gets a root view, and small helpers add coloured boxes,
 * labels and shape layers to it in drawing order, later ones on top. Text needs the fonts loaded
 * first if it is to look the same everywhere. Rows, chart values, pie values and icons come from
 * accessors that other code can call too, so another drawing of the list can use the same data.
 */
#include "tests/support/Scenes.h"

#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/FontLibrary.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Path.h"
#include "platform/layers/GradientLayer.h"
#include "platform/layers/Layer.h"
#include "platform/layers/ShapeLayer.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <cmath>
#include <numbers>

namespace zova::test {

using kit::Color;
using kit::Point;
using kit::Rect;
using kit::View;

namespace {

constexpr double kPi = std::numbers::pi;

// Covers what most labels need; callers that want a line limit or truncation change the returned
// copy.
kit::TextStyle style(double size, Color color, kit::TextAlignment alignment = kit::TextAlignment::Left,
                     bool bold = false) {
    kit::TextStyle s;
    s.font = bold ? kit::Font::boldSystemFont(size) : kit::Font::systemFont(size);
    s.color = color;
    s.alignment = alignment;
    return s;
}

// The frame is in the parent's coordinates. Callers may drop the result, since the parent keeps
// its subviews.
std::shared_ptr<View> box(const std::shared_ptr<View>& parent, const Rect& frame, Color color) {
    auto view = std::make_shared<View>(frame);
    view->setBackgroundColor(color);
    parent->addSubview(view);
    return view;
}

std::shared_ptr<SceneLabel> label(const std::shared_ptr<View>& parent, const Rect& frame, std::string text,
                                  const kit::TextStyle& textStyle) {
    auto view = std::make_shared<SceneLabel>(frame, std::move(text), textStyle);
    parent->addSubview(view);
    return view;
}

// The chart: a polyline over a gradient fill, drawn by the view itself.
class ChartView : public View {
public:
    using View::View;

    // Scales the values to their own lowest and highest, so the curve fills the plot's height. It
    // needs at least two values that are not all equal, as both differences are divisors.
    void draw(kit::GraphicsContext& context, const Rect&) override {
        const Rect plot = bounds().insetBy(listLayout::kChartInset, listLayout::kChartInset);
        const auto& values = sceneChartValues();
        double low = values.front();
        double high = values.front();
        for (double v : values) {
            low = std::min(low, v);
            high = std::max(high, v);
        }
        // Maps a value's index to x and its size to y, with y running down. In the 235 x 171 chart
        // inset by 12, index 0 lies at x 12 and index 89 at x 223; the lowest value lies at y 159
        // and the highest at y 12.
        const auto place = [&](std::size_t i) {
            return Point{plot.minX() + plot.width() * static_cast<double>(i) / static_cast<double>(values.size() - 1),
                         plot.maxY() - (values[i] - low) / (high - low) * plot.height()};
        };
        kit::Path line;
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i == 0) line.moveTo(place(i));
            else line.lineTo(place(i));
        }
        // The area is a copy of the line led down to the plot's bottom corners and closed. The
        // line itself stays open, so its stroke does not run round the area.
        kit::Path area = line;
        area.lineTo({plot.maxX(), plot.maxY()});
        area.lineTo({plot.minX(), plot.maxY()});
        area.closeSubpath();

        // The clip must end before the line is stroked, or the half of the stroke outside the area
        // would be cut off.
        context.save();
        context.clip(area);
        const Color c = listLayout::kChartColor;
        context.drawLinearGradient(kit::Gradient{{c.withAlpha(0.45), c.withAlpha(0.05)}, {}}, {0, plot.minY()},
                                   {0, plot.maxY()});
        context.restore();

        kit::StrokeStyle dashed;
        dashed.lineWidth = 1.5;
        dashed.lineJoin = kit::LineJoin::Round;
        dashed.dashPattern = {4, 2};
        context.setStrokeStyle(dashed);
        context.setStrokeColor(c);
        context.strokePath(line);

        // A default style takes the place of the dashed one, which would otherwise carry over to
        // the axis.
        context.setStrokeStyle(kit::StrokeStyle{});
        context.setStrokeColor(Color::withWhite(0.6));
        kit::Path axis;
        // Half a point below the plot, a stroke one point wide would cover y 159 to 160 exactly
        // instead of straddling two rows of pixels.
        axis.moveTo({plot.minX(), plot.maxY() + 0.5});
        axis.lineTo({plot.maxX(), plot.maxY() + 0.5});
        context.strokePath(axis);
    }
};

// Gives each value a wedge in proportion to the total, each starting where the last one ended. The
// values add up to 88, so the first, 18, takes 18 / 88 of the circle, about 73.6 degrees.
std::shared_ptr<View> makePie(const Rect& frame) {
    auto pie = std::make_shared<View>(frame);
    const Point center{frame.size.width / 2, frame.size.height / 2};
    const auto& values = scenePieValues();
    double total = 0;
    for (double v : values) total += v;
    // With y running down, minus a quarter turn points straight up, so the first wedge starts at
    // twelve o'clock.
    double angle = -kPi / 2;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double sweep = values[i] / total * 2 * kPi;
        kit::Path wedge;
        wedge.moveTo(center);
        wedge.addArc(center, listLayout::kPieRadius, angle, angle + sweep, true);
        wedge.closeSubpath();
        auto slice = std::make_shared<kit::ShapeLayer>();
        // Every slice covers the whole pie, so the wedges can share one centre without being
        // shifted.
        slice->setFrame({0, 0, frame.size.width, frame.size.height});
        slice->setPath(wedge);
        // Colours are matched by index, so there must be at least as many as values.
        slice->setFillColor(scenePieColors()[i]);
        slice->setStrokeColor(Color::white());
        slice->setLineWidth(1);
        pie->layer().addSublayer(slice);
        angle += sweep;
    }
    return pie;
}

// Fills a screen 375 wide from top to bottom: the bar ends at 64, twelve rows of 36 end at 496,
// and the chart and pie stand side by side from there to 667. A change to the row count or a
// height has to keep these sums in step.
Scene makeListScene() {
    using namespace listLayout;
    Scene scene;
    scene.window = std::make_shared<kit::Window>();
    auto root = std::make_shared<View>();
    root->setBackgroundColor(Color::white());
    scene.window->setRootView(root);

    auto bar = box(root, {0, 0, 375, kBarHeight}, kBarColor);
    label(bar, {0, 20, 375, 44}, "数据趋势 Trends", style(17, Color::white(), kit::TextAlignment::Center, true));

    const auto& rows = sceneRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto row = box(root, {0, kBarHeight + kRowHeight * static_cast<double>(i), 375, kRowHeight}, Color::white());
        // The icon is centred in the row: (36 - 24) / 2 leaves 6 above and below.
        auto icon = std::make_shared<View>(Rect{12, (kRowHeight - kIconSize) / 2, kIconSize, kIconSize});
        icon->layer().setContents(sceneIcon(rows[i].color));
        row->addSubview(icon);
        label(row, {46, 0, 190, kRowHeight}, rows[i].title, style(15, Color::withWhite(0.13)));
        auto detail = label(row, {230, 0, 133, kRowHeight}, rows[i].detail,
                            style(13, Color::withWhite(0.45), kit::TextAlignment::Right));
        if (i == 0) {
            scene.changingLabel = detail;
        }
        // The separator lies inside the row's last half point, one pixel at scale 2. It starts at
        // the title's left edge and reaches the right side, 46 + 329 = 375.
        box(row, {46, kRowHeight - 0.5, 329, 0.5}, Color::withWhite(0.85));
        // The recognizer is handed to the row, so a strong pointer to the row in its handler would
        // let the two keep each other alive.
        std::weak_ptr<View> weakRow = row;
        row->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weakRow](kit::GestureRecognizer&) {
            if (const auto r = weakRow.lock()) {
                // The background colour is the only record of the highlight: white turns pale blue
                // and anything else turns white, so a second tap undoes the first.
                const bool lit = r->backgroundColor() == Color::white();
                r->setBackgroundColor(lit ? Color(0.86, 0.93, 1.0) : Color::white());
            }
        }));
    }

    auto chart = std::make_shared<ChartView>(kChart);
    chart->setBackgroundColor(Color::white());
    root->addSubview(chart);
    root->addSubview(makePie(kPie));
    return scene;
}

// One pixel per square at scale 1, starting with yellow at the top left. The picture is kept tiny
// so that the layer showing it has to stretch it.
kit::ImagePtr checkerboard() {
    kit::BitmapContext bitmap({4, 4}, 1);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            bitmap.context().setFillColor((x + y) % 2 ? Color(0.2, 0.3, 0.8) : Color(1, 0.85, 0.2));
            bitmap.context().fillRect({static_cast<double>(x), static_cast<double>(y), 1, 1});
        }
    }
    return bitmap.makeImage();
}

// The layer takes the parent's bounds as its frame, so paths are given in the parent's
// coordinates. The bounds are read once, here, so the parent needs its final size first. The layer
// is returned for settings such as dashes, caps and the fill rule.
std::shared_ptr<kit::ShapeLayer> shape(const std::shared_ptr<View>& parent, const kit::Path& path, Color fill,
                                       Color stroke, double width) {
    auto layer = std::make_shared<kit::ShapeLayer>();
    layer->setFrame(parent->bounds());
    layer->setPath(path);
    layer->setFillColor(fill);
    layer->setStrokeColor(stroke);
    layer->setLineWidth(width);
    parent->layer().addSublayer(layer);
    return layer;
}

// Leaves the scene's changing label null; only the list scene sets it.
Scene makeLayersScene() {
    Scene scene;
    scene.window = std::make_shared<kit::Window>();
    auto root = std::make_shared<View>();
    root->setBackgroundColor(Color::withWhite(0.94));
    scene.window->setRootView(root);

    // A card with a shadow and a gradient header clipped to its rounded corners.
    auto card = box(root, {20, 30, 335, 130}, Color::white());
    card->layer().setCornerRadius(12);
    card->layer().setShadowOpacity(0.3);
    card->layer().setShadowOffset({0, 3});
    card->layer().setShadowRadius(6);
    // The clipping is done by an inner view with the same corners, because clipping the card
    // itself would also cut off the shadow, which falls outside its bounds.
    auto clip = std::make_shared<View>(card->bounds());
    clip->layer().setCornerRadius(12);
    clip->setClipsToBounds(true);
    card->addSubview(clip);
    auto header = std::make_shared<kit::GradientLayer>();
    header->setFrame({0, 0, 335, 44});
    header->setColors({Color(0.16, 0.5, 0.93), Color(0.35, 0.8, 0.9)});
    // The points are fractions of the layer's size, so the colours run from left to right at half
    // height.
    header->setStartPoint({0, 0.5});
    header->setEndPoint({1, 0.5});
    // The header goes in before the labels, so the title is drawn over it.
    clip->layer().addSublayer(header);
    label(clip, {14, 0, 300, 44}, "客户概览 Overview", style(16, Color::white(), kit::TextAlignment::Left, true));
    label(clip, {14, 52, 307, 70},
          "本月新增客户较上月增长，Latin and 中文 mixed in one paragraph that wraps over several lines and is "
          "cut at the end when it runs too long for the card: 这一段文字超过三行，所以最后一行以省略号结束。",
          [] {
              // The lambda adds the line limit and the truncation to a copy of the basic style;
              // the text is long enough to need both.
              auto s = style(13, Color::withWhite(0.25));
              s.numberOfLines = 3;
              s.lineBreakMode = kit::LineBreakMode::TruncateTail;
              return s;
          }());

    // Borders of several widths, rounded and square.
    const double widths[] = {0.5, 1, 2, 4};
    // The frames start at x 20, 108, 196 and 284, with corner radii of 0, 8, 16 and 24. The last
    // radius stays just under half the height of 50.
    for (int i = 0; i < 4; ++i) {
        auto framed = box(root, {20.0 + 88 * i, 180, 72, 50}, Color::white());
        framed->layer().setBorderWidth(widths[i]);
        framed->layer().setBorderColor(i % 2 ? Color(0.9, 0.3, 0.3) : Color(0.2, 0.2, 0.2));
        framed->layer().setCornerRadius(i * 8.0);
        label(framed, framed->bounds(), std::to_string(i + 1) + " 号", style(12, Color::black(), kit::TextAlignment::Center));
    }

    // Shapes: a progress arc, a dashed rectangle, an even-odd star and a bevelled zigzag.
    auto shapes = box(root, {20, 250, 335, 110}, Color::white());
    kit::Path ring;
    // A full turn that starts at the top. The stroke end below counts from there, so 0.68 draws
    // about 245 of the 360 degrees over the complete grey ring.
    ring.addArc({55, 55}, 36, -kPi / 2, 3 * kPi / 2, true);
    shape(shapes, ring, Color::clear(), Color::withWhite(0.88), 8);
    auto progress = shape(shapes, ring, Color::clear(), Color(0.2, 0.75, 0.4), 8);
    progress->setLineCap(kit::LineCap::Round);
    progress->setStrokeEnd(0.68);
    auto dashed = shape(shapes, kit::Path::roundedRect({110, 20, 70, 70}, 10), Color::clear(), Color(0.3, 0.3, 0.9), 2);
    dashed->setLineDashPattern({6, 3});
    kit::Path star;
    for (int k = 0; k < 5; ++k) {
        // Each step is 144 degrees, two fifths of a turn, so the path skips every other tip: -90,
        // 54, 198, 342 and 486 degrees. The closing edge completes the star.
        const double a = -kPi / 2 + k * 4 * kPi / 5;
        const Point p{235 + 36 * std::cos(a), 55 + 36 * std::sin(a)};
        if (k == 0) star.moveTo(p);
        else star.lineTo(p);
    }
    star.closeSubpath();
    auto starLayer = shape(shapes, star, Color(0.95, 0.7, 0.1), Color(0.6, 0.4, 0), 1.5);
    // The edges cross and wind twice around the middle, so this rule leaves the inner pentagon
    // empty; a non-zero rule would fill it.
    starLayer->setFillRule(kit::FillRule::EvenOdd);
    kit::Path zigzag;
    // Steep turns, 13 across for 60 up, make the bevelled joins easy to see, and the open ends
    // show the square caps.
    zigzag.moveTo({285, 85});
    zigzag.lineTo({298, 25});
    zigzag.lineTo({311, 85});
    zigzag.lineTo({324, 25});
    auto zig = shape(shapes, zigzag, Color::clear(), Color(0.5, 0.2, 0.6), 5);
    zig->setLineJoin(kit::LineJoin::Bevel);
    zig->setLineCap(kit::LineCap::Square);

    // Group opacity over overlapping squares, and a turned, half-transparent badge.
    auto group = std::make_shared<View>(Rect{20, 380, 150, 110});
    // The opacity is set on the parent, not on the squares. Where they overlap, blue hides red
    // before the whole is faded; with separate opacities the red would show through.
    group->setAlpha(0.5);
    root->addSubview(group);
    box(group, {0, 0, 90, 90}, Color(0.9, 0.2, 0.2));
    box(group, {50, 20, 90, 90}, Color(0.2, 0.4, 0.9));
    auto badge = box(root, {200, 405, 140, 50}, Color(0.1, 0.6, 0.5));
    // Half the height of 50, so the ends are full half circles.
    badge->layer().setCornerRadius(25);
    // A twelfth of pi is 15 degrees. The label is a subview, so it turns with the badge.
    badge->setTransform(kit::AffineTransform::rotation(-kPi / 12));
    label(badge, badge->bounds(), "旋转 Rotated", style(15, Color::white(), kit::TextAlignment::Center, true));

    // Stretched contents, and text in the three alignments.
    auto stretched = std::make_shared<View>(Rect{20, 510, 120, 60});
    // The 4 x 4 picture fills 120 x 60, so each square becomes 30 wide and 15 high, a different
    // stretch on each axis.
    stretched->layer().setContents(checkerboard());
    root->addSubview(stretched);
    auto texts = box(root, {160, 510, 195, 130}, Color::white());
    label(texts, {8, 4, 179, 30}, "左 Left", style(14, Color::black()));
    label(texts, {8, 34, 179, 30}, "中 Centre", style(14, Color::black(), kit::TextAlignment::Center));
    label(texts, {8, 64, 179, 30}, "右 Right", style(14, Color::black(), kit::TextAlignment::Right));
    label(texts, {8, 94, 179, 30}, "一行放不下的很长的文字 and a long tail",
          [] {
              auto s = style(14, Color(0.7, 0.1, 0.1));
              s.numberOfLines = 1;
              s.lineBreakMode = kit::LineBreakMode::TruncateTail;
              return s;
          }());
    return scene;
}

}  // namespace

// An unknown name gives a scene with a null window, which callers must test before using it. A new
// scene needs a branch here and an entry in the list of names below.
Scene makeScene(std::string_view name) {
    if (name == "list") return makeListScene();
    if (name == "layers") return makeLayersScene();
    return {};
}

std::vector<std::string> sceneNames() {
    return {"list", "layers"};
}

bool loadSceneFonts(const std::filesystem::path& sourceRoot) {
    return kit::FontLibrary::shared().loadConfig(sourceRoot / "resources" / "fonts" / "fonts.conf");
}

// Built on the first call and kept until the program ends, so callers may hold on to the
// reference.
const std::vector<SceneRow>& sceneRows() {
    static const std::vector<SceneRow> rows = {
        {"北京 Beijing", "12,408 次", Color(0.91, 0.3, 0.24)},   {"上海 Shanghai", "9,876 次", Color(0.95, 0.61, 0.07)},
        {"广州 Guangzhou", "7,342 次", Color(0.18, 0.8, 0.44)},  {"深圳 Shenzhen", "6,915 次", Color(0.2, 0.6, 0.86)},
        {"杭州 Hangzhou", "5,204 次", Color(0.61, 0.35, 0.71)},  {"成都 Chengdu", "4,733 次", Color(0.1, 0.74, 0.61)},
        {"武汉 Wuhan", "3,980 次", Color(0.9, 0.49, 0.13)},      {"西安 Xi'an", "3,512 次", Color(0.2, 0.29, 0.37)},
        {"南京 Nanjing", "3,077 次", Color(0.75, 0.22, 0.17)},   {"重庆 Chongqing", "2,846 次", Color(0.15, 0.68, 0.38)},
        {"天津 Tianjin", "2,301 次", Color(0.16, 0.5, 0.73)},    {"苏州 Suzhou", "1,958 次", Color(0.56, 0.27, 0.68)},
    };
    return rows;
}

const std::vector<double>& sceneChartValues() {
    static const std::vector<double> values = [] {
        std::vector<double> v;
        for (int i = 0; i < 90; ++i) {
            // Two sine waves of different lengths make an uneven curve that is the same on every
            // run. It starts at 50 and cannot leave the range 5 to 95.
            v.push_back(50 + 30 * std::sin(i / 7.0) + 15 * std::sin(i / 2.3));
        }
        return v;
    }();
    return values;
}

// These are relative weights, not percentages; the pie divides them by their sum.
const std::vector<double>& scenePieValues() {
    static const std::vector<double> values = {18, 14, 12, 11, 10, 9, 8, 6};
    return values;
}

const std::vector<Color>& scenePieColors() {
    static const std::vector<Color> colors = {
        Color(0.91, 0.3, 0.24), Color(0.95, 0.61, 0.07), Color(0.18, 0.8, 0.44), Color(0.2, 0.6, 0.86),
        Color(0.61, 0.35, 0.71), Color(0.1, 0.74, 0.61), Color(0.9, 0.49, 0.13), Color(0.58, 0.65, 0.65),
    };
    return colors;
}

// At scale 2 the 24 point icon has 48 x 48 pixels, while the drawing stays in points.
kit::ImagePtr sceneIcon(const Color& color) {
    kit::BitmapContext bitmap({listLayout::kIconSize, listLayout::kIconSize}, 2);
    kit::GraphicsContext& context = bitmap.context();
    context.setFillColor(color);
    context.fillEllipse({0, 0, listLayout::kIconSize, listLayout::kIconSize});
    context.setFillColor(Color::white());
    // Two bars of 10 x 2 cross at the centre, 12, to form a plus. They come after the circle,
    // which would otherwise cover them.
    context.fillRect({7, 11, 10, 2});
    context.fillRect({11, 7, 2, 10});
    return bitmap.makeImage();
}

}  // namespace zova::test
