#pragma once
// MusicArrangement: a long loop from a short pattern. Each pass plays the pattern again,
// transposed and with a chosen set of its tracks, so the music changes for a minute or more
// before it repeats. Tracks marked fixed (drums) are never transposed.

#include "engine/audio/SynthRecipe.hpp"

#include <vector>

struct MusicPass {
    int transpose = 0;       // semitones
    std::vector<int> tracks; // the tracks that play, by index; empty: every one
};

struct MusicArrangement {
    std::vector<MusicPass> passes; // empty: the pattern alone
    std::vector<int> fixedTracks;  // tracks that keep their keys

    MusicRecipe Arrange(const MusicRecipe& pattern) const;
};
