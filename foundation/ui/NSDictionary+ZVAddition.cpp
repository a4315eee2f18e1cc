/*
 * Turns each entry of a dictionary into one line of declaration text, chosen by the type of its
 * value, and calls itself for nested dictionaries so that they are logged as well.
 */
#include "foundation/ui/NSDictionary+ZVAddition.h"

#include "platform/core/Log.h"

namespace ZVAddition {

std::string propertyCode(const kit::Json& dictionary) {
    if (!dictionary.is_object()) return {};
    std::string code;
    for (const auto& [key, value] : dictionary.items()) {
        if (value.is_string()) {
            // An entry "name" holding a text becomes "std::string name;", while a number under
            // "id" becomes "long id = 0;".
            code += "std::string " + key + ";";
        } else if (value.is_boolean()) {
            code += "bool " + key + " = false;";
        } else if (value.is_number()) {
            code += "long " + key + " = 0;";
        } else if (value.is_array()) {
            code += "kit::Json " + key + " = kit::Json::array();";
            kit::Log::line("----" + key + "列表");
            for (const auto& element : value) {
                // The returned text is dropped: the call is made for its console output, and the
                // outer text declares only the list itself.
                if (element.is_object()) propertyCode(element);
            }
            kit::Log::line("----" + key + "列表");
        } else if (value.is_object()) {
            code += "kit::Json " + key + " = kit::Json::object();";
            propertyCode(value);
        } else {
            code += "(null)";
        }
        code += "\n";
    }
    kit::Log::line(code);
    return code;
}

}  // namespace ZVAddition
