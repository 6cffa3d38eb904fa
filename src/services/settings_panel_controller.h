#pragma once

#include "platform/component.h"
#include "platform/element.h"

class ShopController;

// The slide-in settings: sound and music switches, rate, feedback, more games and the shop. A tap on its
// overlay or the back key closes it.
class SettingsPanelController : public pf::Component {
public:
    ::ShopController* ShopController = nullptr;
    pf::Element* SettingsPanel = nullptr;       // states "settings-show", "settings-hide"
    pf::Element* UntouchableOverlay = nullptr;  // under the panel while it is open
    pf::Image* SoundsButtonImage = nullptr;
    pf::Image* MusicButtonImage = nullptr;
    pf::Text* LargeTextLabel = nullptr;      // "LARGE TEXT: ON" / "OFF"
    pf::Text* ReducedMotionLabel = nullptr;  // "LESS MOTION: ON" / "OFF"
    bool isOpen = false;

    static constexpr pf::Color kOnColor = pf::Color::Rgb8(0xEF, 0x40, 0x3F);
    static constexpr pf::Color kOffColor{0.5f, 0.5f, 0.5f, 1};
    static constexpr double kSlideSeconds = 0.25;  // "settings-hide"

    int UpdateOrder() const override;
    void Start() override;
    void Update(float dt) override;

    void ToggleSettings();
    void ToggleSound();
    void ToggleMusic();
    void OpenShop();
    void RateGame();
    void LeaveFeedback();
    void MoreGames();
    // The player's reading and motion choices, applied at once and kept in their own file.
    void ToggleLargeText();
    void ToggleReducedMotion();

private:
    void CheckSoundsAndMusicIcons();
    void RefreshPlayerSettingLabels();

    pf::TimerId hideAfterSlide_ = 0;
};
