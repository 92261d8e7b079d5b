#include "platform/App.hpp"

#include "engine/Engine.hpp"
#include "engine/InputRecording.hpp"
#include "engine/Log.hpp"
#include "engine/Script.hpp"
#include "engine/StartupMarks.hpp"
#include "engine/render/PngWriter.hpp"
#include "engine/render/SoftwareRasterizer.hpp"
#include "platform/BrowserPage.hpp"
#include "platform/DisplayCheck.hpp"
#include "platform/FramePacer.hpp"
#include "platform/QuitSignals.hpp"
#include "platform/SdlControllers.hpp"
#include "platform/SdlWindow.hpp"
#include "platform/WindowDevice.hpp"
#include "platform/WindowHooks.hpp"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

namespace {
Key FromSdl(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return Key(int(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return Key(int(Key::Num0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return Key(int(Key::F1) + (k - SDLK_F1));
    switch (k) {
    case SDLK_LEFT:
        return Key::Left;
    case SDLK_RIGHT:
        return Key::Right;
    case SDLK_UP:
        return Key::Up;
    case SDLK_DOWN:
        return Key::Down;
    case SDLK_SPACE:
        return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::Return;
    case SDLK_ESCAPE:
        return Key::Escape;
    case SDLK_LSHIFT:
        return Key::LeftShift;
    case SDLK_RSHIFT:
        return Key::RightShift;
    case SDLK_TAB:
        return Key::Tab;
    case SDLK_BACKSPACE:
        return Key::Backspace;
    default:
        return Key::Unknown;
    }
}

// Window points to play-field pixels (the field is letterboxed inside the output).
Vec2 ToField(const SdlWindow& window, const RenderDevice& device, Vec2 point) {
    // A point on the letterbox bars is not clamped: with a field that starts at x 100, pixel 40
    // gives -60.
    Vec2 px = window.WindowToPixel(point);
    PixelRect field = device.FieldRect();
    return {px.x - float(field.x), px.y - float(field.y)};
}

// The input works in field pixels, the space ToField returns, so its screen size is the field's
// and not the window's. Setting it again each frame picks up a changed size.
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
        case SDL_QUIT:
            engine.quitRequested = true;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (e.key.repeat) break;
            if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11) win.ToggleFullscreen();
            if (!hooks.ignoreInput) in.KeyEvent(FromSdl(e.key.keysym.sym), e.type == SDL_KEYDOWN);
            break;
        case SDL_MOUSEMOTION: {
            Vec2 p = ToField(win, dev, {float(e.motion.x), float(e.motion.y)});
            in.MouseMove(p);
            if (e.motion.state & SDL_BUTTON_LMASK)
                in.TouchEvent(kMouseFinger, TouchPhase::Moved, p);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            Vec2 p = ToField(win, dev, {float(e.button.x), float(e.button.y)});
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            int b = e.button.button == SDL_BUTTON_LEFT    ? 0
                    : e.button.button == SDL_BUTTON_RIGHT ? 1
                                                          : 2;
            in.MouseButtonEvent(b, down, p);
            if (b == 0)
                in.TouchEvent(kMouseFinger, down ? TouchPhase::Began : TouchPhase::Ended, p);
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
        default:
            break;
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
#ifdef __EMSCRIPTEN__
    engine.TakeScreenshotRequests(); // a page keeps no pictures: nobody could open them
#else
    for (auto& path : engine.TakeScreenshotRequests())
        if (auto r = WriteFramePng(dev, path); !r) Log::Error(r.error());
#endif
    dev.EndFrame();
    return now;
}
} // namespace

// SDL allocates the returned string, so it is copied and then given back with SDL_free.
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
    // SDL counts the successful starts of a subsystem, so only a start that worked may be undone.
    // Copying is deleted because a copy would give back the same start twice.
    bool held = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    VideoHold() = default;
    VideoHold(const VideoHold&) = delete;
    VideoHold& operator=(const VideoHold&) = delete;
    ~VideoHold() {
        if (held) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

// If the renderer cannot be made, the window created just before is destroyed on return and only
// the error goes back.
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

namespace {
// The window given by OpenWindowHidden, shown; else one opened now. Empty when there is none:
// the reason is told.
std::optional<OpenedWindow> TakeWindow(const Options& options, const AppHooks& hooks) {
    if (hooks.window && hooks.window->window) {
        OpenedWindow opened = std::move(*hooks.window);
        opened.window->Show();
        StartupMarks::Note("window shown");
        return opened;
    }
    VideoHold video;
    if (auto display = CheckDisplay(); !display) {
        std::fprintf(stderr, "bitcave: %s\n", display.error().c_str());
        return std::nullopt;
    }
    auto made = OpenWindow(options, false);
    if (!made) {
        Log::Error(made.error());
        std::fprintf(stderr, "bitcave: %s\n", made.error().c_str());
        return std::nullopt;
    }
    return std::move(*made);
}

// Everything a window's loop runs with, made together and undone together (the engine gets its
// own hooks back): the window and its device, the controllers, and the frame clock.
struct WindowRun {
    WindowRun(Engine& e, const AppHooks& h, OpenedWindow w, bool backgroundWork)
        : engine(e), hooks(h), opened(std::move(w)), pads(e.input()),
          platform(e, pads, backgroundWork) {}

    // One frame: input, logic, drawing (shown later by ShowFrame).
    void Frame() { WindowedFrame(engine, hooks, *opened.window, *opened.device, pads, last); }
    // After the frame is shown.
    void Shown(int64_t frame) {
        if (hooks.presented) hooks.presented();
        if (frame == 0) pads.Start(); // after the first frame, which need not wait for them
    }

    Engine& engine;
    AppHooks hooks;
    OpenedWindow opened;
    SdlControllers pads;
    WindowHooks platform;
    Clock::time_point last = Clock::now();
};

#ifdef __EMSCRIPTEN__
// The browser calls every frame itself: the run lives as long as the page, and this returns at
// once (the program's main never resumes).
int RunInBrowser(std::unique_ptr<WindowRun> made, const Options& options) {
    struct Page {
        std::unique_ptr<WindowRun> run;
        int64_t frames, frame = 0;
    };
    static Page page;
    page = {std::move(made), options.frames};
    BrowserPage::Attach(page.run->engine);
    BrowserPage::Started();
    emscripten_set_main_loop_arg(
        [](void*) {
            WindowRun& run = *page.run;
            if (run.engine.quitRequested || (page.frames >= 0 && page.frame >= page.frames)) {
                emscripten_cancel_main_loop();
                return;
            }
            BrowserPage::FitField(run.engine, *run.opened.window, *run.opened.device);
            // A scene load takes frames of its own, so no task of a slow phone's runs long; the
            // canvas keeps showing the last frame meanwhile.
            if (run.engine.StepPendingLoad()) {
                run.last = Clock::now(); // the scene's first step is one frame long
                return;
            }
            run.Frame();
            run.opened.device->ShowFrame();
            if (page.frame == 0) BrowserPage::FirstFrame();
            run.Shown(page.frame++);
        },
        nullptr, 0, 1);
    return 0;
}
#else
// Frames until the window closes: each is drawn ahead and shown when the pacer says it is due.
int RunOnDesktop(WindowRun& run, const Options& options) {
    FramePacer pacer;
    bool vsync = true;
    for (int64_t frame = 0;
         !run.engine.quitRequested && (options.frames < 0 || frame < options.frames); ++frame) {
        if (QuitSignalled()) break;
        run.Frame();
        if (run.engine.targetFrameRate > 0) {
            auto period = std::chrono::duration_cast<Clock::duration>(
                std::chrono::duration<double>(1.0 / run.engine.targetFrameRate));
            auto next = pacer.FrameEnded(Clock::now(), period);
            if (pacer.decided() && pacer.vsyncPaces() != vsync) {
                vsync = pacer.vsyncPaces(); // the pacer keeps time; a loose vsync would fight it
                run.opened.device->SetVsync(vsync);
            }
            if (next) FramePacer::WaitUntil(*next);
        }
        run.opened.device->ShowFrame(); // a frame drawn ahead shows when due, however long it took
        if (frame == 0) StartupMarks::Note("first frame presented");
        run.Shown(frame);
    }
    return 0;
}
#endif
} // namespace

int RunWindowed(Engine& engine, const Options& options, const AppHooks& hooks) {
    std::optional<OpenedWindow> opened = TakeWindow(options, hooks);
    if (!opened) return 1;
    if (hooks.deviceReady) hooks.deviceReady(*opened->device);
#ifdef __EMSCRIPTEN__
    // Without threads the slow work goes in slices between frames.
    return RunInBrowser(std::make_unique<WindowRun>(engine, hooks, std::move(*opened), true),
                        options);
#else
    WindowRun run(engine, hooks, std::move(*opened), true);
    return RunOnDesktop(run, options);
#endif
}

int RunHeadless(Engine& engine, const Options& options, Script* script, const AppHooks& hooks) {
    SoftwareRasterizer dev(options.screen.x, options.screen.y);
    if (hooks.deviceReady) hooks.deviceReady(dev);
    bool wantShots = options.screenshotEvery > 0 || script;
    if (wantShots) {
        std::error_code ec;
        std::filesystem::create_directories(options.screenshotDir, ec);
    }
    const double step = 1.0 / 60.0;
    bool shotsLost = false; // a screenshot that could not be written fails the run at its end
    auto save = [&](const std::string& path) {
        if (auto r = WriteFramePng(dev, path); !r) {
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
        if (!every && shots.empty() && requested.empty())
            continue; // draw only frames someone looks at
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
