#include "progress/game_data_store.h"

GameDataStore::GameDataStore() : GameContent(), ProgressStore(static_cast<const GameContent*>(this)) {}

bool GameDataStore::StartUp() {
    CreateGameplayProperties();
    if (!LoadContent()) return false;
    ReleaseConvertedPack();  // this copy lives for the run
    InitializeUserData();
    LoadUserData();
    SaveUserData();
    return true;
}
