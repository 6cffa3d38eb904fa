#pragma once

#include "platform/services.h"

namespace pf {

// Desktop links: runs `xdg-open URL` directly (no shell, so nothing in the URL is interpreted), without
// waiting for it. A URL that starts with '-' (it would read as an option) or holds control characters is
// refused with a warning. The result fails when the link is refused, `xdg-open` cannot start or it exits
// with an error (nothing on the system handles the link).
class XdgLinkOpener : public LinkOpener {
public:
    std::shared_ptr<const LinkResult> Open(std::string_view url) override;
};

// The checks above, for tests.
bool IsOpenableUrl(std::string_view url);

}  // namespace pf
