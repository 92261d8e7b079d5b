#pragma once
// Builds an interface from a table of the scene data: the canvas, its widgets in file order
// (each under the parent it names, drawn above the ones before it) and its animators.
//
//   [Game]                       referenceResolution, match, layer, order, animators (the
//                                animations run on the canvas's own object)
//   [Game.widgets.playButton]    parent, active, anchor/anchorMin/anchorMax, offset, size,
//                                pivot, margin, offsetMin/offsetMax, scale, opacity, role (for
//                                the game's theme), animator (an animation to run on it),
//                                image = {...}, text = {...}, button = {...}, panel = {...},
//                                slider = {...}
//   [Game.animations.Screens]    an AnimatorDefinition
//   [Game.screens.score]         a ScreenPose: stage, calls, show, hide, texts = [{widget, text}],
//                                inView
//
// Every name a widget or an animation refers to (parents, pictures, keys, actions, widgets,
// animators) is checked, and a mistake names the file, the line and the key.

#include "engine/Result.hpp"

#include <string_view>

class Canvas;
class Node;
class SceneData;
class UiActions;

// The canvas and its widgets go on and under `node`.
Result<Canvas*> BuildCanvas(SceneData& data, std::string_view table, Node& node,
                            const UiActions& actions);
