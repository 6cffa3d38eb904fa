#pragma once

#include "progress/game_data_store.h"

// The one long-lived owner of content, progress and gameplay properties, reached through Instance. A copy
// made by a later load of the menu screen removes itself at once.
class GameDataManager : public GameDataStore {
public:
    static GameDataManager* Instance;
};
