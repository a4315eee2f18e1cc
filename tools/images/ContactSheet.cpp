/*
 * Lays the images out in rows of eight on a white bitmap and returns it as one image. The sheet's
 * size is worked out from the number of entries before anything is drawn. Each image is then
 * fitted into its cell, put over a checkerboard of the same size and captioned. Every entry needs
 * an image, since its size is read without a check.
 */
#include "tools/images/ContactSheet.h"

#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/TextStyle.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace images {
namespace {

constexpr int kColumns = 8;
constexpr double kCell = 130;    // width of a cell, in points
constexpr double kPicture = 110; // the largest side an image is shown at
constexpr double kCaption = 30;
constexpr double kMargin = 10;
// Keeps tiny images recognisable as such: a 6 by 6 one is shown at 18 by 18, not 110.
constexpr double kMaxEnlargement = 3;

void drawCheckerboard(kit::GraphicsContext& context, const kit::Rect& area) {
    constexpr double kSquare = 5;
    context.setFillColor(kit::Color::withWhite(0.3));
    context.fillRect(area);
    context.setFillColor(kit::Color::withWhite(0.2));
    for (double y = 0; y < area.height(); y += kSquare) {
        // Odd rows start one square in, which staggers the pattern. Squares at the right and
        // bottom edges are trimmed to the area.
        for (double x = std::fmod(y / kSquare, 2) < 1 ? 0 : kSquare; x < area.width(); x += 2 * kSquare) {
            context.fillRect({area.minX() + x, area.minY() + y, std::min(kSquare, area.width() - x),
                              std::min(kSquare, area.height() - y)});
        }
    }
}

std::string caption(const SheetEntry& entry) {
    char size[48];
    std::snprintf(size, sizeof size, "%g × %g", entry.image->size().width, entry.image->size().height);
    return entry.name + "\n" + size;
}

}  // namespace

kit::ImagePtr makeContactSheet(const std::vector<SheetEntry>& entries) {
    // Rounds up, so 9 entries take 2 rows.
    const int rows = (static_cast<int>(entries.size()) + kColumns - 1) / kColumns;
    const kit::Size sheet{2 * kMargin + kColumns * kCell, 2 * kMargin + rows * (kPicture + kCaption + kMargin)};
    kit::BitmapContext bitmap(sheet, 1);
    kit::GraphicsContext& context = bitmap.context();
    context.setFillColor(kit::Color::white());
    context.fillRect({0, 0, sheet.width, sheet.height});

    kit::TextStyle style;
    style.font = kit::Font::systemFont(9);
    style.color = kit::Color::black();
    style.alignment = kit::TextAlignment::Center;
    // Names have no spaces to break at, so long ones wrap between characters.
    style.lineBreakMode = kit::LineBreakMode::CharWrap;

    for (std::size_t i = 0; i < entries.size(); ++i) {
        const SheetEntry& entry = entries[i];
        const double left = kMargin + static_cast<double>(i % kColumns) * kCell;
        const double top = kMargin + static_cast<double>(i / kColumns) * (kPicture + kCaption + kMargin);
        const kit::Size size = entry.image->size();
        // The tightest limit wins: 375 by 667 is scaled by 110 / 667 to about 62 by 110.
        const double fit = std::min({kPicture / size.width, kPicture / size.height, kMaxEnlargement});
        const kit::Size shown{size.width * fit, size.height * fit};
        const kit::Rect picture{left + (kCell - shown.width) / 2, top + (kPicture - shown.height) / 2, shown.width,
                                shown.height};
        drawCheckerboard(context, picture);
        context.drawImage(*entry.image, picture);
        context.drawText(caption(entry), {left, top + kPicture + 2, kCell, kCaption}, style);
    }
    return bitmap.makeImage();
}

}  // namespace images
