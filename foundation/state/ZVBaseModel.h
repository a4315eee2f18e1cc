#pragma once

#include "platform/core/Json.h"

#include <string>
#include <string_view>

// The base of every reply model: fills its fields from a dictionary by key. Subclasses derive
// through ZVModel, which gives them their field table and the static constructors
// (modelWithDic, modelWithJSON, modelArrayWithJSON).
class ZVBaseModel {
public:
    ZVBaseModel() = default;
    virtual ~ZVBaseModel() = default;
    ZVBaseModel(const ZVBaseModel&) = default;
    ZVBaseModel& operator=(const ZVBaseModel&) = default;

    // The reply's "id".
    std::string ID;

    // Sets every entry of the dictionary on the field of that key; anything but a dictionary
    // changes nothing.
    void initWithDic(const kit::Json& dic);

    // Sets the field of that key by the conversion rules of ZVFieldConversion; a key that no
    // field has goes to setValueForUndefinedKey.
    virtual void setValue(const kit::Json& value, std::string_view key);
    // Stores the value in ID when the key is "id"; ignores every other key.
    virtual void setValueForUndefinedKey(const kit::Json& value, std::string_view key);

    // The model as a JSON object: "id" when ID is not empty, then every field that has a value.
    virtual kit::Json modelToJSONObject() const;
};
