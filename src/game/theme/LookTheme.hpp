#pragma once
// LookTheme: hands the creature looks' themed roles (body tones, markings, pickups, crumbs) the
// shared materials of their shade groups, so recolouring the theme recolours them too. Roles
// the theme leaves alone (the player, eyes, ink, the enemies' danger rim) keep their own.

class ColorMaster;
class LookBook;

void BindLooksToTheme(ColorMaster& colorMaster, LookBook& book);
