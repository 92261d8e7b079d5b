/*
 * Runs a real engine with one empty scene and builds a canvas in it from text, so that UI tests
 * can work it by touch and key. Build must come before the helpers that look up widgets, since
 * canvas is null until then. Input goes through Frame, which advances the engine by one fixed
 * step, and the Log action gathers what the widgets call.
 */
#pragma once
// A scene with one canvas built from a scene-data text, input fed frame by frame.

#include "engine/Engine.hpp"
#include "engine/scenedata/SceneData.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiActions.hpp"
#include "engine/ui/UiDescription.hpp"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

struct UiFixture {
    Engine engine;
    Scene* scene = nullptr;
    Canvas* canvas = nullptr;
    UiActions actions;
    std::vector<std::string> calls; // what the Log(name) action was given, in order

    UiFixture() {
        engine.RegisterScene("Ui", [](Scene&) {});
        scene = &engine.LoadSceneNow(0);
        // Captures this, so the fixture has to stay at one address while its actions can run.
        actions.Add("Log", UiArgKind::Name, [this](const UiArg& a) { calls.push_back(a.text); });
    }

    Result<Canvas*> TryBuild(std::string_view toml) {
        auto data = SceneData::LoadText(toml, "ui.toml");
        if (!data) return MakeError(data.error());
        // Stays open until the return, so it covers the whole of BuildCanvas.
        Scene::BuildScope scope(*scene);
        return BuildCanvas(*data, "Test", scene->CreateNode("UI"), actions);
    }
    // Builds and lays out once, so positions can be read before the first frame.
    void Build(std::string_view toml) {
        auto built = TryBuild(toml);
        if (!built) throw std::runtime_error(built.error());
        canvas = *built;
        canvas->Layout();
    }

    void Frame(const std::function<void(Input&)>& feed = {}) {
        Input& in = engine.input();
        // Events are fed after BeginFrame and before Tick, so the tick sees them as this frame's
        // input.
        in.BeginFrame();
        if (feed) feed(in);
        engine.Tick(1.0 / 60.0);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    Vec2 Center(const std::string& widget) {
        return canvas->Get<RectTransform>(widget)->ScreenCenter();
    }
    // The widget must exist and carry a Button.
    Button& ButtonOf(const std::string& widget) { return *canvas->Get<Button>(widget); }
    void Down(int finger, Vec2 at) {
        Frame([&](Input& in) { in.TouchEvent(finger, TouchPhase::Began, at); });
    }
    void Up(int finger, Vec2 at) {
        Frame([&](Input& in) { in.TouchEvent(finger, TouchPhase::Ended, at); });
    }
    void Tap(const std::string& widget) {
        // Finger 7 keeps a tap apart from the low finger numbers that tests hold down themselves.
        Down(7, Center(widget));
        Up(7, Center(widget));
    }
    void SetKey(::Key key, bool down) {
        Frame([&](Input& in) { in.KeyEvent(key, down); });
    }
};
