#pragma once

#include <string_view>

namespace pf {
class Component;
class Element;
}  // namespace pf

// Replaces the picture on `image` with the question's JPEG from the data folder, at its native size. The
// previous picture is released first. A file that cannot be loaded leaves the element without a picture.
void ShowQuestionPicture(pf::Element& image, std::string_view fileName);

// Drops the picture once its panel has faded out (after `seconds`, on `owner`'s clock), unless another
// picture has been shown on the element meanwhile: a question's pixels do not outlive it.
void ReleaseQuestionPictureAfter(pf::Component& owner, pf::Element& image, double seconds = 0.35);
