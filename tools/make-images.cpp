// Draws the images the app needs but does not ship, as PNG (and JPEG) files at scale 2 into the
// folder given on the command line, with a contact sheet of them all ("contact-sheet.png") for
// people to look at. Runs at build time; the images are not committed.
//
//     make-images OUTPUT_FOLDER
//
// Icons come from the packaged icon font (see images/IconFont.h); the rest are drawn with paths.

#include "platform/graphics/BitmapContext.h"
#include "tools/images/ContactSheet.h"
#include "tools/images/IconFont.h"
#include "tools/images/Recipe.h"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr double kScale = 2;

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

bool writeImage(const kit::ImagePtr& image, const std::filesystem::path& file, bool jpeg) {
    const auto bytes = !image ? std::nullopt : jpeg ? image->jpegData(0.9) : image->pngData();
    if (!bytes || !writeFile(file, *bytes)) {
        std::fprintf(stderr, "make-images: cannot write %s\n", file.c_str());
        return false;
    }
    return true;
}

int drawAll(const std::filesystem::path& folder, const images::IconFont& font) {
    std::vector<images::SheetEntry> sheet;
    for (const images::Recipe& recipe : images::allRecipes(font)) {
        kit::BitmapContext bitmap(recipe.size, kScale);
        recipe.draw(bitmap.context(), recipe.size);
        const kit::ImagePtr image = bitmap.makeImage();
        if (!writeImage(image, folder / (recipe.name + (recipe.jpeg ? "@2x.jpg" : "@2x.png")), recipe.jpeg)) {
            return 1;
        }
        sheet.push_back({recipe.name, image});
    }
    return writeImage(images::makeContactSheet(sheet), folder / "contact-sheet.png", false) ? 0 : 1;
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
    const auto fontFile = images::IconFont::locate();
    if (!fontFile) {
        std::fprintf(stderr,
                     "make-images: the icon font \"%s\" is not installed; install the Debian package %s "
                     "(scripts/install-deps does)\n",
                     std::string(images::IconFont::kFamily).c_str(), std::string(images::IconFont::kPackage).c_str());
        return 1;
    }
    try {
        const images::IconFont font(*fontFile);
        return drawAll(folder, font);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-images: %s\n", error.what());
        return 1;
    }
}
