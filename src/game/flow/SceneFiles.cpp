/*
 * Reads the scene file and then the interface file, stopping at the first failure; the result
 * holds both files or just an error, never one file alone.
 */
#include "game/flow/SceneFiles.hpp"

#include "game/flow/GameInterface.hpp"
#include "game/flow/SceneTables.hpp"

SceneFiles LoadSceneFiles(const std::string& sceneFile, const std::string& interfaceFile,
                          SceneFileCheck check) {
    SceneFiles files;
    auto failed = [&files](std::string error) {
        files.error = std::move(error);
        // The captured object would be copied if returned plainly, so it is moved out; callers
        // return at once.
        return std::move(files);
    };
    auto scene = SceneData::LoadFile(sceneFile);
    if (!scene) return failed(scene.error());
    if (check == SceneFileCheck::Full)
        if (auto r = ValidateSceneFile(*scene); !r) return failed(r.error());
    auto interface = SceneData::LoadFile(interfaceFile);
    if (!interface) return failed(interface.error());
    if (check == SceneFileCheck::Full)
        if (auto r = ValidateInterfaceFile(*interface); !r) return failed(r.error());
    files.scene = std::move(*scene);
    files.interface = std::move(*interface);
    return files;
}
