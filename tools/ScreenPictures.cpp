/*
 * Turns each screen the interface lists into a PNG. The scene files are loaded and the output
 * directory made first, and a failure in either ends the run with 2. One game is built just to
 * read the list of poses; then each pose gets its own game, is brought up, drawn in software and
 * written out. A pose that fails is reported and counted, and the rest still run.
 */
#include "tools/ScreenPictures.hpp"

#include "engine/Log.hpp"
#include "engine/render/PngWriter.hpp"
#include "engine/render/SceneRenderer.hpp"
#include "engine/render/SoftwareRasterizer.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/ScreenPose.hpp"
#include "game/flow/GameView.hpp"
#include "game/flow/SceneFiles.hpp"
#include "platform/CommandLine.hpp"
#include "tools/ScreenStage.hpp"

#include <filesystem>

int RunScreenPictures(const Options& options, const std::string& sceneFile,
                      const std::string& interfaceFile, std::FILE* err) {
    SceneFiles files = LoadSceneFiles(sceneFile, interfaceFile);
    if (!files.error.empty()) {
        std::fprintf(err, "bitcave: %s\n", files.error.c_str());
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(options.picturesDir, ec);
    if (ec) {
        std::fprintf(err, "bitcave: --screen-pictures: cannot create %s: %s\n",
                     options.picturesDir.c_str(), ec.message().c_str());
        return 2;
    }
    Log::SetEnabled(false); // the rounds' information lines are not what this is for
    ScreenStageOptions stage;
    // The stage only borrows this data, so `files` must outlive every ScreenStage built below.
    stage.scene = &*files.scene;
    stage.interface = &*files.interface;
    const float k = options.pixelRatio;
    // The shape is kept in CSS pixels, so the screen is divided by the ratio: 1080x1920 at 3
    // becomes 360x640, which Pixels() multiplies back.
    stage.shape = {"",
                   {int(float(options.screen.x) / k), int(float(options.screen.y) / k)},
                   k,
                   options.safeArea};
    if (options.caveSeedGiven) stage.caveSeed = options.caveSeed;
    // The list of screens, from a game built once.
    std::vector<ScreenPose> poses = ScreenStage(stage).canvas().screens;
    if (poses.empty())
        std::fprintf(err, "bitcave: --screen-pictures: %s lists no screens\n",
                     interfaceFile.c_str());
    int failed = 0;
    for (const ScreenPose& pose : poses) {
        // A fresh game per pose, because BringUp changes widgets and may stop time, and ToStage
        // expects to start from the main menu.
        ScreenStage game(stage);
        if (auto r = game.BringUp(pose); !r) {
            std::fprintf(err, "bitcave: %s\n", r.error().c_str());
            ++failed;
            continue;
        }
        const Vec2i px = options.screen;
        SoftwareRasterizer device(px.x, px.y);
        SceneRenderer renderer;
        renderer.layers.Set(GameDrawingLayers());
        game.Render(device, renderer);
        const std::string path =
            (std::filesystem::path(options.picturesDir) / (pose.name + ".png")).string();
        if (auto r = WriteFramePng(device, path); !r) {
            std::fprintf(err, "bitcave: %s\n", r.error().c_str());
            ++failed;
            continue;
        }
        std::printf("%s\n", path.c_str());
    }
    return failed ? 1 : 0;
}
