#pragma once

#include "foundation/state/ZVParamModel.h"

#include <memory>

// The base of the view-models: the shared session state as `param`. Main thread only.
class ZVBaseVM {
public:
    ZVBaseVM() = default;
    virtual ~ZVBaseVM() = default;
    ZVBaseVM(const ZVBaseVM&) = delete;
    ZVBaseVM& operator=(const ZVBaseVM&) = delete;

    const std::shared_ptr<ZVParamModel>& param();
    void setParam(std::shared_ptr<ZVParamModel> param) { param_ = std::move(param); }

private:
    std::shared_ptr<ZVParamModel> param_;
};
