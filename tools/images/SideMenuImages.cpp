// The images of the side menu: its backdrop (also behind the loading overlay), the three round
// items and the edit button.

#include "tools/images/IconFont.h"
#include "tools/images/Palette.h"
#include "tools/images/Recipe.h"
#include "tools/images/Shapes.h"

#include "platform/graphics/Gradient.h"

#include <string>

namespace images {
namespace {

using namespace palette;

// The dimmed backdrop behind the loading overlay and the side menu: deep navy fading to black.
void drawLeftBackground(kit::GraphicsContext& context, kit::Size size) {
    const kit::Gradient gradient{{hex(0x0B2A3D), {0.01, 0.04, 0.07, 1}}, {0, 1}};
    context.drawLinearGradient(gradient, {0, 0}, {size.width * 0.3, size.height}, true, true);
}

// An item of the side menu: the icon in a ring, in the captions' colour at rest and in the accent
// over a faint accent disc while pressed ("_hl").
Recipe menuItem(const std::string& name, const char* icon, bool pressed, const IconFont& font) {
    return {name, {50, 50}, [icon, pressed, &font](kit::GraphicsContext& context, kit::Size size) {
                const kit::Point center{size.width / 2, size.height / 2};
                const double radius = size.width / 2 - 1;
                const kit::Color color = pressed ? kAccent : kMenuText;
                if (pressed) {
                    fillCircle(context, center, radius, hex(0x44C0FE, 0.18));
                }
                strokeCircle(context, center, radius, 1.5, color);
                font.draw(context, icon, square(center, radius), color);
            }};
}

}  // namespace

void addSideMenuImages(Recipes& recipes, const IconFont& font) {
    recipes.push_back({"left_bg", {375, 667}, drawLeftBackground, true});
    const struct {
        const char* name;
        const char* icon;
    } items[] = {{"left_version", "system_update"}, {"left_clean", "delete_sweep"}, {"left_out", "power_settings_new"}};
    for (const auto& item : items) {
        recipes.push_back(menuItem(std::string(item.name) + "_nor", item.icon, false, font));
        recipes.push_back(menuItem(std::string(item.name) + "_hl", item.icon, true, font));
    }
    recipes.push_back({"left_edite", {14, 14}, [&font](kit::GraphicsContext& context, kit::Size size) {
                           font.draw(context, "edit", bounds(size), kMenuText);
                       }});
}

}  // namespace images
