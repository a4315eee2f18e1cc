#pragma once

#include <compare>

namespace kit {

// A row of a table or an item of a collection: its section and its place in the section. Indexes
// are signed, as the platform's are; a negative one names nothing and every table or collection
// refuses it.
struct IndexPath {
    long section = 0;
    long row = 0;

    constexpr IndexPath() = default;
    constexpr IndexPath(long section_, long row_) : section(section_), row(row_) {}

    // A collection view's name for the row.
    static constexpr IndexPath forItem(long item, long section) { return {section, item}; }
    constexpr long item() const { return row; }

    friend constexpr bool operator==(const IndexPath&, const IndexPath&) = default;
    friend constexpr auto operator<=>(const IndexPath&, const IndexPath&) = default;
};

}  // namespace kit
