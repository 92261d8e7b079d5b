/*
 * Owns one SDL window and a matching hold on SDL's video subsystem. Create starts the subsystem
 * before opening the window, and the destructor undoes both in reverse. The size queries ask SDL
 * each time, so they follow resizes, while the aspect is fixed at creation.
 */
#include "platform/SdlWindow.hpp"

#include <SDL.h>

Result<std::unique_ptr<SdlWindow>> SdlWindow::Create(const std::string& title, int width,
                                                     int height, bool hidden) {
    // Also keeps the height from being zero in the aspect division below.
    if (width <= 0 || height <= 0) return MakeError("window size must be positive");
    // SDL counts these calls, so each success needs one SDL_QuitSubSystem: in the failure path
    // below or in the destructor.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return MakeError(std::string("cannot start SDL video: ") + SDL_GetError());
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                              (hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN));
    if (!window) {
        // Copied first, as shutting down video may change SDL's error text.
        std::string error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return MakeError("cannot open window: " + error);
    }
    return std::unique_ptr<SdlWindow>(
        new SdlWindow(window, static_cast<float>(width) / static_cast<float>(height)));
}

SdlWindow::~SdlWindow() {
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Vec2i SdlWindow::Size() const {
    Vec2i s;
    SDL_GetWindowSize(window_, &s.x, &s.y);
    return s;
}

Vec2i SdlWindow::PixelSize() const {
    Vec2i s;
    SDL_GetWindowSizeInPixels(window_, &s.x, &s.y);
    return s;
}

// Scales each axis by pixels over points: in a window 400 points and 800 pixels wide, x = 100
// becomes 200. A window without size returns the point unchanged, avoiding a division by zero.
Vec2 SdlWindow::WindowToPixel(Vec2 point) const {
    Vec2i points = Size(), pixels = PixelSize();
    if (points.x <= 0 || points.y <= 0) return point;
    return {point.x * pixels.x / points.x, point.y * pixels.y / points.y};
}

void SdlWindow::Show() {
    SDL_ShowWindow(window_);
}

void SdlWindow::ToggleFullscreen() {
    SDL_SetWindowFullscreen(window_, IsFullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool SdlWindow::IsFullscreen() const {
    // The constant includes the SDL_WINDOW_FULLSCREEN bit, so either kind of fullscreen counts.
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}
