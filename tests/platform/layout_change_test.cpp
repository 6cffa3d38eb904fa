// Layout on change and the kept shown-in-tree flag, checked against the full pass and a walk up the parents.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace {

// Widths that differ per letter and are not the sum of their parts (a pair of capitals kerns closer), as
// real font metrics are.
class UnevenMetrics : public pf::TextMetrics {
public:
    float Width(std::string_view s, float size, bool bold) const override {
        float w = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(s[i]);
            w += size * (c == ' '               ? 0.27f
                         : c == 'i' || c == 'l' ? 0.25f
                         : c >= 'A' && c <= 'Z' ? 0.68f
                                                : 0.52f);
            if (i && c >= 'A' && c <= 'Z' && s[i - 1] >= 'A' && s[i - 1] <= 'Z') w -= size * 0.04f;
        }
        return bold ? w * 1.07f : w;
    }
    float LineHeight(float size, bool bold) const override { return size * (bold ? 1.3f : 1.22f); }
};

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// Elements of both trees in tree order, hidden ones and their subtrees included.
std::vector<pf::Element*> AllElements(pf::Runtime& rt) {
    std::vector<pf::Element*> out;
    auto add = [&](pf::Element& e) {
        out.push_back(&e);
        return true;
    };
    pf::Walk(rt.CurrentScene().Root(), add);
    pf::Walk(rt.LongLivedRoot(), add);
    return out;
}

// What IsShownInTree answered before it was kept as a flag: a walk up the parents.
bool ShownByWalk(const pf::Element& e, pf::Runtime& rt) {
    for (const pf::Element* p = &e; p; p = p->Parent()) {
        if (!p->IsShownSelf() || p->IsDestroyed()) return false;
        if (!p->Parent())
            return p == &rt.LongLivedRoot() || (rt.HasScene() && p == &rt.CurrentScene().Root());
    }
    return false;
}

// Checks the cached flag wherever components run: in Update and in OnDestroy (when the children are already
// gone and the element itself not yet).
class ShownProbe : public pf::Component {
public:
    int* mismatches = nullptr;
    void Check() {
        pf::Element& e = GetElement();
        if (e.IsShownInTree() != ShownByWalk(e, GetRuntime())) ++*mismatches;
        for (pf::Element* c : e.Children())
            if (c->IsShownInTree() != ShownByWalk(*c, GetRuntime())) ++*mismatches;
    }
    void Update(float) override { Check(); }
    void OnDestroy() override { Check(); }
};

// Writes a field every frame from Update(), as controllers do.
class Drifter : public pf::Component {
public:
    void Update(float) override {
        ++frames;
        GetElement().anchoredPosition.x = static_cast<float>(frames % 7) * 3;
        if (frames % 5 == 0) GetElement().size.y += 1;
    }
    int frames = 0;
};

// One runtime of the pair; both get the same edits, one lays out incrementally, the other everything.
struct Twin {
    pf::ScreenRegistry registry;
    pf::Runtime runtime;
    int mismatches = 0;
    bool loadWanted = false;
    explicit Twin(bool everything, const pf::TextMetrics* metrics) : runtime(registry) {
        registry.Register("T", [](pf::Scene&) {});
        runtime.layoutEverything = everything;
        runtime.SetTextMetrics(metrics);
        runtime.LoadSceneNow("T");
    }
};

const char* kWords[] = {"the",
                        "Capital",
                        "of",
                        "AUSTRALIA",
                        "is",
                        "Canberra",
                        "not",
                        "Sydney",
                        "<color='#29ad00'>right</color>",
                        "Supercalifragilisticexpialidocious",
                        "i",
                        "\n"};

std::string RandomText(std::mt19937& rng) {
    std::string s;
    int n = std::uniform_int_distribution<int>(0, 9)(rng);
    for (int i = 0; i < n; ++i) {
        if (!s.empty()) s += ' ';
        s += kWords[std::uniform_int_distribution<size_t>(0, std::size(kWords) - 1)(rng)];
    }
    return s;
}

// A random edit, drawn once and applied to both twins by element index, so both trees stay the same.
struct Edit {
    int kind;
    size_t a, b;
    float f[4];
    int n;
    std::string text;
};

bool IsRoot(pf::Runtime& rt, pf::Element* e) {
    return e == &rt.LongLivedRoot() || e == &rt.CurrentScene().Root();
}

bool Below(const pf::Element& e, const pf::Element& top) {
    for (const pf::Element* p = &e; p; p = p->Parent())
        if (p == &top) return true;
    return false;
}

bool HoldsAPartOfOthers(pf::Runtime& rt, pf::Element& top) {
    for (pf::Element* e : AllElements(rt)) {
        if (Below(*e, top)) continue;
        if (auto* s = e->GetSlider(); s && s->fill && Below(*s->fill, top)) return true;
        if (auto* sv = e->GetScrollView(); sv && sv->content && Below(*sv->content, top)) return true;
    }
    return false;
}

void AddPart(pf::Element& e, int which, int* mismatches) {
    switch (which) {
        case 0:
            e.AddText().SetText("fresh label");
            break;
        case 1: {
            auto& l = e.AddLayout(pf::LayoutKind::Vertical);
            l.spacing = 6;
            l.fitContent = true;
            break;
        }
        case 2: {
            auto& l = e.AddLayout(pf::LayoutKind::Grid);
            l.cellSize = {80, 50};
            break;
        }
        case 3: {
            auto& s = e.AddSlider();
            auto& track = e.AddChild("Track");
            track.Stretch();
            auto& fill = e.AddChild("Fill");
            fill.Stretch();
            s.fill = &fill;
            s.SetValue(0.3f);
            break;
        }
        case 4: {
            auto& sv = e.AddScrollView();
            auto& content = e.AddChild("Content");
            auto& l = content.AddLayout(pf::LayoutKind::Vertical);
            l.fitContent = true;
            l.controlChildWidth = true;
            for (int i = 0; i < 3; ++i) content.AddChild("Item").size = {10, 120};
            sv.content = &content;
            break;
        }
        case 5:
            e.AddComponent<ShownProbe>().mismatches = mismatches;
            break;
        case 6:
            e.AddComponent<Drifter>();
            break;
        case 7:
            pf::motion::DefineHouseStates(e);
            break;
        default:
            e.AddImage();
    }
}

void Apply(Twin& t, const Edit& d, const pf::TextMetrics* metricsA, const pf::TextMetrics* metricsB) {
    pf::Runtime& rt = t.runtime;
    auto all = AllElements(rt);
    pf::Element& e = *all[d.a % all.size()];
    pf::Element& other = *all[d.b % all.size()];
    const bool root = IsRoot(rt, &e);
    switch (d.kind) {
        case 0: {
            auto& c = e.AddChild("E" + std::to_string(d.n));
            c.size = {d.f[0] * 400, d.f[1] * 200};
            c.anchoredPosition = {d.f[2] * 100 - 50, d.f[3] * 100 - 50};
            AddPart(c, d.n % 9, &t.mismatches);
            break;
        }
        case 1:
            // Not a slider's fill or a scroll view's content while they point to it (a dangling pointer
            // in either pass).
            if (!root && !HoldsAPartOfOthers(rt, e)) e.Destroy();
            break;
        case 2: {
            if (root) break;
            bool below = false;
            for (const pf::Element* p = &other; p; p = p->Parent()) below |= p == &e;
            if (!below) e.SetParent(other);
            break;
        }
        case 3:
            e.SetSiblingIndex(static_cast<size_t>(d.n % 4));
            break;
        case 4:
            if (!root) e.SetShown(!e.IsShownSelf());
            break;
        case 5:
            e.size = {d.f[0] * 500, d.f[1] * 300};
            break;
        case 6:
            e.anchoredPosition.y += d.f[0] * 40 - 20;
            break;
        case 7:
            e.pivot = {d.f[0], d.f[1]};
            break;
        case 8:
            if (d.n % 3 == 0)
                e.Stretch();
            else
                e.SetAnchors({d.f[0] * 0.5f, d.f[1] * 0.5f}, {0.5f + d.f[2] * 0.5f, 0.5f + d.f[3] * 0.5f});
            break;
        case 9:
            e.scale = {d.f[0] * 2, d.f[1] * 2};
            e.rotation = d.n % 2 ? 0.f : d.f[2] * 90;
            break;
        case 10:
            e.opacity = d.f[0];
            break;
        case 11:
            if (auto* tx = e.GetText()) tx->SetText(d.text);
            break;
        case 12:
            if (auto* tx = e.GetText()) {
                tx->fontSize = 20 + d.f[0] * 30;
                tx->bold = d.n % 2;
                tx->wrap = d.n % 3 != 0;
                tx->lineSpacing = 1 + d.f[1] * 0.3f;
                tx->color = pf::Color{d.f[2], d.f[3], 0.5f, 1};
            }
            break;
        case 13:
            if (auto* l = e.GetLayout()) {
                switch (d.n % 9) {
                    case 0:
                        l->spacing = d.f[0] * 20;
                        break;
                    case 1:
                        l->paddingTop = d.f[0] * 30, l->paddingLeft = d.f[1] * 30;
                        break;
                    case 2:
                        l->controlChildWidth = !l->controlChildWidth;
                        break;
                    case 3:
                        l->controlChildHeight = !l->controlChildHeight;
                        break;
                    case 4:
                        l->fitContent = !l->fitContent;
                        break;
                    case 5:
                        l->reverse = !l->reverse;
                        break;
                    case 6:
                        e.AddLayout(static_cast<pf::LayoutKind>(d.n % 3));
                        break;
                    case 7:
                        l->alignment = {d.f[0], d.f[1]};
                        l->spacingY = d.f[2] * 10;
                        break;
                    default:
                        l->columns = d.n % 4;
                        l->cellSize = {40 + d.f[0] * 80, 30 + d.f[1] * 40};
                }
            }
            break;
        case 14:
            if (auto* s = e.GetSlider()) {
                if (d.n % 4 == 0)
                    s->maxValue = 1 + d.f[1];
                else
                    s->SetValue(d.f[0]);
            }
            break;
        case 15:
            if (auto* sv = e.GetScrollView()) {
                if (d.n % 5 == 0)
                    sv->horizontal = !sv->horizontal;
                else if (d.n % 2)
                    sv->ScrollBy({0, d.f[0] * 300 - 100});
                else
                    sv->SetNormalizedPosition({d.f[0], d.f[1]});
            }
            break;
        case 16:
            rt.textScale = d.n % 2 ? 1.f : 1.f + d.f[0];
            break;
        case 17:
            if (!root) e.KeepAcrossLoads();
            break;
        case 18:
            rt.SetTextMetrics(d.n % 2 ? metricsA : metricsB);
            break;
        case 19:
            if (e.HasState("enlarge")) e.Play(d.n % 2 ? "enlarge" : "shrink");
            break;
        case 20:
            // A pool parking an item: hidden, then moved under the pool's element.
            if (!root) {
                bool below = false;
                for (const pf::Element* p = &other; p; p = p->Parent()) below |= p == &e;
                e.Hide();
                if (!below) e.SetParent(other);
            }
            break;
        case 21:
            // A screen load at the frame's end (the long-lived tree stays); asked for after the edits.
            if (d.n % 4 == 0) t.loadWanted = true;
            break;
        default:
            e.size.x = d.f[0] * 300;
    }
}

void ExpectSameVec(pf::Vec2 a, pf::Vec2 b, const std::string& what, const std::string& where) {
    EXPECT_TRUE(Bits(a.x) == Bits(b.x) && Bits(a.y) == Bits(b.y))
        << what << " of " << where << ": " << a.x << "," << a.y << " vs " << b.x << "," << b.y;
}

// Everything the layout pass writes and the renderer or the logic reads, compared to the bit.
void ExpectSameTrees(Twin& inc, Twin& full, const std::string& step) {
    auto a = AllElements(inc.runtime), b = AllElements(full.runtime);
    ASSERT_EQ(a.size(), b.size()) << step;
    for (size_t i = 0; i < a.size(); ++i) {
        pf::Element &x = *a[i], &y = *b[i];
        const std::string where = step + " " + x.Path();
        ASSERT_EQ(x.Path(), y.Path()) << step;
        EXPECT_EQ(x.IsShownInTree(), ShownByWalk(x, inc.runtime)) << where;
        EXPECT_EQ(y.IsShownInTree(), ShownByWalk(y, full.runtime)) << where;
        const pf::Affine &m = x.WorldTransform(), &n = y.WorldTransform();
        EXPECT_TRUE(Bits(m.a) == Bits(n.a) && Bits(m.b) == Bits(n.b) && Bits(m.c) == Bits(n.c) &&
                    Bits(m.d) == Bits(n.d) && Bits(m.tx) == Bits(n.tx) && Bits(m.ty) == Bits(n.ty))
            << "world of " << where << ": " << m.tx << "," << m.ty << " vs " << n.tx << "," << n.ty;
        EXPECT_EQ(Bits(x.WorldOpacity()), Bits(y.WorldOpacity())) << where;
        ExpectSameVec(x.CachedRectSize(), y.CachedRectSize(), "rect", where);
        ExpectSameVec(x.size, y.size, "size", where);
        ExpectSameVec(x.anchoredPosition, y.anchoredPosition, "position", where);
        ExpectSameVec(x.anchorMin, y.anchorMin, "anchorMin", where);
        ExpectSameVec(x.anchorMax, y.anchorMax, "anchorMax", where);
        ExpectSameVec(x.pivot, y.pivot, "pivot", where);
        if (x.GetText()) {
            const pf::Text &s = *x.GetText(), &t = *y.GetText();
            EXPECT_EQ(Bits(s.LaidFontSize()), Bits(t.LaidFontSize())) << where;
            EXPECT_EQ(Bits(s.LineHeight()), Bits(t.LineHeight())) << where;
            ExpectSameVec(s.PreferredSize(), t.PreferredSize(), "text size", where);
            ASSERT_EQ(s.Lines().size(), t.Lines().size()) << where;
            for (size_t k = 0; k < s.Lines().size(); ++k) {
                EXPECT_EQ(s.Lines()[k].runs, t.Lines()[k].runs) << where;
                EXPECT_EQ(Bits(s.Lines()[k].width), Bits(t.Lines()[k].width)) << where;
            }
        }
    }
}

// Random edits of every kind to two identical trees; after every frame the incremental one must match the
// one laid out in full, to the bit, and every shown-in-tree flag must match a walk up the parents.
TEST(LayoutOnChange, RandomEditsLayOutExactlyAsTheFullPass) {
    UnevenMetrics uneven;
    pf::ApproximateTextMetrics approx;
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        Twin inc(false, &uneven), full(true, &uneven);
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> unit(0, 1);
        int named = 0;
        size_t quietFrames = 0, laidOutWhenQuiet = 0, largest = 0;
        for (int frame = 0; frame < 400; ++frame) {
            // Bursts of edits with quiet stretches between them.
            const bool quiet = frame % 40 >= 34;
            const int edits = quiet ? 0 : std::uniform_int_distribution<int>(0, 6)(rng);
            for (int k = 0; k < edits; ++k) {
                Edit d;
                // Mostly growth early on, so there is a tree to edit.
                d.kind = std::uniform_int_distribution<int>(0, 32)(rng);
                if (d.kind > 22 || (frame < 30 && k % 2 == 0)) d.kind = 0;
                d.a = rng(), d.b = rng();
                for (float& f : d.f) f = unit(rng);
                d.n = named++;
                d.text = RandomText(rng);
                Apply(inc, d, &uneven, &approx);
                Apply(full, d, &uneven, &approx);
                // The flag is right between edits too, not only after a frame.
                for (pf::Element* e : AllElements(inc.runtime))
                    ASSERT_EQ(e->IsShownInTree(), ShownByWalk(*e, inc.runtime))
                        << "seed " << seed << " frame " << frame << " edit " << d.kind << " " << e->Path();
            }
            // Unless a long-lived part points into the screen (a dangling pointer after the load).
            for (Twin* t : {&inc, &full})
                if (std::exchange(t->loadWanted, false) &&
                    !HoldsAPartOfOthers(t->runtime, t->runtime.CurrentScene().Root()))
                    t->runtime.LoadScene("T");
            inc.runtime.Frame(1.0f / 60);
            full.runtime.Frame(1.0f / 60);
            ExpectSameTrees(inc, full, "seed " + std::to_string(seed) + " frame " + std::to_string(frame));
            if (testing::Test::HasFailure()) return;
            largest = std::max(largest, AllElements(inc.runtime).size());
            // Drifters write every frame; elsewhere a quiet stretch settles to no layout at all.
            if (frame % 40 == 39) {
                ++quietFrames;
                laidOutWhenQuiet += inc.runtime.LaidOutLastPass();
            }
        }
        EXPECT_EQ(inc.mismatches, 0) << "seed " << seed;
        EXPECT_EQ(full.mismatches, 0) << "seed " << seed;
        EXPECT_GT(largest, 60u) << "seed " << seed << ": the tree never grew";
        // Only that quiet frames do less than a full pass over the tree (drifters keep writing).
        EXPECT_LT(laidOutWhenQuiet, quietFrames * largest / 2) << "seed " << seed;
    }
}

// Cases a random edit seldom meets, scripted: each step goes to both twins, which must match after each of
// the next frames.
TEST(LayoutOnChange, ScriptedCasesLayOutExactlyAsTheFullPass) {
    using Step = std::function<void(pf::Element & root)>;
    auto find = [](pf::Element& root, const char* path) { return root.FindDescendant(path); };
    auto scrollList = [](pf::Element& root) {
        auto& view = root.AddChild("View");
        view.size = {400, 300};
        auto& sv = view.AddScrollView();
        auto& content = view.AddChild("Content");
        auto& l = content.AddLayout(pf::LayoutKind::Vertical);
        l.fitContent = true;
        for (int i = 0; i < 6; ++i) content.AddChild("Item" + std::to_string(i)).size = {400, 100};
        sv.content = &content;
    };
    struct Case {
        const char* name;
        Step build;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"scrolled to the end, the content shrinks: clamped in the same frame",
         scrollList,
         {[](pf::Element& r) {
              r.FindDescendant("View")->GetScrollView()->ScrollBy({0, 1000});
          },
          [&](pf::Element& r) { find(r, "Content/Item5")->size.y = 10; },
          [&](pf::Element& r) { find(r, "Content/Item4")->Destroy(); },
          [&](pf::Element& r) { find(r, "Content/Item3")->Hide(); }}},
        {"the content moves out of its view and back",
         scrollList,
         {[](pf::Element& r) {
              r.FindDescendant("View")->GetScrollView()->ScrollBy({0, 150});
          },
          [&](pf::Element& r) { find(r, "View/Content")->SetParent(r); },
          [&](pf::Element& r) { find(r, "Content/Item0")->size.y = 300; },
          [&](pf::Element& r) { find(r, "Content")->SetParent(*find(r, "View")); },
          [&](pf::Element& r) { find(r, "View")->GetScrollView()->horizontal = true; }}},
        {"a slider whose fill is elsewhere in the tree",
         [](pf::Element& r) {
             auto& fill = r.AddChild("Fill");
             fill.Stretch();
             auto& bar = r.AddChild("Bar");
             bar.AddSlider().fill = &fill;
         },
         {[&](pf::Element& r) { find(r, "Bar")->GetSlider()->SetValue(0.6f); },
          [&](pf::Element& r) { find(r, "Fill")->anchorMax.x = 0.2f; },
          [&](pf::Element& r) { find(r, "Bar")->GetSlider()->maxValue = 3; },
          [&](pf::Element& r) { find(r, "Bar")->Hide(); },
          [&](pf::Element& r) { find(r, "Bar")->GetSlider()->SetValue(0.9f); },
          [&](pf::Element& r) { find(r, "Bar")->Show(); }}},
        {"nested layouts that fit their content and share the height",
         [](pf::Element& r) {
             auto& outer = r.AddChild("Outer");
             outer.size = {500, 900};
             auto& lo = outer.AddLayout(pf::LayoutKind::Vertical);
             lo.controlChildHeight = true;
             lo.fitContent = true;
             for (int i = 0; i < 3; ++i) {
                 auto& inner = outer.AddChild("Inner" + std::to_string(i));
                 auto& li = inner.AddLayout(pf::LayoutKind::Horizontal);
                 li.fitContent = true;
                 li.controlChildHeight = true;
                 for (int k = 0; k < 3; ++k)
                     inner.AddChild("Cell").AddText().SetText("cell " + std::to_string(k));
             }
         },
         {[&](pf::Element& r) { find(r, "Inner1")->GetLayout()->spacing = 12; },
          [&](pf::Element& r) { find(r, "Outer")->GetLayout()->paddingTop = 40; },
          [&](pf::Element& r) { find(r, "Inner2/Cell")->size.x = 250; },
          [&](pf::Element& r) { find(r, "Inner0")->SetAsLastSibling(); },
          [&](pf::Element& r) { find(r, "Outer")->AddLayout(pf::LayoutKind::Grid); }}},
        {"a label tinted by an animation and grown by the text scale",
         [](pf::Element& r) {
             auto& e = r.AddChild("Label");
             e.size = {200, 100};
             e.AddText().SetText("<color=#fff>tinted</color> words that wrap in the box");
             e.DefineState("mark-wrong", pf::motion::TintTo(*pf::ParseHexColor("#ef5554")));
         },
         {[&](pf::Element& r) { find(r, "Label")->Play("mark-wrong"); },
          [&](pf::Element& r) { r.GetRuntime().textScale = 1.4f; },
          [&](pf::Element& r) { find(r, "Label")->GetText()->wrap = false; },
          [&](pf::Element& r) { find(r, "Label")->size.x = 600; }}},
    };
    UnevenMetrics uneven;
    for (const Case& c : cases) {
        Twin inc(false, &uneven), full(true, &uneven);
        c.build(inc.runtime.CurrentScene().Root());
        c.build(full.runtime.CurrentScene().Root());
        for (size_t i = 0; i <= c.steps.size(); ++i) {
            if (i) {
                c.steps[i - 1](inc.runtime.CurrentScene().Root());
                c.steps[i - 1](full.runtime.CurrentScene().Root());
            }
            for (int f = 0; f < 25; ++f) {
                inc.runtime.Frame(1.0f / 60);
                full.runtime.Frame(1.0f / 60);
                ExpectSameTrees(
                    inc, full,
                    std::string(c.name) + " step " + std::to_string(i) + " frame " + std::to_string(f));
                if (testing::Test::HasFailure()) return;
            }
        }
    }
}

// A fixture for the counts: a panel with a vertical layout of rows, each with a label, and a hidden popup.
struct Screen {
    pf::ScreenRegistry registry;
    pf::Runtime runtime{registry};
    pf::Element* list = nullptr;
    std::vector<pf::Element*> rows;
    pf::Text* deep = nullptr;
    pf::Element* popup = nullptr;
    pf::Text* popupLabel = nullptr;
    Screen() {
        registry.Register("T", [this](pf::Scene& s) {
            auto& panel = s.Root().AddChild("Panel");
            panel.Stretch();
            list = &panel.AddChild("List");
            list->size = {600, 1000};
            auto& layout = list->AddLayout(pf::LayoutKind::Vertical);
            layout.spacing = 4;
            layout.alignment = {0.5f, 0};  // from the top: rows above a grown one stay
            for (int i = 0; i < 20; ++i) {
                auto& row = list->AddChild("Row");
                row.size = {600, 40};
                auto& label = row.AddChild("Label");
                label.Stretch();
                deep = &label.AddText();
                deep->SetText("row " + std::to_string(i));
                rows.push_back(&row);
            }
            popup = &s.Root().AddChild("Popup");
            popup->size = {500, 300};
            popupLabel = &popup->AddChild("Label").AddText();
            popupLabel->GetElement().Stretch();
            popup->Hide();
        });
        runtime.LoadSceneNow("T");
        for (int i = 0; i < 3; ++i) runtime.Frame(1.0f / 60);
    }
    size_t Frame() {
        runtime.Frame(1.0f / 60);
        return runtime.LaidOutLastPass();
    }
};

// What a change lays out: nothing when nothing changed; a label's new text relays only its lines; a row that
// grows in a vertical layout lays out the list and the rows it moves; a hidden popup's changes wait until it
// is shown. Each step also holds the lines and places a full pass gives.
TEST(LayoutOnChange, AChangeLaysOutOnlyWhatItReaches) {
    Screen s;
    EXPECT_EQ(s.Frame(), 0u);
    EXPECT_FALSE(s.runtime.CurrentScene().Root().LayoutDirtyBelow());

    s.deep->SetText("a much longer text that now wraps onto a second line of the row");
    EXPECT_EQ(s.Frame(), 0u);
    EXPECT_GT(s.deep->Lines().size(), 1u);

    const float before = s.rows[19]->WorldCenter().y;
    s.rows[10]->size.y = 80;
    const size_t grown = s.Frame();
    // The list, the grown row and the nine below it, and their labels (moved or resized with them).
    EXPECT_EQ(grown, 21u);
    EXPECT_FLOAT_EQ(s.rows[19]->WorldCenter().y, before - 40);
    EXPECT_EQ(s.Frame(), 1u);  // the list once more: the layout's own writes to its rows mark it
    EXPECT_EQ(s.Frame(), 0u);

    s.popupLabel->SetText("Are you sure?");
    s.popup->anchoredPosition.y = 200;
    EXPECT_EQ(s.Frame(), 1u);  // the popup's own place; its label waits while it is hidden
    EXPECT_TRUE(s.popupLabel->Lines().empty());
    s.popup->Show();
    EXPECT_GT(s.Frame(), 0u);
    ASSERT_EQ(s.popupLabel->Lines().size(), 1u);
    EXPECT_FLOAT_EQ(s.popupLabel->GetElement().WorldCenter().y, 200);

    s.runtime.textScale = 1.5f;
    s.Frame();
    EXPECT_FLOAT_EQ(s.popupLabel->LaidFontSize(), 34 * 1.5f);
    EXPECT_FLOAT_EQ(s.deep->LaidFontSize(), 34 * 1.5f);
    EXPECT_EQ(s.Frame(), 0u);
}

// Writing the value a field already holds marks nothing; a copy of a field is a plain value.
TEST(LayoutOnChange, WritingTheSameValueOrACopyMarksNothing) {
    Screen s;
    pf::Element& row = *s.rows[3];
    row.size = pf::Vec2(row.size);
    row.anchoredPosition.x = row.anchoredPosition.x;
    row.opacity = 1;
    auto copy = row.size;
    copy.y = 500;
    EXPECT_EQ(s.Frame(), 0u);
    EXPECT_EQ(row.size.y, 40);
    // Opacity is not read by the list's layout: the row and, through its result, its label.
    row.opacity = 0.5f;
    EXPECT_EQ(s.Frame(), 2u);
    EXPECT_FLOAT_EQ(row.Child(0)->WorldOpacity(), 0.5f);
    EXPECT_EQ(s.Frame(), 0u);
}

}  // namespace
