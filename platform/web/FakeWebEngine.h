#pragma once

#include "platform/web/WebEngine.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class RunLoop;

// A page engine without a browser, for tests: loads end as scripted (finish by default, or fail
// with a transport error, or never end), one pass of the run loop after they start, as a real
// engine's would; a test plays the page's own navigations (a tapped link) and pictures, and reads
// back what the view sent. Lives in a std::shared_ptr. Main thread only.
class FakeWebEngine : public WebEngine, public std::enable_shared_from_this<FakeWebEngine> {
public:
    struct Outcome {
        enum class Kind { Finish, Fail, Hang };
        Kind kind = Kind::Finish;
        TransportError error;

        static Outcome finish() { return {}; }
        static Outcome fail(TransportError error) { return {Kind::Fail, std::move(error)}; }
        static Outcome hang() { return {Kind::Hang, {}}; }
    };

    struct Drag {
        Point point;
        Point delta;
    };

    explicit FakeWebEngine(RunLoop& loop);

    // How loads of exactly this address end.
    void script(const std::string& url, Outcome outcome) { outcomes_[url] = std::move(outcome); }

    // The page navigates (a link, a form, a script): decided, then loaded like load() when it is
    // an allowed http or https address. Returns the client's answer.
    bool navigate(const std::string& url, WebNavigationType type);
    // The page's picture changes.
    void drawFrame(ImagePtr frame);

    // Addresses that were loaded (allowed and started), in order.
    const std::vector<std::string>& loaded() const { return loaded_; }
    const std::optional<std::string>& current() const { return current_; }
    Size viewport() const { return viewport_; }
    double scale() const { return scale_; }
    const std::vector<Point>& taps() const { return taps_; }
    const std::vector<Drag>& drags() const { return drags_; }
    const std::string& typed() const { return typed_; }
    const std::vector<Key>& keys() const { return keys_; }
    bool isLoading() const { return loading_; }

    // WebEngine.
    void setClient(std::weak_ptr<WebEngineClient> client) override { client_ = std::move(client); }
    void load(const std::string& url) override;
    void reload() override;
    void stop() override;
    void resize(Size size, double scale) override;
    void tap(Point point) override { taps_.push_back(point); }
    void drag(Point point, Point delta) override { drags_.push_back({point, delta}); }
    void insertText(const std::string& text) override { typed_ += text; }
    void pressKey(Key key) override { keys_.push_back(key); }

private:
    bool decide(const std::string& url, WebNavigationType type);
    void start(const std::string& url);

    RunLoop& loop_;
    std::weak_ptr<WebEngineClient> client_;
    std::map<std::string, Outcome> outcomes_;
    std::vector<std::string> loaded_;
    std::optional<std::string> current_;
    bool loading_ = false;
    unsigned generation_ = 0;  // a load's outcome applies only while it is the current load
    Size viewport_;
    double scale_ = 0;
    std::vector<Point> taps_;
    std::vector<Drag> drags_;
    std::string typed_;
    std::vector<Key> keys_;
};

}  // namespace kit
