#pragma once
// The looks of the characters, enemies and pickups, built as node trees of vector shapes from
// the scene's looks (its LookBook, read from [Looks]), and the interface pictures as meshes.
// Each look builder fills the given body node (the creature's first child, or one of its look
// variants) with the look's parts; the animated parts carry their components.

#include <string_view>

class Node;
class Templates;
struct Mesh;
struct LookSpec;

constexpr int kCharacterCount = 5; // "Tiny Tim", "Noodle", "Yuuna", "El Robito", "Mr. Wobz"

void BuildPlayerLook(Node& body, int character);
void BuildEnemyLook(Node& body, int character);
void BuildBitLook(Node& body);
void BuildEnergyLook(Node& body);
// A creature kind's look by its name ("Player", "Enemy", "Bit", "Energy"); character picks
// the variant of the looks that have one per character. False, with an error, for no such look.
bool BuildCreatureLook(Node& body, std::string_view look, int character);
bool HasCreatureLook(std::string_view look);

// Builds one look's parts straight under body. Parts that a component moves should sit under
// a container part: the look's turn and size go into its top parts only.
void BuildLook(Node& body, const LookSpec& look);

// The "Crunch" template (a mouth's crumbs); registering again changes nothing.
void RegisterLookTemplates(Templates& templates);
