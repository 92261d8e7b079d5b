/*
 * Caches a drawable's layer index against the version of the layer list, and boxes transformed
 * bounds. A new layer name resets the cached version to 0, which differs from a fresh list's 1, so
 * the next LayerIndex looks the name up again.
 */
#include "engine/render/Drawable.hpp"

#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/render/DrawingLayers.hpp"

void Drawable::SetLayer(std::string name) {
    if (name == layer_) return;
    layer_ = std::move(name);
    layersVersion_ = 0;
}

int Drawable::LayerIndex(const DrawingLayers& layers) const {
    if (layersVersion_ != layers.version()) {
        layersVersion_ = layers.version();
        layerIndex_ = layers.IndexOf(layer_);
        if (layerIndex_ < 0) {
            Log::Warning("\"" + node().name + "\" draws on unknown layer \"" + layer_ +
                         "\"; using the first layer");
            layerIndex_ = 0;
        }
    }
    return layerIndex_;
}

// All four corners are needed, because a rotation can make any of them the outermost.
Bounds2 TransformBounds(const Bounds2& local, const Affine2& transform) {
    Bounds2 out;
    if (local.IsEmpty()) return out;
    out.Add(transform.Apply(local.min));
    out.Add(transform.Apply(local.max));
    out.Add(transform.Apply({local.min.x, local.max.y}));
    out.Add(transform.Apply({local.max.x, local.min.y}));
    return out;
}
