#pragma once
// Writes RGBA images as PNG files.

#include "engine/Result.hpp"
#include "engine/render/RenderTypes.hpp"

#include <string>

Result<void> WritePng(const std::string& path, const PixelImage& image);
