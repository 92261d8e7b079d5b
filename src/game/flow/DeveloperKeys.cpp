/*
 * Polls the keyboard each frame and turns key presses into direct calls on the data, colour and
 * camera controllers stored by Setup, or on a capture controller looked up in the scene.
 */
#include "game/flow/DeveloperKeys.hpp"

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "game/capture/TestMaster.hpp"
#include "game/cave/CameraMaster.hpp"
#include "game/data/DataMaster.hpp"
#include "game/round/RoundStatus.hpp"
#include "game/theme/ColorMaster.hpp"

void DeveloperKeys::Setup(const DeveloperKeysContext& c) {
    status_ = &c.status;
    dataMaster_ = &c.data;
    colorMaster_ = &c.colors;
    cameraMaster_ = &c.camera;
}

void DeveloperKeys::Update() {
    // Setup stores all the pointers together, so this one null test covers the others as well.
    if (!status_ || !status_->pcTestMode) return;
    const Input& in = input();
    if (in.GetKeyDown(Key::LeftShift)) engine().LoadScene(0);
    if (in.GetKeyDown(Key::D)) dataMaster_->ResetData();
    if (in.GetKeyDown(Key::F)) colorMaster_->UpdateColours();
    if (in.GetKeyDown(Key::S)) cameraMaster_->PlayerCrashCameraShake();
    // GetKey instead of GetKeyDown: holding V or N adds one every frame.
    if (in.GetKey(Key::V)) dataMaster_->AddRoundScore(1);
    if (in.GetKey(Key::N)) dataMaster_->AddTotalBits(1);
    if (in.GetKeyDown(Key::P)) {
        if (auto* capture = scene().Find<TestMaster>())
            capture->StartRecording();
        else
            Log::Info("no capture-mode controller in this scene");
    }
}
