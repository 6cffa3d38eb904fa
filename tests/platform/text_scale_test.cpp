#include "platform_fixture.h"

namespace {

// The runtime's text scale: every label is laid out (and drawn) larger; wrapping labels take more lines
// instead of running wider, one-line captions grow only as far as their box allows.
TEST(TextScale, LabelsGrowAndWrapInsteadOfOverflowing) {
    pf::ScreenRegistry registry;
    pf::Text* body = nullptr;
    pf::Text* caption = nullptr;
    pf::Text* roomy = nullptr;
    registry.Register("T", [&](pf::Scene& s) {
        auto& b = s.Root().AddChild("Body");
        b.size = {300, 400};
        body = &b.AddText();
        body->fontSize = 30;
        body->SetText("one two three four five six seven eight nine ten");
        auto& c = s.Root().AddChild("Caption");
        c.size = {150, 60};  // "REVEAL" (6 letters) at 30 is 90 wide in the approximate metrics
        caption = &c.AddText();
        caption->fontSize = 30;
        caption->wrap = false;
        caption->SetText("REVEAL");
        auto& r = s.Root().AddChild("Roomy");
        r.size = {600, 60};
        roomy = &r.AddText();
        roomy->fontSize = 30;
        roomy->wrap = false;
        roomy->SetText("REVEAL");
    });
    pf::Runtime runtime(registry);
    runtime.LoadSceneNow("T");
    runtime.UpdateLayout();
    const size_t normalLines = body->Lines().size();
    const float normalHeight = body->LineHeight();
    EXPECT_EQ(body->LaidFontSize(), 30);

    runtime.textScale = 1.2f;
    runtime.UpdateLayout();
    EXPECT_FLOAT_EQ(body->LaidFontSize(), 36);
    EXPECT_FLOAT_EQ(body->LineHeight(), normalHeight * 1.2f);
    EXPECT_GT(body->Lines().size(), normalLines);
    for (const auto& line : body->Lines()) EXPECT_LE(line.width, 300) << "a line runs out of the label";
    EXPECT_FLOAT_EQ(roomy->LaidFontSize(), 36);
    EXPECT_FLOAT_EQ(caption->LaidFontSize(), 36) << "108 wide still fits 150";

    caption->GetElement().size.x = 100;  // 36 would need 108
    runtime.UpdateLayout();
    EXPECT_GT(caption->LaidFontSize(), 30);
    EXPECT_LT(caption->LaidFontSize(), 36);
    EXPECT_LE(caption->PreferredSize().x, 100.5f);
    caption->GetElement().size.x = 60;  // too narrow even for its own size: never smaller than that
    runtime.UpdateLayout();
    EXPECT_FLOAT_EQ(caption->LaidFontSize(), 30);

    runtime.textScale = 1;
    runtime.UpdateLayout();
    EXPECT_EQ(body->Lines().size(), normalLines);
    EXPECT_EQ(body->LaidFontSize(), 30);
}

}  // namespace
