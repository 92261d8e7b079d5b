#pragma once
// ScreenPose: one screen of an interface as a developer brings it up to look at it: how far the
// game goes first (a stage the game names), the interface operations then called, the widgets
// shown or hidden and the texts set (the longest content the screen must hold). The layout check
// and the --screens pictures walk every screen an interface describes.

#include <string>
#include <vector>

class Schema;

struct ScreenPose {
    struct TextSet {
        std::string widget, text;
    };
    std::string name;
    std::string stage;               // the game's own word for how far it goes first
    std::string calls;               // interface operations, separated by ';'
    std::vector<std::string> show;   // widgets switched on (and made opaque), then
    std::vector<std::string> hide;   // widgets switched off
    std::vector<TextSet> texts;      // texts set last
    std::vector<std::string> inView; // widgets the screen must keep in plain view
};
