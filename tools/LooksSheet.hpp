#pragma once
// --looks-sheet FILE: draws every look and pickup, at rest and in motion, and the interface
// pictures into one PNG contact sheet, with each look also shown at play size in a cave.

#include <string>

// Reads the looks from sceneFile (empty: the shipped scene file). Returns the process exit code;
// problems are printed to stderr.
int RunLooksSheet(const std::string& path, const std::string& sceneFile = {});
