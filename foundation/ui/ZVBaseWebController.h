#pragma once

#include "foundation/ui/ZVBaseViewController.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/web/WebEngine.h"
#include "platform/web/WebView.h"
#include "platform/web/WebViewDelegate.h"

#include <memory>
#include <string>

// The base of the screens that show a page of a web service: one web view below the top margin
// the subclass chooses, the address the subclass prepares loaded when the screen loads, the
// loading overlay while a page loads, "加载失败，请重试！" when it fails, and the screen closed when
// the page navigates to "native://back". Main thread only.
class ZVBaseWebController : public ZVBaseViewController, public kit::WebViewDelegate, public kit::AlertViewDelegate {
public:
    static constexpr const char* kBackAddress = "native://back";
    static constexpr const char* kLoadFailedText = "加载失败，请重试！";

    // The address loaded when the screen loads; set by the subclass in prepareRquestURL.
    const std::string& requesturl() const { return requesturl_; }
    void setRequesturl(std::string url) { requesturl_ = std::move(url); }

    // Made on first use, white, with the screen as its delegate.
    const std::shared_ptr<kit::WebView>& webContainer();

    // Loads the text's address; a text that is not an address loads nothing.
    void loadRequestWithString(const std::string& text);
    // The web view's left, right and bottom edges on its parent's, its top at the top margin; kept
    // so through every later layout of the screen's view.
    void makeContrians();

    // The last "/"-separated part of the text before its first "?".
    static std::string getKeyComponentFromUrl(const std::string& url);

    // kit::WebViewDelegate.
    bool webViewShouldStartLoadWithRequestNavigationType(kit::WebView& webView, const std::string& url,
                                                         kit::WebNavigationType type) override;
    void webViewDidStartLoad(kit::WebView& webView) override;
    void webViewDidFinishLoad(kit::WebView& webView) override;
    void webViewDidFailLoadWithError(kit::WebView& webView, const kit::TransportError& error) override;

    // kit::AlertViewDelegate: button 0 closes the screen.
    void alertViewClickedButtonAtIndex(kit::AlertView& alertView, long buttonIndex) override;

protected:
    // The subclass sets requesturl here.
    virtual void prepareRquestURL() = 0;
    // From the top of the screen's view to the top of the web view, in points.
    virtual double getWebContainerTopMargin() = 0;
    // The engine of the web view: the browser, with the runtime's settings. Tests give a fake.
    virtual std::shared_ptr<kit::WebEngine> makeWebEngine();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void popAndShowBar();
    void applyConstraints();

    std::string requesturl_;
    std::shared_ptr<kit::WebView> webContainer_;
    bool constrained_ = false;
};
