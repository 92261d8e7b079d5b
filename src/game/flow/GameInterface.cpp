#include "game/flow/GameInterface.hpp"

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/scenedata/SceneData.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiActions.hpp"
#include "engine/ui/UiDescription.hpp"
#include "game/audio/SettingsMenu.hpp"
#include "game/data/SaveNotice.hpp"
#include "game/flow/GameMaster.hpp"
#include "game/flow/GameScene.hpp"
#include "game/flow/InterfaceActions.hpp"
#include "game/flow/SceneTables.hpp"
#include "game/flow/UIMaster.hpp"
#include "game/menus/MainMenu.hpp"
#include "game/menus/PlayingMenu.hpp"
#include "game/menus/QuestMaster.hpp"
#include "game/menus/ScoreMenu.hpp"
#include "game/theme/ColorMaster.hpp"
#include "game/theme/ShadeControl.hpp"

#include <memory>

namespace {
// Every widget with a role follows the theme's shade groups for that role.
Result<void> AttachShadeControls(Node& node) {
    for (Node* child : node.children()) {
        if (auto* rect = child->GetComponent<RectTransform>(); rect && !rect->role.empty()) {
            int type = -1;
            for (int i = 0; i < kShadeControlTypeCount; ++i)
                if (rect->role == ShadeControlTypeName(ShadeControlType(i))) type = i;
            if (type < 0)
                return MakeError(
                    "widget " + child->name + ": role \"" + rect->role +
                    "\" is not one of the theme's roles (MainButton, CenterMainText ...)");
            child->AddComponent<ShadeControl>(ShadeControlType(type));
        }
        if (auto r = AttachShadeControls(*child); !r) return r;
    }
    return {};
}
} // namespace

Result<void> BuildGameInterface(SceneData& description, GameMaster& gm) {
    UiActions actions;
    RegisterInterfaceActions(actions, gm);
    auto canvas = BuildCanvas(description, "Game", gm.uiMaster->node(), actions);
    if (!canvas) return MakeError(canvas.error());
    // Messages name the file, as the scene data's own do.
    auto where = [&](Result<void> r) -> Result<void> {
        if (r || r.error().rfind(description.DisplayName(), 0) == 0) return r;
        return MakeError(description.DisplayName() + ": " + r.error());
    };
    if (auto r = where(gm.uiMaster->BindWidgets(**canvas)); !r) return r;
    if (auto r = where(gm.mainMenu->BindWidgets(**canvas)); !r) return r;
    if (auto r = where(gm.settingsMenu->BindWidgets(**canvas, description)); !r) return r;
    if (auto r = where(gm.playingMenu->BindWidgets(**canvas)); !r) return r;
    if (auto r = where(gm.scoreMenu->BindWidgets(**canvas)); !r) return r;
    if (auto r = where(gm.questMaster->BindWidgets(**canvas)); !r) return r;
    if (auto r = where(AttachShadeControls(gm.uiMaster->node())); !r) return r;
    // The theme's hue panel lies over every screen; the settings card takes its darkest shade.
    if (Image* hue = (*canvas)->Get<Image>("huePanel"))
        gm.colorMaster->huePanel = hue;
    else
        return where(MakeError("the theme needs a widget \"huePanel\" with an Image"));
    gm.colorMaster->settingsMenuImage = gm.settingsMenu->settingsMenuImage;
    // Optional: an interface without it still plays, the log still tells.
    Text* noticeText = (*canvas)->Get<Text>("saveNoticeText");
    if (Node* notice = noticeText ? noticeText->node().parent() : nullptr)
        notice->AddComponent<SaveNotice>().Setup(*gm.dataMaster, *noticeText);
    return {};
}

std::string DefaultInterfaceFile() {
    return SceneFilePath("ui.toml");
}

SceneData* DefaultInterfaceData() {
    static std::unique_ptr<SceneData> data = [] {
        auto loaded = SceneData::LoadFile(DefaultInterfaceFile());
        if (!loaded) {
            Log::Error(loaded.error());
            return std::unique_ptr<SceneData>();
        }
        return std::make_unique<SceneData>(std::move(*loaded));
    }();
    return data.get();
}

Result<void> ValidateInterfaceFile(SceneData& description) {
    Result<void> built;
    GameSceneOptions options;
    options.interfaceData = &description;
    options.interfaceResult = &built;
    auto checked = CheckOnScratchScene(options, [&](Scene& scene, GameMaster&) -> Result<void> {
        if (!built) return built;
        UiActions none; // the boot scene's canvas binds nothing
        if (auto splash = BuildCanvas(description, "Splash", scene.CreateNode("Splash"), none);
            !splash)
            return MakeError(splash.error());
        return {};
    });
    if (!checked) return checked;
    return description.CheckAllUsed();
}
