#pragma once

#include "foundation/network/ZVBaseRequest.h"
#include "foundation/state/ZVFieldTable.h"

#include <memory>

// What a request class gets from its field table: Derived derives from ZVRequest<Derived> (or
// from ZVRequest<Derived, Parent> to extend another request class) and declares
//     static const ZVFieldTable<Derived>& fieldTable();
// listing its wire parameters (wire name, member). Its constructor sets zv_url:
//
//   class ZVOpportunityDetailRequest : public ZVRequest<ZVOpportunityDetailRequest> {
//   public:
//       static const ZVFieldTable<ZVOpportunityDetailRequest>& fieldTable();
//       ZVOpportunityDetailRequest() {
//           zv_url = ZVAPIAddress::urlWithPath("api/phone/opportunity/getopportunitydetail");
//       }
//       std::optional<std::string> opportunityId;  // absent: not sent
//   };
//
// Fields whose value is absent (an empty optional, a null JSON value, a null model) are left out
// of the parameters; numbers and truth values go as numbers, texts as texts, models and lists of
// models as objects and lists.
template <class Derived, class Parent = ZVBaseRequest>
class ZVRequest : public Parent {
public:
    static std::shared_ptr<Derived> zv_request() { return std::make_shared<Derived>(); }

    kit::Json modelToJSONObject() const override {
        kit::Json object = Parent::modelToJSONObject();
        Derived::fieldTable().write(static_cast<const Derived&>(*this), object);
        return object;
    }
};
