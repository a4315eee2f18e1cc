/*
 * Reads the shared model only when no model is held yet.
 */
#include "foundation/ui/ZVBaseView.h"

const std::shared_ptr<ZVParamModel>& ZVBaseView::param() {
    if (!param_) param_ = ZVParamModel::sharedParamModel();
    return param_;
}
