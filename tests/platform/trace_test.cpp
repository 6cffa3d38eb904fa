/*
 * Checks that trace events come out as single JSON lines, through a sink function or into a file,
 * and that a particle burst lives for its set time. Emit writes the time from the clock first,
 * then the kind, then the fields in the order given. Without a sink or an open file it does
 * nothing.
 */
#include <filesystem>
#include <fstream>

#include "platform_fixture.h"

namespace {

TEST(Trace, WritesOneJsonObjectPerLineWithVirtualTime) {
    pf::Trace trace;
    std::vector<std::string> lines;
    double now = 1.25;
    // The clock is asked at each Emit. It reads now by reference, so changing the variable moves
    // the trace time.
    trace.SetClock([&] { return now; });
    EXPECT_FALSE(trace.Enabled());
    trace.Emit("sound", {{"name", std::string("answer-correct")}});  // disabled: nothing, no crash
    trace.SetSink([&](const std::string& l) { lines.push_back(l); });
    trace.Emit("sound", {{"name", std::string("answer-correct")}});
    // The time is written with at most six decimals: 1/3 becomes 0.333333, while 1.25 stays short.
    now = 1.0 / 3.0;
    trace.Emit("event", {{"name", std::string("level_end")},
                         {"params", pf::RawJson{R"([["score",8],["category","geo-1"]])"}},
                         {"ok", true},
                         {"count", int64_t{-3}},
                         {"text", std::string("quote \" backslash \\ newline \n tab \t bell \x07")}});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], R"({"t":1.25,"kind":"sound","name":"answer-correct"})");
    EXPECT_EQ(
        lines[1],
        R"({"t":0.333333,"kind":"event","name":"level_end","params":[["score",8],["category","geo-1"]],)"
        R"("ok":true,"count":-3,"text":"quote \" backslash \\ newline \n tab \t bell \u0007"})");
}

TEST(Trace, FileTraceIsReadableWhileTheGameRuns) {
    auto path = std::filesystem::temp_directory_path() / "quiz-trace-test.jsonl";
    pf::Trace trace;
    ASSERT_TRUE(trace.Open(path));
    trace.Emit("quit", {});
    std::ifstream in(path);  // flushed per line: a reader sees it before Close
    std::string line;
    std::getline(in, line);
    // No clock was set on this trace, so the time is 0.
    EXPECT_EQ(line, R"({"t":0,"kind":"quit"})");
    trace.Close();
    std::string error;
    // Open does not create the missing folder. It returns false and names the path in the message.
    EXPECT_FALSE(trace.Open("/nonexistent-folder/trace.jsonl", &error));
    EXPECT_NE(error.find("/nonexistent-folder/trace.jsonl"), std::string::npos) << error;
    std::filesystem::remove(path);
}

class ParticleTest : public PlatformTest {};

TEST_F(ParticleTest, BurstFliesOutAndEndsAfterItsLifetime) {
    auto& e = Root().AddChild("Stars");
    auto& fx = e.AddParticleEffect();
    fx.count = 10;
    fx.lifetime = 0.5f;
    fx.Play();
    EXPECT_TRUE(fx.IsPlaying());
    // Half of the lifetime: the ten particles still exist and have moved more than 10 units. The
    // next 0.3 s bring the total to 0.55 s, past the 0.5 s lifetime.
    Seconds(0.25);
    ASSERT_EQ(fx.Particles().size(), 10u);
    for (auto& p : fx.Particles()) EXPECT_GT(p.position.Length(), 10);
    Seconds(0.3);
    EXPECT_FALSE(fx.IsPlaying());
}

}  // namespace
