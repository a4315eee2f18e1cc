// The images of the bars: the back and menu buttons, the tab images and the plus menu.

#include "tools/images/IconFont.h"
#include "tools/images/Palette.h"
#include "tools/images/Recipe.h"
#include "tools/images/Shapes.h"

#include <string>

namespace images {
namespace {

using namespace palette;

// The back arrow of the navigation bars: a white "<" chevron on the black bar.
void drawBackChevron(kit::GraphicsContext& context, kit::Size size) {
    const double inset = 2;
    strokeChevron(context, {size.width - inset, inset}, {inset, size.height / 2},
                  {size.width - inset, size.height - inset}, 2.5, kit::Color::white());
}

// The main button of the plus menu: an accent disc with a white "+", which reads as a close cross
// while the open menu turns it by 45 degrees.
void drawMoreButton(kit::GraphicsContext& context, kit::Size size) {
    const kit::Point center{size.width / 2, size.height / 2};
    const double radius = size.width / 2 - 1;
    softShadow(context, kit::Path::ellipse(square(center, 2 * radius - 2)), {0, 1}, 2, kit::Color::black(0.5));
    fillCircle(context, center, radius, kAccent);
    strokeCircle(context, center, radius - 0.75, 1.5, kit::Color::white(0.35));
    const double arm = size.width * 0.22;
    kit::Path plus;
    plus.moveTo({center.x - arm, center.y});
    plus.lineTo({center.x + arm, center.y});
    plus.moveTo({center.x, center.y - arm});
    plus.lineTo({center.x, center.y + arm});
    context.setStrokeColor(kit::Color::white());
    context.setLineWidth(3);
    context.setLineCap(kit::LineCap::Round);
    context.strokePath(plus);
}

// An item of the plus menu: a navy disc ringed in the accent with the icon in the accent; pressed,
// the disc fills with the accent and the icon turns white.
Recipe plusMenuItem(const std::string& name, const char* icon, bool selected, const IconFont& font) {
    return {name, {44, 44}, [icon, selected, &font](kit::GraphicsContext& context, kit::Size size) {
                const kit::Point center{size.width / 2, size.height / 2};
                const double radius = size.width / 2 - 2;
                softShadow(context, kit::Path::ellipse(square(center, 2 * radius)), {0, 1}, 2,
                           kit::Color::black(0.45));
                fillCircle(context, center, radius, selected ? kAccent : kNavy);
                strokeCircle(context, center, radius - 0.75, 1.5, selected ? kit::Color::white(0.6) : kAccent);
                font.draw(context, icon, square(center, radius), selected ? kit::Color::white() : kAccent);
            }};
}

// A tab image, in the tab titles' colours: muted at rest, the accent in its "_hl" form.
Recipe tabImage(const std::string& name, const char* icon, bool selected, const IconFont& font) {
    return {name, {28, 28}, [icon, selected, &font](kit::GraphicsContext& context, kit::Size size) {
                font.draw(context, icon, bounds(size).insetBy(2, 2), selected ? kAccent : kMuted);
            }};
}

}  // namespace

void addNavigationImages(Recipes& recipes, const IconFont& font) {
    recipes.push_back({"ICON-Back", {12, 21}, drawBackChevron});
    recipes.push_back({"ICON-Menu", {22, 22}, [&font](kit::GraphicsContext& context, kit::Size size) {
                           font.draw(context, "menu", bounds(size).insetBy(1, 1), kit::Color::white());
                       }});
    recipes.push_back({"ICON-More", {50, 50}, drawMoreButton});
    const struct {
        const char* name;
        const char* icon;
    } items[] = {{"ICON-Arbitration", "verified_user"}, {"ICON-Message", "message"}, {"ICON-Price", "local_offer"}};
    for (const auto& item : items) {
        recipes.push_back(plusMenuItem(item.name, item.icon, false, font));
        recipes.push_back(plusMenuItem(std::string(item.name) + "-Selected", item.icon, true, font));
    }
    const struct {
        const char* name;
        const char* icon;
    } tabs[] = {{"ICON-DataLine", "show_chart"}, {"tabbar_crm", "business_center"}, {"ICON-Aroundshop", "storefront"}};
    for (const auto& tab : tabs) {
        recipes.push_back(tabImage(tab.name, tab.icon, false, font));
        recipes.push_back(tabImage(std::string(tab.name) + "_hl", tab.icon, true, font));
    }
}

}  // namespace images
