#pragma once
// Writes pictures as PNG files: an RGBA image, or the frame a render device has drawn so far.
// Devices only draw and read back; the file is written here, the one careful way.

#include "engine/Result.hpp"
#include "engine/render/RenderTypes.hpp"

#include <string>

class RenderDevice;

Result<void> WritePng(const std::string& path, const PixelImage& image);
// The device's frame as drawn so far (read before the frame ends).
Result<void> WriteFramePng(RenderDevice& device, const std::string& path);
