#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"

// Records calls in order ("name@frame").
struct CallLog {
    std::vector<std::string> calls;
    void Add(std::string s) { calls.push_back(std::move(s)); }
};

// A runtime with one screen ("Test") whose content each test builds, stepped in 1/60 s frames.
class PlatformTest : public ::testing::Test {
public:
    static constexpr float kDt = 1.0f / 60.0f;

    PlatformTest() : runtime(registry) {
        registry.Register("Test", [this](pf::Scene& s) {
            if (build) build(s);
        });
        runtime.GetTrace().SetSink([this](const std::string& line) { trace.push_back(line); });
        runtime.LoadSceneNow("Test");
    }

    pf::Element& Root() { return runtime.CurrentScene().Root(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime.Frame(kDt);
    }
    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
    void Tap(pf::Vec2 p) {
        runtime.GetInput().PointerDown(0, p);
        Frames(1);
        runtime.GetInput().PointerUp(0, p);
        Frames(1);
    }
    // A picture that catches touches, `size` wide, centred at `pos` under `parent`.
    pf::Element& Box(pf::Element& parent, std::string name, pf::Vec2 pos, pf::Vec2 size) {
        auto& e = parent.AddChild(std::move(name));
        e.anchoredPosition = pos;
        e.size = size;
        e.AddImage();
        return e;
    }

    CallLog log;  // before the runtime: OnDestroy hooks write to it while the runtime goes
    pf::ScreenRegistry registry;
    pf::Runtime runtime;
    std::function<void(pf::Scene&)> build;
    std::vector<std::string> trace;
};
