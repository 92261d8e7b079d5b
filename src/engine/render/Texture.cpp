/*
 * Keeps pixels in memory and mirrors them on one device at a time: Bind creates the copy, or
 * refreshes it once version_ differs from uploadedVersion_.
 */
#include "engine/render/Texture.hpp"

Texture::Texture(int width, int height, TextureFormat format)
    : width_(width), height_(height), format_(format),
      pixels_(static_cast<size_t>(width) * height * (format == TextureFormat::Rgba8 ? 4 : 1)) {}

Texture::~Texture() {
    Release();
}

void Texture::Release() const {
    // The slot device_ points to can hold null; the destroy call is then skipped, but the state is
    // still reset.
    if (device_ && *device_ && id_ != kNoTexture) (*device_)->DestroyTexture(id_);
    device_.reset();
    id_ = kNoTexture;
    uploadedVersion_ = 0;
}

TextureId Texture::Bind(RenderDevice& device) const {
    if (!device_ || *device_ != &device) {
        Release();
        id_ = device.CreateTexture(width_, height_, format_, pixels_.data());
        // device_ is still null here, so the next Bind tries again.
        if (id_ == kNoTexture) return kNoTexture;
        device_ = device.lifetime();
        uploadedVersion_ = version_;
    } else if (uploadedVersion_ != version_) {
        device.UpdateTexture(id_, {0, 0, width_, height_}, pixels_.data(),
                             width_ * BytesPerPixel());
        uploadedVersion_ = version_;
    }
    return id_;
}
