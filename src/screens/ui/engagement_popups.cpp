/*
 * Supplies the contents of the rating and feedback popups as builder functions, which are stored
 * in the popup controller's template table under their popup kind. Each builder lays out a dark
 * card, adds the component that handles its buttons to the content root, and connects every button
 * to one method of it. The component is added before the buttons are connected, since the
 * listeners hold a reference to it.
 */
#include "screens/ui/engagement_popups.h"

#include "platform/element.h"
#include "screens/ui/ui_kit.h"
#include "services/feedback_button.h"
#include "services/game_rate_popup.h"
#include "services/rate_popup_controller.h"
#include "ui/popup_interface_controller.h"

using namespace ui_kit;

namespace {

// The popup window is red or white depending on who opens it; the contents bring their own dark card so
// their light text reads on either.
constexpr pf::Color kCard = pf::Color::Rgb8(0x2b, 0x10, 0x55);

// Returns the stretched root and not the card, so texts and buttons become later siblings that lie
// over the card. Their positions count from the shared centre, and the card reaches 280 to each
// side and 195 up and down.
pf::Element& Card(pf::Element& parent, const char* name) {
    pf::Element& root = parent.AddChild(name);
    root.Stretch();
    pf::Element& card = AddPanel(root, "Card", {0, 0}, {560, 390}, kCard, 20);
    card.GetImage()->catchesTouches = false;
    return root;
}

// Every button a finger wide and high (88 units, 44 dp on the smallest phone).
pf::Button& CardButton(pf::Element& root, const char* name, const char* caption, pf::Vec2 position,
                       pf::Vec2 size = {240, 88}) {
    return AddButton(root, name, caption, position, size, kButton, kButtonText);
}

// The method pointer is captured by value because the parameter is gone when the click comes. The
// content is captured by reference and is also the listener's owner.
template <class Method>
void Forward(pf::Button& button, Game_RatePopup& content, Method method) {
    button.OnClick.AddListener(content, [&content, method] { (content.*method)(); });
}

// The two buttons are 240 wide and centred at -130 and 130, so they cover -250 to -10 and 10 to
// 250, with a gap of 20 between them.
pf::Element& BuildRatePopup(pf::Element& parent) {
    pf::Element& root = Card(parent, "RatePopup");
    AddLabel(root, "Title", "ENJOYING THE QUIZ?", {0, 120}, {520, 64}, kHeading, true);
    AddLabel(root, "Body", "Tell us how you like it so far.", {0, 40}, {520, 60}, kBody, false,
             kTextSecondary);
    auto& content = root.AddComponent<Game_RatePopup>();
    Forward(CardButton(root, "LikeYesButton", "I LIKE IT", {-130, -100}), content,
            &Game_RatePopup::OnClickLikeYes);
    Forward(CardButton(root, "LikeNoButton", "NOT REALLY", {130, -100}, {240, 88}), content,
            &Game_RatePopup::OnClickLikeNo);
    return root;
}

// Three buttons 88 high only just fit below the text: the upper one ends at -45 - 44 = -89, the
// lower pair covers -98 to -186, and the card ends at -195. Moving one means checking the others.
pf::Element& BuildRatePopupLikeYes(pf::Element& parent) {
    pf::Element& root = Card(parent, "RatePopupLikeYes");
    AddLabel(root, "Title", "THANK YOU!", {0, 145}, {520, 60}, kHeading, true);
    pf::Text& body = AddLabel(root, "Body", "Would you rate the game in the store?", {0, 65}, {500, 90},
                              kBody, false, kTextSecondary);
    body.lineSpacing = 1.05f;
    auto& content = root.AddComponent<Game_RatePopup>();
    Forward(CardButton(root, "RateYesButton", "RATE NOW", {0, -45}, {320, 88}), content,
            &Game_RatePopup::OnClickRateYes);
    Forward(CardButton(root, "RateLaterButton", "LATER", {-90, -142}, {160, 88}), content,
            &Game_RatePopup::OnClickRateLater);
    Forward(CardButton(root, "RateNeverButton", "NEVER", {90, -142}, {160, 88}), content,
            &Game_RatePopup::OnClickRateNever);
    return root;
}

// The room is tight here too: the upper button ends at -94, and the lower one covers -104 to -192,
// 3 units inside the card's edge.
pf::Element& BuildRatePopupLikeNo(pf::Element& parent) {
    pf::Element& root = Card(parent, "RatePopupLikeNo");
    AddLabel(root, "Title", "SORRY TO HEAR", {0, 145}, {520, 60}, kHeading, true);
    pf::Text& body = AddLabel(root, "Body", "What should we do better? Send us a note.", {0, 60}, {500, 90},
                              kBody, false, kTextSecondary);
    body.lineSpacing = 1.05f;
    auto& content = root.AddComponent<Game_RatePopup>();
    Forward(CardButton(root, "SendFeedbackButton", "SEND FEEDBACK", {0, -50}, {340, 88}), content,
            &Game_RatePopup::OnClickSendFeedback);
    Forward(CardButton(root, "CloseButton", "CLOSE", {0, -148}, {200, 88}), content,
            &Game_RatePopup::OnClickClose);
    return root;
}

pf::Element& BuildLeaveFeedback(pf::Element& parent) {
    pf::Element& root = Card(parent, "LeaveFeedback");
    AddLabel(root, "Title", "FEEDBACK", {0, 130}, {520, 64}, kHeading, true);
    pf::Text& body =
        AddLabel(root, "Body", "Found a mistake or have an idea? Write to us, we read every mail.", {0, 40},
                 {500, 110}, kBody, false, kTextSecondary);
    body.lineSpacing = 1.05f;
    auto& content = root.AddComponent<General_LeaveFeedback>();
    pf::Button& send = CardButton(root, "SendButton", "SEND", {0, -125}, {240, 88});
    // Written out because Forward() accepts only a Game_RatePopup, and this content has a
    // component of another type.
    send.OnClick.AddListener(content, [&content] { content.OnClickSendFeedback(); });
    return root;
}

}  // namespace

// Stores functions only, so no popup content is built here. An entry already present for one of
// these kinds is replaced. The popup layer must exist first, because the rating controller is
// added to its element.
RatePopupController& AddEngagementPopups(PopupInterfaceController& popup) {
    popup.contentTemplates[PopupPrefab::RatePopup] = BuildRatePopup;
    popup.contentTemplates[PopupPrefab::RatePopupLikeYes] = BuildRatePopupLikeYes;
    popup.contentTemplates[PopupPrefab::RatePopupLikeNo] = BuildRatePopupLikeNo;
    popup.contentTemplates[PopupPrefab::LeaveFeedback] = BuildLeaveFeedback;
    return popup.GetElement().AddComponent<RatePopupController>();
}
