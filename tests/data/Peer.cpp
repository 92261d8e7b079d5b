/*
 * Runs the C# compiler and the compiled peer through one shell runner, which folds exit status,
 * stdout and stderr into a PeerRun. Writing and reading first ask for the executable and hand a
 * build failure back unchanged, so a test can show why the peer is absent. The executable stays on
 * disk for later test processes until its source is newer.
 */
#include "Peer.hpp"
#include "TestPaths.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// s must hold no single quote, which would end the quoting early; spaces and $ reach the program
// unchanged.
std::string Quote(const std::string& s) {
    return "'" + s + "'";
} // our own paths only

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs a shell command; stdout goes to output, stderr is kept for the message.
PeerRun Run(const std::string& command) {
    // The process id keeps test processes that run at the same time from overwriting each other's
    // error text.
    const std::string errPath =
        (fs::temp_directory_path() / ("bitcave-peer-" + std::to_string(::getpid()) + ".err"))
            .string();
    PeerRun run;
    FILE* pipe = ::popen((command + " 2>" + Quote(errPath)).c_str(), "r");
    if (!pipe) return {false, "cannot run: " + command};
    char buffer[4096];
    size_t n;
    // Read to the end before pclose, which waits for the child: a child blocked on a full pipe
    // would never exit.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.output.append(buffer, n);
    const int status = ::pclose(pipe);
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!run.ok) run.output = command + " failed: " + run.output + ReadText(errPath);
    std::error_code ec;
    fs::remove(errPath, ec);
    // A successful run loses its trailing newlines, so a line of JSON can be compared without
    // them; failure text is left whole.
    while (run.ok && !run.output.empty() && run.output.back() == '\n')
        run.output.pop_back();
    return run;
}

bool OnPath(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}
} // namespace

PeerRun BuildPeer() {
    // Built once per process, on the first call; a failure is kept too and not retried.
    static const PeerRun built = [] {
        if (!OnPath("mcs") || !OnPath("mono"))
            return PeerRun{false, "the C# peer needs mcs and mono (Debian packages mono-mcs and "
                                  "mono-runtime; scripts/deps.sh installs them)"};
        const fs::path source = fs::path(SourceDir()) / "tests/data/peer/Peer.cs";
        const fs::path dir = fs::path(BitcaveBinary()).parent_path() / "peer";
        const fs::path exe = dir / "Peer.exe";
        std::error_code ec;
        // The existence test comes first because a missing file has no time to compare. Equal
        // times count as up to date.
        if (fs::exists(exe, ec) && fs::last_write_time(exe, ec) >= fs::last_write_time(source, ec))
            return PeerRun{true, exe.string()};
        fs::create_directories(dir, ec);
        // Tests run in parallel: build in a private folder, then rename into place. The file
        // name is the library name the peer writes, so it stays "Peer".
        const fs::path privateDir = dir / ("build-" + std::to_string(::getpid()));
        fs::create_directories(privateDir, ec);
        const fs::path temp = privateDir / "Peer.exe";
        PeerRun compiled =
            Run("mcs -nologo -out:" + Quote(temp.string()) + " " + Quote(source.string()));
        // The rename sets ec afresh, so the check below reports the rename and not the folder
        // creation above.
        if (compiled.ok) fs::rename(temp, exe, ec);
        fs::remove_all(privateDir);
        if (!compiled.ok) return compiled;
        if (ec) return PeerRun{false, "cannot place " + exe.string() + ": " + ec.message()};
        return PeerRun{true, exe.string()};
    }();
    return built;
}

// caseName reaches the shell unquoted, so it must be a plain word such as hard.
PeerRun PeerWrite(const std::string& caseName, const std::string& file) {
    const PeerRun peer = BuildPeer();
    if (!peer.ok) return peer;
    return Run("mono " + Quote(peer.output) + " write " + caseName + " " + Quote(file));
}

PeerRun PeerRead(const std::string& file) {
    const PeerRun peer = BuildPeer();
    if (!peer.ok) return peer;
    return Run("mono " + Quote(peer.output) + " read " + Quote(file));
}
