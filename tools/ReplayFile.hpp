#pragma once
// ReplayFile: what a replay needs to play a run again exactly: the shared random source's seed,
// the hash of the scene files, the play field's size, the player record the run started from,
// and every frame's input and time step (InputRecording), up to the end of one round.

#include "engine/Result.hpp"

#include <cstdint>
#include <string>
#include <string_view>

struct ReplayFile {
    static constexpr size_t kMaxReplaySize = 64u << 20; // bytes: a day of play fits

    uint64_t seed = 0;
    std::string sceneHash;  // SceneFilesHash of the files the run played
    std::string sceneFile;  // as given then, for the message when the hash differs
    int screenWidth = 540, screenHeight = 960;
    int round = 0;            // the round the file ends with, counted from 1 in its run
    uint64_t roundStart = 0;  // frame whose logic raised that round's Reset
    int64_t score = 0;        // that round's score
    std::string record;       // the save file's bytes when the run began; empty: none
    std::string recordBackup; // its backup's bytes
    std::string settings;     // the first-run hints file's bytes then (what is shown depends on it)
    uint64_t frameCount = 0;
    std::string frames;      // InputRecording text
    uint32_t framesLine = 0; // the file's line the frames begin on (for the messages)

    std::string Text() const;
    // Every header value within its bounds; errors read "name:line: why". The frames are read by
    // ParseRecordedFrames (firstLine: framesLine).
    static Result<ReplayFile> Parse(std::string_view text, const std::string& name);
    static Result<ReplayFile> Load(const std::string& path);
    // With FileWrite's care: a crash never leaves half a replay, and no link is followed.
    Result<void> Save(const std::string& path) const;
};

// 64-bit FNV-1a over the game scene file, then the interface file, as 16 hex digits.
std::string SceneFilesHash(std::string_view sceneText, std::string_view interfaceText);
// The same over the files on disk; an error names the file that cannot be read.
Result<std::string> HashSceneFiles(const std::string& sceneFile, const std::string& interfaceFile);

std::string Base64(std::string_view bytes);
Result<std::string> FromBase64(std::string_view text);
