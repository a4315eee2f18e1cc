/*
 * Maps date range records to fields and builds the fixed list of ranges on demand, separately for
 * each object.
 */
#include "foundation/state/ZVDateModel.h"

#include <utility>

namespace {

std::shared_ptr<ZVDateModel> makeRange(std::int32_t days, std::string name) {
    auto model = std::make_shared<ZVDateModel>();
    model->dateid = days;
    model->datename = std::move(name);
    return model;
}

}  // namespace

const ZVFieldTable<ZVDateModel>& ZVDateModel::fieldTable() {
    using M = ZVDateModel;
    static const ZVFieldTable<M> table{
        {"dateid", &M::dateid},
        {"datename", &M::datename},
    };
    return table;
}

ZVDateModel::List& ZVDateModel::dateModels() {
    // A flag is tested, not emptiness: callers get a mutable reference, and a list they have
    // emptied must not be refilled.
    if (!dateModelsMade_) {
        dateModels_ = {makeRange(7, "最近7天"), makeRange(30, "最近30天"), makeRange(90, "最近90天")};
        dateModelsMade_ = true;
    }
    return dateModels_;
}
