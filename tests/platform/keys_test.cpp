#include "platform_fixture.h"

namespace {

class PressProbe : public pf::Component {
public:
    std::vector<std::string> events;
    bool ReceivesPointer() const override { return true; }
    void OnPointerDown(const pf::PointerEvent&) override { events.push_back("down"); }
    void OnPointerUp(const pf::PointerEvent&) override { events.push_back("up"); }
};

class KeysTest : public PlatformTest {
protected:
    // A button counting its clicks in `clicks[name]`, with a label reading `caption`.
    pf::Element& MakeButton(pf::Element& parent, const std::string& name, pf::Vec2 pos,
                            const std::string& caption = "") {
        auto& e = Box(parent, name, pos, {100, 80});
        e.AddButton().OnClick.AddListener([this, name] { clicks.push_back(name); });
        auto& label = e.AddChild("Text");
        label.Stretch();
        label.AddText().SetText(caption);
        return e;
    }
    void Key(const std::string& name) {
        runtime.UpdateLayout();
        runtime.GetInput().KeyDown(name);
        Frames(1);
    }
    std::vector<std::string> clicks;
};

TEST_F(KeysTest, AKeyTapsOnlyWhatAFingerCouldTapThere) {
    auto& button = MakeButton(Root(), "Next", {0, 0});
    pf::AddKeyShortcut(button, {"Enter"});
    auto& overlay = Root().AddChild("Overlay");
    overlay.Stretch();
    overlay.AddImage().color = pf::Color::Clear();

    Key("Enter");  // covered by the overlay
    EXPECT_TRUE(clicks.empty());
    overlay.Hide();
    Key("Enter");
    EXPECT_EQ(clicks, std::vector<std::string>{"Next"});
    Key("Space");  // not its key
    EXPECT_EQ(clicks.size(), 1u);

    button.scale = {0, 0};  // shrunk away, as after "shrink"
    Key("Enter");
    EXPECT_EQ(clicks.size(), 1u);
    button.scale = {1, 1};
    button.GetButton()->interactable = false;  // takes the tap and does nothing
    Key("Enter");
    EXPECT_EQ(clicks.size(), 1u);
    button.GetButton()->interactable = true;
    button.anchoredPosition = {0, 900};  // moved off the screen
    Key("Enter");
    EXPECT_EQ(clicks.size(), 1u);
    button.anchoredPosition = {0, 0};
    button.Hide();
    Key("Enter");
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(KeysTest, TheTopMostReachableShortcutWinsAndAHeldPointerBlocksKeysWithoutMultiTouch) {
    auto& below = MakeButton(Root(), "Below", {-200, 0});
    auto& above = MakeButton(Root(), "Above", {200, 0});
    pf::AddKeyShortcut(below, {"Enter"});
    pf::AddKeyShortcut(above, {"Enter"});
    Key("Enter");
    EXPECT_EQ(clicks, std::vector<std::string>{"Above"});

    // A popup-like cover over the later one only: the earlier one is the top-most that can be tapped.
    Box(Root(), "Cover", {200, 0}, {300, 300});
    Key("Enter");
    EXPECT_EQ(clicks, (std::vector<std::string>{"Above", "Below"}));

    runtime.GetInput().SetMultiTouchEnabled(false);
    runtime.GetInput().PointerDown(0, {-300, -400});
    Frames(1);
    Key("Enter");  // one pointer at a time, as for a second finger
    EXPECT_EQ(clicks.size(), 2u);
    runtime.GetInput().PointerUp(0, {-300, -400});
    Frames(1);
    Key("Enter");
    EXPECT_EQ(clicks.size(), 3u);
}

TEST_F(KeysTest, ChildKeysFollowScreenOrderNotSiblingOrder) {
    auto& grid = Root().AddChild("Answers");
    grid.size = {220, 180};
    auto& layout = grid.AddLayout(pf::LayoutKind::Grid);
    layout.cellSize = {100, 80};
    layout.columns = 2;
    layout.spacing = 10;
    layout.reverse = true;  // the last sibling is drawn top-left
    for (const char* name : {"S1", "S2", "S3", "S4"}) MakeButton(grid, name, {});
    pf::AddChildKeys(grid, {{"1", "A"}, {"2", "B"}, {"3", "C"}, {"4", "D"}});
    runtime.UpdateLayout();

    Key("1");
    Key("B");
    Key("3");
    Key("D");
    EXPECT_EQ(clicks, (std::vector<std::string>{"S4", "S3", "S2", "S1"}));

    // A hidden child leaves the numbering; one at scale 0 keeps its number and cannot be tapped.
    clicks.clear();
    grid.Child(3)->Hide();  // S4, the top-left one
    grid.Child(1)->scale = {0, 0};
    runtime.UpdateLayout();
    Key("1");
    Key("2");
    Key("3");
    Key("4");
    EXPECT_EQ(clicks, (std::vector<std::string>{"S3", "S1"}));
}

TEST_F(KeysTest, ALetterTapsTheFirstFreeKeyWithThatLetter) {
    auto& keys = Root().AddChild("Keys");
    keys.size = {500, 100};
    auto& row = keys.AddLayout(pf::LayoutKind::Horizontal);
    row.spacing = 10;
    auto& used = MakeButton(keys, "A1", {}, "A");
    MakeButton(keys, "B1", {}, "B");
    auto& second = MakeButton(keys, "A2", {}, "A");
    MakeButton(keys, "A3", {}, "a");
    MakeButton(keys, "E1", {}, "\xc3\x89");  // É
    pf::AddLetterKeys(keys);
    runtime.UpdateLayout();

    used.GetButton()->interactable = false;  // its letter sits in a slot
    Key("A");
    EXPECT_EQ(clicks, std::vector<std::string>{"A2"});
    // A covered key is not free either: the next one with the letter (in any case) takes it.
    Box(Root(), "Cover", second.WorldCenter(), {40, 40});
    Key("A");
    Key("\xc3\x89");
    Key("C");  // no such key
    EXPECT_EQ(clicks, (std::vector<std::string>{"A2", "A3", "E1"}));
}

TEST_F(KeysTest, ReachWithinLetsAKeyTapAPlaceThroughTheCardLyingOnIt) {
    auto& board = Root().AddChild("Board");
    board.size = {600, 600};
    auto& place = MakeButton(board, "Place1", {0, 0});
    auto& card = Box(board, "Card", {0, 0}, {120, 90});
    auto& probe = card.AddComponent<PressProbe>();
    auto& shortcut = pf::AddKeyShortcut(place, {"1"});

    Key("1");  // the card covers the place: not reached by default
    EXPECT_TRUE(probe.events.empty());
    shortcut.reachWithin = &board;
    Key("1");  // the tap lands on the card, which decides what it means
    EXPECT_EQ(probe.events, (std::vector<std::string>{"down", "up"}));
    EXPECT_TRUE(clicks.empty());

    auto& overlay = Root().AddChild("Overlay");
    overlay.Stretch();
    overlay.AddImage();
    Key("1");  // outside the board: covered
    EXPECT_EQ(probe.events.size(), 2u);
}

TEST_F(KeysTest, ChooseDecidesTheTargetAndNothingMeansNoTap) {
    auto& a = MakeButton(Root(), "First", {-150, 0});
    auto& b = MakeButton(Root(), "Second", {150, 0});
    pf::Element* pick = &b;
    pf::AddKeyShortcut(a, {"Backspace"}).choose = [&pick](std::string_view) { return pick; };
    Key("Backspace");
    pick = nullptr;
    Key("Backspace");
    EXPECT_EQ(clicks, std::vector<std::string>{"Second"});
}

TEST_F(KeysTest, KeyNamesAreNormalised) {
    const std::vector<std::pair<std::string, std::string>> good = {{"a", "A"},
                                                                   {"Z", "Z"},
                                                                   {"7", "7"},
                                                                   {"enter", "Enter"},
                                                                   {"BACKSPACE", "Backspace"},
                                                                   {"left", "Left"},
                                                                   {"escape", "Escape"},
                                                                   {"\xc3\xa9", "\xc3\x89"} /* é -> É */,
                                                                   {"\xd0\xb4", "\xd0\x94"} /* д -> Д */};
    for (const auto& [in, out] : good) {
        auto n = pf::NormalizeKeyName(in);
        ASSERT_TRUE(n) << in;
        EXPECT_EQ(*n, out) << in;
    }
    for (std::string bad : {"", "ab", "#", "F1", " ", "\xc3\x97" /* × */, "\xc3", "Enterr"})
        EXPECT_FALSE(pf::NormalizeKeyName(bad)) << bad;
}

TEST_F(KeysTest, EscapeIsTheBackKey) {
    runtime.GetInput().KeyDown("Escape");
    Frames(1);
    EXPECT_TRUE(runtime.GetInput().BackKeyDown());
    Frames(1);
    EXPECT_FALSE(runtime.GetInput().BackKeyDown());
}

TEST_F(KeysTest, TheWheelScrollsTheScrollViewUnderThePointerUnlessCovered) {
    auto& view = Box(Root(), "View", {0, 0}, {400, 400});
    auto& sv = view.AddScrollView();
    auto& content = view.AddChild("Content");
    sv.content = &content;
    content.size = {0, 1000};
    runtime.UpdateLayout();

    runtime.GetInput().Scroll({0, 0}, {0, 120});  // as a finger pushing up: shows what is below
    Frames(1);
    EXPECT_FLOAT_EQ(content.anchoredPosition.y, 120);
    runtime.GetInput().Scroll({0, 300}, {0, 120});  // outside the view
    Frames(1);
    EXPECT_FLOAT_EQ(content.anchoredPosition.y, 120);
    runtime.GetInput().Scroll({0, 0}, {0, -500});  // clamped at the top
    Frames(1);
    EXPECT_FLOAT_EQ(content.anchoredPosition.y, 0);

    auto& overlay = Root().AddChild("Overlay");
    overlay.Stretch();
    overlay.AddImage();
    runtime.UpdateLayout();
    runtime.GetInput().Scroll({0, 0}, {0, 120});
    Frames(1);
    EXPECT_FLOAT_EQ(content.anchoredPosition.y, 0);
}

TEST_F(KeysTest, HoverAndPressedLooksFollowTheMouse) {
    auto& button = MakeButton(Root(), "Button", {0, 0});
    auto& other = MakeButton(Root(), "Other", {0, 300});
    runtime.UpdateLayout();
    EXPECT_EQ(runtime.HoveredButton(), nullptr);

    runtime.GetInput().PointerMove(0, {10, 10});  // no button down: hovering
    Frames(1);
    EXPECT_EQ(runtime.HoveredButton(), &button);
    EXPECT_EQ(runtime.PressedButton(), nullptr);
    EXPECT_TRUE(clicks.empty());

    runtime.GetInput().PointerDown(0, {10, 10});
    Frames(1);
    EXPECT_EQ(runtime.PressedButton(), &button);
    EXPECT_EQ(runtime.HoveredButton(), nullptr);  // one look at a time
    runtime.GetInput().PointerMove(0, {0, 300});  // dragged off: would not click
    Frames(1);
    EXPECT_EQ(runtime.PressedButton(), nullptr);
    runtime.GetInput().PointerUp(0, {0, 300});
    Frames(1);
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(runtime.HoveredButton(), &other);

    other.GetButton()->interactable = false;
    EXPECT_EQ(runtime.HoveredButton(), nullptr);
    runtime.GetInput().PointerMove(0, {10, 10});
    runtime.GetInput().HoverEnd();  // left the window
    Frames(1);
    EXPECT_EQ(runtime.HoveredButton(), nullptr);

    // A finger's press shows the pressed look too; keys press and release at once, so they show none.
    runtime.GetInput().PointerDown(3, {0, 0});
    Frames(1);
    EXPECT_EQ(runtime.PressedButton(), &button);
    runtime.GetInput().PointerUp(3, {0, 0});
    Frames(1);
    EXPECT_EQ(runtime.PressedButton(), nullptr);
    EXPECT_EQ(clicks, std::vector<std::string>{"Button"});
}

}  // namespace
