#pragma once
// The desktop window: portrait, resizable, high-DPI aware; SDL stays out of this header.

#include "engine/Math.hpp"
#include "engine/Result.hpp"

#include <memory>
#include <string>

struct SDL_Window;

class SdlWindow {
  public:
    // Opens the window (and SDL's video subsystem if nobody has yet). Size in screen points. A
    // hidden window appears at Show().
    static Result<std::unique_ptr<SdlWindow>> Create(const std::string& title, int width,
                                                     int height, bool hidden = false);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* handle() const { return window_; }
    Vec2i Size() const;      // screen points, as mouse events report them
    Vec2i PixelSize() const; // drawable pixels (larger on high-DPI screens)
    // Width over height when the window opened: the play field keeps it when resized.
    float fieldAspect() const { return fieldAspect_; }
    // A mouse or touch position in window points, as output pixels.
    Vec2 WindowToPixel(Vec2 point) const;
    void Show();
    void ToggleFullscreen();
    bool IsFullscreen() const;

  private:
    SdlWindow(SDL_Window* window, float aspect) : window_(window), fieldAspect_(aspect) {}
    SDL_Window* window_;
    float fieldAspect_;
};
