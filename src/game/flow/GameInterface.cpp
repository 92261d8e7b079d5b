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
#include "game/data/SaveNotice.hpp"
#include "game/flow/Controllers.hpp"
#include "game/flow/GameScene.hpp"
#include "game/flow/SceneTables.hpp"
#include "game/menus/SettingsMenu.hpp"
#include "game/menus/UIMaster.hpp"
#include "game/theme/ColorMaster.hpp"
#include "game/theme/ShadeControl.hpp"

#include <cctype>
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

// "file:line: what": the line of the widget a message names ("widget X: role ..."), else of
// the game's canvas table, which is where a missing widget belongs.
std::string InterfaceErrorWithLine(const SceneData& description, std::string message) {
    const std::string& file = description.DisplayName();
    if (message.rfind(file + ":", 0) == 0) {
        const std::string rest = message.substr(file.size() + 1);
        if (!rest.empty() && std::isdigit(static_cast<unsigned char>(rest[0]))) return message;
        message = rest.rfind(" ", 0) == 0 ? rest.substr(1) : rest;
    }
    std::string path = "Game";
    if (message.rfind("widget ", 0) == 0) {
        const size_t end = message.find(':');
        const std::string name = message.substr(7, end == std::string::npos ? 0 : end - 7);
        path = "Game.widgets." + name;
        if (message.find(": role ") != std::string::npos) path += ".role";
    }
    const uint32_t line = description.LineOf(path);
    return file + ":" + (line ? std::to_string(line) + ":" : std::string()) + " " + message;
}

Result<void> BuildGameInterface(SceneData& description, GameControllers& c) {
    UiActions actions; // the operations each controller offers the interface
    RegisterControllerActions(actions, c);
    auto canvas = BuildCanvas(description, "Game", c.uiMaster->node(), actions);
    if (!canvas) return MakeError(canvas.error());
    // Messages name the file and a line, as the scene data's own do.
    auto where = [&](Result<void> r) -> Result<void> {
        return r ? r : MakeError(InterfaceErrorWithLine(description, r.error()));
    };
    if (auto r = where(BindControllerWidgets(c, **canvas, description)); !r) return r;
    if (auto r = where(AttachShadeControls(c.uiMaster->node())); !r) return r;
    // The theme's hue panel lies over every screen; the settings card takes its darkest shade.
    if (Image* hue = (*canvas)->Get<Image>("huePanel"))
        c.colorMaster->huePanel = hue;
    else
        return where(MakeError("the theme needs a widget \"huePanel\" with an Image"));
    c.colorMaster->settingsMenuImage = c.settingsMenu->settingsMenuImage;
    // Optional: an interface without it still plays, the log still tells.
    Text* noticeText = (*canvas)->Get<Text>("saveNoticeText");
    if (Node* notice = noticeText ? noticeText->node().parent() : nullptr)
        notice->AddComponent<SaveNotice>().Setup(*c.dataMaster, *noticeText);
    return {};
}

std::string DefaultInterfaceFile() {
    return SceneFilePath("ui.toml");
}

Result<void> ValidateInterfaceFile(SceneData& description) {
    Result<void> built;
    GameSceneOptions options;
    options.interfaceData = &description;
    options.interfaceResult = &built;
    auto checked =
        CheckOnScratchScene(options, [&](Scene& scene, GameControllers&) -> Result<void> {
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
