// The images of the sign-in screen and the app's logo, and the full-screen background that the
// sign-in, the side-menu container, the CRM grid and the charts show.

#include "tools/images/IconFont.h"
#include "tools/images/Palette.h"
#include "tools/images/Recipe.h"
#include "tools/images/Shapes.h"

#include "platform/graphics/Gradient.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace images {
namespace {

using namespace palette;
constexpr double kPi = std::numbers::pi;

// A fixed sequence of numbers in [0, 1), the same on every run, to scatter the background's stars.
class Scatter {
public:
    double next() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state_ >> 11) / static_cast<double>(1ULL << 53);
    }

private:
    std::uint64_t state_ = 0x5A0F17ULL;
};

// Deep navy fading to near black, a glow behind the sign-in card's head with rings around it,
// faint stars above and a street grid in perspective below.
void drawBackground(kit::GraphicsContext& context, kit::Size size) {
    const kit::Gradient night{{hex(0x0B2A3D), kDeep}, {0, 1}};
    context.drawLinearGradient(night, {0, 0}, {0, size.height}, true, true);

    const kit::Point glow{size.width / 2, size.height * 0.3};
    fillRadial(context, glow, size.width * 0.75, hex(0x44C0FE, 0.28), hex(0x44C0FE, 0));
    for (int ring = 1; ring <= 5; ++ring) {
        strokeCircle(context, glow, 48.0 * ring, 1, hex(0x44C0FE, 0.22 - 0.035 * ring));
    }

    Scatter scatter;
    for (int star = 0; star < 70; ++star) {
        const kit::Point at{scatter.next() * size.width, scatter.next() * size.height * 0.6};
        const double brightness = 0.15 + 0.45 * scatter.next();
        fillCircle(context, at, 0.4 + 0.8 * scatter.next(), hex(0xB1D7FE, brightness));
    }

    // The grid: lines that run to a vanishing point above the horizon, and cross streets that
    // close up towards it.
    const double horizon = size.height * 0.68;
    const kit::Point vanish{size.width / 2, horizon - 60};
    kit::Path grid;
    for (int i = -9; i <= 9; ++i) {
        const double x = size.width / 2 + i * size.width / 6;
        const double t = (horizon - vanish.y) / (size.height - vanish.y);
        grid.moveTo({vanish.x + (x - vanish.x) * t, horizon});
        grid.lineTo({x, size.height});
    }
    for (int row = 0; row < 9; ++row) {
        const double y = horizon + (size.height - horizon) * std::pow(row / 8.0, 1.8);
        grid.moveTo({0, y});
        grid.lineTo({size.width, y});
    }
    context.save();
    context.clipToRect({0, horizon, size.width, size.height - horizon});
    context.setLineWidth(0.75);
    strokeFading(context, grid, hex(0x44C0FE, 0.2), {0, horizon}, {0, size.height});
    context.restore();
}

// The logo: a blue disc with a white "Z" whose top stroke ends in a map pin, the sign of a place
// to sell at. Shown clipped to a circle, so the disc fills the square.
void drawLogo(kit::GraphicsContext& context, kit::Size size) {
    const double s = size.width / 100;  // drawn on a 100-unit grid
    const kit::Point center{size.width / 2, size.height / 2};
    context.save();
    context.clip(kit::Path::ellipse(bounds(size)));
    const kit::Gradient blue{{hex(0x5FD0FF), hex(0x1F78B8)}, {0, 1}};
    context.drawLinearGradient(blue, {0, 0}, {0, size.height}, true, true);
    fillRadial(context, {center.x - 20 * s, center.y - 28 * s}, 60 * s, kit::Color::white(0.25),
               kit::Color::white(0));
    context.restore();
    strokeCircle(context, center, 48.5 * s, 3 * s, kit::Color::white(0.35));

    kit::Path zed;
    zed.moveTo({27 * s, 34 * s});
    zed.lineTo({60 * s, 34 * s});
    zed.lineTo({29 * s, 70 * s});
    zed.lineTo({71 * s, 70 * s});
    context.setStrokeColor(kit::Color::white());
    context.setLineWidth(11 * s);
    context.setLineCap(kit::LineCap::Round);
    context.setLineJoin(kit::LineJoin::Round);
    context.strokePath(zed);

    // The pin beside the end of the top stroke: a round head over a point.
    const kit::Point head{73 * s, 27 * s};
    const double radius = 10 * s;
    kit::Path pin;
    pin.addEllipse(square(head, 2 * radius));
    pin.moveTo({head.x - radius * 0.87, head.y + radius * 0.5});
    pin.lineTo({head.x, head.y + radius * 2});
    pin.lineTo({head.x + radius * 0.87, head.y + radius * 0.5});
    pin.closeSubpath();
    context.setFillColor(hex(0xFFB43C));
    context.fillPath(pin);
    fillCircle(context, head, radius * 0.4, kit::Color::white());
}

// The ring around the logo at the top of the sign-in card: the logo sits 7 points inside it.
void drawLogoRing(kit::GraphicsContext& context, kit::Size size) {
    const kit::Point center{size.width / 2, size.height / 2};
    const double radius = size.width / 2;
    fillRadial(context, center, radius, hex(0x44C0FE, 0.35), hex(0x44C0FE, 0));
    fillCircle(context, center, radius - 3, kNavy);
    strokeCircle(context, center, radius - 3, 1.5, kAccent);
    strokeCircle(context, center, radius - 5.5, 0.75, hex(0x44C0FE, 0.45));
}

// The circle behind the name and password icons at the left end of the field.
void drawFieldCircle(kit::GraphicsContext& context, kit::Size size) {
    const kit::Point center{size.width / 2, size.height / 2};
    fillCircle(context, center, size.width / 2 - 0.5, hex(0x44C0FE, 0.14));
    strokeCircle(context, center, size.width / 2 - 0.5, 1, kAccent);
}

// The round "next" button at the right end of the field (its arrow is a separate image).
void drawNextDisc(kit::GraphicsContext& context, kit::Size size, bool pressed) {
    const kit::Point center{size.width / 2, size.height / 2};
    const double radius = size.width / 2 - 0.5;
    context.save();
    context.clip(kit::Path::ellipse(square(center, 2 * radius)));
    const kit::Gradient fill = pressed ? kit::Gradient{{kAccentDark, hex(0x1F6E9A)}, {0, 1}}
                                       : kit::Gradient{{hex(0x6FD0FF), kAccent}, {0, 1}};
    context.drawLinearGradient(fill, {0, 0}, {0, size.height}, true, true);
    context.restore();
    strokeCircle(context, center, radius - 0.5, 1, kit::Color::white(pressed ? 0.2 : 0.45));
}

// The refresh image of a failed request: a dark rounded panel with a light circular arrow in the
// middle, the sign to tap it and try again.
void drawRefreshFailure(kit::GraphicsContext& context, kit::Size size) {
    const kit::Rect panel(0.5, 0.5, size.width - 1, size.height - 1);
    context.setFillColor(kNavy.withAlpha(0.9));
    context.fillPath(kit::Path::roundedRect(panel, size.height / 2));
    const kit::Point center{size.width / 2, size.height / 2};
    const double radius = size.height * 0.25;
    context.setStrokeColor(kPale);
    context.setLineWidth(2.5);
    context.setLineCap(kit::LineCap::Round);
    context.strokePath(kit::Path::arc(center, radius, -kPi / 3, 1.4 * kPi, true));
    // The arrow head at the open end of the arc.
    const kit::Point tip{center.x + radius * std::cos(-kPi / 3), center.y + radius * std::sin(-kPi / 3)};
    kit::Path head;
    head.moveTo({tip.x - 6, tip.y - 3});
    head.lineTo({tip.x + 1, tip.y + 1});
    head.lineTo({tip.x + 2, tip.y - 7});
    context.setLineJoin(kit::LineJoin::Round);
    context.strokePath(head);
}

}  // namespace

void addSignInImages(Recipes& recipes, const IconFont& font) {
    recipes.push_back({"background", {375, 667}, drawBackground});
    recipes.push_back({"login_logo_Zova", {120, 120}, drawLogo});
    recipes.push_back({"login_bg_head", {96, 96}, drawLogoRing});
    recipes.push_back({"login_circle", {57, 57}, drawFieldCircle});
    recipes.push_back({"login_userName", {22, 22}, [&font](kit::GraphicsContext& context, kit::Size size) {
                           font.draw(context, "person", bounds(size), kAccent);
                       }});
    recipes.push_back({"login_password", {19, 22}, [&font](kit::GraphicsContext& context, kit::Size size) {
                           font.draw(context, "lock", bounds(size), kAccent);
                       }});
    recipes.push_back({"login_arrow", {47, 47}, [](kit::GraphicsContext& context, kit::Size size) {
                           drawNextDisc(context, size, false);
                       }});
    recipes.push_back({"login_arrow_hl", {47, 47}, [](kit::GraphicsContext& context, kit::Size size) {
                           drawNextDisc(context, size, true);
                       }});
    recipes.push_back({"login_editView_arrow", {13.5, 25}, [](kit::GraphicsContext& context, kit::Size size) {
                           strokeChevron(context, {2, 2}, {size.width - 2, size.height / 2}, {2, size.height - 2}, 3,
                                         kit::Color::white());
                       }});
    recipes.push_back({"login_backward", {30, 30}, [&font](kit::GraphicsContext& context, kit::Size size) {
                           const kit::Point center{size.width / 2, size.height / 2};
                           strokeCircle(context, center, size.width / 2 - 1, 1, kAccent);
                           font.draw(context, "arrow_back", square(center, size.width * 0.5), kAccent);
                       }});
    recipes.push_back({"login_refresh_failure", {273.5, 60.5}, drawRefreshFailure});
}

}  // namespace images
