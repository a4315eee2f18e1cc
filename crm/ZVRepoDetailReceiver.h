#pragma once

#include "crm/ZVRepoListVipModel.h"
#include "crm/ZVRepoReleaseTypeModel.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// What a pool list hands to the opportunity detail it opens (the detail screen is made by class
// name through the screen registry and implements this): the pool, four success handles (each
// restarts the list's refresh, holding the list weakly), and either the opportunity's id with the
// list's own release reasons (the same shared array, which later replies refill) or the
// key-customer record.
class ZVRepoDetailReceiver {
public:
    using SuccessHandle = std::function<void()>;
    using ReleaseReasons = std::shared_ptr<std::vector<std::shared_ptr<ZVRepoReleaseTypeModel>>>;

    virtual ~ZVRepoDetailReceiver() = default;

    virtual void initWithType(unsigned type) = 0;
    virtual void setTransBusinessSuccessHandle(SuccessHandle handle) = 0;
    virtual void setBindBusinessSuccessHandle(SuccessHandle handle) = 0;
    virtual void setReleaseBusinessSuccessHandle(SuccessHandle handle) = 0;
    virtual void setVipBindingSuccessHandle(SuccessHandle handle) = 0;
    virtual void setBusinessId(std::string businessId) = 0;
    virtual void setReleaseReasons(ReleaseReasons releaseReasons) = 0;
    virtual void setVipM(std::shared_ptr<ZVRepoListVipModel> vipM) = 0;
};
