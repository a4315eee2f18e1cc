// Draws the images the app needs but does not ship, as PNG files into the folder given on the
// command line. Runs at build time; the images are not committed.
//
//     make-images OUTPUT_FOLDER

#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Gradient.h"
#include "platform/graphics/Path.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <system_error>
#include <vector>

namespace {

struct ImageRecipe {
    std::string name;   // file name without "@2x.png"
    kit::Size size;     // in points
    std::function<void(kit::GraphicsContext&, kit::Size)> draw;
    bool jpeg = false;  // written as "<name>@2x.jpg" instead of PNG
};

// The back arrow of the navigation bar: a dark grey "<" chevron.
void drawBackChevron(kit::GraphicsContext& context, kit::Size size) {
    const double inset = 2;
    kit::Path chevron;
    chevron.moveTo({size.width - inset, inset});
    chevron.lineTo({inset, size.height / 2});
    chevron.lineTo({size.width - inset, size.height - inset});
    context.setStrokeColor(kit::Color::darkGray());
    context.setLineWidth(2.5);
    context.setLineCap(kit::LineCap::Round);
    context.setLineJoin(kit::LineJoin::Round);
    context.strokePath(chevron);
}

// The refresh image of a failed request: a dark rounded panel with a light circular arrow in the
// middle, the sign to tap it and try again.
void drawRefreshFailure(kit::GraphicsContext& context, kit::Size size) {
    const kit::Rect panel(0.5, 0.5, size.width - 1, size.height - 1);
    context.setFillColor({0x04 / 255.0, 0x20 / 255.0, 0x2D / 255.0, 0.9});
    context.fillPath(kit::Path::roundedRect(panel, size.height / 2));
    const kit::Point center{size.width / 2, size.height / 2};
    const double radius = size.height * 0.25;
    constexpr double pi = std::numbers::pi;
    const kit::Color light{0xB1 / 255.0, 0xD7 / 255.0, 0xFE / 255.0, 1};
    context.setStrokeColor(light);
    context.setLineWidth(2.5);
    context.setLineCap(kit::LineCap::Round);
    context.strokePath(kit::Path::arc(center, radius, -pi / 3, 1.4 * pi, true));
    // The arrow head at the open end of the arc.
    const kit::Point tip{center.x + radius * std::cos(-pi / 3), center.y + radius * std::sin(-pi / 3)};
    kit::Path head;
    head.moveTo({tip.x - 6, tip.y - 3});
    head.lineTo({tip.x + 1, tip.y + 1});
    head.lineTo({tip.x + 2, tip.y - 7});
    context.setLineJoin(kit::LineJoin::Round);
    context.strokePath(head);
}

// The dimmed backdrop behind the loading overlay and the side menu: deep navy fading to black.
void drawLeftBackground(kit::GraphicsContext& context, kit::Size size) {
    const kit::Gradient gradient{{{0x0B / 255.0, 0x2A / 255.0, 0x3D / 255.0, 1}, {0.01, 0.04, 0.07, 1}}, {0, 1}};
    context.drawLinearGradient(gradient, {0, 0}, {size.width * 0.3, size.height}, true, true);
}

// The main button of the path menu: an accent-blue disc with a white "+", which reads as a close
// cross while the open menu turns it by 45 degrees.
void drawMoreButton(kit::GraphicsContext& context, kit::Size size) {
    const kit::Rect disc(1, 1, size.width - 2, size.height - 2);
    context.setFillColor({0x44 / 255.0, 0xC0 / 255.0, 0xFE / 255.0, 1});
    context.fillEllipse(disc);
    const double arm = size.width * 0.22;
    const kit::Point center{size.width / 2, size.height / 2};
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

const std::vector<ImageRecipe>& recipes() {
    static const std::vector<ImageRecipe> list = {
        {"ICON-Back", {12, 21}, drawBackChevron},
        {"login_refresh_failure", {273.5, 60.5}, drawRefreshFailure},
        {"left_bg", {375, 667}, drawLeftBackground, true},
        {"ICON-More", {50, 50}, drawMoreButton},
    };
    return list;
}

bool writeFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    const std::filesystem::path temporary = file.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, file, ec);
    return !ec;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-images OUTPUT_FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "make-images: cannot create %s\n", folder.c_str());
        return 1;
    }
    constexpr double kScale = 2;
    for (const ImageRecipe& recipe : recipes()) {
        kit::BitmapContext bitmap(recipe.size, kScale);
        recipe.draw(bitmap.context(), recipe.size);
        const kit::ImagePtr image = bitmap.makeImage();
        const auto bytes = !image ? std::nullopt : recipe.jpeg ? image->jpegData(0.9) : image->pngData();
        const std::filesystem::path file = folder / (recipe.name + (recipe.jpeg ? "@2x.jpg" : "@2x.png"));
        if (!bytes || !writeFile(file, *bytes)) {
            std::fprintf(stderr, "make-images: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
