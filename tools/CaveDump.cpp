/*
 * Builds a small scene by hand, runs the cave generator once in it and prints the settings, the
 * camera's view, the grids of each stage and the mesh as one JSON object. Values are settled in
 * order: scene tables, then the seed from the options, then Setup with the camera's size, and only
 * then generation. The small writers at the top keep numbers, strings and lists in valid JSON
 * form.
 */
#include "tools/CaveDump.hpp"

#include "engine/Engine.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/scenedata/SceneData.hpp"
#include "game/cave/CameraMaster.hpp"
#include "game/cave/CaveFit.hpp"
#include "game/cave/MapGenerator.hpp"
#include "game/cave/MeshGenerator.hpp"
#include "game/flow/SceneTables.hpp"

#include <charconv>
#include <filesystem>
#include <ostream>

namespace {
void WriteFloat(std::ostream& out, float value) {
    char buffer[32];
    // The shortest digits that read back as the same float, with a point as decimal mark in every
    // locale. The result has no terminating zero, hence the explicit length.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.write(buffer, ec == std::errc() ? end - buffer : 0);
}

void WriteString(std::ostream& out, const std::string& text) {
    out << '"';
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') out << '\\' << char(c);
        else if (c < 0x20) {
            const char* hex = "0123456789abcdef";
            out << "\\u00" << hex[c >> 4] << hex[c & 15];
        } else out << char(c);
    }
    out << '"';
}

// A list of columns: grid[x][y].
void WriteGrid(std::ostream& out, const CaveGrid& grid) {
    out << '[';
    // Commas go before every entry but the first, since JSON allows none at the end; a width of 0
    // prints [].
    for (int x = 0; x < grid.width(); ++x) {
        out << (x ? ",[" : "[");
        for (int y = 0; y < grid.height(); ++y) out << (y ? "," : "") << grid(x, y);
        out << ']';
    }
    out << ']';
}

void WriteInts(std::ostream& out, const std::vector<int>& values) {
    out << '[';
    for (size_t i = 0; i < values.size(); ++i) out << (i ? "," : "") << values[i];
    out << ']';
}
} // namespace

// Splits at the first x of either case: "1080x1920" gives 1080 and 1920, while "1080x", "0x5" and
// "10x20x30" fail. On failure out keeps its old value.
bool ParseScreenSize(const std::string& text, Vec2i& out) {
    size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    auto number = [](const char* first, const char* last, int& value) {
        auto [end, ec] = std::from_chars(first, last, value);
        // from_chars stops at the first character that is no digit, so end == last refuses
        // "1920px"; a number too large for int sets ec.
        return ec == std::errc() && end == last && first != last && value > 0;
    };
    const char* s = text.data();
    Vec2i size;
    if (!number(s, s + x, size.x) || !number(s + x + 1, s + text.size(), size.y)) return false;
    out = size;
    return true;
}

// Every failure returns 2 before the first byte goes to out, so out gets either a whole object or
// nothing.
int RunCaveDump(const CaveDumpOptions& options, std::ostream& out, std::ostream& err) {
    if (options.screen.x <= 0 || options.screen.y <= 0) {
        err << "--cave-dump: the screen size must be positive\n";
        return 2;
    }

    Engine engine;
    engine.RegisterScene("CaveDump", [](Scene&) {});
    Scene& scene = engine.LoadSceneNow(0);
    scene.AddSystem<PhysicsWorld>(scene); // the wall collider joins it, as in the game
    Node& cave = scene.CreateNode("Cave");
    MeshGenerator& meshGenerator = cave.AddComponent<MeshGenerator>();
    MapGenerator& generator = cave.AddComponent<MapGenerator>();
    CameraMaster& camera = scene.CreateNode("Camera").AddComponent<CameraMaster>();

    std::string sceneFile = options.sceneFile;
    std::error_code ec;
    // With ec given, a lookup that fails counts as no file instead of throwing.
    if (sceneFile.empty() && std::filesystem::exists(DefaultSceneFile(), ec))
        sceneFile = DefaultSceneFile();
    if (!sceneFile.empty()) {
        Result<SceneData> data = SceneData::LoadFile(sceneFile);
        if (!data) {
            err << "--cave-dump: " << data.error() << "\n";
            return 2;
        }
        // The cave's tables first, then the game's own check of the whole file, which then
        // also sees a misspelled key in these tables.
        for (auto r : {Apply(*data, "MapGenerator", generator),
                       Apply(*data, "MeshGenerator", meshGenerator),
                       Apply(*data, "CameraMaster", camera), ValidateSceneFile(*data)}) {
            // The list is evaluated in full, left to right, before the loop starts, so the first
            // failure in that order is the one reported.
            if (!r) {
                err << "--cave-dump: " << r.error() << "\n";
                return 2;
            }
        }
    }
    // After the tables, so that this seed replaces the scene's.
    if (options.seed) {
        generator.seed = *options.seed;
        generator.useRandomSeed = false;
    }
    generator.meshGen = &meshGenerator;
    // Needs the camera's table applied already, as it takes its orthographicSize.
    generator.Setup(camera.orthographicSize, options.screen);
    MapGenerator::GenerationTrace trace;
    // The generator holds a bare pointer to this local, which must outlive GenerateMap; the three
    // grids printed below come from it.
    generator.trace = &trace;
    generator.GenerateMap();

    out << "{\"width\":" << generator.width << ",\"height\":" << generator.height
        << ",\"borderSize\":" << generator.borderSize << ",\"smoothness\":" << generator.smoothness
        << ",\"squareSize\":";
    WriteFloat(out, generator.squareSize);
    out << ",\"seed\":";
    WriteString(out, generator.seed);
    // The camera's fitted view and the free band under the top bar, as the game shows them.
    CaveView view = camera.FittedView(generator, options.screen);
    float aspect = float(options.screen.x) / float(options.screen.y);
    Bounds2 visible = view.Visible(aspect);
    CaveInsets insets = camera.Insets(options.screen);
    Vec2 size = visible.Size();
    // Insets are fractions of the visible size: with y from -5 to 5 and a top inset of 0.1, the
    // band ends at 5 - 0.1 * 10 = 4. The side inset is taken off both left and right.
    Bounds2 band = Bounds2::FromMinMax(
        {visible.min.x + insets.side * size.x, visible.min.y + insets.bottom * size.y},
        {visible.max.x - insets.side * size.x, visible.max.y - insets.top * size.y});
    auto writeBounds = [&out](const Bounds2& b) {
        const float values[] = {b.min.x, b.min.y, b.max.x, b.max.y};
        for (int i = 0; i < 4; ++i) {
            out << (i ? ',' : '[');
            WriteFloat(out, values[i]);
        }
        out << ']';
    };
    out << ",\n\"view\":{\"orthographicSize\":";
    WriteFloat(out, view.orthographicSize);
    out << ",\"visible\":";
    writeBounds(visible);
    out << ",\"freeBand\":";
    writeBounds(band);
    out << '}';
    out << ",\n\"fill\":";
    WriteGrid(out, trace.fill);
    out << ",\n\"map\":";
    WriteGrid(out, trace.smoothed);
    out << ",\n\"bordered\":";
    WriteGrid(out, trace.bordered);
    out << ",\n\"vertices\":[";
    // Stored order is kept, so a vertex's place in this list is its index in
    // meshGenerator.vertices.
    for (size_t i = 0; i < meshGenerator.vertices.size(); ++i) {
        out << (i ? ",[" : "[");
        WriteFloat(out, meshGenerator.vertices[i].x);
        out << ',';
        WriteFloat(out, meshGenerator.vertices[i].y);
        out << ']';
    }
    out << "],\n\"triangles\":";
    WriteInts(out, meshGenerator.triangles);
    out << ",\n\"outlines\":[";
    for (size_t i = 0; i < meshGenerator.outlines.size(); ++i) {
        out << (i ? "," : "");
        WriteInts(out, meshGenerator.outlines[i]);
    }
    out << "]}\n";
    return 0;
}
