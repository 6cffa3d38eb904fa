/*
 * Builds the contents of two keyboard popups: the choice of a hint and the confirmation before
 * skipping a question. Both functions follow the same path: a root of fixed size, a controller
 * component on it, then buttons whose clicks call that controller. Since the controller lives on
 * the returned root, each call gives an independent subtree.
 */
#include "screens/game/popup_contents_keyboard.h"

#include "platform/element.h"
#include "questions/game_skip_question_sure.h"
#include "questions/game_use_guess_hint_controller.h"
#include "screens/ui/ui_kit.h"

using namespace ui_kit;

namespace {

constexpr pf::Vec2 kContentSize{560, 380};
constexpr pf::Vec2 kChoiceSize{480, 100};

pf::Element& AddContentRoot(pf::Element& parent, const char* name) {
    pf::Element& root = parent.AddChild(name);
    root.size = kContentSize;
    return root;
}

// One hint choice: a wide button with its name and, beneath, the price line (text and icon).
pf::Button& AddHintChoice(pf::Element& root, const char* name, const char* caption, float y,
                          pf::Text*& priceText, pf::Element*& priceIcon) {
    pf::Button& button = AddButton(root, name, caption, {0, y}, kChoiceSize, kButton);
    pf::Element& e = button.GetElement();
    // Moves the caption AddButton made up by 14 to clear room for the price. In the 100-high
    // button the caption then spans -11 to 39 and the price line -43 to -13.
    pf::Element& text = *e.FindChild("Text");
    text.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    text.anchoredPosition = {0, 14};
    text.size = {kChoiceSize.x - 24, 50};
    pf::Text& price = AddLabel(e, "PriceText", "Free", {0, -28}, {200, 30}, kSmall, false, kTextSecondary);
    pf::Image& icon = AddPicture(e, "PriceIcon", "ui/coin", {70, -28}, {26, 26});
    icon.catchesTouches = false;
    // Both pointers go back through reference parameters, straight into the controller's fields,
    // so it can change or hide the price later.
    priceText = &price;
    priceIcon = &icon.GetElement();
    return button;
}

}  // namespace

pf::Element& BuildUseGuessHintContent(pf::Element& parent) {
    pf::Element& root = AddContentRoot(parent, "UseGuessHint");
    AddLabel(root, "Title", "NEED A HINT?", {0, 90}, {520, 60}, kHeading, true);
    // Has to exist before the choices are added, because AddHintChoice writes into its fields.
    auto& c = root.AddComponent<Game_UseGuessHintController>();
    pf::Button& remove = AddHintChoice(root, "RemoveUselessButton", "REMOVE EXTRA LETTERS", -10,
                                       c.RemoveUselessPriceText, c.RemoveUselessPriceIcon);
    remove.OnClick.AddListener(c, [&c] { c.OnClickHintRemoveUseless(); });
    pf::Button& fill =
        AddHintChoice(root, "FillInButton", "FILL IN LETTERS", -130, c.FillInPriceText, c.FillInPriceIcon);
    fill.OnClick.AddListener(c, [&c] { c.OnClickHintFillIn(); });
    return root;
}

pf::Element& BuildSkipQuestionSureContent(pf::Element& parent) {
    pf::Element& root = AddContentRoot(parent, "SkipQuestionSure");
    AddLabel(root, "Title", "SKIP THIS QUESTION?", {0, 80}, {520, 60}, kHeading, true);
    pf::Text& note = AddLabel(root, "Message", "It will count as a wrong answer.", {0, 0}, {500, 80}, kBody);
    note.wrap = true;
    auto& c = root.AddComponent<Game_SkipQuestionSure>();
    // Two buttons 230 wide centred at -125 and 125 leave a gap of 20 between them.
    pf::Button& yes = AddButton(root, "YesButton", "YES, SKIP", {-125, -140}, {230, 88}, kButton);
    yes.OnClick.AddListener(c, [&c] { c.OnClickYes(); });
    pf::Button& cancel = AddButton(root, "CancelButton", "CANCEL", {125, -140}, {230, 88}, kButtonSecondary);
    cancel.OnClick.AddListener(c, [&c] { c.OnClickCancel(); });
    return root;
}
