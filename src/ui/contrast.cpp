#include "ui/contrast.h"

#include <algorithm>
#include <cmath>

namespace contrast {

namespace {
double Linear(float channel) {
    double c = std::clamp(static_cast<double>(channel), 0.0, 1.0);
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
}  // namespace

double RelativeLuminance(pf::Color c) {
    return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b);
}

double Ratio(pf::Color a, pf::Color b) {
    double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    if (la < lb) std::swap(la, lb);
    return (la + 0.05) / (lb + 0.05);
}

pf::Color Over(pf::Color top, pf::Color below) {
    float a = std::clamp(top.a, 0.f, 1.f);
    return {top.r * a + below.r * (1 - a), top.g * a + below.g * (1 - a), top.b * a + below.b * (1 - a),
            below.a};
}

bool IsLargeText(float fontSize, bool bold) { return fontSize >= (bold ? kLargeBold : kLargeRegular); }

double RequiredRatio(float fontSize, bool bold) { return IsLargeText(fontSize, bold) ? 3.0 : 4.5; }

pf::Color TextColorOn(pf::Color background) {
    return Ratio(pf::Color::White(), background) >= Ratio(kDarkText, background) ? pf::Color::White()
                                                                                 : kDarkText;
}

pf::Color Readable(pf::Color color, pf::Color background, double ratio) {
    if (Ratio(color, background) >= ratio) return color;
    const pf::Color towards = RelativeLuminance(background) < 0.18 ? pf::Color::White() : pf::Color::Black();
    for (int step = 1; step <= 100; ++step) {
        float t = step / 100.f;
        pf::Color mixed{color.r + (towards.r - color.r) * t, color.g + (towards.g - color.g) * t,
                        color.b + (towards.b - color.b) * t, color.a};
        if (Ratio(mixed, background) >= ratio) return mixed;
    }
    return towards.WithAlpha(color.a);
}

}  // namespace contrast
