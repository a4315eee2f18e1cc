#pragma once

#include "platform/graphics/Image.h"
#include "platform/graphics/Point.h"
#include "platform/graphics/Size.h"
#include "platform/net/TransportError.h"
#include "platform/ui/Key.h"
#include "platform/web/WebNavigationType.h"

#include <memory>
#include <string>

namespace kit {

// What an engine tells the web view. Called on the main thread only.
class WebEngineClient {
public:
    virtual ~WebEngineClient() = default;

    // Asked before the engine loads a page (its own loads, links, forms, redirects) and when a
    // page asks for an address of a scheme other than http and https. Refusing loads nothing.
    virtual bool engineShouldStartLoad(const std::string& url, WebNavigationType type) = 0;
    virtual void engineDidStartLoad() = 0;
    virtual void engineDidFinishLoad() = 0;
    virtual void engineDidFailLoad(const TransportError& error) = 0;
    // A new picture of the page, in points at the scale the view asked for.
    virtual void engineDidDrawFrame(ImagePtr frame) = 0;
};

// A page engine behind a web view: loads and stops, takes the view's size and input, and reports
// loads, navigation decisions and page pictures to its client. Main thread only.
class WebEngine {
public:
    virtual ~WebEngine() = default;

    // The client is held weakly: once it is gone the engine reports nothing (and allows every
    // navigation that it must decide).
    virtual void setClient(std::weak_ptr<WebEngineClient> client) = 0;

    // An absolute http or https address.
    virtual void load(const std::string& url) = 0;
    virtual void reload() = 0;
    // Ends the current load; the load fails with Cancelled.
    virtual void stop() = 0;

    // The page's viewport in points and the pixels per point of its pictures.
    virtual void resize(Size size, double scale) = 0;

    // Input, in the page's points.
    virtual void tap(Point point) = 0;
    // The content under `point` moves by `delta` (a finger dragged down by 10 gives y = 10).
    virtual void drag(Point point, Point delta) = 0;
    virtual void insertText(const std::string& text) = 0;
    virtual void pressKey(Key key) = 0;
};

}  // namespace kit
