#include "progress/game_data_manager.h"

#include "platform/fs.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/trace.h"
#include "progress/progress_display.h"

GameDataManager* GameDataManager::Instance = nullptr;

GameDataManager::GameDataManager() {
    // The top bar is looked up at each refresh: this object outlives every screen and keeps no pointer into
    // one.
    onUpdateTopBar = [this] {
        if (IsDestroyed()) return;
        for (ProgressDisplay* display : GetScene().FindAll<ProgressDisplay>()) display->UpdateValues();
    };
    onSaved = [this](bool ok, const std::string& detail) {
        if (!ok) pf::LogWarning("progress not saved: " + detail);
        if (IsDestroyed()) return;
        GetRuntime().GetTrace().Emit("save", {{"ok", ok}, {"file", std::string(kFileName)}});
    };
}

GameDataManager::~GameDataManager() { pf::ReleaseInstance(Instance, this); }

void GameDataManager::Awake() {
    if (!pf::ClaimInstance(Instance, this)) return;
    // The folders may have been set after construction (command line); read them now.
    dataFolder = pf::fs::DataFolder();
    saveFolder = pf::fs::PrivateFolder();
}

void GameDataManager::Start() {
    if (Instance != this) return;
    ready_ = StartUp();
    if (!ready_ && loadError) pf::LogError(loadError->ToString());
    if (auto notice = PeekNotice()) pf::LogWarning(*notice);
}
