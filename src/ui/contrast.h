#pragma once

#include "platform/geometry.h"

// Contrast of text against what lies behind it, as the web's accessibility guidelines measure it.
namespace contrast {

// Relative luminance of the colour's sRGB channels (alpha ignored): 0 black .. 1 white.
double RelativeLuminance(pf::Color c);
// (lighter + 0.05) / (darker + 0.05): 1 for equal colours, 21 for black on white. Alpha is ignored.
double Ratio(pf::Color a, pf::Color b);
// `top` painted over `below` with top's alpha (below's alpha is kept).
pf::Color Over(pf::Color top, pf::Color below);

// Large text needs 3:1, other text 4.5:1. Large is 18 pt regular or 14 pt bold on a phone, i.e. 24 dp and
// about 18.7 dp; the canvas is 720 units on a 360 dp phone (2 units a dp), so 48 units regular, 38 bold.
inline constexpr float kLargeRegular = 48;
inline constexpr float kLargeBold = 38;
bool IsLargeText(float fontSize, bool bold);
double RequiredRatio(float fontSize, bool bold);

// Dark text for light grounds; the colour of the house's darkest panels.
inline constexpr pf::Color kDarkText = pf::Color::Rgb8(0x1a, 0x0d, 0x33);
// White or the dark text, whichever reads better on `background` (for labels on changing colours).
pf::Color TextColorOn(pf::Color background);
// `color` itself if it reaches `ratio` on `background`, else the nearest mix of it towards white (on dark
// grounds) or black (on light ones) that does: the hue stays recognisable.
pf::Color Readable(pf::Color color, pf::Color background, double ratio = 4.5);

}  // namespace contrast
