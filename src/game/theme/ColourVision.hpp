#pragma once
// ColourVision: how a colour looks to a player with protanopia, deuteranopia or tritanopia (the
// full-severity simulations of Machado, Oliveira and Fernandes, 2009), for the checks that the
// game's threats, Bits and Energy stay apart in every theme.

#include "engine/Color.hpp"

enum class ColourVision { Typical, Protanopia, Deuteranopia, Tritanopia };
constexpr ColourVision kColourVisions[] = {ColourVision::Typical, ColourVision::Protanopia,
                                           ColourVision::Deuteranopia, ColourVision::Tritanopia};

const char* ColourVisionName(ColourVision vision);
// The colour as that eye sees it (sRGB in and out, alpha kept).
Color SeenBy(const Color& color, ColourVision vision);
