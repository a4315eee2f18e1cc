/*
 * Imitates page loads by playing scripted outcomes through the run loop. A load first passes the
 * client's decision, is then recorded and announced at once, and ends in a posted task. A
 * generation number ties that task to its load, so stopping or starting another load voids it.
 */
#include "platform/web/FakeWebEngine.h"

#include "platform/core/RunLoop.h"
#include "platform/web/WebView.h"

namespace kit {

FakeWebEngine::FakeWebEngine(RunLoop& loop) : loop_(loop) {}

bool FakeWebEngine::decide(const std::string& url, WebNavigationType type) {
    const auto client = client_.lock();
    const bool allowed = client ? client->engineShouldStartLoad(url, type) : true;
    return allowed && WebView::isLoadableURL(url);
}

void FakeWebEngine::load(const std::string& url) {
    if (decide(url, WebNavigationType::Other)) start(url);
}

bool FakeWebEngine::navigate(const std::string& url, WebNavigationType type) {
    const auto client = client_.lock();
    const bool allowed = client ? client->engineShouldStartLoad(url, type) : true;
    if (allowed && WebView::isLoadableURL(url)) start(url);
    return allowed;
}

void FakeWebEngine::reload() {
    if (current_ && decide(*current_, WebNavigationType::Reload)) start(*current_);
}

void FakeWebEngine::stop() {
    if (!loading_) return;
    loading_ = false;
    // The finished or failed report may already be posted; the new number makes it return without
    // telling the client.
    ++generation_;
    if (const auto client = client_.lock()) {
        client->engineDidFailLoad({TransportError::Kind::Cancelled, 0, "the load was stopped"});
    }
}

void FakeWebEngine::start(const std::string& url) {
    loaded_.push_back(url);
    current_ = url;
    loading_ = true;
    // Taken before the client is called, since the client may stop or load again from that call.
    // If load 1 is followed by load 2, the first task finds 1 against 2 and does nothing.
    const unsigned generation = ++generation_;
    if (const auto client = client_.lock()) client->engineDidStartLoad();
    const auto found = outcomes_.find(url);
    const Outcome outcome = found == outcomes_.end() ? Outcome::finish() : found->second;
    // The engine stays loading until stop() or another load.
    if (outcome.kind == Outcome::Kind::Hang) return;
    loop_.post([weak = weak_from_this(), generation, outcome] {
        const auto self = weak.lock();
        if (!self || generation != self->generation_ || !self->loading_) return;
        self->loading_ = false;
        const auto target = self->client_.lock();
        if (!target) return;
        if (outcome.kind == Outcome::Kind::Fail) {
            target->engineDidFailLoad(outcome.error);
        } else {
            target->engineDidFinishLoad();
        }
    });
}

void FakeWebEngine::resize(Size size, double scale) {
    viewport_ = size;
    scale_ = scale;
}

void FakeWebEngine::drawFrame(ImagePtr frame) {
    if (const auto client = client_.lock()) client->engineDidDrawFrame(std::move(frame));
}

}  // namespace kit
