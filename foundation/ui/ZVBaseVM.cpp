/*
 * Resolves the model lazily; one given through setParam takes precedence.
 */
#include "foundation/ui/ZVBaseVM.h"

const std::shared_ptr<ZVParamModel>& ZVBaseVM::param() {
    if (!param_) param_ = ZVParamModel::sharedParamModel();
    return param_;
}
