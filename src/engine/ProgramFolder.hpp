#pragma once
// The folder the running program's file is in, where the files that ship with it are looked for.

#include <string>

// "" when the system cannot tell; "/" in the browser, whose files are packaged at the root.
std::string ProgramFolder();
