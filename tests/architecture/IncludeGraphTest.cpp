// The layering of the source tree, read from its include lines and checked against the tables of
// ARCHITECTURE.md: every include between two folders is an edge a table lists, every edge a
// table lists is still in the tree, and a folder includes only folders on lower rows (so there is
// no cycle). The round cycle's headers (its GameMaster, its pen on the round) are included only
// where they may be.

#include "TestPaths.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
const fs::path kRoot = SourceDir();

struct Include {
    std::string file;   // the including file, relative to the tree's root
    std::string target; // what it includes, as written
};

// Every quoted include of the C++ files under the given folders (or the one file).
std::vector<Include> IncludesUnder(const std::vector<std::string>& folders) {
    std::vector<Include> out;
    auto read = [&](const fs::path& path) {
        const std::string ext = path.extension().string();
        if (ext != ".cpp" && ext != ".hpp") return;
        std::ifstream in(path);
        const std::string name = fs::relative(path, kRoot).generic_string();
        for (std::string line; std::getline(in, line);) {
            const size_t at = line.find("#include \"");
            if (at == std::string::npos || line.find_first_not_of(" \t") != at) continue;
            const size_t start = at + 10, end = line.find('"', start);
            if (end != std::string::npos) out.push_back({name, line.substr(start, end - start)});
        }
    };
    for (const std::string& folder : folders) {
        if (fs::is_regular_file(kRoot / folder)) read(kRoot / folder);
        if (!fs::is_directory(kRoot / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(kRoot / folder))
            if (entry.is_regular_file()) read(entry.path());
    }
    return out;
}

// A file's folder at one level of the tree, named as the tables name them; empty when the file
// is not of that level. Paths come as files ("src/game/cave/Map.cpp") or as includes
// ("game/cave/Map.hpp").
using Level = std::string (*)(const std::string& path);

std::string Unrooted(const std::string& path) {
    return path.rfind("src/", 0) == 0 ? path.substr(4) : path;
}

// Where the file sits below prefix ("game/" gives "cave"); "" for a file right in prefix.
std::string FolderBelow(const std::string& path, const std::string& prefix) {
    const std::string p = Unrooted(path);
    if (p.rfind(prefix, 0) != 0) return "-";
    const size_t end = p.find('/', prefix.size());
    return end == std::string::npos ? "" : p.substr(prefix.size(), end - prefix.size());
}

std::string LayerOf(const std::string& path) {
    if (path == "src/main.cpp") return "main";
    for (const std::string layer : {"tools", "game", "platform", "engine"})
        if (Unrooted(path).rfind(layer + "/", 0) == 0) return layer;
    return {};
}

std::string GameFolderOf(const std::string& path) {
    const std::string folder = FolderBelow(path, "game/");
    return folder == "-" ? std::string() : folder;
}

std::string EngineFolderOf(const std::string& path) {
    const std::string folder = FolderBelow(path, "engine/");
    if (folder == "-") return {};
    return folder.empty() ? "engine" : folder;
}

using Graph = std::map<std::string, std::map<std::string, std::string>>; // from -> to -> a file

Graph EdgesAt(Level level, const std::vector<Include>& includes) {
    Graph graph;
    for (const Include& inc : includes) {
        const std::string from = level(inc.file), to = level(inc.target);
        if (from.empty()) continue;
        graph[from]; // a folder that includes nothing of its level still needs its row
        if (!to.empty() && from != to) graph[from].emplace(to, inc.file);
    }
    return graph;
}

// One table of ARCHITECTURE.md: its rows top to bottom, each with its folders and the folders
// they include.
struct Table {
    std::vector<std::pair<std::vector<std::string>, std::set<std::string>>> rows;
};

std::vector<std::string> Words(std::string text, char separator) {
    for (char& c : text)
        if (c == separator) c = ' ';
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// The table whose header row is "| <name> | includes |".
Table ReadTable(const std::string& name) {
    std::ifstream in(kRoot / "ARCHITECTURE.md");
    Table table;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (!inside) {
            inside = line == "| " + name + " | includes |";
            continue;
        }
        if (line.rfind("|---", 0) == 0) continue;
        if (line.rfind("|", 0) != 0) break;
        const size_t bar = line.find('|', 1);
        std::string folders = line.substr(1, bar - 1), edges = line.substr(bar + 1);
        edges = edges.substr(0, edges.rfind('|'));
        std::set<std::string> to;
        if (edges.find('(') == std::string::npos) // "(engine only)": nothing at this level
            for (const std::string& w : Words(edges, ' '))
                to.insert(w);
        table.rows.push_back({Words(folders, ','), to});
    }
    return table;
}

// What is wrong between the tree's edges and the table, one line each; empty when they agree.
std::string Compare(const Graph& tree, const Table& table) {
    std::ostringstream out;
    std::map<std::string, size_t> rowOf;
    for (size_t r = 0; r < table.rows.size(); ++r)
        for (const std::string& f : table.rows[r].first)
            rowOf[f] = r;
    for (const auto& [from, edges] : tree) {
        auto row = rowOf.find(from);
        if (row == rowOf.end()) {
            out << from << " has no row\n";
            continue;
        }
        const std::set<std::string>& listed = table.rows[row->second].second;
        for (const auto& [to, file] : edges)
            if (!listed.count(to))
                out << from << " -> " << to << " (" << file << ") is not in the table\n";
        for (const std::string& to : listed) {
            if (!edges.count(to))
                out << from << " -> " << to << ": the table lists it, no file has it\n";
            auto below = rowOf.find(to);
            if (below == rowOf.end() || below->second <= row->second)
                out << from << " -> " << to << ": not a folder on a lower row\n";
        }
    }
    for (const auto& [folder, row] : rowOf)
        if (!tree.count(folder)) out << folder << " has a row but no file\n";
    return out.str();
}

struct LevelCase {
    const char* name;
    const char* table; // the header's first cell
    Level level;
    std::vector<std::string> folders; // what to read
};

void PrintTo(const LevelCase& c, std::ostream* os) {
    *os << c.name;
}

class TheTableOfEachLevel : public ::testing::TestWithParam<LevelCase> {};

TEST_P(TheTableOfEachLevel, ListsEveryIncludeBetweenFoldersAndNoOther) {
    const LevelCase& c = GetParam();
    const Table table = ReadTable(c.table);
    ASSERT_FALSE(table.rows.empty())
        << "no table \"| " << c.table << " | includes |\" in " << kRoot / "ARCHITECTURE.md";
    const Graph tree = EdgesAt(c.level, IncludesUnder(c.folders));
    ASSERT_FALSE(tree.empty()) << "no sources found under " << kRoot;
    EXPECT_EQ(Compare(tree, table), "");
}

INSTANTIATE_TEST_SUITE_P(
    Levels, TheTableOfEachLevel,
    ::testing::Values(LevelCase{"Layers", "layer", &LayerOf, {"src", "tools"}},
                      LevelCase{"GameFolders", "folder", &GameFolderOf, {"src/game"}},
                      LevelCase{"EngineFolders", "engine folder", &EngineFolderOf, {"src/engine"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IncludeGraph, ACheckedTableFindsAnEdgeItLacksAndARowThatNoLongerHolds) {
    const Graph tree = {{"a", {{"b", "a/A.cpp"}}}, {"b", {}}, {"c", {}}};
    Table table;
    table.rows = {{{"a"}, {"c"}}, {{"b", "c"}, {}}};
    const std::string wrong = Compare(tree, table);
    EXPECT_NE(wrong.find("a -> b (a/A.cpp) is not in the table"), std::string::npos) << wrong;
    EXPECT_NE(wrong.find("a -> c: the table lists it, no file has it"), std::string::npos) << wrong;
    table.rows = {{{"b"}, {}}, {{"a"}, {"b"}}, {{"c"}, {}}};
    EXPECT_NE(Compare(tree, table).find("a -> b: not a folder on a lower row"), std::string::npos);
    table.rows = {{{"a"}, {"b"}}, {{"b", "c", "d"}, {}}};
    EXPECT_EQ(Compare(tree, table), "d has a row but no file\n");
}

// Headers that only some files may include, each with the places allowed to.
struct Guarded {
    std::string header;
    std::vector<std::string> allowed;
};

TEST(IncludeGraph, GuardedHeadersAreIncludedOnlyWhereTheyMayBe) {
    const std::vector<Guarded> guarded = {
        // The round cycle itself, the programs, and the tests, benchmarks and fuzzers that drive
        // it.
        {"game/flow/GameMaster.hpp",
         {"src/game/flow/", "src/main.cpp", "tools/", "tests/", "bench/", "fuzz/"}},
        // Raising the round's events and writing its status: the round cycle, and the tests that
        // stand in for it.
        {"game/round/RoundCycle.hpp",
         {"src/game/round/", "src/game/flow/GameMaster.cpp", "tests/"}},
    };
    const std::vector<Include> includes = IncludesUnder({"src", "tools", "tests", "bench", "fuzz"});
    for (const Guarded& g : guarded) {
        std::vector<std::string> offenders;
        for (const Include& inc : includes) {
            if (inc.target != g.header) continue;
            bool ok = false;
            for (const std::string& prefix : g.allowed)
                ok = ok || inc.file.rfind(prefix, 0) == 0;
            if (!ok) offenders.push_back(inc.file);
        }
        EXPECT_TRUE(offenders.empty()) << g.header << ": " << ::testing::PrintToString(offenders);
    }
}
} // namespace
