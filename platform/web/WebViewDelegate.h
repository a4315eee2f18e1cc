#pragma once

#include "platform/net/TransportError.h"
#include "platform/web/WebNavigationType.h"

#include <string>

namespace kit {

class WebView;

// What a web view tells its screen. Every operation is optional. Main thread only.
class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;

    // Asked with the full address before anything loads; false refuses the load. A screen may
    // refuse and load another address later. Addresses that are not http or https reach this
    // too but are never loaded, whatever the answer.
    virtual bool webViewShouldStartLoadWithRequestNavigationType(WebView& webView, const std::string& url,
                                                                 WebNavigationType type) {
        (void)webView;
        (void)url;
        (void)type;
        return true;
    }
    virtual void webViewDidStartLoad(WebView& webView) { (void)webView; }
    virtual void webViewDidFinishLoad(WebView& webView) { (void)webView; }
    virtual void webViewDidFailLoadWithError(WebView& webView, const TransportError& error) {
        (void)webView;
        (void)error;
    }
};

}  // namespace kit
