#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "content/value.h"

// Keys of the gameplay properties.
namespace gameplay_keys {
inline constexpr std::string_view kGameState = "game_state";        // text: "menu" or "game"
inline constexpr std::string_view kGameMode = "game_mode";          // GameMode
inline constexpr std::string_view kGameCategory = "game_category";  // const Category*
inline constexpr std::string_view kGameResult = "game_result";      // text: "LEVELS_UNLOCKED"
inline constexpr std::string_view kGameCategoryCompleted = "game_category_completed";    // text: level id
inline constexpr std::string_view kGameCategoriesUnlocked = "game_categories_unlocked";  // list of texts
inline constexpr std::string_view kGamePadlocksUnlocked = "game_padlocks_unlocked";      // list of Pair

inline constexpr std::string_view kStateMenu = "menu";
inline constexpr std::string_view kStateGame = "game";
inline constexpr std::string_view kResultLevelsUnlocked = "LEVELS_UNLOCKED";
}  // namespace gameplay_keys

// What one screen tells the next: an in-memory key/value map of the data owner, never stored.
class GameplayProperties {
public:
    // Absent until the data owner's first frame creates it.
    std::optional<PropertyMap> currentGameplayProperties;

    // Replaces any map with one holding "game_state" = "menu".
    void CreateGameplayProperties();

    // The stored value, or none when the map or the key is absent (creates nothing).
    Value getProperty(std::string_view key) const;
    // Creates the map if needed; writing none keeps the key with no value.
    void setProperty(std::string_view key, Value value);
};
