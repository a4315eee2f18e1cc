#pragma once

#include "platform/core/Json.h"

#include <functional>
#include <memory>
#include <string>

namespace kit {

class ViewController;

// The credit-authorisation and identity-certification client. certify() takes the application
// id, the sign and the parameter text that the operator's server handed out, pushes the client's
// own pages onto the presenting screen's navigation controller (an identity summary, a
// face-liveness step that asks for a picture, a result page) and calls the completion exactly
// once, on the main thread, with {"authResult": kFinished} when the person completes the steps or
// {"authResult": kCancelled} when they leave the pages. A request without an app id, sign or
// parameters, or a presenting screen without a navigation controller, is cancelled at once (on
// the next turn of the main loop). One certification at a time: a new one cancels the
// running one. Main thread only.
class CreditAuthClient {
public:
    using Completion = std::function<void(const Json& result)>;

    static constexpr const char* kResultKey = "authResult";
    static constexpr const char* kFinished = "AUTH_FINISHED";
    static constexpr const char* kCancelled = "AUTH_CANCELLED";

    static CreditAuthClient& shared();
    static void resetSharedForTests();

    void certify(const std::string& appId, const std::string& sign, const std::string& params,
                 const std::shared_ptr<ViewController>& presenting, const Json& extraParams, Completion completion);

    // The certification under way, shared with its pages.
    struct Session {
        std::string appId;
        std::string params;
        std::weak_ptr<ViewController> presenting;
        Completion completion;
        bool done = false;
        // Calls the completion once with the status; pops back to the presenting screen when asked.
        void finish(const char* status, bool popToPresenting);
    };

    // The identity the parameters name ("cert_name", "cert_no"), for the summary.
    static std::string parameterValue(const std::string& params, const std::string& key);

private:
    std::shared_ptr<Session> session_;
};

}  // namespace kit
