#include "screens/ui/popup_layer.h"

#include "platform/animation.h"
#include "screens/ui/ui_kit.h"
#include "ui/colors.h"
#include "ui/general_items_received.h"
#include "ui/popup_interface_controller.h"

using namespace ui_kit;

namespace {

constexpr pf::Vec2 kWindowSize{600, 560};
// The action button sits on the window's lower edge.
constexpr float kButtonsY = -kWindowSize.y / 2;

// Contents fill the window above the button.
pf::Element& ContentRoot(pf::Element& parent, const char* name) {
    pf::Element& root = parent.AddChild(name);
    root.Stretch();
    return root;
}

// A title, a body text and an optional picture: the layout of the static messages.
pf::Element& BuildMessage(pf::Element& parent, const char* name, const char* picture, std::string title,
                          std::string body) {
    pf::Element& root = ContentRoot(parent, name);
    AddPicture(root, "Icon", picture, {0, 140}, {120, 120});
    AddLabel(root, "Title", std::move(title), {0, 40}, {540, 64}, kHeading, true);
    pf::Text& text = AddLabel(root, "Body", std::move(body), {0, -70}, {520, 150}, kBody, false, kTextMain);
    text.lineSpacing = 1.05f;
    return root;
}

pf::Element& BuildItemsReceived(pf::Element& parent) {
    pf::Element& root = ContentRoot(parent, "ItemsReceived");
    AddLabel(root, "Title", "YOU RECEIVED", {0, 150}, {540, 64}, kHeading, true);
    pf::Element& row = AddBox(root, "Items", {0, 0}, {540, 140});
    pf::Layout& layout = row.AddLayout(pf::LayoutKind::Horizontal);
    layout.spacing = 40;

    auto item = [&](const char* name, const char* picture) -> std::pair<pf::Element*, pf::Text*> {
        pf::Element& panel = AddPanel(row, name, {0, 0}, {220, 130}, pf::Color{0, 0, 0, 0.25f}, 24);
        panel.GetImage()->catchesTouches = false;
        AddPicture(panel, "Icon", picture, {-55, 0}, {80, 80});
        pf::Text& amount = AddLabel(panel, "Amount", "x 0", {45, 0}, {120, 70}, kHeading, true);
        amount.wrap = false;
        return {&panel, &amount};
    };
    auto [credits, creditsText] = item("CreditsPanel", "ui/coin");
    auto [diamonds, diamondsText] = item("DiamondsPanel", "ui/diamond");
    AddLabel(root, "Note", "Added to your balance.", {0, -120}, {520, 50}, kSmall, false, kTextSecondary);

    auto& controller = root.AddComponent<General_ItemsReceived>();
    controller.CreditsPanel = credits;
    controller.CreditsAmountText = creditsText;
    controller.DiamondsPanel = diamonds;
    controller.DiamondsAmountText = diamondsText;
    return root;
}

// A dark panel with one scrolling text: the learn-more text or the revealed answer. The window itself is
// transparent for this kind, so the panel reaches below it; the action button is moved up into it.
pf::Element& BuildLearnMore(pf::Element& parent) {
    pf::Element& root = ContentRoot(parent, "LearnMore");
    pf::Element& panel = AddPanel(root, "Panel", {0, 150 - 20}, {660, 740}, pf::Color::Rgb8(0x1a, 0x0d, 0x33, 0xf2));
    pf::Element& view = AddBox(panel, "Scroll", {0, 60}, {600, 560});
    view.clipChildren = true;
    pf::ScrollView& scroll = view.AddScrollView();
    pf::Element& content = view.AddChild("Content");
    content.anchorMin = content.anchorMax = {0.5f, 1};
    content.pivot = {0.5f, 1};
    content.size = {600, 560};
    pf::Layout& layout = content.AddLayout(pf::LayoutKind::Vertical);
    layout.fitContent = true;
    layout.controlChildWidth = true;
    layout.alignment = {0.5f, 0};
    scroll.content = &content;
    pf::Element& label = content.AddChild("Text");
    label.size = {600, 560};
    pf::Text& text = label.AddText();
    text.fontSize = 30;
    text.hAlign = pf::HAlign::Left;
    text.vAlign = pf::VAlign::Top;
    text.lineSpacing = 1.1f;
    return root;
}

}  // namespace

PopupInterfaceController& BuildPopupLayer(pf::Element& parent) {
    pf::Element& layer = AddFullScreen(parent, "Popup");

    pf::Element& overlay = AddFullScreen(layer, "UntouchableOverlay");
    pf::Image& overlayImage = overlay.AddImage();
    overlayImage.color = pf::Color::Clear();
    overlayImage.catchesTouches = true;
    pf::Button& overlayButton = overlay.AddButton();
    overlayButton.dimWhenDisabled = false;

    pf::Element& window = AddPanel(layer, "PopupWindow", {0, 20}, kWindowSize, Colors::defaultPopupBackgroundColor);
    window.DefineState("enlarge", pf::motion::Enlarge());
    window.DefineState("enlarge-horizontal", pf::motion::EnlargeHorizontal());
    window.DefineState("shrink", pf::motion::Shrink());

    pf::Element& container = AddFullScreen(window, "PopupWindowContentContainer");
    container.size = {0, -60};  // inset: keeps contents clear of the button on the lower edge
    container.anchoredPosition = {0, 30};

    pf::Element& textElement = AddBox(container, "TextContent", {0, 0}, {540, 440});
    pf::Text& text = textElement.AddText();
    text.fontSize = kBody;
    textElement.Hide();

    pf::Element& buttons = AddBox(window, "ButtonsPanel", {0, kButtonsY}, {560, 90});
    pf::Button& action = AddButton(buttons, "ActionButton1", "OK", {0, 0}, PopupInterfaceController::kActionButtonSize,
                                   Colors::defaultPopupButtonColor);
    buttons.Hide();

    auto& popup = layer.AddComponent<PopupInterfaceController>();
    popup.UntouchableOverlay = &overlay;
    popup.PopupWindow = &window;
    popup.TextPopupWindowContent = &text;
    popup.PopupWindowContentContainer = &container;
    popup.ActionButton1 = &action;
    popup.ButtonsPanel = &buttons;
    overlayButton.OnClick.AddListener(popup, [&popup] { popup.OverlayClose(); });

    popup.contentTemplates[PopupPrefab::NotEnoughCoins] = [](pf::Element& p) -> pf::Element& {
        return BuildMessage(p, "NotEnoughCoins", "ui/coin", "NOT ENOUGH CREDITS",
                            "Watch a short video in the shop to earn more credits.");
    };
    popup.contentTemplates[PopupPrefab::NotEnoughDiamonds] = [](pf::Element& p) -> pf::Element& {
        return BuildMessage(p, "NotEnoughDiamonds", "ui/diamond", "NOT ENOUGH DIAMONDS",
                            "Watch a short video in the shop to earn a diamond.");
    };
    popup.contentTemplates[PopupPrefab::LevelLockedPopupPrefab] = [](pf::Element& p) -> pf::Element& {
        return BuildMessage(p, "LevelLocked", "ui/padlock-closed", "LEVEL LOCKED",
                            "Score 8 or more in the levels before it, or unlock it now for 250 credits.");
    };
    popup.contentTemplates[PopupPrefab::AdNotAvailable] = [](pf::Element& p) -> pf::Element& {
        return BuildMessage(p, "AdNotAvailable", "ui/logo", "NO VIDEO RIGHT NOW",
                            "There is no video to watch at the moment. Please try again soon.");
    };
    popup.contentTemplates[PopupPrefab::ItemsReceived] = BuildItemsReceived;
    popup.contentTemplates[PopupPrefab::LearnMore] = BuildLearnMore;
    return popup;
}
