#pragma once

#include <array>

// The three stars of a level: the best score that earns each, its one-time credit reward, and the entries
// the level's reward list holds for it. The rule and the level result's view both read this one table.
struct StarReward {
    const char* entry;      // earned, not yet claimed
    const char* collected;  // claimed
    const char* sound;      // played as it lights up: "<sound>-received"
    int threshold;
    int credits;
};

inline constexpr int kOneStarPoints = 8;
inline constexpr int kTwoStarsPoints = 9;
inline constexpr int kThreeStarsPoints = 10;

inline constexpr std::array<StarReward, 3> kStarRewards{{
    {"1s", "1s-collected", "star1", kOneStarPoints, 5},
    {"2s", "2s-collected", "star2", kTwoStarsPoints, 10},
    {"3s", "3s-collected", "star3", kThreeStarsPoints, 15},
}};

// Where a star of the level result stands. Only a CLAIMABLE star pays.
enum class StarState { NOT_EARNED, LIGHTING_UP, CLAIMABLE, CLAIMED };
