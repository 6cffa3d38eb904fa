#include "results/fixed_round_level_result_controller.h"

#include <algorithm>
#include <array>

#include "platform/element.h"
#include "platform/scene.h"
#include "progress/game_data_manager.h"
#include "results/results_common.h"
#include "round/game_controller.h"
#include "round/gameplay_fixed_round_controller.h"
#include "ui/popup_interface_controller.h"

namespace {

struct StarRule {
    const char* entry;
    const char* collected;
    const char* queueName;
    int threshold;
    int reward;
};
constexpr std::array<StarRule, 3> kStars{{
    {"1s", "1s-collected", "star1", 8, 5},
    {"2s", "2s-collected", "star2", 9, 10},
    {"3s", "3s-collected", "star3", 10, 15},
}};

const StarRule* RuleFor(const std::string& reward) {
    for (const StarRule& rule : kStars)
        if (reward == rule.entry) return &rule;
    return nullptr;
}

bool Holds(const std::vector<std::string>& list, const std::string& entry) {
    return std::find(list.begin(), list.end(), entry) != list.end();
}

void SetCaption(pf::Button* button, const std::string& text) {
    if (!button) return;
    if (pf::Text* found = pf::FirstTextBelow(button->GetElement())) found->SetText(text);
}

pf::ParticleEffect* FindParticles(pf::Element& panel) {
    pf::ParticleEffect* found = nullptr;
    pf::Walk(panel, [&](pf::Element& e) {
        if (found) return false;
        if (e.GetParticleEffect()) found = e.GetParticleEffect();
        return !found;
    });
    return found;
}

}  // namespace

void FixedRoundLevelResultController::Setup(int pointsScored, int pointsTotal, int previousBestScore,
                                            const Category& category, std::string mode) {
    currentCategory = &category;
    summaryMode = std::move(mode);
    results::HideBubble(GetScene());
    NextButton->interactable = false;

    const std::array<pf::Element*, 3> panels{OneStarPanel, TwoStarsPanel, ThreeStarsPanel};
    const std::array<pf::Button*, 3> claims{OneStarClaimButton, TwoStarsClaimButton, ThreeStarsClaimButton};
    for (size_t i = 0; i < 3; ++i) {
        panels[i]->Play("set-locked");
        SetCaption(claims[i], "CLAIM");
    }

    GameDataManager& data = *GameDataManager::Instance;
    std::vector<std::string> rewards = data.GetCategoryRewards(category.id);
    RewardQueue queue;
    const int best = std::max(previousBestScore, pointsScored);
    for (size_t i = 0; i < 3; ++i) {
        const StarRule& star = kStars[i];
        panels[i]->opacity = 0.5f;
        // A star not earned has nothing to claim: its button is shown inactive.
        claims[i]->interactable = best >= star.threshold;
        if (best < star.threshold) continue;
        if (Holds(rewards, star.entry)) {
            panels[i]->Play("set-unlocked");
        } else if (Holds(rewards, star.collected)) {
            panels[i]->Play("set-claimed");
            SetCaption(claims[i], "CLAIMED");
        } else {
            rewards.push_back(star.entry);
            queue.emplace_back(star.queueName, panels[i]);
        }
    }

    StopSequence(unlockSequence_);
    unlockSequence_ = StartSequence(Unlock(std::move(queue)));

    data.SetCategoryRewards(category.id, std::move(rewards));
    data.SaveUserData();

    const std::string colour = pointsScored < 8 ? "#fff" : "#6fff42";
    ScoreText->SetText("SCORE: <color=" + colour + ">" + std::to_string(pointsScored) + "</color> / " +
                       std::to_string(pointsTotal));
    BestScoreText->SetText("YOUR BEST SCORE: " + std::to_string(best) + " / " + std::to_string(pointsTotal));
}

pf::Sequence FixedRoundLevelResultController::Unlock(RewardQueue rewardQueue) {
    co_await pf::Wait(0.4);
    for (auto& [name, panel] : rewardQueue) {
        co_await pf::Wait(0.8);
        panel->Play("unlock");
        if (pf::ParticleEffect* particles = FindParticles(*panel)) particles->Play();
        results::PlaySound(name + "-received");
    }
    NextButton->interactable = true;
}

bool FixedRoundLevelResultController::IsUnlocking() const { return IsSequenceRunning(unlockSequence_); }

void FixedRoundLevelResultController::OnClickNext() {
    results::PlaySound("menu-click");
    GameplayFixedRoundController->ShowLevelSummary(summaryMode);
}

void FixedRoundLevelResultController::OnClickMenu() {
    results::PlaySound("menu-click");
    GameController->GoToMenu();
}

void FixedRoundLevelResultController::OnClickClaimReward(const std::string& reward) {
    OnClickClaimReward(reward, 1);
}

void FixedRoundLevelResultController::OnClickClaimReward(const std::string& reward, int multiplier) {
    const StarRule* star = RuleFor(reward);
    if (!star || !currentCategory) return;
    const size_t index = static_cast<size_t>(star - kStars.data());
    const std::array<pf::Element*, 3> panels{OneStarPanel, TwoStarsPanel, ThreeStarsPanel};
    const std::array<pf::Button*, 3> claims{OneStarClaimButton, TwoStarsClaimButton, ThreeStarsClaimButton};
    // A star stored as earned but still waiting for its turn to light up is not claimable yet: paying
    // then would let the later "unlock" show a claimed star as claimable.
    const std::string& shown = panels[index]->CurrentState();
    if (shown != "set-unlocked" && shown != "unlock") return;
    GameDataManager& data = *GameDataManager::Instance;
    std::vector<std::string>& rewards = data.GetCategoryRewards(currentCategory->id);
    // Only an earned, unclaimed star pays: a second tap or a stray call must not grant it again.
    auto it = std::find(rewards.begin(), rewards.end(), reward);
    if (it == rewards.end()) return;
    rewards.erase(it);
    rewards.push_back(star->collected);

    const int amount = star->reward * multiplier;
    panels[index]->Play("set-claimed");
    SetCaption(claims[index], "CLAIMED");

    data.credits += amount;
    data.SaveUserData();
    data.UpdateTopBar();
    ShowRewardPopup(amount, 0);
}

void FixedRoundLevelResultController::ShowRewardPopup(int credits, int diamonds) {
    pf::Scene& scene = GetScene();
    auto* popup = scene.Find<PopupInterfaceController>();
    results::ShowItemsReceivedPopup(scene, credits, diamonds, "OK", [popup] {
        if (popup) popup->Close();
    });
}
