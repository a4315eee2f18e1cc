// The images of the qualification check: the credit pages' picture and banner, the placeholders
// shown until a photo of a document is picked, and the take-photo button. They sit on white and
// light grey pages.

#include "tools/images/IconFont.h"
#include "tools/images/Palette.h"
#include "tools/images/Recipe.h"
#include "tools/images/Shapes.h"

#include "platform/graphics/Gradient.h"

#include <array>
#include <initializer_list>

namespace images {
namespace {

using namespace palette;

// The first of three shared tints: this one for the dashed border, the next for the text bars and
// the banner's outline, and the last for the person and document icons.
constexpr kit::Color kFrame = hex(0x9BB8D3);
constexpr kit::Color kLine = hex(0xCFD8E0);
constexpr kit::Color kFigure = hex(0x8FA3B5);

// A placeholder's frame: a light panel with a dashed border, the sign that a photo goes here.
void drawDashedFrame(kit::GraphicsContext& context, kit::Size size) {
    // The inset leaves room for the stroke, which is centred on the path: at width 1.5 it reaches
    // 0.75 beyond it, so the border stays inside the image.
    const kit::Path frame = kit::Path::roundedRect(bounds(size).insetBy(1, 1), 8);
    context.setFillColor(hex(0xF4F8FC));
    context.fillPath(frame);
    const std::array<double, 2> dash{6, 4};
    context.setLineDash(0, dash);
    context.setStrokeColor(kFrame);
    context.setLineWidth(1.5);
    context.strokePath(frame);
    // The dash is state of the context and nothing here saves or restores it. Without this reset,
    // the licence's inner border, stroked later in the same context, would come out dashed too.
    context.setLineDash(0, {});
}

// Lines standing for text, from the point, each `gap` below the last.
void drawTextLines(kit::GraphicsContext& context, kit::Point from, std::initializer_list<double> widths, double gap,
                   const kit::Color& color, double thickness = 4) {
    // The gap runs from the top of one bar to the top of the next, so it has to exceed the
    // thickness for bars to stay apart. With a single width it has no effect.
    context.setFillColor(color);
    double y = from.y;
    for (const double width : widths) {
        context.fillPath(kit::Path::roundedRect({from.x, y, width, thickness}, thickness / 2));
        y += gap;
    }
}

// An identity card: a photo box with a person, lines of text and a strip along the top.
void drawIdentityCard(kit::GraphicsContext& context, const kit::Rect& card, const IconFont& font) {
    // The card's details scale with the rectangle, as it is drawn both large on its own and small
    // in the held-up placeholder.
    const kit::Path outline = kit::Path::roundedRect(card, card.height() * 0.08);
    softShadow(context, outline, {0, 1}, 2, kit::Color::black(0.18));
    context.setFillColor(kit::Color::white());
    context.fillPath(outline);
    // The strip is a plain rectangle, so the clip cuts its upper corners to the card's rounding.
    // Restoring lifts the clip before the photo box and text are drawn.
    context.save();
    context.clip(outline);
    context.setFillColor(kAccent);
    context.fillRect({card.minX(), card.minY(), card.width(), card.height() * 0.16});
    context.restore();
    // One unit is a hundredth of the card's height. On the 200 by 121 card it is 1.21 points,
    // which makes the photo box 45.98 wide and 60.5 high.
    const double unit = card.height() / 100;
    const kit::Rect photo{card.minX() + 8 * unit, card.minY() + 26 * unit, 38 * unit, 50 * unit};
    context.setFillColor(hex(0xE3ECF4));
    context.fillPath(kit::Path::roundedRect(photo, 3 * unit));
    font.draw(context, "person", photo.insetBy(3 * unit, 5 * unit), kFigure);
    // The bars start at 56 units, measured from the height, but their lengths come from the width,
    // so a much squarer card would push them over its edge. At 200 by 121 the longest ends at
    // 67.76 + 90 = 157.76.
    drawTextLines(context, {photo.maxX() + 10 * unit, photo.minY() + 4 * unit},
                  {card.width() * 0.4, card.width() * 0.3, card.width() * 0.45, card.width() * 0.25}, 12 * unit, kLine,
                  5 * unit);
}

// The credit home's picture: a shield with a tick on a pale disc, three stars over it.
void drawCreditHome(kit::GraphicsContext& context, kit::Size size, const IconFont& font) {
    // The centre sits below the middle to leave space for the stars: in a 200 point square it is
    // at (100, 110), with a radius of 84.
    const kit::Point center{size.width / 2, size.height * 0.55};
    const double radius = size.width * 0.42;
    // Both ends of the glow share one colour and only the opacity drops, so it fades out without a
    // darker rim.
    fillRadial(context, center, radius * 1.15, hex(0xE5F2FF), hex(0xE5F2FF, 0));
    fillCircle(context, center, radius * 0.85, hex(0xD3E9FD));
    strokeCircle(context, center, radius * 0.85, 2, kAccent.withAlpha(0.5));
    font.draw(context, "verified_user", square(center, radius * 1.1), kAccentDark);
    // The middle star is higher than its neighbours, which makes an arch: at 200 points the
    // heights are 28, 16 and 28.
    const std::array<kit::Point, 3> stars{{{size.width * 0.28, size.height * 0.14},
                                           {size.width * 0.5, size.height * 0.08},
                                           {size.width * 0.72, size.height * 0.14}}};
    for (const kit::Point& star : stars) {
        font.draw(context, "star", square(star, size.width * 0.11), hex(0xFFB43C));
    }
}

// The credit pages' banner: a shield beside lines of text, the first one a heading.
void drawCreditWords(kit::GraphicsContext& context, kit::Size size, const IconFont& font) {
    const kit::Path panel = kit::Path::roundedRect(bounds(size).insetBy(1, 1), 10);
    context.setFillColor(kit::Color::white());
    context.fillPath(panel);
    context.setStrokeColor(kLine);
    context.setLineWidth(1);
    context.strokePath(panel);
    const kit::Point badge{size.height / 2 + 6, size.height / 2};
    fillCircle(context, badge, size.height * 0.34, hex(0xE5F2FF));
    font.draw(context, "security", square(badge, size.height * 0.4), kAccentDark);
    // The text column starts past a square as wide as the banner is high, which holds the badge.
    // At 355 by 90 the column starts at 104 and is 355 - 104 - 16 = 235 wide.
    const double left = size.height + 14;
    const double width = size.width - left - 16;
    // The heading is one thicker bar, so its gap of 0 is unused.
    drawTextLines(context, {left, size.height * 0.22}, {width * 0.45}, 0, kHint, 7);
    drawTextLines(context, {left, size.height * 0.48}, {width, width * 0.92, width * 0.6}, size.height * 0.14, kLine);
}

// The licence placeholder: a licence with a shop's sign, its text and a QR code in the corner.
void drawBusinessLicence(kit::GraphicsContext& context, kit::Size size, const IconFont& font) {
    drawDashedFrame(context, size);
    // The paper's width is fixed and its height follows the image: at 240 by 170 it spans 70 to
    // 170 across and 18 to 152 down.
    const kit::Rect paper{size.width / 2 - 50, 18, 100, size.height - 36};
    softShadow(context, kit::Path::rect(paper), {0, 1}, 2, kit::Color::black(0.15));
    context.setFillColor(kit::Color::white());
    context.fillRect(paper);
    context.setStrokeColor(hex(0xC9A34A));
    context.setLineWidth(1.5);
    context.strokeRect(paper.insetBy(4, 4));
    font.draw(context, "store", square({paper.midX(), paper.minY() + 28}, 30), kAccentDark);
    // The offsets are fixed points that suit the 100 point paper: the longest bar ends 86 points
    // in, short of the inner border at 96.
    drawTextLines(context, {paper.minX() + 14, paper.minY() + 54}, {72, 60, 66, 40}, 10, kLine, 3.5);
    font.draw(context, "qr_code_2", square({paper.maxX() - 20, paper.maxY() - 20}, 20), hex(0x4A4A4A));
}

// The hand-held identity placeholder: a person holding the card up in one hand.
void drawHeldIdentity(kit::GraphicsContext& context, kit::Size size, const IconFont& font) {
    drawDashedFrame(context, size);
    // The icon is fitted into this box without stretching. The box ends at 0.46 of the width, just
    // before the card begins at 0.48.
    font.draw(context, "person", {size.width * 0.1, size.height * 0.14, size.width * 0.36, size.height * 0.8},
              kFigure);
    // The height is taken from the width, not from the image's height, so the card keeps its
    // shape: 104 by 65.52 in an image 260 wide.
    const kit::Rect card{size.width * 0.48, size.height * 0.2, size.width * 0.4, size.width * 0.4 * 0.63};
    drawIdentityCard(context, card, font);
    // The hand comes last so that it covers the card's lower left corner and seems to grip it.
    font.draw(context, "back_hand", square({card.minX() + 6, card.maxY() + 4}, size.height * 0.3), hex(0xE0B08C));
}

// A document icon in the dashed frame with a plus badge towards its lower right. The badge is
// drawn second so that it lies over the document.
void drawOtherDocument(kit::GraphicsContext& context, kit::Size size, const IconFont& font) {
    drawDashedFrame(context, size);
    font.draw(context, "description", square({size.width / 2, size.height / 2}, size.height * 0.6), kFigure);
    font.draw(context, "add_circle", square({size.width / 2 + size.height * 0.2, size.height * 0.72}, 26), kAccent);
}

}  // namespace

// The recipes keep a reference to the font and use it only when they are run, so the font must
// outlive them. The names and sizes are also listed in GeneratedImagesTest and have to change
// together with it.
void addCheckImages(Recipes& recipes, const IconFont& font) {
    recipes.push_back({"Arbitration-creditHome", {200, 200}, [&font](kit::GraphicsContext& context, kit::Size size) {
                           drawCreditHome(context, size, font);
                       }});
    recipes.push_back({"Arbitration-creditword", {355, 90}, [&font](kit::GraphicsContext& context, kit::Size size) {
                           drawCreditWords(context, size, font);
                       }});
    recipes.push_back({"Arbitration-business", {240, 170}, [&font](kit::GraphicsContext& context, kit::Size size) {
                           drawBusinessLicence(context, size, font);
                       }});
    recipes.push_back({"Arbitration-identity", {260, 165}, [&font](kit::GraphicsContext& context, kit::Size size) {
                           // The margins of 30 and 22 leave a 200 by 121 card inside the frame.
                           drawDashedFrame(context, size);
                           drawIdentityCard(context, bounds(size).insetBy(30, 22), font);
                       }});
    recipes.push_back({"Arbitration-takeIdentity", {260, 165}, [&font](kit::GraphicsContext& context, kit::Size size) {
                           drawHeldIdentity(context, size, font);
                       }});
    // The name is a lookup key, so its spelling has to match what is asked for.
    recipes.push_back({"Arbitration-defult", {240, 170}, [&font](kit::GraphicsContext& context, kit::Size size) {
                           drawOtherDocument(context, size, font);
                       }});
    recipes.push_back({"Arbitration-takePhoto", {120, 36}, [&font](kit::GraphicsContext& context, kit::Size size) {
                           // The inset pill is 34 high and its radius is 17, exactly half, which
                           // makes the ends semicircles.
                           const kit::Path pill = kit::Path::roundedRect(bounds(size).insetBy(1, 1), size.height / 2 - 1);
                           const kit::Gradient fill{{hex(0x6FD0FF), kAccentDark}, {0, 1}};
                           // The gradient is given only a start and an end point, so the clip is
                           // what shapes it into the pill. It is lifted again before the camera is
                           // drawn.
                           context.save();
                           context.clip(pill);
                           context.drawLinearGradient(fill, {0, 0}, {0, size.height});
                           context.restore();
                           font.draw(context, "photo_camera", square({size.width / 2, size.height / 2}, 22),
                                     kit::Color::white());
                       }});
}

}  // namespace images
