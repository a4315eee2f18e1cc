// Draws the images the app needs but does not ship, as PNG files into the folder given on the
// command line. Runs at build time; the images are not committed.
//
//     make-images OUTPUT_FOLDER

#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Path.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace {

struct ImageRecipe {
    std::string name;   // file name without "@2x.png"
    kit::Size size;     // in points
    std::function<void(kit::GraphicsContext&, kit::Size)> draw;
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

const std::vector<ImageRecipe>& recipes() {
    static const std::vector<ImageRecipe> list = {
        {"ICON-Back", {12, 21}, drawBackChevron},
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
        const auto png = image ? image->pngData() : std::nullopt;
        const std::filesystem::path file = folder / (recipe.name + "@2x.png");
        if (!png || !writeFile(file, *png)) {
            std::fprintf(stderr, "make-images: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
