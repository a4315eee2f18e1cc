#pragma once

#include "foundation/state/ZVFieldConversion.h"
#include "platform/core/Json.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// The fields of one model class, declared once: reply key, member and type. The mapper reads a
// model from a dictionary through it and writes a model back to JSON through it.
//
//   const ZVFieldTable<ZVCityModel>& ZVCityModel::fieldTable() {
//       static const ZVFieldTable<ZVCityModel> table{
//           {"cityid", &ZVCityModel::cityid},
//           {"subcity", &ZVCityModel::subcity, kit::Json::value_t::array},
//       };
//       return table;
//   }
//
// A member may be of any type that ZVFieldConversion handles, a model (std::shared_ptr<M>, read
// from a dictionary) or a list of models (std::vector<std::shared_ptr<M>>, the element class of a
// list field: dictionaries become M, other elements are skipped). A field whose setter does more
// than store is declared through its getter and setter.
template <class Model>
class ZVFieldTable {
public:
    class Field {
    public:
        template <class T>
        Field(std::string key, T Model::*member)
            : key_(std::move(key)),
              read_([member](Model& model, const kit::Json& value) {
                  return readValue(value, model.*member);
              }),
              write_([member](const Model& model) { return writeValue(model.*member); }) {}

        Field(std::string key, kit::Json Model::*member, kit::Json::value_t kind)
            : key_(std::move(key)),
              read_([member, kind](Model& model, const kit::Json& value) {
                  return ZVFieldConversion::read(value, model.*member, kind);
              }),
              write_([member](const Model& model) { return model.*member; }) {}

        template <class Getter, class Setter>
            requires std::is_member_function_pointer_v<Getter> &&
                     std::is_member_function_pointer_v<Setter>
        Field(std::string key, Getter getter, Setter setter)
            : key_(std::move(key)),
              read_([getter, setter](Model& model, const kit::Json& value) {
                  std::remove_cvref_t<std::invoke_result_t<Getter, const Model&>> field =
                      std::invoke(getter, model);
                  if (!readValue(value, field)) return false;
                  std::invoke(setter, model, std::move(field));
                  return true;
              }),
              write_([getter](const Model& model) { return writeValue(std::invoke(getter, model)); }) {}

        const std::string& key() const { return key_; }
        // Fills the field from the value by the conversion rules; false when it stays unchanged.
        bool read(Model& model, const kit::Json& value) const { return read_(model, value); }
        kit::Json write(const Model& model) const { return write_(model); }

    private:
        std::string key_;
        std::function<bool(Model&, const kit::Json&)> read_;
        std::function<kit::Json(const Model&)> write_;
    };

    ZVFieldTable(std::initializer_list<Field> fields) : fields_(fields) {}

    // Sets the field of that key from the value. False when no field has the key (a value that
    // does not convert still counts as found).
    bool set(Model& model, std::string_view key, const kit::Json& value) const {
        for (const auto& field : fields_) {
            if (field.key() == key) {
                field.read(model, value);
                return true;
            }
        }
        return false;
    }

    // Adds every field that has a value (not null) to the JSON object, under its key.
    void write(const Model& model, kit::Json& object) const {
        for (const auto& field : fields_) {
            auto value = field.write(model);
            if (!value.is_null()) object[field.key()] = std::move(value);
        }
    }

    const std::vector<Field>& fields() const { return fields_; }

private:
    template <class T>
    static bool readValue(const kit::Json& value, T& field) {
        return ZVFieldConversion::read(value, field);
    }

    template <class M>
    static bool readValue(const kit::Json& value, std::shared_ptr<M>& field) {
        if (!value.is_object()) return false;
        field = M::modelWithDic(value);
        return true;
    }

    template <class M>
    static bool readValue(const kit::Json& value, std::vector<std::shared_ptr<M>>& field) {
        if (!value.is_array()) return false;
        std::vector<std::shared_ptr<M>> models;
        models.reserve(value.size());
        for (const auto& element : value) {
            if (element.is_object()) models.push_back(M::modelWithDic(element));
        }
        field = std::move(models);
        return true;
    }

    template <class T>
    static kit::Json writeValue(const T& field) {
        return ZVFieldConversion::write(field);
    }

    template <class M>
    static kit::Json writeValue(const std::shared_ptr<M>& field) {
        return field ? field->modelToJSONObject() : kit::Json();
    }

    template <class M>
    static kit::Json writeValue(const std::vector<std::shared_ptr<M>>& field) {
        auto array = kit::Json::array();
        for (const auto& model : field) {
            if (model) array.push_back(model->modelToJSONObject());
        }
        return array;
    }

    std::vector<Field> fields_;
};
