#include "platform/PngWriter.hpp"

#include "engine/FileWrite.hpp"

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
// A static copy: nothing clashes with other users or with a system libstb.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

Result<void> WritePng(const std::string& path, const PixelImage& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4)
        return MakeError("cannot write \"" + path + "\": the image is empty");
    // Encoded in memory, then written the one careful way (never through a link, every error told).
    std::string bytes;
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
    };
    if (!stbi_write_png_to_func(append, &bytes, image.width, image.height, 4, image.rgba.data(),
                                image.width * 4))
        return MakeError("cannot encode PNG file \"" + path + "\"");
    if (auto r = ReplaceFile(path, bytes); !r)
        return MakeError("cannot write PNG file \"" + path + "\": " + r.error());
    return {};
}
