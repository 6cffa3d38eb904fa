#pragma once

#include <cstdint>

struct Category;
class GameDataStore;

// What the menus show of the player's progress in a category. A fixed category's own points entry is never
// written by a round (only its levels' are), so for a fixed category these read its levels instead; the
// stored record is left as it is.
namespace category_progress {

// The levels of a fixed level map: leaves with the difficulty "Easy", "Medium" or "Hard".
bool IsMapLevel(const Category& level);
int LevelCount(const Category& category);
// Levels with a best score of 8 or more.
int LevelsWon(GameDataStore& data, const Category& category);
// A fixed category: the sum of its levels' best points; any other: its own entry.
int32_t ShownPoints(GameDataStore& data, const Category& category);

}  // namespace category_progress
