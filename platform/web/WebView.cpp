/*
 * Joins a page engine to the view system: loads and input go down to the engine, while decisions,
 * progress and pictures come back through a bridge object. Engine loads and addresses of other
 * schemes meet in one decision method, which asks the delegate and records the accepted address. A
 * touch is tracked by its start, its last point and a dragging flag, and becomes either one tap or
 * a series of drags.
 */
#include "platform/web/WebView.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Touch.h"

#include <cmath>

namespace kit {

// The engine's client: holds the view without owning it, and dies with it, so that an engine
// that outlives its view (a reply already posted) reports to nobody.
class WebView::Bridge : public WebEngineClient {
public:
    explicit Bridge(WebView& view) : view_(view) {}

    bool engineShouldStartLoad(const std::string& url, WebNavigationType type) override {
        return view_.shouldStartLoad(url, type);
    }
    void engineDidStartLoad() override { view_.didStartLoad(); }
    void engineDidFinishLoad() override { view_.didFinishLoad(); }
    void engineDidFailLoad(const TransportError& error) override { view_.didFailLoad(error); }
    void engineDidDrawFrame(ImagePtr frame) override { view_.didDrawFrame(std::move(frame)); }

private:
    WebView& view_;
};

WebView::WebView(const Rect& frame, std::shared_ptr<WebEngine> engine)
    : View(frame), engine_(std::move(engine)), bridge_(std::make_shared<Bridge>(*this)) {
    engine_->setClient(bridge_);
    setClipsToBounds(true);
    // A frame with a positive size reaches the engine here, before a load can be requested.
    layoutSubviews();
}

// The bridge goes first, so the engine's weak pointer has expired before the view's other members
// are destroyed.
WebView::~WebView() { bridge_.reset(); }

bool WebView::isLoadableURL(const std::string& url) {
    const auto colon = url.find(':');
    if (colon == std::string::npos) return false;
    std::string scheme = url.substr(0, colon);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme == "http" || scheme == "https";
}

void WebView::loadRequest(const std::string& url) {
    // The engine asks for its own loads too; other schemes never reach it.
    if (!isLoadableURL(url)) {
        shouldStartLoad(url, WebNavigationType::Other);
        return;
    }
    engine_->load(url);
}

void WebView::reload() { engine_->reload(); }

void WebView::stopLoading() { engine_->stop(); }

bool WebView::shouldStartLoad(const std::string& url, WebNavigationType type) {
    // Without a delegate everything is allowed. The delegate is asked even about addresses that
    // cannot load, and a refusal leaves the previous url_ in place.
    bool allowed = true;
    if (const auto delegate = delegate_.lock()) {
        allowed = delegate->webViewShouldStartLoadWithRequestNavigationType(*this, url, type);
    }
    if (allowed && isLoadableURL(url)) {
        url_ = url;
        return true;
    }
    return false;
}

void WebView::didStartLoad() {
    // Set before the delegate is told, so that isLoading() already agrees inside its callback.
    loading_ = true;
    if (const auto delegate = delegate_.lock()) delegate->webViewDidStartLoad(*this);
}

void WebView::didFinishLoad() {
    loading_ = false;
    if (const auto delegate = delegate_.lock()) delegate->webViewDidFinishLoad(*this);
}

void WebView::didFailLoad(const TransportError& error) {
    loading_ = false;
    if (const auto delegate = delegate_.lock()) delegate->webViewDidFailLoadWithError(*this, error);
}

void WebView::didDrawFrame(ImagePtr frame) {
    page_ = std::move(frame);
    setNeedsDisplay();
}

void WebView::layoutSubviews() {
    const Size size = bounds().size;
    // Repeated layouts at one size send nothing, and an empty size is not remembered, so the next
    // real one still goes out.
    if (size == sizeSent_ || size.width <= 0 || size.height <= 0) return;
    sizeSent_ = size;
    engine_->resize(size, Screen::mainScreen().scale());
}

void WebView::draw(GraphicsContext& context, const Rect& rect) {
    View::draw(context, rect);
    if (page_) {
        // The picture keeps its own size instead of being stretched to the bounds; clipping hides
        // what sticks out after the view shrinks.
        const Size size = page_->size();
        context.drawImage(*page_, Rect(0, 0, size.width, size.height));
    }
}

void WebView::touchesBegan(const TouchSet& touches, const Event&) {
    if (touches.empty()) return;
    touchStart_ = touches.front()->locationInView(this);
    touchLast_ = *touchStart_;
    dragging_ = false;
}

void WebView::touchesMoved(const TouchSet& touches, const Event&) {
    if (touches.empty() || !touchStart_) return;
    const Point point = touches.front()->locationInView(this);
    // From (100, 100), a move to (106, 108) is exactly 10 away and may still be a tap; (106, 109)
    // is about 10.8 and starts a drag. Since touchLast_ is still the start, that first drag
    // carries the full (6, 9).
    if (!dragging_ && std::hypot(point.x - touchStart_->x, point.y - touchStart_->y) > kTapSlop) {
        dragging_ = true;
    }
    if (dragging_ && !(point == touchLast_)) {
        engine_->drag(touchLast_, point - touchLast_);
        touchLast_ = point;
    }
}

void WebView::touchesEnded(const TouchSet& touches, const Event& event) {
    if (!touchStart_) return;
    // The release point is handled as a last move, so lifting the finger beyond the slop drags
    // instead of tapping.
    touchesMoved(touches, event);
    if (!dragging_) {
        becomeFirstResponder();
        // The tap uses the start point, ignoring small movement within the slop.
        engine_->tap(*touchStart_);
    }
    touchStart_.reset();
    dragging_ = false;
}

void WebView::touchesCancelled(const TouchSet&, const Event&) {
    // With no start point, later moves and ends are ignored until a new touch begins. No tap is
    // sent, but drags already sent stand.
    touchStart_.reset();
    dragging_ = false;
}

void WebView::insertText(const std::string& text) { engine_->insertText(text); }

void WebView::deleteBackward() { engine_->pressKey(Key::Backspace); }

void WebView::keyPressed(Key key, KeyModifiers modifiers) {
    // The page's own editing commands are not passed on.
    if (modifiers.control) return;
    engine_->pressKey(key);
}

}  // namespace kit
