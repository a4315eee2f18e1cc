/*
 * Keeps one ordered list of short event names for comparing sequences, with the details of
 * decisions and errors in lists beside it.
 */
#pragma once

#include "platform/web/WebView.h"
#include "platform/web/WebViewDelegate.h"

#include <string>
#include <vector>

namespace zova::test {

// A screen's side of the web view: writes down what it is told and answers decisions as set.
class RecordingWebDelegate : public kit::WebViewDelegate {
public:
    struct Decision {
        std::string url;
        kit::WebNavigationType type;
    };

    bool webViewShouldStartLoadWithRequestNavigationType(kit::WebView&, const std::string& url,
                                                         kit::WebNavigationType type) override {
        // Recorded before answering, so a refused load is logged too. The nth decision belongs to
        // the nth "decide" event.
        decisions.push_back({url, type});
        events.push_back("decide " + url);
        return allow;
    }
    void webViewDidStartLoad(kit::WebView&) override { events.push_back("start"); }
    void webViewDidFinishLoad(kit::WebView&) override { events.push_back("finish"); }
    void webViewDidFailLoadWithError(kit::WebView&, const kit::TransportError& error) override {
        errors.push_back(error);
        // The text stays out of the event, so order can be checked without depending on wording.
        events.push_back("fail");
    }

    bool allow = true;
    std::vector<Decision> decisions;
    std::vector<std::string> events;
    std::vector<kit::TransportError> errors;
};

}  // namespace zova::test
