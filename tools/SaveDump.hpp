#pragma once
// Save dump for people: prints a save file's record as JSON, or why it cannot be read.

#include <ostream>
#include <string>

// Returns 0 after printing the record to out, 1 after printing the reason to err.
int RunSaveDump(const std::string& path, std::ostream& out, std::ostream& err);
