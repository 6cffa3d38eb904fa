#include "platform/link_opener.h"

namespace pf {

bool IsOpenableUrl(std::string_view url) {
    if (url.empty() || url.front() == '-') return false;
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

}  // namespace pf
