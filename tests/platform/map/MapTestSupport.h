#pragma once

#include "platform/graphics/Image.h"
#include "platform/map/TileLoader.h"

#include <functional>
#include <string>
#include <vector>

namespace kit::test {

// A tile server scripted by the test: requests wait until the test answers them.
class ScriptedTileServer {
public:
    struct Pending {
        HttpRequest request;
        std::function<void(HttpResult)> done;
    };

    TileLoader::Fetch fetch() {
        return [this](HttpRequest request, std::function<void(HttpResult)> done) {
            pending.push_back({std::move(request), std::move(done)});
        };
    }

    // Answers the oldest waiting request with a status and body.
    void answer(long status, std::string body) {
        auto next = std::move(pending.front());
        pending.erase(pending.begin());
        next.done(HttpResponse{status, "image/png", std::move(body)});
    }
    void answerAll(const std::function<HttpResult(const HttpRequest&)>& reply) {
        while (!pending.empty()) {
            auto next = std::move(pending.front());
            pending.erase(pending.begin());
            next.done(reply(next.request));
        }
    }

    std::vector<Pending> pending;
};

// A small PNG of one colour.
inline std::string tilePng(const Color& color, double side = 256) {
    const auto image = Image::withColor(color, {side, side});
    const auto png = image->pngData();
    return std::string(png->begin(), png->end());
}

}  // namespace kit::test
