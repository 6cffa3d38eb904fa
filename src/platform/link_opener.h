#pragma once

#include <string_view>

namespace pf {

// Whether a link may be handed to the system's opener: not empty, not starting with '-' (it would read as an
// option of the program that opens it) and free of control characters. Openers refuse anything else.
bool IsOpenableUrl(std::string_view url);

}  // namespace pf
