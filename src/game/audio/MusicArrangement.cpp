/*
 * Builds the song as notes, before any sound is made, by laying copies of the pattern end to end.
 */
#include "game/audio/MusicArrangement.hpp"

#include <algorithm>

MusicRecipe MusicArrangement::Arrange(const MusicRecipe& pattern) const {
    if (passes.empty()) return pattern;
    MusicRecipe song = pattern;
    song.loopSteps = pattern.loopSteps * int(passes.size());
    for (size_t t = 0; t < song.tracks.size(); ++t) {
        const std::vector<MusicNote>& notes = pattern.tracks[t].notes;
        std::vector<MusicNote>& out = song.tracks[t].notes;
        out.clear();
        bool fixed = std::find(fixedTracks.begin(), fixedTracks.end(), int(t)) != fixedTracks.end();
        for (size_t p = 0; p < passes.size(); ++p) {
            const MusicPass& pass = passes[p];
            // A track left out of a pass adds no notes, yet the pass keeps its full length.
            if (!pass.tracks.empty() &&
                std::find(pass.tracks.begin(), pass.tracks.end(), int(t)) == pass.tracks.end())
                continue;
            for (MusicNote n : notes) {
                // With 64 loop steps, a note at step 4 lands at 132 in the third pass (p = 2).
                n.step += float(p) * float(pattern.loopSteps);
                if (!fixed) n.key = std::clamp(n.key + pass.transpose, 0, 127);
                out.push_back(n);
            }
        }
    }
    return song;
}
