#pragma once

#include <string_view>

namespace pf {
class Element;
}

// Replaces the picture on `image` with the question's JPEG from the data folder, at its native size. The
// previous picture is released first. A file that cannot be loaded leaves the element without a picture.
void ShowQuestionPicture(pf::Element& image, std::string_view fileName);
