/*
 * Checks a posted sign in stages and replies at the first that fails: transport, method and body
 * type, then the fields, then the sign itself, which SampleApi judges.
 */
#include "sandbox/CreditSignService.h"

#include "platform/core/Json.h"
#include "sandbox/SampleApi.h"

#include <httplib.h>

namespace sandbox {

void CreditSignService::handle(const httplib::Request& request, httplib::Response& response, bool secure) const {
    auto reply = [&response](int status, const kit::Json& body) {
        response.status = status;
        response.set_content(kit::toJsonText(body), "application/json");
    };
    // Comparing only the start accepts a header that goes on with a charset.
    const bool form = request.get_header_value("Content-Type").starts_with("application/x-www-form-urlencoded");
    const char* const keys[] = {"app_id", "sign", "params"};
    if (!secure || request.method != "POST" || !form) {
        reply(400, kit::Json{{"valid", false}, {"message", "请求无效"}});
        return;
    }
    for (const char* key : keys) {
        // A missing field counts 0 and a repeated one 2 or more. Refusing both leaves a single
        // value for each read below.
        if (request.get_param_value_count(key) != 1) {
            reply(400, kit::Json{{"valid", false}, {"message", "请求无效"}});
            return;
        }
    }
    if (!api_->creditSignValid(request.get_param_value("app_id"), request.get_param_value("sign"),
                               request.get_param_value("params"))) {
        reply(403, kit::Json{{"valid", false}, {"message", kRefusal}});
        return;
    }
    reply(200, kit::Json{{"valid", true}});
}

}  // namespace sandbox
