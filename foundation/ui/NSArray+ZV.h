#pragma once

#include <string>
#include <vector>

// The names of the fields a model class declares itself (not those of its bases), in the order of
// its field table. A developer aid. `Model` is a reply model or request object with a field table.
namespace ZV {

template <class Model>
std::vector<std::string> getPropoerties() {
    std::vector<std::string> names;
    for (const auto& field : Model::fieldTable().fields()) names.push_back(field.key());
    return names;
}

}  // namespace ZV
