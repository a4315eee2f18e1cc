// ZOVAPush: the keep-alive, the received messages and their reports.

#include "push/ZOVAPush.h"

#include "platform/core/Text.h"
#include "push/DispatchGroup.h"

namespace {

// These are the same two names the token bind sends as its type, so reports and binds from one
// build agree.
std::string pushType(bool isProduction) { return isProduction ? "ios" : "ios-dev"; }

}  // namespace

// Sends at most one accepted keep-alive per kAliveInterval. The time is taken before the wait for
// the device id and used for the test, the body and the stored mark, so the interval runs from the
// decision and not from the reply.
void ZOVAPush::handleAlive() {
    const double lastAlive = keychain_.time(kZOVAPushaliveTime);
    const double decided = now();
    if (decided - lastAlive < kAliveInterval) return;
    whenEmpty(snapshot().devidGroup, [decided](ZOVAPush& self) {
        const auto state = self.snapshot();
        // The wait can end without an id; nothing is stored then, so the next call tries again.
        if (!state.deviceID || state.deviceID->empty()) return;
        kit::Json body = self.reportHead(state);
        // The time travels as text with six decimals, 12.5 as "12.500000".
        body["time"] = kit::format("%lf", decided);
        self.requestWithParam(body, self.reportAddress("live_report"),
                              [weak = self.weak_from_this(), decided](const std::optional<kit::Json>& reply,
                                                                     const std::optional<PushError>&) {
                                  auto self = weak.lock();
                                  // A keep-alive that was not accepted is due again at the next chance.
                                  if (!self || !reply || self->handleErrorOfResData(reply)) return;
                                  self->keychain_.setTime(kZOVAPushaliveTime, decided);
                              });
    });
}

void ZOVAPush::handleRemoteNotification(const kit::Json& payload) {
    defaultPush()->handleRemoteNotification(payload, kMessageReceived);
}

// Observers are told first, then the delegate, and the reports go last, so both have the message
// whether or not a report can be sent.
void ZOVAPush::handleRemoteNotification(const kit::Json& payload, int op) {
    const auto message = ZOVAPushMessage::messageWithPayload(payload);
    postNotification(ZOVAPushDidReceiveMessageNotification, {{"message", message->toJson()}});
    if (auto target = delegate()) target->pushDidReceivedMessage(message);
    reportMessage(message, op);
    // A message received while neither isbackground_ nor isActive_ is set is also reported as
    // opened. Testing op keeps a call that already reports an opening from adding a second one.
    if (op == kMessageReceived && !isbackground_ && !isActive_) reportMessage(message, kMessageOpened);
}

void ZOVAPush::handleActiveMessage(const kit::Json& dictionary) {
    handleRemoteNotification(dictionary, kMessageReceived);
    handleRemoteNotification(dictionary, kMessageOpened);
}

void ZOVAPush::clickedMessage(const std::shared_ptr<ZOVAPushMessage>& message) {
    defaultPush()->handleRemoteNotificationClicked(message);
}

// A click only reports the opening; the notification and the delegate call belong to the receiving
// path.
void ZOVAPush::handleRemoteNotificationClicked(const std::shared_ptr<ZOVAPushMessage>& message) {
    reportMessage(message, kMessageOpened);
}

void ZOVAPush::reportMessage(const std::shared_ptr<ZOVAPushMessage>& message, int op) {
    if (!message) return;
    // Taken before the wait, so the report carries the moment of the event even if the device id
    // arrives much later.
    const double asked = now();
    whenEmpty(snapshot().devidGroup, [message, op, asked](ZOVAPush& self) {
        const auto state = self.snapshot();
        const auto& id = message->messageID();
        // The service identifies a message by its id, so one without an id is not reported.
        if (!state.appID || !state.deviceID || !id || id->empty()) return;
        kit::Json body = self.reportHead(state);
        body["pushtype"] = pushType(state.isProduction);
        body["msgid"] = *id;
        body["op"] = kit::format("%d", op);
        body["time"] = kit::format("%lf", asked);
        self.requestWithParam(body, self.reportAddress("msg_report"),
                              [weak = self.weak_from_this()](const std::optional<kit::Json>& reply,
                                                             const std::optional<PushError>&) {
                                  // The result is not used: nothing is stored for a report, and a
                                  // failed one is not repeated from here.
                                  if (auto self = weak.lock()) self->handleErrorOfResData(reply);
                              });
    });
}
