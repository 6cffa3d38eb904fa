#pragma once

#include <optional>

#include "platform/geometry.h"
#include "platform/texture.h"

namespace pf {

class Element;

enum class FillMethod { Horizontal, Vertical, Radial360 };

// A picture on an element: a texture (or a flat colour when there is none), tinted by `color`, stretched to
// the element's rectangle.
class Image {
public:
    explicit Image(Element& owner) : element_(&owner) {}

    Element& GetElement() const { return *element_; }

    Color color = Color::White();
    // Part of the picture drawn, 0..1, from `fillOrigin`: for Horizontal 0 = left, 1 = right; Vertical
    // 0 = bottom, 1 = top; Radial360 starts at the top and runs clockwise (fillOrigin ignored).
    float fillAmount = 1;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    // Hit testing: a picture that catches touches takes pointer events over its rectangle, even when
    // transparent; one that does not lets them through to what is beneath.
    bool catchesTouches = true;
    bool preserveAspect = false;          // fit the texture inside the rectangle instead of stretching it
    float cornerRadius = 0;               // rounded corners, in layout units
    std::optional<Color> gradientBottom;  // vertical gradient from `color` at the top to this at the bottom

    void SetTexture(TexturePtr texture) { texture_ = std::move(texture); }
    const TexturePtr& GetTexture() const { return texture_; }
    bool HasTexture() const { return texture_ != nullptr; }
    // Drops this image's reference; the pixels are freed when nothing else holds them.
    void ReleaseTexture() { texture_.reset(); }
    // Sizes the element to the texture's pixel size (no-op without a texture).
    void SetNativeSize();

private:
    Element* element_;
    TexturePtr texture_;
};

}  // namespace pf
