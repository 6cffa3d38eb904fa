#include "round/controller.h"
#include "round/question_stage_table.h"
#include "round_fixture.h"

namespace {

using namespace round_test;

// Remembers the questions it was handed, in place of a real stage.
class RecordingStage : public Controller {
public:
    std::vector<std::string> shown;
    void ShowQuestion(const Question& question) override { shown.push_back(question.uuid); }
};

class StageTableTest : public RoundFixture {};

TEST_F(StageTableTest, FindsByBothTypesAndALaterRegistrationReplaces) {
    OpenWithRecorder();
    pf::Element& holder = Scene().Root().AddChild("Stages");
    auto& first = holder.AddChild("First").AddComponent<RecordingStage>();
    auto& second = holder.AddChild("Second").AddComponent<RecordingStage>();
    QuestionStageTable table;
    EXPECT_TRUE(table.Empty());
    table.Register("text", "tf", first);
    table.Register("image", "tf", second);
    EXPECT_EQ(table.Find("text", "tf"), &first);
    EXPECT_EQ(table.Find("image", "tf"), &second);
    EXPECT_EQ(table.Find("text", "guess"), nullptr);
    EXPECT_EQ(table.Find("tf", "text"), nullptr);
    table.Register("text", "tf", second);
    EXPECT_EQ(table.Find("text", "tf"), &second);
}

// The screen registers every kind the content can hold; each question lands on its own stage alone.
TEST_F(StageTableTest, EveryKindOfTheScreenShowsOnItsStage) {
    OpenWithRecorder();
    GameController& gc = Game();
    struct Case {
        const char* type;
        const char* answerType;
        pf::Element* stage;
    } cases[] = {
        {"text", "text_abcd", gc.TextABCD},
        {"image", "text_abcd", gc.ImageABCD},
        {"text", "tf", gc.TextTrueFalse},
        {"image", "tf", gc.ImageTrueFalse},
        {"text", "guess", gc.TextGuess},
        {"image", "guess", gc.ImageGuess},
        {"text", "pick_earliest", gc.PickEarliest},
        {"text", "arrange_events", gc.ArrangeEvents},
    };
    const pf::Element* all[] = {gc.TextABCD,  gc.ImageABCD,  gc.TextTrueFalse, gc.ImageTrueFalse,
                                gc.TextGuess, gc.ImageGuess, gc.PickEarliest,  gc.ArrangeEvents};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + "/" + c.answerType);
        Question q = c.answerType == std::string("text_abcd")
                         ? Abcd("lvl-a", 1, {"A", "B", "C", "D"}, 0, c.type)
                     : c.answerType == std::string("guess") ? Guess("lvl-a", 1, "ROME", c.type)
                                                            : TrueFalse("lvl-a", 1, true);
        q.type = c.type;
        q.answerType = c.answerType;
        if (c.type == std::string("image")) q.properties.Set("image", "pictures/flag-germany.jpg");
        ASSERT_EQ(gc.stages.Find(c.type, c.answerType), c.stage->GetComponent<Controller>());
        gc.ShowQuestion(q);
        Step(kFrame);
        for (const pf::Element* s : all) EXPECT_EQ(s->IsShownSelf(), s == c.stage) << s->Name();
        EXPECT_EQ(gc.previousStage, c.stage);
    }
}

// A kind registered after the screen was built (as a new round type does) gets its questions; a kind no
// one registered shows nothing and leaves no earlier stage behind.
TEST_F(StageTableTest, ALateRegistrationIsUsedAndAnUnknownKindShowsNothing) {
    OpenWithRecorder();
    GameController& gc = Game();
    auto& late = gc.PickEarliest->AddChild("Late").AddComponent<RecordingStage>();
    gc.RegisterStage("text", "pick_earliest", late);
    Question q = TrueFalse("lvl-a", 3, true);
    q.answerType = "pick_earliest";
    gc.ShowQuestion(q);
    EXPECT_EQ(late.shown, std::vector<std::string>{q.uuid});
    EXPECT_EQ(late.gameController, &gc);

    gc.ShowQuestion(TrueFalse("lvl-a", 4, true));
    ASSERT_TRUE(gc.TextTrueFalse->IsShownSelf());
    Question odd = TrueFalse("lvl-a", 5, true);
    odd.type = "video";
    gc.ShowQuestion(odd);
    EXPECT_FALSE(gc.TextTrueFalse->IsShownSelf());
    EXPECT_EQ(late.shown.size(), 1u);
}

}  // namespace
