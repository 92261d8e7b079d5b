#pragma once
// Character: one entry of the store, a look for the player's creature and its price.

#include <cstdint>
#include <string>
#include <vector>

// Labels the entry's look; the look shown is chosen by the entry's place in the store.
enum class Skin : int32_t { Cube = 0, Cat = 1, Ghost = 2, Robot = 3, Jellyfish = 4 };

struct Character {
    std::string characterName; // shown to the player
    Skin skin = Skin::Cube;
    int32_t price = 0; // Bits
    bool operator==(const Character&) const = default;
};

// The store as it ships.
inline std::vector<Character> DefaultCharacters() {
    return {{"Tiny Tim", Skin::Cube, 0},
            {"Noodle", Skin::Cat, 250},
            {"Yuuna", Skin::Ghost, 1000},
            {"El Robito", Skin::Robot, 5000},
            {"Mr. Wobz", Skin::Jellyfish, 10000}};
}
