#include "backend/headless/script_driver.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <istream>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "platform/keys.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/trace.h"

namespace pf {

namespace {

// A failed line: exit code and message (without the "script:line: " prefix).
struct LineError {
    int code;
    std::string message;
};

std::string Quote(std::string_view s) {
    std::string out;
    AppendJsonString(out, s);
    return out;
}

std::string Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return std::string(s.substr(b, e - b));
}

// Cuts a comment: '#' at the start or after whitespace, outside quotes.
std::string StripComment(const std::string& line) {
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quoted && c == '\\') {
            ++i;
            continue;
        }
        if (c == '"') quoted = !quoted;
        if (!quoted && c == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t'))
            return line.substr(0, i);
    }
    return line;
}

// Reads a "quoted string" starting at s[pos] == '"'; pos ends after the closing quote.
std::optional<std::string> ReadQuoted(const std::string& s, size_t& pos) {
    std::string out;
    for (size_t i = pos + 1; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            out.push_back(s[++i]);
        } else if (s[i] == '"') {
            pos = i + 1;
            return out;
        } else {
            out.push_back(s[i]);
        }
    }
    return std::nullopt;
}

struct Cursor {
    const std::string& s;
    size_t pos = 0;
    void SkipSpace() {
        while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t')) ++pos;
    }
    bool AtEnd() {
        SkipSpace();
        return pos >= s.size();
    }
    std::string Word() {
        SkipSpace();
        size_t b = pos;
        while (pos < s.size() && s[pos] != ' ' && s[pos] != '\t') ++pos;
        return s.substr(b, pos - b);
    }
    std::string Rest() {
        SkipSpace();
        std::string r = Trim(s.substr(pos));
        pos = s.size();
        return r;
    }
};

std::optional<double> ParseNumber(const std::string& w) {
    if (w.empty()) return std::nullopt;
    double v = 0;
    auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    if (ec != std::errc() || p != w.data() + w.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

const char* kCommands =
    "tap, tap-text, drag, back, key, wait, expect-text, expect-shown, expect-hidden, dump, screenshot, load";

std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", std::round(v * 10) / 10);
    std::string s = buf;
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
    if (s == "-0") s = "0";
    return s;
}

// The text an element shows: its own label, else the first label below it.
const Text* TextOf(const Element& e) {
    if (auto* t = e.GetText()) return t;
    for (size_t i = 0; i < e.ChildCount(); ++i)
        if (auto* t = TextOf(*e.Child(i))) return t;
    return nullptr;
}

// The hidden element that hides `e` (itself or an ancestor), for messages.
const Element* HiddenBy(const Element& e) {
    const Element* found = nullptr;
    for (const Element* p = &e; p; p = p->Parent())
        if (!p->IsShownSelf()) found = p;
    return found;
}

bool IsInside(const Element& e, const Element& ancestor) {
    for (const Element* p = &e; p; p = p->Parent())
        if (p == &ancestor) return true;
    return false;
}

void DumpTextRec(const Element& e, int depth, std::string& out) {
    if (!e.IsShownSelf()) return;
    out.append(static_cast<size_t>(depth) * 2, ' ');
    out += e.Name();
    if (auto* t = e.GetText()) out += " " + Quote(t->PlainText());
    if (auto* b = e.GetButton()) out += b->interactable ? " [button]" : " [button, not interactable]";
    if (e.CatchesTouches()) out += " [catches]";
    if (!e.CurrentState().empty()) out += " {" + e.CurrentState() + "}";
    Rect r = e.WorldBounds();
    Vec2 c = e.WorldCenter();
    out += " at (" + Num(c.x) + ", " + Num(c.y) + ") size " + Num(r.Size().x) + "x" + Num(r.Size().y) + "\n";
    for (size_t i = 0; i < e.ChildCount(); ++i) DumpTextRec(*e.Child(i), depth + 1, out);
}

void DumpJsonRec(const Element& e, std::string& out) {
    out += "{\"name\":";
    AppendJsonString(out, e.Name());
    if (auto* t = e.GetText()) {
        out += ",\"text\":";
        AppendJsonString(out, t->PlainText());
    }
    if (auto* b = e.GetButton())
        out += std::string(",\"button\":true,\"interactable\":") + (b->interactable ? "true" : "false");
    if (e.CatchesTouches()) out += ",\"catches\":true";
    if (!e.CurrentState().empty()) {
        out += ",\"state\":";
        AppendJsonString(out, e.CurrentState());
    }
    Rect r = e.WorldBounds();
    Vec2 c = e.WorldCenter();
    out += ",\"x\":" + Num(c.x) + ",\"y\":" + Num(c.y) + ",\"w\":" + Num(r.Size().x) +
           ",\"h\":" + Num(r.Size().y);
    bool any = false;
    for (size_t i = 0; i < e.ChildCount(); ++i) {
        const Element& ch = *e.Child(i);
        if (!ch.IsShownSelf()) continue;
        out += any ? "," : ",\"children\":[";
        any = true;
        DumpJsonRec(ch, out);
    }
    if (any) out += "]";
    out += "}";
}

}  // namespace

ScriptDriver::ScriptDriver(Runtime& runtime, Options options)
    : runtime_(runtime), options_(std::move(options)) {}

void ScriptDriver::Frames(int n) {
    for (int i = 0; i < n && !runtime_.QuitRequested(); ++i) runtime_.Frame(options_.frameSeconds);
}

Element* ScriptDriver::FindShown(const std::string& path) const {
    // FindElement skips hidden subtrees; also require the whole chain shown (long-lived tree included).
    Element* e = runtime_.CurrentScene().FindElement(path);
    return e && e->IsShownInTree() ? e : nullptr;
}

Element* ScriptDriver::FindAny(const std::string& path) const {
    return runtime_.CurrentScene().FindAnyElement(path);
}

std::string ScriptDriver::DumpText() const {
    std::string out;
    DumpTextRec(runtime_.CurrentScene().Root(), 0, out);
    if (runtime_.LongLivedRoot().ChildCount()) DumpTextRec(runtime_.LongLivedRoot(), 0, out);
    return out;
}

std::string ScriptDriver::DumpJson() const {
    char t[32];
    std::snprintf(t, sizeof t, "%.6g", std::round(runtime_.Now() * 1e6) / 1e6);
    std::string out = "{\"t\":";
    out += t;
    out += ",\"scene\":";
    AppendJsonString(out, runtime_.CurrentScene().Name());
    out += ",\"tree\":[";
    DumpJsonRec(runtime_.CurrentScene().Root(), out);
    out += ",";
    DumpJsonRec(runtime_.LongLivedRoot(), out);
    out += "]}";
    return out;
}

int ScriptDriver::RunLine(const std::string& rawLine, int, std::ostream& out, std::string& message) {
    std::string line = Trim(StripComment(rawLine));
    if (line.empty()) return -1;
    Cursor cur{line};
    const std::string cmd = cur.Word();
    auto fail = [&](int code, std::string msg) {
        message = std::move(msg);
        return code;
    };
    auto usage = [&](const char* u) { return fail(2, cmd + ": expected \"" + u + "\", got " + Quote(line)); };
    // A TEXT argument: quoted, or the rest of the line.
    auto readText = [&](std::string& text, bool& quoted) -> bool {
        cur.SkipSpace();
        quoted = cur.pos < line.size() && line[cur.pos] == '"';
        if (quoted) {
            auto q = ReadQuoted(line, cur.pos);
            if (!q) return false;
            text = *q;
            return true;
        }
        text = cur.Rest();
        return !text.empty();
    };
    // Resolves PATH for a command that acts on a shown element.
    auto shown = [&](const std::string& path, Element*& e) -> int {
        runtime_.UpdateLayout();
        e = FindShown(path);
        if (e) return -1;
        if (Element* any = FindAny(path)) {
            const Element* by = HiddenBy(*any);
            return fail(2, cmd + ": " + Quote(path) + " names only hidden elements (" + any->Path() +
                               " is hidden" + (by && by != any ? " by " + by->Path() : "") + ")");
        }
        return fail(2, cmd + ": no element matches " + Quote(path));
    };
    // A finger cannot reach what lies outside the screen (scrolled away, moved off by an animation).
    auto onScreen = [&](const Element& e) -> int {
        Vec2 c = e.WorldCenter();
        if (std::fabs(c.x) <= Runtime::kCanvasWidth / 2 && std::fabs(c.y) <= Runtime::kCanvasHeight / 2)
            return -1;
        return fail(2, cmd + ": " + e.Path() + " has its centre at (" + Num(c.x) + ", " + Num(c.y) +
                           "), outside the screen");
    };
    auto tapAt = [&](Vec2 p) {
        runtime_.GetInput().PointerDown(0, p);
        Frames(1);
        runtime_.GetInput().PointerUp(0, p);
        Frames(1);
    };

    try {
        if (cmd == "tap") {
            std::string path = cur.Word();
            if (path.empty() || !cur.AtEnd()) return usage("tap PATH");
            Element* e = nullptr;
            if (int r = shown(path, e); r >= 0) return r;
            if (int r = onScreen(*e); r >= 0) return r;
            tapAt(e->WorldCenter());
        } else if (cmd == "tap-text") {
            std::string text;
            bool quoted = false;
            if (!readText(text, quoted)) return usage("tap-text TEXT [N]");
            int n = 1;
            if (quoted) {
                if (!cur.AtEnd()) {
                    auto v = ParseNumber(cur.Rest());
                    if (!v || *v < 1 || *v != std::floor(*v)) return usage("tap-text TEXT [N]");
                    n = static_cast<int>(*v);
                }
            } else if (size_t sp = text.find_last_of(" \t"); sp != std::string::npos) {
                if (auto v = ParseNumber(text.substr(sp + 1)); v && *v >= 1 && *v == std::floor(*v)) {
                    n = static_cast<int>(*v);
                    text = Trim(text.substr(0, sp));
                }
            }
            runtime_.UpdateLayout();
            int matches = 0, reading = 0;
            Element* chosen = nullptr;
            auto visit = [&](Element& e) {
                if (!e.IsShownSelf()) return false;
                auto* t = e.GetText();
                if (t && t->PlainText() == text) {
                    ++reading;
                    Vec2 c = e.WorldCenter();
                    bool visible = std::fabs(c.x) <= Runtime::kCanvasWidth / 2 &&
                                   std::fabs(c.y) <= Runtime::kCanvasHeight / 2;
                    Element* hit = visible ? runtime_.HitTest(c) : nullptr;
                    Element* target = Runtime::PointerTarget(hit);
                    bool tappable = hit == &e || (target && target->GetButton() &&
                                                  target->GetButton()->interactable && IsInside(e, *target));
                    if (tappable && ++matches == n) chosen = &e;
                }
                return !chosen;
            };
            Walk(runtime_.CurrentScene().Root(), visit);
            if (!chosen) Walk(runtime_.LongLivedRoot(), visit);
            if (!chosen) {
                std::string why = matches ? std::to_string(matches) + " tappable" : "none tappable";
                return fail(2, "tap-text: no tappable label number " + std::to_string(n) + " reads " +
                                   Quote(text) + " (" + std::to_string(reading) +
                                   " shown label(s) read it, " + why + ")");
            }
            tapAt(chosen->WorldCenter());
        } else if (cmd == "drag") {
            std::string path = cur.Word();
            auto dx = ParseNumber(cur.Word()), dy = ParseNumber(cur.Word());
            if (path.empty() || !dx || !dy || !cur.AtEnd()) return usage("drag PATH DX DY");
            Element* e = nullptr;
            if (int r = shown(path, e); r >= 0) return r;
            if (int r = onScreen(*e); r >= 0) return r;
            Vec2 start = e->WorldCenter();
            runtime_.GetInput().PointerDown(0, start);
            Frames(1);
            constexpr int kSteps = 6;
            for (int i = 1; i <= kSteps; ++i) {
                float f = static_cast<float>(i) / kSteps;
                runtime_.GetInput().PointerMove(
                    0, start + Vec2{static_cast<float>(*dx) * f, static_cast<float>(*dy) * f});
                Frames(1);
            }
            runtime_.GetInput().PointerUp(0, start + Vec2{static_cast<float>(*dx), static_cast<float>(*dy)});
            Frames(1);
        } else if (cmd == "back") {
            if (!cur.AtEnd()) return usage("back");
            runtime_.GetInput().BackKey();
            Frames(1);
        } else if (cmd == "key") {
            std::string name = cur.Word();
            if (name.empty() || !cur.AtEnd()) return usage("key NAME");
            auto key = NormalizeKeyName(name);
            if (!key) {
                std::string named;
                for (auto n : NamedKeys()) named += ", " + std::string(n);
                return fail(2,
                            "key: " + Quote(name) + " is not a key (keys: a letter, a digit" + named + ")");
            }
            runtime_.GetInput().KeyDown(*key);
            Frames(1);
        } else if (cmd == "wait") {
            std::string w = cur.Word();
            auto s = ParseNumber(w);
            if (!s || *s < 0 || !cur.AtEnd()) return usage("wait SECONDS");
            if (*s > 3600) return fail(2, "wait: " + w + " seconds is more than an hour of game time");
            Frames(static_cast<int>(std::ceil(*s / options_.frameSeconds - 1e-6)));
        } else if (cmd == "expect-text") {
            std::string path = cur.Word();
            std::string text;
            bool quoted = false;
            if (path.empty() || !readText(text, quoted) || !cur.AtEnd())
                return usage("expect-text PATH TEXT");
            runtime_.UpdateLayout();
            Element* e = FindShown(path);
            if (!e) e = FindAny(path);
            if (!e) return fail(2, cmd + ": no element matches " + Quote(path));
            const Text* t = TextOf(*e);
            if (!t) return fail(1, cmd + " " + path + ": " + e->Path() + " has no text label");
            std::string actual = t->PlainText();
            if (actual != text)
                return fail(1, cmd + " " + path + ": expected " + Quote(text) + ", got " + Quote(actual));
        } else if (cmd == "expect-shown" || cmd == "expect-hidden") {
            std::string path = cur.Word();
            if (path.empty() || !cur.AtEnd())
                return usage(cmd == "expect-shown" ? "expect-shown PATH" : "expect-hidden PATH");
            runtime_.UpdateLayout();
            Element* e = FindShown(path);
            bool isShown = e != nullptr;
            if (!e) e = FindAny(path);
            if (!e) return fail(2, cmd + ": no element matches " + Quote(path));
            if (cmd == "expect-shown" && !isShown) {
                const Element* by = HiddenBy(*e);
                return fail(1, cmd + " " + path + ": expected shown, but " + e->Path() + " is hidden" +
                                   (by && by != e ? " (by " + by->Path() + ")" : ""));
            }
            if (cmd == "expect-hidden" && isShown)
                return fail(1, cmd + " " + path + ": expected hidden, but " + e->Path() + " is shown at (" +
                                   Num(e->WorldCenter().x) + ", " + Num(e->WorldCenter().y) + ")");
        } else if (cmd == "dump") {
            std::string mode = cur.Word();
            if ((!mode.empty() && mode != "json") || !cur.AtEnd()) return usage("dump [json]");
            runtime_.UpdateLayout();
            out << (mode == "json" ? DumpJson() + "\n" : DumpText());
            out.flush();
        } else if (cmd == "load") {
            std::string name = cur.Word();
            if (name.empty() || !cur.AtEnd()) return usage("load SCREEN");
            if (!runtime_.Screens().Has(name)) {
                std::string names;
                for (auto& n : runtime_.Screens().Names()) names += (names.empty() ? "" : ", ") + n;
                return fail(2, "load: no screen named " + Quote(name) + " (screens: " + names + ")");
            }
            runtime_.LoadScene(name);
            Frames(1);
        } else if (cmd == "screenshot") {
            std::string file;
            bool quoted = false;
            if (!readText(file, quoted) || !cur.AtEnd()) return usage("screenshot FILE");
            if (!options_.screenshot)
                return fail(2, "screenshot: this build has no renderer (SDL2) for screenshots");
            std::string err;
            runtime_.UpdateLayout();
            if (!options_.screenshot(file, &err)) return fail(2, "screenshot " + file + ": " + err);
        } else {
            return fail(2, "unknown command " + Quote(cmd) + " (commands: " + kCommands + ")");
        }
    } catch (const std::exception& ex) {
        return fail(3, cmd + ": the game stopped with an error: " + ex.what());
    }
    return -1;
}

int ScriptDriver::Run(std::istream& in, std::ostream& out, std::ostream& err) {
    std::string line;
    int number = 0;
    while (!runtime_.QuitRequested() && std::getline(in, line)) {
        ++number;
        std::string message;
        bool blank = Trim(StripComment(line)).empty();
        int code = RunLine(line, number, out, message);
        if (code >= 0) {
            std::string full = options_.scriptName + ":" + std::to_string(number) + ": " + message;
            err << full << "\n";
            err.flush();
            if (options_.interactive) out << "error " << code << ": " << full << "\n" << std::flush;
            return code;
        }
        if (options_.interactive && !blank)
            out << (runtime_.QuitRequested() ? "quit" : "ok") << "\n" << std::flush;
    }
    return 0;
}

}  // namespace pf
