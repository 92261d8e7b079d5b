// The layering of the source tree, read from its include lines: the game folders form a graph
// without cycles, the engine and the platform never reach into the game, and the round cycle's
// header is included only by what runs the round.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
const fs::path kRoot = BITCAVE_SOURCE_DIR;

struct Include {
    std::string file;   // the including file, relative to the tree's root
    std::string target; // what it includes, as written
};

// Every quoted include of the C++ files under the given folders.
std::vector<Include> IncludesUnder(const std::vector<std::string>& folders) {
    std::vector<Include> out;
    for (const std::string& folder : folders) {
        if (!fs::exists(kRoot / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(kRoot / folder)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".hpp")) continue;
            std::ifstream in(entry.path());
            const std::string name = fs::relative(entry.path(), kRoot).generic_string();
            for (std::string line; std::getline(in, line);) {
                const size_t at = line.find("#include \"");
                if (at == std::string::npos || line.find_first_not_of(" \t") != at) continue;
                const size_t start = at + 10, end = line.find('"', start);
                if (end != std::string::npos)
                    out.push_back({name, line.substr(start, end - start)});
            }
        }
    }
    return out;
}

// "game/creatures/Player.hpp" -> "creatures"; empty when not a game folder's file.
std::string GameFolderOf(const std::string& path) {
    const std::string prefix = path.rfind("src/", 0) == 0 ? "src/game/" : "game/";
    if (path.rfind(prefix, 0) != 0) return {};
    const size_t end = path.find('/', prefix.size());
    return end == std::string::npos ? std::string()
                                    : path.substr(prefix.size(), end - prefix.size());
}

using Graph = std::map<std::string, std::map<std::string, std::string>>; // from -> to -> a file

// A cycle as "a -> b (file) -> ... -> a", or empty.
std::string FindCycle(const Graph& graph) {
    std::map<std::string, int> state; // 1 on the path, 2 done
    std::vector<std::string> path;
    std::string found;
    std::function<bool(const std::string&)> visit = [&](const std::string& node) {
        state[node] = 1;
        path.push_back(node);
        auto it = graph.find(node);
        if (it != graph.end())
            for (const auto& [to, file] : it->second) {
                if (state[to] == 1) {
                    size_t i = 0;
                    while (path[i] != to)
                        ++i;
                    for (; i < path.size(); ++i) {
                        const std::string& next = i + 1 < path.size() ? path[i + 1] : to;
                        found +=
                            path[i] + " -> " + next + " (" + graph.at(path[i]).at(next) + ")\n";
                    }
                    return true;
                }
                if (state[to] == 0 && visit(to)) return true;
            }
        path.pop_back();
        state[node] = 2;
        return false;
    };
    for (const auto& [node, edges] : graph)
        if (state[node] == 0 && visit(node)) break;
    return found;
}
} // namespace

TEST(IncludeGraph, TheGameFoldersFormNoCycle) {
    Graph graph;
    for (const Include& inc : IncludesUnder({"src/game"})) {
        const std::string from = GameFolderOf(inc.file), to = GameFolderOf(inc.target);
        if (!from.empty() && !to.empty() && from != to) graph[from].emplace(to, inc.file);
    }
    ASSERT_FALSE(graph.empty()) << "no game sources found under " << kRoot;
    EXPECT_EQ(FindCycle(graph), "");
    // The scene building sits on top: nothing below it includes it.
    for (const auto& [from, edges] : graph)
        EXPECT_FALSE(edges.count("flow"))
            << from << " includes game/flow/ (" << edges.at("flow") << ")";
}

TEST(IncludeGraph, TheEngineAndThePlatformNeverIncludeTheGame) {
    std::vector<std::string> offenders;
    for (const Include& inc : IncludesUnder({"src/engine", "src/platform"}))
        if (inc.target.rfind("game/", 0) == 0) offenders.push_back(inc.file + " -> " + inc.target);
    EXPECT_TRUE(offenders.empty()) << ::testing::PrintToString(offenders);
}

TEST(IncludeGraph, OnlyWhatRunsTheRoundIncludesTheGameMaster) {
    // The round cycle itself, the programs, and the tests, benchmarks and fuzzers that drive it.
    const std::vector<std::string> allowed = {"src/game/flow/", "src/main.cpp", "tools/",
                                              "tests/",         "bench/",       "fuzz/"};
    std::vector<std::string> offenders;
    for (const Include& inc : IncludesUnder({"src", "tools", "tests", "bench", "fuzz"})) {
        if (inc.target != "game/flow/GameMaster.hpp") continue;
        bool ok = false;
        for (const std::string& prefix : allowed)
            ok = ok || inc.file.rfind(prefix, 0) == 0;
        if (!ok) offenders.push_back(inc.file);
    }
    EXPECT_TRUE(offenders.empty()) << ::testing::PrintToString(offenders);
}
