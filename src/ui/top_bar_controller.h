#pragma once

#include <functional>
#include <vector>

#include "platform/component.h"
#include "platform/element.h"
#include "progress/progress_display.h"

// The strip at the top: credits, diamonds, the shop button and, in a fixed round, one mark per question and
// the three lives.
class TopBarController : public pf::Component, public ProgressDisplay {
public:
    std::vector<pf::Image*> ProgressImages;  // 10; entries may be null
    std::vector<pf::Image*> LivesImages;     // 3; states "visible", "shrink", "enlarge"
    pf::Text* CreditsText = nullptr;
    pf::Text* DiamondsText = nullptr;
    // Opens the screen's shop; set by the screen once the shop exists.
    std::function<void()> onOpenShop;

    static constexpr pf::Color kNotAnsweredColor{0.8f, 0.8f, 0.8f, 1};
    // Marks are bars this high; a wrong answer's mark is a thin line, so the verdict reads without colour.
    static constexpr float kMarkHeight = 14;
    static constexpr float kWrongMarkHeight = 4;
    static constexpr pf::Color kCorrectColor{0.16f, 0.68f, 0, 1};
    static constexpr pf::Color kWrongColor{0.94f, 0.33f, 0.33f, 1};

    void Start() override;

    void UpdateValues() override;
    void ResetProgress();
    void ResetLives();
    void SetQuestionResult(int question, bool correct);
    void RemoveLife(int newLives);   // called with the lowered count: mark newLives shrinks
    void RestoreLife(int newLives);  // called with the raised count: mark newLives - 1 enlarges
    void OpenShop();
};
