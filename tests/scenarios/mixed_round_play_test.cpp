#include "mixed_round_player.h"

namespace {

class MixedRoundPlay : public MixedRoundPlayer {};

TEST_F(MixedRoundPlay, Smoke) {
    StartRun("tm-warm-up");
    for (int i = 1; i <= 10; ++i) {
        AnswerMixed(true, i % 2 ? Order::Drag : Order::Taps);
        Do("expect-text MixedAnswerResult/ResultText Correct!");
        Do("tap MixedAnswerResult/NextButton");
        Do("wait 0.5");
    }
    Do("expect-shown ScorePanel");
    std::cout << driver->DumpText();
}

}  // namespace
