#pragma once
// The looks of the characters, enemies and pickups, built as node trees of vector shapes.
// Each builder fills the given body node (the creature's first child) with its parts.

class Node;

constexpr int kCharacterCount = 5; // "Tiny Tim", "Noodle", "Yuuna", "El Robito", "Mr. Wobz"

void BuildPlayerLook(Node& body, int character);
void BuildEnemyLook(Node& body, int character);
void BuildBitLook(Node& body);
void BuildEnergyLook(Node& body);
