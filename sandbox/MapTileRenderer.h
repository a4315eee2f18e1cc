#pragma once

#include "sandbox/CityDirectory.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sandbox {

// Draws the sandbox's map tiles: made-up towns around the sample data's cities, on land with
// rivers, lakes and parks, ring roads, avenues and a street grid that thickens as the map zooms
// in, and the names of cities and districts. Everything comes from each city's centre and a seed
// made from its id, so a tile is the same on every request and tiles join without seams. Nothing
// here claims to be real geography. Safe to use from several threads at once.
class MapTileRenderer {
public:
    static constexpr int kTileSize = 256;
    static constexpr int kMaxZoom = 20;

    explicit MapTileRenderer(const CityDirectory& cities);

    // The PNG of tile z/x/y (XYZ order); nothing for a tile outside the grid.
    std::optional<std::string> renderPng(int z, int x, int y) const;

    struct Town {
        std::string name;
        double lat = 0;
        double lon = 0;
        double radiusKm = 5;
        std::uint32_t seed = 0;
        std::vector<CityDirectory::City> districts;
    };
    const std::vector<Town>& towns() const { return towns_; }

private:
    std::vector<Town> towns_;
};

}  // namespace sandbox
