/*
 * Routes each dictionary entry through the virtual setValue, whose base version knows no fields
 * and passes the key on, so that only "id" is kept. A numeric id is stored as text: 7 becomes "7".
 */
#include "foundation/state/ZVBaseModel.h"

#include "foundation/state/ZVFieldConversion.h"

void ZVBaseModel::initWithDic(const kit::Json& dic) {
    if (!dic.is_object()) return;
    for (const auto& [key, value] : dic.items()) setValue(value, key);
}

void ZVBaseModel::setValue(const kit::Json& value, std::string_view key) {
    setValueForUndefinedKey(value, key);
}

void ZVBaseModel::setValueForUndefinedKey(const kit::Json& value, std::string_view key) {
    if (key == "id") ZVFieldConversion::read(value, ID);
}

kit::Json ZVBaseModel::modelToJSONObject() const {
    auto object = kit::Json::object();
    if (!ID.empty()) object["id"] = ID;
    return object;
}
