/*
 * Exercises the character's speech bubble by stepping the fixture's clock and reading the bubble's
 * state and the animation trace. Say sets the text, fades the bubble in and leaves a delayed hide
 * pending; a hide fades out only a visible bubble. Pending hides are independent of each other, so
 * an earlier one can close a later line.
 */
#include "../results/results_fixture.h"
#include "menus/main_character_controller.h"

namespace {

using MainCharacterTest = ResultsFixture;

pf::Text& BubbleText(MainCharacterController& c) { return *c.DialogueBubble->FindChild("Text")->GetText(); }

TEST_F(MainCharacterTest, HideWithoutBubblePlaysNothing) {
    EXPECT_FALSE(character->bubbleVisible);
    character->HideBubble();
    EXPECT_EQ(character->DialogueBubble->CurrentState(), "");
    EXPECT_EQ(CountTrace("anim", "fade-out"), 0);
}

TEST_F(MainCharacterTest, SayShowsTextThenHidesAfterItsTime) {
    character->Say("CORRECT!", 1.5f);
    EXPECT_EQ(BubbleText(*character).GetText(), "CORRECT!");
    EXPECT_EQ(character->DialogueBubble->CurrentState(), "fade-in");
    Step(1.4);
    EXPECT_TRUE(character->bubbleVisible);
    // 1.6 s in total, past the 1.5 s given. The flag drops as the fade-out starts, before the
    // opacity reaches 0.
    Step(0.2);
    EXPECT_FALSE(character->bubbleVisible);
    EXPECT_EQ(character->DialogueBubble->CurrentState(), "fade-out");
    Step(0.4);
    EXPECT_FLOAT_EQ(character->DialogueBubble->opacity, 0);
}

TEST_F(MainCharacterTest, EarlierDelayHidesALaterLine) {
    character->Say("WRONG!", 1.5f);
    Step(1.0);
    character->Say("AWESOME!", 3.f);
    Step(0.6);  // 1.6 s after the first line: its hide has run
    EXPECT_FALSE(character->bubbleVisible);
    EXPECT_EQ(BubbleText(*character).GetText(), "AWESOME!");
    // The second line's own delay then finds nothing to hide.
    const int fades = CountTrace("anim", "fade-out");
    // Reaches 4.1 s; the second hide was due at 1.0 + 3.0 = 4.0 s.
    Step(2.5);
    EXPECT_EQ(CountTrace("anim", "fade-out"), fades);
}

TEST_F(MainCharacterTest, PendingHideDiesWithTheScreen) {
    character->Say("HELLO THERE!", 2.f);
    registry.Register("Empty", [](pf::Scene&) {});
    runtime->LoadSceneNow("Empty");
    const int fades = CountTrace("anim", "fade-out");
    Step(2.5);  // the old character's hide must not run on its destroyed bubble
    EXPECT_EQ(CountTrace("anim", "fade-out"), fades);
}

}  // namespace
