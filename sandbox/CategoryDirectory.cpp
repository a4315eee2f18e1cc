/*
 * Loads the category trees from a JSON file and answers lookups on them by product line. Loading
 * is all or nothing: the first bad record ends it with an error text. After that the trees are
 * only read, and the lookups hand out pointers into them, so a path or category is valid only
 * while the directory keeps its trees. An unknown product line behaves like an empty tree in the
 * lookups.
 */
#include "sandbox/CategoryDirectory.h"

#include "platform/core/Text.h"
#include "sandbox/SampleFile.h"

namespace sandbox {
namespace {

// Reads a record and, by recursion, everything below it. One bad descendant voids the whole
// top-level category, while a missing or non-array "children" just makes a leaf.
std::optional<CategoryDirectory::Category> categoryOf(const kit::Json& record) {
    CategoryDirectory::Category category;
    category.id = static_cast<std::int32_t>(SampleFile::integer(record, "id"));
    category.name = SampleFile::text(record, "name");
    // Zero must not be a real id, because resolve reads it as "all categories of this level".
    if (category.id <= 0 || category.name.empty()) return std::nullopt;
    if (const kit::Json* children = kit::jsonMember(record, "children"); children && children->is_array()) {
        for (const auto& entry : *children) {
            auto child = categoryOf(entry);
            if (!child) return std::nullopt;
            category.children.push_back(std::move(*child));
        }
    }
    return category;
}

// The caller passes depth 0 for the top level and each recursion adds one. A leaf still carries
// "subcate", as an empty array.
kit::Json recordOf(const CategoryDirectory::Category& category, int depth) {
    kit::Json children = kit::Json::array();
    for (const auto& child : category.children) children.push_back(recordOf(child, depth + 1));
    return kit::Json{
        {"cateid", category.id}, {"catename", category.name}, {"depth", depth}, {"subcate", std::move(children)}};
}

// Searches depth first: a category is tested, then its whole subtree, before its next sibling. If
// an id occurred twice, the first in that order would be returned.
const CategoryDirectory::Category* findIn(const std::vector<CategoryDirectory::Category>& level, std::int32_t id) {
    for (const auto& category : level) {
        if (category.id == id) return &category;
        if (const auto* found = findIn(category.children, id)) return found;
    }
    return nullptr;
}

// The path is one working list shared by the whole recursion, and each leaf stores a copy of it.
// For A with children B and C, the leaves become A-B and A-C.
void collectLeaves(const std::vector<CategoryDirectory::Category>& level, CategoryDirectory::Path& path,
                   std::vector<CategoryDirectory::Path>& leaves) {
    for (const auto& category : level) {
        path.push_back(&category);
        if (category.children.empty()) {
            leaves.push_back(path);
        } else {
            collectLeaves(category.children, path, leaves);
        }
        // Undoes the push above, so the next sibling starts from the parent's path again.
        path.pop_back();
    }
}

}  // namespace

// On failure the result is empty and no partly filled directory gets out. A bad category is named
// in the error by its file, not by its id.
std::optional<CategoryDirectory> CategoryDirectory::load(const std::filesystem::path& dataFolder, std::string& error) {
    const auto file = dataFolder / "categories.json";
    const auto root = SampleFile::readObject(file, error);
    if (!root) return std::nullopt;
    CategoryDirectory directory;
    for (const auto& [key, value] : root->items()) {
        Line line;
        line.version = SampleFile::text(value, "version");
        const kit::Json* list = kit::jsonMember(value, "list");
        if (list && list->is_array()) {
            for (const auto& record : *list) {
                auto category = categoryOf(record);
                if (!category) {
                    error = "sandbox: " + file.string() + " has a category without an id or a name";
                    return std::nullopt;
                }
                line.tree.push_back(std::move(*category));
            }
        }
        // Six digits, as in "100001", always fit the integer key used below. A "list" that is
        // missing or not an array has left the tree empty and is caught here too.
        if (!kit::fullMatch(key, "[0-9]{6}") || line.version.empty() || line.tree.empty()) {
            error = "sandbox: " + file.string() + " needs a version and a list per product line";
            return std::nullopt;
        }
        directory.lines_.emplace(kit::intValue(key), std::move(line));
    }
    return directory;
}

std::string CategoryDirectory::version(std::int32_t productLine) const {
    const auto line = lines_.find(productLine);
    return line == lines_.end() ? std::string() : line->second.version;
}

const std::vector<CategoryDirectory::Category>& CategoryDirectory::tree(std::int32_t productLine) const {
    // A shared empty list gives the returned reference something lasting to point to when the
    // product line is unknown.
    static const std::vector<Category> none;
    const auto line = lines_.find(productLine);
    return line == lines_.end() ? none : line->second.tree;
}

kit::Json CategoryDirectory::list(std::int32_t productLine) const {
    kit::Json list = kit::Json::array();
    for (const auto& category : tree(productLine)) list.push_back(recordOf(category, 0));
    return list;
}

// Walks one level per id. With 5 at the top level, {5, 0} gives the path of 5 alone, and {0, 5}
// gives nothing. No ids, or only zeros, give an empty path, which is a valid result and differs
// from nothing; this holds for an unknown product line as well.
std::optional<CategoryDirectory::Path> CategoryDirectory::resolve(std::int32_t productLine,
                                                                  std::span<const std::int32_t> ids) const {
    Path path;
    const std::vector<Category>* level = &tree(productLine);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (ids[i] == 0) {
            // Only trailing zeros stand for "all": a zero followed by a real id is no path.
            for (std::size_t j = i; j < ids.size(); ++j) {
                if (ids[j] != 0) return std::nullopt;
            }
            break;
        }
        const Category* next = nullptr;
        for (const auto& category : *level) {
            if (category.id == ids[i]) next = &category;
        }
        if (!next) return std::nullopt;
        path.push_back(next);
        // The next id is looked up only among this category's children, so an id from another
        // branch fails even though find would locate it.
        level = &next->children;
    }
    return path;
}

const CategoryDirectory::Category* CategoryDirectory::find(std::int32_t productLine, std::int32_t id) const {
    return findIn(tree(productLine), id);
}

std::vector<CategoryDirectory::Path> CategoryDirectory::leafPaths(std::int32_t productLine) const {
    std::vector<Path> leaves;
    Path path;
    collectLeaves(tree(productLine), path, leaves);
    return leaves;
}

}  // namespace sandbox
