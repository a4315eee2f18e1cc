/*
 * Opens the window, feeds SDL's events to the pointer, key and text handling of Host, and puts the
 * Compositor's pixels on the display. A repeating timer on the run loop polls the events, so they
 * are handled on that loop between its other work. Redrawn areas go into a streaming texture that
 * keeps the whole picture, which lets an exposed or turned window be painted again without the
 * Compositor. The pinch state decides whether the mouse is one finger, two mirrored ones, or none
 * while the wheel holds two down.
 */
#include "platform/host/SdlHost.h"

#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Screen.h"

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>

namespace kit {

namespace {

// How often the loop looks for window events.
constexpr auto kPumpInterval = std::chrono::milliseconds(8);

// Printable characters are absent because they arrive as text input events; a key without a case
// here is ignored by the caller.
std::optional<Key> keyOf(SDL_Keycode code) {
    switch (code) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Return;
        case SDLK_TAB: return Key::Tab;
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        default: return std::nullopt;
    }
}

}  // namespace

// Owns the SDL handles and the video system's start. Create it only after SDL_InitSubSystem has
// succeeded, because the destructor always balances that call. The texture goes before its
// renderer and the renderer before its window, the reverse of their creation.
struct SdlHost::Sdl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    // The size of the upright picture and its texture, set once in open(); turning the screen does
    // not swap these.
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
    // From here on each early return shuts SDL down through this object's destructor.
    auto sdl = std::make_unique<Sdl>();
    const Screen& screen = Screen::mainScreen();
    const Size points = screen.bounds().size;
    // Rounded to whole pixels: 320 points at scale 2 make 640.
    sdl->pixelWidth = static_cast<int>(std::lround(points.width * screen.scale()));
    sdl->pixelHeight = static_cast<int>(std::lround(points.height * screen.scale()));

    // As large as fits the display, up to one window pixel per screen pixel.
    double fit = screen.scale();
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        // The 0.95 leaves a margin on the display. With 800 points of height, 1000 usable pixels
        // and scale 2, the height allows 0.95 * 1000 / 800 = 1.1875, a window 950 high.
        fit = std::min({fit, 0.95 * usable.w / points.width, 0.95 * usable.h / points.height});
    }
    // The lower bound wins over the display: below half a window pixel per point the window grows
    // larger than fits.
    fit = std::max(fit, 0.5);
    sdl->window = SDL_CreateWindow("Zova", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   static_cast<int>(std::lround(points.width * fit)),
                                   static_cast<int>(std::lround(points.height * fit)),
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!sdl->window) {
        Log::line(std::string("The window could not be created: ") + SDL_GetError());
        return nullptr;
    }
    // Any driver will do at first; the software renderer is the fallback where that one cannot
    // start.
    sdl->renderer = SDL_CreateRenderer(sdl->window, -1, 0);
    if (!sdl->renderer) {
        sdl->renderer = SDL_CreateRenderer(sdl->window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!sdl->renderer) {
        Log::line(std::string("The window cannot be drawn: ") + SDL_GetError());
        return nullptr;
    }
    // SDL reads this hint when a texture is created, so it has to come before SDL_CreateTexture.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // SDL then scales and letterboxes the drawing to the window and reports mouse positions in
    // these same units, which toScreen relies on.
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
    // Without text input started, SDL sends no SDL_TEXTINPUT or SDL_TEXTEDITING events.
    SDL_StartTextInput();
    pump_ = ScopedTimer(this->loop().scheduleRepeating(kPumpInterval, [this] { pumpEvents(); }));
}

SdlHost::~SdlHost() {
    // Both timers' callbacks use this object, so they are cancelled before anything is torn down.
    pump_.cancel();
    wheelEnd_.cancel();
    SDL_StopTextInput();
}

void SdlHost::pumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        handleEvent(event);
    }
}

Point SdlHost::toScreen(int x, int y) const {
    // Mouse positions arrive in the renderer's logical size, the screen's pixels; turned, the
    // window shows the portrait picture a quarter turn anticlockwise.
    const double scale = Screen::mainScreen().scale();
    // With a picture 640 pixels wide at scale 2, a click at (100, 40) in the turned window is the
    // point ((640 - 40) / 2, 100 / 2) = (300, 50).
    if (landscape_) return {(sdl_->pixelWidth - y) / scale, x / scale};
    return {x / scale, y / scale};
}

void SdlHost::setInterfaceOrientation(InterfaceOrientation orientation) {
    // Every orientation but LandscapeRight is shown upright.
    const bool landscape = orientation == InterfaceOrientation::LandscapeRight;
    if (landscape == landscape_) return;
    landscape_ = landscape;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(sdl_->window, &width, &height);
    // Swapping the current size, not the one from open(), keeps the scale the user has given the
    // window.
    SDL_SetWindowSize(sdl_->window, height, width);
    if (landscape_) {
        SDL_RenderSetLogicalSize(sdl_->renderer, sdl_->pixelHeight, sdl_->pixelWidth);
    } else {
        SDL_RenderSetLogicalSize(sdl_->renderer, sdl_->pixelWidth, sdl_->pixelHeight);
    }
    show();
}

void SdlHost::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            quit();
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT) {
                mouseDown(toScreen(event.button.x, event.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            mouseMoved(toScreen(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT) {
                mouseUp(toScreen(event.button.x, event.button.y));
            }
            break;
        case SDL_MOUSEWHEEL:
            // A flipped wheel reports its notches with the sign reversed; turning it back makes
            // the same sign spread the fingers in both settings.
            wheel(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y);
            break;
        case SDL_TEXTINPUT:
            insertText(event.text.text);
            break;
        case SDL_TEXTEDITING:
            setMarkedText(event.edit.text);
            break;
        case SDL_KEYDOWN:
            if (const auto key = keyOf(event.key.keysym.sym)) {
                pressKey(*key);
            }
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // The texture still holds the last picture, so no redrawing is needed.
                    show();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    // The touch is cancelled, not released, so the pinch is forgotten first;
                    // otherwise its timer would later lift fingers that are already gone.
                    wheelEnd_.cancel();
                    pinch_ = Pinch::None;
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

void SdlHost::mouseDown(Point location) {
    mouse_ = location;
    // Fingers still down from the wheel are lifted first, since the new press uses finger 0 again.
    if (pinch_ == Pinch::Wheel) {
        endPinch();
    }
    if ((SDL_GetModState() & KMOD_CTRL) == 0) {
        pointer().press(location);
        return;
    }
    pinch_ = Pinch::Drag;
    pinchStart_ = location;
    // A press at (200, 300) puts the fingers at (150, 300) and (250, 300).
    fingers_[0] = {location.x - kPinchSpan / 2, location.y};
    fingers_[1] = {location.x + kPinchSpan / 2, location.y};
    pointer().press({{0, fingers_[0]}, {1, fingers_[1]}});
}

void SdlHost::mouseMoved(Point location) {
    mouse_ = location;
    if (pinch_ == Pinch::Drag) {
        // Moving the mouse 10 points right takes the fingers from x 150 and 250 to 140 and 260, so
        // they end up 120 apart. Moving left brings them together and, past 50 points, across each
        // other.
        const Point offset{location.x - pinchStart_.x, location.y - pinchStart_.y};
        fingers_[0] = {pinchStart_.x - kPinchSpan / 2 - offset.x, pinchStart_.y - offset.y};
        fingers_[1] = {pinchStart_.x + kPinchSpan / 2 + offset.x, pinchStart_.y + offset.y};
        pointer().move({{0, fingers_[0]}, {1, fingers_[1]}});
    } else if (pinch_ == Pinch::None && pointer().isPressed(0)) {
        // Mere hovering with no button down is not passed on; it only updates mouse_, where a
        // wheel pinch would begin.
        pointer().move(location);
    }
}

void SdlHost::mouseUp(Point location) {
    mouse_ = location;
    // The pinch state decides here, not the Ctrl key, so letting go of Ctrl before the button
    // still lifts both fingers.
    if (pinch_ == Pinch::Drag) {
        endPinch();
    } else if (pinch_ == Pinch::None) {
        pointer().release(location);
    }
}

void SdlHost::wheel(int notches) {
    // Purely horizontal scrolling gives 0 notches. A wheel turned while a finger or a Ctrl+drag is
    // down is ignored, since both would claim the same fingers.
    if (notches == 0 || pinch_ == Pinch::Drag || (pinch_ == Pinch::None && pointer().isPressed())) {
        return;
    }
    if (pinch_ == Pinch::None) {
        pinch_ = Pinch::Wheel;
        // The centre is fixed at the first notch; mouse movement during the pinch does not shift
        // it.
        pinchCenter_ = mouse_;
        wheelSpan_ = kPinchSpan;
        fingers_[0] = {pinchCenter_.x - wheelSpan_ / 2, pinchCenter_.y};
        fingers_[1] = {pinchCenter_.x + wheelSpan_ / 2, pinchCenter_.y};
        pointer().press({{0, fingers_[0]}, {1, fingers_[1]}});
    }
    // Notches multiply: two forward take 100 points to 121, one back takes 100 to about 90.9. The
    // span therefore never reaches zero.
    wheelSpan_ *= std::pow(kWheelStep, notches);
    fingers_[0] = {pinchCenter_.x - wheelSpan_ / 2, pinchCenter_.y};
    fingers_[1] = {pinchCenter_.x + wheelSpan_ / 2, pinchCenter_.y};
    pointer().move({{0, fingers_[0]}, {1, fingers_[1]}});
    // The fingers stay down between notches so that a run of them is felt as one pinch, not many.
    wheelEnd_ = ScopedTimer(loop().postAfter(seconds(kWheelPinchEnd), [this] { endPinch(); }));
}

void SdlHost::endPinch() {
    wheelEnd_.cancel();
    if (pinch_ == Pinch::None) {
        return;
    }
    // Cleared before the release, so that code run by the release already sees the pinch as over.
    pinch_ = Pinch::None;
    pointer().release({{0, fingers_[0]}, {1, fingers_[1]}});
}

void SdlHost::present(const std::vector<Compositor::PixelRect>& areas) {
    cairo_surface_t* surface = compositor().surface();
    const unsigned char* pixels = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Cairo gives no data for a surface that is finished or not an image; the last picture then
    // stays up.
    if (!pixels) {
        return;
    }
    for (const auto& area : areas) {
        const SDL_Rect rect{area.x, area.y, area.width, area.height};
        // The source pointer is the area's first pixel, at 4 bytes each: x 10, y 2 and a stride of
        // 2560 give 2 * 2560 + 40 = 5160. The cast keeps the product from overflowing an int.
        SDL_UpdateTexture(sdl_->texture, &rect, pixels + static_cast<std::ptrdiff_t>(area.y) * stride + area.x * 4,
                          stride);
    }
    show();
}

void SdlHost::show() {
    SDL_SetRenderDrawColor(sdl_->renderer, 0, 0, 0, 255);
    // The back buffer's content is undefined after a present, and the letterbox bars are covered
    // by nothing else.
    SDL_RenderClear(sdl_->renderer);
    if (landscape_) {
        // The portrait picture centred in the landscape area, turned about its centre.
        const SDL_Rect target{(sdl_->pixelHeight - sdl_->pixelWidth) / 2, (sdl_->pixelWidth - sdl_->pixelHeight) / 2,
                              sdl_->pixelWidth, sdl_->pixelHeight};
        // SDL counts positive angles clockwise, hence -90. For a 640 by 1136 picture the target
        // starts at (248, -248); turned about its centre (568, 320), it fills the 1136 by 640 area
        // exactly.
        SDL_RenderCopyEx(sdl_->renderer, sdl_->texture, nullptr, &target, -90, nullptr, SDL_FLIP_NONE);
    } else {
        SDL_RenderCopy(sdl_->renderer, sdl_->texture, nullptr, nullptr);
    }
    SDL_RenderPresent(sdl_->renderer);
    ++presentCount_;
}

}  // namespace kit
