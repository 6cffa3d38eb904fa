/*
 * Covers the way from marked-up text to laid-out lines: colour tags become runs of text with one
 * colour, hex strings become colours, and a label breaks its runs into lines that fit its width.
 * The parsers are checked with tables of input and result. The layout tests rely on the fixed
 * letter widths of the approximate metrics, so the expected lines can be worked out by hand.
 */
#include "platform_fixture.h"

namespace {

using pf::Color;
using pf::TextRun;

// The second argument of ParseColorMarkup is the colour of untagged text. Tags nest, and a closing
// tag returns to the colour around it. A closing tag with nothing open is dropped, even after an
// opening tag that was kept as literal text; a tag left open colours the text up to the end.
TEST(ColorMarkup, ParsesIntoRuns) {
    const Color w = Color::White();
    const Color green = *pf::ParseHexColor("#29ad00");
    const Color fff = Color::Rgb8(255, 255, 255);
    const Color red = *pf::ParseHexColor("#ef5554");
    struct Case {
        std::string text;
        std::vector<TextRun> runs;
    };
    std::vector<Case> cases = {
        {"plain", {{"plain", w}}},
        {"Q\n\n<color='#29ad00'>Paris</color>", {{"Q\n\n", w}, {"Paris", green}}},
        {"<color=#fff>a</color>b", {{"ab", fff}}},  // same colour as the base: one run
        {"<color=\"#EF5554\">x</color>", {{"x", red}}},
        {"<COLOR='#29AD00'>UPPER</COLOR> CASE", {{"UPPER", green}, {" CASE", w}}},
        {"<color='#29ad00'>a<color='#ef5554'>b</color>c</color>d",
         {{"a", green}, {"b", red}, {"c", green}, {"d", w}}},
        {"stray</color> end", {{"stray end", w}}},
        {"<color='#zzz'>bad</color>", {{"<color='#zzz'>bad", w}}},  // not a colour: literal
        {"a < b <color", {{"a < b <color", w}}},
        {"<color='#29ad00'>open", {{"open", green}}},
        {"<color=red>r</color>", {{"r", Color::Rgb8(255, 0, 0)}}},
        {"", {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(pf::ParseColorMarkup(c.text, w), c.runs);
    }
    EXPECT_EQ(pf::StripMarkup("<color='#019137'>Easy</color>: Capitals"), "Easy: Capitals");
}

TEST(HexColor, AcceptsShortAndLongFormsOnly) {
    EXPECT_EQ(pf::ParseHexColor("#fff"), Color::White());
    EXPECT_EQ(pf::ParseHexColor("000000"), Color::Black());
    EXPECT_EQ(pf::ParseHexColor("#00000000"), Color::Clear());
    // Capital digits are accepted, and ToHex writes small ones.
    EXPECT_EQ(pf::ToHex(*pf::ParseHexColor("#42B51F")), "#42b51f");
    // In the last entry six characters follow the sign, so its length is right and the space alone
    // makes it invalid.
    for (const char* bad : {"", "#", "#12", "#12345", "#1234567", "#gg0000", "# 12345"})
        EXPECT_FALSE(pf::ParseHexColor(bad)) << bad;
}

class TextLayoutTest : public PlatformTest {};

TEST_F(TextLayoutTest, WrapsAtWordsKeepsColoursAndBreaksLongWords) {
    auto& e = Root().AddChild("Label");
    e.size = {200, 100};  // approximate metrics: 17 units a letter at size 34, a space 10.2
    auto& t = e.AddText();
    // "one two" is 6 * 17 + 10.2 = 112.2 wide. " three" would add 95.2 and reach 207.4, over 200,
    // so the line breaks there and the space at the break is dropped. The tags take up no width.
    t.SetText("one two <color='#ef5554'>three</color> four");
    runtime.UpdateLayout();
    ASSERT_EQ(t.Lines().size(), 2u);
    std::string first, second;
    for (auto& r : t.Lines()[0].runs) first += r.text;
    for (auto& r : t.Lines()[1].runs) second += r.text;
    EXPECT_EQ(first, "one two");
    EXPECT_EQ(second, "three four");
    EXPECT_EQ(t.Lines()[1].runs.front().color, *pf::ParseHexColor("#ef5554"));
    EXPECT_LE(t.Lines()[1].width, 200);

    t.SetText("ABCDEFGHIJKLMNOPQRSTUVWXYZ");  // 26 letters, 11 fit a line
    runtime.UpdateLayout();
    ASSERT_EQ(t.Lines().size(), 3u);
    for (auto& l : t.Lines()) EXPECT_LE(l.width, 200);

    // Without wrapping, a newline in the text still starts a new line. Each line is 1.25 times the
    // font size high.
    t.wrap = false;
    t.SetText("a line\nnext");
    runtime.UpdateLayout();
    EXPECT_EQ(t.Lines().size(), 2u);
    EXPECT_FLOAT_EQ(t.PreferredSize().y, 2 * 1.25f * 34);
}

// Counts the bytes every measurement looks at, so the layout's cost is a number a test can bound.
class CountingMetrics : public pf::ApproximateTextMetrics {
public:
    // Counts first, then leaves the result to the base class, so the layout is the same as with
    // the plain metrics.
    float Width(std::string_view utf8, float fontSize, bool bold) const override {
        measured += utf8.size();
        return ApproximateTextMetrics::Width(utf8, fontSize, bold);
    }
    // Mutable because Width is const in the interface.
    mutable size_t measured = 0;
};

TEST_F(TextLayoutTest, LongWordIsBrokenInWorkProportionalToItsLength) {
    CountingMetrics metrics;
    auto& t = Root().AddChild("Label").AddText();
    // One- and two-byte letters advance alike, so every full line holds 11 letters of 17 units in 200.
    for (size_t letters : {12u, 1000u, 40000u}) {
        SCOPED_TRACE(letters);
        std::string word;
        // Every third letter takes two bytes, so a break that counted bytes would give wrong
        // widths or cut a letter in half.
        for (size_t k = 0; k < letters; ++k) word += k % 3 == 0 ? "\xc3\xa9" : "x";
        t.SetText(word);
        metrics.measured = 0;
        // Lays out directly with the counting metrics at width 200, so the count covers this one
        // layout.
        t.Relayout(metrics, 200);
        // Measuring every remainder again, as before, looked at some 70 million bytes for 40,000 letters.
        EXPECT_LT(metrics.measured, 100 * word.size());
        // Rounds up: 12 letters give 22 / 11 = 2 lines, 1000 give 1010 / 11 = 91.
        ASSERT_EQ(t.Lines().size(), (letters + 10) / 11);
        std::string joined;
        for (size_t l = 0; l < t.Lines().size(); ++l) {
            std::string text;
            for (auto& r : t.Lines()[l].runs) text += r.text;
            // The last line holds the rest: for 1000 letters the 91st line has 1000 - 11 * 90 = 10
            // letters and is 170 wide.
            float expected = 17.0f * static_cast<float>(l + 1 < t.Lines().size() ? 11 : letters - 11 * l);
            EXPECT_FLOAT_EQ(t.Lines()[l].width, expected) << "line " << l;
            joined += text;
        }
        // Joined again, the lines must give the whole word: no letter lost, doubled or split.
        EXPECT_EQ(joined, word);
    }
}

}  // namespace
