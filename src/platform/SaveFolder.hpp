#pragma once
// Where the player record lives: --data-dir, else the platform's preference folder, else a
// "saves" folder beside the program, else nowhere (kept in memory for this run only).

#include <string>

struct SaveFolderChoice {
    std::string folder; // empty: memory only
    std::string note;   // set when the preference folder could not be had: what was done instead
};

SaveFolderChoice ChooseSaveFolder(const std::string& given);
