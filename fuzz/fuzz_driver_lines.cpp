// The script driver's line parser over any text, one line at a time against a small screen: no crash and
// no undefined behaviour. Lines with numbers beyond a thousand are left out, so that a run tests the
// parser and not the virtual clock (`wait 1e9` would play for ever).
#include <charconv>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>

#include "backend/headless/script_driver.h"
#include "platform/platform.h"

namespace {

void BuildScreen(pf::Scene& scene) {
    pf::Element& root = scene.Root();
    pf::Element& panel = root.AddChild("Panel");
    panel.size = {600, 400};
    panel.AddImage();
    pf::Element& button = panel.AddChild("PlayButton");
    button.size = {300, 88};
    button.AddImage();
    button.AddButton();
    pf::Element& caption = button.AddChild("Text");
    caption.size = {300, 88};
    caption.AddText().SetText("PLAY");
    pf::Element& title = root.AddChild("Title");
    title.size = {500, 60};
    title.anchoredPosition = {0, 300};
    title.AddText().SetText("<color=#ff0000>Quiz</color> 12");
    pf::Element& hidden = root.AddChild("Hidden");
    hidden.AddText().SetText("PLAY");
    hidden.Hide();
}

bool SmallNumbersOnly(const std::string& line) {
    std::size_t i = 0;
    while (i < line.size()) {
        std::size_t end = line.find_first_of(" \t\"", i);
        if (end == std::string::npos) end = line.size();
        double v = 0;
        auto [p, ec] = std::from_chars(line.data() + i, line.data() + end, v);
        if (ec == std::errc() && std::isfinite(v) && std::fabs(v) > 1000) return false;
        i = end + 1;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    pf::ScreenRegistry registry;
    registry.Register("Test", BuildScreen);
    pf::Runtime runtime(registry);
    runtime.LoadSceneNow("Test");
    pf::ScriptDriver driver(runtime, pf::ScriptDriver::Options{});
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::ostringstream out;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        if (!SmallNumbersOnly(line)) continue;
        std::string message;
        if (driver.RunLine(line, ++number, out, message) >= 0) break;
    }
    return 0;
}
