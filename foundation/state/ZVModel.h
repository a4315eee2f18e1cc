#pragma once

#include "foundation/state/ZVBaseModel.h"
#include "foundation/state/ZVFieldTable.h"
#include "platform/core/Json.h"

#include <memory>
#include <string_view>
#include <vector>

// What a reply model class gets from its field table: Derived derives from ZVModel<Derived> (or
// from ZVModel<Derived, Parent> to extend another model) and declares
//     static const ZVFieldTable<Derived>& fieldTable();
// Keys of the table go to Derived's fields, other keys to Parent's, "id" to ID; the rest are
// ignored.
template <class Derived, class Parent = ZVBaseModel>
class ZVModel : public Parent {
public:
    using List = std::vector<std::shared_ptr<Derived>>;

    // A new model filled from the dictionary; a blank model for anything but a dictionary.
    static std::shared_ptr<Derived> modelWithDic(const kit::Json& dic) {
        auto model = std::make_shared<Derived>();
        model->initWithDic(dic);
        return model;
    }

    // A new model from a JSON dictionary; nothing for any other value.
    static std::shared_ptr<Derived> modelWithJSON(const kit::Json& json) {
        return json.is_object() ? modelWithDic(json) : nullptr;
    }
    // A new model from JSON text or bytes; nothing when they do not hold a dictionary.
    static std::shared_ptr<Derived> modelWithJSON(std::string_view text) {
        const auto json = kit::parseJson(text);
        return json ? modelWithJSON(*json) : nullptr;
    }

    // One model per dictionary of a JSON array, in order; other elements are skipped. Empty for
    // anything but an array.
    static List modelArrayWithJSON(const kit::Json& json) {
        List models;
        if (!json.is_array()) return models;
        models.reserve(json.size());
        for (const auto& element : json) {
            if (element.is_object()) models.push_back(modelWithDic(element));
        }
        return models;
    }
    static List modelArrayWithJSON(std::string_view text) {
        const auto json = kit::parseJson(text);
        return json ? modelArrayWithJSON(*json) : List();
    }

    void setValue(const kit::Json& value, std::string_view key) override {
        if (!Derived::fieldTable().set(static_cast<Derived&>(*this), key, value)) {
            Parent::setValue(value, key);
        }
    }

    kit::Json modelToJSONObject() const override {
        auto object = Parent::modelToJSONObject();
        Derived::fieldTable().write(static_cast<const Derived&>(*this), object);
        return object;
    }
};
