/*
 * Checks that values from separate tables together leave floor round the creature's start on the
 * start room's list of screens, and names a key to change when they do not. It stops at the first
 * screen that fails, then looks for the cause in turn: the start position, the camera's view size,
 * the side or top filler. Its trials measure changed values over the whole list, not just the
 * failing screen.
 */
#include "game/flow/SceneChecks.hpp"

#include "engine/scenedata/SceneData.hpp"
#include "game/cave/CameraMaster.hpp"
#include "game/cave/MapGenerator.hpp"
#include "game/cave/StartRoom.hpp"
#include "game/creatures/Player.hpp"
#include "game/flow/Controllers.hpp"

#include <charconv>
#include <string>

namespace {
// Gives the shortest digits that read back as the same float, so 0.5 is written as 0.5 without
// trailing zeros.
std::string Text(float value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}

bool RoomEverywhere(const MapGenerator& tuning, float orthographicSize, Vec2 start) {
    for (Vec2i screen : StartRoomScreens())
        if (!MeasureStartRoom(tuning, orthographicSize, screen, start).Enough()) return false;
    return true;
}

std::string Failure(const SceneData& data, const std::string& key, const std::string& rule,
                    const std::string& got) {
    const uint32_t line = data.LineOf(key);
    return data.DisplayName() + ":" + (line ? std::to_string(line) + ":" : std::string()) + " " +
           key + ": " + rule + " (got " + got + ")";
}

// Without floor round the creature's start there may be no wall to crash into, and a round
// that never ends.
Result<void> CheckStartRoom(const SceneData& data, const GameControllers& c) {
    // A scene lacking one of these controllers passes, since there is nothing to measure.
    if (!c.mapGenerator || !c.cameraMaster || !c.player) return {};
    const MapGenerator& tuning = *c.mapGenerator;
    const float view = c.cameraMaster->orthographicSize;
    const Vec2 start = c.player->spawnPos;
    for (Vec2i screen : StartRoomScreens()) {
        const StartRoom room = MeasureStartRoom(tuning, view, screen, start);
        if (room.Enough()) continue;
        const std::string grid =
            std::to_string(room.grid.x) + "x" + std::to_string(room.grid.y) + " cell grid";
        const std::string where =
            "must leave room round the creature's start on a " + std::to_string(screen.x) + "x" +
            std::to_string(screen.y) + " screen, where " +
            (room.offGrid ? "the start lies outside its " + grid
                          : "the wall frame of its " + grid + " leaves " + room.Shortfall());
        // If a start at the origin fits every screen, the grid is large enough and the chosen
        // start is to blame.
        if (RoomEverywhere(tuning, view, {}))
            return MakeError(Failure(data, "Player.spawnPos", where + "; [0, 0] does",
                                     "[" + Text(start.x) + ", " + Text(start.y) + "]"));
        // The frame is to blame when one of no extra cells would do; else the view is small.
        MapGenerator bare;
        bare.sideFiller = bare.topFiller = 0;
        if (!RoomEverywhere(bare, view, start) ||
            (tuning.sideFiller == 0 && tuning.topFiller == 0)) {
            // Grows the view in steps of 0.5 from its present size, so 4 is followed by 4.5 and 5;
            // the limit of 50 ends the search.
            float least = view;
            while (least < 50 && !RoomEverywhere(tuning, least, start))
                least += 0.5f;
            return MakeError(Failure(data, "CameraMaster.orthographicSize",
                                     where + "; at least " + Text(least), Text(view)));
        }
        // One filler is above zero here. The side filler is blamed if a side or the bottom is
        // short, or if there is no top filler to lower.
        const bool side = tuning.sideFiller > 0 && (room.left < 1 || room.right < 1 ||
                                                    room.below < 1 || tuning.topFiller == 0);
        MapGenerator fewer;
        fewer.sideFiller = tuning.sideFiller;
        fewer.topFiller = tuning.topFiller;
        // Refers to the blamed filler inside the copy, so the loop lowers that one alone, down to
        // 0 at the least.
        int& filler = side ? fewer.sideFiller : fewer.topFiller;
        while (filler > 0 && !RoomEverywhere(fewer, view, start))
            --filler;
        return MakeError(Failure(data, side ? "MapGenerator.sideFiller" : "MapGenerator.topFiller",
                                 where + "; at most " + std::to_string(filler),
                                 std::to_string(side ? tuning.sideFiller : tuning.topFiller)));
    }
    return {};
}
} // namespace

Result<void> CheckAcrossTables(const SceneData& data, const GameControllers& controllers) {
    return CheckStartRoom(data, controllers);
}
