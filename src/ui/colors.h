#pragma once

#include <string>
#include <string_view>

#include "platform/geometry.h"

// Colour helpers shared by the screens: difficulty colours of the level map and the popups' defaults.
class Colors {
public:
    Colors() = delete;

    static constexpr pf::Color defaultPopupBackgroundColor = pf::Color::Rgb8(0xEC, 0x45, 0x44);  // "#EC4544"
    static constexpr pf::Color defaultPopupButtonColor = pf::Color::Rgb8(0x98, 0x00, 0x05);      // "#980005"

    // Exact, case-sensitive match; anything else (also an empty text) gives "#fff".
    static std::string GetColorHexForDifficulty(std::string_view difficulty);
    static pf::Color GetColorForDifficulty(std::string_view difficulty);
    // "#rgb", "#rgba", "#rrggbb" or "#rrggbbaa"; a text that is not a colour gives opaque white.
    static pf::Color HexToColor(std::string_view colorHex);
};
