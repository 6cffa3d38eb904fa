#include "platform/text.h"

#include <algorithm>
#include <cctype>

#include "platform/element.h"
#include "platform/services.h"

namespace pf {

namespace {

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

std::optional<Color> NamedColor(std::string_view name) {
    std::string n(name);
    for (auto& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const std::pair<const char*, Color> kNames[] = {
        {"white", Color::Rgb8(255, 255, 255)}, {"black", Color::Rgb8(0, 0, 0)},
        {"red", Color::Rgb8(255, 0, 0)},       {"green", Color::Rgb8(0, 128, 0)},
        {"blue", Color::Rgb8(0, 0, 255)},      {"yellow", Color::Rgb8(255, 255, 0)},
        {"orange", Color::Rgb8(255, 165, 0)},  {"grey", Color::Rgb8(128, 128, 128)},
        {"gray", Color::Rgb8(128, 128, 128)},
    };
    for (auto& [k, v] : kNames)
        if (n == k) return v;
    return std::nullopt;
}

// Parses a tag starting at text[0] == '<'. Returns its length, with the colour for an opening tag.
enum class Tag { None, Open, Close };
Tag ReadTag(std::string_view text, size_t& length, Color& color) {
    if (StartsWithNoCase(text, "</color>")) {
        length = 8;
        return Tag::Close;
    }
    if (!StartsWithNoCase(text, "<color=")) return Tag::None;
    size_t end = text.find('>', 7);
    if (end == std::string_view::npos) return Tag::None;
    std::string_view value = text.substr(7, end - 7);
    if (value.size() >= 2 && (value.front() == '\'' || value.front() == '"') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    auto c = value.starts_with('#') ? ParseHexColor(value) : NamedColor(value);
    if (!c) return Tag::None;
    length = end + 1;
    color = *c;
    return Tag::Open;
}

void AppendRun(std::vector<TextRun>& runs, std::string_view s, Color c) {
    if (s.empty()) return;
    if (!runs.empty() && runs.back().color == c)
        runs.back().text.append(s);
    else
        runs.push_back({std::string(s), c});
}

}  // namespace

std::vector<TextRun> ParseColorMarkup(std::string_view text, Color base) {
    std::vector<TextRun> runs;
    std::vector<Color> stack;
    size_t literalStart = 0;
    size_t i = 0;
    auto current = [&] { return stack.empty() ? base : stack.back(); };
    while (i < text.size()) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        size_t len = 0;
        Color c;
        Tag tag = ReadTag(text.substr(i), len, c);
        if (tag == Tag::None) {
            ++i;
            continue;
        }
        AppendRun(runs, text.substr(literalStart, i - literalStart), current());
        if (tag == Tag::Open)
            stack.push_back(c);
        else if (!stack.empty())
            stack.pop_back();
        i += len;
        literalStart = i;
    }
    AppendRun(runs, text.substr(literalStart), current());
    return runs;
}

std::string StripMarkup(std::string_view text) {
    std::string out;
    for (auto& r : ParseColorMarkup(text, Color::White())) out += r.text;
    return out;
}

void Text::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    ++textChanges_;
    runsValid_ = false;
}

const std::vector<TextRun>& Text::Runs() const {
    if (!runsValid_ || !(runsColor_ == color)) {
        runs_ = ParseColorMarkup(text_, color);
        runsColor_ = color;
        runsValid_ = true;
    }
    return runs_;
}

namespace {
struct Glyph {
    std::string_view utf8;
    Color color;
};

size_t CodePointLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;
}
}  // namespace

void Text::Relayout(const TextMetrics& metrics, float maxWidth, float sizeScale) {
    const float size = fontSize * sizeScale;
    if (laidMetrics_ == &metrics && laidTextChanges_ == textChanges_ && laidWidth_ == maxWidth &&
        laidRequest_ == size && laidBold_ == bold && laidWrap_ == wrap && laidSpacing_ == lineSpacing &&
        laidColor_ == color)
        return;
    laidMetrics_ = &metrics;
    laidTextChanges_ = textChanges_;
    laidWidth_ = maxWidth;
    laidRequest_ = size;
    laidBold_ = bold;
    laidWrap_ = wrap;
    laidSpacing_ = lineSpacing;
    laidColor_ = color;
    LayoutAt(metrics, maxWidth, size);
    // A one-line caption made larger for the player is made only as large as its box allows (never smaller
    // than its own size), so a larger text does not run out of a button.
    if (!wrap && size > fontSize && maxWidth > 0 && preferred_.x > maxWidth)
        LayoutAt(metrics, maxWidth, std::max(fontSize, size * maxWidth / preferred_.x));
}

void Text::LayoutAt(const TextMetrics& metrics, float maxWidth, float size) {
    laidSize_ = size;
    const auto& runs = Runs();
    std::vector<Glyph> glyphs;
    for (auto& r : runs) {
        std::string_view s = r.text;
        for (size_t i = 0; i < s.size();) {
            size_t n = std::min(CodePointLength(static_cast<unsigned char>(s[i])), s.size() - i);
            glyphs.push_back({s.substr(i, n), r.color});
            i += n;
        }
    }

    lines_.clear();
    std::vector<std::vector<Glyph>> lines(1);
    auto width = [&](const std::vector<Glyph>& gs, size_t from, size_t to) {
        std::string s;
        for (size_t i = from; i < to; ++i) s.append(gs[i].utf8);
        return metrics.Width(s, size, bold);
    };
    const bool wrapping = wrap && maxWidth > 0;
    const float spaceWidth = metrics.Width(" ", size, bold);
    float lineWidth = 0;  // running estimate: words and spaces measured one by one
    size_t i = 0;
    while (i < glyphs.size()) {
        if (glyphs[i].utf8 == "\n") {
            lines.emplace_back();
            lineWidth = 0;
            ++i;
            continue;
        }
        if (glyphs[i].utf8 == " ") {
            if (!lines.back().empty() || !wrapping) {
                lines.back().push_back(glyphs[i]);
                lineWidth += spaceWidth;
            }
            ++i;
            continue;
        }
        size_t j = i;
        while (j < glyphs.size() && glyphs[j].utf8 != " " && glyphs[j].utf8 != "\n") ++j;
        float wordWidth = width(glyphs, i, j);
        if (wrapping) {
            auto& line = lines.back();
            bool overflows = lineWidth + wordWidth > maxWidth;
            // Near the edge the estimate is checked against the line as a whole (kerning, space advance).
            if (!overflows && !line.empty() && lineWidth + wordWidth > 0.8f * maxWidth) {
                std::string candidate;
                for (auto& g : line) candidate.append(g.utf8);
                for (size_t k = i; k < j; ++k) candidate.append(glyphs[k].utf8);
                overflows = metrics.Width(candidate, size, bold) > maxWidth;
            }
            if (!line.empty() && overflows) {
                while (!line.empty() && line.back().utf8 == " ") line.pop_back();
                lines.emplace_back();
                lineWidth = 0;
            }
            // A word wider than the whole line is broken between characters. Each line takes the longest
            // prefix that fits, found by doubling and then halving its length, so no measurement is much
            // longer than a line and a long word costs time in proportion to its length.
            while (wordWidth > maxWidth && j - i > 1) {
                const size_t rest = j - i;
                auto fits = [&](size_t n) { return width(glyphs, i, i + n) <= maxWidth; };
                size_t lo = 0, hi = rest;  // lo glyphs fit, hi do not
                for (size_t n = 1;; n *= 2) {
                    size_t m = std::min(n, rest);
                    if (!fits(m)) {
                        hi = m;
                        break;
                    }
                    lo = m;
                    if (m == rest) break;
                }
                if (lo == rest) {
                    wordWidth = width(glyphs, i, j);
                    break;
                }
                while (hi - lo > 1) {
                    size_t mid = lo + (hi - lo) / 2;
                    (fits(mid) ? lo : hi) = mid;
                }
                size_t k = i + std::max<size_t>(lo, 1);  // a glyph wider than the line stands alone
                lines.back().insert(lines.back().end(), glyphs.begin() + static_cast<long>(i),
                                    glyphs.begin() + static_cast<long>(k));
                lines.emplace_back();
                lineWidth = 0;
                i = k;
                if (j - i == 1) wordWidth = width(glyphs, i, j);
            }
        }
        lines.back().insert(lines.back().end(), glyphs.begin() + static_cast<long>(i),
                            glyphs.begin() + static_cast<long>(j));
        lineWidth += wordWidth;
        i = j;
    }

    float widest = 0;
    for (auto& gs : lines) {
        if (wrapping)
            while (!gs.empty() && gs.back().utf8 == " ") gs.pop_back();
        Line line;
        for (auto& g : gs) AppendRun(line.runs, g.utf8, g.color);
        line.width = width(gs, 0, gs.size());
        widest = std::max(widest, line.width);
        lines_.push_back(std::move(line));
    }
    lineHeight_ = metrics.LineHeight(size, bold) * lineSpacing;
    preferred_ = {widest, lineHeight_ * static_cast<float>(lines_.size())};
}

}  // namespace pf
