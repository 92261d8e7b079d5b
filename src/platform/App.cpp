#include "platform/App.hpp"

#include "engine/Engine.hpp"
#include "engine/InputRecording.hpp"
#include "engine/Log.hpp"
#include "engine/Script.hpp"
#include "engine/StartupMarks.hpp"
#include "platform/BrowserPage.hpp"
#include "platform/DisplayCheck.hpp"
#include "platform/FramePacer.hpp"
#include "platform/HeadlessRenderDevice.hpp"
#include "platform/QuitSignals.hpp"
#include "platform/SdlControllers.hpp"
#include "platform/SdlWindow.hpp"
#include "platform/WindowDevice.hpp"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace {
Key FromSdl(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return Key(int(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return Key(int(Key::Num0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return Key(int(Key::F1) + (k - SDLK_F1));
    switch (k) {
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Return;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_LSHIFT: return Key::LeftShift;
    case SDLK_RSHIFT: return Key::RightShift;
    case SDLK_TAB: return Key::Tab;
    case SDLK_BACKSPACE: return Key::Backspace;
    default: return Key::Unknown;
    }
}

// Window points to play-field pixels (the field is letterboxed inside the output).
Vec2 ToField(const SdlWindow& window, const RenderDevice& device, Vec2 point) {
    Vec2 px = window.WindowToPixel(point);
    PixelRect field = device.FieldRect();
    return {px.x - float(field.x), px.y - float(field.y)};
}

void SetFieldSize(Engine& engine, const RenderDevice& device) {
    PixelRect field = device.FieldRect();
    engine.input().SetScreenSize({float(field.w), float(field.h)});
}

std::string ShotPath(const Options& o, const std::string& name) {
    return (std::filesystem::path(o.screenshotDir) / name).string();
}

using Clock = std::chrono::steady_clock;

// One windowed frame: input, logic, drawing. Returns when its logic step was timed.
Clock::time_point WindowedFrame(Engine& engine, const AppHooks& hooks, SdlWindow& win,
                                RenderDevice& dev, SdlControllers& pads, Clock::time_point& last) {
    Input& in = engine.input();
    in.BeginFrame();
    SetFieldSize(engine, dev);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (hooks.ignoreInput && e.type != SDL_QUIT && e.type != SDL_KEYDOWN) continue;
        if (pads.Handle(e)) continue;
        switch (e.type) {
        case SDL_QUIT: engine.quitRequested = true; break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (e.key.repeat) break;
            if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11) win.ToggleFullscreen();
            if (!hooks.ignoreInput) in.KeyEvent(FromSdl(e.key.keysym.sym), e.type == SDL_KEYDOWN);
            break;
        case SDL_MOUSEMOTION: {
            Vec2 p = ToField(win, dev, {float(e.motion.x), float(e.motion.y)});
            in.MouseMove(p);
            if (e.motion.state & SDL_BUTTON_LMASK) in.TouchEvent(kMouseFinger, TouchPhase::Moved, p);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            Vec2 p = ToField(win, dev, {float(e.button.x), float(e.button.y)});
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
            in.MouseButtonEvent(b, down, p);
            if (b == 0) in.TouchEvent(kMouseFinger, down ? TouchPhase::Began : TouchPhase::Ended, p);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            Vec2i size = win.Size();
            Vec2 p = ToField(win, dev, {e.tfinger.x * float(size.x), e.tfinger.y * float(size.y)});
            const int finger = int(e.tfinger.fingerId & 0x7fffffff);
            TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                               : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                        : TouchPhase::Moved;
            // SDL lifts a touch the browser cancelled like any other: the page told us which.
            // A finger that comes down again is a new touch, whatever was said of the old one.
            bool cancelled = phase != TouchPhase::Moved && BrowserPage::TakeCancelled(finger);
            if (phase == TouchPhase::Ended && cancelled) phase = TouchPhase::Canceled;
            in.TouchEvent(finger, phase, p);
            break;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                e.window.event == SDL_WINDOWEVENT_HIDDEN) {
                pads.ReleaseAll();
                in.ReleaseAll();
                engine.focusLost.Raise();
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            pads.ReleaseAll();
            in.ReleaseAll();
            engine.focusLost.Raise();
            break;
        default: break;
        }
    }
    auto now = Clock::now();
    // A stall (a suspended laptop, a dragged window) is one long frame, not hours of sound.
    double dt = std::min(std::chrono::duration<double>(now - last).count(), kMaxFrameStep);
    last = now;
    if (hooks.beforeTick) dt = hooks.beforeTick(engine, dt);
    engine.Tick(dt);
    if (hooks.afterFrame) hooks.afterFrame(engine);
    if (hooks.draw) hooks.draw(engine, dev); // begins the device's frame
    for (auto& path : engine.TakeScreenshotRequests())
        if (auto r = dev.SavePng(path); !r) Log::Error(r.error());
    dev.EndFrame();
    return now;
}
} // namespace

std::string PreferencePath() {
    char* p = SDL_GetPrefPath("Bitcave", "Bitcave");
    if (!p) return "";
    std::string path = p;
    SDL_free(p);
    return path;
}

struct OpenedWindow {
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<WindowDevice> device; // declared after: destroyed before the window
};

namespace {
// Keeps SDL's video up from the display check to the window, which takes its own hold: the check
// alone would shut video down and the window start it again (about 15 ms under X).
struct VideoHold {
    bool held = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    VideoHold() = default;
    VideoHold(const VideoHold&) = delete;
    VideoHold& operator=(const VideoHold&) = delete;
    ~VideoHold() {
        if (held) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

Result<OpenedWindow> OpenWindow(const Options& options, bool hidden) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0"); // touches are handled as touches
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    auto window = SdlWindow::Create("Bitcave", options.screen.x, options.screen.y, hidden);
    if (!window) return MakeError(window.error());
    StartupMarks::Note("window made");
    auto device = CreateWindowDevice(**window);
    if (!device) return MakeError(device.error());
    StartupMarks::Note("renderer made");
    OpenedWindow opened;
    opened.window = std::move(*window);
    opened.device = std::move(*device);
    return opened;
}
} // namespace

std::shared_ptr<OpenedWindow> OpenWindowHidden(const Options& options) {
    VideoHold video;
    StartupMarks::Note("video started");
    if (!CheckDisplay()) return nullptr;
    StartupMarks::Note("display checked");
    auto opened = OpenWindow(options, true);
    return opened ? std::make_shared<OpenedWindow>(std::move(*opened)) : nullptr;
}

int RunWindowed(Engine& engine, const Options& options, const AppHooks& hooks) {
    OpenedWindow opened;
    if (hooks.window && hooks.window->window) {
        opened = std::move(*hooks.window);
        opened.window->Show();
        StartupMarks::Note("window shown");
    } else {
        VideoHold video;
        if (auto display = CheckDisplay(); !display) {
            std::fprintf(stderr, "bitcave: %s\n", display.error().c_str());
            return 1;
        }
        auto made = OpenWindow(options, false);
        if (!made) {
            Log::Error(made.error());
            std::fprintf(stderr, "bitcave: %s\n", made.error().c_str());
            return 1;
        }
        opened = std::move(*made);
    }
    // As the window and device were made here.
    std::unique_ptr<SdlWindow>* window = &opened.window;
    std::unique_ptr<WindowDevice>* device = &opened.device;
    [[maybe_unused]] SdlWindow& win = **window; // the browser loop holds the window itself
    engine.urlOpener = [](const std::string& url) {
        if (SDL_OpenURL(url.c_str()) != 0) Log::Warning(std::string("cannot open ") + url + ": " + SDL_GetError());
    };
    RenderDevice& dev = **device;
    if (hooks.deviceReady) hooks.deviceReady(dev);
    // Lives as long as the window (the browser's loop never returns from here).
    auto* pads = new SdlControllers(engine.input());
    engine.haptics = pads;

#ifdef __EMSCRIPTEN__
    // The browser calls every frame itself, so the loop's state lives on the heap for the life
    // of the page; this function does not return.
    struct BrowserLoop {
        Engine* engine;
        AppHooks hooks;
        std::unique_ptr<SdlWindow> window;
        std::unique_ptr<WindowDevice> device;
        SdlControllers* pads;
        Clock::time_point last;
        int64_t frames;
        int64_t frame;
    };
    auto* loop = new BrowserLoop{&engine, hooks,        std::move(*window), std::move(*device),
                                 pads,    Clock::now(), options.frames,     0};
    BrowserPage::Attach(engine);
    engine.backgroundWork = true; // without threads: slices of it between frames
    emscripten_set_main_loop_arg(
        [](void* arg) {
            auto& l = *static_cast<BrowserLoop*>(arg);
            if (l.engine->quitRequested || (l.frames >= 0 && l.frame >= l.frames)) {
                emscripten_cancel_main_loop();
                return;
            }
            BrowserPage::FitField(*l.engine, *l.window, *l.device);
            WindowedFrame(*l.engine, l.hooks, *l.window, *l.device, *l.pads, l.last);
            l.device->ShowFrame();
            if (l.hooks.presented) l.hooks.presented();
            if (l.frame == 0) l.pads->Start();
            ++l.frame;
        },
        loop, 0, 1);
    return 0;
#else
    engine.backgroundWork = true;
    auto last = Clock::now();
    int64_t frame = 0;
    FramePacer pacer;
    bool vsync = true;
    while (!engine.quitRequested && (options.frames < 0 || frame < options.frames)) {
        if (QuitSignalled()) break;
        WindowedFrame(engine, hooks, win, dev, *pads, last);
        if (engine.targetFrameRate > 0) {
            auto period = std::chrono::duration_cast<Clock::duration>(
                std::chrono::duration<double>(1.0 / engine.targetFrameRate));
            auto next = pacer.FrameEnded(Clock::now(), period);
            if (pacer.decided() && pacer.vsyncPaces() != vsync) {
                vsync = pacer.vsyncPaces(); // the pacer keeps time; a loose vsync would fight it
                (*device)->SetVsync(vsync);
            }
            if (next) FramePacer::WaitUntil(*next);
        }
        (*device)->ShowFrame(); // a frame drawn ahead shows when due, however long it took
        if (hooks.presented) hooks.presented();
        if (frame == 0) {
            StartupMarks::Note("first frame presented");
            pads->Start(); // after the first frame, which need not wait for the controllers
        }
        ++frame;
    }
    engine.haptics = nullptr;
    delete pads;
    return 0;
#endif
}

int RunHeadless(Engine& engine, const Options& options, Script* script, const AppHooks& hooks) {
    HeadlessRenderDevice dev(options.screen.x, options.screen.y);
    if (hooks.deviceReady) hooks.deviceReady(dev);
    bool wantShots = options.screenshotEvery > 0 || script;
    if (wantShots) {
        std::error_code ec;
        std::filesystem::create_directories(options.screenshotDir, ec);
    }
    const double step = 1.0 / 60.0;
    bool shotsLost = false; // a screenshot that could not be written fails the run at its end
    auto save = [&](const std::string& path) {
        if (auto r = dev.SavePng(path); !r) {
            Log::Error(r.error());
            shotsLost = true;
        }
    };
    for (int64_t frame = 1; options.frames < 0 ? !engine.quitRequested : frame <= options.frames;
         ++frame) {
        if (QuitSignalled()) break;
        Input& in = engine.input();
        in.BeginFrame();
        SetFieldSize(engine, dev);
        std::vector<std::string> shots;
        if (script) shots = script->Apply(uint64_t(frame), in);
        engine.Tick(hooks.beforeTick ? hooks.beforeTick(engine, step) : step);
        if (hooks.afterFrame) hooks.afterFrame(engine);
        bool every = options.screenshotEvery > 0 && frame % options.screenshotEvery == 0;
        auto requested = engine.TakeScreenshotRequests();
        if (!every && shots.empty() && requested.empty()) continue; // draw only frames someone looks at
        if (hooks.draw) hooks.draw(engine, dev);
        char name[64];
        std::snprintf(name, sizeof name, "frame-%06lld.png", (long long)frame);
        if (every) save(ShotPath(options, name));
        for (auto& path : requested)
            save(path);
        for (auto& s : shots) {
            std::string file = s.size() > 4 && s.substr(s.size() - 4) == ".png" ? s : s + ".png";
            save(ShotPath(options, file));
        }
        dev.EndFrame();
    }
    if (shotsLost) std::fprintf(stderr, "bitcave: some screenshots could not be written\n");
    return shotsLost ? 1 : 0;
}
