#pragma once

#include "platform/core/Json.h"
#include "platform/credit/CreditSignVerifier.h"

#include <functional>
#include <memory>
#include <string>

namespace kit {

class ViewController;

// The credit-authorisation and identity-certification client. certify() takes the application
// id, the sign and the parameter text that the operator's server handed out, has the service
// check the sign (CreditSignVerifier), then pushes the client's own pages onto the presenting
// screen's navigation controller (an identity summary, a face-liveness step that asks for a
// picture, a result page) and calls the completion exactly once, on the main thread, with
// {"authResult": kFinished} when the person completes the steps or {"authResult": kCancelled}
// when they leave the pages. A sign the service refuses (or cannot check) shows an alert with
// the reason and completes with {"authResult": kFailed, "errorMessage": reason}, no page pushed.
// A request without an app id, sign or parameters, or a presenting screen without a navigation
// controller, is cancelled at once (on the next turn of the main loop). One certification at a
// time: a new one cancels the running one. Main thread only.
class CreditAuthClient {
public:
    using Completion = std::function<void(const Json& result)>;

    static constexpr const char* kResultKey = "authResult";
    static constexpr const char* kFinished = "AUTH_FINISHED";
    static constexpr const char* kCancelled = "AUTH_CANCELLED";
    static constexpr const char* kFailed = "AUTH_FAILED";
    static constexpr const char* kErrorKey = "errorMessage";

    static CreditAuthClient& shared();
    static void resetSharedForTests();

    // The sign check; by default over https to the setting "credit.verifyUrl". Tests put in a
    // fake; null puts back the default.
    void setSignVerifier(std::shared_ptr<CreditSignVerifier> verifier) { verifier_ = std::move(verifier); }

    void certify(const std::string& appId, const std::string& sign, const std::string& params,
                 const std::shared_ptr<ViewController>& presenting, const Json& extraParams, Completion completion);

    // The certification under way, shared with its pages.
    struct Session {
        std::string appId;
        std::string params;
        std::weak_ptr<ViewController> presenting;
        Completion completion;
        bool done = false;
        // Calls the completion once with the status (and the error, when there is one); pops back
        // to the presenting screen when asked.
        void finish(const char* status, bool popToPresenting, const std::string& error = {});
    };

    // The identity the parameters name ("cert_name", "cert_no"), for the summary.
    static std::string parameterValue(const std::string& params, const std::string& key);

private:
    std::shared_ptr<Session> session_;
    std::shared_ptr<CreditSignVerifier> verifier_;
};

}  // namespace kit
