#include <gtest/gtest.h>

#include <sstream>

#include "backend/headless/headless_backend.h"
#include "backend/headless/script_driver.h"
#include "platform/platform.h"
#include "screens/sample/sample_scene.h"

namespace {

// The sample screen under the driver, as `quiz --headless --script` runs it.
class DriverTest : public ::testing::Test {
protected:
    DriverTest() : runtime(registry) {
        registry.Register(kSampleSceneName, BuildSampleScene);
        runtime.SetAudio(backend.GetAudio());
        runtime.GetTrace().SetSink([this](const std::string& l) { trace.push_back(l); });
        runtime.LoadSceneNow(kSampleSceneName);
    }
    int Run(const std::string& script, bool interactive = false) {
        pf::ScriptDriver::Options o;
        o.scriptName = "play.txt";
        o.interactive = interactive;
        pf::ScriptDriver driver(runtime, o);
        std::istringstream in(script);
        out.str("");
        err.str("");
        return driver.Run(in, out, err);
    }

    pf::ScreenRegistry registry;
    pf::HeadlessBackend backend;
    pf::Runtime runtime;
    std::vector<std::string> trace;
    std::ostringstream out, err;
};

TEST_F(DriverTest, MalformedLinesExitTwoNamingTheLine) {
    struct Case {
        std::string line;
        std::string message;
    };
    std::vector<Case> cases = {
        {"tapp StartButton",
         "unknown command \"tapp\" (commands: tap, tap-text, drag, back, key, wait, expect-text, "
         "expect-shown, expect-hidden, dump, screenshot, load)"},
        {"tap", "tap: expected \"tap PATH\", got \"tap\""},
        {"tap StartButton extra", "tap: expected \"tap PATH\", got \"tap StartButton extra\""},
        {"wait soon", "wait: expected \"wait SECONDS\", got \"wait soon\""},
        {"wait -1", "wait: expected \"wait SECONDS\", got \"wait -1\""},
        {"wait 1e9", "wait: 1e9 seconds is more than an hour of game time"},
        {"drag Card 10", "drag: expected \"drag PATH DX DY\", got \"drag Card 10\""},
        {"expect-text Status", "expect-text: expected \"expect-text PATH TEXT\", got \"expect-text Status\""},
        {"tap-text \"unclosed", "tap-text: expected \"tap-text TEXT [N]\", got \"tap-text \\\"unclosed\""},
        {"dump yaml", "dump: expected \"dump [json]\", got \"dump yaml\""},
        {"back now", "back: expected \"back\", got \"back now\""},
        {"key", "key: expected \"key NAME\", got \"key\""},
        {"key A B", "key: expected \"key NAME\", got \"key A B\""},
        {"key F1",
         "key: \"F1\" is not a key (keys: a letter, a digit, Enter, Backspace, Escape, Space, Tab, "
         "Left, Right, Up, Down)"},
        {"load Nowhere", "load: no screen named \"Nowhere\" (screens: SampleScene)"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Run("# first line is a comment\n\n" + c.line + "\nwait 1\n"), 2);
        EXPECT_EQ(err.str(), "play.txt:3: " + c.message + "\n");
    }
}

TEST_F(DriverTest, UnknownOrHiddenElementsExitTwo) {
    EXPECT_EQ(Run("wait 0.1\ntap AnswerResult/NextButton\n"), 2);
    EXPECT_EQ(err.str(), "play.txt:2: tap: no element matches \"AnswerResult/NextButton\"\n");
    EXPECT_EQ(Run("tap CloseButton\n"), 2);
    EXPECT_EQ(
        err.str(),
        "play.txt:1: tap: \"CloseButton\" names only hidden elements (SampleScene/Canvas/Overlay/PopupWindow/"
        "CloseButton is hidden by SampleScene/Canvas/Overlay)\n");
    EXPECT_EQ(Run("expect-shown Nope\n"), 2);
    EXPECT_EQ(err.str(), "play.txt:1: expect-shown: no element matches \"Nope\"\n");
    EXPECT_EQ(Run("tap-text Missing words\n"), 2);
    EXPECT_EQ(err.str(),
              "play.txt:1: tap-text: no tappable label number 1 reads \"Missing words\" (0 shown label(s) "
              "read it, none tappable)\n");
}

TEST_F(DriverTest, ElementsOffTheScreenCannotBeTapped) {
    runtime.CurrentScene().FindAnyElement("Card")->anchoredPosition = {0, -900};
    EXPECT_EQ(Run("tap Card\n"), 2);
    EXPECT_EQ(err.str(),
              "play.txt:1: tap: SampleScene/Canvas/Card has its centre at (0, -900), outside the screen\n");
    EXPECT_EQ(Run("drag Card 0 100\n"), 2);
    EXPECT_EQ(Run("tap-text \"Drag me\"\n"), 2);
}

TEST_F(DriverTest, FailedExpectationsExitOneWithExpectedAndActual) {
    EXPECT_EQ(Run("expect-text Status Ready\nexpect-text Canvas/Status Done\n"), 1);
    EXPECT_EQ(err.str(), "play.txt:2: expect-text Canvas/Status: expected \"Done\", got \"Ready\"\n");
    EXPECT_EQ(Run("expect-shown PopupWindow\n"), 1);
    EXPECT_EQ(
        err.str(),
        "play.txt:1: expect-shown PopupWindow: expected shown, but SampleScene/Canvas/Overlay/PopupWindow "
        "is hidden (by SampleScene/Canvas/Overlay)\n");
    EXPECT_EQ(Run("expect-hidden StartButton\n"), 1);
    EXPECT_EQ(err.str(),
              "play.txt:1: expect-hidden StartButton: expected hidden, but SampleScene/Canvas/StartButton is "
              "shown at (-180, 140)\n");
    // An element's text is its own label or the first label below it; TEXT may be quoted.
    EXPECT_EQ(Run("expect-text StartButton Start\nexpect-text Card \"Drag me\"\nexpect-text Card Drag  me\n"),
              1);
    EXPECT_EQ(err.str(), "play.txt:3: expect-text Card: expected \"Drag  me\", got \"Drag me\"\n");
}

TEST_F(DriverTest, TapGoesThroughHitTestingSoTheOverlayTakesIt) {
    EXPECT_EQ(
        Run("tap-text Notice\ntap StartButton\nexpect-text Status Ready\nback\nwait 0.3\ntap StartButton\n"
            "expect-text Status Counting\nwait 1.5\nexpect-text Status Done\n"),
        0)
        << err.str();
    auto& played = backend.Recorder().History();
    ASSERT_EQ(played.size(), 2u);  // the close by the back key, then the start button
    EXPECT_EQ(played[0].clip, "menu-click");
}

TEST_F(DriverTest, TapTextPicksTheNthTappableLabelAndQuotedTextMayEndInANumber) {
    // Two labels read "Start" once the notice's own button is renamed; only shown, reachable ones count.
    auto& close = *runtime.CurrentScene().FindAnyElement("CloseButton/Label");
    close.GetText()->SetText("Start");
    EXPECT_EQ(Run("tap-text Start 2\n"), 2);
    EXPECT_EQ(err.str(),
              "play.txt:1: tap-text: no tappable label number 2 reads \"Start\" (1 shown label(s) read it, 1 "
              "tappable)\n");
    runtime.CurrentScene().FindAnyElement("StartButton/Label")->GetText()->SetText("Level 2");
    EXPECT_EQ(Run("tap-text \"Level 2\"\nexpect-text Status Counting\n"), 0) << err.str();
}

TEST_F(DriverTest, DragMovesTheCardOverSeveralFrames) {
    EXPECT_EQ(Run("drag Card 0 -220\nexpect-text Status Placed\n"), 0) << err.str();
    auto* card = runtime.CurrentScene().FindElement("Card");
    EXPECT_EQ(card->anchoredPosition, pf::Vec2(0, -300));
}

TEST_F(DriverTest, InteractiveModeAnswersEveryLineAndStopsAtQuit) {
    EXPECT_EQ(Run("nonsense\n", true), 2);
    EXPECT_EQ(out.str(),
              "error 2: play.txt:1: unknown command \"nonsense\" (commands: tap, tap-text, drag, back, key, wait, "
              "expect-text, expect-shown, expect-hidden, dump, screenshot, load)\n");
    EXPECT_EQ(Run("# hello\nwait 0.1\ndump json\nback\nwait 1\n", true), 0);
    std::string o = out.str();
    EXPECT_EQ(o.substr(0, 3), "ok\n");
    EXPECT_NE(o.find("{\"t\":0.1,\"scene\":\"SampleScene\",\"tree\":[{\"name\":\"SampleScene\""),
              std::string::npos)
        << o;
    EXPECT_EQ(o.substr(o.size() - 5),
              "quit\n");  // the back key on the sample screen quits; "wait 1" never runs
    EXPECT_EQ(trace.back(), R"({"t":0.116667,"kind":"quit"})");
}

TEST_F(DriverTest, GameErrorsExitThree) {
    auto* badge = runtime.CurrentScene().FindAnyElement("Badge");
    auto& b = badge->AddButton();
    b.OnClick.AddListener([badge] { badge->Play("no-such-state"); });
    badge->ApplyInstantly("enlarge");
    EXPECT_EQ(Run("tap Badge\n"), 3);
    EXPECT_EQ(err.str(),
              "play.txt:1: tap: the game stopped with an error: element SampleScene/Canvas/Badge has no "
              "animation state \"no-such-state\"\n");
}

}  // namespace
