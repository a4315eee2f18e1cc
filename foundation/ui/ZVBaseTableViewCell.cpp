/*
 * Fetches the shared model on first read unless setParam supplied one.
 */
#include "foundation/ui/ZVBaseTableViewCell.h"

const std::shared_ptr<ZVParamModel>& ZVBaseTableViewCell::param() {
    if (!param_) param_ = ZVParamModel::sharedParamModel();
    return param_;
}
