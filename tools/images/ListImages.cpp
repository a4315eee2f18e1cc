// The images of the CRM screens (the home grid's tiles and the list and form buttons), of the
// filter bar and of the card editor.

#include "tools/images/IconFont.h"
#include "tools/images/Palette.h"
#include "tools/images/Recipe.h"
#include "tools/images/Shapes.h"

#include "platform/graphics/Gradient.h"

#include <string>

namespace images {
namespace {

using namespace palette;

// A tile of the CRM home: the icon in a ring, in the tile captions' colours (at rest, and pressed
// in the "_selected" form).
Recipe tile(const std::string& name, const char* icon, bool selected, const IconFont& font) {
    return {name, {48, 48}, [icon, selected, &font](kit::GraphicsContext& context, kit::Size size) {
                const kit::Point center{size.width / 2, size.height / 2};
                const double radius = size.width / 2 - 1;
                const kit::Color color = selected ? kTileSelected : kTileText;
                fillCircle(context, center, radius, color.withAlpha(selected ? 0.22 : 0.1));
                strokeCircle(context, center, radius, 1.5, color);
                font.draw(context, icon, square(center, radius * 1.05), color);
            }};
}

Recipe glyph(const char* name, kit::Size size, const char* icon, kit::Color color, const IconFont& font) {
    return {name, size, [icon, color, &font](kit::GraphicsContext& context, kit::Size size) {
                font.draw(context, icon, bounds(size), color);
            }};
}

// The spacer in front of a filter list row's text: a short vertical rule fading at both ends.
void drawCellGap(kit::GraphicsContext& context, kit::Size size) {
    const double x = size.width / 2;
    const kit::Gradient rule{{kMuted.withAlpha(0), kMuted, kMuted.withAlpha(0)}, {0, 0.5, 1}};
    context.save();
    context.clipToRect({x - 1, 0, 2, size.height});
    context.drawLinearGradient(rule, {x, 0}, {x, size.height});
    context.restore();
    fillCircle(context, {x, size.height / 2}, 2, kAccent);
}

}  // namespace

void addListImages(Recipes& recipes, const IconFont& font) {
    const struct {
        const char* name;
        const char* icon;
    } tiles[] = {
        {"zv_crm_private", "lock"},           {"zv_crm_sea", "public"},        {"zv_crm_tmp", "hourglass_empty"},
        {"zv_crm_collection", "payment"},     {"zv_crm_check", "verified_user"}, {"zv_crm_oppInput", "post_add"},
        {"zv_crm_customer", "star"},          {"zv_crm_contract", "description"}, {"zv_crm_priceSearch", "manage_search"},
    };
    for (const auto& item : tiles) {
        recipes.push_back(tile(item.name, item.icon, false, font));
        recipes.push_back(tile(std::string(item.name) + "_selected", item.icon, true, font));
    }
    recipes.push_back(glyph("zv_crm_add_chance", {22, 22}, "add", kit::Color::white(), font));
    recipes.push_back(glyph("zv_crm_addUser", {22, 22}, "person_add", kAccent, font));
    recipes.push_back(glyph("zv_crm_moreMes", {22, 22}, "more_horiz", kAccent, font));
    // Shown turned by a half turn while its section is closed, so pointing down.
    recipes.push_back(glyph("zv_crm_showMes", {16, 16}, "keyboard_arrow_up", kGreyText, font));
    recipes.push_back(glyph("zv_crm_enterpriseType_nor", {16, 16}, "radio_button_unchecked", hex(0x9B9B9B), font));
    recipes.push_back(glyph("zv_crm_enterpriseType_hl", {16, 16}, "radio_button_checked", kAccent, font));

    // The filter bar's arrows beside its titles: closed, and open in the highlighted title's colour.
    recipes.push_back(glyph("title_right", {6, 6}, "arrow_right", kMuted, font));
    recipes.push_back(glyph("title_left", {6, 6}, "arrow_left", kPale, font));
    recipes.push_back({"cell_gap", {8, 30}, drawCellGap});

    recipes.push_back(glyph("card_qrcode", {22, 22}, "qr_code", kAccent, font));
}

}  // namespace images
