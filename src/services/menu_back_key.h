#pragma once

namespace pf {
class Component;
}

// The back key on the menu screen does one thing a press, top-most first: the popup controller closes a
// popup (it steps first), then the shop hides itself, then the settings panel closes, and only then does a
// menu panel go back. The panels step after the popup controller and before the settings panel and the
// shop, and ask this first.
namespace menu_back_key {

inline constexpr int kPanelUpdateOrder = -50;
inline constexpr int kSettingsUpdateOrder = -40;

// No popup is open or closed this frame, the shop is hidden and the settings panel is closed.
bool IsFree(const pf::Component& panel);

}  // namespace menu_back_key
