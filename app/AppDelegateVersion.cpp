// The version check at launch, the update alerts and the update notices of push messages.
//
// The update alert (tag 9991) offers "安装", with "取消" before it unless the update is forced; a
// forced alert stays on screen after every install tap. A plain notice (tag 9992) has "确定"
// alone. Each update alert's buttons are read from that alert's own layout (whether it has a
// cancel button), so that two update alerts open at once each keep their roles; what the install
// button opens, and the alert a forced install tap brings up again, come from the update info
// stored last.
#include "app/AppDelegate.h"

#include "foundation/network/RequestMaker.h"
#include "foundation/network/ZVAPIAddress.h"
#include "foundation/network/ZVFailure.h"
#include "platform/core/Bundle.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Text.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "push/ZOVAPushMessage.h"

namespace {

constexpr const char* kInstallTitle = "安装";
constexpr const char* kCancelTitle = "取消";

// The text under a key; nothing when it is missing or not a text.
std::optional<std::string> textFor(const kit::Json& object, const char* key) {
    if (!object.is_object()) return std::nullopt;
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// "usehttps" as a truth value: a boolean, a number or a text read the platform's way.
std::optional<bool> truthFor(const kit::Json& value) {
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number()) return value.get<double>() != 0;
    if (value.is_string()) return kit::boolValue(value.get_ref<const std::string&>());
    return std::nullopt;
}

bool isOptionalUpdate(const kit::Json& info) { return textFor(info, "isForcedToUpdate") == "false"; }

}  // namespace

std::string AppDelegate::getCurrentVersion() { return kit::Bundle::mainBundle().info().shortVersion; }

void AppDelegate::checkVersion() {
    auto& defaults = kit::Runtime::current().userDefaults();
    defaults.setBool(false, ZVAPIAddress::kIsHttpsKey);
    defaults.synchronize();
    RequestMaker::checkVersion(
        ZVAPIAddress::urlWithPath(kVersionPath), kit::Json::object(),
        [weak = weak_from_this()](const kit::Json& reply) {
            if (const auto self = weak.lock()) self->handleVersionReply(reply);
        },
        [](const ZVFailure&) {});
}

void AppDelegate::handleVersionReply(const kit::Json& reply) {
    if (!reply.is_object()) return;
    if (const auto it = reply.find("usehttps"); it != reply.end()) {
        if (const auto https = truthFor(*it)) {
            auto& defaults = kit::Runtime::current().userDefaults();
            defaults.setBool(*https, ZVAPIAddress::kIsHttpsKey);
            defaults.synchronize();
        }
    }
    versionInfo_ = reply;
    const auto version = textFor(reply, "version");
    compareVersion(version, getCurrentVersion());
    kit::Log::line("version = " + version.value_or("(null)"));
}

void AppDelegate::compareVersion(const std::optional<std::string>& serverVersion, const std::string& localVersion) {
    if (serverVersion && kit::compareNumerically(*serverVersion, localVersion) > 0) alertUpgradeVersion();
}

void AppDelegate::alertUpgradeVersion() {
    const auto content = textFor(versionInfo_, "content").value_or("");
    showAlert(textFor(versionInfo_, "title").value_or(""), kit::replaceAll(content, "\\n", "\n"),
              isOptionalUpdate(versionInfo_) ? std::optional<std::string>(kCancelTitle) : std::nullopt,
              {kInstallTitle}, kUpdateAlertTag);
}

void AppDelegate::showAlert(const std::string& title, const std::string& message, std::optional<std::string> cancel,
                            std::vector<std::string> others, long tag) {
    const auto alert = std::make_shared<kit::AlertView>(title, message, weak_from_this(), std::move(cancel),
                                                        std::move(others));
    alert->setTag(tag);
    alert->show();
}

void AppDelegate::alertViewClickedButtonAtIndex(kit::AlertView& alertView, long buttonIndex) {
    if (alertView.tag() != kUpdateAlertTag) return;
    const bool forced = alertView.cancelButtonIndex() < 0;
    const long installIndex = forced ? 0 : 1;
    if (buttonIndex == installIndex) {
        // A forced update stays on screen: a new update alert comes up from the info stored last.
        if (forced) alertUpgradeVersion();
        // The application opens web addresses only.
        if (const auto address = textFor(versionInfo_, "address")) kit::Application::sharedApplication().openURL(*address);
    } else {
        kit::Log::line("cancle up grade");
    }
}

// --- Update notices ----------------------------------------------------------------------------------

void AppDelegate::addNotifiConfigWithLaunchOptions(const kit::Json& launchOptions) {
    if (!launchOptions.is_object()) return;
    const auto it = launchOptions.find(kit::kApplicationLaunchOptionsRemoteNotificationKey);
    if (it == launchOptions.end() || !it->is_object()) return;
    const auto& payload = *it;
    showNotice(textFor(payload, "custom_info"), payload.value("aps", kit::Json::object()));
}

void AppDelegate::pushDidReceivedMessage(const std::shared_ptr<ZOVAPushMessage>& message) {
    // The message's content and payload stay off the console; its id says which one came.
    kit::Log::line("custom_info = <content> \nmessageID = " + message->messageID().value_or("(null)") +
                   " \nmessageInfo = <payload>");
    kit::Application::sharedApplication().setApplicationIconBadgeNumber(0);
    showNotice(message->messageContent(), message->messageInfos().value("aps", kit::Json::object()));
}

void AppDelegate::showNotice(const std::optional<std::string>& customInfo, const kit::Json& aps) {
    if (!customInfo) return;
    const auto notice = kit::parseJson(*customInfo);
    if (!notice || !notice->is_object()) return;
    const auto type = textFor(*notice, "type");
    const auto title = textFor(aps, "alert").value_or("");
    const auto content = textFor(*notice, "ios_content").value_or("");
    if (type == "0") {
        versionInfo_ = kit::Json{{"address", textFor(*notice, "ios_url").value_or("")},
                                 {"isForcedToUpdate", "false"},
                                 {"content", content},
                                 {"title", title}};
        showAlert(title, content, kCancelTitle, {kInstallTitle}, kUpdateAlertTag);
    } else if (type == "1") {
        showAlert(title, content, std::nullopt, {"确定"}, kNoticeAlertTag);
    }
}
