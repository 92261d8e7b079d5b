#pragma once
// The pictures a text's contrast is read from: the frame as shown; the same frame with every
// text's fill left out (its shadow kept): what lies behind the letters; and a mask of the fills
// alone (of the texts in view, as told once the frame is drawn), white on black, telling which
// pixels are letters.

#include "engine/render/RenderTypes.hpp"

#include <functional>
#include <vector>

class Engine;
class SceneRenderer;
class Text;

struct LayoutPictures {
    PixelImage shown, behind, letters;
};

LayoutPictures RenderLayoutPictures(Engine& engine, SceneRenderer& renderer,
                                    const std::function<std::vector<const Text*>()>& inView);

// The contrast of the letters against what is behind them in a box (field pixels): the low
// percentile over the pixels the letters cover whole. 1 when no letter pixel is there.
double TextContrast(const LayoutPictures& pictures, const Bounds2& box, double percentile = 0.02);
