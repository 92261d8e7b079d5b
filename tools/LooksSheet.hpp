#pragma once
// --looks-sheet FILE: draws every look and pickup, at rest and in motion, and the interface
// pictures into one PNG contact sheet, with each look also shown at play size in a cave.

#include <string>

// Reads the game's scene file for the looks. Returns the process exit code; problems are
// printed to stderr.
int RunLooksSheet(const std::string& path);
