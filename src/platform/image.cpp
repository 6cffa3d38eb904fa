#include "platform/image.h"

#include "platform/element.h"

namespace pf {

void Image::SetNativeSize() {
    if (!texture_) return;
    element_->size = {static_cast<float>(texture_->Width()), static_cast<float>(texture_->Height())};
}

}  // namespace pf
