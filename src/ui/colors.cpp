#include "ui/colors.h"

#include "ui/contrast.h"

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

std::string Colors::GetTextColorHexForDifficulty(std::string_view difficulty, pf::Color background) {
    return pf::ToHex(contrast::Readable(GetColorForDifficulty(difficulty), background));
}

pf::Color Colors::HexToColor(std::string_view colorHex) {
    // A colour text always starts with '#'; ParseHexColor alone would also take bare digits.
    if (colorHex.empty() || colorHex.front() != '#') return pf::Color::White();
    return pf::ParseHexColor(colorHex).value_or(pf::Color::White());
}
