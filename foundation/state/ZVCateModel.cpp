/*
 * Maps category records to fields and sorts categories by a Latin key that is derived whenever the
 * name is set.
 */
#include "foundation/state/ZVCateModel.h"

#include "platform/core/Text.h"
#include "platform/services/StringTransform.h"

#include <algorithm>
#include <utility>

const ZVFieldTable<ZVCateModel>& ZVCateModel::fieldTable() {
    using M = ZVCateModel;
    // catename is listed with its setter so that a name from a record also refreshes the sort key.
    static const ZVFieldTable<M> table{
        {"cateid", &M::cateid},
        {"catename", &M::catename, &M::setCatename},
        {"depth", &M::depth},
        {"subcate", &M::subcate, kit::Json::value_t::array},
    };
    return table;
}

void ZVCateModel::setCatename(std::string catename) {
    // The key is derived before the name is moved away, and it overwrites one given through
    // setPinyin.
    pinyin_ = kit::StringTransform::mandarinLatinStrippingDiacritics(catename);
    catename_ = std::move(catename);
}

ZVCateModel::List ZVCateModel::sortByCateName(const List& categories) {
    std::vector<std::pair<std::u16string, std::shared_ptr<ZVCateModel>>> keyed;
    keyed.reserve(categories.size());
    for (const auto& category : categories) {
        // Keys are converted once here, not at each comparison. A null category gets an empty key
        // and so sorts to the front.
        keyed.emplace_back(category ? kit::toUtf16(category->pinyin()) : std::u16string(), category);
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    List sorted;
    sorted.reserve(keyed.size());
    for (auto& entry : keyed) sorted.push_back(std::move(entry.second));
    return sorted;
}
