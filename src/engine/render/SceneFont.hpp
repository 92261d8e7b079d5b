#pragma once
// SceneFont: the font a scene's texts draw with when they have none of their own. Its atlases
// are packed as texts appear, so each scene has its own: what one scene shows never repacks
// the atlases of another or tells its texts to build again.

#include "engine/Scene.hpp"

#include <memory>

class Font;

class SceneFont : public SceneSystem {
  public:
    // The scene's default font, made on first use; null when the font files are missing.
    static Font* Of(Scene& scene);

  private:
    std::shared_ptr<Font> font_;
};
