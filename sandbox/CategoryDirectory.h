#pragma once

#include "platform/core/Json.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace sandbox {

// The category tree of each product line (categories.json) with its list version: yellow pages
// (100001) in two levels, recruitment (100002) in up to three.
class CategoryDirectory {
public:
    struct Category {
        std::int32_t id = 0;
        std::string name;
        std::vector<Category> children;
    };
    using Path = std::vector<const Category*>;

    static std::optional<CategoryDirectory> load(const std::filesystem::path& dataFolder, std::string& error);

    bool hasProductLine(std::int32_t productLine) const { return lines_.contains(productLine); }
    // Empty for an unknown product line.
    std::string version(std::int32_t productLine) const;
    const std::vector<Category>& tree(std::int32_t productLine) const;

    // The records of the list: "cateid", "catename", "depth" and the children as "subcate".
    kit::Json list(std::int32_t productLine) const;

    // The categories along a path of ids, from the top level down. A trailing 0 (the row that
    // stands for every category of the level above) ends the path. Nothing when an id is not a
    // child of the one before it.
    std::optional<Path> resolve(std::int32_t productLine, std::span<const std::int32_t> ids) const;
    // A category anywhere in the tree, or null.
    const Category* find(std::int32_t productLine, std::int32_t id) const;
    // Every path from the top level down to a category without children.
    std::vector<Path> leafPaths(std::int32_t productLine) const;

private:
    struct Line {
        std::string version;
        std::vector<Category> tree;
    };

    std::map<std::int32_t, Line> lines_;
};

}  // namespace sandbox
