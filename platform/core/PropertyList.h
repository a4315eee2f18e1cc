#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// XML property lists of the shape the client keeps on disk: a dictionary whose values are arrays
// of texts. Reading refuses anything else and says why, so a caller can tell a file that is not
// a property list from one whose root is another kind of value.
class PropertyList {
public:
    using StringArrayDictionary = std::map<std::string, std::vector<std::string>>;

    enum class Error {
        None,
        Malformed,          // not a well-formed XML property list
        RootNotDictionary,  // a property list whose root is an array, a text, a number, ...
        UnsupportedValue,   // a dictionary holding a value other than an array of texts
    };

    // The XML text of the dictionary, keys in ascending order.
    static std::string serialize(const StringArrayDictionary& dictionary);

    // Reads XML text written by serialize() or by another property-list writer (an XML
    // declaration, a document type line and comments are skipped). Nothing on any error, which is
    // then stored in `error` when given.
    static std::optional<StringArrayDictionary> parseDictionary(std::string_view xml, Error* error = nullptr);

    // A short English description of an error, for console lines.
    static const char* describe(Error error);
};

}  // namespace kit
