/*
 * Runs the payment page in a web view. On load it posts the user's city and id, and the answer
 * supplies the first address and the payment data. Each navigation is then checked: a success page
 * on the payment site raises one alert, and the first offline scan page there is stopped and
 * loaded again with the payment data in its query.
 */
#include "crm/ZVChargeViewController.h"

#include "foundation/network/ZVAPIAddress.h"
#include "foundation/network/ZVNetwork.h"
#include "foundation/state/ZVUserModel.h"
#include "platform/core/Runtime.h"
#include "platform/core/Text.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"


void ZVChargeViewController::viewDidLoad() {
    ZVBaseWebController::viewDidLoad();
    setTitle(kTitle);
    if (const auto navigation = navigationController()) {
        navigation->navigationBar()->setBarTintColor(kit::Color::black());
    }
    requestPayUrl();
}

void ZVChargeViewController::viewWillAppear(bool animated) {
    ZVBaseWebController::viewWillAppear(animated);
    pageWillAppear(kPageName);
}

void ZVChargeViewController::viewWillDisappear(bool animated) {
    ZVBaseWebController::viewWillDisappear(animated);
    pageWillDisappear(kPageName);
}

void ZVChargeViewController::requestPayUrl() {
    // Without a user the request still goes out, with empty texts and the city id "0".
    const auto user = param()->user();
    const kit::Json params{{"cityname", user ? user->ownCityName : std::string()},
                           {"bspCityId", std::to_string(user ? user->ownCityId : 0)},
                           {"bspId", user ? user->userId.value_or("") : std::string()}};
    // The answer may arrive after the screen has gone; the weak pointer then turns it into a
    // no-op.
    const std::weak_ptr<ZVChargeViewController> weak =
        std::static_pointer_cast<ZVChargeViewController>(shared_from_this());
    ZVNetwork::post(
        ZVAPIAddress::urlWithPath(kPayUrlPath), params,
        [weak](const kit::Json& value) {
            if (const auto self = weak.lock()) self->didLoadPayUrl(value);
        },
        [](const ZVFailure&) {});  // the page stays empty; the navigation bar leads back
}

void ZVChargeViewController::didLoadPayUrl(const kit::Json& data) {
    // Gives an empty text when the answer is not an object, the key is missing or its value is not
    // a string.
    const auto text = [&data](const char* key) {
        const kit::Json* found = data.is_object() ? kit::jsonMember(data, key) : nullptr;
        return found && found->is_string() ? found->get<std::string>() : std::string();
    };
    firstPageUrl_ = text("payurl");
    bspData_ = text("bspData");
    // Both members must be set before this load, because the navigation check compares against the
    // first address and uses the payment data.
    loadRequestWithString(firstPageUrl_);
}

// Returns whether the navigation may go on. Addresses outside the payment site pass through
// without an alert or a rewrite.
bool ZVChargeViewController::webViewShouldStartLoadWithRequestNavigationType(kit::WebView&, const std::string& url,
                                                                             kit::WebNavigationType) {
    const std::string key = getKeyComponentFromUrl(url);
    needPrevent_ = key == kOffLineScanPayKey;
    // The payment data goes to, and success is taken from, the payment page's own site only.
    const std::string origin = originOf(firstPageUrl_);
    const bool ownSite = !origin.empty() && originOf(url) == origin;
    if (!ownSite) return true;

    // The flag limits the alert to one per screen, even if the success page is loaded again; the
    // alert does not stop the navigation.
    if (key == kSuccessKey && !shownAlertView_) {
        shownAlertView_ = true;
        showSuccessAlert();
    }
    // The stored address doubles as a "done" mark. The rewritten page passes through this check as
    // well, and without the mark it would be stopped and reloaded over and over.
    if (needPrevent_ && offLineScanPayUrl_.empty()) {
        offLineScanPayUrl_ = addingPaymentData(url, bspData_);
        const std::weak_ptr<ZVChargeViewController> weak =
            std::static_pointer_cast<ZVChargeViewController>(shared_from_this());
        // The new load is posted to the main loop, so it starts after this callback has refused
        // the current one.
        rewrite_ = kit::ScopedTimer(kit::Runtime::current().mainLoop().postAfter(kit::seconds(kRewriteDelay), [weak] {
            if (const auto self = weak.lock()) self->loadRequestWithString(self->offLineScanPayUrl_);
        }));
        return false;
    }
    return true;
}

void ZVChargeViewController::showSuccessAlert() {
    const auto alert = std::make_shared<kit::AlertView>(
        std::string(kAlertTitle), std::string(kAlertMessage),
        std::weak_ptr<kit::AlertViewDelegate>(std::static_pointer_cast<ZVChargeViewController>(shared_from_this())),
        std::string(kAlertButton));
    alert->show();
}

// Inserts the encoded data before any fragment, since text after '#' is not part of the query.
// With the value x, "p?a=1#t" becomes "p?a=1&bspData=x#t" and "p" becomes "p?bspData=x".
std::string ZVChargeViewController::addingPaymentData(const std::string& url, const std::string& bspData) {
    const std::string value = kit::percentEncode(bspData, kit::kFormValueAllowedCharacters);
    const std::size_t hash = url.find('#');
    // Without a '#' the position is npos, and substr then takes the whole address.
    const std::string beforeFragment = url.substr(0, hash);
    const std::string fragment = hash == std::string::npos ? std::string() : url.substr(hash);
    const char separator = beforeFragment.find('?') == std::string::npos ? '?' : '&';
    return beforeFragment + separator + "bspData=" + value + fragment;
}

std::string ZVChargeViewController::originOf(const std::string& url) {
    const std::size_t scheme = url.find("://");
    if (scheme == std::string::npos || scheme == 0) return {};
    // The search starts after the "://", whose own slashes would otherwise end the host at once.
    const std::size_t end = url.find_first_of("/?#", scheme + 3);
    const std::string origin = url.substr(0, end);
    if (origin.size() == scheme + 3) return {};
    return kit::toLower(origin);
}
