#include "screens/menu/menu_scene.h"

#include "content/content_model.h"
#include "platform/keys.h"
#include "platform/runtime.h"
#include "progress/game_data_manager.h"
#include "screens/game/game_scene.h"
#include "screens/ui/popup_layer.h"
#include "screens/ui/shop_panel.h"
#include "screens/ui/top_bar.h"
#include "screens/ui/ui_kit.h"
#include "services/ad_manager.h"
#include "services/analytics_manager.h"
#include "ui/sound_button.h"
#include "ui/popup_interface_controller.h"
#include "ui/sound_manager.h"
#include "ui/top_bar_controller.h"

using namespace ui_kit;

namespace {

// The level the button plays: the one just left, else the first level of the first map.
const Category* LevelToPlay() {
    const GameDataManager* data = GameDataManager::Instance;
    if (!data) return nullptr;
    if (const Category* level = data->getProperty("game_category").CategoryRef()) return level;
    for (const Category& map : data->categories)
        if (map.fixedPointsCategory && !map.categories.empty()) return &map.categories.front();
    return nullptr;
}

// Fills the screen on its first frame, when the data owner has loaded the content.
class MenuPlaceholderController : public pf::Component {
public:
    pf::Text* LevelText = nullptr;
    pf::Button* PlayButton = nullptr;

    void Start() override { Refresh(); }
    void Update(float) override {
        if (!level_) Refresh();
        TellAboutUnreadableProgress();
    }

    void OnClickPlay() {
        if (!level_) return;
        SoundManager::PlaySound("menu-click");
        StartFixedLevel(GetRuntime(), *level_);
    }

private:
    void Refresh() {
        level_ = LevelToPlay();
        std::string text = level_ ? level_->name : std::string("Loading...");
        const GameDataManager* data = GameDataManager::Instance;
        if (!level_ && data && data->HasStarted() && !data->IsReady())
            text = "The quiz content could not be loaded.";
        if (LevelText) LevelText->SetText(text);
        if (PlayButton) PlayButton->interactable = level_ != nullptr;
    }
    // A progress file that could not be read was moved aside at start-up; the player hears of it once.
    void TellAboutUnreadableProgress() {
        GameDataManager* data = GameDataManager::Instance;
        if (!data || !data->PeekNotice()) return;
        auto* popup = GetScene().Find<PopupInterfaceController>();
        if (!popup) return;
        popup->SetupContent(*data->TakeNotice());
        popup->SetOverlayColor({0, 0, 0, 0.6f});
        popup->SetupActionButton1("OK", [popup] { popup->Close(); });
        popup->Show();
    }
    const Category* level_ = nullptr;
};

template <class T>
void Ensure(pf::Element& root, const char* name) {
    if (T::Instance && !T::Instance->IsDestroyed()) return;
    root.AddChild(name).AddComponent<T>();
}

}  // namespace

void EnsureLongLivedObjects(pf::Scene& scene) {
    pf::Element& root = scene.Root();
    Ensure<GameDataManager>(root, "GameDataManager");
    Ensure<SoundManager>(root, "SoundManager");
    Ensure<AdManager>(root, "AdManager");
    Ensure<AnalyticsManager>(root, "AnalyticsManager");
}

void StartFixedLevel(pf::Runtime& runtime, const Category& level) {
    GameDataManager* data = GameDataManager::Instance;
    if (!data) return;
    data->setProperty("game_state", "game");
    data->setProperty("game_mode", GameMode::FIXED_ROUND);
    data->setProperty("game_category", &level);
    data->setProperty("game_result", Value());
    runtime.LoadScene(kGameSceneName);
}

void BuildMenuScene(pf::Scene& scene) {
    EnsureLongLivedObjects(scene);
    pf::Element& root = scene.Root();
    pf::Element& background = AddFullScreen(root, "Background");
    pf::Image& image = background.AddImage();
    image.color = kBackgroundTop;
    image.gradientBottom = kBackgroundBottom;
    image.catchesTouches = false;

    // The logo carries the game's title.
    AddPicture(root, "Logo", "ui/logo", {0, 260}, {440, 220});
    pf::Element& card = AddPanel(root, "LevelCard", {0, -90}, {600, 300});
    card.GetImage()->catchesTouches = false;
    AddLabel(card, "Heading", "LEVEL", {0, 100}, {540, 50}, kSmall, true, kTextSecondary);
    pf::Text& levelText = AddLabel(card, "LevelName", "", {0, 40}, {540, 60}, kHeading, true);
    pf::Button& play = AddButton(card, "PlayButton", "PLAY", {0, -70}, {300, 88});
    pf::AddKeyShortcut(play.GetElement(), {"Enter"});

    auto& controller = root.AddComponent<MenuPlaceholderController>();
    controller.LevelText = &levelText;
    controller.PlayButton = &play;
    play.OnClick.AddListener(controller, [&controller] { controller.OnClickPlay(); });

    // Mutes the whole game (the output volume), independent of the effect and music switches.
    pf::Button& mute = AddButton(root, "SoundButton", "", {0, -420}, {96, 96}, kButtonSecondary);
    auto& sound = mute.GetElement().AddComponent<SoundButton>();
    sound.soundsOnSprite =
        &AddPicture(mute.GetElement(), "SoundOn", "ui/sound-on", {0, 0}, {56, 56}).GetElement();
    sound.soundsOffSprite =
        &AddPicture(mute.GetElement(), "SoundOff", "ui/sound-off", {0, 0}, {56, 56}).GetElement();
    mute.OnClick.AddListener(sound, [&sound] { sound.OnClick(); });

    TopBarController& topBar = BuildTopBar(root, false);
    topBar.ShopController = &BuildShopPanel(root);
    BuildPopupLayer(root);
}
