#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"

namespace pf {

class Element;
class TextMetrics;

// A stretch of text in one colour, after the inline colour markup was taken apart.
struct TextRun {
    std::string text;
    Color color;
    bool operator==(const TextRun&) const = default;
};

// Splits `<color='#29ad00'>green</color>` style markup into runs. Accepted tag forms: <color=#rgb>,
// <color=#rrggbb[aa]>, quoted with ' or ", tag names in any case (texts are sometimes upper-cased whole).
// Tags nest; a stray </color> is ignored; anything that is not a well-formed colour tag stays literal text.
// Adjacent runs of one colour are merged; empty runs are dropped.
std::vector<TextRun> ParseColorMarkup(std::string_view text, Color base);
// The text as the player reads it: markup removed.
std::string StripMarkup(std::string_view text);

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

// A text label on an element. The label draws inside the element's rectangle.
class Text {
public:
    explicit Text(Element& owner) : element_(&owner) {}

    Element& GetElement() const { return *element_; }

    void SetText(std::string text);
    const std::string& GetText() const { return text_; }  // as set, markup included
    std::string PlainText() const { return StripMarkup(text_); }
    const std::vector<TextRun>& Runs() const;  // parsed with `color` as the base colour

    float fontSize = 34;
    Color color = Color::White();
    bool bold = false;
    bool wrap = true;  // wrap at the element's width; otherwise one line per '\n'
    HAlign hAlign = HAlign::Center;
    VAlign vAlign = VAlign::Middle;
    float lineSpacing = 1.0f;  // multiplies the font's line height
    bool catchesTouches = false;

    // One laid-out line; filled by the layout pass (Runtime::UpdateLayout) with the back end's metrics.
    struct Line {
        std::vector<TextRun> runs;
        float width = 0;
    };
    const std::vector<Line>& Lines() const { return lines_; }
    float LineHeight() const { return lineHeight_; }
    // Size the text needs at the current width (after layout).
    Vec2 PreferredSize() const { return preferred_; }

    // Lays the runs out into lines no wider than `maxWidth` (when wrapping), at fontSize * sizeScale.
    // Called by the layout pass.
    void Relayout(const TextMetrics& metrics, float maxWidth, float sizeScale = 1);
    // The size the last layout used (the runtime's text scale applied); what the back end draws.
    float LaidFontSize() const { return laidSize_ > 0 ? laidSize_ : fontSize; }

private:
    void LayoutAt(const TextMetrics& metrics, float maxWidth, float size);

    Element* element_;
    std::string text_;
    mutable std::vector<TextRun> runs_;
    mutable Color runsColor_;
    mutable bool runsValid_ = false;
    std::vector<Line> lines_;
    float lineHeight_ = 0;
    Vec2 preferred_;
    // Cache key of the last relayout; the text by its count of changes (each pass checks every shown label,
    // and comparing the strings cost more than the rest of the pass).
    uint64_t textChanges_ = 0, laidTextChanges_ = static_cast<uint64_t>(-1);
    float laidWidth_ = -1, laidSize_ = -1, laidRequest_ = -1, laidSpacing_ = -1;
    bool laidBold_ = false, laidWrap_ = false;
    Color laidColor_;
    const TextMetrics* laidMetrics_ = nullptr;
};

}  // namespace pf
