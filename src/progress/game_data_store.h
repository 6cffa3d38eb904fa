#pragma once

#include <optional>

#include "content/game_content.h"
#include "progress/gameplay_properties.h"
#include "progress/progress_store.h"

// Everything the data owner holds, without any UI: content, progress and gameplay properties. The
// long-lived GameDataManager component is a thin wrapper over it; tests and tools use it directly.
class GameDataStore : public GameContent, public ProgressStore, public GameplayProperties {
public:
    GameDataStore();
    GameDataStore(const GameDataStore&) = delete;
    GameDataStore& operator=(const GameDataStore&) = delete;

    // The data owner's first-frame start-up: gameplay properties with "game_state" = "menu", the categories
    // and the eight question files, the fresh record, the stored record over it, and a save. Returns false
    // when the content cannot be loaded (`loadError` says why); progress is then left untouched.
    bool StartUp();
};
