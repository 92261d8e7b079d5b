#pragma once
// The effect templates: "ScoreText", "Digitizer", "DigitalExplosion", "BitPopupIcon" and
// "StarPopupIcon", and the physics world the icons fly in.

inline constexpr const char* kInterfaceWorld = "Interface";

class Templates;

// Registers each of the five that is not registered yet (a scene may bring its own).
void RegisterEffectTemplates(Templates& templates);
