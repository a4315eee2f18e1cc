#include "platform/host/SdlHost.h"

#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Screen.h"

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

namespace kit {

namespace {

// How often the loop looks for window events.
constexpr auto kPumpInterval = std::chrono::milliseconds(8);

}  // namespace

struct SdlHost::Sdl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int pixelWidth = 0;
    int pixelHeight = 0;

    ~Sdl() {
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

std::unique_ptr<SdlHost> SdlHost::open(std::shared_ptr<Window> window, RunLoop& loop, const Clock& clock,
                                       const HostOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::line(std::string("SDL video could not start: ") + SDL_GetError());
        return nullptr;
    }
    auto sdl = std::make_unique<Sdl>();
    const Screen& screen = Screen::mainScreen();
    const Size points = screen.bounds().size;
    sdl->pixelWidth = static_cast<int>(std::lround(points.width * screen.scale()));
    sdl->pixelHeight = static_cast<int>(std::lround(points.height * screen.scale()));

    // As large as fits the display, up to one window pixel per screen pixel.
    double fit = screen.scale();
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        fit = std::min({fit, 0.95 * usable.w / points.width, 0.95 * usable.h / points.height});
    }
    fit = std::max(fit, 0.5);
    sdl->window = SDL_CreateWindow("Zova", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   static_cast<int>(std::lround(points.width * fit)),
                                   static_cast<int>(std::lround(points.height * fit)),
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!sdl->window) {
        Log::line(std::string("The window could not be created: ") + SDL_GetError());
        return nullptr;
    }
    sdl->renderer = SDL_CreateRenderer(sdl->window, -1, 0);
    if (!sdl->renderer) {
        sdl->renderer = SDL_CreateRenderer(sdl->window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!sdl->renderer) {
        Log::line(std::string("The window cannot be drawn: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_RenderSetLogicalSize(sdl->renderer, sdl->pixelWidth, sdl->pixelHeight);
    // Cairo's ARGB32 is a native-endian 32-bit ARGB word, as is SDL's ARGB8888.
    sdl->texture = SDL_CreateTexture(sdl->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                     sdl->pixelWidth, sdl->pixelHeight);
    if (!sdl->texture) {
        Log::line(std::string("The window cannot be drawn: ") + SDL_GetError());
        return nullptr;
    }
    return std::unique_ptr<SdlHost>(new SdlHost(std::move(window), loop, clock, options, std::move(sdl)));
}

SdlHost::SdlHost(std::shared_ptr<Window> window, RunLoop& loop, const Clock& clock, const HostOptions& options,
                 std::unique_ptr<Sdl> sdl)
    : Host(std::move(window), loop, clock, options), sdl_(std::move(sdl)) {
    SDL_StartTextInput();
    pump_ = ScopedTimer(this->loop().scheduleRepeating(kPumpInterval, [this] { pumpEvents(); }));
}

SdlHost::~SdlHost() {
    pump_.cancel();
    SDL_StopTextInput();
}

void SdlHost::pumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        handleEvent(event);
    }
}

Point SdlHost::toScreen(int x, int y) const {
    // Mouse positions arrive in the renderer's logical size, the screen's pixels.
    const double scale = Screen::mainScreen().scale();
    return {x / scale, y / scale};
}

void SdlHost::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            quit();
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT) {
                pointer().press(toScreen(event.button.x, event.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (pointer().isPressed()) {
                pointer().move(toScreen(event.motion.x, event.motion.y));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT) {
                pointer().release(toScreen(event.button.x, event.button.y));
            }
            break;
        case SDL_TEXTINPUT:
            insertText(event.text.text);
            break;
        case SDL_TEXTEDITING:
            setMarkedText(event.edit.text);
            break;
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_BACKSPACE) {
                deleteBackward();
            } else if (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER) {
                insertText("\n");
            }
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    show();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    pointer().cancel();
                    lifecycleChanged(false);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    lifecycleChanged(true);
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
}

void SdlHost::present(const std::vector<Compositor::PixelRect>& areas) {
    cairo_surface_t* surface = compositor().surface();
    const unsigned char* pixels = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    if (!pixels) {
        return;
    }
    for (const auto& area : areas) {
        const SDL_Rect rect{area.x, area.y, area.width, area.height};
        SDL_UpdateTexture(sdl_->texture, &rect, pixels + static_cast<std::ptrdiff_t>(area.y) * stride + area.x * 4,
                          stride);
    }
    show();
}

void SdlHost::show() {
    SDL_SetRenderDrawColor(sdl_->renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl_->renderer);
    SDL_RenderCopy(sdl_->renderer, sdl_->texture, nullptr, nullptr);
    SDL_RenderPresent(sdl_->renderer);
    ++presentCount_;
}

}  // namespace kit
