#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

// Decoded pixels: 8-bit RGBA, top row first. Shared by the images that show it; back ends cache their GPU
// copy by Id() and drop it once the last shared_ptr is gone (hold a weak_ptr).
class Texture {
public:
    Texture(int width, int height, std::vector<uint8_t> rgba, std::string source);
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::vector<uint8_t>& Pixels() const { return rgba_; }
    uint64_t Id() const { return id_; }                    // unique for the process, never reused
    const std::string& Source() const { return source_; }  // file or resource path, for messages

private:
    int width_;
    int height_;
    std::vector<uint8_t> rgba_;
    std::string source_;
    uint64_t id_;
};

using TexturePtr = std::shared_ptr<Texture>;

// Decoders (libjpeg-turbo, libpng). Never crash on bad bytes: nullptr and a reason in `error`.
TexturePtr DecodeJpeg(std::string_view bytes, std::string source, std::string* error = nullptr);
TexturePtr DecodePng(std::string_view bytes, std::string source, std::string* error = nullptr);

// A JPEG file; a relative path is taken relative to the data folder (pf::fs::DataFolder()). Every call
// decodes a fresh texture: the caller owns it.
TexturePtr LoadJpegFile(const std::filesystem::path& path, std::string* error = nullptr);

// An interface picture by resource path, e.g. "ui/coin": data/<path>.png, else data/<path>.jpg (an extension
// in the path is used as given). Cached: every call for one path returns the same texture while it lives.
TexturePtr LoadResource(std::string_view resourcePath, std::string* error = nullptr);

// A 1 x 1 white texture-less placeholder is not needed: an Image without texture draws a flat colour.

}  // namespace pf
