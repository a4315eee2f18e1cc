#pragma once

#include "platform/ui/View.h"
#include "platform/web/WebEngine.h"
#include "platform/web/WebViewDelegate.h"

#include <memory>
#include <optional>
#include <string>

namespace kit {

// A view whose content is a web page, drawn by a page engine (the browser, or a scripted fake in
// tests). The view passes loads to the engine, asks its delegate before anything loads, reports
// loads to it, draws the engine's latest picture of the page, and sends taps, drags and typed text
// to the page. Only http and https addresses are ever loaded: other addresses, a page's link to
// "native://back" for one, reach the delegate's decision and load nothing. Main thread only.
class WebView : public View {
public:
    WebView(const Rect& frame, std::shared_ptr<WebEngine> engine);
    ~WebView() override;

    std::shared_ptr<WebViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<WebViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // Loads the address. An address that is not http or https is only decided on, with the type
    // Other; one the delegate refuses loads nothing.
    void loadRequest(const std::string& url);
    void reload();
    void stopLoading();

    bool isLoading() const { return loading_; }
    // The address of the last load started, if any.
    const std::optional<std::string>& url() const { return url_; }
    // The latest picture of the page, if one arrived.
    const ImagePtr& pageImage() const { return page_; }
    WebEngine& engine() const { return *engine_; }

    // View.
    void layoutSubviews() override;
    void draw(GraphicsContext& context, const Rect& rect) override;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    bool canBecomeFirstResponder() const override { return true; }
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void keyPressed(Key key, KeyModifiers modifiers = {}) override;

    // A finger that moves farther than this (in points) drags the page instead of tapping.
    static constexpr double kTapSlop = 10;

    // Whether the address's scheme is http or https (letters in any case).
    static bool isLoadableURL(const std::string& url);

private:
    class Bridge;
    friend class Bridge;

    bool shouldStartLoad(const std::string& url, WebNavigationType type);
    void didStartLoad();
    void didFinishLoad();
    void didFailLoad(const TransportError& error);
    void didDrawFrame(ImagePtr frame);

    std::shared_ptr<WebEngine> engine_;
    std::shared_ptr<Bridge> bridge_;
    std::weak_ptr<WebViewDelegate> delegate_;
    std::optional<std::string> url_;
    ImagePtr page_;
    bool loading_ = false;
    Size sizeSent_;
    std::optional<Point> touchStart_;
    Point touchLast_;
    bool dragging_ = false;
};

}  // namespace kit
