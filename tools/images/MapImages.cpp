// The images of the shops-around map (the pins, the own position, the locate button) and the
// badges of the shop detail.

#include "tools/images/IconFont.h"
#include "tools/images/Palette.h"
#include "tools/images/Recipe.h"
#include "tools/images/Shapes.h"

#include <cmath>
#include <numbers>
#include <string>

namespace images {
namespace {

using namespace palette;
constexpr double kPi = std::numbers::pi;

// A map pin: a round head over a point, the tip at `tip`.
kit::Path pinOutline(kit::Point tip, double radius, double length) {
    const kit::Point center{tip.x, tip.y - length};
    const double turn = std::acos(radius / length);
    kit::Path pin;
    pin.moveTo(tip);
    pin.addArc(center, radius, kPi / 2 + turn, kPi / 2 - turn, true);
    pin.closeSubpath();
    return pin;
}

struct PinStyle {
    kit::Color body;
    bool selected;
    bool multi;
};

// The pins of the shops: members' pins in the members' colour, the others in the accent. The
// white head leaves room for the count the map writes over it (a label 30 by 15 points, its top
// at 0.16 of the height); a pin of one shop shows a shop there instead, and a pin of several has
// two more pins behind it. A selected pin is outlined in white and has a darker head ring.
void drawPin(kit::GraphicsContext& context, kit::Size size, const PinStyle& style, const IconFont& font) {
    const double radius = 13;
    const kit::Point tip{size.width / 2, size.height - 2};
    const double length = tip.y - (0.16 * size.height + 7.5);
    context.setFillColor(kit::Color::black(0.25));
    context.fillEllipse({tip.x - 6, tip.y - 2, 12, 4});
    if (style.multi) {
        for (const double dx : {-6.0, 6.0}) {
            const kit::Path behind = pinOutline({tip.x + dx, tip.y - 3}, radius - 2, length - 3);
            context.setFillColor(style.body.withAlpha(0.55));
            context.fillPath(behind);
            context.setStrokeColor(kit::Color::white(0.7));
            context.setLineWidth(1);
            context.strokePath(behind);
        }
    }
    const kit::Path pin = pinOutline(tip, radius, length);
    softShadow(context, pin, {0, 1}, 1.5, kit::Color::black(0.3));
    context.setFillColor(style.body);
    context.fillPath(pin);
    context.setStrokeColor(style.selected ? kit::Color::white() : kit::Color::black(0.25));
    context.setLineWidth(style.selected ? 2 : 1);
    context.strokePath(pin);
    const kit::Point head{tip.x, tip.y - length};
    fillCircle(context, head, radius - 3.5, kit::Color::white());
    if (style.selected) {
        strokeCircle(context, head, radius - 3.5, 1.5, kNavy.withAlpha(0.6));
    }
    if (!style.multi) {
        font.draw(context, "storefront", square(head, 11), style.body);
    }
}

// The own position: an accent dot ringed in white inside a faint halo.
void drawOwnPosition(kit::GraphicsContext& context, kit::Size size) {
    const kit::Point center{size.width / 2, size.height / 2};
    fillCircle(context, center, size.width / 2, kAccent.withAlpha(0.25));
    strokeCircle(context, center, size.width / 2 - 0.5, 1, kAccent.withAlpha(0.6));
    fillCircle(context, center, 7, kit::Color::white());
    fillCircle(context, center, 5, kAccentDark);
}

// A small coloured badge with a white icon.
Recipe badge(const char* name, const char* icon, kit::Color color, const IconFont& font) {
    return {name, {30, 16}, [icon, color, &font](kit::GraphicsContext& context, kit::Size size) {
                context.setFillColor(color);
                context.fillPath(kit::Path::roundedRect(bounds(size), 4));
                font.draw(context, icon, bounds(size).insetBy(4, 2), kit::Color::white());
            }};
}

}  // namespace

void addMapImages(Recipes& recipes, const IconFont& font) {
    const struct {
        const char* kind;
        kit::Color body;
    } kinds[] = {{"vip", kMember}, {"nvip", kAccentDark}};
    for (const auto& kind : kinds) {
        for (const bool selected : {false, true}) {
            for (const bool multi : {false, true}) {
                const std::string name = std::string("pin_") + kind.kind + (selected ? "_select" : "_nor") +
                                         (multi ? "_multi" : "_one");
                const PinStyle style{kind.body, selected, multi};
                recipes.push_back({name, {40, 48}, [style, &font](kit::GraphicsContext& context, kit::Size size) {
                                       drawPin(context, size, style, font);
                                   }});
            }
        }
    }
    recipes.push_back({"around_user", {24, 24}, drawOwnPosition});
    recipes.push_back({"around_coor", {40, 40}, [&font](kit::GraphicsContext& context, kit::Size size) {
                           const kit::Path button = kit::Path::roundedRect(bounds(size).insetBy(2, 2), 6);
                           softShadow(context, button, {0, 1}, 2, kit::Color::black(0.35));
                           context.setFillColor(kit::Color::white());
                           context.fillPath(button);
                           font.draw(context, "my_location", bounds(size).insetBy(9, 9), kAccentDark);
                       }});

    recipes.push_back(badge("detail_accurate", "gps_fixed", kAccentDark, font));
    recipes.push_back(badge("detail_top", "vertical_align_top", hex(0xFF8A3C), font));
    recipes.push_back(badge("detail_first", "looks_one", hex(0x3CB371), font));
}

}  // namespace images
