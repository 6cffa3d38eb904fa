/*
 * Builds a sample screen whose controller and draggable card share one status text. The scene
 * function creates the elements, gives both components pointers to the ones they change, and
 * connects the three buttons to the controller. Start runs a coroutine that counts in timed steps,
 * Notice opens an overlay, and the card decides on release whether it snaps to its place. Those
 * pointers are used without null checks, so they must be set before input or updates arrive.
 */
#include "screens/sample/sample_scene.h"

#include "platform/platform.h"

namespace {

// The text must be a valid hex colour, since the parse result is dereferenced without a test. The
// callers here pass literals.
pf::Color Hex(const char* h) { return *pf::ParseHexColor(h); }

pf::Element& Label(pf::Element& parent, std::string name, std::string text, float size, pf::Vec2 pos,
                   pf::Vec2 box) {
    auto& e = parent.AddChild(std::move(name));
    e.anchoredPosition = pos;
    e.size = box;
    auto& t = e.AddText();
    t.SetText(std::move(text));
    t.fontSize = size;
    return e;
}

// Template: a red button with a caption.
pf::Element& BuildButton(pf::Element& parent, std::string name, std::string caption, pf::Vec2 pos) {
    auto& e = parent.AddChild(std::move(name));
    e.anchoredPosition = pos;
    e.size = {320, 100};
    auto& img = e.AddImage();
    img.color = Hex("#980005");
    img.cornerRadius = 24;
    e.AddButton();
    auto& label = Label(e, "Label", std::move(caption), 30, {}, {});
    // Stretching ties the caption to the button's box, so it still fits when the close button is
    // later reduced to 200 by 70.
    label.Stretch();
    pf::motion::DefineHouseStates(e);
    return e;
}

// Dragged with the finger; dropped within 80 units of the place it snaps there.
class SampleCard : public pf::Component {
public:
    pf::Element* Place = nullptr;
    pf::Text* Status = nullptr;
    bool ReceivesPointer() const override { return true; }
    void OnPointerDown(const pf::PointerEvent&) override {
        GetElement().SetAsLastSibling();
        // The card grows by a tenth while held, from 320 by 120. OnPointerUp restores that size,
        // which must match the one set in BuildSampleScene.
        GetElement().size = {352, 132};
    }
    void OnDrag(const pf::PointerEvent& e) override { GetElement().anchoredPosition += e.delta; }
    void OnPointerUp(const pf::PointerEvent&) override {
        GetElement().size = {320, 120};
        // Both positions are offsets within the same canvas, so they can be compared directly.
        // With the place at (0, -300), a drop at (50, -250) is about 71 away and snaps, one at
        // (60, -240) is about 85 away and stays, and exactly 80 does not snap.
        if (pf::Distance(GetElement().anchoredPosition, Place->anchoredPosition) < 80) {
            GetElement().anchoredPosition = Place->anchoredPosition;
            Status->SetText("<color='#42b51f'>Placed</color>");
            GetRuntime().GetAudio().Play("answer-fill");
        } else {
            Status->SetText("Dropped");
        }
    }
};

class SampleController : public pf::Component {
public:
    pf::Text* Status = nullptr;
    pf::Element* Badge = nullptr;
    pf::Element* StartButton = nullptr;
    pf::Element* Overlay = nullptr;
    pf::Element* PopupWindow = nullptr;

    // The back key closes the notice if it is shown and otherwise quits. The overlay still counts
    // as shown during the 0.2 seconds of closing, so a second press then does not quit the app.
    void Update(float) override {
        if (!GetInput().BackKeyDown()) return;
        if (Overlay->IsShownSelf())
            ClosePopup();
        else
            GetRuntime().Quit();
    }

    void OnClickStart() {
        GetRuntime().GetAudio().Play("menu-click");
        // Disabled before the sequence starts so that a second tap cannot run two counts at once.
        // Count() enables the button again as its last step.
        StartButton->GetButton()->interactable = false;
        StartSequence(Count());
    }

    void OpenPopup() {
        Overlay->Show();
        PopupWindow->Play("enlarge");
        GetRuntime().GetTrace().Emit("popup", {{"name", std::string("SampleNotice")}});
    }

    void ClosePopup() {
        GetRuntime().GetAudio().Play("menu-click");
        PopupWindow->Play("shrink");
        // Hiding waits 0.2 seconds, because hiding the overlay at once would take its child window
        // away before the shrinking could be seen.
        Invoke(0.2, [this] { Overlay->Hide(); });
    }

private:
    // A coroutine that gives control back at each wait, so the screen keeps running during the 1.5
    // seconds from "Counting" to "Done".
    pf::Sequence Count() {
        Status->SetText("Counting");
        co_await pf::Wait(0.5);
        Status->SetText("1");
        co_await pf::Wait(0.5);
        Status->SetText("2");
        co_await pf::Wait(0.5);
        Status->SetText("<color='#42b51f'>Done</color>");
        Badge->Play("enlarge");
        StartButton->GetButton()->interactable = true;
    }
};

}  // namespace

void BuildSampleScene(pf::Scene& scene) {
    auto& canvas = scene.Root().AddChild("Canvas");
    canvas.Stretch();
    auto& bg = canvas.AddImage();
    bg.color = Hex("#2b1055");
    bg.gradientBottom = Hex("#7597de");

    Label(canvas, "Title", "Sample", 56, {0, 520}, {672, 80}).GetText()->bold = true;
    auto& status = Label(canvas, "Status", "Ready", 40, {0, 400}, {672, 60});
    auto& badge = canvas.AddChild("Badge");
    badge.anchoredPosition = {0, 300};
    badge.size = {120, 120};
    badge.AddImage().color = Hex("#42b51f");
    // A radius of half the 120 side turns the square into a circle.
    badge.GetImage()->cornerRadius = 60;
    pf::motion::DefineHouseStates(badge);

    auto& start = BuildButton(canvas, "StartButton", "Start", {-180, 140});
    auto& open = BuildButton(canvas, "OpenButton", "Notice", {180, 140});

    auto& place = canvas.AddChild("Place");
    place.anchoredPosition = {0, -300};
    place.size = {320, 120};
    place.AddImage().color = pf::Color{1, 1, 1, 0.2f};
    place.GetImage()->catchesTouches = false;
    auto& card = canvas.AddChild("Card");
    card.anchoredPosition = {0, -80};
    card.size = {320, 120};
    card.AddImage().color = Hex("#440201");
    Label(card, "Label", "Drag me", 20, {}, {}).Stretch();
    auto& cardBehaviour = card.AddComponent<SampleCard>();
    cardBehaviour.Place = &place;
    cardBehaviour.Status = status.GetText();

    // The overlay swallows every touch beneath it while shown.
    auto& overlay = canvas.AddChild("Overlay");
    overlay.Stretch();
    overlay.AddImage().color = pf::Color{0, 0, 0, 0.6f};
    auto& window = overlay.AddChild("PopupWindow");
    window.size = {560, 400};
    window.AddImage().color = Hex("#EC4544");
    window.GetImage()->cornerRadius = 24;
    pf::motion::DefineHouseStates(window);
    Label(window, "Message", "A notice over everything", 34, {0, 80}, {500, 120});
    auto& close = BuildButton(window, "CloseButton", "Close", {0, -110});
    close.size = {200, 70};

    overlay.Hide();
    // The badge starts invisible without an animation, and the "enlarge" at the end of Count()
    // brings it into view. Its states must be defined before this call.
    badge.ApplyInstantly("not-visible");

    auto& c = canvas.AddComponent<SampleController>();
    c.Status = status.GetText();
    c.Badge = &badge;
    c.StartButton = &start;
    c.Overlay = &overlay;
    c.PopupWindow = &window;
    start.GetButton()->OnClick.AddListener(c, [&c] { c.OnClickStart(); });
    open.GetButton()->OnClick.AddListener(c, [&c] { c.OpenPopup(); });
    close.GetButton()->OnClick.AddListener(c, [&c] { c.ClosePopup(); });
}
