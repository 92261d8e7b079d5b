#pragma once
// --screen-pictures DIR: one PNG of every screen the interface describes, on the run's screen shape
// and cave (--screen, --pixel-ratio, --safe-area, --seed), named after the screen.

#include <cstdio>
#include <string>

struct Options;

// Returns the process exit code; problems are printed to `err`.
int RunScreenPictures(const Options& options, const std::string& sceneFile,
                      const std::string& interfaceFile, std::FILE* err);
