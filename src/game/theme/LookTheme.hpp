#pragma once
// LookTheme: hands the creature looks' themed roles (body tones, markings, pickups, crumbs) the
// shared materials of their shade groups, so recolouring the theme recolours them too, and the
// enemies' danger rim the material that keeps it red through the hue panel. Roles the theme
// leaves alone (the player, eyes, ink) keep their own.

class ColorMaster;
class LookBook;

void BindLooksToTheme(ColorMaster& colorMaster, LookBook& book);
