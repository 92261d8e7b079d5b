#pragma once
// What draws the desktop window: SDL's renderer, or where the machine has no graphics device
// the in-memory rasterizer copied into the window (see WindowRenderer.hpp for why).

#include "engine/render/RenderDevice.hpp"

#include <memory>

class SdlWindow;

class WindowDevice : public RenderDevice {
  public:
    // Whether presenting waits for the display's refresh, where the device can.
    virtual void SetVsync(bool on) = 0;
    // Width over height of the play field inside the output; 0 fills the output.
    virtual void SetFieldAspect(float aspect) = 0;
    // Puts the frame finished by EndFrame on screen, for a device that holds it there so that it
    // shows when due rather than when its drawing happened to finish; others showed it already.
    virtual void ShowFrame() {}
};

// The window must outlive the device. The field keeps the window's opening aspect.
Result<std::unique_ptr<WindowDevice>> CreateWindowDevice(SdlWindow& window);
