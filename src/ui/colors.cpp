#include "ui/colors.h"

std::string Colors::GetColorHexForDifficulty(std::string_view difficulty) {
    if (difficulty == "Very easy" || difficulty == "Easy") return "#019137";
    if (difficulty == "Medium") return "#e27000";
    if (difficulty == "Hard") return "#e70030";
    if (difficulty == "Very hard") return "#520901";
    return "#fff";
}

pf::Color Colors::GetColorForDifficulty(std::string_view difficulty) {
    return HexToColor(GetColorHexForDifficulty(difficulty));
}

pf::Color Colors::HexToColor(std::string_view colorHex) {
    // A colour text always starts with '#'; ParseHexColor alone would also take bare digits.
    if (colorHex.empty() || colorHex.front() != '#') return pf::Color::White();
    return pf::ParseHexColor(colorHex).value_or(pf::Color::White());
}
