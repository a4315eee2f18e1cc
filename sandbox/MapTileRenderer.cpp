/*
 * Renders a map tile as a PNG by placing towns on a Web Mercator square and drawing what overlaps
 * the tile. The constructor turns every city into a Town once; renderPng then fills the land,
 * draws the nearby towns and puts the names on top. Positions go from kilometres around a town to
 * latitude and longitude, then to the world square, then to an offset from the tile's corner. A
 * town is redrawn from its seed for each tile it touches, so neighbouring tiles agree on its
 * shapes as long as the random draws keep their order and number.
 */
#include "sandbox/MapTileRenderer.h"

#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Path.h"
#include "platform/graphics/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace sandbox {
namespace {

constexpr kit::Color kTileLand{0.95, 0.94, 0.91};
constexpr kit::Color kTileWater{0.66, 0.80, 0.93};
constexpr kit::Color kTilePark{0.78, 0.90, 0.74};
constexpr kit::Color kTileMajorRoad{0.99, 0.84, 0.47};
constexpr kit::Color kTileRoadCasing{0.85, 0.72, 0.45};
constexpr kit::Color kTileStreet{1, 1, 1};
constexpr double kTileEarthRadius = 6378137;

// Place of a coordinate in the world square at zoom z (points of 256-point tiles).
kit::Point tileWorld(double lat, double lon, int z) {
    const double size = MapTileRenderer::kTileSize * std::exp2(z);
    // Mercator runs to infinity at the poles; at this limit y comes out as 0 in the north and as
    // size in the south, which makes the world a square.
    const double phi = std::clamp(lat, -85.05112878, 85.05112878) * std::numbers::pi / 180;
    return {(lon + 180) / 360 * size, (0.5 - std::log(std::tan(std::numbers::pi / 4 + phi / 2)) / (2 * std::numbers::pi)) * size};
}

// Mercator stretches by 1 / cos(lat), so a pixel covers less ground away from the equator: at zoom
// 10 about 152.9 m on the equator and half that at 60 degrees.
double tileMetersPerPixel(double lat, int z) {
    return std::cos(lat * std::numbers::pi / 180) * 2 * std::numbers::pi * kTileEarthRadius /
           (MapTileRenderer::kTileSize * std::exp2(z));
}

// A coordinate `north` and `east` kilometres from a centre.
std::pair<double, double> tileOffset(double lat, double lon, double northKm, double eastKm) {
    const double dLat = northKm / 111.32;
    // A degree of longitude shrinks with the cosine; the 0.01 floor keeps the division finite at
    // the poles.
    const double dLon = eastKm / (111.32 * std::max(0.01, std::cos(lat * std::numbers::pi / 180)));
    return {lat + dLat, lon + dLon};
}

// Numbers from the seed without the library's distributions, so every build draws the same.
class TileSeed {
public:
    explicit TileSeed(std::uint32_t seed) : engine_(seed) {}
    // The engine yields 32 bits, so dividing by 2^32 gives 0 up to but not including 1.
    double unit() { return static_cast<double>(engine_()) / 4294967296.0; }
    double between(double low, double high) { return low + (high - low) * unit(); }

private:
    std::mt19937 engine_;
};

struct TileCanvas {
    kit::GraphicsContext& context;
    int z;
    kit::Point origin;  // the tile's top-left corner in the world square
    kit::Point at(double lat, double lon) const {
        const kit::Point world = tileWorld(lat, lon, z);
        return {world.x - origin.x, world.y - origin.y};
    }
};

void tileStroke(TileCanvas& canvas, const kit::Path& path, const kit::Color& color, double width) {
    canvas.context.setStrokeColor(color);
    canvas.context.setLineWidth(width);
    canvas.context.setLineCap(kit::LineCap::Round);
    canvas.context.setLineJoin(kit::LineJoin::Round);
    canvas.context.strokePath(path);
}

// Draws the town in layers, later ones covering earlier ones. Nothing that depends on the zoom or
// the tile may draw from the seed, or the shapes that follow would differ from one tile to the
// next.
void drawTown(TileCanvas& canvas, const MapTileRenderer::Town& town) {
    TileSeed seed(town.seed);
    const double mpp = tileMetersPerPixel(town.lat, canvas.z);
    const double r = town.radiusKm;
    const auto point = [&](double northKm, double eastKm) {
        const auto [lat, lon] = tileOffset(town.lat, town.lon, northKm, eastKm);
        return canvas.at(lat, lon);
    };
    // The real width in pixels, but not below `least`: a 160 m river at 100 m per pixel would be
    // 1.6 pixels wide and is drawn 3 wide.
    const auto pixels = [&](double meters, double least) { return std::max(least, meters / mpp); };

    // Parks and lakes.
    for (int i = 0; i < 4; ++i) {
        const double angle = seed.between(0, 2 * std::numbers::pi);
        const double distance = seed.between(0.15, 0.85) * r;
        const double radius = seed.between(0.25, 0.6);
        const kit::Point c = point(distance * std::sin(angle), distance * std::cos(angle));
        const double px = radius * 1000 / mpp;
        canvas.context.setFillColor(i % 2 ? kTileWater : kTilePark);
        canvas.context.fillEllipse(kit::Rect(c.x - px, c.y - px * 0.7, 2 * px, 1.4 * px));
    }
    // A river across the town.
    const double riverAngle = seed.between(0, std::numbers::pi);
    const double wave = seed.between(0.08, 0.18) * r;
    kit::Path river;
    for (int i = 0; i <= 48; ++i) {
        // `along` runs from -1.6 r to 1.6 r and `side` is the bend across it; the two lines after
        // them rotate the pair by riverAngle.
        const double along = (i / 24.0 - 1) * 1.6 * r;
        const double side = wave * std::sin(along / r * 3.1);
        const double north = along * std::sin(riverAngle) + side * std::cos(riverAngle);
        const double east = along * std::cos(riverAngle) - side * std::sin(riverAngle);
        const kit::Point p = point(north, east);
        if (i == 0) river.moveTo(p); else river.lineTo(p);
    }
    tileStroke(canvas, river, kTileWater, pixels(160, 3));

    // Streets: a grid that gets denser with the zoom.
    if (canvas.z >= 14) {
        // Each step is half the next coarser one and all start at -r, so the streets of a lower
        // zoom stay in place while new ones appear between them. This block takes nothing from the
        // seed because it is skipped below zoom 14, and the avenues must not change with that.
        const double step = canvas.z >= 17 ? 0.2 : canvas.z >= 15 ? 0.4 : 0.8;
        kit::Path streets;
        // The small allowance keeps the last street when rounding in the repeated additions lands
        // just past r.
        for (double d = -r; d <= r + 1e-9; d += step) {
            streets.moveTo(point(d, -r));
            streets.lineTo(point(d, r));
            streets.moveTo(point(-r, d));
            streets.lineTo(point(r, d));
        }
        tileStroke(canvas, streets, kTileStreet, pixels(14, 1.2));
    }
    // Avenues from the centre and two ring roads.
    kit::Path major;
    // unit() stays below 1, so this gives 5, 6 or 7.
    const int avenues = 5 + static_cast<int>(seed.unit() * 3);
    const double turn = seed.between(0, std::numbers::pi);
    for (int i = 0; i < avenues; ++i) {
        const double angle = turn + i * 2 * std::numbers::pi / avenues;
        major.moveTo(point(0, 0));
        major.lineTo(point(1.4 * r * std::sin(angle), 1.4 * r * std::cos(angle)));
    }
    for (const double ring : {0.35, 0.7}) {
        for (int i = 0; i <= 72; ++i) {
            const double angle = i * 2 * std::numbers::pi / 72;
            const kit::Point p = point(ring * r * std::sin(angle), ring * r * std::cos(angle));
            if (i == 0) major.moveTo(p); else major.lineTo(p);
        }
    }
    // The same path is stroked twice; the casing is 1.5 pixels wider, which leaves a rim of 0.75
    // pixels on each side of the road.
    tileStroke(canvas, major, kTileRoadCasing, pixels(40, 2.5) + 1.5);
    tileStroke(canvas, major, kTileMajorRoad, pixels(40, 2.5));
}

void drawLabel(TileCanvas& canvas, const std::string& text, double lat, double lon, double size, bool bold) {
    kit::TextStyle style;
    style.font = bold ? kit::Font::boldSystemFont(size) : kit::Font::systemFont(size);
    style.color = kit::Color(0.25, 0.25, 0.3);
    style.alignment = kit::TextAlignment::Center;
    style.numberOfLines = 1;
    const kit::Point p = canvas.at(lat, lon);
    const kit::TextLayout layout(text, style, 200, 40);
    const kit::Size box = layout.size();
    const kit::Point corner{p.x - 100, p.y - box.height / 2};
    // A light halo keeps the name readable over roads.
    canvas.context.setFillColor(kit::Color(1, 1, 1, 0.6));
    canvas.context.fillRect(kit::Rect(p.x - box.width / 2 - 3, corner.y, box.width + 6, box.height));
    layout.draw(canvas.context, corner);
}

}  // namespace

MapTileRenderer::MapTileRenderer(const CityDirectory& cities) {
    for (const auto& city : cities.cities()) {
        Town town;
        town.name = city.name;
        town.lat = city.lat;
        town.lon = city.lon;
        town.radiusKm = city.tier <= 1 ? 9 : city.tier == 2 ? 6 : 4;
        // Unsigned arithmetic wraps, and the odd multiplier gives ids that differ in 32 bits
        // different seeds. Changing either constant redraws the towns.
        town.seed = 0x9e3779b9u ^ static_cast<std::uint32_t>(city.id) * 2654435761u;
        town.districts = city.districts;
        towns_.push_back(std::move(town));
    }
}

std::optional<std::string> MapTileRenderer::renderPng(int z, int x, int y) const {
    if (z < 0 || z > kMaxZoom) return std::nullopt;
    const std::int64_t count = std::int64_t{1} << z;
    if (x < 0 || y < 0 || x >= count || y >= count) return std::nullopt;

    kit::BitmapContext bitmap({kTileSize, kTileSize}, 1);
    auto& context = bitmap.context();
    context.setFillColor(kTileLand);
    context.fillRect(kit::Rect(0, 0, kTileSize, kTileSize));
    TileCanvas canvas{context, z, {static_cast<double>(x) * kTileSize, static_cast<double>(y) * kTileSize}};
    const kit::Rect tile(0, 0, kTileSize, kTileSize);

    const auto near = [&](const Town& town, double km, double marginPixels) {
        const kit::Point c = canvas.at(town.lat, town.lon);
        const double reach = km * 1000 / tileMetersPerPixel(town.lat, z) + marginPixels;
        return c.x + reach >= tile.minX() && c.x - reach <= tile.maxX() && c.y + reach >= tile.minY() &&
               c.y - reach <= tile.maxY();
    };
    if (z >= 8) {
        for (const auto& town : towns_) {
            // 1.7 radii takes in the farthest shape, the river's ends at about 1.61 r, and the 4
            // pixels allow for minimum line widths. A shorter reach would cut shapes off at tile
            // edges.
            if (near(town, town.radiusKm * 1.7, 4)) drawTown(canvas, town);
        }
    }
    // Names: districts when zoomed in, cities otherwise; every tile a name overlaps draws it.
    const auto labelNear = [&](double lat, double lon) {
        const kit::Point p = canvas.at(lat, lon);
        // A label reaches at most 100 pixels to each side, plus 3 of halo, and its layout is 40
        // high, so these limits include every tile it can touch.
        return p.x > -110 && p.x < kTileSize + 110 && p.y > -30 && p.y < kTileSize + 30;
    };
    // Names come after all the towns so that no road covers them. At zooms 13 and 14 both
    // districts and cities are named.
    for (const auto& town : towns_) {
        if (z >= 13) {
            for (const auto& district : town.districts) {
                if (labelNear(district.lat, district.lon)) drawLabel(canvas, district.name, district.lat, district.lon, 12, false);
            }
        }
        if (z <= 14 && labelNear(town.lat, town.lon)) drawLabel(canvas, town.name, town.lat, town.lon, z <= 10 ? 13 : 16, true);
    }

    const auto image = bitmap.makeImage();
    if (!image) return std::nullopt;
    const auto png = image->pngData();
    if (!png) return std::nullopt;
    return std::string(png->begin(), png->end());
}

}  // namespace sandbox
