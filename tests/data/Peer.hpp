#pragma once
// Runs the C# save-file peer (compiled with mcs on first use) for the interop tests.

#include <string>

struct PeerRun {
    bool ok = false;
    std::string output; // stdout on success, the reason otherwise
};

// On success output is the path of the compiled peer; otherwise why it cannot be built.
PeerRun BuildPeer();
PeerRun PeerWrite(const std::string& caseName, const std::string& file);
PeerRun PeerRead(const std::string& file); // output: one line of JSON
