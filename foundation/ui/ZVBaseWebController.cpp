/*
 * Hosts one web view inside a screen and ties the page's events to the loading overlay, the
 * failure overlay and the navigation stack. Loading the screen creates the web view, asks the
 * subclass for an address and requests it; the delegate callbacks then take over. Positioning
 * starts at the first appearance and is repeated on later layout passes, with constrained_ as the
 * switch between the two phases.
 */
#include "foundation/ui/ZVBaseWebController.h"

#include "foundation/ui/ZVFailureIndicator.h"
#include "platform/core/Runtime.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/web/BrowserEngine.h"

#include <algorithm>

// The controller must already be owned by a shared_ptr when this first runs, because
// shared_from_this fails otherwise; a constructor is therefore too early to call it.
const std::shared_ptr<kit::WebView>& ZVBaseWebController::webContainer() {
    if (!webContainer_) {
        webContainer_ = std::make_shared<kit::WebView>(view()->bounds(), makeWebEngine());
        webContainer_->setBackgroundColor(kit::Color::white());
        webContainer_->setDelegate(std::dynamic_pointer_cast<ZVBaseWebController>(shared_from_this()));
    }
    return webContainer_;
}

std::shared_ptr<kit::WebEngine> ZVBaseWebController::makeWebEngine() {
    kit::Runtime& runtime = kit::Runtime::current();
    return kit::BrowserEngine::create(runtime.mainLoop(),
                                      kit::BrowserEngine::Configuration::fromSettings(runtime.settings()));
}

void ZVBaseWebController::viewDidLoad() {
    ZVBaseViewController::viewDidLoad();
    view()->addSubview(webContainer());
    // The subclass hook has to run before requesturl_ is read. If it sets nothing, the empty text
    // has no colon and no load starts.
    prepareRquestURL();
    loadRequestWithString(requesturl_);
}

void ZVBaseWebController::loadRequestWithString(const std::string& text) {
    // An address has a scheme and no blanks; anything else (an unset address included) is none.
    const auto colon = text.find(':');
    // The colon tests come first because the later ones rely on a non-empty scheme: ":x" stops at
    // colon > 0, "1a:b" fails on its first letter, and "a/b:c" fails on the slash before the
    // colon. The lambdas take unsigned char so that UTF-8 bytes above 0x7f do not turn negative
    // and count as blanks.
    const bool address = colon != std::string::npos && colon > 0 &&
                         std::all_of(text.begin(), text.begin() + static_cast<long>(colon),
                                     [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; }) &&
                         std::isalpha(static_cast<unsigned char>(text[0])) &&
                         std::none_of(text.begin(), text.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
    if (!address) return;
    webContainer()->loadRequest(text);
}

void ZVBaseWebController::viewWillAppear(bool animated) {
    ZVBaseViewController::viewWillAppear(animated);
    makeContrians();
}

void ZVBaseWebController::viewWillDisappear(bool animated) {
    ZVBaseViewController::viewWillDisappear(animated);
    if (const auto navigation = navigationController()) {
        navigation->navigationBar()->setBarTintColor(kit::Color::black());
    }
}

void ZVBaseWebController::makeContrians() {
    constrained_ = true;
    applyConstraints();
}

// Until makeContrians has run once, layout passes leave the web view's frame alone.
void ZVBaseWebController::viewDidLayoutSubviews() {
    ZVBaseViewController::viewDidLayoutSubviews();
    if (constrained_) applyConstraints();
}

void ZVBaseWebController::applyConstraints() {
    const auto& web = webContainer();
    const auto parent = web->superview();
    if (!parent) return;
    const kit::Rect bounds = parent->bounds();
    // The margin is measured in the screen's view but the frame is set in the parent's
    // coordinates, hence the conversion. With a parent 667 high starting at 0 and a top of 64, the
    // height is 603; a top below the parent's bottom edge gives height 0, not a negative one.
    const double top = view()->convertPointToView({0, getWebContainerTopMargin()}, parent.get()).y;
    web->setFrame({bounds.origin.x, top, bounds.size.width, std::max(0.0, bounds.origin.y + bounds.size.height - top)});
}

// For "a/b/list?x=1/2" the query goes first, so its slash is not considered, and "list" remains.
// Text without a slash comes back whole up to the "?", and text ending in a slash gives an empty
// string.
std::string ZVBaseWebController::getKeyComponentFromUrl(const std::string& url) {
    const std::string beforeQuery = url.substr(0, url.find('?'));
    const auto slash = beforeQuery.rfind('/');
    return slash == std::string::npos ? beforeQuery : beforeQuery.substr(slash + 1);
}

bool ZVBaseWebController::webViewShouldStartLoadWithRequestNavigationType(kit::WebView&, const std::string& url,
                                                                          kit::WebNavigationType) {
    // The comparison is exact, so the back address with a query or a trailing slash does not close
    // the screen.
    if (url == kBackAddress) popAndShowBar();
    return true;
}

void ZVBaseWebController::webViewDidStartLoad(kit::WebView&) { loadingIndicator().showAddenToView(*view(), true); }

void ZVBaseWebController::webViewDidFinishLoad(kit::WebView&) { loadingIndicator().hide(); }

void ZVBaseWebController::webViewDidFailLoadWithError(kit::WebView&, const kit::TransportError&) {
    loadingIndicator().hide();
    // The text selects the message form of the failure, which shows as a pill for the default
    // delay with no retry action.
    ZVFailureIndicator::showAddedToView(*view(), std::string(kLoadFailedText));
    if (const auto navigation = navigationController()) navigation->setNavigationBarHidden(false, true);
}

void ZVBaseWebController::alertViewClickedButtonAtIndex(kit::AlertView&, long buttonIndex) {
    if (buttonIndex != 0) return;
    if (const auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void ZVBaseWebController::popAndShowBar() {
    // The navigation controller is fetched before the pop and reused after it, since this screen
    // may no longer have one once it has left the stack.
    const auto navigation = navigationController();
    if (!navigation) return;
    navigation->popViewControllerAnimated(true);
    navigation->setNavigationBarHidden(false, true);
}
