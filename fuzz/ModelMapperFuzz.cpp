// libFuzzer harness for the model mapper: JSON text of any shape fills every reply model (alone
// and as a list) by the conversion rules, and a model written out reads back the same.

#include "foundation/state/ZVCateModel.h"
#include "foundation/state/ZVCityModel.h"
#include "foundation/state/ZVDateModel.h"
#include "foundation/state/ZVShopModel.h"
#include "foundation/state/ZVUserModel.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

template <class Model>
void map(std::string_view text) {
    if (const auto model = Model::modelWithJSON(text)) {
        const kit::Json written = model->modelToJSONObject();
        if (Model::modelWithDic(written)->modelToJSONObject() != written) std::abort();
    }
    for (const auto& model : Model::modelArrayWithJSON(text)) (void)model->modelToJSONObject();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    map<ZVShopModel>(text);
    map<ZVCityModel>(text);
    map<ZVCateModel>(text);
    map<ZVDateModel>(text);
    map<ZVUserModel>(text);
    return 0;
}
