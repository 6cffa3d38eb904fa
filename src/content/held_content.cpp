// The pack a run's start-up check loaded, handed on so the run reads and checks its files once.
#include <mutex>
#include <optional>

#include "content/game_content.h"

namespace {
struct Held {
    std::mutex mutex;
    std::optional<GameContent> content;
};
Held& TheHeld() {
    static Held held;
    return held;
}
}  // namespace

void GameContent::HoldForRun(GameContent content) {
    Held& held = TheHeld();
    std::lock_guard lock(held.mutex);
    // Only a pack that loaded and passed its checks is worth handing on.
    if (content.loadError || content.sources) {
        held.content.reset();
        return;
    }
    held.content = std::move(content);
}

const GameContent* GameContent::HeldForRun(const std::filesystem::path& folder) {
    Held& held = TheHeld();
    std::lock_guard lock(held.mutex);
    if (!held.content || held.content->dataFolder != folder) return nullptr;
    return &*held.content;
}

bool GameContent::TakeHeldForRun() {
    Held& held = TheHeld();
    std::lock_guard lock(held.mutex);
    if (!held.content || held.content->dataFolder != dataFolder || sources || loadError) return false;
    categories = std::move(held.content->categories);
    questions = std::move(held.content->questions);
    held.content.reset();
    return true;
}

void GameContent::DropHeldForRun() {
    Held& held = TheHeld();
    std::lock_guard lock(held.mutex);
    held.content.reset();
}
