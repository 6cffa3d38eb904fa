/*
 * Opens the game screen once and checks that the animation states named here are present on the
 * elements that have to play them. The path runs from the game controller to a stage, from the
 * stage to its question controller, and from there to buttons, scroll views and picture panels.
 * Buttons kept in object pools are borrowed, checked and handed back before the next one is taken.
 * No question is shown and no time is stepped, so the test covers the presence of states and not
 * what they look like.
 */
#include "../round/round_fixture.h"
#include "common/simple_object_pool.h"
#include "questions/answer_keyboard_controller.h"
#include "questions/guess_controller.h"
#include "questions/image_abcd_controller.h"
#include "questions/image_true_false_controller.h"
#include "questions/text_abcd_controller.h"
#include "questions/text_true_false_controller.h"

namespace {

using namespace round_test;

class StagesTest : public RoundFixture {};

// A null element ends this helper but not the test that called it, because ASSERT returns from the
// function it stands in. Missing states use EXPECT, so one run reports all that an element lacks,
// each with `what` and the state name.
void ExpectStates(pf::Element* e, std::initializer_list<const char*> states, const char* what) {
    ASSERT_NE(e, nullptr) << what;
    for (const char* s : states) EXPECT_TRUE(e->HasState(s)) << what << " lacks \"" << s << "\"";
}

// Every state the controllers ask for exists on its element, in every stage (a missing one throws).
TEST_F(StagesTest, EveryNamedStateExists) {
    OpenWithRecorder();
    GameController& gc = Game();
    for (pf::Element* stage : {gc.TextABCD, gc.ImageABCD}) {
        auto* c = stage->GetComponent<ABCDController>();
        ASSERT_NE(c, nullptr);
        ExpectStates(c->HintButton, {"enlarge", "shrink"}, "hint");
        ExpectStates(c->SkipButton, {"enlarge", "shrink"}, "skip");
        // Answer buttons have no fixed pointer on the controller, so one is borrowed from the pool
        // to stand for the rest.
        pf::Element* button = c->answerButtonObjectPool->GetObject();
        ExpectStates(button, {"enlarge", "shrink", "not-visible"}, "answer button");
        c->answerButtonObjectPool->ReturnObject(button);
    }
    ExpectStates(gc.TextABCD->GetComponent<TextABCDController>()->QuestionScrollView, {"fade-in", "fade-out"},
                 "text question");
    auto* imageAbcd = gc.ImageABCD->GetComponent<ImageABCDController>();
    ExpectStates(imageAbcd->QuestionScrollView, {"fade-in", "fade-out"}, "picture question text");
    ExpectStates(imageAbcd->ImageQuestionPanel, {"fade-in", "fade-out"}, "picture question panel");

    auto* textTf = gc.TextTrueFalse->GetComponent<TextTrueFalseController>();
    auto* imageTf = gc.ImageTrueFalse->GetComponent<ImageTrueFalseController>();
    for (pf::Element* b :
         {textTf->TrueButton, textTf->FalseButton, imageTf->TrueButton, imageTf->FalseButton})
        ExpectStates(b, {"not-visible", "enlarge", "shrink"}, "true/false button");
    ExpectStates(textTf->QuestionScrollView, {"fade-in", "fade-out"}, "statement");
    ExpectStates(imageTf->ImageQuestionPanel, {"fade-in", "fade-out"}, "statement picture");

    for (pf::Element* stage : {gc.TextGuess, gc.ImageGuess}) {
        auto* c = stage->GetComponent<GuessQuestionController>();
        ASSERT_NE(c, nullptr);
        ExpectStates(c->HintButton, {"enlarge", "shrink", "rotate-shake"}, "keyboard hint");
        ExpectStates(c->SkipButton, {"enlarge", "shrink"}, "keyboard skip");
        ExpectStates(c->QuestionScrollView, {"fade-in", "fade-out"}, "clue");
        // The keyboard has two pools with different needs: a slot must be able to show a right or
        // wrong mark and turn transparent, while a key has to hide, grow and shrink.
        AnswerKeyboardController& k = *c->keyboardController;
        pf::Element* slot = k.answerButtonObjectPool->GetObject();
        ExpectStates(slot, {"reset", "transparent", "mark-correct", "mark-wrong", "go-transparent"}, "slot");
        k.answerButtonObjectPool->ReturnObject(slot);
        pf::Element* key = k.availableButtonObjectPool->GetObject();
        ExpectStates(key, {"not-visible", "enlarge", "shrink"}, "key");
        k.availableButtonObjectPool->ReturnObject(key);
    }
    ExpectStates(gc.ImageGuess->GetComponent<ImageGuessController>()->ImageQuestionPanel,
                 {"fade-in", "fade-out"}, "clue picture");
    // The two kinds of the mixed round have their stages and controllers already.
    EXPECT_NE(gc.PickEarliest, nullptr);
    EXPECT_NE(gc.ArrangeEvents, nullptr);
}

}  // namespace
