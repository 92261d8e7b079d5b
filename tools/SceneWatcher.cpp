#include "tools/SceneWatcher.hpp"

#include "engine/Component.hpp"
#include "engine/Engine.hpp"
#include "engine/FileRead.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Time.hpp"
#include "engine/scenedata/SceneData.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/flow/Controllers.hpp"
#include "game/flow/GameInterface.hpp"
#include "game/flow/SceneTables.hpp"
#include "game/menus/UIMaster.hpp"
#include "game/round/Round.hpp"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {
constexpr size_t kMostChangeLines = 40; // then one line counts the rest

// Without blocking, only a regular file, at most a scene file's cap (FileRead).
FileContents Read(const std::string& path) {
    return ReadWholeFile(path, kMaxSceneFileSize, "a scene file");
}

std::string FileName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The watcher talks to whoever edits the files: its lines are logged (and traced) and, while
// the developer log is switched off (the boot splash does), printed as well.
void Say(LogLevel level, const std::string& text) {
    Log::Write(level, text); // warnings and errors reach stderr whatever the switch says
    if (!Log::Enabled() && level == LogLevel::Info)
        std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), text.c_str());
}

// Looks at the files on the scene's frames; real time, so a paused game still notices.
class SceneWatchProbe : public Component {
  public:
    SceneWatcher* watcher = nullptr;
    void Update() override {
        double now = time().realTime;
        if (now < next_) return;
        // A change read once is read again soon, to see whether its writer is done.
        next_ = now + (watcher->settling() ? watcher->pollSeconds / 5 : watcher->pollSeconds);
        watcher->Poll();
    }

  private:
    double next_ = 0;
};
} // namespace

SceneWatcher::SceneWatcher(std::string sceneFile, std::string interfaceFile, SceneData** sceneData,
                           SceneData** interfaceData)
    : sceneData_(sceneData), interfaceData_(interfaceData) {
    scene_.path = std::move(sceneFile);
    interface_.path = std::move(interfaceFile);
    // The game started from these texts (main checked them); what differs later is a change.
    scene_.running = Read(scene_.path).bytes;
    interface_.running = Read(interface_.path).bytes;
    scene_.seen = validScene_ = scene_.running;
    interface_.seen = validInterface_ = interface_.running;
    Say(LogLevel::Info, "scene watch: watching " + scene_.path + " and " + interface_.path +
              "; changes apply at the next round");
}

SceneWatcher::~SceneWatcher() = default;

void SceneWatcher::Attach(Scene& scene, GameControllers& controllers) {
    controllers_ = &controllers;
    if (built_) { // a rebuild: it took the last valid files whole
        bool changed = scene_.running != validScene_ || interface_.running != validInterface_;
        scene_.running = validScene_;
        interface_.running = validInterface_;
        pendingTables_.clear();
        if (changed) {
            Say(LogLevel::Info, "scene watch: the scene was built again from the changed files");
            if (applied) applied();
        }
    }
    built_ = true;
    Node& node = scene.CreateNode("SceneWatcher");
    node.AddComponent<SceneWatchProbe>().watcher = this;
    // In the tools' phase, so the values are in place before the map master makes the round's
    // cave.
    GameControllers* master = &controllers;
    Round::Of(scene).On(RoundEvent::Reset, RoundPhase::Tools, "SceneWatcher.ApplyPending",
                        [this, master] { ApplyPending(*master); });
    // The error line, on top of every screen.
    errorText_ = nullptr;
    if (Canvas* canvas = controllers.uiMaster->node().GetComponentInChildren<Canvas>(true)) {
        // A dark band across the top with the message in it, above every screen.
        Node& band = canvas->node().CreateChild("SceneWatchError");
        auto& bandRect = band.AddComponent<RectTransform>();
        bandRect.SetAnchors({0, 1}, {1, 1});
        bandRect.offsetMin = {0, -190};
        bandRect.offsetMax = {0, 0};
        band.AddComponent<Image>().color = Color(0.08f, 0.02f, 0.03f, 0.92f);
        Node& line = band.CreateChild("Message");
        auto& rect = line.AddComponent<RectTransform>();
        rect.offsetMin = {28, 18};
        rect.offsetMax = {-28, -18};
        auto& text = line.AddComponent<Text>();
        text.fontSize = 38;
        text.bold = true;
        text.color = Color(1.0f, 0.55f, 0.48f);
        text.wrap = true;
        text.shrinkToFit = true;
        errorText_ = &text;
    }
    ShowError();
}

void SceneWatcher::ShowError() {
    if (!errorText_) return;
    errorText_->SetText(error_);
    errorText_->node().parent()->SetActive(!error_.empty());
}

void SceneWatcher::Poll() {
    FileContents sceneRead = Read(scene_.path), interfaceRead = Read(interface_.path);
    if (!sceneRead.ok() || !interfaceRead.ok()) {
        // Gone, unreadable, not a file or too large: said once; the running values stay.
        const std::string& why = !sceneRead.ok() ? sceneRead.message : interfaceRead.message;
        settling_.clear();
        if (why == readProblem_) return;
        readProblem_ = why;
        Say(LogLevel::Error, "scene watch: " + why + " (the running values stay)");
        error_ = why;
        ShowError();
        return;
    }
    if (!readProblem_.empty()) {
        Say(LogLevel::Info, "scene watch: the files can be read again");
        if (error_ == readProblem_) error_.clear();
        readProblem_.clear();
        ShowError();
    }
    std::string sceneText = std::move(sceneRead.bytes);
    std::string interfaceText = std::move(interfaceRead.bytes);
    if (sceneText == scene_.seen && interfaceText == interface_.seen) {
        settling_.clear();
        return;
    }
    // A file caught while its editor writes it would be taken half-written (an empty file is a
    // valid one with every key removed): a change counts once it reads the same twice in a row.
    std::string both = sceneText;
    both += '\0';
    both += interfaceText;
    if (both != settling_) {
        settling_ = std::move(both);
        return;
    }
    settling_.clear();
    scene_.seen = sceneText;
    interface_.seen = interfaceText;

    // Both files checked in full, as at start; the first error wins.
    std::string why;
    auto sceneData = SceneData::LoadText(sceneText, scene_.path);
    if (!sceneData) why = sceneData.error();
    else if (auto r = ValidateSceneFile(*sceneData); !r)
        why = r.error();
    std::optional<SceneData> interfaceData;
    if (why.empty()) {
        auto ui = SceneData::LoadText(interfaceText, interface_.path);
        if (!ui) why = ui.error();
        else if (auto r = ValidateInterfaceFile(*ui); !r) why = r.error();
        else interfaceData = std::move(*ui);
    }
    if (!why.empty()) {
        // One line: the first of the message's.
        why = why.substr(0, why.find('\n'));
        if (why != error_) Say(LogLevel::Error, "scene watch: " + why + " (the running values stay)");
        error_ = why;
        pendingTables_.clear();
        ShowError();
        return;
    }
    if (!error_.empty()) Say(LogLevel::Info, "scene watch: the error is fixed");
    validScene_ = sceneText;
    validInterface_ = interfaceText;
    error_.clear();
    ShowError();

    auto changes = DiffSceneTexts(scene_.running, sceneText, scene_.path);
    if (!changes) return; // parsed above, so this does not happen
    std::vector<std::string> live, held;
    auto has = [](const std::vector<std::string>& v, const std::string& t) {
        return std::find(v.begin(), v.end(), t) != v.end();
    };
    for (const SceneChange& c : *changes)
        if (c.needsRebuild && !has(held, TableOf(c))) held.push_back(TableOf(c));
    size_t said = 0;
    for (const SceneChange& c : *changes) {
        std::string table = TableOf(c);
        if (!has(held, table) && !has(live, table)) live.push_back(table);
        if (++said > kMostChangeLines) continue;
        if (c.needsRebuild)
            Say(LogLevel::Warning, "scene watch: " + Describe(c) + ": needs the scene rebuilt (" + c.why +
                         "); restart, or Left Shift in pcTestMode");
        else if (has(held, table))
            Say(LogLevel::Warning, "scene watch: " + Describe(c) + ": waits with [" + table + "] for a rebuild");
        else
            Say(LogLevel::Info, "scene watch: " + Describe(c) + ": applies at the next round");
    }
    if (said > kMostChangeLines)
        Say(LogLevel::Warning,
            "scene watch: ... and " + std::to_string(said - kMostChangeLines) + " more changes");
    if (interfaceText != interface_.running)
        Say(LogLevel::Warning, "scene watch: " + FileName(interface_.path) +
                     " changed: the interface is built with the scene; restart, or Left Shift in pcTestMode");
    if (changes->empty() && interfaceText == interface_.running) Say(LogLevel::Info, "scene watch: no values changed");
    pendingTables_ = live;
    pendingText_ = sceneText;

    // A rebuild of the scene takes the whole new files.
    kept_.push_back(std::make_unique<SceneData>(std::move(*sceneData)));
    if (sceneData_) *sceneData_ = kept_.back().get();
    if (interfaceData) {
        kept_.push_back(std::make_unique<SceneData>(std::move(*interfaceData)));
        if (interfaceData_) *interfaceData_ = kept_.back().get();
    }
}

void SceneWatcher::ApplyPending(GameControllers& controllers) {
    if (pendingTables_.empty()) return;
    // Only the tables that changed, so nothing else is set back to its file value.
    std::string part = TablesText(pendingText_, pendingTables_);
    auto data = SceneData::LoadText(part, scene_.path);
    Result<void> r =
        data ? ApplySceneTables(*data, controllers) : Result<void>(Error{data.error()});
    if (!r) {
        Say(LogLevel::Error, "scene watch: not applied: " + r.error());
    } else {
        std::string names;
        for (auto& t : pendingTables_) names += (names.empty() ? "[" : ", [") + t + "]";
        Say(LogLevel::Info, "scene watch: applied " + names + " at Reset");
        scene_.running = ReplaceTables(scene_.running, pendingText_, pendingTables_);
        if (applied) applied();
    }
    pendingTables_.clear();
}
