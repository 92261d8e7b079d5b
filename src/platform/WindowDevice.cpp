/*
 * Picks the device in two steps: software if ChooseWindowRenderer asks for it, otherwise SDL's
 * renderer, which is also the fallback.
 */
#include "platform/WindowDevice.hpp"

#include "engine/Log.hpp"
#include "platform/SdlRenderDevice.hpp"
#include "platform/SoftwareWindowDevice.hpp"
#include "platform/WindowRenderer.hpp"

#include <SDL.h>

Result<std::unique_ptr<WindowDevice>> CreateWindowDevice(SdlWindow& window) {
    if (ChooseWindowRenderer(SDL_GetHint(SDL_HINT_RENDER_DRIVER)) == WindowRenderer::Software) {
        auto software = SoftwareWindowDevice::Create(window);
        if (software) {
            Log::Info("no graphics device: drawing in software");
            return std::unique_ptr<WindowDevice>(std::move(*software));
        }
        // There is no return here: a software device that cannot be created costs a warning, and
        // control falls through to SDL's renderer.
        Log::Warning(software.error());
    }
    auto sdl = SdlRenderDevice::CreateForWindow(window);
    if (!sdl) return MakeError(sdl.error());
    return std::unique_ptr<WindowDevice>(std::move(*sdl));
}
