#include "services/feedback_button.h"

#include "content/content_model.h"
#include "platform/scene.h"
#include "progress/game_data_manager.h"
#include "services/analytics_manager.h"
#include "services/store_links.h"
#include "ui/popup_interface_controller.h"
#include "ui/sound_manager.h"

void FeedbackButton::OnClick() {
    SoundManager::PlaySound("menu-click");
    auto* popup = GetScene().Find<PopupInterfaceController>();
    if (!popup) return;
    popup->SetupContent(PopupPrefab::LeaveFeedback);
    popup->SetWindowColor(pf::Color::White());
    popup->SetOverlayColor({0, 0, 0, 0.3f});
    popup->SetupActionButton1("Close", kCloseButtonColor, kCloseButtonSize, [popup] { popup->Close(); });
    popup->Show();
}

void General_LeaveFeedback::OnClickSendFeedback() {
    GameDataManager* data = GameDataManager::Instance;
    AnalyticsManager::Event e(AnalyticsManager::EventType::SEND_FEEDBACK);
    std::string state = data ? data->getProperty("game_state").Text() : std::string();
    e.SetParameter("game_state", state);
    if (state == "game" && data) {
        const Category* level = data->getProperty("game_category").CategoryRef();
        e.SetParameter("level", level ? level->id : std::string());
    }
    AnalyticsManager::Log(e);
    store_links::Open(*this, store_links::FeedbackMail());
}
